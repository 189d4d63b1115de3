#pragma once

// Small hand-built device trees for the display-name and personality tests:
// devices known by their type and the attributes a case gives them, below a
// module root. A parent holds its children, not the other way round: keep
// the root (or the topmost device) alive while the tree is used.

#include <string>
#include <utility>
#include <vector>

#include "core/tree/ModRoot.h"
#include "storage/TypedDevice.h"

namespace NameTest {

using DevicePtr = Common::shared_ptr<Core::Device>;
using Attributes = std::vector<std::pair<std::string, std::string>>;

inline DevicePtr newRoot()
{
    return (new Schema::ModRoot())->getDevicePtr();
}

// A device of that type carrying the attributes, below `parent` when given.
inline DevicePtr make(std::string const& type, Attributes const& attributes, DevicePtr const& parent = DevicePtr())
{
    static int made = 0;
    DevicePtr const device = StorageTest::typed(type, type + "#" + std::to_string(++made));
    for (auto const& [name, value] : attributes) {
        StorageTest::put(device, name, value);
    }
    if (parent) {
        parent->receive(device);
    }
    return device;
}

} // namespace NameTest
