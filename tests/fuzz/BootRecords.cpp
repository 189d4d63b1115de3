// The boot-record checks over hostile disk blocks: the master boot record
// and GUID partition table header tests on blocks of any length (sized
// exactly), and the functions that change a drive's boot records on a disk
// whose blocks the input supplies. A block is written only when it held
// what the function means to change, and then only those bytes change.

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "command/block/LogicalIOCommand.h"
#include "command/block/LogicalIODevice.h"
#include "storage/devices/Crc32.h"
#include "storage/logical/BootRecord.h"

namespace BootRecords {

namespace BR = Schema::BootRecord;
using Block = std::vector<std::uint8_t>;

namespace {

// A disk whose blocks 0, 1 and the backup block come from the input; every
// other block reads as zeros. Writes are kept apart from the original
// blocks so a check can compare them.
class FuzzDisk : public LogicalIODevice {
public:
    explicit FuzzDisk(std::uint32_t blockSize) : m_blockSize(blockSize) {}

    // Stands in for a drive: a transfer must be exactly one block long, since both copies below
    // move m_blockSize bytes through request.data. Any other length, or a block marked by Fail,
    // returns false with status 5 and leaves the data untouched.
    bool sendLogicalIOCommand(LogicalIOCommand& command) const override
    {
        auto& request = command.Request();
        if (request.dataLength != m_blockSize || m_failing.count(request.logicalBlockAddress) != 0) {
            request.lowLevelStatus = 5;
            return false;
        }
        if (request.transferType == Interface::SysMod::Command::TRANSFER_TYPE_OUT) {
            // A second write to one block replaces the first, so written.size() counts distinct
            // blocks, not commands.
            written[request.logicalBlockAddress].assign(request.data, request.data + m_blockSize);
        } else {
            // Reads are answered from the original blocks even after a write, so a function under
            // test that reads back does not see its own change.
            const Block block = Original(request.logicalBlockAddress);
            std::memcpy(request.data, block.data(), m_blockSize);
        }
        return true;
    }

    // A supplied chunk of any length becomes one whole block: a short one is padded with zeros, a
    // long one is cut.
    Block Original(std::uint64_t lba) const
    {
        const auto found = blocks.find(lba);
        Block block = found == blocks.end() ? Block() : found->second;
        block.resize(m_blockSize, 0);
        return block;
    }
    // Applies to reads and writes of the block alike.
    void Fail(std::uint64_t lba) { m_failing[lba] = true; }

    std::map<std::uint64_t, Block> blocks;
    // Mutable because sendLogicalIOCommand is const yet has to record what it was sent.
    mutable std::map<std::uint64_t, Block> written;

private:
    std::uint32_t m_blockSize;
    std::map<std::uint64_t, bool> m_failing;
};

Block ToBlock(const std::string& bytes)
{
    return Block(bytes.begin(), bytes.end());
}

// Only the bytes in [from, to) of `lba` differ from the original.
void ExpectChangedOnly(const FuzzDisk& disk, std::uint64_t lba, std::size_t from, std::size_t to)
{
    const Block before = disk.Original(lba);
    // at() throws if `lba` was never written, so a boot-record change that landed on a block other
    // than 0 ends here instead of passing.
    const Block& after = disk.written.at(lba);
    for (std::size_t i = 0; i < before.size(); ++i) {
        FUZZ_CHECK((i >= from && i < to) || before[i] == after[i],
                   "block " + std::to_string(lba) + " byte " + std::to_string(i) + " changed");
    }
}

void Checks(Fuzz::Input& input)
{
    // Gives 0 to 4199, so sizes under 512 and just over 4096 both occur; 4711 becomes 511. The
    // calls below pass the smaller of this and the buffer's real size, so the stated length never
    // exceeds the data.
    const auto blockSize = input.Take<std::uint16_t>() % 4200;
    const auto lba = input.Take<std::uint8_t>();
    const auto totalBlocks = input.Take<std::uint16_t>();
    Fuzz::ExactBuffer block(input.Rest());
    (void)BR::isMBR(block.data(), std::min<std::uint64_t>(blockSize, block.size()), false);
    (void)BR::isMBR(block.data(), std::min<std::uint64_t>(blockSize, block.size()), true);
    BR::GPTHeader header;
    // A marker to show that a refusal leaves the output alone. `lba` may itself be 77, which does
    // no harm because the marker is tested only after a refusal.
    header.myLBA = 77;
    if (BR::readGPTHeader(block.data(), std::min<std::uint64_t>(blockSize, block.size()), lba, totalBlocks, header)) {
        FUZZ_CHECK(header.myLBA == lba && header.alternateLBA != lba && header.alternateLBA != 0,
                   "a header accepted at the wrong place");
        // A total of 0 sets no limit. With 100 blocks, 99 is the highest backup accepted.
        FUZZ_CHECK(totalBlocks == 0 || header.alternateLBA < totalBlocks, "a backup past the drive's end");
    } else {
        FUZZ_CHECK(header.myLBA == 77, "a refused header filled its output");
    }
}

void Changes(Fuzz::Input& input)
{
    const std::uint32_t blockSize = input.Flag() ? 4096 : 512;
    const auto totalBlocks = input.Take<std::uint16_t>();
    const auto backupLba = input.Take<std::uint16_t>();
    const bool zero = input.Flag();
    FuzzDisk disk(blockSize);
    disk.blocks[0] = ToBlock(input.Chunk());
    disk.blocks[1] = ToBlock(input.Chunk());
    // Assigned last, so a backupLba of 0 or 1 replaces the chunk given for that block.
    disk.blocks[backupLba] = ToBlock(input.Chunk());
    if (input.Flag()) {
        disk.Fail(input.Take<std::uint16_t>());
    }

    // Both answers are taken from the original block before anything runs, as the measure for what
    // the change was allowed to do.
    const bool mbr = BR::isMBR(disk.Original(0).data(), blockSize, false);
    const bool invalidatedMbr = BR::isMBR(disk.Original(0).data(), blockSize, true);
    FUZZ_CHECK(!(mbr && invalidatedMbr), "a block that is both a record and an invalidated one");
    switch (input.Pick(3)) {
    case 0:
        BR::invalidateMBR(disk, blockSize);
        // No write at all is accepted, even for a valid record, because the input may have made
        // block 0 fail.
        FUZZ_CHECK(disk.written.empty() || (mbr && disk.written.size() == 1), "invalidated what was no record");
        break;
    case 1:
        BR::restoreMBR(disk, blockSize);
        FUZZ_CHECK(disk.written.empty() || (invalidatedMbr && disk.written.size() == 1), "restored what was no record");
        break;
    default: {
        BR::GPTHeader primary;
        const bool hasPrimary = BR::readGPTHeader(disk.Original(1).data(), blockSize, 1, totalBlocks, primary);
        BR::invalidateGPT(disk, blockSize, totalBlocks, zero);
        for (const auto& [lba, after] : disk.written) {
            BR::GPTHeader header;
            // Each written block must be block 1 or the backup named by a valid primary, and must
            // itself have held a header valid for its own position. A primary alone does not
            // justify overwriting the backup.
            FUZZ_CHECK(hasPrimary && (lba == 1 || lba == primary.alternateLBA) &&
                           BR::readGPTHeader(disk.Original(lba).data(), blockSize, lba, totalBlocks, header),
                       "block " + std::to_string(lba) + " written without a valid header");
            if (zero) {
                FUZZ_CHECK(after == Block(blockSize, 0), "a header block not zeroed");
            } else {
                // Without zeroing, just the eight bytes where the header's "EFI PART" stood may
                // change; the rest, checksum included, stays.
                ExpectChangedOnly(disk, lba, 0, 8);
                FUZZ_CHECK(std::memcmp(after.data(), "DEADDEAD", 8) == 0, "a header not marked");
            }
        }
        // Leaves before the check after the switch, which expects block 0 to be the one written.
        return;
    }
    }
    if (!disk.written.empty()) {
        ExpectChangedOnly(disk, 0, BR::BOOT_SIGNATURE_OFFSET, BR::BOOT_SIGNATURE_OFFSET + 2);
    }
}

// A valid header for block `lba` naming `alternate`, in a block of `size`.
std::string GptHeader(std::uint64_t lba, std::uint64_t alternate, std::size_t size)
{
    std::string block(size, '\0');
    std::memcpy(block.data(), "EFI PART", 8);
    // Stores the low byte first: 0x00010000 in four bytes becomes 00 00 01 00.
    auto put = [&](std::size_t at, std::uint64_t value, std::size_t width) {
        for (std::size_t i = 0; i < width; ++i) {
            block[at + i] = static_cast<char>(value >> (8 * i));
        }
    };
    put(8, 0x00010000, 4);
    put(12, BR::GPT_HEADER_MIN_SIZE, 4);
    put(24, lba, 8);
    put(32, alternate, 8);
    // Must come last: the checksum covers the fields above, with its own four bytes still zero.
    // `size` must be at least GPT_HEADER_MIN_SIZE.
    put(16, Schema::crc32(std::string_view(block.data(), BR::GPT_HEADER_MIN_SIZE)), 4);
    return block;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz::Input input(data, size);
    if (input.Flag()) {
        Changes(input);
    } else {
        Checks(input);
    }
    return 0;
}

std::vector<std::string> Fuzz::Seeds()
{
    std::string mbr(512, '\0');
    mbr[446] = static_cast<char>(0x80);
    mbr[510] = 0x55;
    mbr[511] = static_cast<char>(0xAA);
    std::string invalidated = mbr;
    invalidated[510] = static_cast<char>(0xDE);
    invalidated[511] = static_cast<char>(0xAD);
    std::vector<std::string> seeds;
    for (std::uint8_t operation = 0; operation < 3; ++operation) {
        // Values follow the order in which Changes takes them: 512-byte blocks, 100 in total,
        // backup at 99, no zeroing, three chunks, no failing block, then the operation. Headers 1
        // and 99 name each other, so operation 2 finds a valid pair.
        seeds.push_back(Seed()
                            .Put<std::uint8_t>(1)
                            .Put<std::uint8_t>(0)
                            .Put<std::uint16_t>(100)
                            .Put<std::uint16_t>(99)
                            .Put<std::uint8_t>(0)
                            .Chunk(operation == 1 ? invalidated : mbr)
                            .Chunk(GptHeader(1, 99, 512))
                            .Chunk(GptHeader(99, 1, 512))
                            .Put<std::uint8_t>(0)
                            .Put<std::uint16_t>(operation)
                            .Bytes());
    }
    // Reaches Checks with a header valid at block 1 and no limit on the total.
    seeds.push_back(Seed().Put<std::uint8_t>(0).Put<std::uint16_t>(512).Put<std::uint8_t>(1).Put<std::uint16_t>(0).Raw(GptHeader(1, 99, 512)).Bytes());
    seeds.push_back(Seed().Put<std::uint8_t>(0).Put<std::uint16_t>(512).Put<std::uint8_t>(0).Put<std::uint16_t>(0).Raw(mbr).Bytes());
    return seeds;
}

}  // namespace BootRecords
