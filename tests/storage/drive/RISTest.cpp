// The reserved information sector: where the area lies, how it is read,
// and what the record inside it says.

#include <gtest/gtest.h>

#include "RISRecordImage.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "storage/DriveReaderBench.h"
#include "sim/drivers/Bytes.h"
#include "sim/targets/ImageDisk.h"
#include "storage/devices/Crc32.h"
#include "storage/drive/RIS.h"
#include "storage/drive/RISRecord.h"
#include "sysmod/CommandTestSupport.h"

namespace RISTest {

namespace {

using namespace StorageTest;
using Bytes = std::vector<std::uint8_t>;

// The identify answer, the drive added to the bench and the key of the failed identify all use
// this number; they must agree for the answer to reach the drive.
constexpr std::uint16_t DRIVE = 5;

// A drive behind the bench's controller whose identify data place an area
// on an image disk.
struct RISBench : DriveReaderBench {
    // The default size of 0x200000000 blocks leaves room for areas past FFFFFFFFh. For the case of
    // a block size of 0 the disk itself gets 512, while the identify data still say 0.
    RISBench(Sim::DriveIdentifyFields const& fields, std::uint64_t diskBlocks = 0x200000000ull)
        : disk(std::make_shared<Sim::ImageDisk>(diskBlocks, fields.logicalBlockSize == 0 ? 512 : fields.logicalBlockSize))
    {
        identify(DRIVE, fields);
        drive = addDrive(DRIVE, disk);
    }

    // The reads the disk received: "10 <lba> <blocks>" or "16 <lba> <blocks>".
    std::vector<std::string> reads() const
    {
        std::vector<std::string> seen;
        // Commands are listed in the order the disk received them. READ (10) has its address in
        // bytes 2 to 5 and its count in bytes 7 and 8; READ (16) has them in bytes 2 to 9 and 10
        // to 13, all big endian. Addresses are printed in hexadecimal and counts in decimal, as in
        // "10 100A 1".
        for (Sim::ScsiCommand const& command : disk->Commands()) {
            char line[64];
            if (command.cdb[0] == 0x28) {
                std::snprintf(line, sizeof line, "10 %llX %llu",
                              static_cast<unsigned long long>(Sim::GetBE(command.cdb, 2, 4)),
                              static_cast<unsigned long long>(Sim::GetBE(command.cdb, 7, 2)));
            } else if (command.cdb[0] == 0x88) {
                std::snprintf(line, sizeof line, "16 %llX %llu",
                              static_cast<unsigned long long>(Sim::GetBE(command.cdb, 2, 8)),
                              static_cast<unsigned long long>(Sim::GetBE(command.cdb, 10, 4)));
            } else {
                // Other commands are listed too, so an unexpected one makes the comparison fail
                // instead of passing unnoticed.
                std::snprintf(line, sizeof line, "other %02X", command.cdb[0]);
            }
            seen.push_back(line);
        }
        return seen;
    }

    std::shared_ptr<Sim::ImageDisk> disk;
    DrivePtr drive;
};

Sim::DriveIdentifyFields area(std::uint64_t start, std::uint32_t blocks, std::uint16_t blockSize = 512)
{
    Sim::DriveIdentifyFields fields;
    fields.risStart = start;
    fields.risBlocks = blocks;
    fields.logicalBlockSize = blockSize;
    return fields;
}

// Two rules are pinned here. A block count divisible by 8 is read in chunks of 8, and another
// count block by block: 16 gives two reads, 12 gives twelve. READ (10) is used as long as the last
// block of the chunk is at most FFFFFFFFh: 8 blocks from FFFFFFF8h end exactly there, while 8 from
// FFFFFFFCh end at 100000003h and need READ (16).
TEST(RISArea, ReadInChunksOfEightBlocksWithTheCommandEachReadNeeds)
{
    struct Case {
        std::uint64_t start;
        std::uint32_t blocks;
        std::uint16_t blockSize;
        std::vector<std::string> reads;
    } const cases[] = {
        {0x1000, 16, 512, {"10 1000 8", "10 1008 8"}},
        {0x1000, 12, 512, {"10 1000 1", "10 1001 1", "10 1002 1", "10 1003 1", "10 1004 1", "10 1005 1",
                           "10 1006 1", "10 1007 1", "10 1008 1", "10 1009 1", "10 100A 1", "10 100B 1"}},
        {0x100000000, 16, 512, {"16 100000000 8", "16 100000008 8"}},
        {0xFFFFFFF0, 16, 512, {"10 FFFFFFF0 8", "10 FFFFFFF8 8"}},
        // Crossing FFFFFFFFh: the reads above it cannot be READ (10).
        {0xFFFFFFF8, 16, 512, {"10 FFFFFFF8 8", "16 100000000 8"}},
        {0xFFFFFFFC, 8, 512, {"16 FFFFFFFC 8"}},
        {0xFFFFFFFE, 3, 512, {"10 FFFFFFFE 1", "10 FFFFFFFF 1", "16 100000000 1"}},
        {0x40, 8, 4096, {"10 40 8"}},
    };
    for (Case const& c : cases) {
        RISBench bench(area(c.start, c.blocks, c.blockSize));
        RISRecordImage record;
        // The image is cut to the area, and 16 blocks of 512 bytes are 8192, less than the
        // record's 21552. So this test looks at the reads and sizes and does not ask whether the
        // record is valid.
        bench.disk->Put(c.start, record.bytes(std::size_t{c.blocks} * c.blockSize));
        // Constructing the object already does the reading, so the disk and its answers have to be
        // ready before this line.
        RIS const ris(bench.drive.get());
        EXPECT_EQ(bench.reads(), c.reads) << std::hex << c.start << " " << std::dec << c.blocks;
        ASSERT_TRUE(ris.mRISData.has_value());
        EXPECT_EQ(ris.mRISData->size(), std::size_t{c.blocks} * c.blockSize);
        EXPECT_EQ(RIS::getDataSize(ris.mPhysicalDriveStatus), c.blocks);
        EXPECT_EQ(RIS::getDataLocation(ris.mPhysicalDriveStatus), c.start);
    }
}

TEST(RISArea, NothingIsReadWithoutAnAreaToRead)
{
    // readResult is what an explicit ReadRIS() returns. An area of no blocks counts as success
    // because there is nothing to fetch, while the other cases are refusals. 32769 blocks of 512
    // bytes are one block more than 16 MiB.
    struct Case {
        char const* what;
        Sim::DriveIdentifyFields fields;
        bool readResult;
    } const cases[] = {
        {"an external array's drive",
         [] {
             Sim::DriveIdentifyFields f = area(0x1000, 64);
             f.externalArray = 1;
             return f;
         }(),
         false},
        {"an area of no blocks", area(0x1000, 0), true},
        {"a block size of 0", area(0x1000, 64, 0), false},
        {"an area over 16 MiB", area(0x1000, 32769), false},
        {"an area whose bytes overflow 32 bits", area(0x1000, 0xFFFFFFF0u, 4096), false},
    };
    for (Case const& c : cases) {
        RISBench bench(c.fields);
        RIS ris(bench.drive.get());
        EXPECT_TRUE(bench.reads().empty()) << c.what;
        EXPECT_FALSE(ris.IsValidRIS()) << c.what;
        EXPECT_EQ(ris.GetDriveIndex(), 255) << c.what;
        EXPECT_EQ(ris.GetCtrlSerialNumber(), "") << c.what;
        EXPECT_EQ(ris.ReadRIS(), c.readResult) << c.what;
    }
    // 16 MiB exactly is read.
    RISBench bench(area(0x1000, 32768));
    // 32768 blocks in chunks of 8 make the 4096 reads expected below.
    RIS const largest(bench.drive.get());
    EXPECT_EQ(bench.reads().size(), 4096u);

    // A failed identify: no area, nothing read.
    RISBench failing(area(0x1000, 64));
    failing.controller->FailAnswer(Sim::IdentifyPhysicalDriveKey(DRIVE));
    RIS const unidentified(failing.drive.get());
    EXPECT_TRUE(failing.reads().empty());
    EXPECT_FALSE(unidentified.IsValidRIS());

    // A device that is not a drive, or none.
    RIS const none(static_cast<Schema::PhysicalDrive*>(nullptr));
    // The cast above gives the null pointer the type of a drive; here a controller is passed
    // instead, and mPhysicalDrive stays null because it is not a drive.
    RIS const controller(bench.arrayController());
    EXPECT_EQ(none.GetDriveIndex(), 255);
    EXPECT_EQ(controller.mPhysicalDrive, nullptr);
    EXPECT_FALSE(controller.IsValidRIS());
}

TEST(RISArea, AFailedReadStopsTheReadingAndKeepsWhatCameBefore)
{
    RISBench bench(area(0x2000, 64));
    RISRecordImage record;
    bench.disk->Put(0x2000, record.bytes(64 * 512));
    // Block 2014h lies in the third chunk, 2010h to 2017h, so two chunks, or 8192 bytes, arrive.
    // The serial at byte 4232 is among them; the drive table at byte 21296 is not and reads as
    // zero, so the CRC no longer fits.
    bench.disk->FailRead(0x2000 + 20);
    RIS ris(bench.drive.get());
    EXPECT_EQ(bench.reads(), (std::vector<std::string>{"10 2000 8", "10 2008 8", "10 2010 8"}));
    ASSERT_TRUE(ris.mRISData.has_value());
    EXPECT_EQ(ris.mRISData->size(), 64u * 512);
    EXPECT_EQ(ris.GetCtrlSerialNumber(), "CTRLSERIAL0001") << "the bytes before the failure stay";
    EXPECT_EQ((*ris.mRISData)[21296], 0) << "the rest is zero";
    EXPECT_FALSE(ris.IsValidRIS());
}

TEST(RISRecordFormat, Validity)
{
    struct Case {
        char const* what;
        RISRecordImage record;
        std::size_t size;  // bytes read; 0: the record's length
        bool valid;
        std::function<void(Bytes&)> damage;
    };
    auto with = [](auto change) {
        RISRecordImage record;
        change(record);
        return record;
    };
    // A valid value lies between 9 and 259 and a valid length between 16 and the bytes read.
    // Length 16 leaves an empty range for the CRC, which starts at byte 16. For length 600 the CRC
    // is made over the 512 bytes at hand, so the length itself is what must be refused. The length
    // field fills bytes 40 to 43, so 43 bytes are one too few to hold it.
    std::vector<Case> const cases = {
        {"a good record", RISRecordImage{}, 0, true, {}},
        {"value 8", with([](RISRecordImage& r) { r.value = 8; }), 0, false, {}},
        {"value 9", with([](RISRecordImage& r) { r.value = 9; }), 0, true, {}},
        {"value 259", with([](RISRecordImage& r) { r.value = 259; }), 0, true, {}},
        {"value 260", with([](RISRecordImage& r) { r.value = 260; }), 0, false, {}},
        {"value 0", with([](RISRecordImage& r) { r.value = 0; }), 0, false, {}},
        {"the signature in lower case", with([](RISRecordImage& r) { r.signature = "kvsd_ris"; }), 0, false, {}},
        {"a length of 16: nothing checked", with([](RISRecordImage& r) { r.length = 16; }), 512, true, {}},
        {"a length of 15", with([](RISRecordImage& r) { r.length = 15; }), 512, false, {}},
        {"a length past the bytes read", with([](RISRecordImage& r) { r.length = 600; }), 512, false, {}},
        {"a length of all the bytes read", with([](RISRecordImage& r) { r.length = 512; }), 512, true, {}},
        {"a damaged byte inside the length", RISRecordImage{}, 0, false, [](Bytes& b) { b[4300] ^= 1; }},
        {"a damaged byte past the length", RISRecordImage{}, 21296 + 32 * 8 + 512, true,
         [](Bytes& b) { b[21296 + 32 * 8 + 5] ^= 1; }},
        {"a damaged CRC", RISRecordImage{}, 0, false, [](Bytes& b) { b[11] ^= 0x80; }},
        {"43 bytes", with([](RISRecordImage& r) { r.length = 16; }), 43, false, {}},
    };
    for (Case const& c : cases) {
        Bytes bytes = c.record.bytes(c.size);
        // Damage is done after the image was sealed, so the stored CRC does not follow it. Cases
        // without damage hold an empty std::function, which would throw if called.
        if (c.damage) {
            c.damage(bytes);
        }
        EXPECT_EQ(RISRecord(bytes.data(), bytes.size()).IsValid(), c.valid) << c.what;
    }
    EXPECT_FALSE(RISRecord(nullptr, 100).IsValid());
}

TEST(RISRecordFormat, WhatTheRecordSaysOfThisDriveAndItsController)
{
    // Read through a drive: index 3 of the table, box and bay 13 and 23.
    RISBench bench(area(0x3000, 48));
    RISRecordImage record;
    record.index = 3;
    record.serial = "SERIAL-OF-16-CHR";  // exactly 16: no NUL after it
    Bytes image = record.bytes(48 * 512);
    image[4232 + 16] = 'X';  // the next byte is not part of it
    // The byte changed above lies inside the CRC's range, so the record has to be sealed again or
    // it would be invalid.
    record.seal(image);
    bench.disk->Put(0x3000, image);
    RIS const ris(bench.drive.get());
    ASSERT_TRUE(ris.IsValidRIS());
    EXPECT_EQ(ris.GetCtrlSerialNumber(), "SERIAL-OF-16-CHR");
    EXPECT_EQ(ris.GetDriveIndex(), 3);
    EXPECT_EQ(ris.GetBoxIndex(), 13);
    EXPECT_EQ(ris.GetBayInBox(), 23);
    // The table entry holds the first 20 characters of the 23 in DEVICE-3-IDENTIFIER-XYZ, so the
    // text ends at the hyphen.
    EXPECT_EQ(ris.GetDeviceID(), "DEVICE-3-IDENTIFIER-");

    struct Case {
        char const* what;
        Bytes bytes;
        std::uint8_t index;
        std::string serial, deviceId;
        int box, bay;
    };
    RISRecordImage empty;
    empty.serial = "";
    Bytes const full = RISRecordImage{}.bytes();
    // The full image ends at byte 21552, just where entry 8 would begin. A part that is cut off
    // yields an empty text or 0, but a serial cut short keeps what is there: 4240 bytes leave 8 of
    // its 16. Within an entry the box is byte 21, so 21 bytes hold the identifier but not the box,
    // and 19 do not even hold the identifier.
    std::vector<Case> const cases = {
        {"an empty serial", empty.bytes(), 0, "", "DEVICE-0-IDENTIFIER-", 10, 20},
        {"entry 7, the last one read", full, 7, "CTRLSERIAL0001", "DEVICE-7-IDENTIFIER-", 17, 27},
        {"entry 8, beyond the bytes", full, 8, "CTRLSERIAL0001", "", 0, 0},
        {"entry 255", full, 255, "CTRLSERIAL0001", "", 0, 0},
        {"an area shorter than the serial", Bytes(4240, 'A'), 0, "AAAAAAAA", "", 0, 0},
        {"an area ending before the entry's box", Bytes(full.begin(), full.begin() + 21296 + 21), 0,
         "CTRLSERIAL0001", "DEVICE-0-IDENTIFIER-", 0, 0},
        {"an area ending inside the entry's identifier", Bytes(full.begin(), full.begin() + 21296 + 19), 0,
         "CTRLSERIAL0001", "", 0, 0},
        {"no bytes", {}, 0, "", "", 0, 0},
    };
    for (Case const& c : cases) {
        // The entry is passed in rather than taken from byte 0 of the record, so one image serves
        // for several entries, including those beyond its end.
        RISRecord const view(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(view.CtrlSerialNumber(), c.serial) << c.what;
        EXPECT_EQ(view.DeviceID(c.index), c.deviceId) << c.what;
        EXPECT_EQ(view.BoxIndex(c.index), c.box) << c.what;
        EXPECT_EQ(view.BayInBox(c.index), c.bay) << c.what;
    }
    EXPECT_EQ(RISRecord(nullptr, 0).DriveIndex(), RISRecord::NO_DRIVE_INDEX);
}

} // namespace

}  // namespace RISTest
