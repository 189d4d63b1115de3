#include "storage/association/AssociationArrayControllerPhysicalDrive.h"

#include "storage/devices/DeviceFinders.h"
#include "storage/filters/FilterControllerStatusForDiscovery.h"
#include "storage/association/AssociationVisit.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/AssociationVocabulary.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace PD = Interface::StorageMod::PhysicalDrive;

} // namespace

bool ArrayControllerUnassignedDrivePredicate::operator()(DevicePtr, DevicePtr drive) const
{
    return drive && drive->hasAttributeAndIs(PD::ATTR_NAME_DRIVE_TYPE, PD::ATTR_VALUE_DRIVE_TYPE_UNASSIGNED);
}

AssociationArrayControllerPhysicalDrive::AssociationArrayControllerPhysicalDrive()
    : DeviceAssociationOperation(PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE)
{
}

std::string AssociationArrayControllerPhysicalDrive::nameImpl() const
{
    return AC::OPERATION_ASSOCIATION_ARRAY_CONTROLLER_PHYSICAL_DRIVE;
}

Common::shared_ptr<Core::Filter> AssociationArrayControllerPhysicalDrive::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new FilterControllerStatusForDiscovery());
}

Core::OperationReturn AssociationArrayControllerPhysicalDrive::visit(Core::Device& controller)
{
    ArrayControllerUnassignedDrivePredicate const unassigned(AC::ASSOCIATION_UNASSIGNED_PHYSICAL_DRIVE,
                                                             AssociationVisit::Predicate::FORWARD);
    return AssociationVisit::run(*this, controller, unassigned, PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE,
                                 storageSystemFinder);
}

} // namespace Operations
