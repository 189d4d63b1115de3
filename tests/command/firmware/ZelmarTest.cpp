// The firmware-update package: a package written out whole for a fixed
// drive, its check values recomputed here, the instruction records, the
// builder's cases and the text dump.

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "command/firmware/Zelmar.h"
#include "command/firmware/ZelmarInstruction.h"
#include "sysmod/CommandTestSupport.h"

namespace ZelmarTest {

namespace {

using Bytes = std::vector<std::uint8_t>;
using CommandTest::Hex;

// 1 March 2022, 14:05:09 UTC.
constexpr std::time_t BUILT_AT = 1646143509;

// A package builder for a drive whose identity is fixed here.
class FixedDrivePackage : public Zelmar {
public:
    std::string model = "SIMVEND SIMDISK 0900";
    std::string revision = "A1B2";
    std::string serial = "SIMSERIAL0001";
    std::string engine = "0101";

protected:
    std::string getDeviceModel() const override { return model; }
    std::string getDeviceFirmwareVersion() const override { return revision; }
    std::string getDeviceSerialNumber() const override { return serial; }
    std::string getUpdateEngine() const override { return engine; }
};

// The local time zone set to UTC for the scope.
class UtcZone {
public:
    UtcZone()
    {
        char const* const zone = std::getenv("TZ");
        m_had = zone != nullptr;
        if (m_had) {
            m_zone = zone;
        }
        ::setenv("TZ", "UTC", 1);
        ::tzset();
    }
    ~UtcZone()
    {
        if (m_had) {
            ::setenv("TZ", m_zone.c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }

private:
    bool m_had = false;
    std::string m_zone;
};

Bytes pattern(std::size_t size)
{
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * 13 + 7);
    }
    return bytes;
}

Bytes packageOf(Zelmar const& package)
{
    return Bytes(package.get(), package.get() + package.size());
}

std::uint32_t u32(Bytes const& bytes, std::size_t offset)
{
    return std::uint32_t(bytes[offset]) | std::uint32_t(bytes[offset + 1]) << 8 | std::uint32_t(bytes[offset + 2]) << 16 |
           std::uint32_t(bytes[offset + 3]) << 24;
}

std::uint32_t crcOf(Bytes const& bytes, std::size_t offset, std::size_t length)
{
    return static_cast<std::uint32_t>(crc32(0, bytes.data() + offset, static_cast<uInt>(length)));
}

std::string text(Bytes const& bytes, std::size_t offset, std::size_t length)
{
    return std::string(reinterpret_cast<char const*>(bytes.data() + offset), length);
}

// The records of a package, each as hex.
std::vector<std::string> records(Bytes const& package)
{
    std::vector<std::string> found;
    for (std::uint32_t i = 0; i < u32(package, 92 + 104); ++i) {
        found.push_back(Hex(package, 204 + 40 * i, 40));
    }
    return found;
}

Common::time builtAt()
{
    return Common::time(BUILT_AT);
}

TEST(ZelmarPackage, EveryFieldOfAFixedDrivesPackage)
{
    UtcZone const utc;
    FixedDrivePackage package;
    Bytes const image = pattern(100);
    ASSERT_TRUE(package.build(nullptr, image.data(), image.size(), 7, false, 64, builtAt()));
    Bytes const p = packageOf(package);
    // REQUEST SENSE, two WRITE BUFFER pieces.
    ASSERT_EQ(p.size(), 204u + 3 * 40 + 100);

    // Header.
    EXPECT_EQ(Hex(p, 0, 4), "72 42 6C 43");
    EXPECT_EQ(u32(p, 4), 48u);
    EXPECT_EQ(u32(p, 12), 48u);
    EXPECT_EQ(u32(p, 16), 44u);
    EXPECT_EQ(u32(p, 24), 92u);
    EXPECT_EQ(u32(p, 28), 112u + 3 * 40);
    EXPECT_EQ(u32(p, 36), 204u + 3 * 40);
    EXPECT_EQ(u32(p, 40), 100u);
    // Status block.
    EXPECT_EQ(u32(p, 48), 44u);
    EXPECT_EQ(u32(p, 52), 0u);
    EXPECT_EQ(u32(p, 56), 1u);
    EXPECT_EQ(Hex(p, 60, 4), "01 03 E6 07");
    EXPECT_EQ(Hex(p, 64, 4), "09 05 0E 00");
    EXPECT_EQ(Hex(p, 68, 8), "00 00 00 00 00 00 00 00");
    EXPECT_EQ(text(p, 76, 4), "A1B2");
    EXPECT_EQ(Hex(p, 80, 12), "00 00 00 00 00 00 00 00 00 00 00 00");
    // Request block.
    EXPECT_EQ(u32(p, 92), 112u);
    EXPECT_EQ(u32(p, 96), 0x4u);
    EXPECT_EQ(text(p, 100, 32), "MIRTAPI 6.15.11.0               ");
    EXPECT_EQ(text(p, 132, 4), "A1B2");
    EXPECT_EQ(text(p, 136, 4), "A1B2");
    EXPECT_EQ(text(p, 140, 4), "0101");
    EXPECT_EQ(text(p, 144, 8), "SIMVEND ");
    EXPECT_EQ(text(p, 152, 16), "SIMDISK 0900    ");
    EXPECT_EQ(text(p, 168, 4), "A1B2");
    EXPECT_EQ(text(p, 172, 20), std::string("SIMSERIAL0001\0\0\0\0\0\0\0", 20));
    EXPECT_EQ(u32(p, 192), 112u);
    EXPECT_EQ(u32(p, 196), 3u);
    EXPECT_EQ(u32(p, 200), 40u);
    // Instruction records.
    EXPECT_EQ(records(p), (std::vector<std::string>{
                              "53 3C 01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 06 "
                              "03 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00",
                              "53 3C 00 00 04 00 00 00 00 00 00 00 40 00 00 00 00 00 00 00 00 00 00 0A "
                              "3B 07 00 00 00 00 00 00 40 00 00 00 00 00 00 00",
                              "53 3C 00 00 04 00 00 00 40 00 00 00 24 00 00 00 00 00 00 00 00 00 00 0A "
                              "3B 07 00 00 00 40 00 00 24 00 00 00 00 00 00 00",
                          }));
    // The image, byte for byte.
    EXPECT_EQ(Bytes(p.begin() + 324, p.end()), image);
    // Check values, recomputed.
    EXPECT_EQ(u32(p, 20), crcOf(p, 48, 44));
    EXPECT_EQ(u32(p, 32), crcOf(p, 92, 112 + 3 * 40));
    EXPECT_EQ(u32(p, 44), crcOf(p, 324, 100));
    EXPECT_EQ(u32(p, 8), crcOf(p, 12, 36));
}

TEST(ZelmarPackage, CheckValuesFollowWhatTheyGuard)
{
    Bytes image = pattern(300);
    FixedDrivePackage first;
    ASSERT_TRUE(first.build(nullptr, image.data(), image.size(), 7, false, 128, builtAt()));
    Bytes const base = packageOf(first);

    image[200] ^= 0xFF;
    FixedDrivePackage otherImage;
    ASSERT_TRUE(otherImage.build(nullptr, image.data(), image.size(), 7, false, 128, builtAt()));
    Bytes const changedImage = packageOf(otherImage);
    EXPECT_EQ(u32(changedImage, 32), u32(base, 32));
    EXPECT_NE(u32(changedImage, 44), u32(base, 44));
    EXPECT_NE(u32(changedImage, 8), u32(base, 8));

    image[200] ^= 0xFF;
    FixedDrivePackage otherRecords;
    ASSERT_TRUE(otherRecords.build(nullptr, image.data(), image.size(), 14, false, 128, builtAt()));
    Bytes const changedRecords = packageOf(otherRecords);
    EXPECT_NE(u32(changedRecords, 32), u32(base, 32));
    EXPECT_EQ(u32(changedRecords, 44), u32(base, 44));
    EXPECT_NE(u32(changedRecords, 8), u32(base, 8));
    // The header's own check value covers the three others: recomputed
    // last.
    EXPECT_EQ(u32(changedRecords, 8), crcOf(changedRecords, 12, 36));
}

TEST(ZelmarPackage, PiecesByMode)
{
    struct Case {
        char const* name;
        int mode;
        std::size_t size;
        std::uint64_t chunk;
        bool activate;
        // Per WRITE BUFFER record: mode, offset and length in its CDB, data
        // offset and length, parameter flags.
        std::vector<std::string> pieces;
        std::uint32_t flags;
    };
    Case const cases[] = {
        {"7 in pieces of 0x8000", 7, 3 * 0x8000 + 1, 0x8000, false,
         {"07 0 32768 @0+32768 4", "07 32768 32768 @32768+32768 4", "07 65536 32768 @65536+32768 4",
          "07 98304 1 @98304+1 4"},
         0x4},
        {"5 whole", 5, 70000, 0x8000, false, {"05 0 70000 @0+70000 4"}, 0x4},
        {"10 whole", 10, 70000, 0, false, {"0A 0 70000 @0+70000 4"}, 0x4},
        {"14 with activate", 14, 1000, 512, true, {"0E 0 512 @0+512 4", "0E 512 488 @512+488 4", "0F 0 0 @0+0 64"}, 0x14},
        {"13 activates too", 13, 100, 512, false, {"0D 0 100 @0+100 4", "0F 0 0 @0+0 4"}, 0x4},
        {"no image", 7, 0, 0x8000, false, {}, 0x4},
    };
    for (Case const& c : cases) {
        Bytes const image = pattern(c.size);
        FixedDrivePackage package;
        ASSERT_TRUE(package.build(nullptr, c.size ? image.data() : nullptr, c.size, c.mode, c.activate, c.chunk, builtAt()))
            << c.name;
        Bytes const p = packageOf(package);
        std::vector<std::string> pieces;
        for (auto const& instruction : package.instructions()) {
            std::uint8_t const* record = instruction->getInstruction();
            if (record == nullptr || record[24] != 0x3B) {
                continue;
            }
            char line[96];
            std::snprintf(line, sizeof line, "%02X %u %u @%u+%u %X", record[25],
                          unsigned(record[27] << 16 | record[28] << 8 | record[29]),
                          unsigned(record[30] << 16 | record[31] << 8 | record[32]), instruction->dataOffset(),
                          instruction->dataLength(), unsigned(record[4]));
            pieces.push_back(line);
        }
        EXPECT_EQ(pieces, c.pieces) << c.name;
        EXPECT_EQ(u32(p, 96), c.flags) << c.name;
        EXPECT_EQ(u32(p, 40), c.size) << c.name;
        EXPECT_EQ(p.size(), 204 + 40 * package.instructions().size() + c.size) << c.name;
        if (c.size == 0) {
            EXPECT_EQ(u32(p, 36), 0u) << c.name;
            EXPECT_EQ(u32(p, 44), 0u) << c.name;
        } else {
            EXPECT_EQ(Bytes(p.begin() + u32(p, 36), p.end()), image) << c.name;
        }
    }
}

TEST(ZelmarPackage, TextFields)
{
    struct Case {
        char const* model;
        char const* serial;
        std::string vendorId;
        std::string productId;
        std::string serialField;
    };
    Case const cases[] = {
        {"SIMDISK1", "SHORT", "SIMDISK1", std::string(16, '\0'), std::string("SHORT") + std::string(15, '\0')},
        {"SIMVENDRSIMDISK 0123456789ABCDEF", "SERIAL01234567890ABCDEF", "SIMVENDR", "SIMDISK 01234567",
         "SERIAL01234567890ABC"},
        {"", "", "        ", std::string(16, '\0'), std::string(20, '\0')},
    };
    for (Case const& c : cases) {
        FixedDrivePackage package;
        package.model = c.model;
        package.serial = c.serial;
        ASSERT_TRUE(package.build(nullptr, nullptr, 0, 7, false, 0, builtAt()));
        Bytes const p = packageOf(package);
        EXPECT_EQ(text(p, 144, 8), c.vendorId) << c.model;
        EXPECT_EQ(text(p, 152, 16), c.productId) << c.model;
        EXPECT_EQ(text(p, 172, 20), c.serialField) << c.serial;
    }
}

TEST(ZelmarPackage, RevisionFlags)
{
    struct Case {
        char const* present;
        char const* target;
        bool activate;
        std::uint32_t flags;
    };
    class Upgrade : public FixedDrivePackage {
    public:
        std::string target;

    protected:
        std::string getTargetFirmwareVersion() const override { return target; }
    };
    Case const cases[] = {
        {"1.20", "1.20", false, 0x4}, {"1.20", "1.20", true, 0x14}, {"2.00", "1.50", false, 0x2},
        {"1.50", "2.00", false, 0x0}, {"B200", "A300", false, 0x2}, {"A1", "A10", false, 0x0},
        {"A10", "A1", false, 0x2},
    };
    for (Case const& c : cases) {
        Upgrade package;
        package.revision = c.present;
        package.target = c.target;
        ASSERT_TRUE(package.build(nullptr, nullptr, 0, 7, c.activate, 0, builtAt()));
        EXPECT_EQ(u32(packageOf(package), 96), c.flags) << c.present << " over " << c.target;
    }
}

TEST(ZelmarPackage, WhatCannotBeBuiltIsRefused)
{
    Bytes const image = pattern(100);
    Bytes const huge(0x1000000, 1);
    FixedDrivePackage package;
    EXPECT_FALSE(package.build(nullptr, image.data(), image.size(), 7, false, 0, builtAt()));
    EXPECT_EQ(package.size(), 0);
    EXPECT_EQ(package.get(), nullptr);
    EXPECT_FALSE(package.build(nullptr, nullptr, 100, 7, false, 512, builtAt()));
    EXPECT_FALSE(package.build(nullptr, huge.data(), huge.size(), 5, false, 0, builtAt()));
    // Mode 5 needs no chunk size.
    EXPECT_TRUE(package.build(nullptr, image.data(), image.size(), 5, false, 0, builtAt()));
}

TEST(ZelmarInstructions, RecordsAsTheEngineReadsThem)
{
    Zelmar::RequestSenseInstruction sense(0, false);
    EXPECT_EQ(Hex(sense.getInstruction(), 40),
              "53 3C 01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 06 "
              "03 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00");
    Zelmar::RequestSenseInstruction descriptor(0x1FF, true);
    EXPECT_EQ(Hex(descriptor.getInstruction() + 12, 1), "FF");
    EXPECT_EQ(Hex(descriptor.getInstruction() + 24, 6), "03 01 00 00 FF 00");

    std::uint32_t chunk = 0x8000;
    std::uint32_t offset = 0x10000;
    std::uint32_t remaining = 0x1000;
    Zelmar::WriteBufferInstruction piece(0x0E, chunk, offset, remaining);
    EXPECT_EQ(chunk, 0x1000u);
    EXPECT_EQ(remaining, 0u);
    EXPECT_EQ(offset, 0x11000u);
    EXPECT_EQ(Hex(piece.getInstruction() + 23, 11), "0A 3B 0E 00 01 00 00 00 10 00 00");

    Zelmar::TestUnitReadyInstruction ready;
    EXPECT_EQ(Hex(ready.getInstruction(), 24), "53 3C 01 00 00 00 00 00 00 00 00 00 00 00 00 00 78 00 F4 01 00 00 00 06");
    Zelmar::StartStopUnitInstruction start;
    EXPECT_EQ(Hex(start.getInstruction() + 16, 14), "78 00 F4 01 00 00 00 06 1B 00 00 00 01 00");

    Zelmar::CtrlSleepInstruction sleep(10000);
    EXPECT_EQ(Hex(sleep.getInstruction(), 40),
              "43 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 03 "
              "01 10 27 00 00 00 00 00 00 00 00 00 00 00 00 00");
    sleep.setCmd(2);
    EXPECT_EQ(sleep.commandLength(), 1u);
    EXPECT_EQ(Hex(sleep.getInstruction() + 23, 17), "01 02 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00");
    Zelmar::CtrlBusDeviceResetInstruction reset;
    EXPECT_EQ(Hex(reset.getInstruction() + 23, 3), "01 02 00");

    // A copy fills its own record.
    Zelmar::ScsiInstruction copy(piece);
    EXPECT_EQ(Hex(copy.getInstruction(), 40), Hex(piece.getInstruction(), 40));
    EXPECT_NE(copy.getInstruction(), piece.getInstruction());

    // Reset empties an instruction; the tag stays.
    for (Zelmar::InstructionInterface* instruction :
         std::initializer_list<Zelmar::InstructionInterface*>{&piece, &reset}) {
        std::uint8_t const tag = instruction->tag();
        instruction->reset();
        EXPECT_EQ(instruction->getInstructionSize(), 0u);
        EXPECT_EQ(instruction->getInstruction(), nullptr);
        EXPECT_EQ(instruction->tag(), tag);
    }
}

// The title lines of a table whose offsets take `width` digits.
std::string titles(int width)
{
    return "0F 0E 0D 0C OB 0A 09 08 07 06 05 04 03 02 01 00 | " + std::string(width, ' ') +
           " | 0123456789ABCDEF\n-- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- | " + std::string(width, '-') +
           " | ----------------\n";
}

TEST(ZelmarDump, TablesOfBytes)
{
    Zelmar::RequestSenseInstruction sense(0, false);
    EXPECT_EQ(Zelmar::dumpBuffer(sense.getInstruction(), 40),
              titles(2) +
                  "00 00 00 00 00 00 00 00 00 00 00 00 00 01 3C 53 | 00 | S<..............\n"
                  "00 00 00 00 00 00 00 03 06 00 00 00 00 00 00 00 | 10 | ................\n"
                  "                        00 00 00 00 00 00 00 00 | 20 | ........        \n");
    Bytes const sixteen = {'A', 'B', 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0x7F};
    EXPECT_EQ(Zelmar::dumpBuffer(sixteen.data(), 16),
              titles(1) + "7F 0C 0B 0A 09 08 07 06 05 04 03 02 01 00 42 41 | 0 | AB..............\n");
    EXPECT_EQ(Zelmar::dumpBuffer(nullptr, 16), "");
    EXPECT_EQ(Zelmar::dumpBuffer(sixteen.data(), 0), "");
}

TEST(ZelmarDump, PackageAndStatus)
{
    FixedDrivePackage package;
    Bytes const image = pattern(10);
    ASSERT_TRUE(package.build(nullptr, image.data(), image.size(), 7, false, 64, builtAt()));
    Bytes const p = packageOf(package);
    std::string const dumped = package.dump();
    EXPECT_EQ(dumped.substr(0, dumped.find("\nZelmar Header:\n")),
              "Zelmar Header Request Offset: 92\n"
              "Zelmar Request Instruction Offset: 112\n"
              "Zelmar Request Instruction Count: 2\n"
              "Zelmar Request Instruction Size: 40\n"
              "Zelmar Total Size: 284");
    EXPECT_NE(dumped.find("\nZelmar Header:\n" + Zelmar::dumpBuffer(p.data(), 48)), std::string::npos);
    EXPECT_NE(dumped.find("\nZelmar Status:\n" + Zelmar::dumpBuffer(p.data() + 48, 44)), std::string::npos);
    EXPECT_NE(dumped.find("\nZelmar Request:\n" + Zelmar::dumpBuffer(p.data() + 92, 112)), std::string::npos);
    std::string const instructions = "\nZelmar Instructions:\nSCSI Instruction (1/2):\n" + Zelmar::dumpBuffer(p.data() + 204, 40) +
                                     "SCSI Instruction (2/2):\n" + Zelmar::dumpBuffer(p.data() + 244, 40);
    EXPECT_EQ(dumped.substr(dumped.size() - instructions.size()), instructions);

    // The deferred-update status: the status and request blocks alone.
    Bytes const status(p.begin() + 48, p.begin() + 204);
    std::string const statusText = Zelmar::dump(status.data(), status.size());
    EXPECT_EQ(statusText.rfind("Zelmar Header Request Offset: N/A\n", 0), 0u);
    EXPECT_NE(statusText.find("\nZelmar Header:\nN/A\n\nZelmar Status:\n"), std::string::npos);
    EXPECT_EQ(statusText.find("Zelmar Instructions"), std::string::npos);
    EXPECT_NE(statusText.find("Zelmar Total Size: 192\n"), std::string::npos);
}

TEST(ZelmarDump, ShortBuffersAndFalseCounts)
{
    FixedDrivePackage package;
    Bytes const image = pattern(10);
    ASSERT_TRUE(package.build(nullptr, image.data(), image.size(), 7, false, 64, builtAt()));
    Bytes p = packageOf(package);

    // A count past the buffer: the records that fit, then the mark.
    Bytes claimsMore = p;
    claimsMore[92 + 104] = 5;
    std::string const more = Zelmar::dump(claimsMore.data(), claimsMore.size());
    EXPECT_NE(more.find("SCSI Instruction (2/5)"), std::string::npos);
    EXPECT_EQ(more.substr(more.size() - 11), "<TRUNCATED>");

    // A huge count and a huge record size read nothing past the end.
    Bytes huge = p;
    std::memset(&huge[92 + 104], 0xFF, 8);
    EXPECT_EQ(Zelmar::dump(huge.data(), huge.size()).substr(Zelmar::dump(huge.data(), huge.size()).size() - 11),
              "<TRUNCATED>");
    Bytes zeroStride = p;
    std::memset(&zeroStride[92 + 104], 0xFF, 4);
    std::memset(&zeroStride[92 + 108], 0, 4);
    EXPECT_NE(Zelmar::dump(zeroStride.data(), zeroStride.size()).find("<TRUNCATED>"), std::string::npos);

    // Buffers shorter than their blocks, with and without the signature,
    // each in a heap block of its own exact size.
    for (std::size_t length : {std::size_t(3), std::size_t(30), std::size_t(100), std::size_t(150), std::size_t(203)}) {
        std::unique_ptr<std::uint8_t[]> const exact(new std::uint8_t[length]);
        std::memcpy(exact.get(), p.data(), length);
        std::string const signed_ = Zelmar::dump(exact.get(), length);
        EXPECT_EQ(signed_.substr(signed_.size() - 12), "<TRUNCATED>\n") << length;
        std::memcpy(exact.get(), p.data() + 48, std::min<std::size_t>(length, 156));
        std::string const unsigned_ = Zelmar::dump(exact.get(), std::min<std::size_t>(length, 155));
        EXPECT_EQ(unsigned_.substr(unsigned_.size() - 12), "<TRUNCATED>\n") << length;
    }
    EXPECT_NE(Zelmar::dump(nullptr, 0).find("<TRUNCATED>"), std::string::npos);
}

}  // namespace

}  // namespace ZelmarTest
