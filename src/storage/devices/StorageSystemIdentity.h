#pragma once

#include <string>

#include "core/tree/Device.h"

namespace Schema {

// The identity text of the storage system of `device`: the toString of the
// nearest array controller at or above the device's parent, else of the
// nearest host bus adapter, else of the nearest failed array controller. The
// identity of every device inside a storage system begins with it. The empty
// text when the device has no parent or no storage system lies above it.
std::string storageSystemIdentity(Core::Device const& device);

// The identity of a device that belongs to an array controller (a port, a
// sensor, a task): "xxx" while the device has no parent, else the toString of
// the array controller (or failed array controller) at or above its parent,
// or the empty text when there is none, followed by `suffix`.
std::string controllerChildIdentity(Core::Device const& device, std::string const& suffix);

} // namespace Schema
