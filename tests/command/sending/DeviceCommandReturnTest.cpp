/*
 * Checks how DeviceCommandReturn::executeCommand turns the end of a send into a return value, a
 * status text and a set of detail attributes, and which device a command finally reaches. The
 * first fixture uses scripted senders that write chosen status values into the request, so the
 * translation is tested without a transport. The second builds a device tree over simulated
 * targets and counts the commands that arrive at each one. Throughout, the boolean returned by
 * executeCommand and the status held in the result are separate answers, and the tests look at
 * both.
 */
#include <algorithm>
#include <climits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "command/CommandCacheFixture.h"
#include "command/FakeDevices.h"
#include "command/SenderDevices.h"
#include "command/controller/BmicCommand.h"
#include "command/controller/BmicCommandCatalogue.h"
#include "command/controller/SenseControllerCommand.h"
#include "command/sending/DeviceCommandReturn.h"
#include "command/nvme/NVMEIdentify.h"
#include "command/scsi/ScsiInquiry.h"
#include "core/MIRTModVocabulary.h"
#include "sim/targets/ScsiTarget.h"
#include "sim/platform/SimulatedPlatform.h"

namespace DeviceCommandReturnTest {

using namespace Interface::MIRTMod::OperationReturn;
using namespace Interface::SysMod::Command;

namespace {

using Attributes = std::map<std::string, std::string>;

// The failure details a result holds (status excluded).
Attributes Details(const Core::OperationReturn& result)
{
    Attributes details;
    // Only attributes that are present get copied, so comparing the returned map with an expected
    // one catches a surplus detail as well as a missing or wrong one.
    for (const char* name : {ATTR_NAME_LOW_LEVEL_STATUS, ATTR_NAME_SCSI_COMMAND_STATUS, ATTR_NAME_SCSI_STATUS,
                             ATTR_NAME_SCSI_SENSE_KEY, ATTR_NAME_SCSI_ASC, ATTR_NAME_SCSI_ASCQ,
                             ATTR_NAME_NVME_COMMAND_STATUS, ATTR_NAME_ARGUMENT_NAME}) {
        if (result.hasAttribute(name)) {
            details[name] = result.getValueFor(name);
        }
    }
    return details;
}

Attributes ScsiDetails(const char* commandStatus, const char* scsiStatus, const char* key, const char* asc,
                       const char* ascq)
{
    // These five attributes are expected together, with zeros written out rather than left out.
    // Values are decimal text: ASC 0x24 appears as "36" and command status 0x00FF as "255".
    return {{ATTR_NAME_SCSI_COMMAND_STATUS, commandStatus},
            {ATTR_NAME_SCSI_STATUS, scsiStatus},
            {ATTR_NAME_SCSI_SENSE_KEY, key},
            {ATTR_NAME_SCSI_ASC, asc},
            {ATTR_NAME_SCSI_ASCQ, ascq}};
}

// A controller whose every send ends as scripted.
class ScriptedController : public BMICDevice {
public:
    // The defaults describe a delivered command with no error, so an empty initializer scripts a
    // success. The members are filled by position in the tables below, which makes their order
    // matter.
    struct Outcome {
        bool delivered = true;
        std::uint32_t lowLevelStatus = 0;
        std::uint16_t commandStatus = 0;
        std::uint8_t scsiStatus = 0;
        std::vector<std::uint8_t> sense;
    };

    std::uint16_t maxLogicalUnits() const override { return 0; }
    std::uint16_t maxPhysicalUnits() const override { return 0; }
    bool sendBMICCommand(BmicCommand& command) const override
    {
        // Counted before anything else, so a failed send counts too. The counter is mutable
        // because sending is a const operation.
        ++sends;
        BMICRequest& request = command.Request();
        request.lowLevelStatus = outcome.lowLevelStatus;
        request.commandStatus = outcome.commandStatus;
        request.scsiStatus = outcome.scsiStatus;
        // Bounded by both the scripted bytes and the buffer length the command supplied; with no
        // scripted sense the buffer is left as the command set it up.
        for (std::size_t index = 0; index < outcome.sense.size() && index < request.senseLength; ++index) {
            request.sense[index] = outcome.sense[index];
        }
        // Command status and low-level status do not influence this value. A script with command
        // status 4 and SCSI status 0 returns true here, and executeCommand must find the failure
        // in the request fields.
        return outcome.delivered && request.scsiStatus == 0;
    }
    // Reports no remembered size and drops what is written, so no read size carries over from one
    // command to the next.
    std::uint32_t readSizeFromCacheFor(std::uint8_t const&) override { return 0; }
    void WriteSizeToCacheFor(std::uint8_t const&, std::uint32_t const&) override {}

    Outcome outcome;
    mutable unsigned sends = 0;
};

// An NVMe device whose every send ends with the scripted status.
class ScriptedNvme : public NVMEDevice {
public:
    bool sendNVMECommand(NVMECommand& command) const override
    {
        ++sends;
        command.Request().lowLevelStatus = lowLevelStatus;
        command.Request().nvmeStatus = nvmeStatus;
        // Unlike the scripted controller, this one returns false for either kind of nonzero
        // status.
        return lowLevelStatus == 0 && nvmeStatus == 0;
    }
    std::uint32_t lowLevelStatus = 0;
    std::uint16_t nvmeStatus = 0;
    mutable unsigned sends = 0;
};

// Called as key, ASC, ASCQ. All three are passed each time because a call through a function
// pointer cannot use default arguments.
constexpr auto Sense = &Sim::FixedSense;

// The descriptions the flash and storage modules add at their start-up.
class DeviceCommandReturnTest : public ::testing::Test {
protected:
    DeviceCommandReturnTest()
    {
        // A description is looked up by command status, SCSI status, key, ASC and ASCQ. The final
        // 0xFF matches other ASCQ values as well: the flash row below sends ASCQ 7 and still
        // expects this text.
        SCSIStatus::AddStatusDescription(0x00FF, 2, 5, 0x2C, 0xFF, "ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR");
        SCSIStatus::AddStatusDescription(0x00FF, 2, 5, 0x24, 0xFF, "ATTR_VALUE_STATUS_INVALID_FIELD_IN_CDB");
        SCSIStatus::AddStatusDescription(0x00FF, 2, 5, 0x26, 0xFF, "ATTR_VALUE_STATUS_INVALID_FIELD_IN_PARAMETER_LIST");
    }
    ~DeviceCommandReturnTest() override
    {
        // The descriptions are not held by the fixture object, so they are taken out again with
        // the same five values; otherwise they would still be registered when later tests run.
        SCSIStatus::RemoveStatusDescription(0x00FF, 2, 5, 0x2C, 0xFF);
        SCSIStatus::RemoveStatusDescription(0x00FF, 2, 5, 0x24, 0xFF);
        SCSIStatus::RemoveStatusDescription(0x00FF, 2, 5, 0x26, 0xFF);
    }

    Sim::SimulatedPlatform sim;
    ScriptedController controller;
};

TEST_F(DeviceCommandReturnTest, ControllerCommandOutcomes)
{
    using Outcome = ScriptedController::Outcome;
    // Built by a call rather than braces: g++ 12 at -O3 takes the sense
    // vectors of a braced table for maybe uninitialized when it is destroyed.
    auto const outcome = [](bool delivered, std::uint32_t lowLevelStatus, std::uint16_t commandStatus,
                            std::uint8_t scsiStatus, std::vector<std::uint8_t> sense) {
        Outcome made;
        made.delivered = delivered;
        made.lowLevelStatus = lowLevelStatus;
        made.commandStatus = commandStatus;
        made.scsiStatus = scsiStatus;
        made.sense = std::move(sense);
        return made;
    };
    // Each row gives the scripted ending, the exact details expected, the status text and the
    // return value of executeCommand. Three patterns are worth knowing. A nonzero low-level status
    // is reported alone and as a signed number, so 0x80000000 becomes "-2147483648". Command
    // statuses 2 and 3 count as success only while the SCSI status is 0. The same sense 5/0x24
    // gets its registered text with command status 0x00FF but a plain failure with 1, because the
    // command status is part of the lookup.
    struct Case {
        const char* what;
        Outcome outcome;
        Attributes details;
        const char* status;
        bool result;
    } const cases[] = {
        {"success", {}, {}, ATTR_VALUE_STATUS_SUCCESS, true},
        {"underrun counts as success", {true, 0, 2, 0, {}}, {}, ATTR_VALUE_STATUS_SUCCESS, true},
        {"overrun counts as success", {true, 0, 3, 0, {}}, {}, ATTR_VALUE_STATUS_SUCCESS, true},
        {"underrun beside a CHECK CONDITION", outcome(true, 0, 2, 2, Sense(3, 0x11, 0)), ScsiDetails("2", "2", "3", "17", "0"),
         ATTR_VALUE_STATUS_FAILURE, false},
        {"overrun beside a CHECK CONDITION", outcome(true, 0, 3, 2, Sense(5, 0x24, 0)), ScsiDetails("3", "2", "5", "36", "0"),
         ATTR_VALUE_STATUS_FAILURE, false},
        {"low-level status", {false, 5, 0, 0, {}}, {{ATTR_NAME_LOW_LEVEL_STATUS, "5"}},
         "ATTR_VALUE_STATUS_COMMUNICATION_ERROR", false},
        {"negative low-level status", {false, static_cast<std::uint32_t>(-5), 0, 0, {}},
         {{ATTR_NAME_LOW_LEVEL_STATUS, "-5"}}, "ATTR_VALUE_STATUS_COMMUNICATION_ERROR", false},
        {"lowest low-level status", {false, 0x80000000u, 0, 0, {}},
         {{ATTR_NAME_LOW_LEVEL_STATUS, "-2147483648"}}, "ATTR_VALUE_STATUS_COMMUNICATION_ERROR", false},
        {"failed without any status", {false, 0, 0, 0, {}}, ScsiDetails("0", "0", "0", "0", "0"),
         "ATTR_VALUE_STATUS_COMMUNICATION_ERROR", false},
        {"command status 4", {true, 0, 4, 0, {}}, ScsiDetails("4", "0", "0", "0", "0"), ATTR_VALUE_STATUS_FAILURE,
         false},
        {"medium error", outcome(true, 0, 0, 2, Sense(3, 0x11, 0)), ScsiDetails("0", "2", "3", "17", "0"),
         ATTR_VALUE_STATUS_FAILURE, false},
        {"invalid field in CDB", outcome(true, 0, 0x00FF, 2, Sense(5, 0x24, 0)),
         ScsiDetails("255", "2", "5", "36", "0"),
         "ATTR_VALUE_STATUS_INVALID_FIELD_IN_CDB", false},
        {"same sense, command status 1", outcome(true, 0, 1, 2, Sense(5, 0x24, 0)),
         ScsiDetails("1", "2", "5", "36", "0"),
         ATTR_VALUE_STATUS_FAILURE, false},
        {"flash error", outcome(true, 0, 0x00FF, 2, Sense(5, 0x2C, 7)), ScsiDetails("255", "2", "5", "44", "7"),
         "ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR", false},
        {"invalid field in parameter list", outcome(true, 0, 0x00FF, 2, Sense(5, 0x26, 0)),
         ScsiDetails("255", "2", "5", "38", "0"), "ATTR_VALUE_STATUS_INVALID_FIELD_IN_PARAMETER_LIST", false},
        {"widest command status", outcome(true, 0, 0xFFFF, 2, Sense(0x0F, 0xFF, 0xFF)),
         ScsiDetails("65535", "2", "15", "255", "255"), ATTR_VALUE_STATUS_FAILURE, false},
    };
    for (const Case& c : cases) {
        controller.outcome = c.outcome;
        // The controller is shared by all rows, so the count restarts to make the check for one
        // send apply to this row alone.
        controller.sends = 0;
        BmicCommand command;
        // Without retries a failing row cannot be repeated, which keeps the expected count at 1
        // for successes and failures alike.
        command.SetNumMaxRetries(0);
        Core::OperationReturn result;
        EXPECT_EQ(c.result, DeviceCommandReturn::executeCommand(command, controller, result)) << c.what;
        EXPECT_EQ(1u, controller.sends) << c.what;
        EXPECT_EQ(c.details, Details(result)) << c.what;
        EXPECT_EQ(c.status, result.getValueFor(ATTR_NAME_STATUS)) << c.what;
    }
}

TEST_F(DeviceCommandReturnTest, ScsiAndNvmeCommandOutcomes)
{
    // A raw SCSI command refused with descriptor-format sense.
    CommandTest::FakeScsiDevice device([](Interface::SysMod::Command::SCSIRequest& request) {
        // The callback returns true despite this status, yet the command is expected to fail: a
        // delivered command that ends in CHECK CONDITION is no success.
        request.scsiStatus = 2;
        // In this layout the key, ASC and ASCQ sit in bytes 1, 2 and 3, so the expected details
        // are "5", "36" and "1". Read as fixed format, the key would come from byte 2 and be
        // wrong.
        const std::uint8_t sense[] = {0x72, 0x05, 0x24, 0x01, 0, 0, 0, 0};
        std::copy(std::begin(sense), std::end(sense), request.sense);
        return true;
    });
    ScsiCommand raw;
    Core::OperationReturn scsiResult;
    EXPECT_FALSE(DeviceCommandReturn::executeCommand(raw, static_cast<SCSIDevice&>(device), scsiResult));
    EXPECT_EQ(ScsiDetails("0", "2", "5", "36", "1"), Details(scsiResult));
    // Key 5 with ASC 0x24 has a registered text, but only for command status 0x00FF. The command
    // status is 0 here, so the plain failure remains.
    EXPECT_EQ(ATTR_VALUE_STATUS_FAILURE, scsiResult.getValueFor(ATTR_NAME_STATUS));

    // NVMe: the status word as both numbers, always a plain failure.
    ScriptedNvme nvme;
    // 0x0110 is 272 in decimal, and that text is expected under both the SCSI and the NVMe command
    // status names.
    nvme.nvmeStatus = 0x0110;
    NVMEIdentifyController identify;
    Core::OperationReturn nvmeResult;
    EXPECT_FALSE(DeviceCommandReturn::executeCommand(identify, static_cast<NVMEDevice&>(nvme), nvmeResult));
    EXPECT_EQ((Attributes{{ATTR_NAME_SCSI_COMMAND_STATUS, "272"}, {ATTR_NAME_NVME_COMMAND_STATUS, "272"}}),
              Details(nvmeResult));
    EXPECT_EQ(ATTR_VALUE_STATUS_FAILURE, nvmeResult.getValueFor(ATTR_NAME_STATUS));

    // The NVMe status is still 0x0110 from the step before, so this also shows that a low-level
    // status takes precedence: only "19" is reported and the 272 must not appear.
    nvme.lowLevelStatus = 19;
    Core::OperationReturn lostResult;
    // The same command passed as its base type, to show that executeCommand accepts it without
    // knowing the concrete class.
    NVMECommand& asBase = identify;
    EXPECT_FALSE(DeviceCommandReturn::executeCommand(asBase, static_cast<NVMEDevice&>(nvme), lostResult));
    EXPECT_EQ((Attributes{{ATTR_NAME_LOW_LEVEL_STATUS, "19"}}), Details(lostResult));

    // Both values have to be cleared, since the scripted device succeeds only when both are zero.
    nvme.lowLevelStatus = 0;
    nvme.nvmeStatus = 0;
    Core::OperationReturn goodResult;
    EXPECT_TRUE(DeviceCommandReturn::executeCommand(identify, static_cast<NVMEDevice&>(nvme), goodResult));
    EXPECT_TRUE(Details(goodResult).empty());
}

TEST_F(DeviceCommandReturnTest, NothingIsSentOnAResultThatAlreadyFailed)
{
    Core::OperationReturn failed(ATTR_VALUE_STATUS_FAILURE);
    Core::OperationReturn otherText(ATTR_VALUE_STATUS_ARGUMENT_MISSING);
    Core::OperationReturn withoutStatus;
    // A result with no status at all is the third starting state; like the two failure texts, it
    // must stop the command from being sent.
    withoutStatus.Clear(ATTR_NAME_STATUS);
    for (Core::OperationReturn* result : {&failed, &otherText, &withoutStatus}) {
        const std::string before = result->getValueFor(ATTR_NAME_STATUS);
        BmicCommand command;
        // True here means that no send failed, not that the command ran. A caller that needs to
        // know whether it succeeded must also look at the result, as Inquiry does further down.
        EXPECT_TRUE(DeviceCommandReturn::executeCommand(command, controller, *result));
        EXPECT_EQ(before, result->getValueFor(ATTR_NAME_STATUS));
        EXPECT_TRUE(Details(*result).empty());
    }
    EXPECT_EQ(0u, controller.sends);

    // A sequence keeps the first failure's details.
    controller.outcome.lowLevelStatus = 16;
    Core::OperationReturn sequence;
    BmicCommand first;
    BmicCommand second;
    BmicCommand third;
    // The scripted send itself returns true, because delivered is still set and the SCSI status is
    // 0. The low-level status alone turns this into a failure.
    EXPECT_FALSE(DeviceCommandReturn::executeCommand(first, controller, sequence));
    // A different failure from the first. If the second or third command were sent, command status
    // 4 would show up in the details and the count would pass 1.
    controller.outcome = ScriptedController::Outcome{true, 0, 4, 0, {}};
    EXPECT_TRUE(DeviceCommandReturn::executeCommand(second, controller, sequence));
    EXPECT_TRUE(DeviceCommandReturn::executeCommand(third, controller, sequence));
    EXPECT_EQ(1u, controller.sends);
    EXPECT_EQ((Attributes{{ATTR_NAME_LOW_LEVEL_STATUS, "16"}}), Details(sequence));
    EXPECT_EQ("ATTR_VALUE_STATUS_COMMUNICATION_ERROR", sequence.getValueFor(ATTR_NAME_STATUS));
}

TEST_F(DeviceCommandReturnTest, ArgumentProblems)
{
    Core::OperationReturn result;
    // A null name sets the status but leaves the argument name attribute absent, rather than
    // present and empty.
    DeviceCommandReturn::ArgumentProblem(ATTR_VALUE_STATUS_ARGUMENT_MISSING, nullptr, result);
    EXPECT_EQ(ATTR_VALUE_STATUS_ARGUMENT_MISSING, result.getValueFor(ATTR_NAME_STATUS));
    EXPECT_FALSE(result.hasAttribute(ATTR_NAME_ARGUMENT_NAME));

    DeviceCommandReturn::ArgumentProblem(ATTR_VALUE_STATUS_ARGUMENT_MISSING, "ATTR_NAME_FIRST", result);
    // Reported on the result that already holds the first problem: unlike executeCommand,
    // ArgumentProblem does not stop at an earlier failure, so the later status and name replace
    // the earlier ones.
    DeviceCommandReturn::ArgumentProblem(ATTR_VALUE_STATUS_ARGUMENT_INVALID, "ATTR_NAME_SECOND", result);
    EXPECT_EQ(ATTR_VALUE_STATUS_ARGUMENT_INVALID, result.getValueFor(ATTR_NAME_STATUS));
    EXPECT_EQ("ATTR_NAME_SECOND", result.getValueFor(ATTR_NAME_ARGUMENT_NAME));

    // After a command failure: the status changes, the details stay.
    controller.outcome = ScriptedController::Outcome{true, 0, 4, 0, {}};
    Core::OperationReturn failed;
    BmicCommand command;
    // The return value is not needed; the call is here to leave command status 4 in the result
    // before the argument problem is added.
    DeviceCommandReturn::executeCommand(command, controller, failed);
    DeviceCommandReturn::ArgumentProblem(ATTR_VALUE_STATUS_ARGUMENT_INVALID, "ATTR_NAME_MODE", failed);
    EXPECT_EQ(ATTR_VALUE_STATUS_ARGUMENT_INVALID, failed.getValueFor(ATTR_NAME_STATUS));
    EXPECT_EQ("4", failed.getValueFor(ATTR_NAME_SCSI_COMMAND_STATUS));
}

// Each device type's command goes to the sender its type fixes: the
// controller's own, up the tree to it, or the device's own SCSI path.
class CommandBindingTest : public CommandTest::CacheFixture {
protected:
    CommandBindingTest()
    {
        // Each simulated disk is reached through a node, and the node is registered under the same
        // path that the device's handle names. If the two paths differ, the device's commands do
        // not arrive at its disk.
        Sim::Attach(*sepNode, sep);
        Sim::Attach(*tapeNode, tape);
        sim.AddDeviceNode("/dev/sg3", sepNode);
        sim.AddDeviceNode("/dev/sg4", tapeNode);
        // The tree is root, then the controller, and below it the array with its logical drive,
        // the drive cage with its physical drive, the SEP and the tape drive. The drives therefore
        // sit two levels below the controller, the SEP and tape one.
        root = CommandTest::DevicePtr(new CommandTest::FakeCage());
        controllerDevice = CommandTest::Attach(*root, new CommandTest::FakeController(controllerHandle, 64, 256));
        array = CommandTest::Attach(*controllerDevice, new CommandTest::FakeArray());
        logicalDrive = CommandTest::Attach(*array, new CommandTest::FakeLogicalDrive(controllerHandle));
        cage = CommandTest::Attach(*controllerDevice, new CommandTest::FakeDriveCage());
        drive = CommandTest::Attach(*cage, new CommandTest::FakePhysicalDrive(driveHandle));
        sepDevice = CommandTest::Attach(*controllerDevice, new CommandTest::FakeSEP(sepHandle));
        tapeDevice = CommandTest::Attach(*controllerDevice, new CommandTest::FakeTapeDrive(tapeHandle));
    }

    // Runs identify-controller on `device` and returns how many requests
    // reached the simulated controller.
    template <class Device>
    std::size_t Identify(Device& device)
    {
        // Taking the difference lets one test call this repeatedly; each call reports only its own
        // requests.
        const std::size_t before = controller->Commands().size();
        SenseControllerCommand<IdentifyControllerTrait> identify;
        Core::OperationReturn result;
        EXPECT_TRUE(DeviceCommandReturn::executeCommand(identify, device, result));
        EXPECT_EQ(ATTR_VALUE_STATUS_SUCCESS, result.getValueFor(ATTR_NAME_STATUS));
        return controller->Commands().size() - before;
    }

    // Runs a standard INQUIRY on `device`; true when it succeeded.
    template <class Device>
    bool Inquiry(Device& device)
    {
        std::uint8_t buffer[96] = {};
        SCSIIdentify inquiry(buffer, sizeof buffer);
        Core::OperationReturn result;
        // Both parts are needed, because executeCommand also returns true when it skips a command
        // on a failed result.
        return DeviceCommandReturn::executeCommand(inquiry, device, result) && static_cast<bool>(result);
    }

    // These members are initialized before the constructor body runs, which already uses the
    // disks, nodes and handles to build the tree.
    std::shared_ptr<Sim::ScsiDisk> sep = std::make_shared<Sim::ScsiDisk>("SIMVEND", "SEP");
    std::shared_ptr<Sim::ScsiDisk> tape = std::make_shared<Sim::ScsiDisk>("SIMVEND", "TAPE");
    std::shared_ptr<Sim::ScsiDevice> sepNode = std::make_shared<Sim::ScsiDevice>();
    std::shared_ptr<Sim::ScsiDevice> tapeNode = std::make_shared<Sim::ScsiDevice>();
    const std::string sepHandle = CommandTest::DeviceInfo({"/dev/sg3", 5, "SCSI:0:3:0", "", "SEP"});
    const std::string tapeHandle = CommandTest::DeviceInfo({"/dev/sg4", 5, "SCSI:0:4:0", "", "TAPE_DRIVE"});

    CommandTest::DevicePtr root;
    Common::shared_ptr<CommandTest::FakeController> controllerDevice;
    Common::shared_ptr<CommandTest::FakeArray> array;
    Common::shared_ptr<CommandTest::FakeLogicalDrive> logicalDrive;
    Common::shared_ptr<CommandTest::FakeDriveCage> cage;
    Common::shared_ptr<CommandTest::FakePhysicalDrive> drive;
    Common::shared_ptr<CommandTest::FakeSEP> sepDevice;
    Common::shared_ptr<CommandTest::FakeTapeDrive> tapeDevice;
};

TEST_F(CommandBindingTest, ControllerCommandsReachTheControllerFromEveryDevice)
{
    // The first identify learns the structure's length from the controller
    // (its probe holds the whole structure); the controller keeps it for
    // every device below it.
    std::vector<std::uint8_t> identifyData(1024, 0);
    // The length is stored low byte first: 0x58 and 0x02 make 0x0258, which is 600. It is smaller
    // than the 1024 bytes of reply data, so the size remembered below must come from this field
    // and not from the reply's size.
    identifyData[196] = 0x58;  // dwTotalStructureLength: 600
    identifyData[197] = 0x02;
    controller->SetReadData(IdentifyControllerTrait::Opcode, identifyData);
    // Even the first call costs one request: learning the length does not take a separate command.
    EXPECT_EQ(1u, Identify(*controllerDevice));
    EXPECT_EQ(600u, controllerDevice->readSizeFromCacheFor(IdentifyControllerTrait::Opcode));
    EXPECT_EQ(1u, Identify(*array));
    EXPECT_EQ(1u, Identify(*logicalDrive));
    EXPECT_EQ(1u, Identify(*drive));  // through the drive cage
    // The next two calls pass the same controller as base types. The static type decides how the
    // template is instantiated, and each form must still lead to a single request.
    EXPECT_EQ(1u, Identify(static_cast<BMICDevice&>(*controllerDevice)));
    EXPECT_EQ(1u, Identify(static_cast<ConcreteBMICDevice&>(*controllerDevice)));
    const std::vector<Sim::BmicCommand> commands = controller->BmicCommands();
    // One for each Identify call above. ASSERT stops the test here if the number is off.
    ASSERT_EQ(6u, commands.size());
    for (const Sim::BmicCommand& command : commands) {
        EXPECT_EQ(IdentifyControllerTrait::Opcode, command.opcode);
    }
    EXPECT_TRUE(sep->Commands().empty());
    EXPECT_TRUE(tape->Commands().empty());
}

TEST_F(CommandBindingTest, SepAndTapeTakeScsiCommandsOnTheirOwnPath)
{
    EXPECT_TRUE(Inquiry(*sepDevice));
    EXPECT_TRUE(Inquiry(*tapeDevice));
    EXPECT_TRUE(Inquiry(static_cast<ConcreteSCSIDevice&>(*tapeDevice)));
    EXPECT_TRUE(Inquiry(static_cast<SCSIDevice&>(*sepDevice)));
    // Each disk is asked once through its concrete device type and once through a base type, and
    // the controller sees none of the four commands.
    EXPECT_EQ(2u, sep->Commands().size());
    EXPECT_EQ(2u, tape->Commands().size());
    EXPECT_TRUE(controller->Commands().empty());
}

TEST_F(CommandBindingTest, DetachedDeviceSendsNothingAndReportsACommunicationError)
{
    // Removes the drive from the array only. The fixture's own pointer keeps the object alive, so
    // it can still be used as a sender that has no parent.
    array->clear(CommandTest::DevicePtr(logicalDrive));
    SenseControllerCommand<IdentifyControllerTrait> identify;
    Core::OperationReturn result;
    EXPECT_FALSE(DeviceCommandReturn::executeCommand(identify, *logicalDrive, result));
    // Nothing filled in the request, so all five values are zero, the same picture as the "failed
    // without any status" row above.
    EXPECT_EQ(ScsiDetails("0", "0", "0", "0", "0"), Details(result));
    EXPECT_EQ("ATTR_VALUE_STATUS_COMMUNICATION_ERROR", result.getValueFor(ATTR_NAME_STATUS));
    EXPECT_TRUE(controller->Commands().empty());
}

}  // namespace

}  // namespace DeviceCommandReturnTest
