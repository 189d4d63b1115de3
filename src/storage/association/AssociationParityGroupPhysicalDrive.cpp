/*
 * Links a parity group to its member physical drives, with the membership test left to
 * DriveGroupMemberPredicate. The visit only chooses the name, the direction, the drive type and
 * the finder that sets where AssociationVisit::run searches.
 */
#include "storage/association/AssociationParityGroupPhysicalDrive.h"

#include "storage/association/AssociationVisit.h"
#include "storage/devices/DeviceFinders.h"
#include "storage/vocabulary/AssociationVocabulary.h"
#include "storage/vocabulary/ParityGroupVocabulary.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"

namespace Operations {

namespace {

namespace PD = Interface::StorageMod::PhysicalDrive;

} // namespace

AssociationParityGroupPhysicalDrive::AssociationParityGroupPhysicalDrive()
    : DeviceAssociationOperation(PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE)
{
}

std::string AssociationParityGroupPhysicalDrive::nameImpl() const
{
    return Interface::StorageMod::ParityGroup::OPERATION_ASSOCIATION_PARITY_GROUP_PHYSICAL_DRIVE;
}

Core::OperationReturn AssociationParityGroupPhysicalDrive::visit(Core::Device& group)
{
    // The direction must stay FORWARD for the drives to remain without a link to the group. The
    // predicate is a local that lasts until run has returned, so nothing may keep a reference to
    // it beyond the visit.
    DataDriveParityGroupPredicate const member(Interface::StorageMod::Array::ASSOCIATION_DATA_DRIVE,
                                        AssociationVisit::Predicate::FORWARD);
    return AssociationVisit::run(*this, group, member, PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE, storageSystemFinder);
}

} // namespace Operations
