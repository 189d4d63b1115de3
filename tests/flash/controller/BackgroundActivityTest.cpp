// Pausing and resuming background activity: the controller commands 98h and
// 99h with their hot-plug parameter, the CSMI requests to a backplane
// processor or drive behind a CSMI adapter, the filter per device type, the
// capability, and the refusals and failures.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/MIRTModVocabulary.h"
#include "flash/FlashTestSupport.h"
#include "flash/controller/WriteBackgroundActivity.h"
#include "sim/drivers/CsmiDevice.h"
#include "storage/devices/controllers/HostBusAdapter.h"
#include "storage/devices/drives/NonVelaArrayPhysicalDrive.h"
#include "storage/devices/enclosures/SEP.h"
#include "storage/vocabulary/HostBusAdapterVocabulary.h"

namespace BackgroundActivityTest {

namespace {

using namespace FlashTest;
namespace SepNames = Interface::FlashMod::SEP;
namespace HBA = Interface::StorageMod::HostBusAdapter;

constexpr char const* OPERATION = FAC::OPERATION_WRITE_SET_BACKGROUND_ACTIVITY_STATE;
constexpr char const* SEP_TYPE = "ATTR_VALUE_TYPE_SEP";
constexpr char const* DRIVE_TYPE = "ATTR_VALUE_TYPE_NON_VELAARRAY_PHYSICAL_DRIVE";
constexpr char const* ENABLE = FAC::ATTR_VALUE_BACKGROUND_ACTIVITY_STATE_ENABLE;
constexpr char const* DISABLE = FAC::ATTR_VALUE_BACKGROUND_ACTIVITY_STATE_DISABLE;

std::string status(Core::OperationReturn const& result)
{
    return result.getValueFor("ATTR_NAME_STATUS");
}

std::string argumentName(Core::OperationReturn const& result)
{
    return result.hasAttribute("ATTR_NAME_ARGUMENT_NAME") ? result.getValueFor("ATTR_NAME_ARGUMENT_NAME") : "(none)";
}

Arguments state(char const* value)
{
    return {{FAC::ATTR_NAME_BACKGROUND_ACTIVITY_STATE, Core::AttributeValue(value)}};
}

std::string csmiInfo(char const* address, char const* type)
{
    return CommandTest::DeviceInfo({"/dev/mpt3ctl:CSMIDEVID:1", 3, address, "CSMI:0:0000000000000000", type});
}

class BackgroundActivity : public FlashFixture {
protected:
    BackgroundActivity()
    {
        sim.AddDeviceNode("/dev/mpt3ctl", hba);
        adapter = DevicePtr(new Schema::HostBusAdapter(csmiInfo("CSMI:0:0000000000000000", "HBA")));
        root->receive(adapter);
        adapter->Receive(Core::Attribute(HBA::ATTR_NAME_ADAPTER_TYPE, Core::AttributeValue(HBA::ATTR_VALUE_ADAPTER_TYPE_CSMI_HBA)));
        sep = DevicePtr(new Schema::SEP(csmiInfo("CSMI:3:500605B000000001", "SEP"), false, ""));
        adapter->receive(sep);
        drive = DevicePtr(new Schema::NonVelaArrayPhysicalDrive(csmiInfo("CSMI:3:500605B000000002", "PHYSICAL_DRIVE"), ""));
        adapter->receive(drive);
    }

    OperationPtr onSep() { return attachTo<Schema::SEP>(sep, SEP_TYPE, OPERATION); }
    OperationPtr onDrive() { return attachTo<Schema::NonVelaArrayPhysicalDrive>(drive, DRIVE_TYPE, OPERATION); }

    // The CSMI requests received: their control code and SAS address.
    std::vector<std::string> csmiRequests() const
    {
        std::vector<std::string> found;
        for (Sim::CsmiCall const& call : hba->Calls()) {
            char code[16];
            std::snprintf(code, sizeof code, "%08X ", call.code);
            found.push_back(code + CommandTest::Hex(call.buffer, 20, 8));
        }
        return found;
    }

    // The controller commands 98h and 99h received, as their CDBs.
    std::vector<std::string> activityCommands() const
    {
        std::vector<std::string> found;
        for (Sim::BmicCommand const& command : bmic->BmicCommands()) {
            if (command.opcode == 0x98 || command.opcode == 0x99) {
                found.push_back(CommandTest::Hex(command.cdb));
            }
        }
        return found;
    }

    std::shared_ptr<Sim::CsmiDevice> hba = std::make_shared<Sim::CsmiDevice>();
    DevicePtr adapter;
    DevicePtr sep;
    DevicePtr drive;
};

TEST_F(BackgroundActivity, ControllerCommandsCarryTheHotplugFlag)
{
    struct Case {
        Arguments arguments;
        char const* cdb;
    };
    Case const cases[] = {
        {state(ENABLE), "27 00 00 00 00 01 99 00 00 00"},
        {{{FAC::ATTR_NAME_BACKGROUND_ACTIVITY_STATE, Core::AttributeValue(DISABLE)},
          {SepNames::ATTR_NAME_DISABLE_HOTPLUG_EVENTS, Core::AttributeValue(SepNames::ATTR_VALUE_DISABLE_HOTPLUG_EVENTS_FALSE)}},
         "27 00 00 00 00 00 98 00 00 00"},
        {{{FAC::ATTR_NAME_BACKGROUND_ACTIVITY_STATE, Core::AttributeValue(DISABLE)},
          {SepNames::ATTR_NAME_DISABLE_HOTPLUG_EVENTS, Core::AttributeValue(SepNames::ATTR_VALUE_DISABLE_HOTPLUG_EVENTS_TRUE)}},
         "27 00 00 00 00 01 98 00 00 00"},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(status(perform(attach(OPERATION), c.arguments)), "ATTR_VALUE_STATUS_SUCCESS") << c.cdb;
        ASSERT_FALSE(activityCommands().empty());
        EXPECT_EQ(activityCommands().back(), c.cdb);
        EXPECT_TRUE(bmic->BmicCommands().back().dataOut.empty());
    }
    EXPECT_EQ(activityCommands().size(), 3u);
}

TEST_F(BackgroundActivity, CsmiRequestsGoToTheDevicesAddress)
{
    EXPECT_EQ(status(performOn(sep, onSep(), state(DISABLE))), "ATTR_VALUE_STATUS_SUCCESS");
    EXPECT_EQ(status(performOn(drive, onDrive(), state(ENABLE))), "ATTR_VALUE_STATUS_SUCCESS");
    EXPECT_EQ(csmiRequests(), (std::vector<std::string>{"CC770031 50 06 05 B0 00 00 00 01", "CC770032 50 06 05 B0 00 00 00 02"}));
    EXPECT_TRUE(activityCommands().empty());
}

TEST_F(BackgroundActivity, StateMustBeOneOfTheTwoEverywhere)
{
    struct Case {
        Arguments arguments;
        char const* status;
    };
    Case const cases[] = {
        {{}, "ATTR_VALUE_STATUS_ARGUMENT_MISSING"},
        {state("ATTR_VALUE_BACKGROUND_ACTIVITY_STATE_PAUSE"), "ATTR_VALUE_STATUS_ARGUMENT_INVALID"},
        {state(""), "ATTR_VALUE_STATUS_ARGUMENT_INVALID"},
    };
    for (Case const& c : cases) {
        Core::OperationReturn const results[] = {
            perform(attach(OPERATION), c.arguments),
            performOn(sep, onSep(), c.arguments),
            performOn(drive, onDrive(), c.arguments),
        };
        for (Core::OperationReturn const& result : results) {
            EXPECT_EQ(status(result), c.status);
            EXPECT_EQ(argumentName(result), FAC::ATTR_NAME_BACKGROUND_ACTIVITY_STATE);
        }
    }
    EXPECT_TRUE(activityCommands().empty());
    EXPECT_TRUE(hba->Calls().empty());
}

TEST_F(BackgroundActivity, FailedPauseOrResumeIsReported)
{
    bmic->FailAnswer({0x98, 1, 0}, 1);
    Core::OperationReturn const result = perform(attach(OPERATION), state(DISABLE));
    EXPECT_EQ(status(result), "ATTR_VALUE_STATUS_FAILURE");
    EXPECT_EQ(result.getValueFor("ATTR_NAME_SCSI_SENSE_KEY"), "5");

    // A device whose address the CSMI transport does not serve.
    DevicePtr const other(new Schema::SEP(csmiInfo("SCSI:0:3:0", "SEP"), false, ""));
    adapter->receive(other);
    EXPECT_EQ(status(performOn(other, attachTo<Schema::SEP>(other, SEP_TYPE, OPERATION), state(ENABLE))),
              "ATTR_VALUE_STATUS_FAILURE");
}

TEST_F(BackgroundActivity, FilterPerDeviceType)
{
    EXPECT_EQ(refusal(OPERATION), "");
    EXPECT_EQ(refusalOn<Schema::SEP>(sep, SEP_TYPE, OPERATION), "");
    EXPECT_EQ(refusalOn<Schema::NonVelaArrayPhysicalDrive>(drive, DRIVE_TYPE, OPERATION), "");

    // A backplane processor below an array controller.
    DevicePtr const controllerSep(new Schema::SEP(csmiInfo("CSMI:3:500605B000000003", "SEP"), false, ""));
    controller->receive(controllerSep);
    EXPECT_EQ(refusalOn<Schema::SEP>(controllerSep, SEP_TYPE, OPERATION), "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE");
    EXPECT_EQ(refusalOn<Schema::SEP>(controllerSep, SEP_TYPE, OPERATION, "ATTR_NAME_UNAVAILABLE_REASON_COMMENT"), "(none)");

    // A drive below an adapter that is not a CSMI adapter, and one below none.
    DevicePtr const otherAdapter(new Schema::HostBusAdapter(csmiInfo("CSMI:1:0000000000000000", "HBA")));
    root->receive(otherAdapter);
    otherAdapter->Receive(Core::Attribute(HBA::ATTR_NAME_ADAPTER_TYPE, Core::AttributeValue(HBA::ATTR_VALUE_ADAPTER_TYPE_NVME)));
    DevicePtr const otherDrive(new Schema::NonVelaArrayPhysicalDrive(csmiInfo("CSMI:3:500605B000000004", "PHYSICAL_DRIVE"), ""));
    otherAdapter->receive(otherDrive);
    DevicePtr const looseDrive(new Schema::NonVelaArrayPhysicalDrive(csmiInfo("CSMI:3:500605B000000005", "PHYSICAL_DRIVE"), ""));
    root->receive(looseDrive);
    for (DevicePtr const& refused : {otherDrive, looseDrive}) {
        EXPECT_EQ(refusalOn<Schema::NonVelaArrayPhysicalDrive>(refused, DRIVE_TYPE, OPERATION),
                  "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE");
    }

    set(AC::ATTR_NAME_OFA_STATUS, AC::ATTR_VALUE_OFA_STATUS_INITIATE_PENDING);
    EXPECT_EQ(refusal(OPERATION), "ATTR_VALUE_UNAVAILABLE_REASON_OFA_ACTIVE");
    set(AC::ATTR_NAME_STATUS, "ATTR_VALUE_STATUS_FAILED");
    EXPECT_EQ(refusal(OPERATION), "ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_STATUS_NOT_OK");
}

TEST_F(BackgroundActivity, CapabilityPerType)
{
    Operations::WriteBackgroundActivity operation;
    EXPECT_EQ(operation.getCapabilityPtr(controller)->getCapsTree(0),
              "Class: ATTR_NAME_BACKGROUND_ACTIVITY_STATE \n"
              "   Instance: ATTR_VALUE_BACKGROUND_ACTIVITY_STATE_ENABLE\n"
              "   Instance: ATTR_VALUE_BACKGROUND_ACTIVITY_STATE_DISABLE\n"
              "Class: ATTR_NAME_DISABLE_HOTPLUG_EVENTS \n"
              "   Instance:\t ATTR_VALUE_DISABLE_HOTPLUG_EVENTS_TRUE (default)\n"
              "   Instance: ATTR_VALUE_DISABLE_HOTPLUG_EVENTS_FALSE\n");
    EXPECT_EQ(operation.getCapabilityPtr(sep)->getCapsTree(0),
              "Class: ATTR_NAME_BACKGROUND_ACTIVITY_STATE \n"
              "   Instance: ATTR_VALUE_BACKGROUND_ACTIVITY_STATE_ENABLE\n"
              "   Instance: ATTR_VALUE_BACKGROUND_ACTIVITY_STATE_DISABLE\n");
    EXPECT_EQ(operation.getCapabilityPtr(drive)->getCapsTree(0), operation.getCapabilityPtr(sep)->getCapsTree(0));
}

}  // namespace

}  // namespace BackgroundActivityTest
