// Display names and display values: the translation tables, the word-shaping
// rules and the hexadecimal and printable-character rules of values.

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "sdl/presenter/KVRPresenter.h"

namespace PresenterDisplayTextTest {

namespace {

using TVKSDL_PRIVATE::CKVRPresenter;

// n elements "0x<element>" separated by one blank.
std::string byteList(std::vector<std::string> const& elements)
{
    std::string text;
    for (std::string const& element : elements) {
        text += (text.empty() ? "0x" : " 0x") + element;
    }
    return text;
}

TEST(PresenterDisplayText, TablesHoldEveryEntryOnce)
{
    EXPECT_EQ(CKVRPresenter::displayNameMap().size(), 19u);
    EXPECT_EQ(CKVRPresenter::displayValueMap().size(), 242u);
    for (auto const& [key, text] : CKVRPresenter::displayValueMap()) {
        EXPECT_FALSE(text.empty()) << key;
    }
    // Every code and flag description, under its lookup name.
    struct Group {
        char const* lookupName;
        char const* valuePrefix;
        std::size_t count;
    };
    Group const groups[] = {{"ATTR_NAME_CACHE_DISABLE_CODE", "ATTR_VALUE_CACHE_STATE_DISABLE_CODE_", 31},
                            {"ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_", 22},
                            {"ATTR_NAME_DEVICE_FLAG", "ATTR_VALUE_", 24},
                            {"ATTR_NAME_SWAPPED_CABLE_FLAG", "ATTR_VALUE_SWAPPED_CABLE_FLAG_", 14}};
    for (Group const& group : groups) {
        std::size_t found = 0;
        for (auto const& [key, text] : CKVRPresenter::displayValueMap()) {
            found += key.rfind(std::string(group.lookupName) + group.valuePrefix, 0) == 0 ? 1 : 0;
        }
        EXPECT_EQ(found, group.count) << group.lookupName;
    }
    // Building is idempotent and the tables are shared by every thread.
    std::vector<std::thread> readers;
    std::vector<std::string> seen(4);
    for (std::size_t i = 0; i < seen.size(); ++i) {
        readers.emplace_back([&seen, i] {
            CKVRPresenter::InitializeStringMaps();
            seen[i] = CKVRPresenter::displayValue("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_WARNING", "");
        });
    }
    for (std::thread& reader : readers) {
        reader.join();
    }
    EXPECT_EQ(seen, std::vector<std::string>(4, "Warning"));
    EXPECT_EQ(CKVRPresenter::displayValueMap().size(), 242u);
}

TEST(PresenterDisplayText, EveryTableKeyTranslatesHoweverItIsSplit)
{
    // A key is found whether its lookup name or its value holds most of it,
    // the longest keys included; one character more is no key.
    for (auto const& [key, text] : CKVRPresenter::displayValueMap()) {
        EXPECT_EQ(CKVRPresenter::displayValue("", key, ""), text) << key;
        EXPECT_EQ(CKVRPresenter::displayValue(key.substr(0, key.size() - 1), key.substr(key.size() - 1), ""), text)
            << key;
        EXPECT_NE(CKVRPresenter::displayValue("", key + "Q", ""), text) << key;
        for (std::size_t split = 1; split < key.size(); ++split) {
            EXPECT_EQ(CKVRPresenter::displayValue(key.substr(0, split), key.substr(split), ""), text)
                << key << " at " << split;
        }
    }
}

TEST(PresenterDisplayText, NamesInTheTableStayTheTablesWhenAskedAgain)
{
    // A structure or member name kept from an earlier call is the table's
    // text when the table has one, under either kind.
    std::string const name = "ATTR_NAME_NAME";
    for (auto const& [key, text] : CKVRPresenter::displayValueMap()) {
        if (key.rfind(name, 0) != 0) {
            continue;
        }
        std::string const value = key.substr(name.size());
        for (char const* kind : {"ATTR_NAME_STRUCTURE", "ATTR_NAME_MEMBER"}) {
            EXPECT_EQ(CKVRPresenter::displayValue(name, value, kind), text) << value;
            EXPECT_EQ(CKVRPresenter::displayValue(name, value, kind), text) << value;
        }
    }
    // Shaped words are kept per kind.
    EXPECT_EQ(CKVRPresenter::displayValue(name, "IDENTIFY_CONTROLLER", "ATTR_NAME_STRUCTURE"), "Identify Controller");
    EXPECT_EQ(CKVRPresenter::displayValue(name, "IDENTIFY_CONTROLLER", "ATTR_NAME_MEMBER"), "IDENTIFY_CONTROLLER");
    EXPECT_EQ(CKVRPresenter::displayValue(name, "IDENTIFY_CONTROLLER", "ATTR_NAME_STRUCTURE"), "Identify Controller");
}

TEST(PresenterDisplayText, DisplayNameViewsAgreeWithDisplayNames)
{
    for (auto const& [key, text] : CKVRPresenter::displayNameMap()) {
        EXPECT_EQ(CKVRPresenter::displayNameView(key), text) << key;
        // Found by content, not by where the caller's text lives.
        std::string const copy = key;
        EXPECT_EQ(CKVRPresenter::displayNameView(copy), text) << key;
        EXPECT_EQ(CKVRPresenter::displayNameView(copy + "_"), copy + "_") << key;
    }
    std::string const unknown = "ATTR_NAME_SERIAL_NUMBER";
    std::string_view const shown = CKVRPresenter::displayNameView(unknown);
    EXPECT_EQ(shown, unknown);
    EXPECT_EQ(shown.data(), unknown.data());
    EXPECT_EQ(CKVRPresenter::displayNameView(""), "");
}

TEST(PresenterDisplayText, DisplayNames)
{
    struct Case {
        char const* name;
        char const* display;
    };
    Case const cases[] = {
        {"ATTR_NAME_STATUS", "statusLevel"},
        {"ATTR_NAME_DIAGNOSTIC_DATA", "Device"},
        {"ATTR_NAME_STRUCTURE", "MetaStructure"},
        {"ATTR_NAME_MEMBER_STRUCTURE_INSTANCE", "MetaStructure"},
        {"ATTR_NAME_ERROR", "MetaProperty"},
        {"ATTR_NAME_WWN_PORT", "wwnPort"},
        {"ATTR_NAME_SERIAL_NUMBER", "ATTR_NAME_SERIAL_NUMBER"},
        {"", ""},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(CKVRPresenter::displayName(c.name), c.display) << c.name;
    }
}

TEST(PresenterDisplayText, DisplayValues)
{
    std::vector<std::string> zeroes(16, "00");
    std::vector<std::string> oneAmongZeroes = zeroes;
    oneAmongZeroes[9] = "01";
    std::string const longHexPair = "0x0x" + std::string(40, 'A');
    std::string threeApart; // "0xA0xB0xC...": a second "0x" at index 3
    for (char c = 'A'; threeApart.size() <= 40; ++c) {
        threeApart += std::string("0x") + c;
    }
    std::string lowerThreeApart = threeApart;
    for (char& c : lowerThreeApart) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }

    struct Case {
        std::string name;
        std::string value;
        std::string kind;
        std::string display;
    };
    Case const cases[] = {
        // Table entries, under their own lookup name only.
        {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_CRITICAL", "", "Critical"},
        {"ATTR_NAME_VALUE", "ATTR_VALUE_STATUS_CRITICAL", "", "ATTR_VALUE_STATUS_CRITICAL"},
        {"Default Power Mode", "ATTR_VALUE_POWER_MODE_LOW", "", "Min Power"},
        {"ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_DIAGNOSTIC_MODE", "",
         "The controller is in Diagnostic Mode and will therefore reject most commands"},
        // Structure and member names.
        {"ATTR_NAME_NAME", "IDENTIFY_CONTROLLER", "ATTR_NAME_STRUCTURE", "Identify Controller"},
        {"ATTR_NAME_NAME", "IDENTIFY_CONTROLLER", "ATTR_NAME_MEMBER", "IDENTIFY_CONTROLLER"},
        {"ATTR_NAME_NAME", "VPD_PAGE_80", "ATTR_NAME_STRUCTURE", "VPD Page 80 - Serial Number"},
        {"ATTR_NAME_NAME", "bBuffer", "ATTR_NAME_MEMBER", "RIS Hex Dump"},
        {"ATTR_NAME_NAME", "sRAMFirmwareRev", "ATTR_NAME_MEMBER", "RAM Firmware Revision"},
        {"ATTR_NAME_NAME", "dwMaxCoalesceDelay", "ATTR_NAME_MEMBER", "Max Coalesce Delay"},
        {"ATTR_NAME_NAME", "dwcount", "ATTR_NAME_MEMBER", "Dwcount"},
        {"ATTR_NAME_NAME", "x", "ATTR_NAME_STRUCTURE", "X"},
        // A translated text stays as it is, even when it begins "0x".
        {"ATTR_NAME_NAME", "0x_FF", "ATTR_NAME_STRUCTURE", "0x Ff"},
        // Hexadecimal texts.
        {"ATTR_NAME_VALUE", byteList(zeroes), "", "All Zeroes (16 x [0x00])"},
        {"ATTR_NAME_VALUE", byteList(oneAmongZeroes), "", byteList(oneAmongZeroes)},
        // The last element cut short, or longer elements of zeroes.
        {"ATTR_NAME_VALUE", byteList(zeroes).substr(0, byteList(zeroes).size() - 1), "",
         byteList(zeroes).substr(0, byteList(zeroes).size() - 1)},
        {"ATTR_NAME_VALUE", byteList(std::vector<std::string>(12, "0000")), "", "All Zeroes (12 x [0x0000])"},
        {"ATTR_NAME_VALUE", byteList(std::vector<std::string>(12, "00A0")), "", byteList(std::vector<std::string>(12, "00a0"))},
        {"ATTR_NAME_VALUE", byteList(std::vector<std::string>(16, "0A")), "", byteList(std::vector<std::string>(16, "0a"))},
        {"ATTR_NAME_VALUE", byteList(std::vector<std::string>(8, "00")), "", byteList(std::vector<std::string>(8, "00"))},
        {"ATTR_NAME_VALUE", "0x1F", "", "0x1f"},
        {"ATTR_NAME_VALUE", longHexPair, "", "0x0x" + std::string(40, 'a')},
        {"ATTR_NAME_VALUE", threeApart, "", lowerThreeApart},
        {"ATTR_NAME_VALUE", "0x", "", "0x"},
        // Other texts end before their first unprintable character.
        {"ATTR_NAME_VALUE", "Ok\x01", "", "Ok"},
        {"ATTR_NAME_VALUE", "abc\x07" "def", "", "abc"},
        {"ATTR_NAME_VALUE", "\x1f" "abc", "", ""},
        {"ATTR_NAME_VALUE", "caf\xc3\xa9", "", "caf"},
        {"ATTR_NAME_VALUE", "", "", ""},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(CKVRPresenter::displayValue(c.name, c.value, c.kind), c.display) << c.name << " " << c.value;
    }
}

TEST(PresenterDisplayText, WordShaping)
{
    struct Case {
        std::string text;
        std::string sentCase;    // separator " "
        std::string wordBreaker;
    };
    Case const cases[] = {
        {"ATTR_VALUE_OK", "Attr Value Ok", "ATTR_VALUE_OK"},
        {"RAMFirmwareRev", "Ramfirmwarerev", "RAM Firmware Rev"},
        {"CPURev", "Cpurev", "CPU Rev"},
        {"PortInfo", "Portinfo", "Port Info"},
        {"Port2Info", "Port2info", "Port 2 Info"},
        {"Bay12Slot", "Bay12slot", "Bay 12 Slot"},
        {"x86rev", "X86rev", "x 86 rev"},
        {"RAID__5", "Raid 5", "RAID__5"},
        {"__lead_", "Lead", "_ _lead _"},
        {"a", "A", "a"},
        {"", "", ""},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(CKVRPresenter::sentCase(c.text, " "), c.sentCase) << c.text;
        EXPECT_EQ(CKVRPresenter::wordBreaker(c.text), c.wordBreaker) << c.text;
    }
    EXPECT_EQ(CKVRPresenter::sentCase("ATTR_VALUE_OK", "-"), "Attr-Value-Ok");
}

TEST(PresenterDisplayText, PrefixStrippers)
{
    struct Case {
        std::string name;
        std::string value;
        std::string strippedName;
        std::string strippedValue;
    };
    Case const cases[] = {
        {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK", "STATUS", "OK"},
        {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_O", "STATUS", "O"},
        {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_", "STATUS", ""},
        {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS", "STATUS", "ATTR_VALUE_STATUS"}, // too short
        {"ATTR_NAME_STATUS", "ATTR_VALUE_S", "STATUS", "ATTR_VALUE_S"},
        {"ATTR_NAME_SLOT", "ATTR_VALUE_SLOT_UNKNOWN", "SLOT", "UNKNOWN"},
        {"ATTR_NAME_", "ATTR_VALUE_XY", "", "Y"},
        {"STATUS", "ATTR_VALUE_STATUS_OK", "STATUS", "ATTR_VALUE_STATUS_OK"},
        {"ATTR_NAME_STATUS", "STATUS_OK_AND_LONG_ENOUGH", "STATUS", "STATUS_OK_AND_LONG_ENOUGH"},
        {"", "", "", ""},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(CKVRPresenter::stripMirtNamePrefix(c.name), c.strippedName) << c.name;
        EXPECT_EQ(CKVRPresenter::stripMirtValuePrefix(c.name, c.value), c.strippedValue) << c.name << " " << c.value;
    }
}

TEST(PresenterDisplayText, ByteMapRegrouping)
{
    struct Case {
        char const* bytes;
        char const* words;
    };
    Case const cases[] = {
        {"0x11 0x22 0x33 0x44", "0x3344 0x1122"},
        {"0x11 0x22 0x33 0x44 0x55 0x66 0x77 0x88", "0x7788 0x5566 0x3344 0x1122"},
        {"0x11 0x22 0x33 0x44 0x55 0x66", "0x5566 0x3344 0x1122"},
        {"0x11 0x22 0x33", "0x1122 0x33"}, // an odd byte: joined, not moved
        {"0x11", "0x11"},
        {"", ""},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(CKVRPresenter::crazyByteMapFixer(c.bytes), c.words) << c.bytes;
    }
}

TEST(PresenterDisplayText, PrintableASCII)
{
    EXPECT_TRUE(TVKSDL_PRIVATE::isNonASCIIChar('\0'));
    EXPECT_TRUE(TVKSDL_PRIVATE::isNonASCIIChar('\x1f'));
    EXPECT_FALSE(TVKSDL_PRIVATE::isNonASCIIChar(' '));
    EXPECT_FALSE(TVKSDL_PRIVATE::isNonASCIIChar('~'));
    EXPECT_TRUE(TVKSDL_PRIVATE::isNonASCIIChar('\x7f'));
    EXPECT_TRUE(TVKSDL_PRIVATE::isNonASCIIChar('\xe9'));
}

} // namespace

}  // namespace PresenterDisplayTextTest
