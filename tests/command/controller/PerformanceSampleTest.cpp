/*
 * Each test puts a hand-made record image behind a simulated controller, or hands it straight to
 * the walk, and checks the sizes, offsets and conversions derived from it. The unit counts come
 * from the ControllerDevice and the layout from the record's version and the command's flags. The
 * image carries offsets of its own, 1000 and 3000, that differ from the computed ones and so show
 * which source was used. The read data must be set before the command is sent.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "command/ControllerFixture.h"
#include "command/controller/PMSRecordLayout.h"
#include "command/controller/SamplePMSData.h"

namespace PerformanceSampleTest {

using CommandTest::ControllerDevice;

namespace {

// A sample record of `version` whose own entry offsets are 1000 and 3000.
std::vector<std::uint8_t> sampleImage(std::uint32_t version, std::uint32_t total, std::size_t length)
{
    _PMS_RECORD record{};
    record.dwStructureVersion = version;
    record.dwTotalStructureLength = total;
    record.dwOffsetToVolumeData = 1000;
    record.dwOffsetToPhysicalData = 3000;
    return CommandTest::ImageOf(record, length);
}

// Bit 0x400 of the flags asks for the record's own offsets, and in these cases it counts from
// version 105 on: version 104 with 0xC00 still gets the computed 216, version 105 with 0xC00 takes
// 3000, and with 0x200 it falls back to 216.
TEST(PerformanceSample, LayoutFollowsTheRecordVersion)
{
    struct Case {
        std::uint32_t version;
        std::uint32_t flags;
        // Entry sizes, field lengths and data offsets, the volume value first in each pair. A
        // computed physical offset lies right behind the volume entries: 88 + 2 * 64 = 216 for
        // version 100 and 88 + 2 * 320 = 728 for version 110.
        PMSRecordLayout expected;
    };
    // Two logical and three physical units.
    Case const cases[] = {
        {100, 0xC00, {64, 52, 32, 0, 88, 216}},
        {103, 0xC00, {64, 52, 56, 12, 88, 216}},
        {104, 0xC00, {64, 52, 56, 20, 88, 216}},
        {105, 0xC00, {64, 52, 56, 20, 1000, 3000}},  // the record locates its entries
        {105, 0x200, {64, 52, 56, 20, 88, 216}},     // ... only when asked to
        {107, 0xD00, {64, 52, 64, 24, 1000, 3000}},
        {108, 0x200, {96, 52, 84, 24, 88, 280}},
        {110, 0x200, {320, 52, 320, 28, 88, 728}},
        {110, 0xE00, {320, 52, 320, 28, 1000, 3000}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message() << "version " << c.version << " flags " << std::hex << c.flags);
        ControllerDevice device(2, 3);
        device.controller().SetReadData(0xA8, sampleImage(c.version, 0, 5464));
        SamplePMSData sample(c.flags);
        sample.NoCache(true);
        EXPECT_TRUE(sample(device));
        EXPECT_EQ(2u, sample.VolumeCount());
        EXPECT_EQ(3u, sample.PhysicalCount());
        EXPECT_EQ(c.expected.volumeEntrySize, sample.VolumeEntrySize());
        EXPECT_EQ(c.expected.physicalEntrySize, sample.PhysicalEntrySize());
        EXPECT_EQ(c.expected.volumeFieldsLength, sample.VolumeFieldsLength());
        EXPECT_EQ(c.expected.physicalFieldsLength, sample.PhysicalFieldsLength());
        EXPECT_EQ(c.expected.volumeDataOffset, sample.VolumeDataOffset());
        EXPECT_EQ(c.expected.physicalDataOffset, sample.PhysicalDataOffset());
        EXPECT_EQ(c.flags, device.Calls()[0].cdbParameter());
    }
}

// The first read asks for the default 5464 bytes. Its record reports 88 + 20480 + 26624 = 47192
// bytes, so the command has to read once more at that length before the entries can be used.
TEST(PerformanceSample, LargeControllerReadsTheReportedLength)
{
    // 64 logical and 512 physical units: 88 + 64 * 320 + 512 * 52 bytes.
    constexpr std::uint32_t total = 88 + 64 * 320 + 512 * 52;
    ControllerDevice device(64, 512);
    device.controller().SetReadData(0xA8, sampleImage(110, total, total));
    SamplePMSData sample(0x200);
    EXPECT_TRUE(sample(device));
    auto const calls = device.Calls(0xA8);
    ASSERT_EQ(2u, calls.size());
    EXPECT_EQ(5464u, calls[0].bufferLength);
    EXPECT_EQ(total, calls[1].bufferLength);
    EXPECT_EQ(64u, sample.VolumeCount());
    EXPECT_EQ(512u, sample.PhysicalCount());
    EXPECT_EQ(88u + 64 * 320, sample.PhysicalDataOffset());
}

TEST(PerformanceSample, RecordTooShortForItsEntriesFailsCleanly)
{
    struct Case {
        char const* name;
        std::uint32_t version, flags;
        std::uint16_t logical, physical;
    };
    Case const cases[] = {
        {"entries of a large controller in a default-sized record", 110, 0x200, 64, 512},
        {"record offsets beyond the record", 105, 0xC00, 2, 3},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        ControllerDevice device(c.logical, c.physical);
        // A reported total of 0 offers no longer length to read, so the entries have to fit in
        // 5464 bytes. In the first case the volume entries alone end at 88 + 64 * 320 = 20568.
        std::vector<std::uint8_t> image = sampleImage(c.version, 0, 5464);
        if (c.flags & 0x400) {
            _PMS_RECORD* record = reinterpret_cast<_PMS_RECORD*>(image.data());
            record->dwOffsetToPhysicalData = 5460;  // 3 entries of 20 field bytes do not fit
        }
        device.controller().SetReadData(0xA8, image);
        SamplePMSData sample(c.flags);
        EXPECT_FALSE(sample(device));
        // The read itself is answered; it is the check of the record afterwards that fails the
        // command.
        EXPECT_EQ(BmicCommand::ANSWER_REJECTED, sample.i32LowLevelStatus());
    }
}

TEST(PerformanceSample, AVersionWithoutPhysicalFieldsIsNotRefusedForItsPhysicalArea)
{
    // Version 100: volume entries of 32 field bytes, no physical fields; the
    // physical area of 512 units would lie far past the 5464 bytes.
    ControllerDevice device(32, 512);
    device.controller().SetReadData(0xA8, sampleImage(100, 0, 5464));
    SamplePMSData sample(0xC00);
    EXPECT_TRUE(sample(device));
    EXPECT_EQ(0u, sample.PhysicalFieldsLength());
}

// Records every number the walk converts.
std::vector<std::pair<std::uint64_t, unsigned>> converted;
// Start of the record being walked, from which recordConversion computes offsets. It has to be
// set, and the list cleared, before each walk, since the callback is a plain function and can
// carry no state of its own.
unsigned char* walkedRecord = nullptr;

// Stands in for the conversion: it notes where a number lies and leaves the bytes as they are.
void recordConversion(unsigned char* at, unsigned width)
{
    converted.emplace_back(static_cast<std::uint64_t>(at - walkedRecord), width);
}

TEST(PerformanceSample, WalkConvertsExactlyTheFieldsOfTheVersion)
{
    struct Case {
        std::uint32_t version;
        std::size_t header, volume, physical;  // numbers converted in each part
    };
    for (Case const c : {Case{100, 7, 8, 0}, Case{110, 28, 78, 7}}) {
        SCOPED_TRACE(c.version);
        std::vector<std::uint8_t> record = sampleImage(c.version, 0, 5464);
        converted.clear();
        walkedRecord = record.data();
        PMSRecordLayout layout;
        EXPECT_TRUE(WalkPMSRecord(record.data(), record.size(), true, 1, 1, layout, &recordConversion));
        std::size_t header = 0, volume = 0, physical = 0;
        // Sorts each offset into header, volume or physical part by the layout the walk filled in,
        // so the counts also depend on the two data offsets being right.
        for (auto const& [offset, width] : converted) {
            if (offset < layout.volumeDataOffset)
                ++header;
            else if (offset < layout.physicalDataOffset)
                ++volume;
            else
                ++physical;
            // Bytes 88 to 95 of a volume entry hold no numbers.
            EXPECT_FALSE(offset >= layout.volumeDataOffset + 88 && offset < layout.volumeDataOffset + 96 &&
                         offset < layout.physicalDataOffset);
        }
        EXPECT_EQ(c.header, header);
        EXPECT_EQ(c.volume, volume);
        EXPECT_EQ(c.physical, physical);
    }
}

}  // namespace

}  // namespace PerformanceSampleTest
