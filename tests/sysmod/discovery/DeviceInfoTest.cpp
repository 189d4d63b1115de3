/*
 * Checks the text form of a device's 28 fields and the functions that read single values out of
 * it. toDeviceInfo joins the fields with CR LF and toPropertyTable splits them again; the first
 * tests hold the two to each other, including for stale, oversized and control-character input.
 * The reader tests build their input with Make and pass the joined string on, so they rely on that
 * join being right. Bare numbers such as 3, 19, 21, 23 and 24 are positions in the field array,
 * and moving a field would break these tests without a compile error.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/text/Conversion.h"
#include "sysmod/discovery/DeviceInfo.h"

namespace DeviceInfoTest {

using namespace Core::SysMod;

namespace {

// Builds a device-info string from field index/value pairs.
std::string Make(std::initializer_list<std::pair<std::size_t, std::string>> values)
{
    // Fields that are not listed stay empty but are still joined, so the string has its full set
    // of separators and the listed values keep their positions.
    DeviceInfoArray fields;
    for (const auto& value : values) {
        fields[value.first] = value.second;
    }
    return toDeviceInfo(fields);
}

std::string Repeat(const std::string& text, int count)
{
    std::string result;
    for (int i = 0; i < count; ++i) {
        result += text;
    }
    return result;
}

TEST(DeviceInfoString, EmptyStringAndEmptyFields)
{
    DeviceInfoArray fields;
    // Old text in each field shows whether the split clears the ones that the string does not
    // reach.
    fields.fill("stale");
    toPropertyTable("", fields);
    for (const std::string& field : fields) {
        EXPECT_TRUE(field.empty());
    }
    // 28 fields have 27 separators between them and none after the last.
    EXPECT_EQ(Repeat("\r\n", 27), toDeviceInfo(fields));
}

TEST(DeviceInfoString, ShortStringsFillTheFirstFields)
{
    DeviceInfoArray fields;
    fields.fill("stale");
    toPropertyTable("a\r\nb\r\nc\r\nd\r\ne", fields);
    EXPECT_EQ("a", fields[0]);
    EXPECT_EQ("e", fields[4]);
    for (std::size_t i = 5; i < DEVICE_INFO_FIELD_COUNT; ++i) {
        EXPECT_TRUE(fields[i].empty()) << i;
    }
    // A trailing separator makes one more, empty, field; a lone "\r" or
    // "\n" is field text.
    toPropertyTable("a\r\nb\rc\nd\r\n", fields);
    EXPECT_EQ("b\rc\nd", fields[1]);
    EXPECT_EQ("", fields[2]);
}

TEST(DeviceInfoString, SplitOfJoinGivesTheFieldsBack)
{
    DeviceInfoArray fields;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // Each third field is empty, the first one included, so the string starts with a separator
        // and has empty fields between filled ones.
        fields[i] = i % 3 == 0 ? std::string() : "field " + std::to_string(i);
    }
    // 27 is divisible by 3, so the loop left the last field empty; it gets text here so that the
    // end of the string is checked too.
    fields[27] = "last";
    DeviceInfoArray split;
    toPropertyTable(toDeviceInfo(fields), split);
    EXPECT_EQ(fields, split);
}

// Whatever text a device or a file put into a field, the joined string has
// exactly 27 separators and splits back into the same 28 fields, each control
// character a blank.
TEST(DeviceInfoString, JoiningTurnsControlCharactersIntoBlanks)
{
    // The text with a NUL is given its length of 9, because a plain literal would end at the NUL.
    // Each control character becomes one blank, so a CR LF pair becomes two and 30 pairs become
    // 60. The byte 0xE9 lies above the control characters and passes through.
    struct Case {
        std::string supplied, stored;
    } const cases[] = {
        {"AB\r\n/dev/sdz", "AB  /dev/sdz"},
        {"\r\n", "  "},
        {std::string("SER\0IAL\t\x7F", 9), "SER IAL  "},
        {Repeat("\r\n", 30) + "5", Repeat(" ", 60) + "5"},
        {"plain \xE9", "plain \xE9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // First, inner and last position: the last field has no separator after it, and the first
        // has none before it.
        for (std::size_t index : {std::size_t{0}, std::size_t{DEVICE_INFO_SERIAL_NUMBER}, std::size_t{27}}) {
            DeviceInfoArray fields;
            fields[index] = c.supplied;
            // A witness in another field: if a separator got through from the supplied text, the
            // fields after it would shift and this 5 would no longer be found in its place.
            fields[DEVICE_INFO_PROTOCOL_TYPE] = std::string("5");
            const std::string joined = toDeviceInfo(fields);
            std::size_t separators = 0;
            for (std::size_t at = joined.find("\r\n"); at != std::string::npos; at = joined.find("\r\n", at + 2)) {
                ++separators;
            }
            EXPECT_EQ(27u, separators);
            DeviceInfoArray split;
            toPropertyTable(joined, split);
            EXPECT_EQ(c.stored, split[index]);
            EXPECT_EQ("5", split[DEVICE_INFO_PROTOCOL_TYPE]);
        }
    }
}

TEST(DeviceInfoString, MoreSeparatorsThanFieldsStayInTheLastField)
{
    std::string text;
    // 40 numbers have 39 separators. The first 27 divide the fields, and the other 12 stay as text
    // in field 27, which therefore runs from 27 to 39.
    for (int i = 0; i < 40; ++i) {
        text += (i == 0 ? "" : "\r\n") + std::to_string(i);
    }
    DeviceInfoArray fields;
    toPropertyTable(text, fields);
    EXPECT_EQ("26", fields[26]);
    EXPECT_EQ("27\r\n28\r\n29\r\n30\r\n31\r\n32\r\n33\r\n34\r\n35\r\n36\r\n37\r\n38\r\n39", fields[27]);
    // Joined again, the surplus separators are blanks: still 28 fields.
    DeviceInfoArray again;
    toPropertyTable(toDeviceInfo(fields), again);
    EXPECT_EQ("27  28  29  30  31  32  33  34  35  36  37  38  39", again[27]);

    toPropertyTable(Repeat("\r\n", 200), fields);
    // 200 separators less the 27 that divide fields leave 173.
    EXPECT_EQ(Repeat("\r\n", 173), fields[27]);
}

TEST(DeviceInfoString, FieldViewsAreTheSplitFields)
{
    std::string surplus;
    for (int i = 0; i < 40; ++i) {
        surplus += (i == 0 ? "" : "\r\n") + std::to_string(i);
    }
    // The view has to agree with the full split on irregular text as well: nothing at all, too few
    // fields, too many, and lone CR or LF characters.
    const std::string texts[] = {
        "",
        "a\r\nb",
        Make({{3, "/sys/devices/pci0000:00/0000:03:00.0"}, {19, "12"}, {21, "CISS:0000000000004000"}, {27, "last"}}),
        surplus,
        Repeat("\r\n", 200),
        "x\r\ny\rz\n\r\n",
    };
    for (const std::string& text : texts) {
        DeviceInfoArray fields;
        toPropertyTable(text, fields);
        for (std::size_t index = 0; index < DEVICE_INFO_FIELD_COUNT; ++index) {
            EXPECT_EQ(fields[index], DeviceInfoFieldView(text, static_cast<DeviceInfoField>(index)))
                << index << " of " << text;
        }
    }
}

TEST(DeviceInfoString, FieldLabels)
{
    // A fixed width of 24 characters, colon included, lets values printed after the labels line
    // up.
    for (std::size_t i = 0; i < DEVICE_INFO_FIELD_COUNT; ++i) {
        const std::string label = DeviceInfoFieldLabel(i);
        EXPECT_EQ(24u, label.size()) << i;
        EXPECT_EQ(':', label.back()) << i;
    }
    EXPECT_STREQ("Driver IO BypassSupport:", DeviceInfoFieldLabel(DEVICE_INFO_DRIVER_IO_BYPASS));
    EXPECT_STREQ("IDE Channel            :", DeviceInfoFieldLabel(27));
    // 28 is one past the last field; the answer is an empty string, not a null pointer.
    EXPECT_STREQ("", DeviceInfoFieldLabel(28));
}

TEST(DeviceInfoReaders, UniqueKeyAndSameDevice)
{
    // The strings a and b differ in field 19 alone, so that field does not count for identity. A
    // change of letter case in field 21 or another path in field 3 makes a different device.
    const std::string a = Make({{3, "/sys/devices/pci0000:00/0000:03:00.0"}, {21, "CISS:0000000000004000"}, {19, "1"}});
    const std::string b = Make({{3, "/sys/devices/pci0000:00/0000:03:00.0"}, {21, "CISS:0000000000004000"}, {19, "2"}});
    const std::string lower = Make({{3, "/sys/devices/pci0000:00/0000:03:00.0"}, {21, "ciss:0000000000004000"}});
    const std::string other = Make({{3, "/sys/devices/pci0000:00/0000:04:00.0"}, {21, "CISS:0000000000004000"}});
    EXPECT_EQ("/sys/devices/pci0000:00/0000:03:00.0", getDeviceUniqueKey(a));
    EXPECT_TRUE(isSameDevice(a, b));
    EXPECT_FALSE(isSameDevice(a, lower));
    EXPECT_FALSE(isSameDevice(a, other));
    EXPECT_TRUE(isSameDevice("", ""));
    // Without separators the whole text is field 0, so field 3, which holds the key, is empty.
    EXPECT_EQ("", getDeviceUniqueKey("not a device-info string"));
}

TEST(DeviceInfoReaders, DeviceTypeCode)
{
    // Words are matched with their case, and an unknown or empty word gives 8, the same code as
    // ARRAY_CONTROLLER. A caller cannot tell the two apart by the code.
    const struct {
        const char* word;
        std::uint16_t code;
    } cases[] = {
        {"PHYSICAL_DRIVE", 0}, {"TAPE_DRIVE", 1}, {"EXPANDER", 5}, {"SEP", 6},
        {"ARRAY_CONTROLLER", 8}, {"sep", 8}, {"", 8},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.code, getDeviceType(Make({{23, c.word}}))) << c.word;
    }
}

}  // namespace

namespace {

TEST(DeviceAddress, ProtocolAddressReaders)
{
    // A CSMI address is scheme, phy and SAS address; a CISS address has no phy, which then reads
    // as 0. With the second colon missing, "CSMI:7" gives neither part, while "CSMI:2:" still
    // gives phy 2. 300 becomes 44 because 300 - 256 = 44. Other schemes give an empty address and
    // phy 0.
    const struct {
        const char* address;
        const char* sas;
        std::uint8_t phy;
    } cases[] = {
        {"CSMI:7:5000C50012345678", "5000C50012345678", 7},
        {"CSMI:7", "", 0},
        {"CSMI::500605B000000001", "500605B000000001", 0},
        {"CSMI:300:01", "01", 44},  // the phy wraps to 8 bits
        {"CSMI:2:", "", 2},
        {"CISS:0000000000004000", "0000000000004000", 0},
        {"CISS:", "", 0},
        {"CISS:012", "012", 0},  // an odd digit fills no byte of its own
        {"CSMI:1:ABC", "ABC", 1},
        {"BMIC:5", "", 0},
        {"SCSI:0:3:0", "", 0},
        {"", "", 0},
    };
    for (const auto& c : cases) {
        // The same text goes into the device's own address field, 21, and the parent's, 24, so one
        // row serves both pairs of readers.
        const std::string info = Make({{21, c.address}, {24, c.address}});
        EXPECT_EQ(c.sas, getSasAddress(info)) << c.address;
        EXPECT_EQ(c.phy, getPhyIdentifier(info)) << c.address;
        EXPECT_EQ(c.phy, getParentPhyIdentifier(info)) << c.address;
        // The parent reader knows only the CSMI scheme.
        const bool csmi = std::string(c.address).rfind("CSMI:", 0) == 0;
        EXPECT_EQ(csmi ? c.sas : "", getParentSasAddress(info)) << c.address;
        // The byte reader reads the same digits, two to a byte.
        std::uint8_t bytes[8];
        std::uint8_t expected[8];
        // Both buffers start with the same filler, so the comparison also covers the bytes that a
        // short or empty address must leave alone.
        std::fill(std::begin(bytes), std::end(bytes), 0xEE);
        std::fill(std::begin(expected), std::end(expected), 0xEE);
        getSasAddress(info, bytes);
        Conversion::stringToArray(std::string(c.sas), expected, sizeof expected);
        EXPECT_TRUE(std::equal(std::begin(bytes), std::end(bytes), std::begin(expected))) << c.address;
    }
}

TEST(DeviceAddress, SasAddressBytes)
{
    std::uint8_t bytes[8];
    std::fill(std::begin(bytes), std::end(bytes), 0xEE);
    getSasAddress(Make({{21, "CSMI:7:5000C50012345678"}}), bytes);
    // The digits are stored in reading order, the first pair in byte 0.
    EXPECT_EQ((std::vector<std::uint8_t>{0x50, 0x00, 0xC5, 0x00, 0x12, 0x34, 0x56, 0x78}),
              std::vector<std::uint8_t>(bytes, bytes + 8));

    // A shorter address fills fewer bytes; the rest stay as they were.
    std::fill(std::begin(bytes), std::end(bytes), 0xEE);
    getSasAddress(Make({{21, "CISS:0102"}}), bytes);
    EXPECT_EQ((std::vector<std::uint8_t>{0x01, 0x02, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}),
              std::vector<std::uint8_t>(bytes, bytes + 8));

    // Never more than 8 bytes, whatever the text holds.
    std::uint8_t guarded[9];
    std::fill(std::begin(guarded), std::end(guarded), 0xEE);
    getSasAddress(Make({{21, "CISS:0102030405060708090A0B"}}), guarded);
    EXPECT_EQ(0x08, guarded[7]);
    EXPECT_EQ(0xEE, guarded[8]);

    // Nothing is compared here; the call just has to return when it is given no buffer.
    getSasAddress(Make({{21, "CSMI:7:5000C50012345678"}}), nullptr);
}

TEST(DeviceAddress, BusIndexOfCissAddresses)
{
    // Logical devices take the bus from the third address byte, the other types listed from the
    // fourth: 01 02 03 04 gives 3 or 4. For the expander, 0xC4 without its two high bits is 0x04.
    // An address that is not CISS gives 0 even for a logical device.
    const struct {
        const char* address;
        const char* type;
        std::uint16_t bus;
    } cases[] = {
        {"CISS:0102030405060708", "LOCAL_LOGICAL_DEVICE", 0x03},
        {"CISS:0102030405060708", "EXTERNAL_LOGICAL_DEVICE", 0x03},
        {"CISS:0102030405060708", "PHYSICAL_DRIVE", 0x04},
        {"CISS:000000C400000000", "EXPANDER", 0x04},  // the two high bits are cleared
        {"CISS:01", "PHYSICAL_DRIVE", 0},  // missing bytes read as 0
        {"CISS:", "PHYSICAL_DRIVE", 0},
        {"CSMI:1:0102030405060708", "LOCAL_LOGICAL_DEVICE", 0},
        {"", "", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.bus, getDeviceBusIndex(Make({{21, c.address}, {23, c.type}}))) << c.address << " " << c.type;
    }
}

TEST(DeviceAddress, DeviceIndex)
{
    const struct {
        const char* text;
        // The result has 16 bits, so 70000 becomes 70000 - 65536 = 4464. Leading blanks are
        // skipped and reading stops at the first character that is no digit. Text without a number
        // gives 0, just as a real index of 0 would.
        std::uint16_t index;
    } cases[] = {{"12", 12}, {"", 0}, {" 7x", 7}, {"70000", 4464}, {"abc", 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.index, getDeviceIndex(Make({{19, c.text}}))) << c.text;
    }
}

}  // namespace

}  // namespace DeviceInfoTest
