#pragma once

#include "common/containers/SharedPtr.h"
#include "core/operations/Filter.h"

// Keeps array discovery away from a controller whose drives it does not
// configure: refuses when the array controller (or failed controller) at
// or above the device is in HBA mode (ATTR_NAME_CONTROLLER_MODE HBA, or
// ATTR_NAME_HBA_MODE_ENABLED true) with
// ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_IN_HBA_MODE; else, on a
// controller that supports mixed mode, when some drive found below it (not
// stale) is not failed and reports its ports as not matching, with
// ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_HAS_MISMATCHED_PORTS. Each
// refusal carries its comment. Allowed otherwise, and without a controller.
class FilterControllerStatusHBAMode : public Core::Filter {
public:
    Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device> device) const override;
};
