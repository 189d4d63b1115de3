/*
 * Supports the discovery of SEPs and expanders: it decides on which devices discovery may run,
 * reads the unit numbers a box lists, compares such numbers with the units the controller's own
 * list holds, and publishes what identify data say of a unit. Disagreements are kept as records on
 * the device tree: an implausible box answer on the enclosure, a unit absent from the controller's
 * list through the parent device, where it is withdrawn once the list holds the unit.
 */
#include "storage/enclosure/BoxUnits.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "command/controller/BmicCommandCatalogue.h"
#include "command/controller/SenseControllerCommand.h"
#include "common/text/Conversion.h"
#include "core/MIRTModVocabulary.h"
#include "core/tree/DeviceFinder.h"
#include "storage/devices/enclosures/StorageEnclosure.h"
#include "storage/filters/FilterOFAStatus.h"
#include "storage/enclosure/ConnectorName.h"
#include "storage/devices/RecordFindingFailure.h"
#include "storage/discovery/DiscoverOperation.h"
#include "command/structures/StructureText.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/enclosure/EnclosureBoxRead.h"
#include "storage/enclosure/PlausibleBusParameters.h"
#include "storage/vocabulary/HostBusAdapterVocabulary.h"
#include "storage/vocabulary/SEPVocabulary.h"
#include "storage/vocabulary/StorageEnclosureVocabulary.h"
#include "sysmod/discovery/DeviceInfo.h"
#include "sysmod/discovery/DiscoveryFailures.h"
#include "sysmod/discovery/PhysicalDeviceDiscovery.h"

namespace Operations {

namespace {

namespace MIRT = Interface::MIRTMod;
namespace AC = Interface::StorageMod::ArrayController;
namespace HBA = Interface::StorageMod::HostBusAdapter;
namespace SE = Interface::StorageMod::StorageEnclosure;
namespace SEPNames = Interface::StorageMod::SEP;

constexpr std::size_t VENDOR_WIDTH = 8;
constexpr std::size_t PRODUCT_WIDTH = 16;
constexpr std::size_t WWID_BYTES = 8;
constexpr unsigned char NO_BOX = 0xFF;

bool isType(Common::shared_ptr<Core::Device> const& device, char const* type)
{
    return device && device->hasAttributeAndIs(MIRT::Device::ATTR_NAME_TYPE, type);
}

} // namespace

Core::FilterReturn boxUnitAvailability(Common::shared_ptr<Core::Device> device, bool adapterEnclosures,
                                       bool applicabilityFirst)
{
    // Finding a box's units is one of the report's reads: an activation
    // status that went unread does not stop it.
    Core::FilterReturn answer = FilterOFAStatus(1, true).applyImpl(device);
    bool applies = isType(device, AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER);
    if (isType(device, SE::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE)) {
        applies = device->hasAttribute(SE::ATTR_NAME_BOX_INDEX) ||
                  (adapterEnclosures && isType(device->pParent(), HBA::ATTR_VALUE_TYPE_HBA));
    }
    // For a device that does not qualify while an activation refuses it too, `applicabilityFirst`
    // decides which refusal the caller sees: true replaces the activation's reason, false keeps it
    // and reports the unsuitable device only when the filter allowed the operation.
    if (!applies && (applicabilityFirst || answer.isAllowed())) {
        answer = MIRT::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE;
    }
    return answer;
}

BoxUnitNumbers BoxUnitNumbers::of(Schema::StorageEnclosure& enclosure, ConcreteBMICDevice& sender,
                                  unsigned char boxIndex, Kind kind, Core::OperationReturn& result)
{
    BoxUnitNumbers listed;
    SenseControllerCommand<SenseBusParametersTrait> sense(boxIndex);
    // The short circuit keeps a failed send from being judged: it returns count 0 with `result`
    // untouched. An answer judged implausible also returns count 0, but leaves `result` a failure.
    if (!sense(sender) || !judgeEnclosureBox(enclosure, {boxIndex, 0}, sense, sender, result)) {
        return listed;
    }
    _SENSE_BUS_PARAMETERS const& bus = *sense.buffer();
    unsigned char const count = kind == SEPS ? bus.bSEPCount : bus.bExpanderCount;
    // Packed members: copied, never referenced.
    std::memcpy(listed.numbers, kind == SEPS ? bus.wSEPDeviceNumbers : bus.wExpanderDeviceNumbers,
                sizeof listed.numbers);
    // The copy above takes all 16 entries whatever the count, so only the first `count` of them
    // are meaningful. A box that reports 20 is held to 16, which keeps a loop over `numbers`
    // inside the array.
    listed.count = std::min<unsigned char>(count, MAX);
    return listed;
}

bool inUnreadBox(Core::Device& controller, ConcreteBMICDevice& sender, unsigned char boxIndex)
{
    if (boxIndex == NO_BOX) {
        return false;
    }
    Core::DeviceFinder finder(controller.getDevicePtr());
    finder.AddAttribute(MIRT::Device::ATTR_NAME_TYPE, SE::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE);
    Core::DeviceFinder::DeviceList enclosures;
    finder.find(enclosures, Core::DeviceFinder::DOWN);
    // Only target 0 of the box is looked for: an enclosure that lists the box under another target
    // alone does not count as standing for it.
    Schema::StorageEnclosure::DriveCageLocation const location(boxIndex, 0);
    for (Common::shared_ptr<Core::Device> const& device : enclosures) {
        auto const* enclosure = dynamic_cast<Schema::StorageEnclosure const*>(device.get());
        if (enclosure != nullptr && enclosure->isValid()) {
            Schema::StorageEnclosure::DriveCageLocationList const& locations = enclosure->driveCageLocationList();
            if (std::find(locations.begin(), locations.end(), location) != locations.end()) {
                return false;
            }
        }
    }
    // Sent only once no valid enclosure was found for the box. A box that answers plausibly gives
    // false even though no enclosure stands for it.
    SenseControllerCommand<SenseBusParametersTrait> sense(boxIndex);
    return !PlausibleBusParameters::read(sense, sender);
}

std::string unitPort(_PHYSICAL_DRIVE_STATUS const& identify, bool longNames, char const* unknownPort)
{
    // The rule's defaults matter here: the long name is trimmed, and an empty one falls back to
    // the short port. An active path number of 8 or more therefore also ends at the short port, as
    // the long name table is not read for it.
    ConnectorNameRule rule;
    rule.unknownPort = unknownPort;
    return connectorName(longNames, identify.bLongConnectorName, identify.bActivePathNumber, identify.sPhysicalPort,
                         SHORT_PORT_NAME_WIDTH, rule);
}

void publishUnitIdentity(Core::Device& unit, _PHYSICAL_DRIVE_STATUS const& identify, std::string const& port,
                         char const* productId)
{
    // The SEP's names; an expander's are the same texts.
    publishNonEmpty(unit, SEPNames::ATTR_NAME_PORT, port);
    if (identify.bPhysicalBox != 0 && identify.bPhysicalBox != NO_BOX) {
        publishNonEmpty(unit, SEPNames::ATTR_NAME_BOX, std::to_string(identify.bPhysicalBox));
    }
    publishNonEmpty(unit, SEPNames::ATTR_NAME_VENDOR_ID, fieldText(identify.sDriveModel, VENDOR_WIDTH));
    publishNonEmpty(unit, SEPNames::ATTR_NAME_PRODUCT_ID, fieldText(productId, PRODUCT_WIDTH));
    publishNonEmpty(unit, SEPNames::ATTR_NAME_FIRMWARE_REVISION,
                    fieldText(identify.sDriveFirmwareRevision, sizeof identify.sDriveFirmwareRevision));
    // The id is binary, so a fixed 8 bytes are turned into digits; fieldText would end it at the
    // first zero byte.
    publishNonEmpty(unit, SEPNames::ATTR_NAME_WWID, Conversion::arrayToString(identify.bWWID, WWID_BYTES, ""));
}

void publishActivePath(Core::Device& unit, _PHYSICAL_DRIVE_STATUS const& identify, bool longNames, bool trimLongName,
                       char const* portName, char const* boxName)
{
    unsigned const path = identify.bActivePathNumber;
    // The range test must come first: it bounds the shift as well as the indexes into the path
    // tables below. Path 3, for example, needs bit 08h of the map.
    if (path >= LONG_CONNECTOR_NAME_ENTRIES || (identify.bRedundantPathPresentMap & (1u << path)) == 0) {
        return;
    }
    ConnectorNameRule rule;
    rule.trimLongName = trimLongName;
    // Unlike in unitPort, an empty long name leaves the port unpublished here instead of giving
    // the short name, so a port shown with long names supported is a long one.
    rule.shortWhenLongEmpty = false;
    publishNonEmpty(unit, portName,
                    connectorName(longNames, identify.bLongConnectorName, path,
                                  identify.bMultiPathPort + SHORT_PORT_NAME_WIDTH * path, SHORT_PORT_NAME_WIDTH, rule));
    // A number is never an empty text, so box 0 is published here as "0", whereas
    // publishUnitIdentity leaves it out.
    publishNonEmpty(unit, boxName, std::to_string(identify.bMultiPathBox[path]));
}

namespace {

namespace Discovery = Interface::SysMod::Discovery;

// The structure the controller's physical unit list fills.
char const* const UNIT_LIST = "REPORT_PHYSICAL_LUNS";

// Looks for a noted discovery failure of the unit list under the controller's node. Without a node
// there is nothing to look under, and the list counts as read.
bool unitListUnread(ConcreteSCSIDevice const& controller)
{
    std::string const node(
        Core::SysMod::DeviceInfoFieldView(controller.handle(), Core::SysMod::DEVICE_INFO_NODE));
    if (node.empty()) {
        return false;
    }
    for (Discovery::DiscoveryFailure const& noted : Discovery::DiscoveryFailuresOf(node)) {
        if (noted.structure == UNIT_LIST) {
            return true;
        }
    }
    return false;
}

std::string unitHandleWithoutAddress(Core::SysMod::DeviceInfoArray const& owner, unsigned short number,
                                     char const* deviceType)
{
    Core::SysMod::DeviceInfoArray fields;
    fields[Core::SysMod::DEVICE_INFO_BASE_ID] = owner[Core::SysMod::DEVICE_INFO_BASE_ID];
    fields[Core::SysMod::DEVICE_INFO_NODE] = owner[Core::SysMod::DEVICE_INFO_NODE];
    fields[Core::SysMod::DEVICE_INFO_PROTOCOL_TYPE] = "9";
    fields[Core::SysMod::DEVICE_INFO_PROTOCOL_ADDRESS] = "CISS:";
    fields[Core::SysMod::DEVICE_INFO_DEVICE_TYPE] = deviceType;
    fields[Core::SysMod::DEVICE_INFO_DEVICE_INDEX] = std::to_string(number);
    return Core::SysMod::toDeviceInfo(fields);
}

} // namespace

std::vector<std::string> handlesMissingFromUnitList(Core::Device& parent, ConcreteSCSIDevice const& controller,
                                                   PhysicalDeviceIterator& devices, BoxUnitNumbers::Kind kind,
                                                   unsigned short const* first, unsigned short const* last)
{
    std::vector<std::string> handles;
    // A list of 16, 0, 17 gives no handle at all, not even for 16. Returning here also leaves
    // records from earlier runs as they are, since none is added or forgotten.
    if (first == last || std::find(first, last, 0) != last) {
        return handles;
    }
    bool const seps = kind == BoxUnitNumbers::SEPS;
    std::uint8_t const type = seps ? Discovery::PHYSICAL_DEVICE_SEP : Discovery::PHYSICAL_DEVICE_EXPANDER;
    std::vector<unsigned short> held;
    for (auto it = devices.begin(type); it != devices.end(type); ++it) {
        held.push_back(Core::SysMod::getDeviceIndex(*it));
    }
    // A list that failed outright says nothing of any unit: its own record
    // stands for all it would have told.
    bool const answered = devices.begin() != devices.end() || !unitListUnread(controller);
    Core::SysMod::DeviceInfoArray owner;
    Core::SysMod::toPropertyTable(controller.handle(), owner);
    for (unsigned short const* number = first; number != last; ++number) {
        // Searches only the entries before this one, so a number listed twice is handled at its
        // first place: 16, 17, 16 is treated as 16, 17.
        if (std::find(first, number, *number) != number) {
            continue;
        }
        // This text identifies the record together with the list's name, so forgetting and
        // recording must both use it unchanged; otherwise a record would outlive the disagreement
        // it describes.
        std::string const unit = std::string(seps ? "SEP" : "Expander") + ", device number " + std::to_string(*number);
        if (std::find(held.begin(), held.end(), *number) != held.end()) {
            Storage::forgetFindingFailure(parent, UNIT_LIST, unit);
            continue;
        }
        // The handle is given even when the unit list failed; only the record below depends on the
        // list having answered.
        handles.push_back(unitHandleWithoutAddress(owner, *number, seps ? "SEP" : "EXPANDER"));
        if (answered) {
            // The list answered, so its send succeeded: what is wrong is
            // what it lacks.
            Storage::FindingFailures::Failure disagreement;
            disagreement.implausible = std::string(seps ? "SEP " : "expander ") + std::to_string(*number) +
                                       " listed by its box; the unit list does not name it";
            Storage::recordFindingFailure(parent, UNIT_LIST, unit, disagreement);
        }
    }
    return handles;
}

} // namespace Operations
