#pragma once

#include <string>

#include "core/operations/DeviceAssociationOperation.h"
#include "storage/devices/logical/ParityGroup.h"
#include "storage/association/DriveGroupMemberPredicate.h"

namespace Operations {

using DataDriveParityGroupPredicate = DriveGroupMemberPredicate<Schema::ParityGroup>;

// Links a parity group of a logical drive to its member physical drives
// (below its storage system) under ASSOCIATION_DATA_DRIVE, held by the group
// only. Sends nothing; always success.
class AssociationParityGroupPhysicalDrive : public Core::DeviceAssociationOperation {
public:
    AssociationParityGroupPhysicalDrive();
    ~AssociationParityGroupPhysicalDrive() override = default;

    Core::OperationReturn visit(Core::Device& group) override;
    std::string nameImpl() const override;
};

} // namespace Operations
