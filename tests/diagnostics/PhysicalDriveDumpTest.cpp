// The physical drive dump through a simulated controller behind the RAID
// driver's node: the controller's identify data for the drive, or the
// failure record in its place.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DumpTestSupport.h"
#include "core/MIRTModVocabulary.h"
#include "diagnostics/ReadDeviceDiagnosticInfo.h"
#include "sim/BmicController.h"
#include "sim/RaidDriverDevice.h"
#include "sim/ScsiTarget.h"
#include "sim/SimulatedPlatform.h"
#include "storage/ArrayController.h"
#include "storage/LogicalTree.h"
#include "storage/PhysicalDrive.h"
#include "sysmod/CommandTestSupport.h"

namespace {

using namespace DiagnosticsTest;
using Lines = std::vector<std::string>;

// The opcode selects the reply data in SetReadData and leads the key by which FailAnswer and Count
// pick out one drive's command.
constexpr std::uint8_t IDENTIFY_PHYSICAL_DRIVE = 0x15;

class PhysicalDriveDump : public ::testing::Test {
protected:
    // The members, declared further down, are initialised before this body runs, so the driver,
    // the simulated controller and the root already exist here.
    PhysicalDriveDump()
    {
        driver->SetController(bmic);
        sim.AddDeviceNode("/dev/tlrix/c0d0", driver);
        controller = DevicePtr(new Schema::ArrayController(
            CommandTest::DeviceInfo({"/dev/tlrix/c0d0", 0, "CISS:0000000000000000", "CISS:0000000000000000",
                                     "ARRAY_CONTROLLER"}),
            false, 32, 512, "5"));
        root->receive(controller);
    }

    // The dump of drive `number` below the controller.
    NodePtr dump(unsigned short number)
    {
        DevicePtr const drive(new Schema::PhysicalDrive("", number, Schema::PhysicalDrive::DRIVE_TYPE_DATA));
        // The drive joins the controller's children before the visit, so the reader gets a device
        // that has a parent to go through.
        controller->receive(drive);
        Operations::ReadDeviceDiagnosticInfo reader;
        // The cast to a reference throws std::bad_cast if the device is of another type, so a null
        // drive never reaches the visit. The outcome is kept in the fixture because the returned
        // tree does not carry the operation's status.
        result = reader.visit(dynamic_cast<Schema::PhysicalDrive&>(*drive));
        return result.getPublicValueFor(Tree::ATTR_NAME_DIAGNOSTIC_DATA).getAs<NodePtr>();
    }

    // "NAME=VALUE" of each child of the one section.
    static Lines fields(NodePtr const& all)
    {
        Lines lines;
        // at(0) throws when the dump wrote no section, which fails the test instead of reading
        // past an empty vector.
        for (NodePtr const& child : children(children(all).at(0))) {
            lines.push_back(child->first + " " + text(child, Tree::ATTR_NAME_NAME) + "=" +
                            text(child, Tree::ATTR_NAME_VALUE));
        }
        return lines;
    }

    Sim::SimulatedPlatform sim;
    std::shared_ptr<Sim::RaidDriverDevice> driver = std::make_shared<Sim::RaidDriverDevice>();
    std::shared_ptr<Sim::BmicController> bmic = std::make_shared<Sim::BmicController>();
    DevicePtr root = LogicalTree::newRoot();
    DevicePtr controller;
    // Overwritten by each dump, so a status check speaks of the latest one.
    Core::OperationReturn result;
};

TEST_F(PhysicalDriveDump, IdentifyDataOrItsFailureRecord)
{
    std::vector<std::uint8_t> identify(3072, 0);
    // One byte differs from zero, so the first member's value 0x12 shows that the reply's byte 0
    // reached the tree.
    identify[0] = 0x12;
    bmic->SetReadData(IDENTIFY_PHYSICAL_DRIVE, identify);
    NodePtr const read = dump(7);
    EXPECT_EQ(childNames(read), Lines{"PHYSICAL_DRIVE_STATUS"});
    NodePtr const section = children(read).at(0);
    EXPECT_EQ(text(section, Tree::ATTR_NAME_SIZE), "3072");
    // Stops the test here if there are no members, since front() on an empty vector is undefined.
    ASSERT_FALSE(children(section).empty());
    EXPECT_EQ(children(section).front()->first, Tree::ATTR_NAME_MEMBER);
    EXPECT_EQ(text(children(section).front(), Tree::ATTR_NAME_VALUE), "0x12");

    // Drive 300, busy: the number travels in CDB bytes 2 (low) and 9
    // (high); the record holds the status fields; the visit still succeeds.
    Sim::ScsiReply busy;
    busy.status = Sim::SCSI_STATUS_BUSY;
    // 300 is 0x012C: its low byte 0x2C is the top byte of the key's second field and its high byte
    // 0x01 the top byte of the third.
    bmic->FailAnswer({IDENTIFY_PHYSICAL_DRIVE, 0x2C000000u, 0x0100}, 0, busy);
    NodePtr const failed = dump(300);
    EXPECT_EQ(result.getValueFor(Interface::MIRTMod::OperationReturn::ATTR_NAME_STATUS),
              Interface::MIRTMod::OperationReturn::ATTR_VALUE_STATUS_SUCCESS);
    EXPECT_EQ(childNames(failed), Lines{"PHYSICAL_DRIVE_STATUS"});
    // The busy reply sets nothing but its status, 0x08, so the sense key and both additional sense
    // codes read zero.
    EXPECT_EQ(fields(failed),
              (Lines{"ATTR_NAME_ERROR wCommandStatus=0x0001", "ATTR_NAME_ERROR bScsiStatus=0x08",
                     "ATTR_NAME_ERROR bSenseKey=0x00", "ATTR_NAME_ERROR bASC=0x00", "ATTR_NAME_ERROR bASCQ=0x00"}));
    // A count of one shows that the busy command was sent once and not repeated.
    EXPECT_EQ(bmic->Count({IDENTIFY_PHYSICAL_DRIVE, 0x2C000000u, 0x0100}), 1u);
}

} // namespace
