// The firmware versions a controller runs and will run after its next
// reboot, and whether (and why) it needs that reboot.

#include <string>

#include "command/controller/ControllerInterfaceInfo.h"
#include "command/sending/DeviceCommandReturn.h"
#include "common/containers/List.h"
#include "common/text/Strings.h"
#include "storage/controller/ControllerInfoSupport.h"
#include "storage/devices/controllers/Port.h"
#include "storage/controller/ReadArrayControllerInfo.h"
#include "storage/models/WriteAllowedControllerDiscovery.h"
#include "storage/vocabulary/controller/ControllerModelVocabulary.h"
#include "storage/vocabulary/PortVocabulary.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace PT = Interface::StorageMod::Port;
using namespace ControllerInfo;

// Publishes a controller's running and pending firmware versions from the identify data, then
// works out which reasons call for a reboot and whether it must be a cold one. The two public
// methods share no state except the controller's attributes. The reboot method merges the reason
// bits with attributes already on the controller and its ports, plus one live out-of-band query,
// so those attributes have to be set before it runs. Both methods clear attributes before setting
// them again, which keeps results of an earlier read from lingering.
constexpr unsigned FIRMWARE_TAG_IS_VERSION_BIT = 29; // of dwExtraControllerFlags
constexpr std::uint32_t PENDING_VERSION_OFFSET = 455;
// Has no row in the reason table, so on its own it yields an unknown reason.
constexpr unsigned COLD_REBOOT_BIT = 31; // of dwRebootReasons

// "0150" -> "1.50", "2100" -> "21.00"; any text that is not four characters
// once trimmed stays as it was.
std::string dottedVersion(std::string const& version)
{
    std::string const t = Common::Trim(version);
    if (t.size() != 4) {
        // Hands back the untrimmed text, since the trimmed copy serves just the length test and
        // the reformatting.
        return version;
    }
    // Drops one leading zero at most, so "0050" becomes "0.50".
    return (t[0] == '0' ? std::string() : std::string(1, t[0])) + t[1] + "." + t.substr(2);
}

// Some port below the controller changed its mode.
bool portModeChanged(Schema::ArrayController& controller)
{
    for (Common::shared_ptr<Core::Device> const& child : controller.childSnapshot()) {
        // The cast skips null children and devices that are not ports, even if they carry the
        // attribute.
        if (dynamic_cast<Schema::Port*>(child.get()) != nullptr &&
            child->hasAttributeAndIsTrue(PT::ATTR_NAME_PORT_MODE_CHANGED)) {
            return true;
        }
    }
    return false;
}

// The out-of-band interface set for the next reboot differs from the one in
// force; false when the controller does not answer.
bool outOfBandInterfaceChanges(Schema::ArrayController& controller)
{
    SenseOOBMessageInterface command;
    Core::OperationReturn result;
    DeviceCommandReturn::executeCommand(command, controller, result);
    // A failed command leaves no buffer worth comparing, and false lets the caller keep what the
    // reason bits said.
    if (!result) {
        return false;
    }
    _OOB_MESSAGE_INTERFACE const oob = structureOf(command.buffer());
    return oob.bActiveInterface != oob.bPendingInterface || oob.bActiveI2CConfig != oob.bPendingI2CConfig ||
           oob.bActiveI2CSlaveAddr != oob.bPendingI2CSlaveAddr;
}

} // namespace

void ReadArrayControllerInfo::publishFirmwareVersion(Schema::ArrayController& controller,
                                                     std::string const& controllerName,
                                                     Common::copy_ptr<_IDENTIFY_CONTROLLER> const& identify)
{
    _IDENTIFY_CONTROLLER const id = structureOf(identify);
    // The ROM revision stands in as the pending version until a longer structure supplies a
    // dedicated field.
    std::string pending = boundedText(id.sROMFirmwareRev, sizeof id.sROMFirmwareRev);
    std::string version = boundedText(id.sRAMFirmwareRev, sizeof id.sRAMFirmwareRev);
    // With this bit set the tag replaces the RAM revision; publishFirmwareBuild tests the same bit
    // and then publishes neither build number nor tag.
    if (bit(id.dwExtraControllerFlags, FIRMWARE_TAG_IS_VERSION_BIT)) {
        version = Common::Trim(boundedText(id.sFWTag, sizeof id.sFWTag));
    }
    // Runs after the tag substitution, so it reformats whichever text was chosen as the running
    // version.
    if (WriteAllowedControllerDiscovery::controllerNameToFamilyString(controllerName) ==
        AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_XRB_BELSKO) {
        version = dottedVersion(version);
    }
    // A length of 456 or more covers the byte at offset 455; the field then replaces the ROM
    // revision, even if it is blank.
    if (id.dwFixedStructureLength > PENDING_VERSION_OFFSET) {
        pending = boundedText(id.sPendingFirmwareVersion, sizeof id.sPendingFirmwareVersion);
    }
    publish(controller, AC::ATTR_NAME_FIRMWARE_VERSION, Core::AttributeValue(version));
    controller.Clear(AC::ATTR_NAME_FIRMWARE_VERSION_PENDING);
    publish(controller, AC::ATTR_NAME_FIRMWARE_VERSION_PENDING, Core::AttributeValue(Common::Trim(pending)));
}

void ReadArrayControllerInfo::publishRebootStatus(Schema::ArrayController& controller,
                                                  Common::copy_ptr<_IDENTIFY_CONTROLLER> const& identify)
{
    controller.Clear(AC::ATTR_NAME_CONTROLLER_REBOOT_STATUS);
    controller.Clear(AC::ATTR_NAME_CONTROLLER_COLD_REBOOT_REQUIRED);

    // Without declared support the reason word counts as zero, leaving attributes and the
    // out-of-band query as the sole sources.
    std::uint32_t const reasons = controller.hasAttributeAndIsTrue(AC::ATTR_NAME_CONTROLLER_SUPPORTS_REBOOT_REASONS)
                                      ? structureOf(identify).dwRebootReasons
                                      : 0;
    bool cold = bit(reasons, COLD_REBOOT_BIT);
    bool powerMode = bit(reasons, 2);
    // A changed port mode needs a reboot just where the controller is marked as unable to apply it
    // at run time.
    bool const portMode = portModeChanged(controller) &&
                          controller.hasAttributeAndIsFalse(AC::ATTR_NAME_CONNECTOR_MODE_RUNTIME_CHANGE_SUPPORTED);
    bool const backplane = bit(reasons, 3) || controller.hasAttributeAndIsTrue(
                                                  AC::ATTR_NAME_REBOOT_REQUIRED_FOR_BACKPLANE_DISCOVERY_PROTOCOL);
    bool outOfBand = bit(reasons, 4);
    // The query can add this reason but never withdraws it: if it fails, bit 4 still decides.
    if (controller.hasAttributeAndIsTrue(AC::ATTR_NAME_OOB_MESSAGING_INTERFACE_SUPPORTED) &&
        outOfBandInterfaceChanges(controller)) {
        outOfBand = true;
    }

    bool savings = false;
    bool performance = false;
    // The warning text refines the general power-mode bit. With bit 2 set and a text holding both
    // "COLD_" and "PERFORMANCE", cold becomes true and the performance reason replaces the general
    // one, so the list does not name both.
    if (controller.hasAttribute(AC::ATTR_NAME_POWER_MODE_WARNING_REBOOT)) {
        std::string const warning = controller.getValueFor(AC::ATTR_NAME_POWER_MODE_WARNING_REBOOT);
        cold = cold || warning.find("COLD_") != std::string::npos;
        if (warning.find("PERFORMANCE") != std::string::npos) {
            powerMode = false;
            performance = true;
        } else if (warning.find("POWER_SAVINGS") != std::string::npos) {
            powerMode = false;
            savings = true;
        } else if (warning != AC::ATTR_VALUE_POWER_MODE_WARNING_REBOOT_NOT_REQUIRED) {
            // An unrecognised warning still counts as a general power-mode reason, while the
            // not-required value leaves bit 2 as it was.
            powerMode = true;
        }
    }
    bool const sanitize = controller.hasAttributeAndIsTrue(AC::ATTR_NAME_SANITIZE_LOCK_CHANGED);

    struct Reason {
        bool applies;
        char const* value;
    };
    // Row order is the order of the published list: reason bits 0 and 1 together give firmware
    // update, then CPLD update. Bits 2, 3 and 4 come in through locals because other sources can
    // change them.
    Reason const table[] = {
        {bit(reasons, 0), AC::ATTR_VALUE_CONTROLLER_REBOOT_STATUS_REQUIRED_FW_UPDATE},
        {bit(reasons, 1), AC::ATTR_VALUE_CONTROLLER_REBOOT_STATUS_REQUIRED_CPLD_UPDATE},
        {powerMode, AC::ATTR_VALUE_CONTROLLER_REBOOT_STATUS_REQUIRED_POWER_MODE},
        {portMode, AC::ATTR_VALUE_CONTROLLER_REBOOT_STATUS_REQUIRED_PORT_MODE_CHANGE},
        {backplane, AC::ATTR_VALUE_CONTROLLER_REBOOT_STATUS_REQUIRED_BACKPLANE_DISCOVERY_PROTOCOL},
        {outOfBand, AC::ATTR_VALUE_CONTROLLER_REBOOT_STATUS_REQUIRED_OOB_MESSAGING_CHANGE},
        {bit(reasons, 5), AC::ATTR_VALUE_CONTROLLER_REBOOT_STATUS_REQUIRED_UNLOCKED_SED_WITH_RIS},
        {savings, AC::ATTR_VALUE_CONTROLLER_REBOOT_STATUS_REQUIRED_POWER_MODE_SAVINGS},
        {performance, AC::ATTR_VALUE_CONTROLLER_REBOOT_STATUS_REQUIRED_POWER_MODE_PERFORMANCE},
        {bit(reasons, 6), AC::ATTR_VALUE_CONTROLLER_REBOOT_STATUS_REQUIRED_PCIE_RELAXED_ORDERING},
        {sanitize, AC::ATTR_VALUE_CONTROLLER_REBOOT_STATUS_REQUIRED_SANITIZE_LOCK_CHANGED},
        {bit(reasons, 7), AC::ATTR_VALUE_CONTROLLER_REBOOT_STATUS_REQUIRED_PCIE_MRSS_OVERRIDE_SET},
        {bit(reasons, 8), AC::ATTR_VALUE_CONTROLLER_REBOOT_STATUS_REQUIRED_UEFI_KMS_ENCRYPTION_ENABLEMENT},
        {bit(reasons, 9), AC::ATTR_VALUE_CONTROLLER_REBOOT_STATUS_REQUIRED_UEFS_KMS_MASTER_KEY_REKEY_RESET},
    };
    Common::list<Core::AttributeValue> list;
    for (Reason const& reason : table) {
        if (reason.applies) {
            list.push_back(Core::AttributeValue(reason.value));
        }
    }
    // Keeps the published list from being empty. A reason word of 0x80000000 with no other source
    // gives the unknown reason and cold true; a word of 0 gives not required.
    if (list.empty()) {
        list.push_back(Core::AttributeValue(cold ? AC::ATTR_VALUE_CONTROLLER_REBOOT_STATUS_REQUIRED_UNKNOWN
                                                 : AC::ATTR_VALUE_CONTROLLER_REBOOT_STATUS_NOT_REQUIRED));
    }
    publishAlways(controller, AC::ATTR_NAME_CONTROLLER_REBOOT_STATUS, Core::AttributeValue(list));
    publishFlag(controller, AC::ATTR_NAME_CONTROLLER_COLD_REBOOT_REQUIRED, cold);
}

} // namespace Operations
