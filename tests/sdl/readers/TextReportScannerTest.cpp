// The text report scanner reads lines, controllers, RIS sections and
// name/value pairs by the text report's markers and fixed columns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/text/Concat.h"
#include "sdl/ReaderTexts.h"

namespace TextReportScannerTest {

namespace {

using namespace ReaderTexts;
using namespace std::string_literals;
using TVKSDL_PRIVATE::TextReportScanner;

std::vector<std::string> lines(std::string const& text)
{
    auto const scan = scanner(text);
    std::vector<std::string> result;
    std::string line;
    while (scan->ReadLine(line))
        result.push_back(line);
    return result;
}

struct Pair {
    std::string name;
    std::string value;
    bool operator==(Pair const&) const = default;
};

std::ostream& operator<<(std::ostream& out, Pair const& pair)
{
    return out << "{" << pair.name << " = " << pair.value << "}";
}

// Every pair up to the first false.
std::vector<Pair> pairs(TextReportScanner& scan)
{
    std::vector<Pair> result;
    Pair pair;
    while (scan.GetNextNameValuePair(pair.name, pair.value))
        result.push_back(pair);
    return result;
}

std::vector<Pair> pairs(std::string const& text)
{
    return pairs(*scanner(text));
}

TEST(TextReportScanner, LineEnds)
{
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    } const cases[] = {
        {"ab\r\ncd\nef\r\r\n", {"ab", "cd", "ef\r"}},
        {"\n\r\nxy", {"", "", "xy"}},
        {"last\r", {"last\r"}},
        {"ab\nx", {"ab"}}, // a single byte without a line feed is dropped
        {"", {}},
    };
    for (Case const& c : cases)
        EXPECT_EQ(c.lines, lines(c.text)) << c.text;
}

TEST(TextReportScanner, NameValueLinesAreReadByTheirColumns)
{
    std::string const name40(40, 'N');
    EXPECT_EQ((std::vector<Pair>{{"Serial Number", "PX01"}, {"Status", "x"}}),
              pairs(pair("   Serial Number", "  PX01  ") + "\r\n\r\n" + pair("Status", "x") +
                    pair("Short", "").substr(0, 40) + "\r\n" + pair("After", "short line")));
    // A name running into the value column is cut there.
    EXPECT_EQ((std::vector<Pair>{{name40, "NNNNN"}}), pairs(name40 + "NNNNN\r\n"));
    // Trimming removes NUL bytes too.
    EXPECT_EQ((std::vector<Pair>{{"Id", "v"}}), pairs(pair("\0Id"s, "\0v\0"s)));
}

std::string const deviceNumber = pair("   Device Number", "3");
// Columns: position (8 wide), device from column 49, status from column 62.
std::string const tableHeader = blanks(40) + "Position Device       Status \r\n";
std::string const tableRule = blanks(40) + "-------- ------------ ------ \r\n";

std::string row(std::string const& device)
{
    std::string line = Common::Concat({blanks(40), "1        ", device});
    line.resize(62, ' ');
    return line + "OK     \r\n";
}

TEST(TextReportScanner, DeviceTables)
{
    struct Case {
        char const* what;
        std::string text;
        std::vector<Pair> pairs;
    } const cases[] = {
        {"cells joined by commas, an empty one kept",
         deviceNumber + tableHeader + tableRule + row("x") + row("") + row("z") + "\r\n" + pair("   Next", "n"),
         {{"Device Number", "x,,z"}, {"Next", "n"}}},
        {"leading empty cells leave no trace", deviceNumber + tableHeader + tableRule + row("") + row("") + row("z"),
         {{"Device Number", "z"}}},
        {"a table at the end of the text", deviceNumber + tableHeader + tableRule + row("x"),
         {{"Device Number", "x"}}},
        {"a header line of exactly 50 characters is no table",
         deviceNumber + blanks(40) + "Status Dev\r\n" + tableRule,
         {{"Device Number", "3"}, {"", "Status Dev"}, {"", "-------- ------------ ------"}}},
        {"no Status in the header", deviceNumber + blanks(40) + "Position Device       State  \r\n",
         {{"Device Number", "3"}, {"", "Position Device       State"}}},
        {"a wrapped device number keeps its first line",
         pair("   Device Number", "1 2 3") + blanks(40) + "4 5 6 7 8 9 10 11 12 13 14 15\r\n" + tableHeader +
             tableRule + row("x"),
         {{"Device Number", "1 2 3"},
          {"", "4 5 6 7 8 9 10 11 12 13 14 15"},
          {"", "Position Device       Status"},
          {"", "-------- ------------ ------"},
          {"", "1        x            OK"}}},
    };
    for (Case const& c : cases)
        EXPECT_EQ(c.pairs, pairs(c.text)) << c.what;
}

TEST(TextReportScanner, HexDumps)
{
    auto const dump = [](std::string const& text) {
        auto const scan = scanner(text);
        Pair pair;
        EXPECT_TRUE(scan->GetNextNameValuePair(pair.name, pair.value));
        EXPECT_EQ("RIS Hex Dump", pair.name);
        EXPECT_EQ(TextReportScanner::RIS_BLOCK_SIZE, pair.value.size());
        return pair.value;
    };
    std::string const label = "   RIS Hex Dump";

    std::string expected(TextReportScanner::RIS_BLOCK_SIZE, '\0');
    expected.replace(0, 3, "\x00\x01\xff"s);
    EXPECT_EQ(expected, dump(pair(label, "00 01 ff")));

    // Upper-case digits read like lower-case ones, other characters and a
    // missing last digit count as 0.
    expected.replace(0, 5, "\xab\xab\x0f\x70\x10"s);
    EXPECT_EQ(expected, dump(pair(label, "AB ab zf 7g 1")));

    // 4,097 lines of 40 bytes: the block takes 4,096 of them; the last line
    // is consumed.
    std::string text;
    std::string block;
    for (unsigned n = 0; n < 4097; ++n) {
        std::vector<std::uint8_t> bytes(40, static_cast<std::uint8_t>(n * 7 + 1));
        bytes[0] = static_cast<std::uint8_t>(n);
        text += n == 0 ? pair(label, hex(bytes)) : blanks(40) + hex(bytes) + "\r\n";
        if (n < 4096)
            block.append(bytes.begin(), bytes.end());
    }
    text += pair("   RIS Signature", "after");
    auto const scan = scanner(text);
    std::vector<Pair> const read = pairs(*scan);
    ASSERT_EQ(2u, read.size());
    EXPECT_EQ(block, read[0].value);
    EXPECT_EQ((Pair{"RIS Signature", "after"}), read[1]);
}

TEST(TextReportScanner, ControllersAndSections)
{
    std::string const text = "Report for Alpha\r\n"
                             "\r\n"
                             "Alpha : Beta : Identify Controller\r\n" +
                             pair("   Firmware Version", "1.0") +
                             "\r\nAlpha : Beta : RIS Data Area\r\n" + pair("   RIS Signature", "s1") + "--\r\n" +
                             "\r\nAlpha : Beta : VelaArray Configuration Metadata\r\n"
                             "\r\nX : Identify Controller : Identify Controller\r\n"
                             "\r\nX : Identify Controller : RIS Data Area\r\n";
    auto const scan = scanner(text);
    std::string name;
    ASSERT_TRUE(scan->GetNextController(name));
    EXPECT_EQ("Alpha : Beta", name);
    EXPECT_TRUE(scan->GetNextRISSection());
    EXPECT_EQ((std::vector<Pair>{{"RIS Signature", "s1"}}), pairs(*scan));
    EXPECT_TRUE(scan->GetNextRISSection());
    // The next controller line is given back to GetNextController.
    EXPECT_FALSE(scan->GetNextRISSection());
    ASSERT_TRUE(scan->GetNextController(name));
    EXPECT_EQ("X : Identify Controller", name);
    // A line with both markers is a RIS section here...
    EXPECT_TRUE(scan->GetNextRISSection());
    EXPECT_FALSE(scan->GetNextRISSection());
    EXPECT_FALSE(scan->GetNextController(name));

    // ...and a controller there.
    auto const other = scanner("Ctrl : Identify Controller : RIS Data Area\r\n");
    ASSERT_TRUE(other->GetNextController(name));
    EXPECT_EQ("Ctrl", name);

    auto const empty = scanner("");
    EXPECT_FALSE(empty->GetNextController(name));
    EXPECT_FALSE(empty->GetNextRISSection());
    EXPECT_TRUE(pairs(*empty).empty());
    EXPECT_FALSE(empty->hasError());
}

} // namespace

}  // namespace TextReportScannerTest
