// A controller command that fails every time it is sent (or answers
// random-looking bytes) takes out of the report only the devices that its
// answer alone finds: a failed read of a
// structure that finds no unit leaves every device in place, and the units
// of a box that cannot be read stay with the controller (cache on, the
// whole front end on the eight-drive machine).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "EightDriveReport.h"
#include "FrontEndRunner.h"
#include "cli/FrontEnd.h"
#include "common/ArchiveMember.h"
#include "common/ProgramPath.h"
#include "sim/machines/SimulatedMachine.h"

namespace DevicesKeptUnderFailuresTest {

using TestFiles::ArchiveMember;
using TestFiles::ReadWholeFile;
using Ids = std::set<std::string>;

// What a report shows of its devices: each device's parent ("" at the top),
// by id with the controller's part cut off ("PD:3"; the controller is "AC"),
// and the failure records of each device's own element.
struct Report {
    std::map<std::string, std::string> parents;
    std::map<std::string, Ids> records;
    Ids controllerRecords;

    Ids recordsOf(std::string const& id) const
    {
        auto const found = records.find(id);
        return found == records.end() ? Ids() : found->second;
    }

    Ids ids() const
    {
        Ids found;
        for (auto const& [id, parent] : parents) {
            found.insert(id);
        }
        return found;
    }
};

std::string shortId(std::string const& id)
{
    std::size_t const comma = id.rfind(',');
    return comma == std::string::npos ? "AC" : id.substr(comma + 1);
}

std::string attribute(std::string const& tag, std::string const& name)
{
    std::string const key = " " + name + "=\"";
    std::size_t const start = tag.find(key);
    if (start == std::string::npos) {
        return std::string();
    }
    std::size_t const value = start + key.size();
    return tag.substr(value, tag.find('"', value) - value);
}

Report readReport(std::string const& xml)
{
    Report report;
    std::vector<std::string> open;  // the enclosing devices' ids
    std::size_t controllerEnd = std::string::npos;
    std::size_t at = 0;
    while (true) {
        std::size_t const start = xml.find("<Device ", at);
        std::size_t const end = xml.find("</Device>", at);
        if (start == std::string::npos && end == std::string::npos) {
            break;
        }
        if (start != std::string::npos && (end == std::string::npos || start < end)) {
            std::size_t const close = xml.find('>', start);
            std::string const tag = xml.substr(start, close - start);
            std::string const id = shortId(attribute(tag, "id"));
            report.parents[id] = open.empty() ? std::string() : open.back();
            // The device's own element: up to the first device in it or its end.
            std::size_t const own = std::min(xml.find("<Device ", close), xml.find("</Device>", close));
            std::string const element = xml.substr(start, own == std::string::npos ? std::string::npos : own - start);
            // A structure whose first property carries a status is a failure record.
            for (std::size_t s = element.find("<MetaStructure id=\""); s != std::string::npos;
                 s = element.find("<MetaStructure id=\"", s + 1)) {
                std::size_t const property = element.find("<MetaProperty ", s);
                std::size_t const propertyEnd = element.find('>', property);
                if (property != std::string::npos &&
                    element.substr(property, propertyEnd - property).find("statusLevel=") != std::string::npos) {
                    report.records[id].insert(attribute(element.substr(s, element.find('>', s) - s), "id"));
                }
            }
            if (id == "AC" && controllerEnd == std::string::npos) {
                controllerEnd = own;
                report.controllerRecords = report.records[id];
            }
            if (xml[close - 1] != '/') {
                open.push_back(id);
            }
            at = close + 1;
        } else {
            if (!open.empty()) {
                open.pop_back();
            }
            at = end + 1;
        }
    }
    return report;
}

// `dravix -kvr` on the eight-drive machine with the controller's description
// changed by `change`, in a child process.
Report reportWith(std::function<void(nlohmann::json&)> const& change, std::string const& archive)
{
    FrontEndTest::Outcome const run = FrontEndTest::eightDriveReport(
        archive, [&](nlohmann::json& machine) { change(machine["controllers"][0]); });
    EXPECT_EQ(run.code, 0) << run.out;
    return readReport(ArchiveMember(archive + ".zip", "KVRReport.xml"));
}

// The controller command `opcode` (with that parameter and unit index)
// answers BUSY every time, or with another kind of fault ("garbage": `size`
// random-looking bytes).
std::function<void(nlohmann::json&)> failing(std::uint8_t opcode, std::uint32_t parameter = 0,
                                             char const* kind = "busy", std::uint16_t index = 0, std::size_t size = 512)
{
    return [=](nlohmann::json& controller) {
        controller["faults"].push_back(
            {{"opcode", opcode}, {"parameter", parameter}, {"index", index}, {"kind", kind}, {"size", size}});
    };
}

TEST(DevicesKeptUnderFailures, AFailedReadTakesOutOnlyWhatItAloneFinds)
{
    FrontEndTest::Scratch scratch;
    Report const clean = reportWith([](nlohmann::json&) {}, scratch / "clean");
    ASSERT_EQ(clean.ids().size(), 21u);

    struct Case {
        char const* what;
        std::uint8_t opcode;
        std::uint32_t parameter;
        Ids lost;                                // the devices only that answer finds
        std::map<std::string, std::string> moved;  // device: its parent now
        char const* record;                      // the controller's failure record
        char const* kind = "busy";
        std::uint16_t index = 0;                 // the unit the command is about
        std::size_t size = 512;                  // of a garbage answer
    };
    std::vector<Case> const cases = {
        // The controller is not OK for these (it did not answer a status
        // read) but answered identify: what finds its units still runs.
        {"controller parameters (64h)", 0x64, 0, {}, {}, "Controller Parameters"},
        {"subsystem information (66h)", 0x66, 0, {}, {}, "SubSystem Parameters"},
        {"surface status (70h)", 0x70, 0, {}, {}, "Surface Status"},
        {"monitoring status (72h)", 0x72, 0, {}, {}, "MNP Status"},
        {"cache configuration status (C1h)", 0xC1, 0, {}, {}, "Cache Config Status"},
        // A box that cannot be read has no enclosure; its SEP and expander,
        // which their own identify data find, stay with the controller, as
        // its drives do.
        {"bus parameters of box index 0 (65h)", 0x65, 0, {"SE:CG8A000100"},
         {{"S:16", "AC"}, {"E:17", "AC"}, {"PD:0", "AC"}, {"PD:1", "AC"}, {"PD:2", "AC"}, {"PD:3", "AC"},
          {"PD:4", "AC"}, {"PD:5", "AC"}, {"PD:6", "AC"}, {"PD:7", "AC"}},
         "Sense Bus Parameters (Box index 0)"},
        {"bus parameters of box index 1 (65h)", 0x65, 1, {"SE:CG8A000210"}, {{"S:18", "AC"}, {"S:19", "AC"}},
         "Sense Bus Parameters (Box index 1)"},
        // Random-looking bytes for an answer are no answer either: a box
        // whose parameters they are claims no drive and lists no unit, and
        // a logical drive whose configuration they are names no drive and
        // no layout (its array goes where it alone is the array's source;
        // the drive itself stays, below the controller).
        {"random bytes for the bus parameters of box index 0 (65h)", 0x65, 0, {"SE:CG8A000100"},
         {{"S:16", "AC"}, {"E:17", "AC"}, {"PD:0", "AC"}, {"PD:1", "AC"}, {"PD:2", "AC"}, {"PD:3", "AC"},
          {"PD:4", "AC"}, {"PD:5", "AC"}, {"PD:6", "AC"}, {"PD:7", "AC"}},
         "Sense Bus Parameters (Box index 0)", "garbage", 0, 1536},
        // Arrays are numbered in the order of their first logical drive:
        // without logical drive 1, array B comes first.
        {"random bytes for the configuration of logical drive 1 (50h)", 0x50, 0, {},
         {{"LD:0", "AC"}, {"LD:1", "A:0"}, {"LD:2", "A:1"}}, "Logical Drive Configuration (Logical Drive 1)",
         "garbage", 0, 1024},
        {"random bytes for the configuration of logical drive 2 (50h)", 0x50, 0, {"A:1"}, {{"LD:1", "AC"}},
         "Logical Drive Configuration (Logical Drive 2)", "garbage", 1, 1024},
    };
    ASSERT_FALSE(cases.empty());
    for (std::size_t index = 0; index < cases.size(); ++index) {
        Case const& c = cases[index];
        SCOPED_TRACE(c.what);
        Report const run = reportWith(failing(c.opcode, c.parameter, c.kind, c.index, c.size),
                                      scratch / ("fault" + std::to_string(index)));
        Ids expected;
        for (std::string const& id : clean.ids()) {
            if (c.lost.count(id) == 0) {
                expected.insert(id);
            }
        }
        EXPECT_EQ(run.ids(), expected);
        for (auto const& [id, parent] : run.parents) {
            auto const moved = c.moved.find(id);
            EXPECT_EQ(parent, moved == c.moved.end() ? clean.parents.at(id) : moved->second) << id;
        }
        EXPECT_EQ(clean.controllerRecords.count(c.record), 0u);
        EXPECT_EQ(run.controllerRecords.count(c.record), 1u);
    }
}

TEST(DevicesKeptUnderFailures, AControllerNotOkForAnotherReasonStaysRefusedAfterAFailedRead)
{
    FrontEndTest::Scratch scratch;
    // A dirty cache (bit 28 of the identify data's extra controller flags)
    // makes the controller unusable: its arrays are not looked for.
    auto const dirty = [](nlohmann::json& controller) { controller["identify"]["289"] = {0x10}; };
    Report const refused = reportWith(dirty, scratch / "dirty");
    ASSERT_EQ(refused.ids().count("A:0"), 0u);
    ASSERT_EQ(refused.ids().count("AC"), 1u);
    Report const alsoFailing = reportWith(
        [&](nlohmann::json& controller) {
            dirty(controller);
            failing(0x64)(controller);
        },
        scratch / "dirtyFailing");
    EXPECT_EQ(alsoFailing.ids(), refused.ids());
    EXPECT_EQ(alsoFailing.controllerRecords.count("Controller Parameters"), 1u);
}

TEST(DevicesKeptUnderFailures, AFailedPhysicalUnitListKeepsTheUnitsTheBoxesList)
{
    FrontEndTest::Scratch scratch;
    Report const clean = reportWith([](nlohmann::json&) {}, scratch / "clean");
    ASSERT_EQ(clean.ids().count("S:18"), 1u);
    ASSERT_EQ(clean.ids().count("S:19"), 1u);
    ASSERT_EQ(clean.ids().count("TD:64"), 1u);
    // The usage logs of the SATA drive and the versions of box 1's
    // processor are read in a clean report.
    ASSERT_EQ(clean.recordsOf("PD:4").count("Workload Information (Log 00h Page 00h)"), 0u);
    ASSERT_EQ(clean.recordsOf("SE:CG8A000210").count("Subcomponent Versions"), 0u);

    char const* const kinds[] = {"busy", "notReady", "short"};
    for (char const* kind : kinds) {
        SCOPED_TRACE(kind);
        Report const run = reportWith(
            [kind](nlohmann::json& controller) { controller["physicalLunsFault"] = kind; },
            scratch / (std::string("luns-") + kind));
        // The tape drive is found by the list alone; the SEPs (two of them
        // in box 1, kept apart) and the expander by their boxes too, below
        // the same enclosures; the drives by the drive map.
        Ids expected = clean.ids();
        expected.erase("TD:64");
        EXPECT_EQ(run.ids(), expected);
        for (auto const& [id, parent] : run.parents) {
            EXPECT_EQ(parent, clean.parents.at(id)) << id;
        }
        EXPECT_EQ(run.controllerRecords.count("Report Physical Luns"), 1u);
        // What only the units' own addresses reach fails, recorded, and is
        // sent nowhere else.
        EXPECT_EQ(run.recordsOf("PD:4").count("Workload Information (Log 00h Page 00h)"), 1u);
        EXPECT_EQ(run.recordsOf("S:18").count("Subcomponent Versions"), 1u);
        EXPECT_EQ(run.recordsOf("SE:CG8A000210").count("Subcomponent Versions"), 1u);
        EXPECT_EQ(run.recordsOf("S:19").count("Hardware Revisions"), 1u);
    }
}

} // namespace DevicesKeptUnderFailuresTest
