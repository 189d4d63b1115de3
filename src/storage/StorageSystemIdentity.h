#pragma once

#include <string>

#include "core/Device.h"

namespace Schema {

// The identity text of the storage system of `device`: the toString of the
// nearest array controller at or above the device's parent, else of the
// nearest host bus adapter, else of the nearest failed array controller. The
// identity of every device inside a storage system begins with it. The empty
// text when the device has no parent or no storage system lies above it.
std::string storageSystemIdentity(Core::Device const& device);

} // namespace Schema
