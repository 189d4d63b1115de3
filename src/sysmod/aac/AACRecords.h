#pragma once

// The records of the aacraid driver's private requests. Little-endian.

#include <cstddef>
#include <cstdint>

namespace Core {
namespace SysMod {

// A FIB (2048 bytes), answered in place; the first 512 bytes are cleared
// before each request.
constexpr std::size_t AAC_FIB_SIZE = 2048;
constexpr std::size_t AAC_FIB_CLEARED_BYTES = 512;
constexpr std::uint16_t AAC_FIB_ADAPTER_INFO = 703;
constexpr std::uint16_t AAC_FIB_SUPPLEMENT_ADAPTER_INFO = 706;

struct AACFib2 {
    std::uint32_t transferState;   // 0: 1
    std::uint16_t command;         // 4: 703 or 706
    std::uint8_t structureType;    // 6: 4
    std::uint8_t reserved;         // 7
    std::uint16_t size;            // 8: the data size, 4
    std::uint16_t senderSize;      // 10: 512
    std::uint8_t headerRest[20];   // 12
    std::uint8_t data[AAC_FIB_SIZE - 32];  // 32
};
static_assert(sizeof(AACFib2) == AAC_FIB_SIZE);
static_assert(offsetof(AACFib2, data) == 32);
// Answer fields, offsets from the start of the FIB.
constexpr std::size_t AAC_ADAPTER_OPTIONS_OFFSET = 112;          // 32-bit options word
constexpr std::uint32_t AAC_OPTION_SUPPLEMENT_ADAPTER_INFO = 1u << 16;
constexpr std::size_t AAC_SUPPLEMENT_VIRTUAL_BUS_OFFSET = 232;   // then target (234) and LUN (236)

// A raw SRB request: 56 bytes without data, 68 with one scatter-gather
// entry. The 52-byte reply follows it directly.
struct AACRawSRB {
    std::uint32_t function;     // 0: 0, execute a SCSI command
    std::uint32_t channel;      // 4
    std::uint32_t id;           // 8
    std::uint32_t lun;          // 12
    std::uint32_t timeout;      // 16
    std::uint32_t flags;        // 20: 40h in, 80h out, C0h both
    std::uint32_t count;        // 24: size of the request
    std::uint32_t retryLimit;   // 28
    std::uint32_t cdbSize;      // 32
    std::uint8_t cdb[16];       // 36
    std::uint32_t sgCount;      // 52
    std::uint32_t addressLow;   // 56
    std::uint32_t addressHigh;  // 60
    std::uint32_t length;       // 64
};
static_assert(sizeof(AACRawSRB) == 68);
static_assert(offsetof(AACRawSRB, cdb) == 36);
static_assert(offsetof(AACRawSRB, sgCount) == 52);
constexpr std::uint32_t AAC_SRB_SIZE_NO_DATA = 56;
constexpr std::uint32_t AAC_SRB_SIZE_WITH_DATA = 68;
constexpr std::uint32_t AAC_SRB_FLAGS_IN = 0x40;
constexpr std::uint32_t AAC_SRB_FLAGS_OUT = 0x80;
constexpr std::uint32_t AAC_SRB_FLAGS_BOTH = 0xC0;

constexpr std::size_t AAC_SRB_SENSE_BYTES = 30;
struct AACSRBReply {
    std::uint32_t status;              // 0
    std::uint32_t srbStatus;           // 4
    std::uint32_t scsiStatus;          // 8
    std::uint32_t dataTransferLength;  // 12
    std::uint32_t senseDataSize;       // 16
    std::uint8_t sense[AAC_SRB_SENSE_BYTES];  // 20
    std::uint8_t reserved[2];
};
static_assert(sizeof(AACSRBReply) == 52);

// The driver revision record (12 bytes), written by the driver.
struct AACRevision {
    std::uint32_t compatibility;
    std::uint8_t dash;
    std::uint8_t type;
    std::uint8_t minor;
    std::uint8_t major;
    std::uint32_t build;
};
static_assert(sizeof(AACRevision) == 12);

}  // namespace SysMod
}  // namespace Core
