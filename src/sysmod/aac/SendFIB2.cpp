#include "sysmod/aac/SISAdapterAccess.h"
#include "sysmod/transport/IoctlRequests.h"
#include "sysmod/transport/SendIOCTL.h"

namespace Core {
namespace SysMod {

bool SendFIB2(const OpenDeviceNode& node, AACFib2* fib, std::uint32_t& error)
{
    return SendIOCTL(node.descriptor(), REQUEST_FSACTL_SENDFIB, fib, error, 10);
}

}  // namespace SysMod
}  // namespace Core
