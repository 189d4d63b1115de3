#include "sysmod/transport/SendIOCTL.h"

#include <cerrno>

#include "sysmod/Platform.h"
#include "sysmod/transport/DeviceNodeRun.h"
#include "sysmod/transport/IoctlRequests.h"

namespace Core {
namespace SysMod {

namespace {

// Status code (bits 7..0) and status code type (bits 10..8) of an NVMe
// completion status. A set status-code-type bit alone is already a failure.
constexpr std::uint32_t NVME_STATUS_MASK = 0x7FFu;

// Seconds to wait after the k-th busy answer: 1, 2, 4, 8, then 10.
std::uint32_t BackOffSeconds(std::uint64_t attempt)
{
    return attempt >= 5 ? 10u : (1u << (attempt - 1));
}

}  // namespace

bool SendIOCTL(std::int32_t descriptor, std::uint32_t request, void* buffer,
               std::uint32_t& error, std::uint64_t maxCalls)
{
    Platform& platform = Platform::Current();
    const auto code = static_cast<unsigned long>(static_cast<long>(static_cast<std::int32_t>(request)));
    std::uint64_t attempts = 0;
    for (;;) {
        error = 0;
        errno = 0;
        const int result = platform.Ioctl(descriptor, code, buffer);
        if (result < 0) {
            const int cause = errno;
            error = static_cast<std::uint32_t>(cause);
            if (cause != EAGAIN && cause != EBUSY) {
                DeviceNodeRun::Failed(descriptor, cause);
                return false;
            }
            ++attempts;
            if (attempts >= maxCalls) {
                return false;
            }
            platform.Sleep(BackOffSeconds(attempts) * 1000u);
            continue;
        }
        if (request == REQUEST_NVME_ADMIN_CMD) {
            error = static_cast<std::uint32_t>(result) & NVME_STATUS_MASK;
            return error == 0;
        }
        return true;
    }
}

bool isCellBasedSystem()
{
    return false;
}

}  // namespace SysMod
}  // namespace Core
