#pragma once

#include <cstdint>

class LogicalIODevice;

// The boot records of a logical drive as the operating system sees them: the
// master boot record in block 0 and the GUID partition table headers in
// block 1 and in the block the primary header names as its backup. These
// helpers only read and test block images; every function that changes a
// drive's blocks first proves with them that the block holds what it means
// to change.
namespace Schema::BootRecord {

// Byte offsets in block 0: the disk signature and the boot signature of a
// master boot record, whatever the block size.
constexpr std::uint32_t DISK_SIGNATURE_OFFSET = 440;
constexpr std::uint32_t BOOT_SIGNATURE_OFFSET = 510;
// The smallest GUID partition table header.
constexpr std::uint32_t GPT_HEADER_MIN_SIZE = 92;

// The two block sizes the helpers act on: 512 and 4096 bytes.
bool isSupportedBlockSize(std::uint64_t blockSize);

// A master boot record: 55h AAh at bytes 510 and 511 of a block of at least
// 512 bytes, and each of the four partition entries' status bytes 00h or
// 80h. `invalidated` looks for DEh ADh, the mark of an invalidated record,
// instead of 55h AAh.
bool isMBR(unsigned char const* block, std::uint64_t blockSize, bool invalidated = false);

// The two boot signature bytes: 55h AAh (valid) or DEh ADh (invalidated).
void setBootSignature(unsigned char* block, bool valid);

// What a valid GUID partition table header says of its place.
struct GPTHeader {
    std::uint64_t myLBA = 0;
    std::uint64_t alternateLBA = 0;
};

// Whether `block`, read from block `lba` of a drive of `totalBlocks` blocks
// (0: size unknown), holds a valid GUID partition table header: the
// "EFI PART" signature, a header size from 92 bytes to the block size, the
// header CRC-32 over that size, its own block number equal to `lba`, and an
// alternate header block inside the drive that is neither block 0 nor the
// header's own (for the header in block 1 above it, for any other header
// block 1). Fills `header` when valid.
bool readGPTHeader(unsigned char const* block, std::uint64_t blockSize, std::uint64_t lba, std::uint64_t totalBlocks,
                   GPTHeader& header);

// Overwrites the 8 signature bytes with "DEADDEAD"; the rest stays.
void invalidateGPTHeader(unsigned char* block);

// Block I/O on a drive as the operating system sees it, through its
// logical-I/O sender, in blocks of `blockSize` bytes (512 or 4096; any other
// size: nothing is read or written). A block that cannot be read is left
// alone (noted in the debug log); a block that does not hold what the
// function acts on is left alone. Each returns false only when a write
// failed.

// Block 0 holding a master boot record: its boot signature becomes DEh ADh.
bool invalidateMBR(LogicalIODevice& disk, std::uint64_t blockSize);
// Block 0 holding an invalidated master boot record: back to 55h AAh.
bool restoreMBR(LogicalIODevice& disk, std::uint64_t blockSize);
// Block 0 could be read and holds a master boot record.
bool hasMBR(LogicalIODevice& disk, std::uint64_t blockSize);

// Block 1 holding a valid primary GUID partition table header (on a drive of
// `totalBlocks` blocks, 0 when unknown): the header's signature becomes
// "DEADDEAD", and so does that of the backup header it names when that
// block holds the valid backup header. With `zero`, the headers' blocks are
// zeroed instead.
bool invalidateGPT(LogicalIODevice& disk, std::uint64_t blockSize, std::uint64_t totalBlocks, bool zero = false);

} // namespace Schema::BootRecord
