#include <cerrno>
#include <cstring>
#include <vector>

#include "common/streams/DebugLogger.h"
#include "sysmod/aac/SISAdapterAccess.h"
#include "sysmod/transport/BoundedCopy.h"
#include "sysmod/transport/IoctlRequests.h"
#include "sysmod/transport/SendIOCTL.h"

namespace Core {
namespace SysMod {

namespace SysCommand = Interface::SysMod::Command;

namespace {

constexpr int LOG_SRB = 32;

std::uint32_t SRBFlags(SysCommand::EnTransferType transferType)
{
    switch (transferType) {
    case SysCommand::TRANSFER_TYPE_IN:
        return AAC_SRB_FLAGS_IN;
    case SysCommand::TRANSFER_TYPE_OUT:
        return AAC_SRB_FLAGS_OUT;
    case SysCommand::TRANSFER_TYPE_IN_OUT:
        return AAC_SRB_FLAGS_BOTH;
    default:
        return 0;
    }
}

}  // namespace

bool SendARCSCSIPassthrough(const OpenDeviceNode& node, std::uint8_t bus, std::uint8_t target, std::uint8_t lun,
                            std::uint32_t cdbLength, const std::uint8_t* cdb, std::uint32_t& transferred,
                            std::uint8_t* data, std::uint32_t dataLength, SysCommand::EnTransferType transferType,
                            std::uint32_t& senseLength, std::uint8_t* sense, std::uint32_t senseCapacity,
                            std::uint8_t& scsiStatus, std::uint8_t& srbStatus)
{
    const bool withData = transferType != SysCommand::TRANSFER_TYPE_NONE;
    if (!node.isOpen() || cdb == nullptr || cdbLength > sizeof(AACRawSRB::cdb) ||
        (withData && (data == nullptr || dataLength == 0))) {
        return false;
    }
    const std::uint32_t requestSize = withData ? AAC_SRB_SIZE_WITH_DATA : AAC_SRB_SIZE_NO_DATA;
    std::vector<std::uint8_t> buffer(AAC_SRB_SIZE_WITH_DATA + sizeof(AACSRBReply), 0);

    AACRawSRB request{};
    request.function = 0;
    request.channel = bus;
    request.id = target;
    request.lun = lun;
    request.count = requestSize;
    request.cdbSize = cdbLength;
    BoundedCopy(request.cdb, sizeof request.cdb, cdb, cdbLength);
    if (withData) {
        const auto address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(data));
        request.sgCount = 1;
        request.addressLow = static_cast<std::uint32_t>(address);
        request.addressHigh = static_cast<std::uint32_t>(address >> 32);
        request.length = dataLength;
        request.flags = SRBFlags(transferType);
    }
    std::memcpy(buffer.data(), &request, requestSize);

    std::uint32_t error = 0;
    if (!SendIOCTL(node.descriptor(), REQUEST_FSACTL_SEND_RAW_SRB, buffer.data(), error, 10)) {
        if (error == ENOTTY) {
            Common::DebugLogger::Log(LOG_SRB, "ioctl FSACTL_SEND_RAW_SRB not implemented by driver");
        } else {
            Common::DebugLogger::Log(LOG_SRB, "Failed ioctl:FSACTL_SEND_RAW_SRB, errno=%d:%s\n", static_cast<int>(error),
                             error == 0 ? "" : std::strerror(static_cast<int>(error)));
        }
        return false;
    }
    AACSRBReply reply{};
    std::memcpy(&reply, buffer.data() + requestSize, sizeof reply);
    Common::DebugLogger::Log(LOG_SRB, "SRB Reply Status: %d\n", static_cast<int>(reply.status));
    transferred = reply.dataTransferLength;
    scsiStatus = static_cast<std::uint8_t>(reply.scsiStatus);
    srbStatus = static_cast<std::uint8_t>(reply.srbStatus);
    Common::DebugLogger::Log(LOG_SRB, "SCSI Status: %d, SRB Status: %d\n", scsiStatus, srbStatus);
    if (sense != nullptr && senseCapacity != 0) {
        senseLength = static_cast<std::uint32_t>(BoundedCopy(
            sense, senseCapacity, reply.sense, std::min<std::size_t>(reply.senseDataSize, sizeof reply.sense)));
    }
    return true;
}

}  // namespace SysMod
}  // namespace Core
