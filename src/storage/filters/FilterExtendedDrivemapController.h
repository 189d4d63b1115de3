#pragma once

#include "common/containers/SharedPtr.h"
#include "core/operations/Filter.h"

// Refuses an operation unless the device is (or has below it) an array
// controller that supports extended drive maps. The search goes down from the
// device, so applied to a device below a controller it finds none.
class FilterExtendedDrivemapController : public Core::Filter {
public:
    // Allowed, without attributes, when the first array controller found
    // downward from the device (the device itself first) supports extended
    // drive maps; otherwise refused with
    // ATTR_VALUE_UNAVAILABLE_REASON_EXTENDED_DRIVEMAP_NOT_SUPPORTED and no comment.
    Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device> device) const override;
};
