#pragma once

#include <string>

#include "core/tree/Device.h"
#include "storage/devices/controllers/ArrayController.h"
#include "storage/discovery/DiscoverOperation.h"

namespace Operations {

// Finds the volumes of other controllers that a controller presents
// (OPERATION_DISCOVER_REMOTE_VOLUMES, activation rule): one
// Schema::RemoteVolume per external logical device of the controller's
// logical device report (LogicalDeviceIterator, through the command cache),
// in report order, with ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER (device-info
// field 18), ATTR_NAME_REMOTE_ENCLOSURE_BOX_INDEX (the bus byte of its
// address) and ATTR_NAME_VOLUME_NUMBER (field 19). Volumes with the same
// identity are one child. The result is always success; a failed report
// gives no volume.
class DiscoverRemoteVolumes : public Schema::VisitorArrayController, public ActivationRuleDiscoverOperation {
public:
    DiscoverRemoteVolumes() = default;
    ~DiscoverRemoteVolumes() override = default;

    using Core::VisitorDevice::visit;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;

    std::string nameImpl() const override;
};

} // namespace Operations
