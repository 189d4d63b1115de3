#pragma once

#include "common/containers/SharedPtr.h"
#include "core/operations/Filter.h"

// The controller-status test of the operations that find a controller's
// units: as FilterControllerStatusNoEncryptionLockoutCheck, except that a
// controller that is not OK only because one of its status structures could
// not be read (Schema::ArrayController::statusReadFailedOnly) is allowed.
// Such a read finds no unit, and each discovery sends the commands it needs
// itself.
class FilterControllerStatusForDiscovery : public Core::Filter {
public:
    Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device> device) const override;
};
