#include "sysmod/discovery/ReportLuns.h"

#include <algorithm>
#include <utility>

#include "sysmod/discovery/DeviceInfo.h"
#include "sysmod/discovery/DiscoveryFailures.h"
#include "sysmod/transport/CommandEntryPoints.h"

namespace Interface {
namespace SysMod {
namespace Discovery {

namespace {

constexpr std::uint32_t TIMEOUT_SECONDS = 1000;

std::uint32_t BigEndian32(const std::uint8_t* bytes)
{
    return static_cast<std::uint32_t>(bytes[0]) << 24 | static_cast<std::uint32_t>(bytes[1]) << 16 |
           static_cast<std::uint32_t>(bytes[2]) << 8 | bytes[3];
}

constexpr std::uint32_t SENSE_SIZE = 32;
constexpr std::uint16_t CISS_DATA_UNDERRUN = 0x0002;
constexpr std::uint16_t CISS_DATA_OVERRUN = 0x0003;

// One request into `buffer` (its size is the allocation length): true when
// delivered and answered GOOD; otherwise what failed goes into `failure`.
// `failure` keeps the command status and `transferred` the bytes that
// arrived either way.
bool Send(const std::string& deviceInfo, std::uint8_t opcode, std::uint8_t format, std::vector<std::uint8_t>& buffer,
          DiscoveryFailure& failure, std::uint32_t& transferred)
{
    const auto allocation = static_cast<std::uint32_t>(buffer.size());
    std::uint8_t cdb[12] = {opcode, format, 0, 0, 0, 0, static_cast<std::uint8_t>(allocation >> 24),
                            static_cast<std::uint8_t>(allocation >> 16), static_cast<std::uint8_t>(allocation >> 8),
                            static_cast<std::uint8_t>(allocation), 0, 0};
    Command::SCSIRequest request;
    request.transferType = Command::TRANSFER_TYPE_IN;
    request.timeout = TIMEOUT_SECONDS;
    request.cdb = cdb;
    request.cdbLength = sizeof cdb;
    request.data = buffer.data();
    request.dataLength = allocation;
    std::uint8_t sense[SENSE_SIZE] = {};
    request.sense = sense;
    request.senseLength = SENSE_SIZE;
    const bool delivered = Command::SendSCSICommand(deviceInfo, request);
    transferred = std::min(request.transferred, allocation);
    failure.commandStatus = request.commandStatus;
    // On the controller's road a command status other than success, an
    // underrun or an overrun means no list came, whatever the SCSI status.
    const bool listed = request.commandStatus == 0 || request.commandStatus == CISS_DATA_UNDERRUN ||
                        request.commandStatus == CISS_DATA_OVERRUN;
    if (delivered && request.scsiStatus == 0 && listed) {
        return true;
    }
    failure.lowLevelStatus = static_cast<std::int32_t>(request.lowLevelStatus);
    failure.scsiStatus = request.scsiStatus;
    failure.sense.assign(sense, sense + SENSE_SIZE);
    return false;
}

std::string NodeOf(const std::string& deviceInfo)
{
    return std::string(Core::SysMod::DeviceInfoFieldView(deviceInfo, Core::SysMod::DEVICE_INFO_NODE));
}

// Both requests of a list, their failure noted against the node; `failure`
// names the list and keeps what Send leaves in it.
bool SendNoted(const std::string& deviceInfo, std::uint8_t opcode, std::uint8_t format, std::vector<std::uint8_t>& buffer,
               DiscoveryFailure& failure, std::uint32_t& transferred)
{
    failure.structure = opcode == REPORT_PHYSICAL_LUNS ? "REPORT_PHYSICAL_LUNS" : "REPORT_LOGICAL_LUNS";
    if (Send(deviceInfo, opcode, format, buffer, failure, transferred)) {
        NoteDiscoverySuccess(NodeOf(deviceInfo), failure.structure);
        return true;
    }
    NoteDiscoveryFailure(NodeOf(deviceInfo), failure);
    return false;
}

}  // namespace

bool ReadExtendedReportLuns(const std::string& deviceInfo, std::uint8_t opcode, std::uint8_t format,
                            std::vector<std::uint8_t>& entries)
{
    entries.clear();
    std::vector<std::uint8_t> header(REPORT_LUNS_HEADER_SIZE, 0);
    DiscoveryFailure failure;
    std::uint32_t transferred = 0;
    if (!SendNoted(deviceInfo, opcode, format, header, failure, transferred)) {
        return false;
    }
    const std::uint32_t length = std::min(BigEndian32(header.data()), REPORT_LUNS_MAX_LIST);
    std::size_t count = length / REPORT_LUNS_ENTRY_SIZE;
    if (count == 0) {
        return false;
    }
    std::vector<std::uint8_t> list(REPORT_LUNS_HEADER_SIZE + length, 0);
    if (!SendNoted(deviceInfo, opcode, format, list, failure, transferred)) {
        return false;
    }
    // The second answer may report fewer entries than the first.
    count = std::min<std::size_t>(count, BigEndian32(list.data()) / REPORT_LUNS_ENTRY_SIZE);
    // Entries the answer says it holds but that never arrived are no
    // entries: the list is cut to the whole ones that came, and noted short.
    const std::size_t arrived =
        transferred > REPORT_LUNS_HEADER_SIZE ? (transferred - REPORT_LUNS_HEADER_SIZE) / REPORT_LUNS_ENTRY_SIZE : 0;
    if (arrived < count) {
        failure.bytesReceived = transferred;
        failure.bytesNeeded = static_cast<std::uint32_t>(REPORT_LUNS_HEADER_SIZE + count * REPORT_LUNS_ENTRY_SIZE);
        count = arrived;
        NoteDiscoveryFailure(NodeOf(deviceInfo), failure);
    }
    if (count == 0) {
        return false;
    }
    entries.assign(list.begin() + REPORT_LUNS_HEADER_SIZE,
                   list.begin() + static_cast<std::ptrdiff_t>(REPORT_LUNS_HEADER_SIZE + count * REPORT_LUNS_ENTRY_SIZE));
    return true;
}

}  // namespace Discovery
}  // namespace SysMod
}  // namespace Interface
