#pragma once

#include <string>

#include "core/operations/DeviceAssociationOperation.h"

namespace Operations {

// Whether an external array controller presents a remote volume: the
// controller has ATTR_NAME_REMOTE_ENCLOSURE_BOX_INDEX and its text equals
// the volume's (absent on the volume reads as "").
class RemoteVolumeExternalControllerPredicate : public Core::DeviceAssociationOperation::AssociationPredicate {
public:
    using DevicePtr = Core::DeviceAssociationOperation::DevicePtr;
    using AssociationPredicate::AssociationPredicate;
    bool operator()(DevicePtr volume, DevicePtr controller) const override;
};

// Links each remote volume to the external array controllers below its
// storage system that present it, both ways, under
// ASSOCIATION_REMOTE_VOLUME_EXTERNAL_CONTROLLER. Always success.
class AssociationRemoteVolumeExternalController : public Core::DeviceAssociationOperation {
public:
    AssociationRemoteVolumeExternalController();
    ~AssociationRemoteVolumeExternalController() override = default;

    Core::OperationReturn visit(Core::Device& volume) override;
    std::string nameImpl() const override;
};

} // namespace Operations
