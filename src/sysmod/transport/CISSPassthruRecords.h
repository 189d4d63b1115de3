#pragma once

// The pass-through records of the RAID drivers (tlrix and kvsd): a CISS
// command to one logical unit address, with the data buffer passed by
// address. Host byte order.

#include <cstddef>
#include <cstdint>

namespace Core {
namespace SysMod {

// Type byte: kind in bits 0-2, attribute in bits 3-5, direction in 6-7.
constexpr std::uint8_t CISS_TYPE_COMMAND = 0x00;
constexpr std::uint8_t CISS_TYPE_MESSAGE = 0x01;
constexpr std::uint8_t CISS_ATTRIBUTE_SIMPLE = 0x20;
constexpr std::uint8_t CISS_DIRECTION_NONE = 0;
constexpr std::uint8_t CISS_DIRECTION_WRITE = 1;
constexpr std::uint8_t CISS_DIRECTION_READ = 2;
constexpr std::uint8_t CISS_DIRECTION_BOTH = 3;

constexpr std::size_t CISS_SENSE_BYTES = 32;

// The normal record (88 bytes, request TLRIX_PASSTHRU). The buffer size is
// 16 bits wide, so it carries transfers of up to 65 535 bytes.
struct CISSPassthruRecord {
    std::uint8_t lun[8];           // 0
    std::uint8_t cdbLength;        // 8
    std::uint8_t type;             // 9
    std::uint16_t timeout;         // 10: seconds
    std::uint8_t cdb[16];          // 12
    std::uint8_t scsiStatus;       // 28 (out)
    std::uint8_t senseLength;      // 29 (out)
    std::uint16_t commandStatus;   // 30 (out)
    std::uint32_t residualCount;   // 32 (out)
    std::uint8_t moreErrorInfo[8];  // 36 (out)
    std::uint8_t sense[CISS_SENSE_BYTES];  // 44 (out)
    std::uint16_t bufferSize;      // 76
    std::uint16_t padding;
    std::uint64_t buffer;          // 80: the data buffer's address
};
static_assert(sizeof(CISSPassthruRecord) == 88);
static_assert(offsetof(CISSPassthruRecord, scsiStatus) == 28);
static_assert(offsetof(CISSPassthruRecord, sense) == 44);
static_assert(offsetof(CISSPassthruRecord, bufferSize) == 76);
static_assert(offsetof(CISSPassthruRecord, buffer) == 80);

// The big record (96 bytes, request TLRIX_BIG_PASSTHRU): the same first 76
// bytes, a 32-bit buffer size and the chunk size the driver moves at once.
struct CISSBigPassthruRecord {
    std::uint8_t lun[8];
    std::uint8_t cdbLength;
    std::uint8_t type;
    std::uint16_t timeout;
    std::uint8_t cdb[16];
    std::uint8_t scsiStatus;
    std::uint8_t senseLength;
    std::uint16_t commandStatus;
    std::uint32_t residualCount;
    std::uint8_t moreErrorInfo[8];
    std::uint8_t sense[CISS_SENSE_BYTES];
    std::uint32_t chunkSize;       // 76
    std::uint32_t bufferSize;      // 80
    std::uint32_t padding;
    std::uint64_t buffer;          // 88
};
static_assert(sizeof(CISSBigPassthruRecord) == 96);
static_assert(offsetof(CISSBigPassthruRecord, chunkSize) == 76);
static_assert(offsetof(CISSBigPassthruRecord, bufferSize) == 80);
static_assert(offsetof(CISSBigPassthruRecord, buffer) == 88);

}  // namespace SysMod
}  // namespace Core
