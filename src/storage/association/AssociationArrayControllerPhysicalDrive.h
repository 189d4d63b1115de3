#pragma once

#include <string>

#include "common/containers/SharedPtr.h"
#include "core/operations/DeviceAssociationOperation.h"
#include "core/operations/Filter.h"

namespace Operations {

// Whether a drive belongs to no array: its ATTR_NAME_DRIVE_TYPE is
// ATTR_VALUE_DRIVE_TYPE_UNASSIGNED (the controller is not consulted).
class ArrayControllerUnassignedDrivePredicate : public Core::DeviceAssociationOperation::AssociationPredicate {
public:
    using DevicePtr = Core::DeviceAssociationOperation::DevicePtr;
    using AssociationPredicate::AssociationPredicate;
    bool operator()(DevicePtr controller, DevicePtr drive) const override;
};

// Links an array controller to its unassigned physical drives anywhere
// below it under ASSOCIATION_UNASSIGNED_PHYSICAL_DRIVE, held by the
// controller only. Refused (FilterControllerStatusForDiscovery) while the
// controller's status is not OK for more than a failed status read. Always
// success.
class AssociationArrayControllerPhysicalDrive : public Core::DeviceAssociationOperation {
public:
    AssociationArrayControllerPhysicalDrive();
    ~AssociationArrayControllerPhysicalDrive() override = default;

    Core::OperationReturn visit(Core::Device& controller) override;
    std::string nameImpl() const override;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
