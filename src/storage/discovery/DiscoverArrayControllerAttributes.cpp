// The failed-controller status and the attributes every controller that
// discovery builds carries.

#include <string>

#include "common/text/Conversion.h"
#include "core/MIRTModVocabulary.h"
#include "storage/devices/FailureRecords.h"
#include "storage/devices/controllers/FailedArrayController.h"
#include "storage/controller/ReadArrayControllerInfo.h"
#include "storage/models/WriteAllowedControllerDiscovery.h"
#include "storage/discovery/DiscoverArrayController.h"
#include "storage/vocabulary/controller/ArrayControllerDiscoveryVocabulary.h"
#include "storage/vocabulary/controller/ControllerModelVocabulary.h"
#include "storage/vocabulary/controller/FailedArrayControllerVocabulary.h"
#include "sysmod/discovery/StorageAdapterDiscovery.h"

namespace Operations {

namespace {

using namespace Core::SysMod;
namespace AC = Interface::StorageMod::ArrayController;
namespace FAC = Interface::StorageMod::FailedArrayController;

// ATTR_NAME_STATUS of a failed controller by its status text; the first
// matching row counts.
struct FailedStatusRow {
    char const* text;
    // When false, the whole text must be equal.
    bool prefix;  // the text begins with `text`
    char const* status;
};
// Order matters: "FAILED_COMMUNICATION" also begins with "FAILED", so its exact row has to stand
// before the prefix row or it would be taken for a lock-up.
FailedStatusRow const failedStatusRows[] = {
    {"FAILED_COMMUNICATION", false, AC::ATTR_VALUE_STATUS_COMMUNICATION_FAILED},
    {"OFFLINE", false, AC::ATTR_VALUE_STATUS_OFFLINE},
    {"POWEROFF", false, AC::ATTR_VALUE_STATUS_POWEROFF},
    {"BAD_DRIVER", false, AC::ATTR_VALUE_STATUS_SYS_PQI_DRIVER_CONFLICT},
    {"MISSING_NODE", false, AC::ATTR_VALUE_STATUS_MISSING_NODE},
    {Interface::SysMod::Discovery::NODE_OPEN_FAILED_STATUS, true, AC::ATTR_VALUE_STATUS_NODE_OPEN_FAILED},
    {"FAILED", true, AC::ATTR_VALUE_STATUS_LOCKED_UP},
};

// "FAILED:1A" equals none of the exact texts and reaches the last row, whose six characters it
// begins with: locked up. The result is never null.
char const* failedStatusFor(std::string const& text)
{
    for (FailedStatusRow const& row : failedStatusRows) {
        // A text shorter than the prefix, such as "FAIL", compares unequal, so no length check is
        // needed first.
        if (row.prefix ? text.compare(0, std::string(row.text).size(), row.text) == 0 : text == row.text) {
            return row.status;
        }
    }
    return AC::ATTR_VALUE_STATUS_UNKNOWN;
}

// Callers rely on empty values being dropped: they pass an empty string to leave an attribute out.
void publishText(Core::Device& device, char const* name, std::string const& value)
{
    publishNonEmpty(device, name, Core::AttributeValue(value));
}

// A hexadecimal text as discovery reads it (from the right, up to the first
// other character), in decimal; "" when the text is empty or longer than
// eight characters.
std::string decimalOfHex(std::string const& text)
{
    unsigned int value = 0;
    int const status = Conversion::xtoi(text, value);
    // Statuses 1 and 2 are the refused texts; with another status the value counts. "1F" gives
    // "31".
    return status == 1 || status == 2 ? std::string() : std::to_string(value);
}

// A location part in decimal unless it still holds its initial text.
void publishPciPart(Core::Device& device, char const* name, std::string const& part, char const* initial)
{
    // The initial text means that the address gave no such part. A real zero is still published:
    // "00" becomes "0", which is not empty.
    if (part != initial) {
        unsigned int value = 0;
        Conversion::xtoi(part, value);
        publishText(device, name, std::to_string(value));
    }
}

// Used for the C form, where an unknown part is published as "-1" instead of being left out.
std::string orMinusOne(std::string const& part)
{
    return part == "UNKNOWN" ? std::string("-1") : part;
}

} // namespace

// Builds the device from the record alone and sends nothing. The caller receives a raw pointer and
// publishes the common attributes on it afterwards.
Core::Device* DiscoverArrayController::newFailedArrayController(Adapter const& adapter)
{
    auto* controller = new Schema::FailedArrayController(adapter.uniqueId);
    char const* const status = failedStatusFor(adapter.statusText);
    publishText(*controller, AC::ATTR_NAME_STATUS, status);
    // The text as the system gave it, whereas statusText may have been replaced by
    // "FAILED_COMMUNICATION". That replacement has a status of its own, so in the lock-up and node
    // branches below both texts are the same.
    std::string const& reported = adapter.fields[DEVICE_INFO_CONTROLLER_STATUS];
    // "FAILED" and its separator take seven characters, so a code needs at least eight.
    // "FAILED:1A" has nine: substr(7) is "1A" and "26" is published. A bare "FAILED" gets the
    // status but no code.
    if (std::string(status) == AC::ATTR_VALUE_STATUS_LOCKED_UP && adapter.statusText.size() > 7 &&
        reported.size() > 6) {
        // "FAILED", one separator, then the code.
        publishText(*controller, FAC::ATTR_NAME_FAILED_ARRAY_CONTROLLER_LOCKUP_CODE, decimalOfHex(reported.substr(7)));
    }
    // With a status text ending in ":13", the error published is "13". Without a colon the value
    // is empty and only the node is published.
    if (std::string(status) == AC::ATTR_VALUE_STATUS_NODE_OPEN_FAILED) {
        // The status text, one separator, then the errno.
        std::size_t const separator = reported.find(':');
        publishText(*controller, FAC::ATTR_NAME_FAILED_ARRAY_CONTROLLER_DEVICE_NODE, adapter.fields[DEVICE_INFO_NODE]);
        publishText(*controller, FAC::ATTR_NAME_FAILED_ARRAY_CONTROLLER_NODE_ERROR,
                separator == std::string::npos ? std::string() : reported.substr(separator + 1));
    }
    if (adapter.comingUp) {
        controller->IdentifyComingUp(adapter.handle, *adapter.comingUp);
    }
    // The failures must be stored before the next call, which publishes the records from the
    // controller's own copy.
    controller->readFailures() = adapter.failures;
    Storage::PublishFailureRecords(*controller, controller->readFailures());
    return controller;
}

// Serves answering and failed controllers alike, so it reads only the adapter record and the
// device. Several steps publish the slot under the same name, which makes their order significant.
void DiscoverArrayController::publishControllerAttributes(Core::Device& device, Adapter const& adapter)
{
    DeviceInfoArray const& fields = adapter.fields;
    ControllerLocation const& location = adapter.location;
    std::string const& bypass = fields[DEVICE_INFO_DRIVER_IO_BYPASS];

    publishText(device, AC::ATTR_NAME_DRIVER_VERSION, fields[DEVICE_INFO_DRIVER_VERSION]);
    publishText(device, AC::ATTR_NAME_DRIVER_NAME, fields[DEVICE_INFO_DRIVER_NAME]);
    // Support needs only the leading "YES", while the enabled state needs the whole text
    // "YES:ENABLED". A text that begins with "YES" but continues differently therefore gives
    // supported and not enabled.
    publishText(device, AC::ATTR_NAME_DRIVER_SUPPORTS_SPORVIN,
            bypass.compare(0, 3, "YES") == 0 ? AC::ATTR_VALUE_DRIVER_SUPPORTS_SPORVIN_TRUE
                                             : AC::ATTR_VALUE_DRIVER_SUPPORTS_SPORVIN_FALSE);
    publishText(device, AC::ATTR_NAME_DRIVER_ENABLES_SPORVIN,
            bypass == "YES:ENABLED" ? AC::ATTR_VALUE_DRIVER_ENABLES_SPORVIN_TRUE
                                    : AC::ATTR_VALUE_DRIVER_ENABLES_SPORVIN_FALSE);
    publishText(device, AC::ATTR_NAME_BUS_TYPE, AC::ATTR_VALUE_BUS_TYPE_PCI);
    if (location.bladeSlot != "NA") {
        publishText(device, AC::ATTR_NAME_BLADE_SLOT, location.bladeSlot);
    }
    // The domain's initial text has four digits and the other parts' two; each must match what
    // ControllerLocation starts with, or an absent part would be published as a number.
    publishPciPart(device, AC::ATTR_NAME_PCI_DOMAIN, location.pciDomain, "FFFF");
    publishPciPart(device, AC::ATTR_NAME_PCI_BUS, location.pciBus, "FF");
    publishPciPart(device, AC::ATTR_NAME_PCI_DEVICE, location.pciDevice, "FF");
    publishPciPart(device, AC::ATTR_NAME_PCI_FUNCTION, location.pciFunction, "FF");

    // The identify data's slot stands for an "S" slot text unless it is the
    // "no slot" value of its width.
    std::string const slot = location.slot == "UNKNOWN" ? adapter.identifySlot : location.slot;
    // 255 is an ordinary slot number when it came from the two-byte field, so identifySlot and
    // shortSlot must be set together, as probe does.
    bool const identifySlotValid =
        adapter.shortSlot ? adapter.identifySlot != "255" : adapter.identifySlot != "65535";
    // For a type letter other than "S", the location's own slot is used, and the identify slot
    // only when that is "UNKNOWN".
    publishText(device, AC::ATTR_NAME_SLOT,
            location.typeLetter == "S" && identifySlotValid ? adapter.identifySlot : slot);
    if (location.typeLetter == "C") {
        publishText(device, AC::ATTR_NAME_CABINET, orMinusOne(location.cCabinet));
        publishText(device, AC::ATTR_NAME_CELL, orMinusOne(location.cell));
        publishText(device, AC::ATTR_NAME_IO_CABINET, orMinusOne(location.ioCabinet));
        publishText(device, AC::ATTR_NAME_IO_BAY, orMinusOne(location.ioBay));
        publishText(device, AC::ATTR_NAME_IO_CHASSIS, orMinusOne(location.ioChassis));
        // Comes after the general slot above, because the C form keeps its slot in a separate
        // part.
        publishText(device, AC::ATTR_NAME_SLOT, orMinusOne(location.cSlot));
    } else if (location.typeLetter == "M") {
        publishText(device, AC::ATTR_NAME_SLOT, location.slot);
        publishText(device, AC::ATTR_NAME_CABINET, location.cabinet);
        publishText(device, AC::ATTR_NAME_BLADE, location.blade);
        publishText(device, AC::ATTR_NAME_ROOT_PORT, location.rootPort);
        publishText(device, AC::ATTR_NAME_MEZZ_INFO, location.mezzInfo);
    }

    publishText(device, AC::ATTR_NAME_SUBSYSTEM_ID, std::to_string(adapter.subsystemId));
    publishText(device, AC::ATTR_NAME_SUBSYSTEM_ID_HEX, fields[DEVICE_INFO_PCI_SUBSYSTEM_ID]);
    publishText(device, AC::ATTR_NAME_DEVICE_ID, std::to_string(adapter.deviceId));
    publishText(device, AC::ATTR_NAME_DEVICE_ID_HEX, fields[DEVICE_INFO_PCI_VENDOR_DEVICE_ID]);
    // Stands after the location branches so that the family's fixed slot is the last one
    // published, whatever the slot text was.
    if (WriteAllowedControllerDiscovery::controllerNameToFamilyString(adapter.controllerName) ==
        AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_TREVASK) {
        publishText(device, AC::ATTR_NAME_SLOT, "0");
    }
    publishText(device, AC::ATTR_NAME_CONTROLLER_NAME, adapter.controllerName);

    // The lookup is given only the device, so it stays after the ids and the model name have been
    // published on it.
    std::string marketingName = ArrayControllerMarketingNameFor(&device);
    // The default name says nothing about the model, so it is treated like an empty one. It is
    // still published when the system gives no description either.
    bool const noSpecificName = marketingName.empty() || marketingName == DEFAULT_CONTROLLER_MARKETING_NAME;
    if (noSpecificName && !fields[DEVICE_INFO_OS_DESCRIPTION].empty()) {
        marketingName = fields[DEVICE_INFO_OS_DESCRIPTION];
    }
    publishText(device, AC::ATTR_NAME_MARKETING_NAME, marketingName);
}

} // namespace Operations
