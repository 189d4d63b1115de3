/*
 * Finds related devices in the device tree by their type attribute. Upward searches share one
 * template that walks the parent chain and weighs types by priority, while downward searches set
 * up the core's finder with a required type. The mirror peer search joins the two: it goes up to
 * the storage system, then down to a logical drive with the wanted signature. Nothing is cached,
 * so each call searches the tree as it stands.
 */
#include "storage/devices/DeviceFinders.h"

#include <array>
#include <cstddef>
#include <string>

#include "core/MIRTModVocabulary.h"
#include "core/tree/DeviceFinder.h"
#include "storage/vocabulary/ArrayVocabulary.h"
#include "storage/vocabulary/HostBusAdapterVocabulary.h"
#include "storage/vocabulary/LogicalDriveVocabulary.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/controller/FailedArrayControllerVocabulary.h"

namespace {

using DevicePtr = Common::shared_ptr<Core::Device>;
namespace LD = Interface::StorageMod::LogicalDrive;

// A condition on the finder, so it has to be added before find is called.
void requireType(Core::DeviceFinder& finder, char const* type)
{
    finder.AddAttribute(Interface::MIRTMod::Device::ATTR_NAME_TYPE, type);
}

// The first type, in priority order, found upward from the device: one walk
// up the parent chain that keeps the nearest device of each type. The walk
// ends at the first deleted device, as the core's upward search does.
template <std::size_t N>
DevicePtr findUpward(DevicePtr const& device, char const* const (&types)[N])
{
    // One slot for each wanted type, in the order of types, so slot 0 holds the type of highest
    // priority.
    std::array<DevicePtr, N> nearest;
    std::string scratch;
    for (DevicePtr current = device; current && current->isValid();
         current = current->hasParent() ? current->pParent() : DevicePtr()) {
        std::string const& type = current->getTextFor(Interface::MIRTMod::Device::ATTR_NAME_TYPE, scratch);
        std::size_t index = 0;
        for (char const* wanted : types) {
            // A filled slot is kept, because the walk moves away from the device and a later match
            // is farther off.
            if (!nearest[index] && type == wanted) {
                nearest[index] = current;
            }
            ++index;
        }
        // Nothing further up can outrank the first type, so the walk may stop. A match of a lesser
        // type does not end it: with a host bus adapter as parent and an array controller above
        // that, storageSystemFinder still returns the array controller.
        if (nearest.front()) {
            break;
        }
    }
    // Reached with slot 0 empty when the chain ran out; the first filled slot is then the best
    // type found, even if a lesser type was nearer.
    for (DevicePtr const& found : nearest) {
        if (found) {
            return found;
        }
    }
    return DevicePtr();
}

// Every device of the type at or below the device.
Common::list<DevicePtr> findDownward(DevicePtr const& device, char const* type)
{
    // The overload of find that fills a list gathers every match, where the one without a list
    // returns a single device.
    Common::list<DevicePtr> found;
    Core::DeviceFinder finder(device);
    requireType(finder, type);
    finder.find(found, Core::DeviceFinder::DOWN);
    return found;
}

} // namespace

DevicePtr storageSystemFinder(DevicePtr device)
{
    // The order of this list is the priority. A failed array controller is returned only when the
    // walk met neither of the other two.
    return findUpward(device, {Interface::StorageMod::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER,
                               Interface::StorageMod::HostBusAdapter::ATTR_VALUE_TYPE_HBA,
                               Interface::StorageMod::FailedArrayController::ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER});
}

DevicePtr arrayControllerFinder(DevicePtr device)
{
    return findUpward(device, {Interface::StorageMod::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER,
                               Interface::StorageMod::FailedArrayController::ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER});
}

DevicePtr arrayControllerBelowFinder(DevicePtr device)
{
    if (!device) {
        return DevicePtr();
    }
    // Mostly the device is the controller itself, the search's first look:
    // answered without a finder made.
    if (device->isValid() && device->hasAttributeAndIs(Interface::MIRTMod::Device::ATTR_NAME_TYPE,
                                                       Interface::StorageMod::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER)) {
        // Must agree with what the finder below would return first, hence the same validity and
        // type tests.
        return device;
    }
    Core::DeviceFinder finder(device);
    requireType(finder, Interface::StorageMod::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER);
    return finder.find(Core::DeviceFinder::DOWN);
}

Common::list<DevicePtr> logicalDriveFinder(DevicePtr device)
{
    return findDownward(device, LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE);
}

Common::list<DevicePtr> arrayFinder(DevicePtr device)
{
    return findDownward(device, Interface::StorageMod::Array::ATTR_VALUE_TYPE_ARRAY);
}

Common::list<DevicePtr> physicalDriveFinder(DevicePtr device)
{
    return findDownward(device, Interface::StorageMod::PhysicalDrive::ATTR_VALUE_TYPE_PHYSICAL_DRIVE);
}

DevicePtr mirrorPeerLogicalDriveFinder(DevicePtr logicalDrive)
{
    // Both signatures are required, though only the other one is searched for: a drive without a
    // signature of its own gets no peer.
    if (!logicalDrive || !logicalDrive->hasAttribute(LD::ATTR_NAME_SIGNATURE) ||
        !logicalDrive->hasAttribute(LD::ATTR_NAME_SIGNATURE_OTHER)) {
        return DevicePtr();
    }
    std::string const peerSignature = logicalDrive->getValueFor(LD::ATTR_NAME_SIGNATURE_OTHER);
    // The search starts at the parent, since the drive itself is no storage system. A drive
    // without a parent gives an empty pointer, which findUpward answers with an empty pointer.
    DevicePtr const storageSystem = storageSystemFinder(logicalDrive->pParent());
    if (!storageSystem) {
        return DevicePtr();
    }
    Core::DeviceFinder finder(storageSystem);
    requireType(finder, LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE);
    // Added to the type condition, so both must hold. A drive whose own signature is A and whose
    // other signature is B finds the logical drive with signature B.
    finder.AddAttribute(LD::ATTR_NAME_SIGNATURE, peerSignature);
    return finder.find(Core::DeviceFinder::DOWN);
}
