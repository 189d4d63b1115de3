#pragma once

#include "common/containers/SharedPtr.h"
#include "core/operations/Filter.h"

// Refuses an operation unless the array controller (or failed array
// controller) at or above the device reports its status as OK.
class FilterControllerStatusNoEncryptionLockoutCheck : public Core::Filter {
public:
    // Allowed (no attributes) when the controller's ATTR_NAME_STATUS is
    // ATTR_VALUE_STATUS_OK. Otherwise (status absent or another value, or no
    // controller at all) refused with
    // ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_STATUS_NOT_OK and a comment.
    Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device> device) const override;
};
