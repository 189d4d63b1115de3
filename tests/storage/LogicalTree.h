/*
 * Builds small trees of controllers, arrays and logical drives for tests. A test starts with
 * newRoot, adds a controller to it, then hangs arrays and drives below the pointers it gets back.
 * Each add function wraps the new object in a DevicePtr before the parent receives it, and returns
 * that same pointer for further use.
 */
#pragma once

// Small device trees for the logical device tests: a root, an array
// controller, arrays and logical drives, built through the core's receive so
// that parents, locks and unique ids are those of a discovered tree.

#include <initializer_list>
#include <string>

#include "command/structures/LogicalDriveMap.h"
#include "command/structures/PhysicalDriveMap.h"
#include "common/containers/SharedPtr.h"
#include "core/attributes/AttributeValue.h"
#include "core/tree/ModRoot.h"
#include "storage/devices/controllers/ArrayController.h"
#include "storage/devices/logical/Array.h"
#include "storage/devices/logical/LogicalDrive.h"

namespace LogicalTree {

using DevicePtr = Common::shared_ptr<Core::Device>;

inline DevicePtr newRoot()
{
    // The raw root goes straight into getDevicePtr, so the returned pointer is the handle the
    // caller must keep.
    return (new Schema::ModRoot())->getDevicePtr();
}

// Controller "AC:<uniqueId>" below the root.
inline DevicePtr addController(DevicePtr const& root, std::string const& uniqueId = "5")
{
    DevicePtr controller(new Schema::ArrayController("handle", false, 32, 128, uniqueId));
    root->receive(controller);
    return controller;
}

inline PhysicalDriveMap drives(std::initializer_list<unsigned> numbers)
{
    PhysicalDriveMap map;
    for (unsigned n : numbers) {
        map.set(n);
    }
    return map;
}

inline LogicalDriveMap logicalDrives(std::initializer_list<unsigned> numbers)
{
    LogicalDriveMap map;
    for (unsigned n : numbers) {
        map.set(n);
    }
    return map;
}

// Returns a bare pointer that the caller has to take over, as addArray does by wrapping it at
// once. Only the data drives are filled in; the other four physical drive maps stay empty.
inline Schema::Array* newArray(unsigned short number, std::initializer_list<unsigned> dataDrives,
                               std::initializer_list<unsigned> logicalDriveNumbers = {},
                               Schema::Array::ArraySpareType spareType = Schema::Array::SPARE_TYPE_DEDICATED)
{
    return new Schema::Array(number, logicalDrives(logicalDriveNumbers), drives(dataDrives), PhysicalDriveMap(),
                             PhysicalDriveMap(), PhysicalDriveMap(), PhysicalDriveMap(), {}, spareType, false);
}

inline DevicePtr addArray(DevicePtr const& controller, unsigned short number,
                          std::initializer_list<unsigned> dataDrives)
{
    // No logical drive numbers are passed, so the array's logical drive map starts empty whatever
    // addDrive later puts below it.
    DevicePtr array(newArray(number, dataDrives));
    controller->receive(array);
    return array;
}

// The parent may be any device that can receive a logical drive; the number is not checked against
// the parent's maps.
inline DevicePtr addDrive(DevicePtr const& parent, unsigned short number, std::string const& deviceInfo = "")
{
    DevicePtr drive(new Schema::LogicalDrive(number, deviceInfo));
    parent->receive(drive);
    return drive;
}

// Sets an attribute through Receive, with a capital R; the lower-case receive used above adds
// child devices.
inline void put(DevicePtr const& device, std::string const& name, Core::AttributeValue const& value)
{
    device->Receive(Core::Attribute(name, value));
}

// The cast is to a reference, so a device of another class throws std::bad_cast. The result is
// valid only while the device lives.
inline Schema::LogicalDrive& drive(DevicePtr const& device)
{
    return dynamic_cast<Schema::LogicalDrive&>(*device);
}

} // namespace LogicalTree
