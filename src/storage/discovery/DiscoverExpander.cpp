/*
 * Finds the expanders that belong to a visited array controller or storage enclosure and hands
 * them to it. Both visits end in discover, which first gathers the handles and then builds,
 * identifies, publishes and hands over one expander at a time. An enclosure first asks for the
 * device numbers its box lists; a list that is not empty decides which expanders belong, otherwise
 * the box index in the identify data does. A failed identify ends the walk, but expanders handed
 * over before it stay with the parent.
 */
#include "storage/discovery/DiscoverExpander.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "command/iterators/PhysicalDeviceIterator.h"
#include "common/text/Strings.h"
#include "core/MIRTModVocabulary.h"
#include "storage/devices/DeviceFinders.h"
#include "storage/devices/drives/PhysicalDrive.h"
#include "storage/devices/enclosures/Expander.h"
#include "storage/enclosure/BoxUnits.h"
#include "storage/vocabulary/ExpanderVocabulary.h"
#include "storage/vocabulary/StorageEnclosureVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerDiscoveryVocabulary.h"
#include "storage/vocabulary/controller/ControllerConnectivityVocabulary.h"
#include "storage/devices/RecordFindingFailure.h"
#include "sysmod/discovery/PhysicalDeviceDiscovery.h"

namespace Operations {

namespace {

namespace MIRT = Interface::MIRTMod;
namespace AC = Interface::StorageMod::ArrayController;
namespace SE = Interface::StorageMod::StorageEnclosure;
namespace EX = Interface::StorageMod::Expander;
namespace Discovery = Interface::SysMod::Discovery;

using DevicePtr = Common::shared_ptr<Core::Device>;

// The box index that the controller's visit passes to discover, so that expanders whose identify
// data give FFh match it as they would match a real box.
constexpr unsigned char EXPANDER_NO_BOX = 0xFF;

class DiscoverExpanderFilter : public Core::Filter {
public:
    Core::FilterReturn applyImpl(DevicePtr device) const override
    {
        return boxUnitAvailability(device, false, false);
    }
};

// Publishes what the identify data say of a kept expander.
void publishExpander(Core::Device& expander, _PHYSICAL_DRIVE_STATUS const& identify, Core::Device const* controller)
{
    // A null controller is accepted: the flag is then false and the active path below is left out,
    // while the unit's identity is still published.
    bool const longNames = controller && controller->hasAttributeAndIsTrue(AC::ATTR_NAME_LONG_CONNECTOR_NAMES_SUPPORTED);
    publishUnitIdentity(expander, identify, unitPort(identify, longNames, EX::ATTR_VALUE_PORT_UNKNOWN),
                        identify.sDriveSerialNumber);
    if (controller &&
        controller->hasAttributeAndIs(AC::ATTR_NAME_MULTI_PATH_SUPPORTED, AC::ATTR_VALUE_MULTI_PATH_SUPPORTED_TRUE)) {
        publishActivePath(expander, identify, longNames, true, EX::ATTR_NAME_ACTIVE_PATH_PORT,
                          EX::ATTR_NAME_ACTIVE_PATH_BOX);
    }
}

} // namespace

std::string DiscoverExpander::nameImpl() const
{
    return AC::OPERATION_DISCOVER_EXPANDERS;
}

Common::shared_ptr<Core::Filter> DiscoverExpander::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new DiscoverExpanderFilter());
}

Core::OperationReturn DiscoverExpander::visit(Schema::ArrayController& controller)
{
    // The controller fills three roles here: parent, sender of the identify commands and source of
    // the unit list. Count 0 with a null list makes discover judge each expander by its box index.
    return discover(controller, controller, controller, EXPANDER_NO_BOX, 0, nullptr);
}

Core::OperationReturn DiscoverExpander::visit(Schema::StorageEnclosure& enclosure)
{
    DevicePtr const controller = arrayControllerFinder(enclosure.pParent());
    auto* sender = dynamic_cast<ConcreteBMICDevice*>(controller.get());
    auto* scsi = dynamic_cast<ConcreteSCSIDevice*>(controller.get());
    // A missing controller also ends here, because dynamic_cast of a null pointer gives null. Both
    // interfaces are needed: one sends the identify commands, the other feeds the walk over the
    // units.
    if (sender == nullptr || scsi == nullptr) {
        return Core::OperationReturn(MIRT::OperationReturn::ATTR_VALUE_STATUS_FAILURE);
    }
    unsigned char const boxIndex = Common::toByte(enclosure.getValueFor(SE::ATTR_NAME_BOX_INDEX));
    // A box whose answer cannot be its parameters fails the discovery; the
    // expanders the unit list places in the box are still found.
    Core::OperationReturn boxRead;
    // This object has to outlive the call to discover, which reads the numbers through a bare
    // pointer into it.
    BoxUnitNumbers const listed = BoxUnitNumbers::of(enclosure, *sender, boxIndex, BoxUnitNumbers::EXPANDERS, boxRead);
    Core::OperationReturn const result =
        discover(enclosure, *sender, *scsi, boxIndex, listed.count, listed.count == 0 ? nullptr : listed.numbers);
    // The walk has already run, so the expanders it found are with the enclosure even when the
    // box's failure is returned in place of the walk's result.
    return boxRead ? result : boxRead;
}

Core::OperationReturn DiscoverExpander::discover(Core::Device& parent, ConcreteBMICDevice& sender,
                                                 ConcreteSCSIDevice& scsi, unsigned char boxIndex, unsigned char count,
                                                 unsigned short const* deviceNumbers)
{
    Core::OperationReturn result;
    DevicePtr const controller = arrayControllerFinder(parent.getDevicePtr());
    // Zero means that there is no list, and the tests in the loop switch on it. The cap keeps the
    // end pointer within the numbers: with a maximum of 16, a count of 20 gives 16.
    std::size_t const listed = deviceNumbers == nullptr ? 0 : std::min<std::size_t>(count, BoxUnitNumbers::MAX);
    unsigned short const* const first = deviceNumbers;
    unsigned short const* const last = deviceNumbers == nullptr ? nullptr : deviceNumbers + listed;
    PhysicalDeviceIterator devices(scsi);
    // Handles from both sources go into one list before the first identify, those of the unit list
    // in front, so that a single loop treats them alike.
    Common::list<std::string> handles;
    for (auto it = devices.begin(Discovery::PHYSICAL_DEVICE_EXPANDER); it != devices.end(Discovery::PHYSICAL_DEVICE_EXPANDER);
         ++it) {
        handles.push_back(*it);
    }
    // The expanders the box lists that the controller's unit list lacks (it
    // failed, was cut short or names other units) are found by number (a 0
    // among the box's numbers: a list not to be trusted).
    for (std::string const& handle :
         handlesMissingFromUnitList(parent, scsi, devices, BoxUnitNumbers::EXPANDERS, first, last)) {
        handles.push_back(handle);
    }
    for (auto it = handles.begin(); it != handles.end() && result; ++it) {
        DevicePtr const device(new Schema::Expander(*it));
        unsigned short const index = static_cast<Schema::Expander&>(*device).bmicIndex();
        // For a box that lists 5 and 9, index 7 is skipped before any command is sent and index 9
        // goes on. Without a list this is false for every expander, and the box index decides
        // after the identify.
        bool const isListed = listed != 0 && std::find(first, last, index) != last;
        if (listed != 0 && !isListed) {
            continue;
        }
        Schema::PhysicalDrive::IdentifyData data;
        result = Schema::PhysicalDrive::identifyPhysicalDrive(device, sender, index, data);
        // An expander that does not answer stays out of the report: its
        // controller keeps the failure until it answers.
        std::string const unit = "Expander, device number " + std::to_string(index);
        if (!result) {
            Storage::recordFindingFailure(parent, "PHYSICAL_DRIVE_STATUS", unit, Storage::failureOf(result));
            // The loop condition tests the result, so this ends the walk and the failure becomes
            // the return value.
            continue;
        }
        Storage::forgetFindingFailure(parent, "PHYSICAL_DRIVE_STATUS", unit);
        // On the controller also an expander of a box that could not be
        // read: no enclosure stands for that box.
        if (!isListed && data->bBoxIndex != boxIndex &&
            !(boxIndex == EXPANDER_NO_BOX &&
              parent.hasAttributeAndIs(MIRT::Device::ATTR_NAME_TYPE, AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER) &&
              inUnreadBox(parent, sender, data->bBoxIndex))) {
            // Reached, for example, by an expander that reports box 3 during the visit of box 2
            // when that box gave no list. A listed expander is kept whatever box its identify data
            // name.
            continue;
        }
        // Publishing comes before the hand-over because the parent may already hold an equal
        // expander and refresh it from this object.
        publishExpander(*device, *data, controller.get());
        parent.receive(device);
    }
    return result;
}

} // namespace Operations
