#pragma once

// The maker's own host bus adapter models: the names host bus adapter
// discovery gives an adapter by its PCI subsystem id.

#include <string>
#include <vector>

namespace Operations {

// One model: the decimal text of its 32-bit PCI subsystem id (subsystem
// vendor in the upper half), the text of its ATTR_VALUE_HBA_NAME_ constant
// and its marketing name.
struct HBAModelRow {
    std::string subsystemId;
    std::string hbaName;
    std::string marketingName;
};

// The shipped rows, one per model, each subsystem id once.
std::vector<HBAModelRow> const& HostBusAdapterModelRows();

} // namespace Operations
