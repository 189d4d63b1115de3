// The report parser reads a report back, from its rendered text or from its
// tree: header values, controllers, RIS sections with their device lists and
// decoded data areas, and writes them as controller information and
// event-log JSON.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "sdl/ReaderTexts.h"
#include "sdl/ReportTrees.h"
#include "common/streams/OutputStreamToBuffer.h"
#include "common/TempDir.h"
#include "sdl/readers/ReportParser.h"
#include "sdl/readers/ReportTreeScanner.h"

namespace ReportParserTest {

namespace {

using namespace std::string_literals;
using ReaderTexts::Record;
using ReportTrees::PropertyPtr;
using TVKSDL_PRIVATE::ReportParser;

// A "Device Number" table: one row per device, its position, the device and
// a status.
void deviceTable(PropertyPtr const& section, std::vector<std::string> const& devices)
{
    // The device lists expected from the parser hold just the Device column. Position and Status
    // are there so that the parser has to pick the right column out of several.
    PropertyPtr const table =
        ReportTrees::node(section, "MetaPropertyStructure", {{"id", "Device Number"}, {"value", "2"}});
    for (std::size_t n = 0; n < devices.size(); ++n) {
        PropertyPtr const row = ReportTrees::node(table, "MetaStructure", {{"id", std::to_string(n)}});
        // Positions count from 1 while the row ids count from 0.
        ReportTrees::value(row, "Position", std::to_string(n + 1));
        ReportTrees::value(row, "Device", devices[n]);
        ReportTrees::value(row, "Status", n == 0 ? "OK" : "Failed");
    }
}

// A RIS section of `controller` with its device table, signature and the
// hex dump of `area`.
void risSection(PropertyPtr const& controller, char const* id, std::vector<std::string> const& devices,
                std::vector<std::uint8_t> const& area)
{
    // The id decides whether the parser takes the section for a data area; the tests use "RIS Data
    // Area" and "VelaArray Configuration Metadata", and both are read the same way.
    PropertyPtr const section = ReportTrees::section(controller, id);
    deviceTable(section, devices);
    ReportTrees::value(section, "RIS Signature", "VELA-RIS-0002");
    // The area travels as hex text, so serial number and events reach the parser only after this
    // dump has been turned back into bytes.
    ReportTrees::value(section, "RIS Hex Dump", ReaderTexts::hex(area));
}

PropertyPtr controller(PropertyPtr const& report, std::string const& id, std::string const& name)
{
    PropertyPtr const device = ReportTrees::device(report, id, name);
    // Controllers get this section even when they have no data area, as AC:3 does. Its firmware
    // version appears in neither output.
    ReportTrees::value(ReportTrees::section(device, "Identify Controller"), "Firmware Version", "1.25");
    return device;
}

// Three events at ring positions 1 to 3.
std::vector<std::uint8_t> threeEvents()
{
    // Record 0 and those from 4 on stay at their defaults. If the walk started at the wrong place,
    // a default record would show up among the three expected events.
    std::vector<Record> records(128);
    records[1] = Record{3, 0, 1, {}, 0x07E60B05, 3723};
    // 86400 seconds is one past the last valid second of a day, so this event has an empty
    // timestamp in the JSON. Its parameters say that logical drive 0x12 went from state 3 to state
    // 0.
    records[2] = Record{5, 0, 0, {0x12, 3, 0, 0, 0}, 0x07E60B05, 86400};
    records[3] = Record{11, 0, 0, {0x1234, 0, 0, 0, 0}, 0x07E70101, 0};
    // Count 3 and first index 1 select records 1, 2 and 3; the first index must stay below the
    // count or the walk would start at 0. The serial number carries leading spaces and trailing
    // NULs that must be gone from the output.
    return ReaderTexts::dataArea(0x2024 + 128 * 44, "  PQX1234567\0\0\0\0"s, 3, 1, records);
}

// The defaults describe the ordinary report; a test changes only what it is about and passes the
// same changes on to info and eventLog.
struct Options {
    std::string firstName = "Kestrel 810i in Slot 3";
    std::vector<std::string> firstDevices = {"Drive 1I:1:1", "Drive 1I:1:2"};
    bool tallyVersion = false;
};

// Three controllers: one with a RIS section of three events, one with a
// metadata section without events, one without sections.
PropertyPtr reportTree(Options const& options)
{
    PropertyPtr const report = ReportTrees::root();
    ReportTrees::header(report, "KVR Version", "9.1.0");
    ReportTrees::header(report, "Diagnostic Module Version", "4.2.7");
    // This header is optional and sits between the module version and the time, so the parser has
    // to cope with either pair following the version.
    if (options.tallyVersion)
        ReportTrees::header(report, "TALLYMGR Version", "3.3");
    ReportTrees::header(report, "Time Generated", "Mon Jan 5 10:11:12 2026");
    risSection(controller(report, "AC:1", options.firstName), "RIS Data Area", options.firstDevices,
               threeEvents());
    // The area ends exactly where the ring would begin. It still gives a serial number but no
    // events, so the controller gets an event log with "NumEvents" 0.
    risSection(controller(report, "AC:2", "Kestrel 420 in Slot 5"), "VelaArray Configuration Metadata",
               {"Logical Drive 1"}, ReaderTexts::dataArea(0x2024, "PQ2", 0, 0, {}));
    controller(report, "AC:3", "Osprey 8e in Slot 1");
    return report;
}

// The text road starts from the same tree as the other one, so a difference between the two
// results comes from rendering or scanning and not from the input.
std::string report(Options const& options)
{
    return ReportTrees::output(reportTree(options), TVKSDL::SDLOutputText);
}

struct Outputs {
    bool parsed = false;
    std::string errorText;
    std::string info;
    std::string json;
};

// Both overloads and parseTree end here, so the two roads differ only in their scanner. The
// outputs are written only after a successful parse; after a failure they stay empty and errorText
// is what remains to check.
Outputs parse(Common::shared_ptr<TVKSDL_PRIVATE::ReportScanner> const& scanner)
{
    ReportParser parser(scanner);
    Outputs outputs;
    outputs.parsed = parser.ParseReport();
    outputs.errorText = parser.errorText();
    if (outputs.parsed) {
        outputs.info = ReportTrees::render([&](Common::OutputStream& out) { parser.GetRISInfo(out); });
        outputs.json = ReportTrees::render([&](Common::OutputStream& out) { parser.GetEventLogJSON(out); });
    }
    return outputs;
}

Outputs parse(std::string const& text)
{
    return parse(ReaderTexts::scanner(text));
}

// The road of the controller-information and event-log commands.
Outputs parseTree(PropertyPtr const& tree)
{
    return parse(Common::shared_ptr<TVKSDL_PRIVATE::ReportScanner>(new TVKSDL_PRIVATE::ReportTreeScanner(tree)));
}

// What jq prints for `filter` over `json`; empty when jq refuses it.
std::string jq(std::string const& json, std::string const& filter)
{
    TempDir dir;
    dir.write("log.json", json);
    // The filter stands between single quotes in a shell command, so it must not contain one
    // itself. With -j jq prints strings unquoted and without a final newline, so the result can be
    // compared directly.
    std::string const command = "jq -j '" + filter + "' '" + dir.file("log.json") + "' >'" + dir.file("out") +
                                "' 2>/dev/null";
    // The file is read before dir goes out of scope. A failed jq run and a filter that prints
    // nothing both give an empty string, so callers should expect a text that is not empty.
    return std::system(command.c_str()) == 0 ? dir.read("out") : std::string();
}

// Without jq on the path the tests skip the extra check and still compare the whole JSON text.
bool haveJq()
{
    return std::system("jq --version >/dev/null 2>&1") == 0;
}

// The expected controller information for reportTree, with only the first controller's name and
// devices variable. AC:3 has no data area and so neither a device nor a serial line. Each
// controller ends with a blank line and the list adds one more, hence the two at the end. The
// TALLYMGR version is not part of this text.
std::string info(std::string const& firstName, std::string const& firstDevices)
{
    return "Application Name : KVR\n"
           "Version : 9.1.0\n"
           "Diagnostic Module Version : 4.2.7\n"
           "Time Generated : Mon Jan 5 10:11:12 2026\n"
           "\n"
           "Controller List:\n"
           "\n" +
           firstName +
           "\n"
           "Device(s)               : " +
           firstDevices +
           "\n"
           "Controller Serial Number: PQX1234567\n"
           "\n"
           "Kestrel 420 in Slot 5\n"
           "Device(s)               : Logical Drive 1\n"
           "Controller Serial Number: PQ2\n"
           "\n"
           "Osprey 8e in Slot 1\n"
           "\n"
           "\n";
}

// The whole expected JSON, compared byte by byte, including the space behind "Events" : at the end
// of its line. Names and devices must be passed already escaped, as they go in unchanged. The
// TALLYMGR pair is present even when its value is empty, and a controller without a data area has
// no "EventLogs" key. Event IDs count from 1, although the decoder numbers from 0.
std::string eventLog(std::string const& tallyVersion, std::string const& firstName, std::string const& devices)
{
    return R"({
  "RISData":
  {
    "MetaPropertyList":
    [
      { "ID" : "Application Name" , "Value" : "KVR" },
      { "ID" : "Version" , "Value" : "9.1.0" },
      { "ID" : "Diagnostic Module Version" , "Value" : "4.2.7" },
      { "ID" : "TALLYMGR Version" , "Value" : ")" +
           tallyVersion + R"(" },
      { "ID" : "Time Generated" , "Value" : "Mon Jan 5 10:11:12 2026" }
    ],
    "ControllerList":
    [
      {
        "Name" : ")" +
           firstName + R"(",
        "EventLogs" :
           [
             {
               "NumEvents" : "3",
               "Devices" : ")" +
           devices + R"(",
               "Events" : 
                 [
                   {
                     "ID" : "Event 1",
                     "Timestamp" : "2022-11-05 01:02:03",
                     "Class" : "Environment",
                     "Subclass" : "Temperature",
                     "Summary" : "Temp warning.",
                     "Detail" : ""
                   },
                   {
                     "ID" : "Event 2",
                     "Timestamp" : "",
                     "Class" : "Logical Drive",
                     "Subclass" : "Status",
                     "Summary" : "State change.",
                     "Detail" : "State change, logical drive 0x0012. Previous logical drive state (0x03): Logical drive is degraded. New logical drive state (0x00): Logical drive OK. Spare status (0x00): No spare configured"
                   },
                   {
                     "ID" : "Event 3",
                     "Timestamp" : "2023-01-01 00:00:00",
                     "Class" : "Serial Output",
                     "Subclass" : "Data Available",
                     "Summary" : "",
                     "Detail" : "Data 1: 00001234."
                   }
                 ]
             }
           ]
      },
      {
        "Name" : "Kestrel 420 in Slot 5",
        "EventLogs" :
           [
             {
               "NumEvents" : "0",
               "Devices" : "Logical Drive 1",
               "Events" : 
                 [
                 ]
             }
           ]
      },
      {
        "Name" : "Osprey 8e in Slot 1"
      }
    ]
  }
}
)";
}

// Both roads, the rendered text and the tree, read the same report.
TEST(ReportParser, RoundTripOfARenderedReport)
{
    Options tally;
    tally.tallyVersion = true;
    for (Outputs const& out : {parse(report(Options{})), parseTree(reportTree(Options{}))}) {
        ASSERT_TRUE(out.parsed) << out.errorText;
        EXPECT_EQ(info("Kestrel 810i in Slot 3", "Drive 1I:1:1,Drive 1I:1:2"), out.info);
        EXPECT_EQ(eventLog("", "Kestrel 810i in Slot 3", "Drive 1I:1:1,Drive 1I:1:2"), out.json);
        if (haveJq()) {
            // Reaching the last event by its path shows that the nesting is right for a JSON
            // reader, beyond the text comparison.
            EXPECT_EQ("Event 3", jq(out.json, ".RISData.ControllerList[0].EventLogs[0].Events[2].ID"));
        }
    }
    // The TALLYMGR line keeps the time generated.
    for (Outputs const& out : {parse(report(tally)), parseTree(reportTree(tally))}) {
        ASSERT_TRUE(out.parsed) << out.errorText;
        // The same information text as without the TALLYMGR header; the extra version shows only
        // in the JSON.
        EXPECT_EQ(info("Kestrel 810i in Slot 3", "Drive 1I:1:1,Drive 1I:1:2"), out.info);
        EXPECT_EQ(eventLog("3.3", "Kestrel 810i in Slot 3", "Drive 1I:1:1,Drive 1I:1:2"), out.json);
    }
}

// Names with control characters, quotes and bytes that are not UTF-8 reach
// both texts cleaned, and the JSON stays valid.
TEST(ReportParser, HostileNamesAreShownCleaned)
{
    Options options;
    // The s suffix keeps the text behind the embedded NUL; without it the name would end there.
    // The bytes \xff, \xc0 and \x80 are not valid UTF-8, and \x1b[2J is a terminal control
    // sequence.
    options.firstName = "Kestrel \"Q\" \\ \x01\t\0x \xff\xc0\x80 \x1b[2J end"s;
    options.firstDevices = {"Drive \"A\"", "\\B\x1f"};
    // U+FFFD, the replacement character, as UTF-8. One stands in for each bad byte, so \xc0\x80
    // becomes two, and control characters count as bad too, the tab included.
    std::string const R = "\xEF\xBF\xBD";
    for (Outputs const& out : {parse(report(options)), parseTree(reportTree(options))}) {
        ASSERT_TRUE(out.parsed) << out.errorText;
        // Only the control and invalid bytes change here. Quotes and backslashes are harmless in
        // plain text and stay as they are.
        EXPECT_EQ(info("Kestrel \"Q\" \\ " + R + R + R + "x " + R + R + R + " " + R + "[2J end",
                       "Drive \"A\",\\B" + R),
                  out.info);
        // The JSON has the same replacements and, on top of them, a backslash before each quote
        // and backslash.
        EXPECT_EQ(eventLog("", "Kestrel \\\"Q\\\" \\\\ " + R + R + R + "x " + R + R + R + " " + R + "[2J end",
                           "Drive \\\"A\\\",\\\\B" + R),
                  out.json);
        if (haveJq()) {
            // Once jq has undone the escaping, the name must equal the one in the information
            // text.
            EXPECT_EQ("Kestrel \"Q\" \\ " + R + R + R + "x " + R + R + R + " " + R + "[2J end",
                      jq(out.json, ".RISData.ControllerList[0].Name"));
        }
    }
}

// Text a device or the PCI ID database gave can neither make a controller
// appear nor hide one: an adapter named like a controller's identify
// section, a drive named like a RIS section and a value holding both.
TEST(ReportParser, OutsideTextCreatesNoControllerInTheTree)
{
    PropertyPtr const tree = reportTree(Options{});
    // This device has the type "HBA", not that of a controller, but its name contains the title
    // the text scanner looks for. The tree scanner can tell them apart by structure.
    PropertyPtr const adapter =
        ReportTrees::device(tree, "HBA:1", "SAS Adapter: Identify Controller", "HBA");
    ReportTrees::value(ReportTrees::section(adapter, "Adapter Information"), "Description",
                       "Bridge : Identify Controller : RIS Data Area");
    // Hangs below the adapter and not the root, so the misleading names are tried at a nested
    // level as well.
    ReportTrees::device(adapter, "HBA:1,PD:0", "Drive: Identify Controller : VelaArray Configuration Metadata",
                        "PhysicalDrive");
    Outputs const out = parseTree(tree);
    ASSERT_TRUE(out.parsed) << out.errorText;
    // The added devices must leave no trace: the result is the one for the plain report, in the
    // same order and with the same data.
    EXPECT_EQ(info("Kestrel 810i in Slot 3", "Drive 1I:1:1,Drive 1I:1:2"), out.info);
    // The text of the same report, read by its markers, finds phantoms.
    EXPECT_NE(info("Kestrel 810i in Slot 3", "Drive 1I:1:1,Drive 1I:1:2"),
              parse(ReportTrees::output(tree, TVKSDL::SDLOutputText)).info);
}

TEST(ReportParser, HeadersThatFail)
{
    std::string const rendered = report(Options{});
    // The device summary follows the header pairs, so cutting here removes all of them and leaves
    // the rest of the report intact.
    std::size_t const summary = rendered.find("\r\nDevice Summary:");
    // Must stop the test, since substr with npos as its start would throw.
    ASSERT_NE(std::string::npos, summary);
    struct Case {
        char const* what;
        std::string text;
        std::string errorText;
    } const cases[] = {
        {"no header", rendered.substr(summary), ""},
        {"an unknown first pair",
         ReaderTexts::pair("Application Mode", "x") + rendered,
         "Invalid pair name received from scanner: Application Mode"},
        {"two header pairs", rendered.substr(rendered.find("Diagnostic Module")), ""},
        {"an empty text", "", ""},
    };
    // Each of these makes ParseReport return false, but only the unknown pair name gives an error
    // text. A header that is missing, or that starts at the diagnostic module version and so lacks
    // the KVR version, fails with an empty one.
    for (Case const& c : cases) {
        Outputs const out = parse(c.text);
        EXPECT_FALSE(out.parsed) << c.what;
        EXPECT_EQ(c.errorText, out.errorText) << c.what;
    }
}

// Data areas are kept by controller name, not by id, so the second "Twin" replaces the areas of
// the first. The controller list still has two entries, and both print the device "second" and
// serial number S2; "first" and S1 appear nowhere.
TEST(ReportParser, RepeatedControllerNamesShareTheLastAreas)
{
    PropertyPtr const root = ReportTrees::root();
    ReportTrees::header(root, "KVR Version", "9.1.0");
    ReportTrees::header(root, "Diagnostic Module Version", "4.2.7");
    ReportTrees::header(root, "Time Generated", "now");
    risSection(controller(root, "AC:1", "Twin"), "RIS Data Area", {"first"}, ReaderTexts::dataArea(0x2024, "S1", 0, 0, {}));
    risSection(controller(root, "AC:2", "Twin"), "RIS Data Area", {"second"}, ReaderTexts::dataArea(0x2024, "S2", 0, 0, {}));
    // One controller's block with its closing blank line. It is expected twice, followed by the
    // newline that ends the list.
    std::string const twin = "Twin\nDevice(s)               : second\nController Serial Number: S2\n\n";
    for (Outputs const& out : {parse(ReportTrees::output(root, TVKSDL::SDLOutputText)), parseTree(root)}) {
        ASSERT_TRUE(out.parsed);
        EXPECT_EQ("Application Name : KVR\nVersion : 9.1.0\nDiagnostic Module Version : 4.2.7\nTime Generated : now\n\n"
                  "Controller List:\n\n" +
                      twin + twin + "\n",
                  out.info);
    }
}

} // namespace

}  // namespace ReportParserTest
