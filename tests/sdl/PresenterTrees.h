#pragma once

// Device trees for the presenter tests, written as tables: each row names a
// device, its type, the row of its parent ("" for the module root) and the
// attributes it carries, as the devices publish them. Rows come parent first.

#include <map>
#include <string>
#include <vector>

#include "NameTestTree.h"

namespace PresenterTest {

using NameTest::Attributes;
using NameTest::DevicePtr;

struct DeviceRow {
    std::string id;
    std::string type;
    std::string parent;
    Attributes attributes;
};

// The devices by id, the module root as "root". Keep the map while the tree
// is used: it holds the root.
inline std::map<std::string, DevicePtr> buildTree(std::vector<DeviceRow> const& rows)
{
    std::map<std::string, DevicePtr> devices{{"root", NameTest::newRoot()}};
    for (DeviceRow const& row : rows) {
        devices[row.id] = NameTest::make(row.type, row.attributes, devices.at(row.parent.empty() ? "root" : row.parent));
    }
    return devices;
}

} // namespace PresenterTest
