#pragma once

#include <string>

#include "common/containers/SharedPtr.h"
#include "core/operations/DeviceAssociationOperation.h"
#include "core/operations/Filter.h"

namespace Operations {

// Whether a spare stands in for a data drive: both carry
// ATTR_NAME_DRIVE_TYPE (spare, data) and ATTR_NAME_DEVICE_NUMBER (16-bit
// numbers), they are different devices, and some logical drive below the
// spare's storage system, asked in tree order, lists the spare as active
// for that data drive (GetActiveSpareForList). A logical drive that lists
// the spare for another drive does not end the search. Sends nothing for a
// candidate that is not a data drive.
class ActiveSparePredicate : public Core::DeviceAssociationOperation::AssociationPredicate {
public:
    using DevicePtr = Core::DeviceAssociationOperation::DevicePtr;
    using AssociationPredicate::AssociationPredicate;
    bool operator()(DevicePtr spare, DevicePtr candidate) const override;
};

// Availability of the active spare association on a device, first refusal
// wins: the storage system's ATTR_NAME_LOGICAL_DRIVE_COUNT absent or 0
// (ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_NOT_CONFIGURED, no comment);
// not a physical drive, or not a spare
// (ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE with a comment).
class AssociationPhysicalDrivePhysicalDriveFilter : public Core::Filter {
public:
    Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device> device) const override;
};

// Links each active spare to the data drives it stands in for, both ways,
// under ASSOCIATION_ACTIVE_SPARE, asking the controller (12h per logical
// drive, spare and data drive; the command cache answers repeats). Always
// success.
class AssociationPhysicalDrivePhysicalDrive : public Core::DeviceAssociationOperation {
public:
    AssociationPhysicalDrivePhysicalDrive();
    ~AssociationPhysicalDrivePhysicalDrive() override = default;

    Core::OperationReturn visit(Core::Device& spare) override;
    std::string nameImpl() const override;
    // A new AssociationPhysicalDrivePhysicalDriveFilter on every call.
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
