/*
 * Turns a block-level read or write of a logical drive into a 16-byte CDB and hands it to a
 * SCSICommandHandler. The protocol type picks the CDB layout and, with it, the device addressed:
 * the drive itself for the standard layout, its controller for the other, where the drive number
 * travels inside the CDB. Success needs both delivery and SCSI status 0.
 */
#include "sysmod/transport/LogicalIOCommandHandler.h"

#include <algorithm>
#include <cstring>

#include "common/text/Conversion.h"
#include "sysmod/csmi/CSMIAddress.h"
#include "sysmod/transport/SCSICommandHandler.h"

namespace Core {
namespace SysMod {

namespace SysCommand = Interface::SysMod::Command;

namespace {

// In seconds. SendSCSICommand passes it on for protocol type 0, while its branches for types 2 and
// 4 take no timeout.
constexpr std::uint32_t LOGICAL_IO_TIMEOUT_SECONDS = 60;

// Rounds down: 4096 bytes in 512-byte blocks give 8, and so do 4100, so dataLength should be a
// whole number of blocks.
std::uint32_t BlockCount(std::uint32_t dataLength, std::uint16_t blockSize)
{
    return dataLength / (blockSize == 0 ? 512u : blockSize);
}

// Writes the low count bytes of value, last byte first, and drops higher bits: 0x12345 with count
// 2 gives 23 45.
void PutBigEndian(std::uint8_t* bytes, std::uint64_t value, int count)
{
    for (int index = count - 1; index >= 0; --index) {
        bytes[index] = static_cast<std::uint8_t>(value);
        value >>= 8;
    }
}

// Skips the four-letter prefix and its separator. A CISS address gives its first two LUN bytes in
// little-endian order, so 05 01 means drive 0x0105 (261); a BMIC address holds the number as text;
// other forms give drive 0.
std::uint16_t LogicalDriveNumber(const std::string& address)
{
    const std::string rest = address.size() > 5 ? address.substr(5) : std::string();
    if (address.compare(0, 4, "CISS") == 0) {
        std::uint8_t lun[8] = {};
        DecodeHexBytes(rest, lun, sizeof lun);
        return static_cast<std::uint16_t>((lun[1] << 8) | lun[0]);
    }
    if (address.compare(0, 4, "BMIC") == 0) {
        return Conversion::toNumber<std::uint16_t>(rest);
    }
    return 0;
}

}  // namespace

void LogicalIOCommandHandler::BuildReadWrite16(std::uint8_t cdb[CDB_LENGTH], EnTransferType transferType,
                                               std::uint64_t blockAddress, std::uint32_t dataLength,
                                               std::uint16_t blockSize)
{
    std::memset(cdb, 0, CDB_LENGTH);
    cdb[0] = transferType == SysCommand::TRANSFER_TYPE_IN ? 0x88 : 0x8A;
    PutBigEndian(cdb + 2, blockAddress, 8);
    PutBigEndian(cdb + 10, BlockCount(dataLength, blockSize), 4);
}

// Drive number, block address and count are each split into a low part and a later high part.
// Drive 0x0102 puts 02 in byte 1 and 01 in byte 9; a count of 0x12345 puts 23 45 in bytes 7 and 8
// and 00 01 in bytes 14 and 15.
void LogicalIOCommandHandler::BuildControllerReadWrite(std::uint8_t cdb[CDB_LENGTH], EnTransferType transferType,
                                                       std::uint16_t driveNumber, std::uint64_t blockAddress,
                                                       std::uint32_t dataLength, std::uint16_t blockSize)
{
    const bool read = transferType == SysCommand::TRANSFER_TYPE_IN;
    const std::uint32_t count = BlockCount(dataLength, blockSize);
    std::memset(cdb, 0, CDB_LENGTH);
    cdb[0] = read ? 0x26 : 0x27;
    cdb[1] = static_cast<std::uint8_t>(driveNumber);
    PutBigEndian(cdb + 2, blockAddress & 0xFFFFFFFFu, 4);
    cdb[6] = read ? 0x20 : 0x30;
    PutBigEndian(cdb + 7, count & 0xFFFFu, 2);
    cdb[9] = static_cast<std::uint8_t>(driveNumber >> 8);
    PutBigEndian(cdb + 10, blockAddress >> 32, 4);
    PutBigEndian(cdb + 14, count >> 16, 2);
}

bool LogicalIOCommandHandler::SendLogicalIOCommand(const OpenDeviceNode& node, std::uint16_t protocolType,
                                                   const std::string& address, const std::string& parentAddress,
                                                   EnTransferType transferType, std::uint64_t blockAddress,
                                                   std::uint8_t* data, std::uint32_t& dataLength,
                                                   std::uint16_t blockSize)
{
    if (!node.isOpen()) {
        m_lowLevelStatus = node.errorCode();
        return false;
    }
    std::uint8_t cdb[CDB_LENGTH];
    SCSICommandHandler scsi;
    std::uint32_t senseLength = 0;
    std::uint8_t scsiStatus = 0;
    bool delivered = false;
    switch (protocolType) {
    case 2:
    case 4:
        BuildControllerReadWrite(cdb, transferType, LogicalDriveNumber(address), blockAddress, dataLength, blockSize);
        // The parent address is given twice because the controller runs this command; the drive is
        // picked by the number in the CDB.
        delivered = scsi.SendSCSICommand(node, protocolType, parentAddress, parentAddress, "ARRAY_CONTROLLER",
                                         transferType, cdb, CDB_LENGTH, data, dataLength, LOGICAL_IO_TIMEOUT_SECONDS, nullptr,
                                         senseLength, scsiStatus);
        break;
    case 0:
    case 7:
    case 8:
        BuildReadWrite16(cdb, transferType, blockAddress, dataLength, blockSize);
        delivered = scsi.SendSCSICommand(node, protocolType, address, parentAddress, "LOGICAL_DRIVE", transferType,
                                         cdb, CDB_LENGTH, data, dataLength, LOGICAL_IO_TIMEOUT_SECONDS, nullptr, senseLength,
                                         scsiStatus);
        break;
    default:
        break;
    }
    m_lowLevelStatus = scsi.lowLevelStatus();
    // SendSCSICommand also returns true for a delivered command that ended with an error status.
    return delivered && scsiStatus == 0;
}

}  // namespace SysMod
}  // namespace Core
