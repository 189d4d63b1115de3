#pragma once

#include <string>

#include "core/operations/DeviceAssociationOperation.h"
#include "storage/devices/logical/MirrorGroup.h"
#include "storage/association/DriveGroupMemberPredicate.h"

namespace Operations {

using DataDriveMirrorGroupPredicate = DriveGroupMemberPredicate<Schema::MirrorGroup>;

// Links a mirror group of a logical drive to its member physical drives
// (below its storage system) under ASSOCIATION_DATA_DRIVE, held by the group
// only. Sends nothing; always success.
class AssociationMirrorGroupPhysicalDrive : public Core::DeviceAssociationOperation {
public:
    AssociationMirrorGroupPhysicalDrive();
    ~AssociationMirrorGroupPhysicalDrive() override = default;

    Core::OperationReturn visit(Core::Device& group) override;
    std::string nameImpl() const override;
};

} // namespace Operations
