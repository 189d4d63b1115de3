/*
 * Links an array to the physical drives found in its drive maps. The visit builds one predicate
 * per map and passes the list to AssociationVisit::run together with the physical drive type and
 * the storage system finder. The predicates share one template and differ only in the
 * Schema::Array accessor they read.
 */
#include "storage/association/AssociationArrayPhysicalDrive.h"

#include "storage/devices/DeviceFinders.h"
#include "storage/devices/drives/PhysicalDrive.h"
#include "storage/association/AssociationVisit.h"
#include "storage/vocabulary/ArrayVocabulary.h"
#include "storage/vocabulary/AssociationVocabulary.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"

namespace Operations {

namespace {

namespace AR = Interface::StorageMod::Array;
namespace PD = Interface::StorageMod::PhysicalDrive;

} // namespace

template <PhysicalDriveMap const& (Schema::Array::*Map)() const>
bool ArrayDriveMapPredicate<Map>::operator()(DevicePtr array, DevicePtr drive) const
{
    // A dynamic_cast gives null for an empty pointer as well as for another device type, so both
    // cases end in false before either pointer is used. For drive number 12 the answer is
    // isSet(12) on the chosen map.
    auto const* const owner = dynamic_cast<Schema::Array const*>(array.get());
    auto const* const member = dynamic_cast<Schema::PhysicalDrive const*>(drive.get());
    return owner != nullptr && member != nullptr && (owner->*Map)().isSet(member->physicalDriveNumber());
}

// The operator's body is defined in this source file, so other files can link only against the
// maps instantiated here. An alias for a further map needs its own line.
template class ArrayDriveMapPredicate<&Schema::Array::dataDriveList>;
template class ArrayDriveMapPredicate<&Schema::Array::spareDriveList>;
template class ArrayDriveMapPredicate<&Schema::Array::transientDataDriveList>;

AssociationArrayPhysicalDrive::AssociationArrayPhysicalDrive()
    : DeviceAssociationOperation(PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE)
{
}

std::string AssociationArrayPhysicalDrive::nameImpl() const
{
    return AR::OPERATION_ASSOCIATION_ARRAY_PHYSICAL_DRIVE;
}

Core::OperationReturn AssociationArrayPhysicalDrive::visit(Core::Device& array)
{
    using Predicate = AssociationVisit::Predicate;
    PredicateList predicates;
    predicates.push_back(Common::shared_ptr<Predicate>(new DataDrivePredicate(AR::ASSOCIATION_DATA_DRIVE, Predicate::BOTH)));
    predicates.push_back(
        Common::shared_ptr<Predicate>(new SpareDrivePredicate(AR::ASSOCIATION_SPARE_DRIVE, Predicate::BOTH)));
    predicates.push_back(Common::shared_ptr<Predicate>(
        new TransientDataDrivePredicate(AR::ASSOCIATION_TRANSIENT_DATA_DRIVE, Predicate::BOTH)));
    return AssociationVisit::run(*this, array, predicates, PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE, storageSystemFinder);
}

} // namespace Operations
