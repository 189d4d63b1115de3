#include "sysmod/discovery/ReportLuns.h"

#include <algorithm>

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

// One request into `buffer` (its size is the allocation length): true when
// delivered and answered GOOD.
bool Send(const std::string& deviceInfo, std::uint8_t opcode, std::uint8_t format, std::vector<std::uint8_t>& buffer)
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
    return Command::SendSCSICommand(deviceInfo, request) && request.scsiStatus == 0;
}

}  // namespace

bool ReadExtendedReportLuns(const std::string& deviceInfo, std::uint8_t opcode, std::uint8_t format,
                            std::vector<std::uint8_t>& entries)
{
    entries.clear();
    std::vector<std::uint8_t> header(REPORT_LUNS_HEADER_SIZE, 0);
    if (!Send(deviceInfo, opcode, format, header)) {
        return false;
    }
    const std::uint32_t length = std::min(BigEndian32(header.data()), REPORT_LUNS_MAX_LIST);
    std::size_t count = length / REPORT_LUNS_ENTRY_SIZE;
    if (count == 0) {
        return false;
    }
    std::vector<std::uint8_t> list(REPORT_LUNS_HEADER_SIZE + length, 0);
    if (!Send(deviceInfo, opcode, format, list)) {
        return false;
    }
    // The second answer may report fewer entries than the first.
    count = std::min<std::size_t>(count, BigEndian32(list.data()) / REPORT_LUNS_ENTRY_SIZE);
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
