/*
 * Links a spare drive to the data drives it currently replaces. The filter turns away devices for
 * which the question makes no sense, and the visit then tests physical drives of the same storage
 * system with ActiveSparePredicate. That predicate finds its answer in the active spare table of
 * each logical drive, keyed by spare number and holding the data drive number.
 */
#include "storage/association/AssociationPhysicalDrivePhysicalDrive.h"

#include "common/text/Strings.h"
#include "core/MIRTModVocabulary.h"
#include "storage/devices/DeviceFinders.h"
#include "storage/filters/NotApplicable.h"
#include "storage/association/AssociationVisit.h"
#include "storage/association/GetActiveSpareForList.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/AssociationVocabulary.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace MIRT = Interface::MIRTMod;
namespace Reason = Interface::StorageMod::UnavailableOperationReason;

} // namespace

bool ActiveSparePredicate::operator()(DevicePtr spare, DevicePtr candidate) const
{
    // These tests read only attributes and come first because the table lookups below can send
    // controller commands. They also ensure that both device numbers exist before they are
    // converted.
    if (!spare || !candidate || spare.get() == candidate.get() ||
        !spare->hasAttributeAndIs(PD::ATTR_NAME_DRIVE_TYPE, PD::ATTR_VALUE_DRIVE_TYPE_SPARE) ||
        !candidate->hasAttributeAndIs(PD::ATTR_NAME_DRIVE_TYPE, PD::ATTR_VALUE_DRIVE_TYPE_DATA) ||
        !spare->hasAttribute(PD::ATTR_NAME_DEVICE_NUMBER) || !candidate->hasAttribute(PD::ATTR_NAME_DEVICE_NUMBER)) {
        return false;
    }
    std::uint16_t const spareNumber = Common::toWord(spare->getValueFor(PD::ATTR_NAME_DEVICE_NUMBER));
    std::uint16_t const dataNumber = Common::toWord(candidate->getValueFor(PD::ATTR_NAME_DEVICE_NUMBER));
    auto const logicalDrives = logicalDriveFinder(storageSystemFinder(spare));
    for (auto it = logicalDrives.begin(); it != logicalDrives.end(); ++it) {
        // With spare 5 and candidate 2, a table holding 5 -> 3 does not match and the search moves
        // on, while a later table holding 5 -> 2 returns true. Comparing the value as well as the
        // key is what separates the drive being replaced from other data drives.
        ActiveSpareTable const table = GetActiveSpareForList(*it);
        auto const found = table.find(spareNumber);
        if (found != table.end() && found->second == dataNumber) {
            return true;
        }
    }
    return false;
}

Core::FilterReturn AssociationPhysicalDrivePhysicalDriveFilter::applyImpl(Common::shared_ptr<Core::Device> device) const
{
    // An empty pointer has to be refused before the storage system lookup and the attribute reads
    // that follow.
    if (!device) {
        return notApplicable("Device is not a physical drive - ATTR_NAME_TYPE == ATTR_VALUE_TYPE_PHYSICAL_DRIVE");
    }
    Common::shared_ptr<Core::Device> const system = storageSystemFinder(device);
    // This check precedes the type checks, so a device that is not a drive also gets the "not
    // configured" reason when its system has no logical drives. Swapping the order would change
    // the reason reported.
    if (!system || !system->hasAttribute(AC::ATTR_NAME_LOGICAL_DRIVE_COUNT) ||
        Common::toDWord(system->getValueFor(AC::ATTR_NAME_LOGICAL_DRIVE_COUNT)) == 0) {
        Core::FilterReturn refused;
        refused = Reason::ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_NOT_CONFIGURED;
        return refused;
    }
    if (!device->hasAttributeAndIs(MIRT::Device::ATTR_NAME_TYPE, PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE)) {
        return notApplicable("Device is not a physical drive - ATTR_NAME_TYPE == ATTR_VALUE_TYPE_PHYSICAL_DRIVE");
    }
    if (!device->hasAttributeAndIs(PD::ATTR_NAME_DRIVE_TYPE, PD::ATTR_VALUE_DRIVE_TYPE_SPARE)) {
        return notApplicable("Device is not a spare drive - ATTR_NAME_DRIVE_TYPE != ATTR_VALUE_DRIVE_TYPE_SPARE");
    }
    // A default FilterReturn carries no refusal, so the operation is available for this device.
    return Core::FilterReturn();
}

AssociationPhysicalDrivePhysicalDrive::AssociationPhysicalDrivePhysicalDrive()
    : DeviceAssociationOperation(PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE)
{
}

std::string AssociationPhysicalDrivePhysicalDrive::nameImpl() const
{
    return PD::OPERATION_ASSOCIATION_PHYSICAL_DRIVE_PHYSICAL_DRIVE;
}

Common::shared_ptr<Core::Filter> AssociationPhysicalDrivePhysicalDrive::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new AssociationPhysicalDrivePhysicalDriveFilter());
}

Core::OperationReturn AssociationPhysicalDrivePhysicalDrive::visit(Core::Device& spare)
{
    ActiveSparePredicate const standsIn(PD::ASSOCIATION_ACTIVE_SPARE, AssociationVisit::Predicate::BOTH);
    return AssociationVisit::run(*this, spare, standsIn, PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE, storageSystemFinder);
}

} // namespace Operations
