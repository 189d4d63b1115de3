// Re-query of attached devices (9Ah with the device's number) and the bus
// rescan switches of the root.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "storage/ControllerInfoTestSupport.h"
#include "core/MIRTModVocabulary.h"
#include "core/tree/ModRoot.h"
#include "sim/platform/LogCapture.h"
#include "storage/devices/controllers/HostBusAdapter.h"
#include "storage/devices/drives/PhysicalDrive.h"
#include "storage/operations/RequeryPhysicalDevice.h"
#include "storage/devices/drives/TapeDrive.h"
#include "storage/operations/WriteBusRescanType.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/controller/ControllerCommandFeatureVocabulary.h"
#include "storage/vocabulary/MaintenanceVocabulary.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"
#include "storage/vocabulary/UnavailableOperationReasonVocabulary.h"

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace MR = Interface::StorageMod::ModRoot;
namespace OR = Interface::MIRTMod::OperationReturn;
using DevicePtr = Common::shared_ptr<Core::Device>;
using Bytes = std::vector<std::uint8_t>;

// Checks two storage operations against simulated devices: the re-query of attached devices, and
// the switches that allow bus scans. The re-query test performs the operation and compares the
// bytes the simulator received, then asks the operation's filter directly, through a helper that
// returns before any reason is read when the answer is allowed and otherwise joins reason and
// comment with "|". The rescan test changes the switches by performing the operation on the root
// and reads them back through static methods. Those switches are shared by the whole process, so a
// guard object turns them back on.
std::string refusal(Core::DeviceOperation const& operation, DevicePtr const& device)
{
    Core::FilterReturn const answer = operation.pFilter()->applyImpl(device);
    if (answer.isAllowed()) {
        return "";
    }
    std::string text = answer.getValueFor(Interface::MIRTMod::UnavailableOperationReason::ATTR_NAME_UNAVAILABLE_REASON);
    if (answer.hasAttribute("ATTR_NAME_UNAVAILABLE_REASON_COMMENT")) {
        text += "|" + answer.getValueFor("ATTR_NAME_UNAVAILABLE_REASON_COMMENT");
    }
    return text;
}

TEST(PhysicalDeviceRequery, PayloadsAndRefusals)
{
    StorageTest::ControllerOnSimulator bench;
    DevicePtr const drive(new Schema::PhysicalDrive("", 12, Schema::PhysicalDrive::DRIVE_TYPE_DATA));
    bench.device->receive(drive);
    DevicePtr const unnumbered(new Schema::PhysicalDrive("", 13, Schema::PhysicalDrive::DRIVE_TYPE_DATA));
    bench.device->receive(unnumbered);
    // The number is cleared after the controller has received the drive, so the drive is attached
    // but has no number. Its payload must then carry FF FF FF FF and not the 13 it was built with.
    unnumbered->Clear(PD::ATTR_NAME_DEVICE_NUMBER);
    DevicePtr const tape(new Schema::TapeDrive("", 7));
    bench.device->receive(tape);
    Common::shared_ptr<Core::DeviceOperation> const operation(new Operations::RequeryPhysicalDevice());
    struct Case {
        DevicePtr device;
        Bytes payload;
    };
    // The last four payload bytes are the device number, lowest byte first: drive 12 gives 0C 00
    // 00 00 and tape 7 gives 07 00 00 00. The controller itself is performed on as well and, like
    // the unnumbered drive, gives four FFh bytes.
    for (Case const& c : std::vector<Case>{{drive, {1, 0, 0, 0, 0x0C, 0, 0, 0}},
                                           {unnumbered, {1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
                                           {tape, {1, 0, 0, 0, 0x07, 0, 0, 0}},
                                           {bench.device, {1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}}}) {
        EXPECT_TRUE(static_cast<bool>(c.device->perform(operation)));
        // The simulator's list spans the passes of this loop, so the newest entry is the one to
        // judge. The emptiness check has to be an ASSERT, because back() on an empty vector is
        // undefined.
        auto const commands = bench.sim->BmicCommands();
        ASSERT_FALSE(commands.empty());
        EXPECT_EQ(commands.back().opcode, 0x9A);
        EXPECT_EQ(commands.back().dataOut, c.payload);
    }

    std::string const unsupported =
        Interface::StorageMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_COMMAND_UNSUPPORTED;
    Operations::RequeryPhysicalDevice requery;
    // The same drive has just performed the operation successfully with the controller in this
    // state, so perform() does not depend on the filter's consent. Whoever offers the operation
    // has to ask the filter first.
    EXPECT_EQ(refusal(requery, drive), unsupported);
    // A running firmware activation refuses before the re-query support is
    // looked at.
    bench.put(AC::ATTR_NAME_OFA_STATUS, AC::ATTR_VALUE_OFA_STATUS_FLUSHING);
    EXPECT_EQ(refusal(requery, drive),
              "ATTR_VALUE_UNAVAILABLE_REASON_OFA_ACTIVE|The controller is performing Online Firmware Activation or "
              "delay <= 1 minute, config changes are disabled.");
    // Both attributes have to change before the drive is accepted: the activation must no longer
    // be running, and the controller must report support for the command.
    bench.put(AC::ATTR_NAME_OFA_STATUS, AC::ATTR_VALUE_OFA_STATUS_NOT_RUNNING);
    bench.put(AC::ATTR_NAME_REQUERY_COMMAND_SUPPORTED, AC::ATTR_VALUE_REQUERY_COMMAND_SUPPORTED_TRUE);
    EXPECT_EQ(refusal(requery, drive), "");

    // Below a host bus adapter, a storage system without re-query: refused
    // as unsupported, with no comment.
    DevicePtr const adapterRoot = (new Schema::ModRoot())->getDevicePtr();
    DevicePtr const adapter(new Schema::HostBusAdapter(
        CommandTest::DeviceInfo({"/dev/sg9", 1, "SCSI:1:0:0", "", "HBA"})));
    // The answers expected below depend on what stands above the drive, so a link that fails to
    // form ends the test here.
    ASSERT_TRUE(adapterRoot->receive(adapter));
    DevicePtr const behindAdapter(new Schema::PhysicalDrive("", 2, Schema::PhysicalDrive::DRIVE_TYPE_DATA));
    ASSERT_TRUE(adapter->receive(behindAdapter));
    EXPECT_EQ(refusal(requery, behindAdapter), unsupported);

    // This drive was never received by a controller or adapter. The filter then answers "not
    // applicable", which is a different reason from the "unsupported" given below an adapter.
    DevicePtr const loose(new Schema::PhysicalDrive("", 1, Schema::PhysicalDrive::DRIVE_TYPE_DATA));
    EXPECT_EQ(refusal(requery, loose),
              Interface::MIRTMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
}

// The switches back on when the test ends.
struct SwitchesRestored {
    // Being a destructor, this also runs when an assertion leaves the test early. Without it a
    // failed case could leave scans disabled for later tests in the same process.
    ~SwitchesRestored()
    {
        Operations::s_allowBusScans = true;
        Operations::s_allowDiscoveryBusScans = true;
    }
};

// "value:default:current" of each instance of the capability.
std::vector<std::string> settings(Operations::WriteBusRescanType& operation)
{
    // The capability is asked for with a null device, so it must not need one. It is a tree of two
    // levels, classes and their instances. The letters d and c show that the default or current
    // attribute is present, whatever its value: a value that is both ends in ":d:c", one that is
    // neither in "::".
    std::vector<std::string> found;
    auto const root = operation.getCapabilityPtr(DevicePtr());
    for (auto cls = root->beginChild(); cls != root->endChild(); ++cls) {
        for (auto instance = (*cls)->beginChild(); instance != (*cls)->endChild(); ++instance) {
            found.push_back((*instance)->getValueFor(MR::ATTR_NAME_BUS_RESCAN_TYPE) + ":" +
                            ((*instance)->hasAttribute(Interface::MIRTMod::Capability::ATTR_NAME_DEFAULT_VALUE) ? "d" : "") +
                            ":" +
                            ((*instance)->hasAttribute(Interface::MIRTMod::Capability::ATTR_NAME_CURRENT_VALUE) ? "c" : ""));
        }
    }
    return found;
}

TEST(BusRescanType, SettingsLogLinesAndCapability)
{
    SwitchesRestored const restore;
    DevicePtr const root = (new Schema::ModRoot())->getDevicePtr();
    Common::shared_ptr<Operations::WriteBusRescanType> const operation(new Operations::WriteBusRescanType());
    EXPECT_TRUE(Operations::WriteBusRescanType::isBusScanAllowed());
    EXPECT_TRUE(Operations::WriteBusRescanType::isDiscoveryBusScanAllowed());
    // The order of the instances is compared too. With both switches on, "all enabled" is the
    // current value as well as the default.
    EXPECT_EQ(settings(*operation),
              (std::vector<std::string>{std::string(MR::ATTR_VALUE_BUS_RESCAN_TYPE_ALL_DISABLED) + "::",
                                        std::string(MR::ATTR_VALUE_BUS_RESCAN_TYPE_ALL_ENABLED) + ":d:c",
                                        std::string(MR::ATTR_VALUE_BUS_RESCAN_TYPE_DISCOVERY_DISABLED) + "::"}));
    struct Case {
        char const* value;  // null: no argument
        std::string status;
        bool scans;
        bool discoveryScans;
        std::vector<std::string> log;
    };
    // The rows run in order on the same switches, so each starts from what the one before left.
    // The lower-case value is refused because the match is case-sensitive; the switches stay as
    // they were, yet the log line is still written. A missing argument writes no line. The last
    // row leaves both switches on.
    std::vector<Case> const cases = {
        {MR::ATTR_VALUE_BUS_RESCAN_TYPE_DISCOVERY_DISABLED, OR::ATTR_VALUE_STATUS_SUCCESS, true, false,
         {"Rescan flags updated. AllowBusScans: Enabled, AllowDiscoveryBusScans: Disabled"}},
        {"attr_value_bus_rescan_type_all_disabled", OR::ATTR_VALUE_STATUS_ARGUMENT_INVALID, true, false,
         {"Rescan flags updated. AllowBusScans: Enabled, AllowDiscoveryBusScans: Disabled"}},
        {nullptr, OR::ATTR_VALUE_STATUS_ARGUMENT_MISSING, true, false, {}},
        {MR::ATTR_VALUE_BUS_RESCAN_TYPE_ALL_DISABLED, OR::ATTR_VALUE_STATUS_SUCCESS, false, false,
         {"Rescan flags updated. AllowBusScans: Disabled, AllowDiscoveryBusScans: Disabled"}},
        {MR::ATTR_VALUE_BUS_RESCAN_TYPE_ALL_ENABLED, OR::ATTR_VALUE_STATUS_SUCCESS, true, true,
         {"Rescan flags updated. AllowBusScans: Enabled, AllowDiscoveryBusScans: Enabled"}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.value == nullptr ? "missing" : c.value);
        Sim::LogCapture log(1);
        // The row without a value sets no argument, although the rows before it set one on this
        // same operation. Its "argument missing" status therefore also shows that an argument does
        // not linger from one call to the next.
        if (c.value != nullptr) {
            operation->SetArgument(Core::DeviceOperation::ArgumentEntry(
                Core::DeviceOperation::ACTION_VALUE,
                Core::DeviceOperation::Argument(MR::ATTR_NAME_BUS_RESCAN_TYPE, Core::AttributeValue(c.value))));
        }
        Core::OperationReturn const result = root->perform(operation);
        EXPECT_EQ(result.getValueFor(OR::ATTR_NAME_STATUS), c.status);
        EXPECT_EQ(Operations::WriteBusRescanType::isBusScanAllowed(), c.scans);
        EXPECT_EQ(Operations::WriteBusRescanType::isDiscoveryBusScanAllowed(), c.discoveryScans);
        std::vector<std::string> lines;
        for (std::string const& line : log.Lines()) {
            // rfind with position 0 matches at the start of the line only. Other log lines are
            // dropped, so they cannot upset the comparison.
            if (line.rfind("Rescan flags", 0) == 0) {
                lines.push_back(line);
            }
        }
        EXPECT_EQ(lines, c.log);
        // Both kinds of refusal, invalid and missing, must name the argument concerned.
        if (c.status != OR::ATTR_VALUE_STATUS_SUCCESS) {
            EXPECT_EQ(result.getValueFor(OR::ATTR_NAME_ARGUMENT_NAME), MR::ATTR_NAME_BUS_RESCAN_TYPE);
        }
    }
}

} // namespace
