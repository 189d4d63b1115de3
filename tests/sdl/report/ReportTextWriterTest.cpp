/*
 * Checks the plain text form of a report by building small property trees and comparing the text
 * rendered from them, mostly byte for byte. Single nodes go through getTextReport at a chosen
 * level, and whole reports go through output. The expected layout indents three blanks a level,
 * starts values at column 40, ends lines with CR LF and wraps at 160 columns. Nodes are linked to
 * their parents because section and table titles are put together from the devices above them.
 * Wrapped values are split into lines and joined back, so that a lost or doubled character shows.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "sdl/ReportTrees.h"
#include "common/text/Concat.h"
#include "sdl/report/TextReport.h"
#include "sim/platform/LogCapture.h"

namespace ReportTextWriterTest {

namespace {

using namespace ReportTrees;
using TVKSDL_PRIVATE::getTextReport;
using namespace std::string_literals;

std::string text(PropertyPtr const& property, unsigned int level = 0)
{
    return render([&](Common::OutputStream& out) { getTextReport(out, property, level); });
}

// Splits at CR LF and leaves the breaks out. Text after the last CR LF is not returned but fails
// the check, while an empty text gives no lines and passes.
std::vector<std::string> lines(std::string const& text)
{
    std::vector<std::string> result;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        result.push_back(text.substr(start, end - start));
    EXPECT_EQ(start, text.size()) << "the text ends without CR LF";
    return result;
}

// The value of a wrapped line set joined back: the first line's text from
// the value column, each continuation line's from the same column.
std::string unwrap(std::vector<std::string> const& lines, std::size_t column, char const* joint)
{
    // The joint is what wrapping took out between two lines: a blank where the value was split at
    // one, nothing where it was cut. Each line must be at least column characters long, as substr
    // throws otherwise.
    std::string value;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_LE(lines[i].size(), 160u) << i;
        if (i > 0) {
            // A continuation line may hold nothing but blanks before the value column.
            EXPECT_EQ(blanks(column), lines[i].substr(0, column)) << i;
            value += joint;
        }
        value += lines[i].substr(column);
    }
    return value;
}

TEST(ReportTextWriter, ValueLines)
{
    struct Case {
        unsigned int level;
        std::string id, value, metaValue, expected;
    };
    // Labels are padded to column 40: "Serial Number" at level 1 takes 3 + 13 characters and 24
    // blanks. A label that fills or passes the column still gets one blank, so 39 letters at level
    // 0 put the value at 40, and 38 at level 1 put it at 42. An empty value reads "empty" even
    // when it has a metaValue; otherwise the metaValue comes first, with the value in parentheses.
    Case const cases[] = {
        {1, "Serial Number", "PXT1234", "", "   Serial Number" + blanks(24) + "PXT1234\r\n"},
        {0, std::string(39, 'n'), "v", "", std::string(39, 'n') + " v\r\n"},
        {1, std::string(38, 'n'), "v", "", "   " + std::string(38, 'n') + " v\r\n"},
        {1, "Status", "", "", "   Status" + blanks(31) + "empty\r\n"},
        {1, "Status", "", "Enabled", "   Status" + blanks(31) + "empty\r\n"},
        {1, "Cache", "1", "Enabled", "   Cache" + blanks(32) + "Enabled (1)\r\n"},
        // A device's control characters and bytes that are not UTF-8 never
        // reach the text: no value starts or ends a line.
        {2, "Label", "a\0b\r\nc\xff"s, "", "      Label" + blanks(29) + "a\xEF\xBF\xBD" "b\xEF\xBF\xBD\xEF\xBF\xBD" "c\xEF\xBF\xBD\r\n"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(c.expected, text(value(nullptr, c.id, c.value, c.metaValue), c.level));
    }
}

TEST(ReportTextWriter, LongValuesWrapAtBlanksOrAreCutAtTheWidth)
{
    // 200 characters of words: split at the last blank that fits.
    std::string words;
    // Gives "word0 word6 word12 " and so on, each word numbered with its own offset, so a word
    // that is lost or moved cannot go unnoticed.
    while (words.size() < 200)
        words += "word" + std::to_string(words.size()) + " ";
    words.resize(200);
    std::vector<std::string> const wrapped = lines(text(value(nullptr, "Description", words), 1));
    ASSERT_GE(wrapped.size(), 2u);
    // 120 columns remain beside the label. The blank split at lies within them and is dropped,
    // which leaves at most 119 characters on the line.
    EXPECT_LE(wrapped[0].size() - 40, 119u);
    EXPECT_EQ(words, unwrap(wrapped, 40, " "));

    // A hex dump is written 40 bytes (119 characters) a line.
    std::string dump;
    // 100 bytes make 299 characters. Lines start at offsets 0, 120 and 240, since the blank after
    // every 40th byte is dropped, and the last line holds the remaining 20 bytes.
    for (int i = 0; i < 100; ++i)
        Common::Append(dump, {i ? " " : "", "a", std::to_string(i % 10)});
    std::vector<std::string> const dumped = lines(text(value(nullptr, "RIS Hex Dump", dump), 0));
    ASSERT_EQ(3u, dumped.size());
    EXPECT_EQ("RIS Hex Dump" + blanks(28) + dump.substr(0, 119), dumped[0]);
    EXPECT_EQ(blanks(40) + dump.substr(120, 119), dumped[1]);
    EXPECT_EQ(blanks(40) + dump.substr(240), dumped[2]);

    // A value without a blank to split at is cut at the width and kept whole,
    // as is one with a blank only in its first two characters.
    for (std::string const& unbroken : {std::string(300, 'x'), "a " + std::string(298, 'y')}) {
        std::vector<std::string> const cut = lines(text(value(nullptr, "Key", unbroken), 0));
        // 300 characters fill the lines as 120 + 120 + 60, so the first line is exactly 160 wide.
        // Splitting "a " at its blank would have left a line with a single letter.
        ASSERT_EQ(3u, cut.size());
        EXPECT_EQ(160u, cut[0].size());
        EXPECT_EQ(unbroken, unwrap(cut, 40, ""));
    }

    // Nor is a cut ever made inside a UTF-8 character.
    std::string accents = "x";
    // The leading "x" shifts the two-byte characters to odd offsets, so a cut at 120 bytes would
    // fall inside one. The first line therefore stops at 119 bytes, which makes it 159 long, and
    // the second can use all 120.
    for (int i = 0; i < 150; ++i)
        accents += "\xC3\xA9";
    std::vector<std::string> const pieces = lines(text(value(nullptr, "Key", accents), 0));
    ASSERT_EQ(3u, pieces.size());
    EXPECT_EQ(159u, pieces[0].size());
    for (std::string const& piece : pieces)
        EXPECT_NE('\xC3', piece.back()) << piece;
    EXPECT_EQ(accents, unwrap(pieces, 40, ""));

    // A label reaching the width leaves no room: the value follows it whole.
    std::string const longLabel(165, 'L');
    // The 200 characters follow after one blank on the same line, without any wrapping.
    EXPECT_EQ(longLabel + " " + words + "\r\n", text(value(nullptr, longLabel, words), 0));
}

TEST(ReportTextWriter, ErrorTable)
{
    PropertyPtr const top = root();
    PropertyPtr const controller = device(top, "AC:1", "Array R8 in Slot 2");
    EXPECT_EQ("", text(errors(controller))) << "no messages, no table";

    PropertyPtr const drive = device(controller, "AC:1,PD:3", "Drive 1I:1:3", "PhysicalDrive");
    message(drive, "AC:1,PD:3", "a", "b", "c");
    // A message with empty texts still takes up a row, written as blanks.
    message(drive, "AC:1,PD:3", "", "", "");
    // Each column is as wide as its longest entry or its heading: 6, 8 and 5 here. Headings and
    // dashes are padded in every column, but the last cell of a row is not, so the empty row is 7
    // + 9 = 16 blanks.
    EXPECT_EQ("\r\n"
              "Array R8 in Slot 2 : Drive 1I:1:3 : Device Error Report\r\n"
              "\r\n"
              "Device Severity Error \r\n"
              "------ -------- ----- \r\n"
              "a      b        c\r\n"
              "                \r\n"
              "\r\n",
              text(errors(drive)));

    message(controller, "AC:1,PD:3", "Drive 1I:1:3", "Critical", "Drive failed");
    // The first column grows to the 12 characters of "Drive 1I:1:3". The table holds just the
    // controller's own message, not those of the drive below it.
    EXPECT_EQ("\r\n"
              "Array R8 in Slot 2 : Device Error Report\r\n"
              "\r\n"
              "Device       Severity Error        \r\n"
              "------------ -------- ------------ \r\n"
              "Drive 1I:1:3 Critical Drive failed\r\n"
              "\r\n",
              text(errors(controller)));
}

TEST(ReportTextWriter, RowTables)
{
    PropertyPtr const ports = node(nullptr, "MetaPropertyStructure", {{"id", "Ports"}});
    // The label is still padded to column 40, though nothing follows it.
    EXPECT_EQ("   Ports" + blanks(32) + "\r\n", text(ports, 1)) << "no rows, no value";

    PropertyPtr const first = node(ports, "MetaStructure", {{"id", "0"}});
    value(first, "Port", "1I");
    value(first, "Link", "12G");
    PropertyPtr const second = node(ports, "MetaStructure", {{"id", "1"}});
    value(second, "Port", "2I");
    value(second, "Link", "");
    value(second, "Speed", "6G");
    // A second "Port" in the same row: the later value is the one written, so the table shows 2E
    // and not 2I.
    value(second, "Port", "2E");
    // The columns are those of all rows together, in the order they first appear, so Speed exists
    // although the first row lacks it. A missing value stays blank while an empty one reads
    // "empty", which also widens Link to 5. Unlike in the error table, the last cell is padded.
    EXPECT_EQ("   Ports" + blanks(32) + "Port Link  Speed \r\n" +
                  blanks(40) + "---- ----- ----- \r\n" +
                  blanks(40) + "1I   12G         \r\n" +
                  blanks(40) + "2E   empty 6G    \r\n"
                  "\r\n",
              text(ports, 1));

    ports->attributes()["value"] = "2";
    ports->attributes()["metaValue"] = "Two";
    std::string const withValue = text(ports, 1);
    // Cuts the text just before the 40 blanks that lead into the line of dashes. With a value of
    // its own, the property writes that first and the table starts on the next line.
    EXPECT_EQ("   Ports" + blanks(32) + "Two (2)\r\n" + blanks(40) + "Port Link  Speed \r\n",
              withValue.substr(0, withValue.find("---") - 40));

    PropertyPtr const bare = node(nullptr, "MetaPropertyStructure", {{"id", "Ports"}, {"value", "0"}});
    // A value without rows is followed by a line of 40 blanks, where the table would have started.
    EXPECT_EQ("Ports" + blanks(35) + "0\r\n" + blanks(40) + "\r\n", text(bare, 0));
}

TEST(ReportTextWriter, SectionPaths)
{
    PropertyPtr const top = root();
    PropertyPtr const controller = device(top, "AC:1", "Array R8 in Slot 2");
    PropertyPtr const drive = device(controller, "AC:1,PD:3", "Drive 1I:1:3", "PhysicalDrive");
    PropertyPtr const status = section(drive, "Drive Status", "Gen2");
    value(status, "Status", "OK");
    PropertyPtr const nested = section(status, "Counters");
    value(nested, "Errors", "0");
    PropertyPtr const unnamed = section(nested, "");

    // A title names the devices above the section and then the section itself, but not the section
    // around it: "Drive Status" is absent from the title of "Counters". The variation is added in
    // parentheses, and the nested value is indented one level more.
    EXPECT_EQ("\r\n"
              "Array R8 in Slot 2 : Drive 1I:1:3 : Drive Status (Gen2)\r\n"
              "\r\n"
              "   Status" + blanks(31) + "OK\r\n"
              "\r\n"
              "Array R8 in Slot 2 : Drive 1I:1:3 : Counters\r\n"
              "\r\n"
              "      Errors" + blanks(28) + "0\r\n"
              "\r\n"
              "Array R8 in Slot 2 : Drive 1I:1:3 : Counters\r\n"
              "\r\n",
              text(status));
    std::string path;
    TVKSDL_PRIVATE::devicePath(unnamed, path, " : ");
    EXPECT_EQ("Array R8 in Slot 2 : Drive 1I:1:3 : Counters", path) << "an unnamed section takes its parent's id";
}

TEST(ReportTextWriter, UnknownPropertiesWriteNothingAndAreLogged)
{
    // The capture must exist before the first rendering to catch its line.
    Sim::LogCapture log(1);
    EXPECT_EQ("", text(node(nullptr, "Message", {{"message", "x"}})));
    EXPECT_EQ("", text(root()));
    EXPECT_EQ((std::vector<std::string>{"Plain text generator property name undefined: Message",
                                        "Plain text generator property name undefined: KVRReport"}),
              log.Lines());
}

TEST(ReportTextWriter, ReportFrame)
{
    PropertyPtr top = root();
    // Without any child not even the summary is written; a header alone is enough to bring it out.
    EXPECT_EQ("", output(top, TVKSDL::SDLOutputText)) << "empty root";

    header(top, "KVR Version", "6.15.11.0 2022-11-01");
    header(top, "Time Generated", "Monday March 02, 2026 9:15:00AM");
    std::string const headerLines = "KVR Version" + blanks(29) + "6.15.11.0 2022-11-01\r\n" +
                                    "Time Generated" + blanks(26) + "Monday March 02, 2026 9:15:00AM\r\n";
    EXPECT_EQ(headerLines + "\r\nDevice Summary:\r\n\r\nNo supported controllers were detected.\r\n\r\n",
              output(top, TVKSDL::SDLOutputText));

    PropertyPtr const controller = device(top, "AC:1", "Array R8 in Slot 2");
    message(controller, "AC:1", "Array R8 in Slot 2", "Warning", "Cache disabled");
    message(controller, "AC:1,PD:3", "Drive 1I:1:3", "Info", "Rebuilding");
    value(section(controller, "Identify Controller"), "Serial Number", "PXT1234");
    // This device has no messages and no sections. It still appears in the summary and gets its
    // own heading, but no error table and no entry in the consolidated report.
    PropertyPtr const other = device(top, "HBA:1", "Host Adapter \xC3\xA9", "HBA");
    // The consolidated report leaves out the Device line for the controller's own message and
    // writes it for the drive's. The rule under a heading counts bytes, not characters: "Report
    // for Host Adapter \xC3\xA9" shows 25 characters but takes 26 bytes, and so 26 dashes.
    EXPECT_EQ(headerLines +
                  "\r\n"
                  "Device Summary:\r\n"
                  "   Array R8 in Slot 2\r\n"
                  "   Host Adapter \xC3\xA9\r\n"
                  "\r\n"
                  "Consolidated Error Report:\r\n"
                  "   Controller: Array R8 in Slot 2\r\n"
                  "     Severity: Warning\r\n"
                  "      Message: Cache disabled\r\n"
                  "   Controller: Array R8 in Slot 2\r\n"
                  "       Device: Drive 1I:1:3\r\n"
                  "     Severity: Info\r\n"
                  "      Message: Rebuilding\r\n"
                  "\r\n"
                  "Report for Array R8 in Slot 2\r\n" +
                  std::string(29, '-') + "\r\n"
                  "\r\n"
                  "Array R8 in Slot 2 : Device Error Report\r\n"
                  "\r\n"
                  "Device" + blanks(13) + "Severity Error" + blanks(10) + "\r\n" +
                  std::string(18, '-') + " -------- " + std::string(14, '-') + " \r\n"
                  "Array R8 in Slot 2 Warning  Cache disabled\r\n"
                  "Drive 1I:1:3" + blanks(7) + "Info     Rebuilding\r\n"
                  "\r\n"
                  "\r\n"
                  "Array R8 in Slot 2 : Identify Controller\r\n"
                  "\r\n"
                  "   Serial Number" + blanks(24) + "PXT1234\r\n"
                  "\r\n"
                  "Report for Host Adapter \xC3\xA9\r\n" +
                  std::string(26, '-') + "\r\n"
                  "\r\n",
              output(top, TVKSDL::SDLOutputText));
}

} // namespace

}  // namespace ReportTextWriterTest
