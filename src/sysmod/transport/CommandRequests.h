#pragma once

// The request records through which every device command crosses from the
// command layer into the system layer. The command object owns the record
// and every buffer its pointers name; the system layer fills the "out"
// fields and keeps no pointer to the record after the call. The records are
// plain data: a value-initialised record is all zeros and null pointers.

#include <cstdint>

namespace Interface {
namespace SysMod {
namespace Command {

// Direction of the data phase. 1 and 3 have no name; the command paths
// treat them like None, except the CISS pass-through message form. Where a
// path only tells read from write, 0 is read and every other value write.
enum EnTransferType : std::uint32_t {
    TRANSFER_TYPE_IN = 0,
    TRANSFER_TYPE_OUT = 2,
    TRANSFER_TYPE_IN_OUT = 4,
    TRANSFER_TYPE_NONE = 5,
};

// "In", "Out", "InOut", "None"; the empty text for any other value.
const char* TransferTypeName(EnTransferType transferType);

struct SCSIRequest {
    EnTransferType transferType = TRANSFER_TYPE_IN;
    std::uint32_t timeout = 0;  // seconds
    std::uint8_t* cdb = nullptr;
    std::uint8_t cdbLength = 0;
    std::uint8_t* data = nullptr;  // may be null when there is no data
    // Size of the data buffer; the send leaves it as it was (what came is
    // `transferred`).
    std::uint32_t dataLength = 0;
    std::uint32_t lowLevelStatus = 0;  // out: errno, driver or CSMI code; 0 on success
    std::uint16_t commandStatus = 0;   // out: the controller's status on the CISS road, else 0
    std::uint8_t scsiStatus = 0;       // out
    std::uint8_t* sense = nullptr;     // may be null
    std::uint32_t senseLength = 0;
    // out: the bytes the answer brought into `data` (at most `dataLength`).
    std::uint32_t transferred = 0;
};

// A controller (BMIC) command; the command layer embeds one in every
// controller command object.
struct BMICRequest {
    EnTransferType transferType = TRANSFER_TYPE_IN;
    std::uint32_t timeout = 0;  // seconds
    std::uint8_t opcode = 0;
    std::uint32_t cdbParameter = 0;  // block number, page, drive map selector...
    std::uint16_t driveIndex = 0;
    std::uint8_t* data = nullptr;
    std::uint32_t dataLength = 0;
    std::uint32_t lowLevelStatus = 0;  // out
    // out: the controller's command status; forced to 0 unless the
    // device's Protocol Type is 0.
    std::uint16_t commandStatus = 0;
    std::uint8_t scsiStatus = 0;  // out
    std::uint8_t* sense = nullptr;
    std::uint32_t senseLength = 0;
    // When not 0, the transfer length put in the CDB instead of the data
    // length (a count of blocks for commands counted in blocks).
    std::uint32_t transferLengthOverride = 0;
    // out: the bytes the answer brought into `data` (at most `dataLength`);
    // a CHECK CONDITION may bring some or none.
    std::uint32_t transferred = 0;
};

// A SAS management protocol exchange.
struct SMPRequest {
    std::uint8_t phyIdentifier = 0;
    std::uint8_t portIdentifier = 0;
    std::uint8_t destinationSasAddress[8] = {};
    std::uint8_t frameType = 0;  // in: request frame type; out: response frame type
    std::uint8_t function = 0;   // in and out
    std::uint8_t allocatedResponseLength = 0;  // request header byte 2
    std::uint8_t requestLength = 0;            // request header byte 3
    std::uint8_t* request = nullptr;  // the bytes after the 4-byte request header
    std::uint32_t requestByteCount = 0;
    std::uint8_t functionResult = 0;  // out
    std::uint8_t responseLength = 0;  // out: response header byte 3
    std::uint8_t* response = nullptr;  // the bytes after the 4-byte response header
    std::uint32_t responseBufferSize = 0;
    std::uint32_t lowLevelStatus = 0;  // out
};

struct ATARequest {
    EnTransferType transferType = TRANSFER_TYPE_IN;
    std::uint32_t timeout = 0;  // seconds
    // features, sector count, LBA low, LBA mid, LBA high (bits 15..8 of a
    // 48-bit command), 3 bytes not read
    std::uint8_t previousRegisters[8] = {};
    // features, sector count, LBA low, LBA mid, LBA high, device, command,
    // 1 byte not read
    std::uint8_t currentRegisters[8] = {};
    // out: error, sector count 15:8, 7:0, LBA low 15:8, 7:0, LBA mid 15:8,
    // 7:0, LBA high 15:8, 7:0, device, status
    std::uint8_t resultRegisters[11] = {};
    std::uint8_t senseResponseCode = 0;  // out: the sense response code (byte 0 without VALID)
    std::uint8_t* data = nullptr;
    std::uint32_t dataLength = 0;
    std::uint32_t lowLevelStatus = 0;  // out
    std::uint16_t commandStatus = 0;   // out: the controller's status on the CISS road, else 0
    std::uint8_t scsiStatus = 0;       // out
    std::uint8_t* sense = nullptr;     // receives a copy of the sense data; may be null
    std::uint32_t senseLength = 0;
    // in and out: the bytes the answer brought into `data`. A road whose
    // transport reports what moved (the SCSI roads of ATA PASS-THROUGH) sets
    // it; another leaves the caller's value.
    std::uint32_t transferred = 0;
};

// The most sense an ATA road returns (the CHECK CONDITION of ATA
// PASS-THROUGH): a request whose buffer holds that much is lent no other.
inline constexpr std::uint32_t ATA_SENSE_LENGTH = 64;

struct NVMERequest {
    EnTransferType transferType = TRANSFER_TYPE_IN;
    std::uint32_t timeout = 0;  // not used on Linux
    // The first 64 bytes of the Linux NVMe admin pass-through record:
    // opcode, flags, reserved, namespace id, cdw2, cdw3, metadata pointer,
    // data pointer, metadata length, data length, cdw10..cdw15. The command
    // object writes the data buffer's address and length here itself.
    std::uint32_t adminCommand[16] = {};
    std::uint8_t* data = nullptr;
    std::uint32_t dataLength = 0;
    std::uint32_t lowLevelStatus = 0;  // out
    std::uint16_t nvmeStatus = 0;      // out
};

struct LogicalIORequest {
    EnTransferType transferType = TRANSFER_TYPE_IN;  // 0 read, 2 write
    std::uint64_t logicalBlockAddress = 0;
    std::uint8_t* data = nullptr;
    std::uint32_t dataLength = 0;  // bytes
    std::uint16_t blockSize = 0;   // bytes; 0 means 512
    std::uint32_t lowLevelStatus = 0;  // out
};

// Pauses (true) or resumes (false) the background activity of a SAS device.
struct CSMIRequest {
    bool pause = false;
};

// The argument buffer of the aacraid adapter reset request.
struct ControllerResetRequest {
    std::uint8_t resetType = 0;
};

}  // namespace Command
}  // namespace SysMod
}  // namespace Interface
