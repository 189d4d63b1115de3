#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "command/ControllerFixture.h"
#include "command/controller/LogicalDriveCommand.h"
#include "command/controller/NoTransferControllerCommand.h"
#include "command/controller/PhysicalDriveCommand.h"
#include "command/controller/SenseControllerCommand.h"
#include "command/sending/DeviceReadiness.h"
#include "sim/platform/LogCapture.h"
#include "sim/platform/SimulatedPlatform.h"

namespace BmicCommandTest {

using CommandTest::ControllerDevice;

namespace {

// A command whose status fields the test sets directly.
class StatusProbe : public SCSIStatus {
public:
    void failAtTransport(std::int32_t status)
    {
        ResetStatus();
        SetLowLevelFailure(status);
    }
    void complete(std::uint16_t commandStatus, std::uint8_t scsiStatus, std::uint8_t key, std::uint8_t asc,
                  std::uint8_t ascq)
    {
        ResetStatus();
        SetCommandStatus(commandStatus, scsiStatus);
        SenseFields sense;
        sense.senseKey = key;
        sense.asc = asc;
        sense.ascq = ascq;
        SetSense(sense);
    }
};

char const* const FLASH_ERROR = "ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR";
char const* const INVALID_FIELD_IN_CDB = "ATTR_VALUE_STATUS_INVALID_FIELD_IN_CDB";
char const* const INVALID_FIELD_IN_PARAMETER_LIST = "ATTR_VALUE_STATUS_INVALID_FIELD_IN_PARAMETER_LIST";

// The entries the flash and storage modules add at start-up, removed again
// when the test ends (the lists are process-wide).
class StatusListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SCSIStatus::AddStatusDescription(std::uint16_t(0x00FF), 2, 5, 0x2C, 0xFF, FLASH_ERROR);
        SCSIStatus::AddStatusDescription(std::uint16_t(0x00FF), 2, 5, 0x24, 0xFF, INVALID_FIELD_IN_CDB);
        SCSIStatus::AddStatusDescription(std::uint16_t(0x00FF), 2, 5, 0x26, 0xFF, INVALID_FIELD_IN_PARAMETER_LIST);
    }
    void TearDown() override
    {
        SCSIStatus::RemoveStatusDescription(std::uint16_t(0x00FF), 2, 5, 0x2C, 0xFF);
        SCSIStatus::RemoveStatusDescription(std::uint16_t(0x00FF), 2, 5, 0x24, 0xFF);
        SCSIStatus::RemoveStatusDescription(std::uint16_t(0x00FF), 2, 5, 0x26, 0xFF);
    }
};

TEST_F(StatusListTest, FirstMatchingEntryGivesTheText)
{
    struct Case {
        std::uint16_t commandStatus;
        std::uint8_t scsiStatus, key, asc, ascq;
        bool described;
        char const* text;
    };
    Case const cases[] = {
        {0x0000, 0, 0, 0, 0, true, "ATTR_VALUE_STATUS_SUCCESS"},
        {0x0002, 0, 3, 0x11, 0, true, "ATTR_VALUE_STATUS_SUCCESS"},   // underrun, whatever the sense
        {0x0003, 0, 0, 0, 0, true, "ATTR_VALUE_STATUS_SUCCESS"},
        // Beside a failed SCSI status an underrun or overrun is a failure.
        {0x0002, 2, 3, 0x11, 0, false, "ATTR_VALUE_STATUS_FAILURE"},
        {0x0003, 2, 5, 0x24, 0, false, "ATTR_VALUE_STATUS_FAILURE"},
        {0x0004, 2, 5, 0x24, 0, true, "ATTR_VALUE_STATUS_FAILURE"},
        {0x0001, 2, 0, 0, 0, false, "ATTR_VALUE_STATUS_FAILURE"},      // nothing matches
        {0x0000, 2, 6, 0x29, 0, false, "ATTR_VALUE_STATUS_FAILURE"},   // good command status, CHECK CONDITION
        {0x00FF, 2, 5, 0x2C, 0x07, true, FLASH_ERROR},                 // ASCQ wildcard
        {0x00FF, 2, 5, 0x24, 0x00, true, INVALID_FIELD_IN_CDB},
        {0x00FF, 2, 5, 0x26, 0x01, true, INVALID_FIELD_IN_PARAMETER_LIST},
        {0x0100, 2, 5, 0x24, 0x00, false, "ATTR_VALUE_STATUS_FAILURE"}, // 00FFh is no wildcard
    };
    for (Case const& c : cases) {
        StatusProbe status;
        status.complete(c.commandStatus, c.scsiStatus, c.key, c.asc, c.ascq);
        SCOPED_TRACE(testing::Message() << std::hex << c.commandStatus << " " << int(c.asc));
        EXPECT_EQ(c.described, status.hasStatusDescription());
        EXPECT_STREQ(c.text, status.statusDescription());
    }
}

TEST_F(StatusListTest, EarlierEntryWinsAndReAddingMovesAnEntryToTheEnd)
{
    static char const* const anyCheckCondition = "ANY_CHECK_CONDITION";
    SCSIStatus::AddStatusDescription(std::uint16_t(0xFFFF), 2, 0xFF, 0xFF, 0xFF, anyCheckCondition);
    StatusProbe status;
    status.complete(0x00FF, 2, 5, 0x24, 0);
    EXPECT_STREQ(INVALID_FIELD_IN_CDB, status.statusDescription());  // added earlier, still first

    // Adding the same key again replaces the entry and puts it last.
    SCSIStatus::AddStatusDescription(std::uint16_t(0x00FF), 2, 5, 0x24, 0xFF, INVALID_FIELD_IN_CDB);
    EXPECT_STREQ(anyCheckCondition, status.statusDescription());

    // The built-in entries always come first.
    StatusProbe invalid;
    invalid.complete(0x0004, 2, 5, 0x24, 0);
    EXPECT_STREQ("ATTR_VALUE_STATUS_FAILURE", invalid.statusDescription());

    SCSIStatus::RemoveStatusDescription(std::uint16_t(0xFFFF), 2, 0xFF, 0xFF, 0xFF);
    EXPECT_STREQ(INVALID_FIELD_IN_CDB, status.statusDescription());
}

TEST(LowLevelStatusList, TransportFailuresAreAlwaysDescribed)
{
    StatusProbe status;
    for (std::int32_t code : {5, 16, 11}) {
        status.failAtTransport(code);
        EXPECT_TRUE(status.hasStatusDescription());
        EXPECT_STREQ("ATTR_VALUE_STATUS_COMMUNICATION_ERROR", status.statusDescription());
    }
    static char const* const noDevice = "NO_DEVICE";
    SCSIStatus::AddStatusDescription(std::int32_t(19), noDevice);
    status.failAtTransport(19);
    EXPECT_STREQ(noDevice, status.statusDescription());
    SCSIStatus::RemoveStatusDescription(std::int32_t(19));
    EXPECT_STREQ("ATTR_VALUE_STATUS_COMMUNICATION_ERROR", status.statusDescription());
    SCSIStatus::AddStatusDescription(std::int32_t(19), nullptr);  // refused: texts are never null
    EXPECT_STREQ("ATTR_VALUE_STATUS_COMMUNICATION_ERROR", status.statusDescription());
}

// ---- operator(): retries and the verdict ------------------------------------

class BmicCommandRun : public ::testing::Test {
protected:
    unsigned retryLines() const
    {
        unsigned n = 0;
        for (auto const& line : log.Lines())
            n += line == "BMIC COMMAND RETRY" ? 1 : 0;
        return n;
    }

    ControllerDevice device;
    Sim::SimulatedPlatform& platform = device.platform();  // records the retry pauses
    Sim::LogCapture log{1};
};

TEST_F(BmicCommandRun, UnitAttentionIsSentAgainAfterAPause)
{
    device.FailNextWithSense(1, 0x06, 0x29, 0x00);
    NoTransferControllerCommand<RecoverCacheModuleTrait> command;
    EXPECT_TRUE(command(device));
    EXPECT_EQ(2u, device.Calls().size());
    EXPECT_EQ(std::vector<std::uint32_t>{2000}, platform.Sleeps());
    EXPECT_EQ(1u, retryLines());
    EXPECT_EQ(0, command.bScsiStatus());
    EXPECT_EQ(0, command.bSenseKey());
    EXPECT_STREQ("ATTR_VALUE_STATUS_SUCCESS", command.statusDescription());
}

TEST_F(BmicCommandRun, PersistentNotReadyGivesUpAfterSixtyRetries)
{
    device.FailNextWithSense(100, 0x02, 0x04, 0x01);
    NoTransferControllerCommand<RecoverCacheModuleTrait> command;
    EXPECT_FALSE(command(device));
    EXPECT_EQ(61u, device.Calls().size());
    // A pause between two sends, none after the last.
    EXPECT_EQ(std::vector<std::uint32_t>(60, 2000), platform.Sleeps());
    EXPECT_EQ(60u, retryLines());
    // The last attempt's status stands.
    EXPECT_EQ(2, command.bScsiStatus());
    EXPECT_EQ(0x02, command.bSenseKey());
    EXPECT_EQ(0x04, command.bASC());
    EXPECT_EQ(0x01, command.bASCQ());
    EXPECT_FALSE(command.hasStatusDescription());
    EXPECT_STREQ("ATTR_VALUE_STATUS_FAILURE", command.statusDescription());
}

TEST_F(BmicCommandRun, RetryLimitIsTheCommands)
{
    struct Case {
        std::uint8_t retries;
        std::size_t sends;
        std::size_t pauses;
    };
    for (Case const c : {Case{0, 1, 0}, Case{1, 2, 1}, Case{3, 4, 3}}) {
        ControllerDevice fresh;
        fresh.FailNextWithSense(10, 0x06, 0x29, 0x00);
        NoTransferControllerCommand<RecoverCacheModuleTrait> command;
        command.SetNumMaxRetries(c.retries);
        EXPECT_EQ(c.retries, command.NumMaxRetries());
        EXPECT_FALSE(command(fresh));
        EXPECT_EQ(c.sends, fresh.Calls().size());
        EXPECT_EQ(c.pauses, fresh.platform().Sleeps().size());
    }
}

TEST_F(BmicCommandRun, TransientConditionsAreReadFromEitherSenseFormat)
{
    struct Case {
        std::uint8_t key, asc;
        bool descriptor;
        bool retried;
    };
    Case const cases[] = {
        {0x06, 0x29, false, true},  {0x06, 0x29, true, true},   // unit attention
        {0x02, 0x04, true, true},   {0x05, 0x04, false, true},  // not ready / illegal request, ASC 04h
        {0x02, 0x3A, false, false}, {0x05, 0x24, true, false},  // other conditions are final
        {0x03, 0x04, false, false},
    };
    for (Case const& c : cases) {
        ControllerDevice fresh;
        fresh.FailNextWithSense(1, c.key, c.asc, 0, c.descriptor);
        NoTransferControllerCommand<RecoverCacheModuleTrait> command;
        bool const result = command(fresh);
        SCOPED_TRACE(testing::Message() << int(c.key) << "/" << int(c.asc) << (c.descriptor ? " descriptor" : ""));
        EXPECT_EQ(c.retried, result);
        EXPECT_EQ(c.retried ? 2u : 1u, fresh.Calls().size());
        if (!c.retried) {
            EXPECT_EQ(c.key, command.bSenseKey());
            EXPECT_EQ(c.asc, command.bASC());
        }
    }
}

TEST_F(BmicCommandRun, SenseOfAnEarlierAttemptIsNotTakenForALaterOne)
{
    // A unit attention, then a CHECK CONDITION that brings no sense.
    device.FailNextWithSense(1, 0x06, 0x29, 0x00);
    Sim::ScsiReply bare;
    bare.status = 0x02;
    device.controller().QueueReply(bare);
    NoTransferControllerCommand<RecoverCacheModuleTrait> command;
    EXPECT_FALSE(command(device));
    EXPECT_EQ(2u, device.Calls().size());
    EXPECT_EQ(2, command.bScsiStatus());
    EXPECT_EQ(0, command.bSenseKey());
    EXPECT_EQ(0, command.bASC());
}

TEST_F(BmicCommandRun, VerdictFollowsTheRequestStatus)
{
    NoTransferControllerCommand<RecoverCacheModuleTrait> command;

    device.commandStatuses = {3};  // overrun counts as success
    EXPECT_TRUE(command(device));
    EXPECT_EQ(3, command.wCommandStatus());
    EXPECT_STREQ("ATTR_VALUE_STATUS_SUCCESS", command.statusDescription());

    device.commandStatuses = {4};
    EXPECT_FALSE(command(device));
    EXPECT_EQ(4, command.wCommandStatus());
    EXPECT_STREQ("ATTR_VALUE_STATUS_FAILURE", command.statusDescription());

    // An underrun or overrun the controller reports beside a CHECK
    // CONDITION is the failure the SCSI status says.
    for (std::uint16_t const commandStatus : {2, 3}) {
        Sim::ScsiReply reply = Sim::CheckCondition(Sim::FixedSense(0x03, 0x11, 0x00));
        reply.commandStatus = commandStatus;
        device.controller().QueueReply(reply);
        EXPECT_FALSE(command(device)) << commandStatus;
        EXPECT_EQ(commandStatus, command.wCommandStatus());
        EXPECT_EQ(2, command.bScsiStatus());
        EXPECT_EQ(3, command.bSenseKey());
        EXPECT_STREQ("ATTR_VALUE_STATUS_FAILURE", command.statusDescription());
    }

    // A later good run starts from a cleared status.
    EXPECT_TRUE(command(device));
    EXPECT_EQ(0, command.wCommandStatus());
    EXPECT_EQ(0, command.i32LowLevelStatus());
}

TEST_F(BmicCommandRun, TransportFailureClearsTheValidStatus)
{
    device.driver().FailNext(1, EIO);
    NoTransferControllerCommand<RecoverCacheModuleTrait> command;
    EXPECT_FALSE(command(device));
    EXPECT_EQ(EIO, command.i32LowLevelStatus());
    EXPECT_TRUE(command.hasStatusDescription());
    EXPECT_STREQ("ATTR_VALUE_STATUS_COMMUNICATION_ERROR", command.statusDescription());
    EXPECT_TRUE(platform.Sleeps().empty());
}

// A sender that reports failure without touching the request's status.
class SilentDevice : public ControllerDevice {
public:
    bool sendBMICCommand(BmicCommand& command) const override
    {
        ControllerDevice::sendBMICCommand(command);
        command.Request().scsiStatus = 0;
        command.Request().lowLevelStatus = 0;
        return false;
    }
};

TEST_F(BmicCommandRun, FailedSendWithCleanStatusIsAFailure)
{
    SilentDevice silent;
    NoTransferControllerCommand<RecoverCacheModuleTrait> command;
    EXPECT_FALSE(command(silent));
    EXPECT_EQ(0, command.i32LowLevelStatus());
    EXPECT_EQ(0, command.wCommandStatus());
    EXPECT_EQ(0, command.bScsiStatus());
}

TEST_F(BmicCommandRun, RequestCarriesTimeoutAndSenseOnlyDuringTheRun)
{
    NoTransferControllerCommand<RecoverCacheModuleTrait> command;
    command.SetTimeout(30);
    EXPECT_TRUE(command(device));
    EXPECT_EQ(30u, command.Request().timeout);
    ASSERT_EQ(1u, device.sent.size());
    EXPECT_EQ(BmicCommand::SENSE_BUFFER_LENGTH, device.sent[0].senseLength);
    EXPECT_EQ(nullptr, command.Request().sense);  // the buffer died with the run
}

// ---- The devices' retry windows ---------------------------------------------

class RetryWindow : public BmicCommandRun {
protected:
    using Unit = DeviceReadiness::Unit;

    void SetUp() override
    {
        DeviceReadiness::ResetDeviceReadiness();
        device.SetReadinessKey(KEY);
    }
    void TearDown() override { DeviceReadiness::ResetDeviceReadiness(); }

    // Sends the command once more, counting only what this send cost.
    template <class Command>
    std::pair<std::size_t, std::size_t> sendsAndPauses(Command& command, bool expected)
    {
        device.ClearCalls();
        platform.ClearSleeps();
        EXPECT_EQ(expected, command(device));
        return {device.Calls().size(), platform.Sleeps().size()};
    }

    static std::uint8_t keyOf(std::optional<SenseFields> const& sense) { return sense ? sense->senseKey : 0xFF; }

    static constexpr char KEY[] = "/sys/devices/pci0000:00/0000:00:03.0";
    static constexpr Sim::BmicKey DRIVE_1_IDENTIFY{0x15, 0x01000000, 0};
    static constexpr Sim::BmicKey DRIVE_2_IDENTIFY{0x15, 0x02000000, 0};
    static constexpr Sim::BmicKey DRIVE_2_ERROR_LOG{0xA6, 0x02000000, 0};
    Unit const controllerUnit{KEY, Unit::Kind::Controller, 0};
    Unit const drive1{KEY, Unit::Kind::PhysicalDrive, 1};
    Unit const drive2{KEY, Unit::Kind::PhysicalDrive, 2};
};

TEST_F(RetryWindow, ADeviceThatNeverBecomesReadyWaitsOneWindowThenEachCommandIsSentOnce)
{
    device.FailNextWithSense(200, 0x02, 0x04, 0x01);
    NoTransferControllerCommand<RecoverCacheModuleTrait> command;
    EXPECT_EQ((std::pair<std::size_t, std::size_t>{61, 60}), sendsAndPauses(command, false));
    EXPECT_EQ(0x02, keyOf(DeviceReadiness::NotReady(controllerUnit)));
    for (int again = 0; again < 3; ++again) {
        EXPECT_EQ((std::pair<std::size_t, std::size_t>{1, 0}), sendsAndPauses(command, false));
        // The answer of the one send stands.
        EXPECT_EQ(0x02, command.bSenseKey());
        EXPECT_EQ(0x04, command.bASC());
        EXPECT_EQ(0x01, command.bASCQ());
    }
    // Without a key (a sender that keeps no readiness) every command retries.
    device.SetReadinessKey("");
    EXPECT_EQ((std::pair<std::size_t, std::size_t>{61, 60}), sendsAndPauses(command, false));
    // A new report operation gives a new window.
    device.SetReadinessKey(KEY);
    DeviceReadiness::ResetDeviceReadiness();
    EXPECT_FALSE(DeviceReadiness::NotReady(controllerUnit));
    EXPECT_EQ((std::pair<std::size_t, std::size_t>{61, 60}), sendsAndPauses(command, false));
}

TEST_F(RetryWindow, TheKeyIsAskedForOnlyWhenAnAnswerSaysTheDeviceIsComingUp)
{
    NoTransferControllerCommand<RecoverCacheModuleTrait> command;
    device.readinessKeyAsks = 0;
    EXPECT_EQ((std::pair<std::size_t, std::size_t>{1, 0}), sendsAndPauses(command, true));
    EXPECT_EQ(0u, device.readinessKeyAsks);
    // Once for the whole command, however many times it is sent.
    device.FailNextWithSense(5, 0x06, 0x29, 0x00);
    EXPECT_EQ((std::pair<std::size_t, std::size_t>{6, 5}), sendsAndPauses(command, true));
    EXPECT_EQ(1u, device.readinessKeyAsks);
    // A last answer still coming up is booked under the key.
    device.readinessKeyAsks = 0;
    command.SetNumMaxRetries(2);
    device.FailNextWithSense(3, 0x02, 0x04, 0x01);
    EXPECT_EQ((std::pair<std::size_t, std::size_t>{3, 2}), sendsAndPauses(command, false));
    EXPECT_EQ(1u, device.readinessKeyAsks);
    // A good answer asks only where a device like the one it is about
    // answered not ready: the controller, which came up so; not drive 1.
    device.readinessKeyAsks = 0;
    device.controller().SetAnswer(DRIVE_1_IDENTIFY, std::vector<std::uint8_t>(512, 0x11));
    SensePhysicalDriveCommand<IdentifyPhysicalDriveTrait, true> drive(1);
    EXPECT_EQ((std::pair<std::size_t, std::size_t>{1, 0}), sendsAndPauses(drive, true));
    EXPECT_EQ(0u, device.readinessKeyAsks);
    EXPECT_EQ((std::pair<std::size_t, std::size_t>{1, 0}), sendsAndPauses(command, true));
    EXPECT_EQ(1u, device.readinessKeyAsks);
}

// Devices come up side by side: the pauses of every command to every device
// come out of one window per report operation.
TEST_F(RetryWindow, OneWindowIsSharedByEveryDevice)
{
    // The controller is ready after 25 pauses, drive 1 after 20 more: both
    // inside the window, so both are asked again until they answer.
    device.FailNextWithSense(25, 0x06, 0x29, 0x00);
    NoTransferControllerCommand<RecoverCacheModuleTrait> controllerCommand;
    EXPECT_EQ((std::pair<std::size_t, std::size_t>{26, 25}), sendsAndPauses(controllerCommand, true));
    device.controller().SetAnswer(DRIVE_1_IDENTIFY, std::vector<std::uint8_t>(512, 0x11));
    device.controller().FailAnswer(DRIVE_1_IDENTIFY, 20, Sim::CheckCondition(Sim::FixedSense(0x02, 0x04, 0x01)));
    SensePhysicalDriveCommand<IdentifyPhysicalDriveTrait, true> first(1);
    EXPECT_EQ((std::pair<std::size_t, std::size_t>{21, 20}), sendsAndPauses(first, true));
    EXPECT_FALSE(DeviceReadiness::NotReady(drive1));

    // Drive 2 never becomes ready: the 15 pauses left, and it is not ready.
    device.controller().FailAnswer(DRIVE_2_IDENTIFY, 0, Sim::CheckCondition(Sim::FixedSense(0x05, 0x04, 0x01)));
    SensePhysicalDriveCommand<IdentifyPhysicalDriveTrait, true> second(2);
    EXPECT_EQ((std::pair<std::size_t, std::size_t>{16, 15}), sendsAndPauses(second, false));
    EXPECT_EQ(0x05, keyOf(DeviceReadiness::NotReady(drive2)));
    EXPECT_FALSE(DeviceReadiness::NotReady(controllerUnit));

    // From now on no device waits: one send each, and the one still coming
    // up is not ready (a logical drive too).
    device.controller().FailAnswer(DRIVE_1_IDENTIFY, 1, Sim::CheckCondition(Sim::FixedSense(0x02, 0x04, 0x01)));
    EXPECT_EQ((std::pair<std::size_t, std::size_t>{1, 0}), sendsAndPauses(first, false));
    EXPECT_EQ(0x02, keyOf(DeviceReadiness::NotReady(drive1)));
    device.FailNextWithSense(1, 0x02, 0x04, 0x01);
    SenseLogicalDriveCommand<SenseLogicalDriveStatusTrait> logical(1);
    EXPECT_EQ((std::pair<std::size_t, std::size_t>{1, 0}), sendsAndPauses(logical, false));
    EXPECT_EQ(0x02, keyOf(DeviceReadiness::NotReady(Unit{KEY, Unit::Kind::LogicalDrive, 1})));
    EXPECT_FALSE(DeviceReadiness::NotReady(controllerUnit));

    // A command of no retries takes nothing from a window and spends none.
    DeviceReadiness::ResetDeviceReadiness();
    device.controller().ClearFailure(DRIVE_2_IDENTIFY);
    device.FailNextWithSense(1, 0x02, 0x04, 0x01);
    controllerCommand.SetNumMaxRetries(0);
    EXPECT_EQ((std::pair<std::size_t, std::size_t>{1, 0}), sendsAndPauses(controllerCommand, false));
    EXPECT_FALSE(DeviceReadiness::NotReady(controllerUnit));
    device.FailNextWithSense(61, 0x02, 0x04, 0x01);
    EXPECT_EQ((std::pair<std::size_t, std::size_t>{61, 60}), sendsAndPauses(second, false));
}

// Six drives that never become ready cost one window and then one send per
// command, not a window each.
TEST_F(RetryWindow, SixDrivesThatNeverBecomeReadyCostOneWindow)
{
    device.ClearCalls();
    platform.ClearSleeps();
    for (std::uint16_t drive = 0; drive < 6; ++drive) {
        device.controller().FailAnswer({0x15, std::uint32_t(drive) << 24, 0}, 0,
                                       Sim::CheckCondition(Sim::FixedSense(0x02, 0x04, 0x01)));
        SensePhysicalDriveCommand<IdentifyPhysicalDriveTrait, true> identify(drive);
        EXPECT_FALSE(identify(device)) << drive;
    }
    EXPECT_EQ(61u + 5u, device.Calls().size());
    EXPECT_EQ(std::vector<std::uint32_t>(60, 2000), platform.Sleeps());
    for (std::uint16_t drive = 0; drive < 6; ++drive) {
        EXPECT_EQ(0x02, keyOf(DeviceReadiness::NotReady(Unit{KEY, Unit::Kind::PhysicalDrive, drive}))) << drive;
    }
}

TEST_F(RetryWindow, AfterTheWindowAUnitAttentionStillGetsItsSecondTryAtOnce)
{
    device.FailNextWithSense(61, 0x02, 0x04, 0x01);
    NoTransferControllerCommand<RecoverCacheModuleTrait> command;
    EXPECT_EQ((std::pair<std::size_t, std::size_t>{61, 60}), sendsAndPauses(command, false));

    struct Case {
        const char* what;
        unsigned unitAttentions;
        std::size_t sends;
        bool result;
    } const cases[] = {
        {"raised once", 1, 2, true},
        {"raised again", 2, 2, false},
    };
    for (Case const& c : cases) {
        device.FailNextWithSense(c.unitAttentions, 0x06, 0x29, 0x00);
        SensePhysicalDriveCommand<IdentifyPhysicalDriveTrait, true> identify(3);
        device.controller().SetAnswer({0x15, 0x03000000, 0}, std::vector<std::uint8_t>(512, 0x33));
        EXPECT_EQ((std::pair<std::size_t, std::size_t>{c.sends, 0}), sendsAndPauses(identify, c.result)) << c.what;
    }
    // The second try is a unit attention's only: NOT READY is sent once.
    device.controller().QueueReply(Sim::CheckCondition(Sim::FixedSense(0x02, 0x04, 0x01)));
    SensePhysicalDriveCommand<IdentifyPhysicalDriveTrait, true> identify(4);
    EXPECT_EQ((std::pair<std::size_t, std::size_t>{1, 0}), sendsAndPauses(identify, false));
}

// A device that answers good data after its not-ready spell is what it is
// now: its not-ready record goes, the others' stay.
TEST_F(RetryWindow, GoodDataAfterTheWindowMakesADeviceReady)
{
    device.controller().SetAnswer(DRIVE_1_IDENTIFY, std::vector<std::uint8_t>(512, 0x11));
    device.controller().SetAnswer(DRIVE_2_IDENTIFY, std::vector<std::uint8_t>(512, 0x22));
    device.controller().FailAnswer(DRIVE_1_IDENTIFY, 61, Sim::CheckCondition(Sim::FixedSense(0x02, 0x04, 0x01)));
    device.controller().FailAnswer(DRIVE_2_IDENTIFY, 0, Sim::CheckCondition(Sim::FixedSense(0x02, 0x04, 0x01)));
    SensePhysicalDriveCommand<IdentifyPhysicalDriveTrait, true> first(1);
    SensePhysicalDriveCommand<IdentifyPhysicalDriveTrait, true> second(2);
    EXPECT_EQ((std::pair<std::size_t, std::size_t>{61, 60}), sendsAndPauses(first, false));
    EXPECT_EQ((std::pair<std::size_t, std::size_t>{1, 0}), sendsAndPauses(second, false));
    ASSERT_TRUE(DeviceReadiness::NotReady(drive1));
    ASSERT_TRUE(DeviceReadiness::NotReady(drive2));

    // The controller's good answer says nothing of its drives.
    NoTransferControllerCommand<RecoverCacheModuleTrait> controllerCommand;
    EXPECT_EQ((std::pair<std::size_t, std::size_t>{1, 0}), sendsAndPauses(controllerCommand, true));
    EXPECT_TRUE(DeviceReadiness::NotReady(drive1));

    EXPECT_EQ((std::pair<std::size_t, std::size_t>{1, 0}), sendsAndPauses(first, true));
    EXPECT_FALSE(DeviceReadiness::NotReady(drive1));
    EXPECT_EQ(0x02, keyOf(DeviceReadiness::NotReady(drive2)));
    // It came up after its 61 not-ready answers; the others did not come up.
    std::optional<DeviceReadiness::EarlierAnswer> const earlier = DeviceReadiness::CameUpAfter(drive1);
    ASSERT_TRUE(earlier);
    EXPECT_EQ(61u, earlier->tries);
    EXPECT_EQ(0x04, earlier->sense.asc);
    EXPECT_FALSE(DeviceReadiness::CameUpAfter(drive2));
    EXPECT_FALSE(DeviceReadiness::CameUpAfter(controllerUnit));
}

// Within the window a device that answers after not-ready answers came up
// after them; one that answers after a unit attention (raised once after a
// reset) did not: it never said it was not ready.
TEST_F(RetryWindow, TheTriesBeforeADeviceCameUpAreCounted)
{
    device.controller().SetAnswer(DRIVE_1_IDENTIFY, std::vector<std::uint8_t>(512, 0x11));
    device.controller().SetAnswer(DRIVE_2_IDENTIFY, std::vector<std::uint8_t>(512, 0x22));
    device.controller().FailAnswer(DRIVE_1_IDENTIFY, 3, Sim::CheckCondition(Sim::FixedSense(0x05, 0x04, 0x02)));
    device.controller().FailAnswer(DRIVE_2_IDENTIFY, 1, Sim::CheckCondition(Sim::FixedSense(0x06, 0x29, 0x00)));
    SensePhysicalDriveCommand<IdentifyPhysicalDriveTrait, true> first(1);
    SensePhysicalDriveCommand<IdentifyPhysicalDriveTrait, true> second(2);
    EXPECT_EQ((std::pair<std::size_t, std::size_t>{4, 3}), sendsAndPauses(first, true));
    EXPECT_EQ((std::pair<std::size_t, std::size_t>{2, 1}), sendsAndPauses(second, true));
    std::optional<DeviceReadiness::EarlierAnswer> const earlier = DeviceReadiness::CameUpAfter(drive1);
    ASSERT_TRUE(earlier);
    EXPECT_EQ(3u, earlier->tries);
    EXPECT_EQ(0x05, earlier->sense.senseKey);
    EXPECT_EQ(0x02, earlier->sense.ascq);
    EXPECT_FALSE(DeviceReadiness::CameUpAfter(drive2));
    // A new report operation forgets them.
    DeviceReadiness::ResetDeviceReadiness();
    EXPECT_FALSE(DeviceReadiness::CameUpAfter(drive1));
}

// Once the report's sections are made, a command whose last answer made
// its device not ready is asked no more: it ends with that answer, as if
// the device had given it once more. The device's other commands, and a
// ready device, are still asked.
TEST_F(RetryWindow, OnceTheAnswersStandADeviceStillNotReadyIsNotAsked)
{
    device.controller().SetAnswer(DRIVE_1_IDENTIFY, std::vector<std::uint8_t>(512, 0x11));
    device.controller().SetAnswer(DRIVE_2_IDENTIFY, std::vector<std::uint8_t>(512, 0x22));
    device.controller().FailAnswer(DRIVE_2_IDENTIFY, 0, Sim::CheckCondition(Sim::FixedSense(0x02, 0x04, 0x01)));
    SensePhysicalDriveCommand<IdentifyPhysicalDriveTrait, true> first(1);
    SensePhysicalDriveCommand<IdentifyPhysicalDriveTrait, true> second(2);
    EXPECT_EQ((std::pair<std::size_t, std::size_t>{61, 60}), sendsAndPauses(second, false));
    std::uint16_t const commandStatus = second.wCommandStatus();
    EXPECT_EQ((std::pair<std::size_t, std::size_t>{1, 0}), sendsAndPauses(second, false));
    DeviceReadiness::LastAnswersStand();
    for (int again = 0; again < 2; ++again) {
        EXPECT_EQ((std::pair<std::size_t, std::size_t>{0, 0}), sendsAndPauses(second, false));
        EXPECT_EQ(commandStatus, second.wCommandStatus());
        EXPECT_EQ(0x02, second.bScsiStatus());
        EXPECT_EQ(0x02, second.bSenseKey());
        EXPECT_EQ(0x04, second.bASC());
        EXPECT_EQ(0x01, second.bASCQ());
        EXPECT_EQ(0x02, keyOf(DeviceReadiness::NotReady(drive2)));
    }
    EXPECT_EQ((std::pair<std::size_t, std::size_t>{1, 0}), sendsAndPauses(first, true));
    device.controller().SetAnswer(DRIVE_2_ERROR_LOG, std::vector<std::uint8_t>(1536, 0x33));
    SensePhysicalDriveCommand<GetSerialSCSIPhysicalDriveErrorLogTrait, false> errorLog(2);
    EXPECT_EQ((std::pair<std::size_t, std::size_t>{1, 0}), sendsAndPauses(errorLog, true));
    // Its good answer makes it ready, but what the outputs show of it stays
    // what the sections showed: not ready, with that sense.
    EXPECT_FALSE(DeviceReadiness::NotReady(drive2));
    std::optional<SenseFields> const shown = DeviceReadiness::NotReadyAsShown(drive2);
    ASSERT_TRUE(shown);
    EXPECT_EQ((std::array<std::uint8_t, 3>{0x02, 0x04, 0x01}),
              (std::array<std::uint8_t, 3>{shown->senseKey, shown->asc, shown->ascq}));
    EXPECT_FALSE(DeviceReadiness::NotReadyAsShown(drive1));
    // The next report operation asks it again, and shows it as it answers
    // until its answers stand.
    DeviceReadiness::ResetDeviceReadiness();
    EXPECT_FALSE(DeviceReadiness::AnswersStand());
    EXPECT_FALSE(DeviceReadiness::NotReadyAsShown(drive2));
    EXPECT_EQ((std::pair<std::size_t, std::size_t>{61, 60}), sendsAndPauses(second, false));
    EXPECT_EQ(0x02, keyOf(DeviceReadiness::NotReadyAsShown(drive2)));
}

// Once the answers stand, each device keeps the story the sections told:
// one shown not ready did not come up, whatever a later command brings;
// one shown come up is not shown not ready, whatever a later one answers.
TEST_F(RetryWindow, OnceTheAnswersStandEachDeviceKeepsTheStoryTheSectionsTold)
{
    Sim::BmicKey const drive1ErrorLog{0xA6, 0x01000000, 0};
    device.controller().SetAnswer(DRIVE_1_IDENTIFY, std::vector<std::uint8_t>(512, 0x11));
    device.controller().SetAnswer(DRIVE_2_IDENTIFY, std::vector<std::uint8_t>(512, 0x22));
    device.controller().SetAnswer(DRIVE_2_ERROR_LOG, std::vector<std::uint8_t>(1536, 0x33));
    device.controller().FailAnswer(DRIVE_1_IDENTIFY, 3, Sim::CheckCondition(Sim::FixedSense(0x02, 0x04, 0x01)));
    device.controller().FailAnswer(DRIVE_2_IDENTIFY, 0, Sim::CheckCondition(Sim::FixedSense(0x02, 0x04, 0x01)));
    SensePhysicalDriveCommand<IdentifyPhysicalDriveTrait, true> first(1);
    SensePhysicalDriveCommand<IdentifyPhysicalDriveTrait, true> second(2);
    SensePhysicalDriveCommand<GetSerialSCSIPhysicalDriveErrorLogTrait, false> firstLog(1);
    SensePhysicalDriveCommand<GetSerialSCSIPhysicalDriveErrorLogTrait, false> secondLog(2);
    EXPECT_TRUE(first(device));
    EXPECT_FALSE(second(device));
    // Drive 2's other read is good before the sections are made, and its
    // identify not ready again: it flips, as a controller whose one status
    // read never comes up does.
    EXPECT_TRUE(secondLog(device));
    EXPECT_FALSE(second(device));
    DeviceReadiness::LastAnswersStand();

    // Drive 2's good answer after the sections makes it ready, and came up,
    // to the ledger; what the outputs show stays not ready, never come up.
    EXPECT_TRUE(secondLog(device));
    EXPECT_FALSE(DeviceReadiness::NotReady(drive2));
    EXPECT_TRUE(DeviceReadiness::NotReadyAsShown(drive2));
    EXPECT_FALSE(DeviceReadiness::CameUpAfter(drive2));

    // Drive 1 came up before them; a later not-ready answer leaves it so.
    device.controller().FailAnswer(drive1ErrorLog, 0, Sim::CheckCondition(Sim::FixedSense(0x02, 0x04, 0x01)));
    EXPECT_FALSE(firstLog(device));
    EXPECT_TRUE(DeviceReadiness::NotReady(drive1));
    EXPECT_FALSE(DeviceReadiness::NotReadyAsShown(drive1));
    std::optional<DeviceReadiness::EarlierAnswer> const earlier = DeviceReadiness::CameUpAfter(drive1);
    ASSERT_TRUE(earlier);
    EXPECT_EQ(3u, earlier->tries);
}

}  // namespace

}  // namespace BmicCommandTest
