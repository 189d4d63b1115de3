#pragma once

// SCSI and SMP requests for devices behind a controller that only takes
// controller commands travel inside controller command 68h: a CSMI-style
// pass-through payload, carried by a 16-byte controller CDB, that the
// controller answers in place. Little-endian fields unless stated.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "sysmod/transport/CommandRequests.h"

namespace Core {
namespace SysMod {

constexpr std::uint8_t TUNNEL_OPCODE = 0x68;
constexpr std::uint32_t TUNNEL_CONTROL_CODE_SMP = 23;
constexpr std::uint32_t TUNNEL_CONTROL_CODE_SSP = 24;
constexpr std::uint32_t TUNNEL_HEADER_LENGTH = 28;
constexpr std::uint32_t TUNNEL_TIMEOUT_SECONDS = 60;
constexpr std::size_t TUNNEL_COMMAND_LENGTH = 16;

struct TunnelHeader {
    std::uint32_t headerLength;  // 28
    std::uint8_t signature[8];   // left zero
    std::uint32_t timeout;       // 60
    std::uint32_t controlCode;   // 23 SMP, 24 SSP
    std::uint32_t returnCode;
    std::uint32_t length;        // payload size - 28
};
static_assert(sizeof(TunnelHeader) == TUNNEL_HEADER_LENGTH);

// SSP payload: this fixed part, the data, then 4 more bytes.
constexpr std::size_t TUNNEL_SSP_SENSE_BYTES = 256;
constexpr std::uint32_t TUNNEL_SSP_TRAILER_BYTES = 4;
struct TunnelledSSPPayload {
    TunnelHeader header;
    std::uint8_t phyIdentifier;  // 28
    std::uint8_t portIdentifier;
    std::uint8_t connectionRate;
    std::uint8_t reserved1;
    std::uint8_t destinationSASAddress[8];
    std::uint8_t lun[8];          // 40: the target's CISS address
    std::uint8_t cdbLength;       // 48
    std::uint8_t additionalCDBLength;
    std::uint8_t reserved2[2];
    std::uint8_t cdb[16];         // 52
    std::uint32_t flags;          // 68: 1 In, 2 Out, 3 InOut, 4 None
    std::uint8_t additionalCDB[24];
    std::uint32_t dataLength;     // 96
    std::uint8_t connectionStatus;  // 100 (out)
    std::uint8_t sspStatus;       // 101 (out)
    std::uint8_t reserved3[2];
    std::uint8_t dataPresent;     // 104 (out): 2 = sense data present
    std::uint8_t status;          // 105 (out): the target's SCSI status
    std::uint8_t senseLength[2];  // 106 (out): big-endian
    std::uint8_t sense[TUNNEL_SSP_SENSE_BYTES];  // 108 (out)
    std::uint32_t dataBytes;      // 364 (out)
};
static_assert(sizeof(TunnelledSSPPayload) == 368);
static_assert(offsetof(TunnelledSSPPayload, lun) == 40);
static_assert(offsetof(TunnelledSSPPayload, cdb) == 52);
static_assert(offsetof(TunnelledSSPPayload, flags) == 68);
static_assert(offsetof(TunnelledSSPPayload, dataLength) == 96);
static_assert(offsetof(TunnelledSSPPayload, dataPresent) == 104);
static_assert(offsetof(TunnelledSSPPayload, senseLength) == 106);
static_assert(offsetof(TunnelledSSPPayload, sense) == 108);
constexpr std::uint32_t TUNNEL_SSP_DATA_OFFSET = sizeof(TunnelledSSPPayload);

// SMP payload (2092 bytes).
constexpr std::size_t TUNNEL_SMP_FRAME_BYTES = 1016;
struct TunnelledSMPPayload {
    TunnelHeader header;
    std::uint8_t phyIdentifier;   // 28
    std::uint8_t portIdentifier;  // 29
    std::uint8_t connectionRate;  // 30
    std::uint8_t reserved1;
    std::uint8_t destinationSASAddress[8];  // 32
    std::uint32_t requestByteCount;  // 40
    std::uint8_t frameType;       // 44
    std::uint8_t function;        // 45
    std::uint8_t allocatedResponseLength;  // 46
    std::uint8_t requestLength;   // 47
    std::uint8_t request[TUNNEL_SMP_FRAME_BYTES];  // 48
    std::uint8_t connectionStatus;  // 1064 (out)
    std::uint8_t reserved2[3];
    std::uint32_t responseBytes;  // 1068 (out)
    std::uint8_t responseFrameType;  // 1072 (out)
    std::uint8_t responseFunction;   // 1073 (out)
    std::uint8_t functionResult;     // 1074 (out)
    std::uint8_t responseLength;     // 1075 (out)
    std::uint8_t response[TUNNEL_SMP_FRAME_BYTES];  // 1076 (out)
};
static_assert(sizeof(TunnelledSMPPayload) == 2092);
static_assert(offsetof(TunnelledSMPPayload, request) == 48);
static_assert(offsetof(TunnelledSMPPayload, responseFrameType) == 1072);
static_assert(offsetof(TunnelledSMPPayload, response) == 1076);

// The SSP payload for one CDB (at most 16 bytes) to `lun`: data length +
// 372 bytes, zero-filled, with the caller's data copied in for Out and
// InOut. Empty when the CDB is longer than 16 bytes, when data is named
// but missing, or when the payload would not fit the 16-bit size of the
// carrying command.
std::vector<std::uint8_t> BuildTunnelledSSPPayload(const std::uint8_t lun[8], const std::uint8_t* cdb,
                                                   std::uint32_t cdbLength,
                                                   Interface::SysMod::Command::EnTransferType transferType,
                                                   const std::uint8_t* data, std::uint32_t dataLength);

// The zero-filled SMP payload for one request; at most 1016 request bytes
// are copied.
std::vector<std::uint8_t> BuildTunnelledSMPPayload(const Interface::SysMod::Command::SMPRequest& request);

// The 16-byte controller command that carries a payload: 27h, the control
// code in bytes 2 to 5 and the payload size in bytes 7 and 8, big-endian,
// 68h in byte 6. `payloadSize` must fit 16 bits.
void BuildTunnelCommand(std::uint8_t command[TUNNEL_COMMAND_LENGTH], std::uint32_t controlCode,
                        std::uint32_t payloadSize);

// Copies the answer of a returned SSP payload back to the caller: the data
// (In and InOut, at most `dataLength` bytes) and, when the payload says
// sense data is present and the caller gave a sense buffer, at most
// `senseLength` bytes of sense. Returns the target's SCSI status.
std::uint8_t ReadTunnelledSSPAnswer(const std::vector<std::uint8_t>& payload,
                                    Interface::SysMod::Command::EnTransferType transferType, std::uint8_t* data,
                                    std::uint32_t dataLength, std::uint8_t* sense, std::uint32_t senseLength);

// Writes the fields of an SSP payload to the debug log at level 2000h,
// after `heading` (with the payload size).
void LogTunnelledSSPPayload(const char* heading, const std::vector<std::uint8_t>& payload);

}  // namespace SysMod
}  // namespace Core
