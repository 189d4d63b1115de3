/*
 * Links a storage volume to the device that backs it: a physical drive, a logical drive or a
 * remote volume. The visit chooses which types to search from the kind and mode of the volume's
 * storage system, and runs buildAssociation with one shared predicate for each type. The predicate
 * offers a direct test and also a set of text keys for candidates and volumes, so the two forms
 * must agree on what counts as a match.
 */
#include "storage/association/AssociationStorageVolumeDevice.h"

#include "core/MIRTModVocabulary.h"
#include "storage/association/DriveBacksVolume.h"
#include "storage/devices/DeviceFinders.h"
#include "storage/vocabulary/AssociationVocabulary.h"
#include "storage/vocabulary/LogicalDriveVocabulary.h"
#include "storage/vocabulary/NonVelaArrayPhysicalDriveVocabulary.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"
#include "storage/vocabulary/RemoteVolumeVocabulary.h"
#include "storage/vocabulary/StorageVolumeVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/controller/ControllerIdentityVocabulary.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace RV = Interface::StorageMod::RemoteVolume;
namespace SV = Interface::StorageMod::StorageVolume;
namespace MIRT = Interface::MIRTMod;
namespace NonVAPD = Interface::StorageMod::NonVelaArrayPhysicalDrive;

// Takes the identifier from the caller, which has already read it, and adds the volume's model and
// serial number for DriveBacksVolume to weigh against the drive.
bool driveBacks(Core::Device const& volume, Core::Device const& drive, std::string const& identifier)
{
    return DriveBacksVolume(drive, volume.getValueFor(SV::ATTR_NAME_VOLUME_MODEL),
                            volume.getValueFor(SV::ATTR_NAME_VOLUME_SERIAL_NUMBER), identifier);
}

} // namespace

bool StorageVolumeLogicalDrivePredicate::operator()(DevicePtr volume, DevicePtr candidate) const
{
    if (!volume || !candidate) {
        return false;
    }
    // The candidate's own type selects the rule, so one predicate serves each search the visit
    // makes. Logical drives and remote volumes are matched by unique identifier alone, while
    // physical drives of both kinds go through driveBacks. Other types do not match.
    std::string const type = candidate->getValueFor(MIRT::Device::ATTR_NAME_TYPE);
    std::string const identifier = volume->getValueFor(SV::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER);
    if (type == LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE) {
        return candidate->hasAttributeAndIs(LD::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER, identifier);
    }
    if (type == PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE || type == NonVAPD::ATTR_VALUE_TYPE_NON_VELAARRAY_PHYSICAL_DRIVE) {
        return driveBacks(*volume, *candidate, identifier);
    }
    if (type == RV::ATTR_VALUE_TYPE_REMOTE_VOLUME) {
        return candidate->hasAttributeAndIs(RV::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER, identifier);
    }
    return false;
}

bool StorageVolumeLogicalDrivePredicate::indexesCandidates() const
{
    return true;
}

// Gives the keys under which a candidate can be found. A key must be spelled exactly as wantedKeys
// spells it: identifier 600A becomes "I600A" on both sides. If operator() gains a new way to
// match, both key methods need a key for it, or such pairs would not meet.
void StorageVolumeLogicalDrivePredicate::candidateKeys(Core::Device const& candidate,
                                                       std::vector<std::string>& keys) const
{
    std::string const type = candidate.getValueFor(MIRT::Device::ATTR_NAME_TYPE);
    char const* identifierName = nullptr;
    if (type == LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE) {
        identifierName = LD::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER;
    } else if (type == RV::ATTR_VALUE_TYPE_REMOTE_VOLUME) {
        identifierName = RV::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER;
    } else if (type == PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE ||
               type == NonVAPD::ATTR_VALUE_TYPE_NON_VELAARRAY_PHYSICAL_DRIVE) {
        // Physical drives are matched on more than an identifier, so their keys come from
        // DriveKeys, the counterpart of the VolumeKeys call in wantedKeys.
        DriveKeys(candidate, keys);
        return;
    }
    // A candidate without the identifier adds no key, rather than a bare "I" that would be shared
    // by others lacking it.
    if (identifierName != nullptr && candidate.hasAttribute(identifierName)) {
        keys.push_back("I" + candidate.getValueFor(identifierName));
    }
}

// The backing device's type is not known here, so the volume asks for both kinds of key: the "I"
// key for logical drives and remote volumes, and those from VolumeKeys for physical drives.
void StorageVolumeLogicalDrivePredicate::wantedKeys(Core::Device const& volume, std::vector<std::string>& keys) const
{
    std::string const identifier = volume.getValueFor(SV::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER);
    keys.push_back("I" + identifier);
    VolumeKeys(volume.getValueFor(SV::ATTR_NAME_VOLUME_MODEL), volume.getValueFor(SV::ATTR_NAME_VOLUME_SERIAL_NUMBER),
               identifier, keys);
}

AssociationStorageVolumeDevice::AssociationStorageVolumeDevice() : DeviceAssociationOperation("") {}

std::string AssociationStorageVolumeDevice::nameImpl() const
{
    return SV::OPERATION_ASSOCIATION_STORAGE_VOLUME_DEVICE;
}

Core::OperationReturn AssociationStorageVolumeDevice::visit(Core::Device& volume)
{
    DevicePtr const self = volume.getDevicePtr();
    StorageVolumeLogicalDrivePredicate const backs(SV::ASSOCIATION_STORAGE_VOLUME_DEVICE,
                                                   AssociationPredicate::BOTH);
    DevicePtr const system = storageSystemFinder(self);
    // Without an array controller above the volume, only non-array physical drives are tried, and
    // the mode attributes below are not consulted.
    if (!system || !system->hasAttributeAndIs(MIRT::Device::ATTR_NAME_TYPE, AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER)) {
        buildAssociation(self, backs, NonVAPD::ATTR_VALUE_TYPE_NON_VELAARRAY_PHYSICAL_DRIVE, system);
        return Core::OperationReturn();
    }

    bool hbaMode = system->hasAttributeAndIs(AC::ATTR_NAME_HBA_MODE_ENABLED, AC::ATTR_VALUE_HBA_MODE_ENABLED_TRUE);
    bool mixedMode = false;
    // When the controller reports a mode, it replaces the answer of the older-style flag entirely:
    // with HBA mode enabled but a controller mode that is neither HBA nor mixed, hbaMode ends up
    // false and only logical drives are searched at first.
    if (system->hasAttribute(AC::ATTR_NAME_CONTROLLER_MODE)) {
        std::string const mode = system->getValueFor(AC::ATTR_NAME_CONTROLLER_MODE);
        hbaMode = mode == AC::ATTR_VALUE_CONTROLLER_MODE_HBA;
        mixedMode = mode == AC::ATTR_VALUE_CONTROLLER_MODE_MIXED;
    }
    int linked = 0;
    // Pure HBA mode searches physical drives only, mixed mode searches physical and then logical
    // drives, and any other mode searches logical drives only.
    if (hbaMode || mixedMode) {
        linked = buildAssociation(self, backs, PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE, system);
    }
    if (!hbaMode || mixedMode) {
        linked = buildAssociation(self, backs, LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE, system);
    }
    if (linked == 0) {
        buildAssociation(self, backs, RV::ATTR_VALUE_TYPE_REMOTE_VOLUME, system);
    }
    return Core::OperationReturn();
}

} // namespace Operations
