// A drive or logical drive whose identify answers NOT READY a number of
// times at the start of a report operation (a retry window of its own), seen
// through its dump behind a simulated controller. Within the window the
// identify answers; past it the first identify fails and, when the device's
// next reads answer (it came up), is asked once more: its data takes the
// failure record's place. The section of a device that came up, in its first
// identify's retries or later, ends with the note of the tries it took. A
// device still not ready then, or whose other reads stay not ready too,
// keeps the failure record.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "command/sending/DeviceReadiness.h"
#include "diagnostics/DriveDumpBench.h"
#include "diagnostics/ReadDeviceDiagnosticInfo.h"
#include "sim/targets/ScsiTarget.h"
#include "storage/LogicalTree.h"
#include "storage/devices/DeviceNotReady.h"

namespace IdentifyAfterComingUpTest {

namespace {

using namespace DiagnosticsTest;

std::string note(unsigned tries)
{
    return "Not ready (sense key 02h, ASC 04h, ASCQ 01h) to " + std::to_string(tries) + " tries before it came up";
}
constexpr std::uint16_t DRIVE = 3;
constexpr std::uint16_t LOGICAL = 2;

Sim::ScsiReply notReady()
{
    return Sim::CheckCondition(Sim::FixedSense(0x02, 0x04, 0x01));
}

enum class Kind { Drive, Logical };

struct Case {
    Kind kind;
    unsigned notReadyAnswers;  // of the identify, before it answers
    bool othersAnswer;         // the device's other controller reads answer
    // What the dump shows first: the identify section's member value that
    // only its data holds, or "record" for its failure record.
    char const* shown;
    std::string note;  // the section's last member "szEarlierAnswer", or ""
    unsigned identifies;
    bool notReadyAfter;
};

// What the dump's first section shows, as the cases give it.
struct Shown {
    std::string shown;
    std::string note;
    unsigned identifies = 0;
    bool notReadyAfter = false;
};

class IdentifyAfterComingUp : public ::testing::Test {
protected:
    void TearDown() override { DeviceReadiness::ResetDeviceReadiness(); }

    static Shown dump(Case const& c)
    {
        DeviceReadiness::ResetDeviceReadiness();
        DriveDumpBench bench;
        SimulatedNode& node = bench.addController();
        DriveDumpBench::answerDeviceReads(node);
        // A logical drive's identify, configuration and status.
        node.bmic->SetReadData(0x10, image(512, {{0, {0x00, 0x02}}}));
        node.bmic->SetReadData(0x50, {0x50});
        node.bmic->SetReadData(0x12, {0x12});
        // A drive's identify data: 10000 rpm.
        node.bmic->SetReadData(IDENTIFY_PHYSICAL_DRIVE, image(IDENTIFY_BYTES, {{116, {0x10, 0x27}}}));
        bool const drive = c.kind == Kind::Drive;
        Sim::BmicKey const identify = drive ? identifyKey(DRIVE) : Sim::BmicKey{0x10, 0, LOGICAL};
        node.bmic->FailAnswer(identify, c.notReadyAnswers, notReady());
        if (!c.othersAnswer) {
            std::vector<std::uint8_t> const others = drive ? std::vector<std::uint8_t>{0xA0, 0xA6}
                                                           : std::vector<std::uint8_t>{0x50, 0x12};
            for (std::uint8_t opcode : others) {
                node.bmic->SetOpcodeHandler(opcode, [](Sim::BmicCommand const&, Sim::ScsiCommand const&) {
                    return notReady();
                });
            }
        }
        DevicePtr device;
        NodePtr root;
        if (drive) {
            device = bench.drive(node, DRIVE, std::make_shared<Sim::SasDrive>());
            root = bench.dump<Schema::PhysicalDrive>(device);
        } else {
            DevicePtr const array = LogicalTree::addArray(node.controller, 0, {0});
            device = LogicalTree::addDrive(array, LOGICAL,
                                           CommandTest::DeviceInfo({node.node, 0, "CISS:0300004000000000",
                                                                    "CISS:0000000000000000", "LOCAL_LOGICAL_DRIVE"}));
            root = bench.dump<Schema::LogicalDrive>(device);
        }
        Shown found;
        found.identifies = node.bmic->Count(identify);
        found.notReadyAfter = DeviceNotReady(*device).has_value();
        std::vector<NodePtr> const sectionsFound = children(root);
        if (sectionsFound.empty()) {
            found.shown = "<no section>";
            return found;
        }
        NodePtr const first = sectionsFound.front();
        EXPECT_EQ(text(first, Tree::ATTR_NAME_NAME), drive ? "PHYSICAL_DRIVE_STATUS" : "IDENTIFY_LOGICAL_DRIVE");
        std::vector<NodePtr> const members = children(first);
        if (!members.empty() && members.front()->first == std::string(Tree::ATTR_NAME_ERROR)) {
            found.shown = "record";
        } else {
            NodePtr const member =
                Operations::ReadDeviceDiagnosticInfo::findComposite(first, drive ? "dwRPM" : "wBlockSize");
            found.shown = text(member, Tree::ATTR_NAME_VALUE);
        }
        if (!members.empty() && text(members.back(), Tree::ATTR_NAME_NAME) == "szEarlierAnswer") {
            found.note = text(members.back(), Tree::ATTR_NAME_VALUE);
        }
        return found;
    }
};

TEST_F(IdentifyAfterComingUp, ADeviceThatCameUpInItsDumpShowsItsIdentifyData)
{
    // The window is 60 pauses: 61 sends of the first identify.
    std::vector<Case> const cases = {
        {Kind::Drive, 1, true, "0x00002710", "Not ready (sense key 02h, ASC 04h, ASCQ 01h) to 1 try before it came up",
         2, false},
        {Kind::Drive, 60, true, "0x00002710", note(60), 61, false},
        {Kind::Drive, 61, true, "0x00002710", note(61), 62, false},
        {Kind::Drive, 62, true, "record", "", 62, true},
        {Kind::Drive, 61, false, "record", "", 61, true},
        {Kind::Logical, 60, true, "0x0200", note(60), 61, false},
        {Kind::Logical, 61, true, "0x0200", note(61), 62, false},
        {Kind::Logical, 62, true, "record", "", 62, true},
        {Kind::Logical, 61, false, "record", "", 61, true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string(c.kind == Kind::Drive ? "drive" : "logical drive") + ", " +
                     std::to_string(c.notReadyAnswers) + " not-ready answers" +
                     (c.othersAnswer ? "" : ", other reads not ready"));
        Shown const found = dump(c);
        EXPECT_EQ(found.shown, c.shown);
        EXPECT_EQ(found.note, c.note);
        EXPECT_EQ(found.identifies, c.identifies);
        EXPECT_EQ(found.notReadyAfter, c.notReadyAfter);
    }
}

}  // namespace

}  // namespace IdentifyAfterComingUpTest
