#pragma once

#include <algorithm>

#include "core/operations/DeviceAssociationOperation.h"
#include "storage/devices/drives/PhysicalDrive.h"

namespace Operations {

// Whether a physical drive's 16-bit number is in a drive group's member
// list; false when the devices are not a Group and a physical drive.
template <class Group>
class DriveGroupMemberPredicate : public Core::DeviceAssociationOperation::AssociationPredicate {
public:
    using DevicePtr = Core::DeviceAssociationOperation::DevicePtr;
    using AssociationPredicate::AssociationPredicate;
    bool operator()(DevicePtr group, DevicePtr drive) const override
    {
        auto const* const owner = dynamic_cast<Group const*>(group.get());
        auto const* const member = dynamic_cast<Schema::PhysicalDrive const*>(drive.get());
        if (owner == nullptr || member == nullptr) {
            return false;
        }
        auto const& members = owner->groupList();
        return std::find(members.begin(), members.end(), member->physicalDriveNumber()) != members.end();
    }
};

} // namespace Operations
