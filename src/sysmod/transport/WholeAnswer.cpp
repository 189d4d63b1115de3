#include "sysmod/transport/WholeAnswer.h"

#include <algorithm>

namespace WholeAnswer {

namespace {

// How a kind of answer tells its length.
enum class Shape {
    RECEIVED,  // nothing tells: what came is whole
    ALLOCATION,  // a transfer of the very length asked for
    FIXED,  // a fixed size
    DECLARED,  // a header that declares the length that follows it
};

struct Kind {
    Shape shape = Shape::RECEIVED;
    std::uint32_t size = 0;  // FIXED: the size; DECLARED: the header's
    std::uint32_t lengthAt = 0;  // DECLARED: where the declared length starts
    std::uint32_t lengthBytes = 0;  // DECLARED: its width, big-endian
    std::uint32_t allocationAt = 0;  // the CDB's allocation length, 0: none
    std::uint32_t allocationBytes = 0;
};

constexpr Kind Declared(std::uint32_t header, std::uint32_t lengthAt, std::uint32_t lengthBytes,
                        std::uint32_t allocationAt, std::uint32_t allocationBytes)
{
    return {Shape::DECLARED, header, lengthAt, lengthBytes, allocationAt, allocationBytes};
}

constexpr Kind Fixed(std::uint32_t size, std::uint32_t allocationAt = 0, std::uint32_t allocationBytes = 0)
{
    return {Shape::FIXED, size, 0, 0, allocationAt, allocationBytes};
}

constexpr Kind Allocation()
{
    return {Shape::ALLOCATION, 0, 0, 0, 0, 0};
}

Kind KindOf(std::uint8_t const* cdb, std::uint32_t cdbLength)
{
    auto const at = [&](std::uint32_t index) -> std::uint8_t { return index < cdbLength ? cdb[index] : 0; };
    switch (cdb[0]) {
    case 0x12:  // INQUIRY: a vital product data page, or the standard data
        return (at(1) & 0x01) != 0 ? Declared(4, 2, 2, 3, 2) : Declared(5, 4, 1, 3, 2);
    case 0x1A:  // MODE SENSE (6)
        return Declared(1, 0, 1, 4, 1);
    case 0x5A:  // MODE SENSE (10)
        return Declared(2, 0, 2, 7, 2);
    case 0x4D:  // LOG SENSE
        return Declared(4, 2, 2, 7, 2);
    case 0x1C:  // RECEIVE DIAGNOSTIC RESULTS
        return Declared(4, 2, 2, 3, 2);
    case 0xA0:  // REPORT LUNS
    case 0xC2:  // the controller's logical unit report
    case 0xC3:  // and its physical unit report
        return Declared(8, 0, 4, 6, 4);
    case 0x03:  // REQUEST SENSE
        return Declared(8, 7, 1, 4, 1);
    case 0x25:  // READ CAPACITY (10)
        return Fixed(8);
    case 0x9E:  // SERVICE ACTION IN (16): READ CAPACITY (16)
        return (at(1) & 0x1F) == 0x10 ? Fixed(32, 10, 4) : Kind{};
    case 0x3C:  // READ BUFFER: its descriptor, or the buffer's bytes
        return (at(1) & 0x1F) == 0x03 ? Fixed(4, 6, 3) : Allocation();
    case 0x08:  // READ (6)
    case 0x28:  // READ (10)
    case 0xA8:  // READ (12)
    case 0x88:  // READ (16)
    case 0x85:  // ATA PASS-THROUGH (16)
    case 0xA1:  // ATA PASS-THROUGH (12)
    case 0x26:  // a controller read in SCSI form
        return Allocation();
    default:
        return {};
    }
}

std::uint32_t BigEndian(std::uint8_t const* bytes, std::uint32_t count)
{
    std::uint32_t value = 0;
    for (std::uint32_t i = 0; i < count; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

}  // namespace

std::uint32_t ScsiAnswerNeeds(std::uint8_t const* cdb, std::uint32_t cdbLength, std::uint8_t const* data,
                              std::uint32_t received, std::uint32_t allocation)
{
    if (cdb == nullptr || cdbLength == 0)
        return 0;
    Kind const kind = KindOf(cdb, cdbLength);
    if (kind.allocationBytes != 0 && kind.allocationAt + kind.allocationBytes <= cdbLength)
        allocation = std::min(allocation, BigEndian(cdb + kind.allocationAt, kind.allocationBytes));
    received = std::min(received, allocation);
    switch (kind.shape) {
    case Shape::RECEIVED:
        return received;
    case Shape::ALLOCATION:
        return allocation;
    case Shape::FIXED:
        return std::min(allocation, kind.size);
    case Shape::DECLARED:
        break;
    }
    if (data == nullptr || received < kind.lengthAt + kind.lengthBytes)
        return std::min(allocation, kind.size);
    // At most 4 bytes of header and 4 of length: no overflow in 64 bits.
    std::uint64_t const declared = std::uint64_t{kind.size} + BigEndian(data + kind.lengthAt, kind.lengthBytes);
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(allocation, declared));
}

std::uint32_t ScsiAnswerLength(std::uint8_t const* cdb, std::uint32_t cdbLength, std::uint8_t const* data,
                               std::uint32_t received)
{
    if (cdb == nullptr || cdbLength == 0)
        return 0;
    Kind const kind = KindOf(cdb, cdbLength);
    if (kind.shape == Shape::FIXED)
        return kind.size;
    if (kind.shape != Shape::DECLARED || data == nullptr || received < kind.lengthAt + kind.lengthBytes)
        return 0;
    std::uint64_t const declared = std::uint64_t{kind.size} + BigEndian(data + kind.lengthAt, kind.lengthBytes);
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(declared, 0xFFFFFFFFu));
}

std::uint32_t StructureNeeds(std::uint8_t const* data, std::uint32_t received, std::uint32_t allocation,
                             std::uint32_t structureSize, std::uint32_t totalLengthOffset)
{
    received = std::min(received, allocation);
    std::uint32_t needed = structureSize;
    if (totalLengthOffset != NO_LENGTH_MEMBER && data != nullptr && totalLengthOffset <= received &&
        received - totalLengthOffset >= sizeof(std::uint32_t)) {
        std::uint8_t const* member = data + totalLengthOffset;
        std::uint32_t const total = std::uint32_t{member[0]} | std::uint32_t{member[1]} << 8 |
                                    std::uint32_t{member[2]} << 16 | std::uint32_t{member[3]} << 24;
        if (total != 0)
            needed = total;
    }
    return std::min(allocation, needed);
}

}  // namespace WholeAnswer
