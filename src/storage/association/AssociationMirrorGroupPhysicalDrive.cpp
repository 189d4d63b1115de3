/*
 * Links a mirror group to its member physical drives through a single DriveGroupMemberPredicate
 * instance. The visit supplies the association name and direction, and AssociationVisit::run does
 * the search from the group's storage system.
 */
#include "storage/association/AssociationMirrorGroupPhysicalDrive.h"

#include "storage/association/AssociationVisit.h"
#include "storage/devices/DeviceFinders.h"
#include "storage/vocabulary/AssociationVocabulary.h"
#include "storage/vocabulary/MirrorGroupVocabulary.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"

namespace Operations {

namespace {

namespace PD = Interface::StorageMod::PhysicalDrive;

} // namespace

AssociationMirrorGroupPhysicalDrive::AssociationMirrorGroupPhysicalDrive()
    : DeviceAssociationOperation(PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE)
{
}

std::string AssociationMirrorGroupPhysicalDrive::nameImpl() const
{
    return Interface::StorageMod::MirrorGroup::OPERATION_ASSOCIATION_MIRROR_GROUP_PHYSICAL_DRIVE;
}

Core::OperationReturn AssociationMirrorGroupPhysicalDrive::visit(Core::Device& group)
{
    // FORWARD keeps the link on the group's side; BOTH would also give each member drive a link
    // back to the group. The name comes from the array vocabulary, so a reader of
    // ASSOCIATION_DATA_DRIVE meets it on groups too.
    DataDriveMirrorGroupPredicate const member(Interface::StorageMod::Array::ASSOCIATION_DATA_DRIVE,
                                        AssociationVisit::Predicate::FORWARD);
    return AssociationVisit::run(*this, group, member, PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE, storageSystemFinder);
}

} // namespace Operations
