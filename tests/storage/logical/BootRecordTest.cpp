#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "storage/BootRecordImages.h"
#include "MemoryDisk.h"
#include "storage/logical/BootRecord.h"

namespace BootRecordTest {

namespace {

namespace BR = Schema::BootRecord;
using StorageTest::MemoryDisk;
using StorageTest::gptHeader;
using StorageTest::mbr;
using Bytes = std::vector<std::uint8_t>;

Bytes invalidated(Bytes block)
{
    std::memcpy(block.data(), "DEADDEAD", 8);
    return block;
}

TEST(BootRecord, MasterBootRecordRecognition)
{
    struct Case {
        char const* what;
        std::size_t blockSize;
        void (*change)(Bytes&);
        bool valid;
        bool invalidatedRecord;
    };
    Case const cases[] = {
        {"512-byte record", 512, [](Bytes&) {}, true, false},
        {"4096-byte block, signature at 510", 4096, [](Bytes&) {}, true, false},
        {"4096-byte block, signature only at its end", 4096,
         [](Bytes& b) {
             b[510] = b[511] = 0;
             b[4094] = 0x55;
             b[4095] = 0xAA;
         },
         false, false},
        {"no boot signature", 512, [](Bytes& b) { b[511] = 0x00; }, false, false},
        {"partition status neither 00h nor 80h", 512, [](Bytes& b) { b[494] = 0x01; }, false, false},
        {"invalidated record", 512,
         [](Bytes& b) {
             b[510] = 0xDE;
             b[511] = 0xAD;
         },
         false, true},
        {"block shorter than a record", 256, [](Bytes&) {}, false, false},
    };
    for (Case const& c : cases) {
        Bytes block = mbr(c.blockSize < 512 ? 512 : c.blockSize);
        c.change(block);
        EXPECT_EQ(c.valid, BR::isMBR(block.data(), c.blockSize)) << c.what;
        EXPECT_EQ(c.invalidatedRecord, BR::isMBR(block.data(), c.blockSize, true)) << c.what;
    }
    EXPECT_TRUE(BR::isSupportedBlockSize(512));
    EXPECT_TRUE(BR::isSupportedBlockSize(4096));
    EXPECT_FALSE(BR::isSupportedBlockSize(520));
    EXPECT_FALSE(BR::isSupportedBlockSize(0));
}

TEST(BootRecord, InvalidateAndRestoreTheBootSignature)
{
    for (std::uint32_t blockSize : {512u, 4096u}) {
        MemoryDisk disk(blockSize);
        Bytes const original = mbr(blockSize);
        disk.setBlock(0, original);
        EXPECT_TRUE(BR::hasMBR(disk, blockSize));

        EXPECT_TRUE(BR::invalidateMBR(disk, blockSize));
        Bytes expected = original;
        expected[510] = 0xDE;
        expected[511] = 0xAD;
        EXPECT_EQ(expected, disk.block(0)) << blockSize;
        EXPECT_FALSE(BR::hasMBR(disk, blockSize));
        ASSERT_EQ(1u, disk.writes().size());
        EXPECT_EQ(0u, disk.writes()[0].lba);
        EXPECT_EQ(blockSize, disk.writes()[0].blockSize);

        // Invalidating again finds nothing to do; restoring brings it back.
        EXPECT_TRUE(BR::invalidateMBR(disk, blockSize));
        EXPECT_EQ(1u, disk.writes().size());
        EXPECT_TRUE(BR::restoreMBR(disk, blockSize));
        EXPECT_EQ(original, disk.block(0));
        EXPECT_TRUE(BR::restoreMBR(disk, blockSize));
        EXPECT_EQ(2u, disk.writes().size());
    }
}

TEST(BootRecord, MasterBootRecordRefusalsAndFailures)
{
    MemoryDisk disk(512);
    disk.setBlock(0, mbr(512));
    // Unsupported block sizes send nothing.
    EXPECT_TRUE(BR::invalidateMBR(disk, 520));
    EXPECT_FALSE(BR::hasMBR(disk, 0));
    EXPECT_TRUE(disk.commands.empty());
    // A block 0 that is not a record is not written.
    Bytes other(512, 0x11);
    disk.setBlock(0, other);
    EXPECT_TRUE(BR::invalidateMBR(disk, 512));
    EXPECT_EQ(other, disk.block(0));
    // A failed read leaves the block alone; a failed write is reported.
    disk.setBlock(0, mbr(512));
    disk.failReads.insert(0);
    EXPECT_TRUE(BR::invalidateMBR(disk, 512));
    EXPECT_FALSE(BR::hasMBR(disk, 512));
    disk.failReads.clear();
    disk.failWrites.insert(0);
    EXPECT_FALSE(BR::invalidateMBR(disk, 512));
    EXPECT_EQ(mbr(512), disk.block(0));
}

TEST(BootRecord, GPTHeaderValidity)
{
    struct Case {
        char const* what;
        Bytes block;
        std::uint64_t lba;
        std::uint64_t totalBlocks;
        bool valid;
    };
    Bytes badCrc = gptHeader(512, 1, 99);
    badCrc[40] ^= 1;
    Bytes bigHeader = gptHeader(512, 1, 99);
    bigHeader[12] = 0x01; // 257 bytes...
    bigHeader[13] = 0x02; // ...then 513: more than the block
    Case const cases[] = {
        {"primary", gptHeader(512, 1, 99), 1, 100, true},
        {"primary on a drive of unknown size", gptHeader(512, 1, 99), 1, 0, true},
        {"backup", gptHeader(512, 99, 1), 99, 100, true},
        {"4096-byte block", gptHeader(4096, 1, 12), 1, 13, true},
        {"backup block beyond the drive", gptHeader(512, 1, 100), 1, 100, false},
        {"backup block 0", gptHeader(512, 1, 0), 1, 100, false},
        {"primary naming itself", gptHeader(512, 1, 1), 1, 100, false},
        {"header read from another block", gptHeader(512, 1, 99), 2, 100, false},
        {"backup not naming block 1", gptHeader(512, 99, 50), 99, 100, false},
        {"CRC mismatch", badCrc, 1, 100, false},
        {"header larger than the block", bigHeader, 1, 100, false},
        {"no signature", invalidated(gptHeader(512, 1, 99)), 1, 100, false},
    };
    for (Case const& c : cases) {
        BR::GPTHeader header;
        EXPECT_EQ(c.valid, BR::readGPTHeader(c.block.data(), c.block.size(), c.lba, c.totalBlocks, header)) << c.what;
    }
}

TEST(BootRecord, InvalidateBothGPTHeaders)
{
    for (std::uint32_t blockSize : {512u, 4096u}) {
        MemoryDisk disk(blockSize);
        disk.setBlock(1, gptHeader(blockSize, 1, 999));
        disk.setBlock(999, gptHeader(blockSize, 999, 1));
        EXPECT_TRUE(BR::invalidateGPT(disk, blockSize, 1000));
        EXPECT_EQ(invalidated(gptHeader(blockSize, 1, 999)), disk.block(1));
        EXPECT_EQ(invalidated(gptHeader(blockSize, 999, 1)), disk.block(999));
        ASSERT_EQ(2u, disk.writes().size());
        EXPECT_EQ(1u, disk.writes()[0].lba);
        EXPECT_EQ(999u, disk.writes()[1].lba);
    }
}

TEST(BootRecord, GPTBlocksChosenByDiskContentsAreProvedFirst)
{
    // A backup block that holds something else is left alone.
    MemoryDisk disk(512);
    disk.setBlock(1, gptHeader(512, 1, 500));
    Bytes const data(512, 0x42);
    disk.setBlock(500, data);
    EXPECT_TRUE(BR::invalidateGPT(disk, 512, 0));
    EXPECT_EQ(invalidated(gptHeader(512, 1, 500)), disk.block(1));
    EXPECT_EQ(data, disk.block(500));

    // A primary header whose CRC fails, or that names a block beyond the
    // drive, changes nothing.
    MemoryDisk corrupt(512);
    Bytes header = gptHeader(512, 1, 7);
    header[33] = 0x10; // backup block moved without a new CRC
    corrupt.setBlock(1, header);
    EXPECT_TRUE(BR::invalidateGPT(corrupt, 512, 0));
    MemoryDisk small(512);
    small.setBlock(1, gptHeader(512, 1, 5000));
    small.setBlock(5000, gptHeader(512, 5000, 1));
    EXPECT_TRUE(BR::invalidateGPT(small, 512, 4096));
    EXPECT_TRUE(corrupt.writes().empty());
    EXPECT_TRUE(small.writes().empty());

    // Unsupported block size: nothing is read.
    EXPECT_TRUE(BR::invalidateGPT(small, 520, 0));
    EXPECT_EQ(1u, small.commands.size()); // block 1 only: block 5000 lies beyond the drive
}

TEST(BootRecord, GPTFailuresAndZeroing)
{
    MemoryDisk disk(512);
    disk.setBlock(1, gptHeader(512, 1, 999));
    disk.setBlock(999, gptHeader(512, 999, 1));
    disk.failWrites.insert(999);
    EXPECT_FALSE(BR::invalidateGPT(disk, 512, 1000));
    EXPECT_EQ(invalidated(gptHeader(512, 1, 999)), disk.block(1));

    MemoryDisk zeroed(4096);
    zeroed.setBlock(1, gptHeader(4096, 1, 999));
    zeroed.setBlock(999, gptHeader(4096, 999, 1));
    zeroed.failReads.insert(999); // an unreadable backup is left alone
    EXPECT_TRUE(BR::invalidateGPT(zeroed, 4096, 1000, true));
    EXPECT_EQ(Bytes(4096, 0), zeroed.block(1));
    EXPECT_EQ(gptHeader(4096, 999, 1), zeroed.block(999));
}

} // namespace

}  // namespace BootRecordTest
