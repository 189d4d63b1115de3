/*
 * Links a remote volume to the external array controllers that present it. The visit searches the
 * volume's storage system for external controllers, and the predicate pairs the two by the remote
 * enclosure box index each of them carries. No command is built here; the match rests on
 * attributes already held by the devices.
 */
#include "storage/association/AssociationRemoteVolumeExternalController.h"

#include "storage/association/AssociationVisit.h"
#include "storage/devices/DeviceFinders.h"
#include "storage/vocabulary/AssociationVocabulary.h"
#include "storage/vocabulary/RemoteVolumeVocabulary.h"
#include "storage/vocabulary/controller/ExternalArrayControllerVocabulary.h"

namespace Operations {

namespace {

namespace EAC = Interface::StorageMod::ExternalArrayController;
namespace RV = Interface::StorageMod::RemoteVolume;

} // namespace

bool RemoteVolumeExternalControllerPredicate::operator()(DevicePtr volume, DevicePtr controller) const
{
    // The null tests come first because both pointers are used in the comparison. The index is
    // compared as text, so "2" matches "2" but not "02". Each side reads the attribute through its
    // own vocabulary constant, EAC for the controller and RV for the volume.
    return volume && controller &&
           controller->hasAttributeAndIs(EAC::ATTR_NAME_REMOTE_ENCLOSURE_BOX_INDEX,
                                         volume->getValueFor(RV::ATTR_NAME_REMOTE_ENCLOSURE_BOX_INDEX));
}

AssociationRemoteVolumeExternalController::AssociationRemoteVolumeExternalController()
    : DeviceAssociationOperation("")
{
}

std::string AssociationRemoteVolumeExternalController::nameImpl() const
{
    return RV::OPERATION_ASSOCIATION_REMOTE_VOLUME_EXTERNAL_CONTROLLER;
}

Core::OperationReturn AssociationRemoteVolumeExternalController::visit(Core::Device& volume)
{
    RemoteVolumeExternalControllerPredicate const presents(RV::ASSOCIATION_REMOTE_VOLUME_EXTERNAL_CONTROLLER,
                                                           AssociationPredicate::BOTH);
    return AssociationVisit::run(*this, volume, presents, EAC::ATTR_VALUE_TYPE_EXTERNAL_ARRAY_CONTROLLER,
                                 storageSystemFinder);
}

} // namespace Operations
