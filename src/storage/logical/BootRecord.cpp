#include "storage/logical/BootRecord.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "command/block/LogicalIOCommand.h"
#include "command/structures/DriveMap.h"
#include "common/streams/DebugLogger.h"
#include "storage/devices/Crc32.h"

namespace Schema::BootRecord {

namespace {

constexpr std::uint32_t PARTITION_TABLE_OFFSET = 446;
constexpr std::uint32_t PARTITION_ENTRY_SIZE = 16;
constexpr std::uint32_t MBR_SIZE = 512;
constexpr char GPT_SIGNATURE[] = "EFI PART";

} // namespace

bool isSupportedBlockSize(std::uint64_t blockSize)
{
    return blockSize == 512 || blockSize == 4096;
}

bool isMBR(unsigned char const* block, std::uint64_t blockSize, bool invalidated)
{
    if (block == nullptr || blockSize < MBR_SIZE) {
        return false;
    }
    unsigned char const first = invalidated ? 0xDE : 0x55;
    unsigned char const second = invalidated ? 0xAD : 0xAA;
    if (block[BOOT_SIGNATURE_OFFSET] != first || block[BOOT_SIGNATURE_OFFSET + 1] != second) {
        return false;
    }
    for (std::uint32_t entry = 0; entry < 4; ++entry) {
        unsigned char const status = block[PARTITION_TABLE_OFFSET + entry * PARTITION_ENTRY_SIZE];
        if (status != 0x00 && status != 0x80) {
            return false;
        }
    }
    return true;
}

void setBootSignature(unsigned char* block, bool valid)
{
    block[BOOT_SIGNATURE_OFFSET] = valid ? 0x55 : 0xDE;
    block[BOOT_SIGNATURE_OFFSET + 1] = valid ? 0xAA : 0xAD;
}

bool readGPTHeader(unsigned char const* block, std::uint64_t blockSize, std::uint64_t lba, std::uint64_t totalBlocks,
                   GPTHeader& header)
{
    if (block == nullptr || blockSize < GPT_HEADER_MIN_SIZE ||
        std::memcmp(block, GPT_SIGNATURE, sizeof GPT_SIGNATURE - 1) != 0) {
        return false;
    }
    // Little-endian fields of the 92 bytes every header has.
    auto const field = [block](std::uint64_t position, std::uint64_t width) {
        std::uint64_t value = 0;
        ReadStructureNumber(block, GPT_HEADER_MIN_SIZE, position, width, value);
        return value;
    };
    std::uint64_t const headerSize = field(12, 4);
    if (headerSize < GPT_HEADER_MIN_SIZE || headerSize > blockSize) {
        return false;
    }
    // The CRC is taken with its own field counted as zeros.
    std::string_view const bytes(reinterpret_cast<char const*>(block), headerSize);
    std::uint32_t crc = Schema::crc32(bytes.substr(0, 16));
    crc = Schema::crc32(std::string_view("\0\0\0\0", 4), crc);
    crc = Schema::crc32(bytes.substr(20), crc);
    if (crc != field(16, 4)) {
        return false;
    }
    GPTHeader found;
    found.myLBA = field(24, 8);
    found.alternateLBA = field(32, 8);
    if (found.myLBA != lba || found.alternateLBA == 0 || found.alternateLBA == lba) {
        return false;
    }
    if (totalBlocks != 0 && (found.myLBA >= totalBlocks || found.alternateLBA >= totalBlocks)) {
        return false;
    }
    // The primary header lies in block 1 and names a backup above it; a
    // backup names block 1.
    if (lba == 1 ? found.alternateLBA <= 1 : found.alternateLBA != 1) {
        return false;
    }
    header = found;
    return true;
}

void invalidateGPTHeader(unsigned char* block)
{
    std::memcpy(block, "DEADDEAD", 8);
}

namespace {

using Block = std::vector<unsigned char>;

bool transfer(LogicalIODevice& disk, bool write, Block& block, std::uint64_t lba)
{
    LogicalIOCommand command(write, block.data(), static_cast<unsigned int>(block.size()),
                             static_cast<unsigned short>(block.size()), lba);
    if (!command(disk)) {
        Common::DebugLogger::Log(1, "Logical drive block %llu could not be %s", static_cast<unsigned long long>(lba),
                                 write ? "written" : "read");
        return false;
    }
    return true;
}

bool readBlock(LogicalIODevice& disk, std::uint64_t blockSize, std::uint64_t lba, Block& block)
{
    block.assign(blockSize, 0);
    return transfer(disk, false, block, lba);
}

bool writeBlock(LogicalIODevice& disk, std::uint64_t lba, Block& block)
{
    return transfer(disk, true, block, lba);
}

// Block 0 when it holds a (valid or invalidated) master boot record.
bool readMBR(LogicalIODevice& disk, std::uint64_t blockSize, bool invalidated, Block& block)
{
    return isSupportedBlockSize(blockSize) && readBlock(disk, blockSize, 0, block) &&
           isMBR(block.data(), blockSize, invalidated);
}

// Block 0 holding a master boot record with the other boot signature: its
// signature becomes the valid (or the invalidated) one.
bool rewriteBootSignature(LogicalIODevice& disk, std::uint64_t blockSize, bool valid)
{
    Block block;
    if (!readMBR(disk, blockSize, valid, block)) {
        return true;
    }
    setBootSignature(block.data(), valid);
    return writeBlock(disk, 0, block);
}

} // namespace

bool invalidateMBR(LogicalIODevice& disk, std::uint64_t blockSize)
{
    return rewriteBootSignature(disk, blockSize, false);
}

bool restoreMBR(LogicalIODevice& disk, std::uint64_t blockSize)
{
    return rewriteBootSignature(disk, blockSize, true);
}

bool hasMBR(LogicalIODevice& disk, std::uint64_t blockSize)
{
    Block block;
    return readMBR(disk, blockSize, false, block);
}

bool invalidateGPT(LogicalIODevice& disk, std::uint64_t blockSize, std::uint64_t totalBlocks, bool zero)
{
    Block primary;
    GPTHeader header;
    if (!isSupportedBlockSize(blockSize) || !readBlock(disk, blockSize, 1, primary) ||
        !readGPTHeader(primary.data(), blockSize, 1, totalBlocks, header)) {
        return true;
    }
    // Both headers are proved before either is changed: the backup block
    // is written only when it holds the header the primary names.
    Block backup;
    GPTHeader backupHeader;
    bool const hasBackup = readBlock(disk, blockSize, header.alternateLBA, backup) &&
                           readGPTHeader(backup.data(), blockSize, header.alternateLBA, totalBlocks, backupHeader);
    auto const clear = [zero](Block& block) {
        if (zero) {
            std::fill(block.begin(), block.end(), 0);
        } else {
            invalidateGPTHeader(block.data());
        }
    };
    clear(primary);
    bool written = writeBlock(disk, 1, primary);
    if (hasBackup) {
        clear(backup);
        written = writeBlock(disk, header.alternateLBA, backup) && written;
    }
    return written;
}

} // namespace Schema::BootRecord
