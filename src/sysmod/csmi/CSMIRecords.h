#pragma once

// The request records of the CSMI interface of SAS host bus adapter
// drivers. Every buffer starts with the 20-byte ioctl header; fields are in
// host byte order unless stated.

#include <cstddef>
#include <cstdint>

namespace Core {
namespace SysMod {

constexpr std::uint32_t REQUEST_CSMI_GET_PHY_INFO = 0xCC770014u;
constexpr std::uint32_t REQUEST_CSMI_SMP_PASSTHRU = 0xCC770017u;
constexpr std::uint32_t REQUEST_CSMI_SSP_PASSTHRU = 0xCC770018u;
// Vendor requests: pause and resume a device's background activity.
constexpr std::uint32_t REQUEST_CSMI_PAUSE_ACTIVITY = 0xCC770031u;
constexpr std::uint32_t REQUEST_CSMI_RESUME_ACTIVITY = 0xCC770032u;

constexpr std::uint32_t CSMI_TIMEOUT_SECONDS = 60;

struct CSMIIoctlHeader {
    std::uint32_t controllerNumber;  // 0xFFFFFFFF when the node names no adapter
    std::uint32_t length;            // the whole buffer, header included
    std::uint32_t returnCode;        // the driver's CSMI return code on exit
    std::uint32_t timeout;           // seconds
    std::uint16_t direction;         // 1 for an SSP request that sends data
    std::uint16_t padding;
};
static_assert(sizeof(CSMIIoctlHeader) == 20);

// Buffer sizes of the requests answered in place.
constexpr std::uint32_t CSMI_DRIVER_INFO_BUFFER_SIZE = 196;
constexpr std::uint32_t CSMI_CNTLR_CONFIG_BUFFER_SIZE = 200;
constexpr std::uint32_t CSMI_CNTLR_STATUS_BUFFER_SIZE = 56;
constexpr std::uint32_t CSMI_SA_CNTLR_CONFIG_AREA_SIZE = 208;
constexpr std::uint32_t CSMI_SA_CNTLR_CONFIG_BUFFER_SIZE = 188;
constexpr std::uint32_t CSMI_PHY_INFO_BUFFER_SIZE = 2072;

// SMP pass-through (2084 bytes).
constexpr std::size_t CSMI_SMP_FRAME_BYTES = 1016;
struct CSMISMPPassthruBuffer {
    CSMIIoctlHeader header;
    std::uint8_t phyIdentifier;           // 20
    std::uint8_t portIdentifier;          // 21
    std::uint8_t connectionRate;          // 22: 0 = negotiated
    std::uint8_t reserved1;
    std::uint8_t destinationSASAddress[8];  // 24
    std::uint32_t requestLength;          // 32
    std::uint8_t requestFrameType;        // 36
    std::uint8_t requestFunction;         // 37
    std::uint8_t reserved2[2];
    std::uint8_t request[CSMI_SMP_FRAME_BYTES];  // 40: request bytes 4 onward
    std::uint8_t connectionStatus;        // 1056
    std::uint8_t reserved3[3];
    std::uint32_t responseBytes;          // 1060
    std::uint8_t responseFrameType;       // 1064
    std::uint8_t responseFunction;        // 1065
    std::uint8_t functionResult;          // 1066
    std::uint8_t responseReserved;        // 1067
    std::uint8_t response[CSMI_SMP_FRAME_BYTES];  // 1068: response bytes 4 onward
};
static_assert(sizeof(CSMISMPPassthruBuffer) == 2084);
static_assert(offsetof(CSMISMPPassthruBuffer, request) == 40);
static_assert(offsetof(CSMISMPPassthruBuffer, connectionStatus) == 1056);
static_assert(offsetof(CSMISMPPassthruBuffer, responseBytes) == 1060);
static_assert(offsetof(CSMISMPPassthruBuffer, response) == 1068);

// SSP pass-through: this fixed part (360 bytes), then the data.
constexpr std::size_t CSMI_SSP_SENSE_BYTES = 256;
struct CSMISSPPassthruBuffer {
    CSMIIoctlHeader header;
    std::uint8_t phyIdentifier;           // 20
    std::uint8_t portIdentifier;          // 21: 0xFF, any port
    std::uint8_t connectionRate;          // 22
    std::uint8_t reserved1;
    std::uint8_t destinationSASAddress[8];  // 24
    std::uint8_t lun[8];                  // 32
    std::uint8_t cdbLength;               // 40
    std::uint8_t additionalCDBLength;
    std::uint8_t reserved2[2];
    std::uint8_t cdb[16];                 // 44
    std::uint32_t flags;                  // 60: 1 read, 2 write, 4 unspecified
    std::uint8_t additionalCDB[24];
    std::uint32_t dataLength;             // 88
    std::uint8_t connectionStatus;        // 92
    std::uint8_t sspStatus;               // 93
    std::uint8_t reserved3[2];
    std::uint8_t dataPresent;             // 96: 2 = sense data present
    std::uint8_t status;                  // 97: SCSI status
    std::uint8_t responseLength[2];       // 98: big-endian
    std::uint8_t response[CSMI_SSP_SENSE_BYTES];  // 100
    std::uint32_t dataBytes;              // 356: bytes transferred
};
static_assert(sizeof(CSMISSPPassthruBuffer) == 360);
static_assert(offsetof(CSMISSPPassthruBuffer, lun) == 32);
static_assert(offsetof(CSMISSPPassthruBuffer, cdb) == 44);
static_assert(offsetof(CSMISSPPassthruBuffer, flags) == 60);
static_assert(offsetof(CSMISSPPassthruBuffer, dataLength) == 88);
static_assert(offsetof(CSMISSPPassthruBuffer, dataPresent) == 96);
static_assert(offsetof(CSMISSPPassthruBuffer, response) == 100);
static_assert(offsetof(CSMISSPPassthruBuffer, dataBytes) == 356);
constexpr std::uint8_t CSMI_DATA_PRESENT_SENSE = 2;

// Pause or resume background activity (92 bytes).
struct CSMIPauseActivityBuffer {
    CSMIIoctlHeader header;
    std::uint8_t sasAddress[8];  // 20
    std::uint8_t reserved[64];
};
static_assert(sizeof(CSMIPauseActivityBuffer) == 92);

}  // namespace SysMod
}  // namespace Core
