#pragma once

#include <cstdint>
#include <string>

#include "sysmod/transport/CommandRequests.h"
#include "sysmod/transport/OpenDeviceNode.h"

namespace Core {
namespace SysMod {

// Reads and writes a logical drive by block: as READ (16) / WRITE (16) to
// the logical drive (Protocol Types 0, 7 and 8), or as the controller's own
// read/write command for adapters that take only controller commands
// (Protocol Types 2 and 4).
class LogicalIOCommandHandler {
public:
    using EnTransferType = Interface::SysMod::Command::EnTransferType;

    static constexpr std::uint32_t CDB_LENGTH = 16;

    // The 16-byte READ (16) (transfer type 0) or WRITE (16) CDB; the count is
    // `dataLength` / block size (512 when `blockSize` is 0).
    static void BuildReadWrite16(std::uint8_t cdb[CDB_LENGTH], EnTransferType transferType,
                                 std::uint64_t blockAddress, std::uint32_t dataLength, std::uint16_t blockSize);
    // The controller's 16-byte read (26h) or write (27h) command for the
    // logical drive `driveNumber`.
    static void BuildControllerReadWrite(std::uint8_t cdb[CDB_LENGTH], EnTransferType transferType,
                                         std::uint16_t driveNumber, std::uint64_t blockAddress,
                                         std::uint32_t dataLength, std::uint16_t blockSize);

    // Sends the read or write. True only when the command was delivered and
    // ended with SCSI status GOOD; a CHECK CONDITION is a failure (no sense
    // data are kept). Protocol Types without a road fail without a request.
    // The low-level status is the inner SCSI handler's (0 when nothing was
    // sent), or the node's errno when it is not open.
    bool SendLogicalIOCommand(const OpenDeviceNode& node, std::uint16_t protocolType, const std::string& address,
                              const std::string& parentAddress, EnTransferType transferType,
                              std::uint64_t blockAddress, std::uint8_t* data, std::uint32_t& dataLength,
                              std::uint16_t blockSize);

    std::uint32_t lowLevelStatus() const { return m_lowLevelStatus; }

private:
    std::uint32_t m_lowLevelStatus = 0;
};

}  // namespace SysMod
}  // namespace Core
