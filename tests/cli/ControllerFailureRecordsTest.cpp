// A command that fails while the report finds the units behind a controller,
// or reads what the controller reports of itself, leaves its failure record
// in the controller's element of the report, as the controller's dump
// writes it (cache on, the whole front end on the eight-drive machine).

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "EightDriveReport.h"
#include "FrontEndRunner.h"
#include "cli/FrontEnd.h"
#include "common/ArchiveMember.h"
#include "common/ProgramPath.h"
#include "common/archive/Compression.h"
#include "sim/machines/SimulatedMachine.h"
#include "sim/targets/ScsiTarget.h"

namespace ControllerFailureRecordsTest {

using TestFiles::ArchiveMember;
using TestFiles::ReadWholeFile;

// The element text of the array controller in the XML report: from its
// Device tag to the first Device tag below it (its own structures come
// before its children).
std::string controllerElement(std::string const& xml)
{
    std::size_t const start = xml.find("<Device deviceType=\"ArrayController\"");
    if (start == std::string::npos) {
        return std::string();
    }
    std::size_t const child = xml.find("<Device ", start + 1);
    return xml.substr(start, child == std::string::npos ? std::string::npos : child - start);
}

// The ids of the structures in `element` whose first property carries a
// status: failure records.
std::set<std::string> failureRecords(std::string const& element)
{
    std::set<std::string> ids;
    std::string const open = "<MetaStructure id=\"";
    for (std::size_t at = element.find(open); at != std::string::npos; at = element.find(open, at + 1)) {
        std::size_t const idStart = at + open.size();
        std::size_t const idEnd = element.find('"', idStart);
        std::size_t const property = element.find("<MetaProperty ", idEnd);
        std::size_t const propertyEnd = element.find('>', property);
        if (idEnd == std::string::npos || property == std::string::npos || propertyEnd == std::string::npos) {
            break;
        }
        if (element.substr(property, propertyEnd - property).find("statusLevel=") != std::string::npos) {
            ids.insert(element.substr(idStart, idEnd - idStart));
        }
    }
    return ids;
}

// How a case breaks the machine: a controller command fault added to its
// description, or a change to the loaded controller.
struct Fault {
    nlohmann::json description;
    std::function<void(Sim::CissController&)> loaded;
};

// Runs `dravix -kvr` on the eight-drive machine with the fault, in a child
// process; the failure records of the controller's element, one a line.
std::string controllerRecords(Fault const& fault, std::string const& archive)
{
    FrontEndTest::Outcome const run = FrontEndTest::eightDriveReport(
        archive,
        [&](nlohmann::json& machine) {
            if (!fault.description.is_null()) {
                machine["controllers"][0]["faults"].push_back(fault.description);
            }
        },
        fault.loaded);
    EXPECT_EQ(run.code, 0) << run.out;
    std::string lines;
    for (std::string const& id : failureRecords(controllerElement(ArchiveMember(archive + ".zip", "KVRReport.xml")))) {
        lines += id + "\n";
    }
    return lines;
}

nlohmann::json bmicFault(std::uint8_t opcode, std::uint32_t parameter, std::uint16_t index)
{
    return {{"opcode", opcode}, {"parameter", parameter}, {"index", index}, {"kind", "flashError"}};
}

Sim::ScsiReply hardwareError()
{
    return Sim::CheckCondition(Sim::FixedSense(0x04, 0x44, 0x00));
}

TEST(ControllerFailureRecords, EachFailureFindingUnitsOrReadingTheControllerIsRecordedOnTheController)
{
    FrontEndTest::Scratch scratch;
    std::string const clean = controllerRecords(Fault{}, scratch / "clean");

    struct Case {
        char const* what;
        Fault fault;
        char const* record;  // the failure record's structure id
    };
    std::vector<Case> const cases = {
        {"identify of SEP 16 (15h)", {bmicFault(0x15, 16u << 24, 0), {}},
         "Physical Drive Status (SEP, device number 16)"},
        {"identify of the expander, 17 (15h)", {bmicFault(0x15, 17u << 24, 0), {}},
         "Physical Drive Status (Expander, device number 17)"},
        {"special inquiry of tape 64 (92h)", {bmicFault(0x92, 64u << 24, 0), {}},
         "Pass Through Special Inquiry (Tape drive, device number 64)"},
        {"configuration of logical drive 1 (50h)", {bmicFault(0x50, 0, 0), {}},
         "Logical Drive Configuration (Logical Drive 1)"},
        {"bus parameters of box index 0 (65h)", {bmicFault(0x65, 0, 0), {}},
         "Sense Bus Parameters (Box index 0)"},
        {"board power (EDh)", {bmicFault(0xED, 0, 0), {}}, "Total Board Power"},
        {"I2C information (80h)", {bmicFault(0x80, 0x10000, 0), {}}, "I2c Info"},
        {"physical unit report (C3h)",
         {nullptr, [](Sim::CissController& controller) { controller.FailNth(0xC3, 1, hardwareError()); }},
         "Report Physical Luns"},
        {"logical unit report (C2h)",
         {nullptr, [](Sim::CissController& controller) { controller.FailNth(0xC2, 1, hardwareError()); }},
         "Report Logical Luns"},
        {"serial number inquiry at adapter discovery (12h)",
         {nullptr, [](Sim::CissController& controller) { controller.FailNth(0x12, 1, hardwareError()); }},
         "VPD Page 80 - Serial Number"},
    };
    ASSERT_FALSE(cases.empty());
    for (std::size_t index = 0; index < cases.size(); ++index) {
        Case const& run = cases[index];
        std::string const record = std::string(run.record) + "\n";
        EXPECT_EQ(clean.find(record), std::string::npos) << run.what << ": the clean report has it";
        std::string const records = controllerRecords(run.fault, scratch / ("fault" + std::to_string(index)));
        EXPECT_NE(records.find(record), std::string::npos) << run.what << ": the controller records\n" << records;
    }
}

// The text of `id`'s section: in the XML report its MetaStructure element,
// in the text report its lines (CR LF ended) from its heading to the blank
// line that ends it; empty when there is none.
std::string xmlSection(std::string const& xml, std::string const& id)
{
    std::size_t const start = xml.find("<MetaStructure id=\"" + id + "\">");
    std::size_t const end = xml.find("</MetaStructure>", start);
    return start == std::string::npos || end == std::string::npos ? std::string() : xml.substr(start, end - start);
}

std::string textSection(std::string const& text, std::string const& id)
{
    std::string const heading = " : " + id + "\r\n\r\n";
    std::size_t const start = text.find(heading);
    if (start == std::string::npos) {
        return std::string();
    }
    std::size_t const body = start + heading.size();
    std::size_t const end = text.find("\r\n\r\n", body);
    return text.substr(body, end == std::string::npos ? std::string::npos : end + 2 - body);
}

// An answer that comes whole with a good status but cannot be what was
// asked leaves a record whose status fields all read 0: the record says
// what is wrong with the answer, in the XML, HTML and text reports alike
// (in the XML as a failed-status property, as every field of a record).
TEST(ControllerFailureRecords, AnAnswerThatCannotBeWhatWasAskedSaysWhatIsWrongWithIt)
{
    FrontEndTest::Scratch scratch;
    struct Case {
        char const* what;
        std::function<void(nlohmann::json& controller)> change;
        char const* record;  // the failure record's structure id
        char const* wrong;   // what its record says is wrong with the answer
    };
    std::vector<Case> const cases = {
        {"a configuration naming three data drives for a logical drive built on two (50h)",
         [](nlohmann::json& controller) { controller["logicalDrives"][1]["assigned"] = 2; },
         "Logical Drive Configuration (Logical Drive 2)", "3 data drives named; built on 2"},
        {"bus parameters listing a SEP the controller cannot address (65h)",
         [](nlohmann::json& controller) { controller["boxes"][1]["sepNumbers"] = {18, 300}; },
         "Sense Bus Parameters (Box index 1)", "SEP 300 listed; the controller addresses 128"},
    };
    ASSERT_FALSE(cases.empty());
    for (std::size_t index = 0; index < cases.size(); ++index) {
        Case const& c = cases[index];
        SCOPED_TRACE(c.what);
        std::string const archive = scratch / ("implausible" + std::to_string(index));
        FrontEndTest::Outcome const run = FrontEndTest::eightDriveReport(
            archive, [&](nlohmann::json& machine) { c.change(machine["controllers"][0]); });
        ASSERT_EQ(run.code, 0) << run.out;
        std::string const xml = ArchiveMember(archive + ".zip", "KVRReport.xml");
        EXPECT_EQ(failureRecords(controllerElement(xml)).count(c.record), 1u);
        std::string const wrong = c.wrong;
        EXPECT_NE(xmlSection(xml, c.record)
                      .find("<MetaProperty id=\"Implausible Answer\" statusLevel=\"Critical\" type=\"char []\" "
                            "value=\"" + wrong + "\"/>"),
                  std::string::npos)
            << xmlSection(xml, c.record);
        // The HTML report names sections by their structure alone: the row
        // is the only one of its kind there.
        EXPECT_NE(ArchiveMember(archive + ".zip", "KVRReport.htm")
                      .find(">Implausible Answer</td><td width=\"80%\" colspan=\"2\">" + wrong + "</td>"),
                  std::string::npos);
        std::string const text = textSection(ArchiveMember(archive + ".zip", "KVRReport.txt"), c.record);
        EXPECT_NE(text.find("   Implausible Answer                   " + wrong + "\r\n"), std::string::npos) << text;
    }
}

} // namespace ControllerFailureRecordsTest
