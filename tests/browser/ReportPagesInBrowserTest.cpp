// The report viewer page with an HTML report inside it, and the SSD
// wear-gauge page with script data, opened in headless Chromium. A probe
// script added to a copy of each page records script errors, works the page
// and writes what it found into the page, which --dump-dom hands back.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/ProgramPath.h"
#include "common/TempDir.h"
#include "sdl/ReportTrees.h"
#include "sdl/report/ReportEscaping.h"
#include "sdl/report/ReportPages.h"

namespace {

using namespace ReportTrees;

// Returns the first of two fixed paths that this user may execute, or an empty string when neither
// qualifies. REQUIRE_CHROMIUM turns the empty string into a skip, so openInChromium, which pastes
// the path straight into a shell command, must run after that check.
std::string chromium()
{
    for (char const* candidate : {"/usr/bin/chromium", "/usr/bin/chromium-browser"}) {
        if (access(candidate, X_OK) == 0)
            return candidate;
    }
    return "";
}

// Reads in binary mode, so the bytes arrive unchanged. A file that cannot be opened gives an empty
// string and no error; for a probe, that means an empty script element and so no results in the
// dumped page.
std::string readFile(std::string const& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Puts the probe's source inline, so the page copy needs no extra file beside it. The HTML parser
// ends the element at the first closing script tag, so a probe's source must not contain that tag,
// even inside a string.
std::string probe(char const* name)
{
    return "<script type=\"text/javascript\">\n" + readFile(programRelativePath(DRAVIX_BROWSER_PROBES) + "/" + name) +
           "</script>\n";
}

// A copy of `page` with the error recorder first in its head and `probeName`
// at the end of its body.
std::string withProbe(std::string page, char const* probeName)
{
    // The 6 is the length of the literal head tag, so the recorder lands right behind it and runs
    // before scripts further down the page; errors raised earlier than the recorder would go
    // unseen. The page must contain the tag in exactly this form, without attributes.
    page.insert(page.find("<head>") + 6, "\n" + probe("probe_errors.js"));
    // Searches from the end because a report held inside the page may bring a closing body tag of
    // its own, and the probe belongs to the outer page. At this position the markup before it is
    // already parsed when the probe starts. A page without the tag makes insert throw
    // std::out_of_range.
    page.insert(page.rfind("</body>"), probe(probeName));
    return page;
}

// Opens `file` of `dir` and answers the probe's lines; an empty list when
// the page gave none. `transcript` receives the lines, or why there are none.
std::vector<std::string> openInChromium(TempDir const& dir, std::string const& file, std::string& transcript)
{
    // The shell runs this line, so the paths stand in single quotes and must not contain one
    // themselves. The profile lives in the test's own directory, which keeps runs from sharing
    // browser state. The virtual time budget lets page timers run through up to 5 seconds of
    // simulated time before the DOM is dumped, while timeout ends a browser that hangs for 120
    // real seconds. The DOM goes to dom.html and the browser's messages to chromium.log.
    std::string const command =
        "timeout 120 " + chromium() +
        " --headless --no-sandbox --disable-gpu --disable-quic --no-first-run --disable-background-networking"
        " --disable-component-update --disable-sync --disable-dev-shm-usage --user-data-dir='" +
        dir.file("profile") + "' --window-size=1200,900 --virtual-time-budget=5000 --dump-dom 'file://" +
        dir.file(file) + "' >'" + dir.file("dom.html") + "' 2>'" + dir.file("chromium.log") + "'";
    // On Linux this is the wait status and not the plain exit code: exit code 124, which timeout
    // gives when it ends the browser, shows up in the transcript as 31744 (124 * 256).
    int const status = std::system(command.c_str());
    std::string const dom = dir.read("dom.html");
    std::string const start = "<pre id=\"probe-results\">";
    std::size_t const from = dom.find(start);
    // When the opening tag was not found, `from` is npos and this search gives npos too, so no
    // separate check is needed before it. The results themselves cannot end the search early,
    // because the dump writes a `<` in text as an entity.
    std::size_t const to = dom.find("</pre>", from);
    // A failed browser run counts as no answer even if the dump holds results, since they may be
    // incomplete. The log is put in the transcript because the temporary directory is the other
    // place that holds it.
    if (status != 0 || from == std::string::npos || to == std::string::npos) {
        transcript = "chromium exited with " + std::to_string(status) + "; its log:\n" + dir.read("chromium.log");
        return {};
    }
    std::string text = dom.substr(from + start.size(), to - from - start.size());
    // The ampersand must come last. A probe text `&lt;` is dumped as `&amp;lt;`, and this order
    // restores `&lt;`; decoding the ampersand first would go on to make it `<`. The decoding lets
    // the tests compare against plain text such as Drive <i>2</i> & 'co'.
    for (auto const& [entity, character] : {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}})
        text = TVKSDL_PRIVATE::ReplaceAll(text, entity, character);
    std::vector<std::string> lines;
    std::istringstream in(text);
    // Blank lines are kept, and a final newline adds no extra entry. An empty results element
    // therefore gives an empty list as well, in that case with an empty transcript.
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    transcript = text;
    return lines;
}

// Keeps the order of the lines, so callers can compare a whole group in sequence. The prefix is
// taken literally: "summary " with its space leaves out "after summary: ...", which does not start
// with it.
std::vector<std::string> matching(std::vector<std::string> const& lines, std::string const& prefix)
{
    std::vector<std::string> found;
    for (std::string const& line : lines) {
        if (line.starts_with(prefix))
            found.push_back(line);
    }
    return found;
}

// Has to be a macro: GTEST_SKIP returns from the function it stands in, so inside a helper it
// would end the helper and let the test go on. The semicolon at the place of use completes the
// statement.
#define REQUIRE_CHROMIUM()                                                                                      \
    if (chromium().empty())                                                                                      \
    GTEST_SKIP() << "browser: SKIPPED: chromium is not installed (./scripts/run-tests.sh installs it when the "  \
                    "browser label runs)"

// Two controllers with drives, long enough that every link must scroll.
PropertyPtr viewerReport()
{
    PropertyPtr const report = root("KVRReport");
    header(report, "KVR Version", "6.15.11.0 2022-11-01");
    header(report, "Time Generated", "Monday March 02, 2026 9:15:00AM");
    // Fills a section with predictable rows, for example Counter 3 = 21. Their number is what
    // matters: each controller gets 30 + 20 rows of its own and 25 for each of two drives, 200
    // rows in the whole report. With too few, a target near the end could not be scrolled to the
    // top of the window.
    auto const fill = [](PropertyPtr const& section, int count) {
        for (int i = 0; i < count; ++i)
            value(section, "Counter " + std::to_string(i), std::to_string(i * 7));
    };
    for (int c = 1; c <= 2; ++c) {
        std::string const id = "AC:" + std::to_string(c);
        PropertyPtr const controller = device(report, id, "Vela Array R8 in Slot " + std::to_string(c));
        if (c == 1)
            controller->attributes()["isEmbedded"] = "True";
        message(controller, id, "Vela Array R8 in Slot " + std::to_string(c), "Warning", "Cache disabled");
        fill(section(controller, "Identify Controller"), 30);
        fill(section(controller, "Cache Status", "Gen2"), 20);
        for (int d = 1; d <= 2; ++d) {
            // Only the second drive of the first controller gets quotes in its ID and markup in
            // its name. The ID AC:1,PD:2'q" tries the links with both kinds of quote, and the name
            // tries the captions with a tag and an ampersand. Both texts reappear literally in the
            // expected lines of the viewer test.
            std::string const driveID = id + ",PD:" + std::to_string(d) + (c == 1 && d == 2 ? "'q\"" : "");
            std::string const name = c == 1 && d == 2 ? "Drive <i>2</i> & 'co'" : "Drive 1I:1:" + std::to_string(d);
            PropertyPtr const drive = device(controller, driveID, name, "PhysicalDrive");
            message(controller, driveID, name, "Critical", "Drive failed");
            fill(section(drive, "Drive Status"), 25);
        }
    }
    return report;
}

// Compares the probe's complete output, so an additional, missing or reordered line fails the
// test. A change to viewerReport that adds a device or section therefore needs its line added here
// too.
TEST(ReportViewerPage, LinksBringTheirTargetsToTheTop)
{
    REQUIRE_CHROMIUM();
    TempDir dir;
    std::string const page = TVKSDL_PRIVATE::KVRReportPage(output(viewerReport(), TVKSDL::SDLOutputHTML));
    dir.write("KVRReport.htm", withProbe(page, "probe_viewer.js"));
    std::string transcript;
    std::vector<std::string> const lines = openInChromium(dir, "KVRReport.htm", transcript);
    // Stops here when there are no lines, since the later comparisons would only repeat that one
    // failure. The SCOPED_TRACE that follows attaches the probe's output to each later failure in
    // the test.
    ASSERT_FALSE(lines.empty()) << transcript;
    SCOPED_TRACE(transcript);

    EXPECT_EQ(std::vector<std::string>{}, matching(lines, "ERROR"));
    // The device and section lines stand in byte order, not report order. A comma sorts before a
    // colon, so "device AC:1,PD:1:" comes ahead of "device AC:1:", and a space sorts before both,
    // which puts a controller's own sections ahead of those of its drives.
    std::vector<std::string> expected = {
        "container fills the window",
        "device AC:1,PD:1: at top",
        "device AC:1,PD:2'q\": at top",
        "device AC:1: at top",
        "device AC:2,PD:1: at top",
        "device AC:2,PD:2: at top",
        "device AC:2: at top",
        "section AC:1 / Cache Status: at top",
        "section AC:1 / Identify Controller: at top",
        "section AC:1,PD:1 / Drive Status: at top",
        "section AC:1,PD:2'q\" / Drive Status: at top",
        "section AC:2 / Cache Status: at top",
        "section AC:2 / Identify Controller: at top",
        "section AC:2,PD:1 / Drive Status: at top",
        "section AC:2,PD:2 / Drive Status: at top",
        "top link: at top",
        "elements from texts: 0",
        "hostile caption: Drive <i>2</i> & 'co'",
        "font sizes: tr.captionRow th, table.dataTable caption, table.dataTable td 11.2px",
    };
    EXPECT_EQ(expected, lines);
}

// One SSD of each wear class and interface; two behind a host bus adapter,
// one of them without wear data.
PropertyPtr ssdReport()
{
    PropertyPtr const report = root("SSDWearGaugeReport");
    header(report, "KVR Version", "6.15.11.0");
    header(report, "Diagnostic Module Version", "6.15.11.0 2022-11-01");
    header(report, "Time Generated", "Monday March 02, 2026 9:15:00AM");
    using Values = std::vector<std::pair<std::string, std::string>>;
    auto const addSection = [](PropertyPtr const& device, std::string const& id, Values const& values) {
        PropertyPtr const s = section(device, id);
        for (auto const& [name, text] : values)
            value(s, name, text);
    };
    // Builds a drive with an identity section and a wear section. The identity section's name
    // depends on the type: drives behind the host bus adapter use "Physical Drive Info", the
    // others "Physical Drive Status". The drive is returned so that a caller can still set
    // attributes on it.
    auto const drive = [&](PropertyPtr const& parent, std::string const& id, std::string const& name,
                           std::string const& type, Values const& identity, Values const& wear) {
        PropertyPtr const d = device(parent, id, name, type);
        addSection(d, type == "NonVelaArrayPhysicalDrive" ? "Physical Drive Info" : "Physical Drive Status", identity);
        addSection(d, "SSD Wear Gauge", wear);
        return d;
    };

    PropertyPtr const raid = device(report, "AC:1", "Vela Array R8 in Slot 1");
    addSection(raid, "Identify Controller", {{"Even More Controller Flags", "0x00004000"}});
    addSection(raid, "Controller Status", {{"Status", "OK"}});
    // The failed drive. Utilization 99 leaves 1.00% in its label, and the full log gives its wear
    // text, ahead of the wearout flag that is set as well. Box, bay and PHY count are written in
    // hex and expected in decimal, as in Box 1.
    drive(raid, "AC:1,PD:1", "Drive 1I:1:1", "PhysicalDrive",
          {{"Device Type", "0x02"}, {"Total Blocks", "143374738"}, {"Logical Block Size", "512"},
           // Box and bay as the drive dumps write them.
           {"Physical Box", "0x01"}, {"Physical Bay", "0x01"}, {"Physical Port", "1I"}, {"Drive Model", "VX-S72"},
           {"Drive Serial Number", "S0001"}, {"Drive Firmware Revision", "F100"}, {"Current Temperature", "35"},
           {"Maximum Temperature", "255"}, {"PHY Count", "0x2"}, {"Drive Type", "Data Drive"}},
          {{"Status", "FAILED"}, {"Supported", "TRUE"}, {"Utilization", "99"}, {"Has Smart Trip SSD Wearout", "TRUE"},
           {"Log Full", "TRUE"}});
    // Reaches the wearout class by its flag alone: 40% utilization and 400 remaining days would
    // not suggest it. Its size is 8386000 * 512 = 4293632000 bytes, shown as 4.3 GB. With no port,
    // box or bay given, its label ends after the drive type.
    drive(raid, "AC:1,PD:2", "Drive 1I:1:2", "PhysicalDrive",
          {{"Device Type", "0x01"}, {"Total Blocks", "8386000"}, {"Logical Block Size", "512"},
           {"Vela Carrier Authentication", "1"}, {"Drive Authentication", "0x80"},
           {"Vela Carrier Application Version", "2.10"}, {"Vela Carrier Bootloader Version", "1.02"}},
          {{"Status", "OK"}, {"Supported", "TRUE"}, {"Utilization", "40"}, {"Has Smart Trip SSD Wearout", "TRUE"},
           {"Remaining Days Until Wearout", "400"}, {"Power On Hours", "1200"}});
    // Carries both warnings, the 56-day one and the 2% one, so the summary lists it under two
    // headings. Box and bay of 0 still appear in the label, while the details add "(Not
    // Applicable)". Its size is 1953525168 * 512 bytes, about 1 TB.
    drive(raid, "AC:1,PD:3", "Drive 1I:1:3", "PhysicalDrive",
          {{"Device Type", "0x09"}, {"Total Blocks", "1953525168"}, {"Logical Block Size", "512"},
           {"Physical Box", "0"}, {"Physical Bay", "0"}, {"Location Hint", "None"}},
          {{"Status", "OK"}, {"Supported", "TRUE"}, {"Utilization", "97.5"}, {"Has 56 Day Warning", "TRUE"},
           {"Has Utilization Warning", "2PERCENT"}, {"Remaining Days Until Wearout", "30"}});
    // Has no wear warning at all, yet its REBUILDING status places it under Warning Status and
    // keeps it visible with Hide OK. This separates drive status from wear status, which stays OK
    // in its details. 1000 blocks of 4096 bytes give the 4 MB in its label.
    drive(raid, "AC:1,PD:4", "Drive 1I:1:4", "PhysicalDrive",
          {{"Device Type", "0x02"}, {"Total Blocks", "1000"}, {"Logical Block Size", "4096"}},
          {{"Status", "REBUILDING"}, {"Supported", "TRUE"}, {"Utilization", "10"}});

    PropertyPtr const hba = device(report, "HBA:1", "Vela Host Bus Adapter H2", "HBA");
    // The enclosure adds a level between adapter and drives. The expected trees show the drives
    // directly under the adapter, with no heading for the enclosure.
    PropertyPtr const enclosure = device(hba, "HBA:1,E:1", "Enclosure 1", "StorageEnclosure");
    PropertyPtr const sas = drive(enclosure, "HBA:1,PD:5", "Solid State SAS Drive VX-100", "NonVelaArrayPhysicalDrive",
                                  {{"Interface", "SAS_SSD"}, {"Total Blocks", "1000000"}, {"Logical Block Size", "4096"},
                                   {"Physical Box", "2"}, {"Physical Bay", "5"}, {"Physical Port", "9Z"},
                                   {"Serial Number", "S0005"}, {"Location Hint", "Front bay"}},
                                  {{"Status", "OK"}, {"Supported", "TRUE"}, {"Utilization", "42"},
                                   {"Remaining Days Until Wearout", "100"}});
    // Differs on purpose from the Physical Port value 9Z in the section above: the expected label
    // says Port 2I, so the attribute has to win over the section's value.
    sas->attributes()["port"] = "2I";
    // Has no size, location or utilization, so its label is just the drive's name and its bar a
    // plain 100px. It counts as OK for grouping, disappears with Hide OK and with the VelaSSD
    // filter, and still counts among the two NVMe drives and six SSDs of the summary.
    drive(enclosure, "HBA:1,PD:6", "Solid State Drive VX-200", "NonVelaArrayPhysicalDrive",
          {{"Interface", "NVME_SSD"}}, {{"Status", "OK"}, {"Supported", "FALSE"}});
    return report;
}

TEST(SSDWearGaugePage, ViewsOfTheFixture)
{
    REQUIRE_CHROMIUM();
    TempDir dir;
    dir.write("VelaSSDWearGaugeReport.js", output(ssdReport(), TVKSDL::SDLOutputSSDScript, true));
    dir.write("VelaSSDWearGaugeReport.htm",
              withProbe(std::string(TVKSDL_PRIVATE::VelaSSDWearGaugeReportPage), "probe_ssd.js"));
    std::string transcript;
    std::vector<std::string> const lines = openInChromium(dir, "VelaSSDWearGaugeReport.htm", transcript);
    ASSERT_FALSE(lines.empty()) << transcript;
    SCOPED_TRACE(transcript);
    EXPECT_EQ(std::vector<std::string>{}, matching(lines, "ERROR"));

    // The labels are derived from the values in ssdReport and serve as keys in the tree, bar and
    // details lines below. A changed utilization, size or location in the fixture must be carried
    // over here.
    std::string const failed = "(Usage Remaining: 1.00%) 72 GB SAS SSD at Port 1I : Box 1 : Bay 1";
    std::string const nvme = "(Usage Remaining: 2.50%) 1 TB NVMe SSD at Box 0 : Bay 0";
    std::string const sata = "(Usage Remaining: 60%) 4.3 GB SATA SSD";
    std::string const rebuilding = "(Usage Remaining: 90%) 4 MB SAS SSD";
    std::string const behindHBA = "(Usage Remaining: 58%) SAS SSD VX-100 at Port 2I : Box 2 : Bay 5";
    std::string const unsupported = "Solid State Drive VX-200";
    std::string const raid = "[Vela Array R8 in Slot 1]", hba = "[Vela Host Bus Adapter H2]";
    // Writes a tree view as one line, with group headings in brackets: raid and hba alone give
    // "[Vela Array R8 in Slot 1] | [Vela Host Bus Adapter H2]".
    auto const tree = [](std::vector<std::string> const& entries) {
        std::string joined;
        for (std::string const& entry : entries)
            joined += (joined.empty() ? "" : " | ") + entry;
        return joined;
    };
    // The trees follow from the fixture's values. By Days Left, the NVMe drive with 30 days
    // precedes the SATA drive with 400, and the two array drives without a figure come last in
    // report order. By Drive Type, NVMe precedes SAS and SAS precedes SATA. Bars split 100px
    // between remaining and used: 2.5% remaining is expected as 3px and 97px.
    std::vector<std::string> const expected = {
        "banner: VelaSSD Wear Gauge ReportVersion: 6.15.11.0",
        "overall: SSDs Overall StatusTime GeneratedMonday March 02, 2026 9:15:00AMDiagnostic Module Version"
        "6.15.11.0 2022-11-01View Summary [#CE0000]",
        "view: Solid State Drives and Devices++- -Group By ControllerStatusSort By WearDays LeftDrive Type"
        "Filter By AllHide OKVelaSSD",
        // Sorted by class, then stably by the key; grouped in the order of first members.
        "tree Controller Wear All: " + tree({raid, failed, nvme, sata, rebuilding, hba, behindHBA, unsupported}),
        "tree Status Wear All: " + tree({"[Failed Status]", failed, "[Warning Status]", sata, rebuilding,
                                         "[Informational Status]", nvme, "[OK Status]", behindHBA, unsupported}),
        "tree Status Wear Hide OK: " + tree({"[Failed Status]", failed, "[Warning Status]", sata, rebuilding,
                                             "[Informational Status]", nvme}),
        "tree Controller Wear Hide OK: " + tree({raid, failed, nvme, sata, rebuilding}),
        "tree Controller Wear VelaSSD: " + tree({raid, failed, nvme, sata, rebuilding, hba, behindHBA}),
        "tree Controller Days Left All: " + tree({raid, nvme, sata, failed, rebuilding, hba, behindHBA, unsupported}),
        "tree Controller Drive Type All: " +
            tree({raid, nvme, failed, rebuilding, sata, hba, unsupported, behindHBA}),
        "tree Status Drive Type All: " + tree({"[Failed Status]", failed, "[Warning Status]", rebuilding, sata,
                                               "[Informational Status]", nvme, "[OK Status]", unsupported, behindHBA}),
        "collapsed: " + tree({raid, hba}),
        "first group toggled: " + tree({raid, hba, behindHBA, unsupported}),
        "summary Total SSDs with Wearout Status = 2",
        "summary Total SAS SSDs = 3",
        "summary Total SATA SSDs = 1",
        "summary Total NVMe SSDs = 2",
        "summary Total SSDs = 6",
        "bar " + failed + ": #CE0000 1px,  99px",
        "bar " + nvme + ": #258DED 3px,  97px",
        "bar " + sata + ": #FFD600 60px,  40px",
        "bar " + rebuilding + ": #40D929 90px,  10px",
        "bar " + behindHBA + ": #40D929 58px,  42px",
        "bar " + unsupported + ": #F4F4F4 100px",
        "details " + failed + ": header: 72 GB SAS SSD at Port 1I : Box 1 : Bay 1",
        "details " + failed + ": SSD Wear Status = The VelaSSD Wear Gauge log is full. Wear gauge parameters are "
                              "not available.",
        "details " + failed + ": Physical Drive Status = Failed",
        "details " + failed + ": Size = 72 GB",
        "details " + failed + ": PHY Count = 2",
        "details " + nvme + ": SSD Wear Status = SSD has less than 2% of usage remaining before wearout. It has "
                            "less than an estimated 56 days before it reaches the maximum usage limit and should be "
                            "replaced as soon as possible.",
        "details " + nvme + ": Usage Remaining = 2.50%",
        "details " + nvme + ": Box = 0 (Not Applicable)",
        "details " + nvme + ": Bay = 0 (Not Applicable)",
        "details " + rebuilding + ": SSD Wear Status = OK",
        "details " + rebuilding + ": Physical Drive Status = Rebuilding",
        "details " + behindHBA + ": SSD Wear Status = OK",
        "details " + behindHBA + ": Size = 4 GB",
        "details " + behindHBA + ": Location Hint = Front bay",
        "details " + unsupported + ": SSD Wear Status = Not Supported",
        "focused: SSDLabelSelected",
        "after summary: 0 selected, VelaSSD Wear Gauge Summary",
    };
    // Checks presence only, so neither the order of these lines nor further output from the probe
    // matters here. Each missing line is reported by itself. The summary and the selected drive
    // are compared in full below.
    for (std::string const& line : expected)
        EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), line)) << line;

    // The complete summary in order, which also proves that no drive is listed where it does not
    // belong. The two drives under the wearout heading match the count of 2 above them.
    EXPECT_EQ((std::vector<std::string>{
                  "summary header: VelaSSD Wear Gauge Summary",
                  "summary ## Summary",
                  "summary Total SSDs with Wearout Status = 2",
                  "summary Total SAS SSDs = 3",
                  "summary Total SATA SSDs = 1",
                  "summary Total NVMe SSDs = 2",
                  "summary Total SSDs = 6",
                  "summary ## SSDs with Wearout Status",
                  "summary Note: The following listed SSDs have reached the maximum rated usage limit for writes "
                  "(wearout) and should be replaced immediately.",
                  "summary 72 GB SAS SSD on Vela Array R8 in Slot 1 at Port 1I : Box 1 : Bay 1",
                  "summary 4.3 GB SATA SSD on Vela Array R8 in Slot 1",
                  "summary ## SSDs with Less Than an Estimated 56 Days of Life Remaining",
                  "summary Note: The following listed SSDs have less than an estimated 56 days of life remaining "
                  "before wearout and should be replaced as soon as possible.",
                  "summary 1 TB NVMe SSD on Vela Array R8 in Slot 1 at Box 0 : Bay 0",
                  "summary ## SSDs with Less Than 2% Usage Remaining",
                  "summary Note: The following listed SSDs have less than 2% usage remaining before wearout.",
                  "summary 1 TB NVMe SSD on Vela Array R8 in Slot 1 at Box 0 : Bay 0",
              }),
              matching(lines, "summary "));

    // The details of the SATA drive are compared as a whole, so an unexpected row fails too; for
    // the other drives the list above picks out single rows. Utilization 40 appears here in three
    // forms: 60% remaining, 40.00% used and a large bar of 120px, two pixels for each percent
    // remaining.
    std::string const selected = "details " + sata + ": ";
    EXPECT_EQ((std::vector<std::string>{
                  selected + "header: (Usage Remaining: 60%)4.3 GB SATA SSD [large bar #FFD600 120px]",
                  selected + "## VelaSSD Status",
                  selected + "SSD Wear Status = SSD has reached the maximum rated usage limit for writes (wearout) "
                             "and should be replaced immediately.",
                  selected + "Power On Hours = 1200",
                  selected + "Estimated Life Remaining Based On Workload To Date = 400 day(s)",
                  selected + "Usage Remaining = 60%",
                  selected + "SSD Utilization = 40.00%",
                  selected + "## Physical Drive",
                  selected + "Physical Drive Status = OK",
                  selected + "Size = 4.3 GB",
                  selected + "Drive Type = Solid State SATA Drive",
                  selected + "## Physical Drive Authentication",
                  selected + "Drive Authentication Status = OK",
                  selected + "Drive Carrier Authentication Status = OK",
                  selected + "Vela Carrier Application Version = 2.10",
                  selected + "Vela Carrier Bootloader Version = 1.02",
              }),
              matching(lines, selected));
}

} // namespace
