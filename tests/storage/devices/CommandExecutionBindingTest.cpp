// Which sender a command executed on a schema device reaches: a controller
// sends its controller commands itself; arrays, logical drives and physical
// drives (also through a drive cage) hand theirs up the tree to that
// controller; enclosure processors and tape drives take SCSI commands on
// their own SCSI path, never through the controller. Real schema devices on
// a simulated platform: a controller behind the RAID driver's node, an
// enclosure processor and a tape drive on sg nodes of their own.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "storage/LogicalTree.h"
#include "command/controller/BmicCommandCatalogue.h"
#include "command/sending/DeviceCommandReturn.h"
#include "command/enclosure/EnclosureStructures.h"
#include "command/enclosure/EnclosureVendorBuffers.h"
#include "command/firmware/FlashPhysicalDriveFirmware.h"
#include "command/firmware/FlashSESFirmware.h"
#include "command/controller/LogicalDriveCommand.h"
#include "command/controller/PhysicalDriveCommand.h"
#include "command/scsi/ScsiInquiry.h"
#include "command/controller/SenseControllerCommand.h"
#include "core/MIRTModVocabulary.h"
#include "sim/controllers/BmicController.h"
#include "sim/targets/Enclosure.h"
#include "sim/drivers/RaidDriverDevice.h"
#include "sim/drivers/ScsiDevice.h"
#include "sim/targets/ScsiTarget.h"
#include "sim/platform/SimulatedPlatform.h"
#include "storage/devices/enclosures/DriveCage.h"
#include "storage/devices/drives/PhysicalDrive.h"
#include "storage/devices/enclosures/SEP.h"
#include "storage/devices/drives/TapeDrive.h"
#include "sysmod/CommandTestSupport.h"

namespace CommandExecutionBindingTest {

namespace {

using namespace Interface::MIRTMod::OperationReturn;
using LogicalTree::DevicePtr;
using Bytes = std::vector<std::uint8_t>;

// The failure details a result holds, by name (status text excluded).
std::map<std::string, std::string> Details(Core::OperationReturn const& result)
{
    std::map<std::string, std::string> details;
    for (char const* name : {ATTR_NAME_LOW_LEVEL_STATUS, ATTR_NAME_SCSI_COMMAND_STATUS, ATTR_NAME_SCSI_STATUS,
                             ATTR_NAME_SCSI_SENSE_KEY, ATTR_NAME_SCSI_ASC, ATTR_NAME_SCSI_ASCQ}) {
        if (result.hasAttribute(name)) {
            details[name] = result.getValueFor(name);
        }
    }
    return details;
}

Bytes Image(std::size_t size)
{
    Bytes image(size);
    for (std::size_t i = 0; i < size; ++i) {
        image[i] = static_cast<std::uint8_t>(i * 7 + 3);
    }
    return image;
}

class CommandExecutionBinding : public ::testing::Test {
protected:
    static constexpr std::uint32_t IDENTIFY_SIZE = 2000;

    CommandExecutionBinding()
    {
        driver->SetController(bmic);
        sim.AddDeviceNode("/dev/tlrix/c0d0", driver);
        Sim::Attach(*sepNode, sepTarget);
        Sim::Attach(*tapeNode, tapeTarget);
        sim.AddDeviceNode("/dev/sg3", sepNode);
        sim.AddDeviceNode("/dev/sg4", tapeNode);

        // Identify-controller reports a structure of 2000 bytes, more than
        // its fixed part: the first read learns the size and reads again.
        Bytes identify(IDENTIFY_SIZE, 0);
        identify[196] = IDENTIFY_SIZE & 0xFF;
        identify[197] = IDENTIFY_SIZE >> 8;
        bmic->SetReadData(IdentifyControllerTrait::Opcode, identify);

        controller = Common::shared_ptr<Schema::ArrayController>(new Schema::ArrayController(
            CommandTest::DeviceInfo(
                {"/dev/tlrix/c0d0", 0, "CISS:0000000000000000", "CISS:0000000000000000", "ARRAY_CONTROLLER"}),
            false, 32, 128, "5"));
        EXPECT_TRUE(root->receive(controller));
        array = DevicePtr(LogicalTree::newArray(0, {5}, {2}));
        EXPECT_TRUE(controller->receive(array));
        logicalDrive = LogicalTree::addDrive(
            array, 2,
            CommandTest::DeviceInfo(
                {"/dev/tlrix/c0d0", 0, "CISS:0300004000000000", "CISS:0000000000000000", "LOCAL_LOGICAL_DRIVE"}));
        cage = DevicePtr(new Schema::DriveCage(0, 1, "1I", LogicalTree::drives({5})));
        EXPECT_TRUE(controller->receive(cage));
        cagedDrive = AddDrive(cage, 5);
        directDrive = AddDrive(controller, 6);
        sep = Common::shared_ptr<Schema::SEP>(
            new Schema::SEP(CommandTest::DeviceInfo({"/dev/sg3", 5, "SCSI:0:3:0", "", "SEP"}), false, ""));
        EXPECT_TRUE(controller->receive(sep));
        tape = Common::shared_ptr<Schema::TapeDrive>(
            new Schema::TapeDrive(CommandTest::DeviceInfo({"/dev/sg4", 5, "SCSI:0:4:0", "", "TAPE_DRIVE"}), 7));
        EXPECT_TRUE(controller->receive(tape));
    }

    Common::shared_ptr<Schema::PhysicalDrive> AddDrive(DevicePtr const& parent, unsigned short number)
    {
        char address[32];
        std::snprintf(address, sizeof address, "CISS:00000000000%02X400", number);
        Common::shared_ptr<Schema::PhysicalDrive> drive(new Schema::PhysicalDrive(
            CommandTest::DeviceInfo({"/dev/tlrix/c0d0", 0, address, "CISS:0000000000000000", "PHYSICAL_DRIVE"}),
            number, Schema::PhysicalDrive::DRIVE_TYPE_DATA));
        EXPECT_TRUE(parent->receive(drive));
        return drive;
    }

    // Executes `command` on `device` on a fresh result; the controller
    // commands it caused, with the result left in `result`.
    template <class Command, class Device>
    std::vector<Sim::BmicCommand> Execute(Command& command, Device& device, Core::OperationReturn& result)
    {
        const std::size_t before = bmic->BmicCommands().size();
        lastResult = DeviceCommandReturn::executeCommand(command, device, result);
        const std::vector<Sim::BmicCommand> all = bmic->BmicCommands();
        return std::vector<Sim::BmicCommand>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
    }

    Sim::SimulatedPlatform sim;
    std::shared_ptr<Sim::RaidDriverDevice> driver = std::make_shared<Sim::RaidDriverDevice>();
    std::shared_ptr<Sim::BmicController> bmic = std::make_shared<Sim::BmicController>();
    std::shared_ptr<Sim::Enclosure> sepTarget = std::make_shared<Sim::Enclosure>();
    std::shared_ptr<Sim::TapeDrive> tapeTarget = std::make_shared<Sim::TapeDrive>();
    std::shared_ptr<Sim::ScsiDevice> sepNode = std::make_shared<Sim::ScsiDevice>();
    std::shared_ptr<Sim::ScsiDevice> tapeNode = std::make_shared<Sim::ScsiDevice>();

    DevicePtr root = LogicalTree::newRoot();
    Common::shared_ptr<Schema::ArrayController> controller;
    DevicePtr array, logicalDrive, cage;
    Common::shared_ptr<Schema::PhysicalDrive> cagedDrive, directDrive;
    Common::shared_ptr<Schema::SEP> sep;
    Common::shared_ptr<Schema::TapeDrive> tape;
    bool lastResult = false;
};

// The controller sends its own commands; what it learns about a structure's
// size serves every device below it, which reach it by forwarding.
TEST_F(CommandExecutionBinding, ControllerCommandsFromEveryDeviceReachTheOneController)
{
    Core::OperationReturn result;
    SenseControllerCommand<IdentifyControllerTrait> direct;
    std::vector<Sim::BmicCommand> sent = Execute(direct, *controller, result);
    EXPECT_TRUE(lastResult);
    ASSERT_EQ(2u, sent.size());
    EXPECT_EQ(IdentifyControllerTrait::Opcode, sent[1].opcode);
    EXPECT_EQ(IDENTIFY_SIZE, sent[1].transferLength);
    EXPECT_EQ(IDENTIFY_SIZE, controller->readSizeFromCacheFor(IdentifyControllerTrait::Opcode));

    // Identify from every device below: one request each, of the size the
    // controller recorded.
    struct Below {
        char const* what;
        BMICDevice& device;
    } const below[] = {
        {"array", dynamic_cast<BMICDevice&>(*array)},
        {"logical drive", dynamic_cast<BMICDevice&>(*logicalDrive)},
        {"drive in a cage", *cagedDrive},
        {"drive on the controller", *directDrive},
        {"enclosure processor", *sep},
    };
    for (Below const& b : below) {
        SenseControllerCommand<IdentifyControllerTrait> identify;
        sent = Execute(identify, b.device, result);
        EXPECT_TRUE(lastResult) << b.what;
        ASSERT_EQ(1u, sent.size()) << b.what;
        EXPECT_EQ(IDENTIFY_SIZE, sent[0].transferLength) << b.what;
    }

    // The commands of each pairing, with their device numbers (a status
    // and an identify of a few bytes).
    bmic->SetReadData(SenseLogicalDriveStatusTrait::Opcode, {0x00, 0x01});
    bmic->SetReadData(IdentifyPhysicalDriveTrait::Opcode, {0x00, 0x02});
    SenseLogicalDriveCommand<SenseLogicalDriveStatusTrait> arrayStatus(2);
    sent = Execute(arrayStatus, *dynamic_cast<Schema::Array*>(array.get()), result);
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(SenseLogicalDriveStatusTrait::Opcode, sent[0].opcode);
    EXPECT_EQ(2u, sent[0].driveIndex);
    EXPECT_NE(0u, controller->readSizeFromCacheFor(SenseLogicalDriveStatusTrait::Opcode));
    SenseLogicalDriveCommand<SenseLogicalDriveStatusTrait> driveStatus(2);
    sent = Execute(driveStatus, *dynamic_cast<Schema::LogicalDrive*>(logicalDrive.get()), result);
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(2u, sent[0].driveIndex);
    for (auto const& drive : {cagedDrive, directDrive}) {
        SensePhysicalDriveCommand<IdentifyPhysicalDriveTrait, true> identify(drive->physicalDriveNumber());
        sent = Execute(identify, *drive, result);
        ASSERT_EQ(1u, sent.size());
        EXPECT_EQ(IdentifyPhysicalDriveTrait::Opcode, sent[0].opcode);
        EXPECT_EQ(drive->physicalDriveNumber(), sent[0].parameter >> 24);
    }
    EXPECT_EQ(ATTR_VALUE_STATUS_SUCCESS, result.getValueFor(ATTR_NAME_STATUS));
    EXPECT_TRUE(sepTarget->Commands().empty());
    EXPECT_TRUE(tapeTarget->Commands().empty());
}

TEST_F(CommandExecutionBinding, EnclosureProcessorAndTapeTakeScsiCommandsOnTheirOwnPath)
{
    Bytes revision(24, 0);
    revision[12] = 0x11;
    revision[23] = 0x42;
    sepTarget->SetReadBuffer(0x01, 0xD0, revision);
    MANUFACTURING_DIAGNOSTIC_INQUIRY_ID asic{};
    ReadExpanderAsicRevision read(asic);
    Core::OperationReturn result;
    EXPECT_TRUE(Execute(read, *sep, result).empty());
    EXPECT_TRUE(lastResult);
    EXPECT_EQ(0x42u, asic.dwRevision);

    Bytes sesImage = Image(6000);
    FlashSESFirmware flashSep(FlashSESFirmware::DOWNLOAD_OFFSETS_SAVE_AND_ACTIVATE, sesImage.data(),
                              static_cast<std::uint32_t>(sesImage.size()), 4096, 0);
    EXPECT_TRUE(Execute(flashSep, *sep, result).empty());
    EXPECT_TRUE(lastResult);
    EXPECT_EQ(sesImage, sepTarget->WriteBuffer().Image());

    Bytes tapeImage = Image(3000);
    FlashPhysicalDriveFirmware flashTape(FlashPhysicalDriveFirmware::DOWNLOAD_SAVE_AND_ACTIVATE, tapeImage.data(),
                                         static_cast<std::uint32_t>(tapeImage.size()), 0, 0);
    EXPECT_TRUE(Execute(flashTape, *tape, result).empty());
    EXPECT_TRUE(lastResult);
    EXPECT_EQ(tapeImage, tapeTarget->WriteBuffer().Image());
    EXPECT_EQ(ATTR_VALUE_STATUS_SUCCESS, result.getValueFor(ATTR_NAME_STATUS));
    EXPECT_TRUE(bmic->Commands().empty());
}

// An enclosure download refused half way is judged by what its last request
// left: the refusal is published and the download stops there.
TEST_F(CommandExecutionBinding, RefusedEnclosureDownloadIsPublished)
{
    Bytes image = Image(3 * 4096);
    sepTarget->QueueReply(Sim::ScsiReply{});
    sepTarget->QueueReply(Sim::CheckCondition(Sim::FixedSense(0x05, 0x26, 0x00)));
    FlashSESFirmware flash(FlashSESFirmware::DOWNLOAD_OFFSETS_SAVE_AND_ACTIVATE, image.data(),
                           static_cast<std::uint32_t>(image.size()), 4096, 0);
    Core::OperationReturn result;
    Execute(flash, *sep, result);
    EXPECT_FALSE(lastResult);
    EXPECT_EQ((std::map<std::string, std::string>{{ATTR_NAME_SCSI_COMMAND_STATUS, "0"},
                                                  {ATTR_NAME_SCSI_STATUS, "2"},
                                                  {ATTR_NAME_SCSI_SENSE_KEY, "5"},
                                                  {ATTR_NAME_SCSI_ASC, "38"},
                                                  {ATTR_NAME_SCSI_ASCQ, "0"}}),
              Details(result));
    EXPECT_EQ(ATTR_VALUE_STATUS_FAILURE, result.getValueFor(ATTR_NAME_STATUS));
    EXPECT_EQ(2u, sepTarget->Commands().size());
    EXPECT_TRUE(bmic->Commands().empty());
}

// A logical drive whose array left the controller reaches no controller: the
// command is not sent and the result says so.
TEST_F(CommandExecutionBinding, LogicalDriveOfADetachedArraySendsNothing)
{
    controller->clear(array);
    SenseLogicalDriveCommand<SenseLogicalDriveStatusTrait> status(2);
    Core::OperationReturn result;
    EXPECT_TRUE(Execute(status, *dynamic_cast<Schema::LogicalDrive*>(logicalDrive.get()), result).empty());
    EXPECT_FALSE(lastResult);
    EXPECT_EQ((std::map<std::string, std::string>{{ATTR_NAME_SCSI_COMMAND_STATUS, "0"},
                                                  {ATTR_NAME_SCSI_STATUS, "0"},
                                                  {ATTR_NAME_SCSI_SENSE_KEY, "0"},
                                                  {ATTR_NAME_SCSI_ASC, "0"},
                                                  {ATTR_NAME_SCSI_ASCQ, "0"}}),
              Details(result));
    EXPECT_EQ("ATTR_VALUE_STATUS_COMMUNICATION_ERROR", result.getValueFor(ATTR_NAME_STATUS));
    EXPECT_TRUE(bmic->Commands().empty());
}

}  // namespace

}  // namespace CommandExecutionBindingTest
