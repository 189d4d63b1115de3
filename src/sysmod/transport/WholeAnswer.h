#pragma once

// How many bytes make a whole answer to a read. A device may bring fewer
// bytes than it was asked for and still answer whole (an underrun): a page
// shorter than the buffer, a list with few entries. An answer is whole when
// it holds the smaller of the allocation and the length its own header
// declares (self-describing answers), or the smaller of the allocation and
// the size of the structure the product parses (fixed answers). Fewer bytes
// than that is a short answer: the rest never came, and the command fails.
//
// ATA reads come in whole 512-byte sectors of the count asked for: a whole
// answer is the whole buffer (ATACommand judges it). NVMe admin reads have
// no count to judge: the driver moves the whole requested size (4096-byte
// identify data, log pages of the length asked for) or the command fails.

#include <cstdint>

namespace WholeAnswer {

// The bytes a whole answer to the SCSI command `cdb` holds, `received`
// bytes of it having come into `data` (a buffer of `allocation` bytes; the
// CDB's own allocation length, where it has one, bounds it too):
// - INQUIRY: standard data 5 + byte 4, a vital product data page 4 + bytes
//   2-3; MODE SENSE (6) 1 + byte 0, (10) 2 + bytes 0-1; LOG SENSE and
//   RECEIVE DIAGNOSTIC RESULTS 4 + bytes 2-3; REPORT LUNS and the
//   controller's logical and physical unit reports 8 + bytes 0-3; REQUEST
//   SENSE 8 + byte 7. Until the header itself has come, the header is what
//   is missing.
// - READ CAPACITY (10) 8 bytes, (16) 32.
// - Reads of blocks and sectors (READ (6/10/12/16), ATA PASS-THROUGH (12/16)
//   and controller reads in SCSI form, 26h): the whole allocation; READ
//   BUFFER: the whole allocation, its descriptor (mode 03h) 4 bytes.
// - Any other command: what came (nothing tells what a whole answer holds).
// Never more than the allocation; 0 for a null CDB.
std::uint32_t ScsiAnswerNeeds(std::uint8_t const* cdb, std::uint32_t cdbLength, std::uint8_t const* data,
                              std::uint32_t received, std::uint32_t allocation);

// The length of the whole answer to the SCSI command `cdb` whatever its
// allocation, as the answer declares it in its header (`received` bytes
// of it in `data`) or as its kind fixes it (READ CAPACITY); 0 when nothing
// tells it (a transfer of the very length asked for, any other command) or
// the header has not come. A read of the same with any allocation of at
// least that length brings these bytes and no more.
std::uint32_t ScsiAnswerLength(std::uint8_t const* cdb, std::uint32_t cdbLength, std::uint8_t const* data,
                               std::uint32_t received);

// The bytes a whole controller structure holds: `structureSize` (the size
// the product parses), or, for a structure that reports its own length (a
// little-endian u32 at `totalLengthOffset`), that length once the member
// has come within the `received` bytes; never more than `allocation`.
// `totalLengthOffset` NO_LENGTH_MEMBER: a structure of fixed size.
inline constexpr std::uint32_t NO_LENGTH_MEMBER = 0xFFFFFFFF;
std::uint32_t StructureNeeds(std::uint8_t const* data, std::uint32_t received, std::uint32_t allocation,
                             std::uint32_t structureSize, std::uint32_t totalLengthOffset);

}  // namespace WholeAnswer
