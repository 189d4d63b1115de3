#pragma once

#include "common/containers/SharedPtr.h"
#include "core/operations/Filter.h"

// Refuses an operation unless the array controller (or failed array
// controller) at or above the device is OK, not locked for a missing
// encryption boot password and not waiting for the controller password of
// its self-encrypting drives.
class FilterControllerStatus : public Core::Filter {
public:
    // The first failing test gives the one reason, with its comment: status
    // not OK (as FilterControllerStatusNoEncryptionLockoutCheck answers),
    // then "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONTROLLER_LOCKED", then
    // "ATTR_VALUE_UNAVAILABLE_REASON_MANAGED_SED_WAITING_ON_CONTROLLER_PASSWORD".
    // Allowed, without attributes, when every test passes.
    Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device> device) const override;
};
