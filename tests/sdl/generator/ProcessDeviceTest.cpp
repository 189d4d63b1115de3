// The device walk: elements made per device and mode, the progress calls in
// order, stop requests, the order of children.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GeneratorFixtures.h"
#include "SimulatedWalkController.h"
#include "sdl/presenter/KVRPresenter.h"

namespace ProcessDeviceTest {

namespace {

using namespace GeneratorFixtures;
using TVKSDL_PRIVATE::CKVRPresenter;

// These type names choose the kind of element, but the mapping is not one to one: a device of type
// FAILED also comes out with deviceType "ArrayController", as F9 does in the full report.
char const AC[] = "ATTR_VALUE_TYPE_ARRAY_CONTROLLER";
char const FAILED[] = "ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER";
char const HBA[] = "ATTR_VALUE_TYPE_HBA";
char const PD[] = "ATTR_VALUE_TYPE_PHYSICAL_DRIVE";
char const NVPD[] = "ATTR_VALUE_TYPE_NON_VELAARRAY_PHYSICAL_DRIVE";
char const ARRAY[] = "ATTR_VALUE_TYPE_ARRAY";
char const LOGICAL[] = "ATTR_VALUE_TYPE_LOGICAL_DRIVE";
char const ENCLOSURE[] = "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE";
char const EXPANDER[] = "ATTR_VALUE_TYPE_EXPANDER";
char const PORT[] = "ATTR_VALUE_TYPE_PORT";

// The walk orders drives below a controller or adapter by this attribute, so rows can be listed
// out of port order on purpose.
std::pair<std::string, std::string> port(std::string const& name)
{
    return {"ATTR_NAME_PORT", name};
}

// The SSD report selects drives by this value: SAS_SSD, SATA_SSD, NVME_SSD and NVME_SSD_4K are
// shown, while SAS, SATA and a missing attribute are not.
std::pair<std::string, std::string> interface(std::string const& name)
{
    return {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_" + name};
}

class ProcessDevice : public GeneratorFixtures::GeneratorTest {
protected:
    // A simulated controller in the embedded slot, below it (in tree order)
    // drive 1 with a workload log, a port holding drive 2, an array and
    // drive 3 without diagnostic read; then an offline failed controller.
    // Drives 1 and 2 keep the same metadata region, drive 3 none.
    void useControllerTree()
    {
        walk.reset();  // one simulated platform at a time
        // Without the reset above, the new object would be built before the assignment destroyed
        // the old one, so two would exist for a moment. StopRequests calls this method three times
        // in one test.
        walk = std::make_unique<SimulatedWalkController>();
        // Drives 1 and 2 get identical bytes, which is why they share one metadata section listing
        // "0x0001 0x0002" while drive 3 gets a section of its own.
        Bytes const region = SimulatedWalkController::region("CREATORAAAAAAAA1");
        // A parent's row must come before its children's, because buildDevices looks the parent up
        // with at(), which throws for an unknown id. Where a row brings its own device, the row's
        // type is not used. The fifth value, false for P0, D3 and F9, leaves the diagnostic read
        // off.
        useDevices({
            {"A1", AC, "", {{"ATTR_NAME_SLOT", "0b"}}, true, walk->controller("A1")},
            {"D1", PD, "A1", {port("1I")}, true, walk->drive("D1", 1, region)},
            {"P0", PORT, "A1", {}, false},
            {"D2", PD, "P0", {port("2I")}, true, walk->drive("D2", 2, region)},
            {"AR", ARRAY, "A1"},
            {"D3", PD, "A1", {port("3I")}, false, walk->drive("D3", 3)},
            {"F9", FAILED, "", {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OFFLINE"}}, false},
        });
        // The figures are chosen to give round results: 2000000000 blocks of 512 bytes are 1.024
        // TB read and 3000000000 are 1.536 TB written. 8760 hours make 12 months, so the rate is
        // 2.56 / 12 = 0.213333 TB a month.
        walk->workload("D1", 8760, 2000000000, 3000000000);
    }

    // The text with each "{id}" replaced by that device's marketing name.
    std::string named(std::string text) const
    {
        // The braces keep plain ids such as id="A1" untouched. Call this after the devices are
        // built, since a placeholder without a device stays in the text. The search resumes at the
        // start of the inserted name, so a marketing name must not contain its own placeholder.
        for (auto const& [id, device] : devices) {
            std::string const placeholder = "{" + id + "}";
            for (auto at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at)) {
                text.replace(at, placeholder.size(), CKVRPresenter::marketingName(device));
            }
        }
        return text;
    }

    Texts named(Texts texts) const
    {
        for (std::string& text : texts) {
            text = named(text);
        }
        return texts;
    }

    // The text with each value of more than 60 characters cut to its first
    // 48 and "...".
    static std::string cut(std::string text)
    {
        // Meant for the hex dumps: 8192 bytes print as 24575 characters, of which the first 48 (16
        // bytes, each with its blank) are kept. The size attribute is not touched, so the full
        // length still shows in the comparison.
        std::string const opening = "value=\"";
        for (auto at = text.find(opening); at != std::string::npos; at = text.find(opening, at + 1)) {
            auto const from = at + opening.size();
            auto const to = text.find('"', from);
            if (to != std::string::npos && to - from > 60) {
                text.replace(from + 48, to - from - 48, "...");
            }
        }
        return text;
    }

    // The value of the first row `label` after `from` in the text.
    static std::string valueAfter(std::string const& text, std::string const& label, std::size_t from = 0)
    {
        // Relies on the dump writing attributes in key order, so that "value" follows "id" on the
        // same row; 7 is the length of the opening value=". The label must belong to a row that
        // has a value, or the next row's value would be returned.
        auto const row = text.find("id=\"" + label + "\"", from);
        if (row == std::string::npos) {
            return "<none>";
        }
        auto const value = text.find("value=\"", row) + 7;
        return text.substr(value, text.find('"', value) - value);
    }

    int performs(std::string const& id, char const* operation) const
    {
        auto const found = devices.at(id)->getOperation(operation);
        return found ? dynamic_cast<StandInOperation&>(*found).performed : -1;
    }

    // Tests that loop over cases replace this root each round, so that a dump holds the elements
    // of one walk only.
    PropertyPtr report = newElement("KVRReport");
    RecordingReporter reporter;
    std::unique_ptr<SimulatedWalkController> walk;
};

// The expected text needs the "tree" delimiter because "(TB/Yr)" followed by a quote would end a
// plain raw string. For text values, size is the length of the text: "0x0001 0x0002" gives 6 + 1 +
// 6 = 13. The 29 beside each device placeholder therefore also fixes the length of the marketing
// names. For the hex dump, size counts bytes.
TEST_F(ProcessDevice, FullReportElementsAndProgress)
{
    useControllerTree();
    generator.m_pReporter = &reporter;
    // ProcessDevice does not work out this number or the overall count but hands both on to the
    // reporter, so the test sets them. Six is A1, AR, D1, D2, D3 and F9; the port does not count.
    generator.m_nControllersFound = 1;
    generator.m_nOverallCount = 6;
    generator.ProcessDevice(devices.at("root"), report, false, false);

    // The controller's metadata read from its drives follows its own
    // sections (the drive without a region under the empty image first);
    // then the array, then the rest by port; the port's drive goes to the
    // controller's element; drive 1's workload log follows its sections; the
    // drive without diagnostic read and the failed controller's sections are
    // missing.
    EXPECT_EQ(cut(dumpChildren(report)), named(R"tree(Device deviceType="ArrayController" id="A1" isEmbedded="True" marketingName="{A1}"
  Errors
  MetaStructure id="Section A1"
  MetaStructure id="VelaArray Configuration Metadata"
    MetaPropertyStructure id="Device Number" size="6" type="char []" value="0x0003"
      MetaStructure
        MetaProperty id="Position" size="1" type="char []" value="3"
        MetaProperty id="Device" size="29" type="char []" value="{D3}"
        MetaProperty id="Status" size="13" type="char []" value="Informational"
    MetaProperty id="RIS Hex Dump" size="0" type="BYTE []" value=""
  MetaStructure id="VelaArray Configuration Metadata"
    MetaPropertyStructure id="Device Number" size="13" type="char []" value="0x0001 0x0002"
      MetaStructure
        MetaProperty id="Position" size="1" type="char []" value="1"
        MetaProperty id="Device" size="29" type="char []" value="{D1}"
        MetaProperty id="Status" size="13" type="char []" value="Informational"
      MetaStructure
        MetaProperty id="Position" size="1" type="char []" value="2"
        MetaProperty id="Device" size="29" type="char []" value="{D2}"
        MetaProperty id="Status" size="13" type="char []" value="Informational"
    MetaProperty id="RIS Signature" size="8" type="char []" value="KVSD_RIS"
    MetaProperty id="RIS Hex Dump" size="8192" type="BYTE []" value="00 00 00 00 00 00 00 00 4b 56 53 44 5f 52 49 53 ..."
  Device deviceType="Array" id="AR" marketingName="{AR}"
    Errors
    MetaStructure id="Section Ar"
  Device deviceType="PhysicalDrive" id="D1" marketingName="{D1}"
    Errors
    MetaStructure id="Section D1"
    MetaStructure id="Workload Information"
      MetaProperty id="Power-on Hours" size="4" type="char []" value="8760"
      MetaProperty id="Total LBA Read" size="10" type="char []" value="2000000000"
      MetaProperty id="Total LBA Written" size="10" type="char []" value="3000000000"
      MetaProperty id="Workload Rating (TB/Yr)" size="14" type="char []" value="None Available"
      MetaProperty id="Month(s) of Operation" size="9" type="char []" value="12.000000"
      MetaProperty id="Total Bytes Read (TB)" size="8" type="char []" value="1.024000"
      MetaProperty id="Total Bytes Written (TB)" size="8" type="char []" value="1.536000"
      MetaProperty id="Total Combined Read/Write Bytes (TB)" size="8" type="char []" value="2.560000"
      MetaProperty id="Workload Rate (TB/Month)" size="8" type="char []" value="0.213333"
      MetaProperty id="Projected Rate (TB/Year)" size="8" type="char []" value="2.560000"
      MetaProperty id="SSD Usage Remaining (%)" size="14" type="char []" value="Not Applicable"
  Device deviceType="PhysicalDrive" id="D2" marketingName="{D2}"
    Errors
    MetaStructure id="Section D2"
Device deviceType="ArrayController" id="F9" marketingName="{F9}"
  Errors
    Message id="F9" marketingName="{F9}" message="Controller offline error.  The controller is currently offline. Please restart the system." severity="Critical"
)tree"));
    // A device with an element normally makes two calls: the first still carries the previous
    // device's name, the second its own, with the overall index moved on. For D1 these are
    // "1,2,5,{A1},2,6,{AR}" and "1,2,5,{A1},3,6,{D1}". D3 gets no element, so it moves the overall
    // index from 4 to 5 but leaves the controller's device index at 4. That index starts again
    // from 0 at F9.
    EXPECT_EQ(reporter.calls, named(Texts{
                                  "1,0,5,{A1},0,6,",
                                  "1,0,5,{A1},1,6,{A1}",
                                  "1,1,5,{A1},1,6,{A1} (Getting Configuration Metadata)",
                                  "1,1,5,{A1},1,6,{A1} (Getting Configuration Metadata)",
                                  "1,1,5,{A1},2,6,{AR}",
                                  "1,2,5,{A1},2,6,{AR}",
                                  "1,2,5,{A1},3,6,{D1}",
                                  "1,3,5,{A1},3,6,{D1}", // the port: reported, not counted
                                  "1,3,5,{A1},3,6,{D1}",
                                  "1,3,5,{A1},4,6,{D2}",
                                  "1,4,5,{A1},4,6,{D2}", // no diagnostic read: one call only
                                  "1,4,5,{A1},5,6,{D2}", // the controller's closing call
                                  "1,0,1,{F9},5,6,{D2}",
                                  "1,0,1,{F9},6,6,{F9}",
                                  "1,1,1,{F9},6,6,{F9}",
                              }));
    // The region whole, as the drives keep it; read once, each drive in two
    // READs of 8 blocks.
    std::string hex;
    for (std::uint8_t const byte : SimulatedWalkController::region("CREATORAAAAAAAA1")) {
        // Two digits, a blank and the terminating null fill the four characters exactly.
        char digits[4];
        std::snprintf(digits, sizeof digits, "%02x ", byte);
        hex += digits;
    }
    // The report puts blanks between bytes only, so the last one has to go.
    hex.pop_back();
    std::string const tree = dumpChildren(report);
    // The search starts at the signature because the section for drive 3 comes first and has a
    // "RIS Hex Dump" row with an empty value. This compares the whole dump, of which the cut text
    // above shows 16 bytes.
    EXPECT_EQ(valueAfter(tree, "RIS Hex Dump", tree.find("KVSD_RIS")), hex);
    EXPECT_EQ(walk->configurationReads(), 1u);
    // The two 28h commands are the READs: 2 x 8 blocks of 512 bytes make the 8192 bytes of the
    // region. One 4Dh (LOG SENSE) follows, not two as for a drive with a workload log, because D2
    // was given none.
    EXPECT_EQ(walk->commandsOf("D2"), (std::vector<std::uint8_t>{0x28, 0x28, 0x4D}));
    // After the walk these members still refer to the last device visited and to the Errors
    // element below its Device element.
    EXPECT_EQ(generator.m_pCurrentDevice, devices.at("F9"));
    EXPECT_EQ(generator.m_pCurrentErrors->pParent()->getAttribute("id"), "F9");
}

TEST_F(ProcessDevice, WithoutReporterNothingIsReportedAndEverythingIsBuilt)
{
    useControllerTree();
    generator.ProcessDevice(devices.at("root"), report, false, false);
    // Without a reporter the index is not set back at the second controller, so it runs through
    // the devices that got an element: A1, AR, D1, D2 and F9. The overall index and the controller
    // name stay at their initial values.
    EXPECT_EQ(generator.m_nDeviceIndex, 5);
    EXPECT_EQ(generator.m_nOverallIndex, 0);
    EXPECT_EQ(generator.m_controllerName, "");
    EXPECT_EQ(std::distance(report->beginChild(), report->endChild()), 2);
}

TEST_F(ProcessDevice, RISReportShowsTheControllerAlone)
{
    useControllerTree();
    generator.m_pReporter = &reporter;
    // In this mode the walk does not descend from the root: it adds no element and makes no call.
    // That leaves the report and the reporter empty for the second run, which is given the
    // controller itself.
    generator.ProcessDevice(devices.at("root"), report, true, false);
    EXPECT_EQ(dumpChildren(report), "");
    EXPECT_TRUE(reporter.calls.empty());

    generator.ProcessDevice(devices.at("A1"), report, true, false);
    EXPECT_EQ(cut(dumpChildren(report)), named(R"(Device deviceType="ArrayController" id="A1" isEmbedded="True" marketingName="{A1}"
  Errors
  MetaStructure id="Section A1"
  MetaStructure id="VelaArray Configuration Metadata"
    MetaPropertyStructure id="Device Number" size="6" type="char []" value="0x0003"
      MetaStructure
        MetaProperty id="Position" size="1" type="char []" value="3"
        MetaProperty id="Device" size="29" type="char []" value="{D3}"
        MetaProperty id="Status" size="13" type="char []" value="Informational"
    MetaProperty id="RIS Hex Dump" size="0" type="BYTE []" value=""
  MetaStructure id="VelaArray Configuration Metadata"
    MetaPropertyStructure id="Device Number" size="13" type="char []" value="0x0001 0x0002"
      MetaStructure
        MetaProperty id="Position" size="1" type="char []" value="1"
        MetaProperty id="Device" size="29" type="char []" value="{D1}"
        MetaProperty id="Status" size="13" type="char []" value="Informational"
      MetaStructure
        MetaProperty id="Position" size="1" type="char []" value="2"
        MetaProperty id="Device" size="29" type="char []" value="{D2}"
        MetaProperty id="Status" size="13" type="char []" value="Informational"
    MetaProperty id="RIS Signature" size="8" type="char []" value="KVSD_RIS"
    MetaProperty id="RIS Hex Dump" size="8192" type="BYTE []" value="00 00 00 00 00 00 00 00 4b 56 53 44 5f 52 49 53 ..."
)"));
    // Found and total are 0 because this test does not set them. The controller's device count is
    // still 5 although one device is reported, and the last call repeats the one before it as the
    // closing call.
    EXPECT_EQ(reporter.calls, named(Texts{"0,0,5,{A1},0,0,", "0,0,5,{A1},1,0,{A1}",
                                          "0,1,5,{A1},1,0,{A1} (Getting Configuration Metadata)",
                                          "0,1,5,{A1},1,0,{A1} (Getting Configuration Metadata)"}));
    // The drives supply the controller's metadata in this mode, yet their own diagnostic reads do
    // not run.
    EXPECT_EQ(performs("D1", DIAGNOSTIC_READ), 0);
}

TEST_F(ProcessDevice, StopRequests)
{
    struct Case {
        int stopAt;
        int diagnosticReads; // of the controller
        unsigned configurationReads;
        Texts calls;
    };
    // The reporter keeps answering false from call stopAt on, so the closing call is refused too
    // and changes nothing. In the first case the overall index still moves from 0 to 1, while the
    // device name stays empty because the controller was never processed.
    Case const cases[] = {
        // At the first call: nothing performed; the closing call is still made.
        {1, 0, 0, {"0,0,5,{A1},0,0,", "0,0,5,{A1},1,0,"}},
        // At the second: the diagnostic read still runs, nothing is attached.
        {2, 1, 0, {"0,0,5,{A1},0,0,", "0,0,5,{A1},1,0,{A1}", "0,1,5,{A1},1,0,{A1}"}},
        // At the configuration call: that read still runs.
        {3,
         1,
         1,
         {"0,0,5,{A1},0,0,", "0,0,5,{A1},1,0,{A1}", "0,1,5,{A1},1,0,{A1} (Getting Configuration Metadata)",
          "0,1,5,{A1},1,0,{A1} (Getting Configuration Metadata)"}},
    };
    for (Case const& c : cases) {
        // A new tree for each case sets the perform counts and the recorded drive commands back to
        // zero.
        useControllerTree();
        // The indexes and names of a generator last beyond a walk, so each case takes a new one;
        // the expected calls start from 0 and an empty device name.
        TVKSDL_PRIVATE::CReportGenerator walker;
        report = newElement("KVRReport");
        // The reporter compares stopAt with the number of calls it has recorded, so calls left
        // from the previous case would make it stop too early.
        reporter = RecordingReporter();
        reporter.stopAt = c.stopAt;
        walker.m_pReporter = &reporter;
        walker.ProcessDevice(devices.at("A1"), report, false, false);
        // Holds for the third case as well, where both reads have run: the controller's element is
        // attached only if no stop was requested.
        EXPECT_EQ(dumpChildren(report), "") << c.stopAt;
        EXPECT_EQ(reporter.calls, named(c.calls)) << c.stopAt;
        EXPECT_EQ(performs("A1", DIAGNOSTIC_READ), c.diagnosticReads) << c.stopAt;
        EXPECT_EQ(walk->configurationReads(), c.configurationReads) << c.stopAt;
        // The configuration read is what reaches the drives here, so D1 sees commands exactly in
        // the case where that read ran.
        EXPECT_EQ(walk->commandsOf("D1").empty(), c.configurationReads == 0) << c.stopAt;
        EXPECT_EQ(performs("D1", DIAGNOSTIC_READ), 0) << c.stopAt;
    }
}

TEST_F(ProcessDevice, EmbeddedSlotTexts)
{
    struct Case {
        char const* slot;
        bool embedded;
    };
    // The slot is compared as exact text, neither as a number ("00" is not embedded) nor
    // regardless of case ("0B" is not either). The null entry stands for a controller without the
    // attribute.
    Case const cases[] = {{"0", true}, {"0b", true}, {"00", false}, {"1", false}, {"0B", false}, {nullptr, false}};
    for (Case const& c : cases) {
        DeviceRow row{"A1", AC, ""};
        if (c.slot != nullptr) {
            row.attributes.push_back({"ATTR_NAME_SLOT", c.slot});
        }
        useDevices({row});
        report = newElement("KVRReport");
        generator.ProcessDevice(devices.at("A1"), report, false, false);
        ASSERT_EQ(std::distance(report->beginChild(), report->endChild()), 1);
        EXPECT_EQ((*report->beginChild())->getAttribute("isEmbedded"), c.embedded ? "True" : "")
            << (c.slot ? c.slot : "no slot");
        // getAttribute answers an empty text for a missing attribute, so the count is needed to
        // show that isEmbedded is left out and not written empty.
        EXPECT_EQ((*report->beginChild())->attributes().count("isEmbedded"), c.embedded ? 1u : 0u);
    }
}

TEST_F(ProcessDevice, SSDReportShowsSSDsTheirControllersAndEnclosuresAsHeadings)
{
    // The rows place SSDs at different depths: directly below a controller, in an enclosure,
    // behind an expander and below a logical drive of an array. H1 has hard drives only, H2 one of
    // each.
    useDevices({
        {"A1", AC, ""},
        {"D1", PD, "A1", {port("1I"), interface("SAS_SSD")}},
        {"D2", PD, "A1", {port("2I"), interface("SATA")}},
        {"E1", ENCLOSURE, "A1", {port("3I")}},
        {"D3", PD, "E1", {port("3I"), interface("NVME_SSD")}},
        {"X1", EXPANDER, "A1", {port("4I")}},
        {"D4", PD, "X1", {port("4I"), interface("SATA_SSD")}},
        {"AR", ARRAY, "A1"},
        {"LD", LOGICAL, "AR"},
        {"D5", PD, "LD", {interface("NVME_SSD_4K")}},
        {"D6", PD, "A1", {port("5I")}}, // no interface: not an SSD
        {"H1", HBA, ""},
        {"N1", NVPD, "H1", {port("1I"), interface("SAS")}},
        {"H2", HBA, ""},
        {"N2", NVPD, "H2", {port("1I"), interface("SAS")}},
        {"N3", NVPD, "H2", {port("2I"), interface("SATA_SSD")}},
    });
    generator.ProcessDevice(devices.at("root"), report, false, true);
    // Devices without an element of their own pass their drives up: D5 (array, logical drive) and
    // D4 (expander) stand directly below A1. D5 comes first because arrays do, and the rest follow
    // by port. E1 is a heading without Errors or section, and H1 is left out since it has no SSD.
    // The port attribute appears on drives that have one, not on E1.
    EXPECT_EQ(dumpChildren(report), named(R"(Device deviceType="ArrayController" id="A1" marketingName="{A1}"
  Errors
  MetaStructure id="Section A1"
  Device deviceType="PhysicalDrive" id="D5" marketingName="{D5}"
    Errors
    MetaStructure id="Section D5"
  Device deviceType="PhysicalDrive" id="D1" marketingName="{D1}" port="1I"
    Errors
    MetaStructure id="Section D1"
  Device deviceType="StorageEnclosure" id="E1" marketingName="{E1}"
    Device deviceType="PhysicalDrive" id="D3" marketingName="{D3}" port="3I"
      Errors
      MetaStructure id="Section D3"
  Device deviceType="PhysicalDrive" id="D4" marketingName="{D4}" port="4I"
    Errors
    MetaStructure id="Section D4"
Device deviceType="HBA" id="H2" marketingName="{H2}"
  Errors
  MetaStructure id="Section H2"
  Device deviceType="NonVelaArrayPhysicalDrive" id="N3" marketingName="{N3}" port="2I"
    Errors
    MetaStructure id="Section N3"
)"));
    // Hard drives, arrays, logical drives and expanders are not read.
    for (char const* id : {"D2", "D6", "X1", "AR", "LD", "H1", "N1", "N2", "E1"}) {
        EXPECT_EQ(performs(id, DIAGNOSTIC_READ), 0) << id;
    }
}

TEST_F(ProcessDevice, ArraysComeFirstBelowAdaptersToo)
{
    // The rows below H1 are in the reverse of the expected order, so the result shows real
    // sorting. The same reversed ports below E1 must come out unchanged.
    useDevices({
        {"H1", HBA, ""},
        {"N2", NVPD, "H1", {port("2I")}},
        {"N1", NVPD, "H1", {port("1I")}},
        {"AR", ARRAY, "H1"},
        {"E1", ENCLOSURE, ""},
        {"N4", NVPD, "E1", {port("2I")}}, // below an enclosure: tree order
        {"N3", NVPD, "E1", {port("1I")}},
    });
    generator.ProcessDevice(devices.at("root"), report, false, false);
    Texts order;
    // A named std::function is needed because the lambda calls itself. It records an element
    // before its children, which gives the order in which the report reads from top to bottom.
    std::function<void(PropertyPtr const&)> descend = [&](PropertyPtr const& element) {
        for (auto child = element->beginChild(); child != element->endChild(); ++child) {
            if ((*child)->name() == "Device") {
                order.push_back((*child)->getAttribute("id"));
                descend(*child);
            }
        }
    };
    descend(report);
    EXPECT_EQ(order, (Texts{"H1", "AR", "N1", "N2", "E1", "N4", "N3"}));
}

TEST_F(ProcessDevice, DiagnosticResultsWithoutTreeAndWorkloadPlacement)
{
    // Both drives keep a workload log; D2's diagnostic read answers a status
    // only.
    walk = std::make_unique<SimulatedWalkController>();
    useDevices({{"A1", AC, ""},
                {"D1", PD, "A1", {port("1I")}, true, walk->drive("D1", 1)},
                {"D2", PD, "A1", {port("2I")}, false, walk->drive("D2", 2)}});
    walk->workload("D1", 8760, 1, 1);
    // D2 has a log to read, so a missing workload section cannot come from missing data.
    walk->workload("D2", 8760, 1, 1);
    standIn(devices.at("D2")).attach(Common::make_shared<StandInOperation>(DIAGNOSTIC_READ, [](Core::Device&) {
        return Core::OperationReturn("ATTR_VALUE_STATUS_FAILURE");
    }));
    generator.ProcessDevice(devices.at("root"), report, false, false);

    // The workload section follows the drive's sections; the drive without
    // a tree has no element, its log is not read, and no workload section
    // stands anywhere for it.
    std::string const tree = dumpChildren(report);
    EXPECT_EQ(tree.find("id=\"D2\""), std::string::npos);
    auto const d1 = tree.find("id=\"D1\"");
    auto const section = tree.find("MetaStructure id=\"Section D1\"");
    auto const workload = tree.find("MetaStructure id=\"Workload Information\"");
    // Has to stop the test on failure, since the later searches start from this position.
    ASSERT_NE(workload, std::string::npos);
    EXPECT_LT(d1, section);
    EXPECT_LT(section, workload);
    EXPECT_NE(tree.find("MetaProperty id=\"Power-on Hours\" size=\"4\" type=\"char []\" value=\"8760\"", workload),
              std::string::npos);
    EXPECT_EQ(tree.find("MetaStructure id=\"Workload Information\"", workload + 1), std::string::npos);
    // No 28h command appears, in contrast to the full report, because nothing reads metadata from
    // the drives in this tree.
    EXPECT_EQ(walk->commandsOf("D1"), (std::vector<std::uint8_t>{0x4D, 0x4D}));  // LOG SENSE 00h, 36h
    EXPECT_EQ(performs("D2", DIAGNOSTIC_READ), 1);
    // The diagnostic read ran once and gave no tree, and the walk then sent the drive nothing: the
    // log is read only after a diagnostic result with a tree.
    EXPECT_TRUE(walk->commandsOf("D2").empty());
}

} // namespace

}  // namespace ProcessDeviceTest
