#include "sysmod/transport/ATACommandHandler.h"

#include <algorithm>

namespace Core {
namespace SysMod {

namespace SysCommand = Interface::SysMod::Command;

namespace {

enum Register { FEATURES = 0, SECTOR_COUNT = 1, LBA_LOW = 2, LBA_MID = 3, LBA_HIGH = 4, DEVICE = 5, COMMAND = 6 };

bool IsDescriptorWithATAStatus(const std::uint8_t* sense, std::uint32_t length)
{
    return length > 9 && (sense[0] == 0x72 || sense[0] == 0x73) && sense[7] != 0 && sense[8] == 0x09 &&
           sense[9] == 0x0C;
}

// The response code is byte 0 without its VALID bit.
std::uint8_t ResponseCode(const std::uint8_t* sense)
{
    return static_cast<std::uint8_t>(sense[0] & 0x7F);
}

bool IsFixed(const std::uint8_t* sense, std::uint32_t length)
{
    return length > 0 && (ResponseCode(sense) == 0x70 || ResponseCode(sense) == 0x71);
}

// Linux before 6.10 writes the registers of fixed-format sense four bytes
// late: error, status, device and count at bytes 8-11, the flags at 16 and
// the LBA at 17-19, leaving the information bytes (3-6) zero and VALID
// clear. A real ATA status is never zero, so a zero status byte with a
// non-zero byte 9 tells that layout apart.
bool IsLateFixedLayout(const std::uint8_t* sense, std::uint32_t length)
{
    return (sense[0] & 0x80) == 0 && length > 9 && sense[3] == 0 && sense[4] == 0 && sense[5] == 0 &&
           sense[6] == 0 && sense[9] != 0;
}

// Byte `index` of the sense data, 0 beyond `length`.
std::uint8_t At(const std::uint8_t* sense, std::uint32_t length, std::uint32_t index)
{
    return index < length ? sense[index] : 0;
}

}  // namespace

bool ATACommandHandler::ConvertToSCSIRequest(const SysCommand::ATARequest& request, std::uint8_t* cdb, std::uint32_t size)
{
    if (cdb == nullptr || size != CDB_LENGTH) {
        return false;
    }
    const std::uint8_t* previous = request.previousRegisters;
    const std::uint8_t* current = request.currentRegisters;
    std::fill_n(cdb, CDB_LENGTH, std::uint8_t{0});
    cdb[0] = 0x85;
    switch (request.transferType) {
    case SysCommand::TRANSFER_TYPE_IN:
        cdb[1] = 0x09;  // PIO data-in, extended
        cdb[2] = 0x2E;  // check condition, from the device, length in sectors
        break;
    case SysCommand::TRANSFER_TYPE_OUT:
    case SysCommand::TRANSFER_TYPE_IN_OUT:
        cdb[1] = 0x0B;  // PIO data-out, extended
        cdb[2] = 0x26;
        break;
    default:
        cdb[1] = 0x07;  // non-data, extended
        cdb[2] = 0x26;
        break;
    }
    cdb[3] = previous[FEATURES];
    cdb[4] = current[FEATURES];
    cdb[5] = previous[SECTOR_COUNT] != 0 ? previous[SECTOR_COUNT] : static_cast<std::uint8_t>(request.dataLength >> 17);
    cdb[6] = current[SECTOR_COUNT] != 0 ? current[SECTOR_COUNT] : static_cast<std::uint8_t>(request.dataLength >> 9);
    cdb[7] = previous[LBA_LOW];
    cdb[8] = current[LBA_LOW];
    cdb[9] = previous[LBA_MID];
    cdb[10] = current[LBA_MID];
    cdb[11] = previous[LBA_HIGH];
    cdb[12] = current[LBA_HIGH];
    cdb[13] = current[DEVICE];
    cdb[14] = current[COMMAND];
    return true;
}

bool ATACommandHandler::CheckSenseData(const std::uint8_t* sense, std::uint32_t length)
{
    if (sense == nullptr || length == 0) {
        return false;
    }
    // A real ATA status is never zero: sense without one is a SCSI failure
    // (a medium error, a unit attention...), not the registers of a command.
    if (IsDescriptorWithATAStatus(sense, length)) {
        return length > 21 && sense[21] != 0 && (sense[21] & 0x01) == 0;
    }
    if (IsFixed(sense, length)) {
        const std::uint32_t status = IsLateFixedLayout(sense, length) ? 9 : 4;
        if (length <= status) {
            return false;
        }
        // A real ATA status is never zero: fixed sense without one reports
        // the SCSI side's own condition (not ready, a medium or hardware
        // error), which only NO SENSE leaves good.
        if (sense[status] == 0) {
            return length > 2 && (sense[2] & 0x0F) == 0;
        }
        return (sense[status] & 0x01) == 0;
    }
    return sense[0] == 0;
}

void ATACommandHandler::DecodeResultRegisters(const std::uint8_t* sense, std::uint32_t length, SysCommand::ATARequest& request)
{
    std::uint8_t* result = request.resultRegisters;
    std::fill(std::begin(request.resultRegisters), std::end(request.resultRegisters), std::uint8_t{0});
    if (sense == nullptr || length == 0) {
        return;
    }
    request.senseResponseCode = ResponseCode(sense);
    if (IsFixed(sense, length) && IsLateFixedLayout(sense, length)) {
        result[0] = At(sense, length, 8);    // error
        result[10] = At(sense, length, 9);   // status
        result[9] = At(sense, length, 10);   // device
        result[2] = At(sense, length, 11);   // sector count 7:0
        result[7] = At(sense, length, 16);   // the flags byte
        result[4] = At(sense, length, 17);   // LBA low 7:0
        result[6] = At(sense, length, 18);   // LBA mid 7:0
        result[8] = At(sense, length, 19);   // LBA high 7:0
    } else if (IsFixed(sense, length) && length > 7) {
        result[0] = sense[3];   // error
        result[10] = sense[4];  // status
        result[9] = sense[5];   // device
        result[2] = sense[6];   // sector count 7:0
        if (sense[7] > 3 && length > 11) {
            result[7] = sense[8];   // the flags byte (extend, count and LBA upper non-zero)
            result[4] = sense[9];   // LBA low 7:0
            result[6] = sense[10];  // LBA mid 7:0
            result[8] = sense[11];  // LBA high 7:0
        }
    } else if (IsDescriptorWithATAStatus(sense, length) && length > 21) {
        std::copy_n(sense + 11, 11, result);
    }
}

bool ATACommandHandler::SendATACommand(const OpenDeviceNode& node, EnTransferType, const std::uint8_t*,
                                       const std::uint8_t*, std::uint8_t*, std::uint32_t, std::uint32_t,
                                       std::uint8_t*, std::uint32_t)
{
    if (!node.isOpen()) {
        m_lowLevelStatus = node.errorCode();
    }
    return false;
}

}  // namespace SysMod
}  // namespace Core
