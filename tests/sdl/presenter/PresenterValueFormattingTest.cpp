// Value formatting: attributes and structure members with their units, the
// number helpers, the attribute texts of a small tree and the time stamp.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <limits>
#include <string>

#include "sdl/PresenterTrees.h"
#include "sdl/presenter/KVRPresenter.h"
#include "sim/platform/SimulatedPlatform.h"

namespace PresenterValueFormattingTest {

namespace {

using namespace PresenterTest;
using TVKSDL_PRIVATE::CKVRPresenter;

// Pins down how raw attribute and structure values become display text, from the bare number
// helpers up to whole attributes. The first three tests are tables over plain strings. The fourth
// builds a small device tree, because block sizes and associations are looked up on devices, and
// reads it through attribute iterators. The last sets the simulated wall clock under a fixed time
// zone; TimeZone puts the process's own zone back when the test ends.
char const PHYSICAL_DRIVE[] = "ATTR_VALUE_TYPE_PHYSICAL_DRIVE";

TEST(PresenterValueFormatting, NumberHelpers)
{
    struct HexCase {
        char const* text;
        unsigned long long value;
    };
    // The first number in the text counts and the rest is ignored: " 0x10 0x20" gives 16. Leading
    // blanks and a missing 0x are accepted, text without a hexadecimal digit gives 0, and a number
    // too large for the type stops at the maximum instead of wrapping.
    HexCase const hexCases[] = {
        {"0x1F", 31},
        {"1f", 31},
        {" 0x10 0x20", 16},
        {"0x00000200", 512},
        {"zz", 0},
        {"", 0},
        {"0x", 0},
        {"0xFFFFFFFFFFFFFFFFFF", std::numeric_limits<unsigned long long>::max()},
    };
    for (HexCase const& c : hexCases) {
        EXPECT_EQ(TVKSDL_PRIVATE::toDecimalVal(c.text), c.value) << c.text;
        // The text form must agree with the numeric one on every input, including the failing and
        // the overflowing ones.
        EXPECT_EQ(TVKSDL_PRIVATE::toDecimal(c.text), std::to_string(c.value)) << c.text;
    }

    struct TextCase {
        char const* text;
        char const* incremented;
    };
    // Text that is not a number counts as 0 and so becomes "1". The sum wraps at 32 bits:
    // 4294967295 + 1 gives "0", and so does "-1".
    TextCase const increments[] = {{"0", "1"}, {"41", "42"}, {"", "1"}, {"x", "1"}, {"4294967295", "0"}, {"-1", "0"}};
    for (TextCase const& c : increments) {
        EXPECT_EQ(TVKSDL_PRIVATE::increment(c.text), c.incremented) << c.text;
    }

    struct PercentCase {
        char const* text;
        int decimals;
        char const* percent;
    };
    // The value is rounded, not cut: 99.999 without decimals becomes 100%. A tie goes to the even
    // digit, so 12.5 becomes 12% and not 13%. Text that is not a number counts as zero and still
    // gets its decimals.
    PercentCase const percents[] = {
        {"12.5", 2, "12.50%"}, {"12.5", 0, "12%"}, {"99.999", 0, "100%"}, {"7", 0, "7%"}, {"x", 2, "0.00%"},
    };
    for (PercentCase const& c : percents) {
        EXPECT_EQ(TVKSDL_PRIVATE::toPercent(c.text, c.decimals), c.percent) << c.text;
    }
}

TEST(PresenterValueFormatting, AttributeUnits)
{
    struct Case {
        char const* name;
        char const* value;
        char const* type;
        unsigned long long blockSize;
        char const* display;
    };
    // Block counts are multiplied by the block size: 2048 * 512 is 1 MiB, and 585937500 * 512 is
    // 300 GB in decimal units, though only for a physical drive. The extent size is already in
    // bytes: 1536 gives 1 KiB even with 4096-byte blocks, the fraction being cut. Free blocks use
    // decimal units with one digit, so 3 * 512 = 1536 shows as 1.5 KB. Drive number, bus and port
    // are shown counted from one, and an empty port counts as 0.
    Case const cases[] = {
        {"ATTR_NAME_SECTORS", "32", "", 512, "32"},
        {"ATTR_NAME_DRIVE_NUMBER", "0", "", 512, "1"},
        {"ATTR_NAME_BUS", "3", "", 512, "4"},
        {"ATTR_NAME_HBA_PORT", "", "", 512, "1"},
        {"ATTR_NAME_USEABLE_BLOCKS", "2048", "", 512, "1 MiB"},
        {"ATTR_NAME_STRIPE_SIZE", "512", "", 512, "256 KiB"},
        {"ATTR_NAME_STRIPE_SIZE", "1", "", 512, "512"},
        {"ATTR_NAME_DISK_EXTENT_SIZE", "1536", "", 4096, "1 KiB"},
        {"ATTR_NAME_FREE_BLOCKS", "3", "", 512, "1.5 KB"},
        {"ATTR_NAME_TOTAL_BLOCKS", "585937500", PHYSICAL_DRIVE, 512, "300 GB"},
        {"ATTR_NAME_TOTAL_BLOCKS", "585937500", "ATTR_VALUE_TYPE_LOGICAL_DRIVE", 512, "585937500"},
        {"ATTR_NAME_MNP_DELAY", "0", "", 512, "Disabled"},
        {"ATTR_NAME_MNP_DELAY", "30", "", 512, "30 min"},
        {"ATTR_NAME_CACHE_SIZE_TOTAL", "2048", "", 512, "1 MiB"},
        {"ATTR_NAME_CACHE_SIZE_TOTAL_BBBWC", "4194304", "", 512, "2 GiB"},
        {"ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE_EXTENDED", "12.5", "", 512, "12.50%"},
        {"ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE", "12.5", "", 512, "12%"},
        {"ATTR_NAME_REBUILD_PERCENT_COMPLETE", "none", "", 512, "0%"},
        {"ATTR_NAME_SERIAL_NUMBER", "0", "", 512, "0"},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(TVKSDL_PRIVATE::GetDisplayValue(c.name, c.value, c.type, c.blockSize), c.display)
            << c.name << " " << c.value;
    }
}

TEST(PresenterValueFormatting, StructureMembers)
{
    // Eight bytes as text, 39 characters in all. The case that keeps 38 loses the last digit, and
    // the incomplete address must give no text.
    std::string const address = "0x50 0x01 0x43 0x80 0x12 0x34 0x56 0x78";
    struct Case {
        std::string member;
        std::string value;
        std::string offset;
        std::string display;
    };
    // The member name selects the unit and, for some members, the offset decides as well. The
    // timer 0x19 at offset 98 is 25 tenths, shown as 2 seconds; at offset 2 the value is in
    // minutes, and at offset 4 it has no text. The bypass limit counts 16 KiB steps, so 0x10 gives
    // 256 KiB, while empty or zero falls back to 1040 KiB. Unlisted codes give "Unknown" or
    // "Invalid", but an unlisted member gives an empty text.
    Case const cases[] = {
        {"wBlockSize", "0x0200", "10", "512 Bytes Per Block"},
        {"wBlockSize", "zz", "10", "0 Bytes Per Block"}, // not hexadecimal
        {"dwTotalBlocks", "0x10", "0", ""},
        {"dwRISSize", "0x04", "0", "2 KiB"},
        {"dwExpansionMemorySize", "0x400", "0", "1 MiB"},
        {"wDaughterboardSizeInMB", "0x0400", "0", "1 GiB"},
        {"bLUCacheVersion", "0x02", "0", "Write-thru and Write-back"},
        {"bLUCacheVersion", "0x03", "0", "Unknown"},
        {"wSurfaceDelay", "0x19", "0", "2 second(s)"},
        {"wTimerRemaining", "0x19", "98", "2 second(s)"},
        {"wTimerRemaining", "0x1E", "2", "30 minute(s)"},
        {"wTimerRemaining", "0x1E", "4", ""},
        {"dwLastBackupTime", "0x10", "0", "16 millisecond(s)"},
        {"dwMaxCoalesceDelay", "0x64", "0", "100 microseconds"},
        {"bPercentReadCache", "0x32", "0", "50%"},
        {"wOffsetToExtendedMap", "0x200", "0", "512"},
        {"dwOffsetToDriveMap", "0x10", "0", "16"},
        {"bBayCount", "0x0C", "0", "12"},
        {"bSASAddress", address, "0", "5001438012345678"},
        {"bSASAddress", address.substr(0, 38), "0", ""},
        {"bPortName", address, "36", "5001438012345678"},
        {"bPortName", address, "0", ""},
        {"bConnectionMode", "0x02", "0", "Mixed"},
        {"bConnectorMode", "0x05", "0", "Unknown"},
        {"dwBigBlockCacheLineBypassLimit", "", "0", "1040 KiB"},
        {"dwBigBlockCacheLineBypassLimit", "0x00000000", "0", "1040 KiB"},
        {"dwBigBlockCacheLineBypassLimit", "0x10", "0", "256 KiB"},
        {"bBackupPowerStatus", "0x03", "0", "Charged"},
        {"bBackupPowerStatus", "0x09", "0", "Unknown"},
        {"bHighRateLimitDefault", "0x0B", "0", "12 Gbps"},
        {"bHighRateLimitDefault", "0x0D", "0", "Invalid"},
        {"bHighRateLimitDefault", "0x00", "0", "Unknown"},
        {"bSomethingElse", "0x01", "0", ""},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(CKVRPresenter::guiMetaValue(c.member, c.value, c.offset), c.display)
            << c.member << " " << c.value << " at " << c.offset;
    }
}

// The texts of attributes as a device or a dump node holds them, read
// through the attribute positions the report walks.
TEST(PresenterValueFormatting, AttributeTextsOnATree)
{
    // The drive brings its own block size and the controller has none, so the two sizes checked
    // below take different paths. 73242188 * 4096 is just over 300 GB; with 512-byte blocks it
    // would be about 37.5 GB.
    auto tree = buildTree({
        {"controller", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "",
         {{"ATTR_NAME_MARKETING_NAME", "Zephra 800"}, {"ATTR_NAME_CACHE_SIZE_TOTAL", "2048"}}},
        {"drive", PHYSICAL_DRIVE, "controller",
         {{"ATTR_NAME_DEVICE_NUMBER", "5"},
          {"ATTR_NAME_ROTATIONAL_SPEED", "15000"},
          {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"},
          {"ATTR_NAME_BLOCK_SIZE", "4096"},
          {"ATTR_NAME_TOTAL_BLOCKS", "73242188"}}},
        {"logical", "ATTR_VALUE_TYPE_LOGICAL_DRIVE", "controller", {{"ATTR_NAME_DRIVE_NUMBER", "0"}}},
    });
    DevicePtr const drive = tree.at("drive");

    // Attributes of devices.
    struct DeviceCase {
        char const* device;
        char const* name;
        char const* text;
    };
    DeviceCase const deviceCases[] = {
        {"drive", "ATTR_NAME_ROTATIONAL_SPEED", "15000 RPM"},
        {"drive", "ATTR_NAME_STATUS", "Ok"},
        {"drive", "ATTR_NAME_TOTAL_BLOCKS", "300 GB"}, // with the drive's own block size
        {"logical", "ATTR_NAME_DRIVE_NUMBER", "1"},
        {"controller", "ATTR_NAME_CACHE_SIZE_TOTAL", "1 MiB"}, // 512-byte blocks
        {"controller", "ATTR_NAME_MARKETING_NAME", "Zephra 800"},
    };
    for (DeviceCase const& c : deviceCases) {
        DevicePtr const device = tree.at(c.device);
        auto at = device->beginAttribute();
        // The presenter takes a position in the attribute list and not a name, so the entry has to
        // be searched for first.
        while (at != device->endAttribute() && at->first != c.name) {
            ++at;
        }
        // Ends the test if the name is not there, since the end position yields an empty text and
        // would hide the real cause.
        ASSERT_NE(at, device->endAttribute()) << c.name;
        EXPECT_EQ(CKVRPresenter::mirtMetaValue(at, device), c.text) << c.device << " " << c.name;
    }
    // The block size is listed fourth for the drive but comes first here: the attributes are
    // walked in the order of their names, not of insertion.
    EXPECT_EQ(CKVRPresenter::mirtMetaName(drive->beginAttribute()), "Block Size");
    EXPECT_EQ(CKVRPresenter::mirtMetaName(std::string("ATTR_NAME_SERIAL_NUMBER")), "Serial Number");
    // The end position is a valid argument for both the name and the value and gives an empty
    // text.
    EXPECT_EQ(CKVRPresenter::mirtMetaName(drive->endAttribute()), "");
    EXPECT_EQ(CKVRPresenter::mirtMetaValue(drive->endAttribute(), drive), "");

    // Attributes of a dump node: translated values and associations.
    using Criteria = CKVRPresenter::CriteriaMap;
    Criteria naming;
    // Matches the drive's ATTR_NAME_DEVICE_NUMBER in the tree above; the 9 below matches no device
    // there.
    naming["ATTR_NAME_DEVICE_NUMBER"] = Core::AttributeValue(static_cast<unsigned short>(5));
    Criteria nothing;
    nothing["ATTR_NAME_DEVICE_NUMBER"] = Core::AttributeValue(static_cast<unsigned short>(9));
    struct NodeCase {
        char const* what;
        char const* name;
        Core::AttributeValue value;
        // A std::string, unlike the expected texts in the tables above, because one case computes
        // its text with marketingName and the row has to own the result.
        std::string text;
    };
    // An association is resolved to the marketing name of the device its criteria match. No match
    // and empty criteria both give an empty text, so empty criteria do not match everything. A
    // value that is no criteria map comes back as it is, prefix included, whereas the status value
    // is translated.
    NodeCase const nodeCases[] = {
        {"translated", "ATTR_NAME_STATUS", Core::AttributeValue("ATTR_VALUE_STATUS_CRITICAL"), "Critical"},
        {"plain text", "ATTR_NAME_NOTE", Core::AttributeValue("spare_drive"), "Spare Drive"},
        {"a number", "ATTR_NAME_COUNT", Core::AttributeValue(static_cast<unsigned char>(7)), "7"},
        {"names a drive", "ATTR_NAME_ASSOCIATION", Core::AttributeValue(naming),
         CKVRPresenter::marketingName(drive)},
        {"names nothing", "ATTR_NAME_ASSOCIATION", Core::AttributeValue(nothing), ""},
        {"empty criteria", "ATTR_NAME_ASSOCIATION", Core::AttributeValue(Criteria()), ""},
        {"not criteria", "ATTR_NAME_ASSOCIATION", Core::AttributeValue("ATTR_VALUE_X"), "ATTR_VALUE_X"},
    };
    // The lookup starts from the logical drive and must still find the physical one, which is its
    // sibling under the controller and not its child.
    DevicePtr const logical = tree.at("logical");
    for (NodeCase const& c : nodeCases) {
        // A fresh map for each case holds one entry, so begin() is the attribute under test.
        Core::AttributeSource::AttributeMap node;
        node[c.name] = c.value;
        EXPECT_EQ(CKVRPresenter::mirtMetaValue(node.begin(), logical), c.text) << c.what;
    }
    // Guards the "names a drive" case, which would also pass if both sides were empty.
    EXPECT_NE(CKVRPresenter::marketingName(drive), "");
}

// Sets the time zone for a scope and restores it in the destructor, which also runs when an
// assertion leaves the test early. The zone belongs to the whole process, so without this later
// tests would inherit it.
class TimeZone {
public:
    explicit TimeZone(char const* zone)
    {
        char const* old = std::getenv("TZ");
        m_had = old != nullptr;
        // The old value is copied before setenv, because the pointer from getenv may no longer be
        // valid after the environment changes.
        m_old = m_had ? old : "";
        setenv("TZ", zone, 1);
        // Makes the C library take over the changed variable; the destructor does the same after
        // restoring it.
        tzset();
    }
    ~TimeZone()
    {
        if (m_had) {
            setenv("TZ", m_old.c_str(), 1);
        } else {
            // A zone that was not set is removed again and not set to an empty string, which the
            // library treats differently from an absent one.
            unsetenv("TZ");
        }
        tzset();
    }

private:
    bool m_had;
    std::string m_old;
};

TEST(PresenterValueFormatting, TimeStampReadsTheWallClock)
{
    // Needs a name: an unnamed object would be destroyed at the end of this statement, and the
    // stamps would use the machine's own zone.
    TimeZone const utc("UTC");
    Sim::SimulatedPlatform platform;
    // The simulated clock stands at 19:05:09, so taking off 68709 seconds gives the midnight that
    // starts the same day.
    std::time_t const midnight = Sim::SIMULATED_WALL_CLOCK - (19 * 3600 + 5 * 60 + 9);
    struct Case {
        std::time_t at;
        char const* stamp;
    };
    // The edges of the 12-hour clock: half past midnight is 12:30 AM, noon is 12 PM, and 13:00 is
    // 1 PM without a leading zero. One second before midnight must also change the weekday and the
    // date.
    Case const cases[] = {
        {Sim::SIMULATED_WALL_CLOCK, "Wednesday December 16, 2026 7:05:09PM"},
        {midnight + 30 * 60, "Wednesday December 16, 2026 12:30:00AM"},
        {midnight + 12 * 3600, "Wednesday December 16, 2026 12:00:00PM"},
        {midnight + 11 * 3600 + 59 * 60 + 59, "Wednesday December 16, 2026 11:59:59AM"},
        {midnight + 13 * 3600, "Wednesday December 16, 2026 1:00:00PM"},
        {midnight - 1, "Tuesday December 15, 2026 11:59:59PM"},
    };
    for (Case const& c : cases) {
        platform.SetWallClock(c.at);
        EXPECT_EQ(CKVRPresenter::timeStamp(), c.stamp);
    }
    // A time that local time cannot hold gives no stamp.
    EXPECT_EQ(CKVRPresenter::timeStamp(std::numeric_limits<std::time_t>::max()), "");
}

} // namespace

}  // namespace PresenterValueFormattingTest
