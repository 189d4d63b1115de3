/*
 * Builds the storage enclosures of an array controller by sensing its boxes one index at a time.
 * The controller visit lists the enclosures already in the tree, asks the controller how many
 * boxes it has, and calls discover() per index until that many have answered. discover() makes an
 * enclosure or merges the box into one made earlier in the pass, and strikes the matching old
 * enclosure off the list. Two lists carry state across the calls: the identifiers used in this
 * pass and the old enclosures not yet matched. Whatever is left on the second list is removed at
 * the end, so the removal has to follow the sensing.
 */
#include "storage/discovery/DiscoverStorageEnclosure.h"

#include <algorithm>

#include "command/controller/BmicCommandCatalogue.h"
#include "command/sending/DeviceCommandReturn.h"
#include "command/controller/SenseControllerCommand.h"
#include "common/text/Strings.h"
#include "core/tree/DeviceFinder.h"
#include "core/MIRTModVocabulary.h"
#include "storage/filters/FilterControllerStatusForDiscovery.h"
#include "storage/filters/FilterOFAStatus.h"
#include "storage/enclosure/ReadStorageEnclosureInfo.h"
#include "storage/devices/enclosures/StorageEnclosure.h"
#include "storage/enclosure/ConnectorName.h"
#include "storage/enclosure/EnclosureHealth.h"
#include "storage/enclosure/MultiDomainPaths.h"
#include "command/structures/StructureText.h"
#include "storage/vocabulary/controller/ArrayControllerDiscoveryVocabulary.h"
#include "storage/vocabulary/controller/ControllerConnectivityVocabulary.h"
#include "storage/vocabulary/HostBusAdapterVocabulary.h"
#include "storage/vocabulary/StorageEnclosureVocabulary.h"
#include "storage/devices/RecordFindingFailure.h"
#include "storage/enclosure/EnclosureBoxRead.h"
#include "storage/enclosure/PlausibleBusParameters.h"

namespace Operations {

namespace {

namespace MIRT = Interface::MIRTMod;
namespace AC = Interface::StorageMod::ArrayController;
namespace HBA = Interface::StorageMod::HostBusAdapter;
namespace SE = Interface::StorageMod::StorageEnclosure;

using DevicePtr = Common::shared_ptr<Core::Device>;
using BusParameters = Common::copy_ptr<_SENSE_BUS_PARAMETERS>;

constexpr unsigned char LAST_BOX_INDEX = 15;
constexpr std::size_t SERIAL_NUMBER_WIDTH = 24;
constexpr unsigned short CONNECTION_EXTERNAL = 0x0001;
// Two bits tested together: either one set is enough for the cabling warning.
constexpr unsigned short CONNECTION_CABLING_NOT_RECOMMENDED = 0x6000;

// Decides by device type. An array controller must pass the status filter and then the activation
// filter, and the second is asked only when the first allows, so the first refusal is the reason
// reported. A host bus adapter of the CSMI kind keeps the initial answer unchanged, and any other
// device, or a null one, is refused as not applicable.
class DiscoverStorageEnclosureFilter : public Core::Filter {
public:
    Core::FilterReturn applyImpl(DevicePtr device) const override
    {
        Core::FilterReturn answer;
        if (device && device->hasAttributeAndIs(MIRT::Device::ATTR_NAME_TYPE, AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER)) {
            answer = FilterControllerStatusForDiscovery().applyImpl(device);
            if (answer.isAllowed()) {
                answer = FilterOFAStatus(0).applyImpl(device);
            }
        } else if (!device || !device->hasAttributeAndIs(MIRT::Device::ATTR_NAME_TYPE, HBA::ATTR_VALUE_TYPE_HBA) ||
                   !device->hasAttributeAndIs(HBA::ATTR_NAME_ADAPTER_TYPE, HBA::ATTR_VALUE_ADAPTER_TYPE_CSMI_HBA)) {
            answer = MIRT::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE;
        }
        return answer;
    }
};

// Hands the attribute to the device without looking at the value, so an empty text is passed on as
// well. Callers use it where the attribute should be delivered even when blank.
void setEnclosure(Core::Device& device, char const* name, Core::AttributeValue const& value)
{
    device.Receive(Core::Attribute(name, value));
}

// The enclosure of the controller whose identifier is `identifier`, if any.
Common::shared_ptr<Schema::StorageEnclosure> enclosureWithIdentifier(DevicePtr const& controller,
                                                                     std::string const& identifier)
{
    // The search starts at the controller and goes down the tree, so it can find an enclosure of
    // this pass only after controller.receive() has put it there. The type attribute narrows the
    // list, and the cast gives access to uniqueIdentifier().
    Core::DeviceFinder finder(controller);
    finder.AddAttribute(MIRT::Device::ATTR_NAME_TYPE, SE::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE);
    Core::DeviceFinder::DeviceList enclosures;
    finder.find(enclosures, Core::DeviceFinder::DOWN);
    for (DevicePtr const& device : enclosures) {
        auto enclosure = Common::dynamic_pointer_cast<Schema::StorageEnclosure>(device);
        if (enclosure && enclosure->uniqueIdentifier() == identifier) {
            return enclosure;
        }
    }
    return Common::shared_ptr<Schema::StorageEnclosure>();
}

// What the identifier of a box starts with: its trimmed serial number, or
// the controller's unique id when the serial number is blank.
std::string identifierBase(std::string const& serialNumber, Core::Device const& controller)
{
    // Used both for the box being sensed and for the enclosure it may be merged into, so that
    // padding or a blank serial number is treated alike on both sides of the comparison.
    std::string const trimmed = Common::Trim(serialNumber);
    return trimmed.empty() ? controller.getValueFor(MIRT::Device::ATTR_NAME_UNIQUE_ID) : trimmed;
}

// Merges a box into the enclosure made earlier in this pass under the same
// identifier: the target's own fan, power and temperature values stand
// where it has them; the status is taken from the merged values.
void merge(Schema::StorageEnclosure& target, unsigned char boxIndex, unsigned char highByte, EnclosureHealth box)
{
    // The box is passed by value because its fields are overwritten below with the values that
    // stand, and the final status is computed from that altered copy.
    target.AddDriveCageLocation({boxIndex, highByte});
    // Must be taken before the fields change: it is the status of this box alone, which the merged
    // status below still takes into account.
    std::string const ownStatus = box.status();
    // Leaves the target and the copy agreeing on the value: the target's one is copied into the
    // box when present, otherwise the box's one is published on the target.
    auto mergeTakingTarget = [&target](char const* name, std::string& value) {
        if (target.hasAttribute(name)) {
            value = target.getValueFor(name);
        } else {
            publishNonEmpty(target, name, value);
        }
    };
    mergeTakingTarget(SE::ATTR_NAME_FAN_STATUS, box.fan);
    // Power differs from fan and temperature. A box without a power status clears the target's,
    // and a target marked not redundant takes the box's value; any other status the target has
    // stands and is copied into the box.
    if (box.power.empty()) {
        target.Clear(SE::ATTR_NAME_POWER_SUPPLY_STATUS);
    } else if (target.hasAttributeAndIs(SE::ATTR_NAME_POWER_SUPPLY_STATUS,
                                        SE::ATTR_VALUE_POWER_SUPPLY_STATUS_NOT_REDUNDANT)) {
        publishNonEmpty(target, SE::ATTR_NAME_POWER_SUPPLY_STATUS, box.power);
    } else if (target.hasAttribute(SE::ATTR_NAME_POWER_SUPPLY_STATUS)) {
        box.power = target.getValueFor(SE::ATTR_NAME_POWER_SUPPLY_STATUS);
    }
    mergeTakingTarget(SE::ATTR_NAME_TEMPERATURE_STATUS, box.temperature);
    publishNonEmpty(target, SE::ATTR_NAME_STATUS, box.status(ownStatus));
    // The attribute names the box merged last, while the location list keeps the earlier boxes
    // too.
    setEnclosure(target, SE::ATTR_NAME_BOX_INDEX, boxIndex);
}

} // namespace

std::string DiscoverStorageEnclosure::nameImpl() const
{
    return AC::OPERATION_DISCOVER_STORAGE_ENCLOSURES;
}

Common::shared_ptr<Core::Filter> DiscoverStorageEnclosure::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new DiscoverStorageEnclosureFilter());
}

Core::OperationReturn DiscoverStorageEnclosure::visit(Schema::ArrayController& controller)
{
    Core::OperationReturn result;
    DevicePtr const self = controller.getDevicePtr();
    DeviceList existing;
    Core::DeviceFinder finder(self);
    finder.AddAttribute(MIRT::Device::ATTR_NAME_TYPE, SE::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE);
    // Taken before any box is sensed, so the list holds only enclosures from before this pass and
    // none of the new ones.
    finder.find(existing, Core::DeviceFinder::DOWN);

    ConcreteBMICDevice& sender = controller;
    SenseControllerCommand<IdentifyControllerTrait> identify;
    if (DeviceCommandReturn::executeCommand(identify, sender, result)) {
        unsigned const count = identify.buffer()->bEnclosureCount;
        IdentifierList seen;
        unsigned found = 0;
        // Indexes may have gaps, so the loop counts answers and not indexes. With a count of 2 and
        // boxes at 0 and 3, it asks 0, 1, 2 and 3 and then stops. The upper bound ends the search
        // when fewer boxes answer than were announced.
        for (unsigned box = 0; found < count && box <= LAST_BOX_INDEX; ++box) {
            if (discover(controller, self, sender, static_cast<unsigned char>(box), 0, seen, existing)) {
                ++found;
            }
        }
    }
    // discover() has already erased the entries it matched, so these are the enclosures no box of
    // this pass stands for.
    for (DevicePtr const& stale : existing) {
        controller.clear(stale);
    }
    return result;
}

bool DiscoverStorageEnclosure::discover(Core::Device& controller, Common::shared_ptr<Core::Device> controllerPtr,
                                        ConcreteBMICDevice& sender, unsigned char const& boxIndex,
                                        unsigned char const& highByte, IdentifierList& seen, DeviceList& existing)
{
    // The high byte and the box index form one 16-bit number: box 3 with high byte 1 is sent as
    // 259. The controller visit passes a high byte of 0, so there the number equals the index.
    SenseControllerCommand<SenseBusParametersTrait> sense(static_cast<std::uint32_t>(highByte) * 256 + boxIndex);
    // Whatever enclosure is at that index stays out of the report while it
    // does not answer (or answers what cannot be a box's parameters): the
    // controller keeps the failure, with what is wrong with such an answer.
    std::string const unit = boxUnitName({boxIndex, highByte});
    bool const read = sense(sender);
    // The buffer is examined only after a successful read. An empty text means nothing was found
    // wrong with it.
    std::string const implausible =
        read ? PlausibleBusParameters::implausibility(sense.buffer(), sender) : std::string();
    if (!read || !implausible.empty()) {
        Storage::recordFindingFailure(controller, "SENSE_BUS_PARAMETERS", unit,
                                      Storage::FailureOfCommand(sense, implausible));
        return false;
    }
    // Clears the record under the same structure name and unit that the failure branch uses. The
    // two calls must keep these alike, or an old failure would outlive a good answer.
    Storage::forgetFindingFailure(controller, "SENSE_BUS_PARAMETERS", unit);
    BusParameters const& data = sense.buffer();
    _SENSE_BUS_PARAMETERS const& bus = *data;
    // An index with no inquiry data, bays or expanders is an empty slot, not a failure. It returns
    // false so that it does not use up the count of boxes still to be found.
    if (bus.bInquiryValid == 0 && bus.bBayCount == 0 && bus.bExpanderCount == 0) {
        return false;
    }

    std::string const serialNumber = fieldText(bus.sChassisSerialNumber, SERIAL_NUMBER_WIDTH);
    std::string const base = identifierBase(serialNumber, controller);
    // Box 2 with serial number "AB1" and high byte 0 gets "AB120". Without separators, different
    // boxes can arrive at the same text, which the check below sorts out.
    std::string identifier = base + std::to_string(boxIndex) + std::to_string(highByte);
    EnclosureHealth const health = EnclosureHealth::of(bus);

    // Built before the duplicate check because the lookup compares uniqueIdentifier() of one
    // enclosure with that of another.
    auto enclosure = Common::shared_ptr<Schema::StorageEnclosure>(
        new Schema::StorageEnclosure(bus.bPhysicalBox, serialNumber, identifier));
    if (std::find(seen.begin(), seen.end(), identifier) != seen.end()) {
        Common::shared_ptr<Schema::StorageEnclosure> const target =
            enclosureWithIdentifier(controllerPtr, enclosure->uniqueIdentifier());
        // The box did answer, so it still counts as found even though there is no enclosure to
        // merge it into.
        if (!target) {
            return true;
        }
        // Equal identifiers do not prove the same box, so the parts before the indexes are
        // compared as well. "AB11" at 0 and "AB1" at 10 both give "AB1100", but the bases differ,
        // and the second becomes "AB1:10:0".
        if (identifierBase(target->getValueFor(SE::ATTR_NAME_SERIAL_NUMBER), controller) == base) {
            merge(*target, boxIndex, highByte, health);
            return true;
        }
        // Another box whose serial number and index only read alike
        // ("AB11" at 0, "AB1" at 10): an enclosure of its own.
        identifier = base + ":" + std::to_string(boxIndex) + ":" + std::to_string(highByte);
        enclosure = Common::shared_ptr<Schema::StorageEnclosure>(
            new Schema::StorageEnclosure(bus.bPhysicalBox, serialNumber, identifier));
    }
    // Records the identifier finally used, with or without the colons, so that later boxes are
    // checked against it.
    seen.push_back(identifier);
    enclosure->AddDriveCageLocation({boxIndex, highByte});

    // Bound only now, because the pointer may have been replaced by the enclosure with the colon
    // identifier.
    Schema::StorageEnclosure& created = *enclosure;
    publishNonEmpty(created, SE::ATTR_NAME_LOCATION,
                    (bus.wConnectionFlags & CONNECTION_EXTERNAL) != 0 ? SE::ATTR_VALUE_LOCATION_EXTERNAL
                                                                      : SE::ATTR_VALUE_LOCATION_INTERNAL);
    publishNonEmpty(created, SE::ATTR_NAME_FAN_STATUS, health.fan);
    publishNonEmpty(created, SE::ATTR_NAME_POWER_SUPPLY_STATUS, health.power);
    publishNonEmpty(created, SE::ATTR_NAME_TEMPERATURE_STATUS, health.temperature);
    publishNonEmpty(created, SE::ATTR_NAME_STATUS, health.status());

    // The status is set only when a redundant path is present or failed. A failed path outranks a
    // cabling warning: with a failure map of 0 and flags of 0x2000 the cabling status is given,
    // with a non-zero failure map the path failure.
    if (bus.bRedundantPathPresentMap != 0 || bus.bRedundantPathFailureMap != 0) {
        setEnclosure(created, SE::ATTR_NAME_MULTI_DOMAIN_STATUS,
            bus.bRedundantPathFailureMap != 0                                  ? SE::ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE
            : (bus.wConnectionFlags & CONNECTION_CABLING_NOT_RECOMMENDED) != 0 ? SE::ATTR_VALUE_MULTI_DOMAIN_STATUS_CABLING_NOT_RECOMMENDED
                                                                               : SE::ATTR_VALUE_MULTI_DOMAIN_STATUS_OK);
    }

    bool const longNames = controller.hasAttributeAndIsTrue(AC::ATTR_NAME_LONG_CONNECTOR_NAMES_SUPPORTED);
    publishNonEmpty(created, SE::ATTR_NAME_PORT,
                    connectorName(longNames, bus.bLongConnectorName, bus.bActivePathNumber, bus.sPhysicalPort,
                                  SHORT_PORT_NAME_WIDTH, ConnectorNameRule()));
    setEnclosure(created, SE::ATTR_NAME_BOX_INDEX, boxIndex);
    // A box can count by its bays or expanders alone, and its inquiry fields are then not used.
    // When they are valid, they are set even if their text is blank.
    if (bus.bInquiryValid != 0) {
        _BOX_INQUIRY_DATA const& inquiry = bus.boxInquiryData;
        setEnclosure(created, SE::ATTR_NAME_PRODUCT_ID, fieldText(inquiry.sProductID, sizeof inquiry.sProductID));
        setEnclosure(created, SE::ATTR_NAME_VENDOR_ID, fieldText(inquiry.sVendorID, sizeof inquiry.sVendorID));
        setEnclosure(created, SE::ATTR_NAME_FIRMWARE_REVISION, fieldText(inquiry.sProductRevision, sizeof inquiry.sProductRevision));
    }
    if (controller.hasAttributeAndIsTrue(AC::ATTR_NAME_DUAL_DOMAIN_ENABLED)) {
        Common::list<Core::AttributeValue> const paths = multiDomainPaths(bus, longNames);
        // A table of one path has an empty text: it is set, not published.
        if (!paths.empty()) {
            setEnclosure(created, SE::ATTR_NAME_MULTI_DOMAIN_PATHS, Core::AttributeValue(paths));
        }
    }
    ReadStorageEnclosureInfo::publishBackplaneInfo(created, data);

    DevicePtr const handed = enclosure;
    // The old enclosure has to leave the list here, otherwise the visit would clear it as stale
    // after the new one was handed over. Only the first equal entry is erased, and null entries
    // are passed over.
    auto const same = std::find_if(existing.begin(), existing.end(),
                                   [&created](DevicePtr const& device) { return device && created == *device; });
    if (same != existing.end()) {
        existing.erase(same);
    }
    ReadStorageEnclosureInfo::publishMarketingName(handed);
    // From here on enclosureWithIdentifier() can find this enclosure when a later box of the pass
    // repeats its identifier.
    controller.receive(handed);
    return true;
}

} // namespace Operations
