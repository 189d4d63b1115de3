#pragma once

#include <string>

#include "storage/devices/logical/Array.h"
#include "storage/discovery/DiscoverOperation.h"

namespace Operations {

// Finds the logical drives of an array (OPERATION_DISCOVER_LOGICAL_DRIVES)
// from what array discovery stored in it; sends no controller command. A
// visit in a re-enumeration that started at the array itself (its context's
// ATTR_NAME_REENUMERATE_SOURCE_DEVICE_ID equal to the array's
// ATTR_NAME_UNIQUE_ID, byte for byte) takes the numbers from the array's
// logical drive map, in ascending order, and looks each handle up afresh
// (an empty handle when the controller shows none); any other visit takes
// the stored numbers and handles in their order. The result is always
// success. Available under the activation rule.
class DiscoverLogicalDrive : public Schema::VisitorArray, public ActivationRuleDiscoverOperation {
public:
    DiscoverLogicalDrive() = default;
    ~DiscoverLogicalDrive() override = default;

    using Core::VisitorDevice::visit;
    Core::OperationReturn visit(Schema::Array& array) override;

    std::string nameImpl() const override;

private:
    // Whether the running re-enumeration started at this array.
    bool isTargeted(Schema::Array const& array) const;
};

} // namespace Operations
