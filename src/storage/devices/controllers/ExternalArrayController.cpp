/*
 * Represents an external system's controller by its device-info string, from which the device
 * number, the printed identity and the equality test are derived. The constructor hands that
 * string to the SCSI base, and bmicIndex reads it back through handle() on each call, so no
 * separate index is stored.
 */
#include "storage/devices/controllers/ExternalArrayController.h"

#include "core/MIRTModVocabulary.h"
#include "storage/devices/StorageSystemIdentity.h"
#include "storage/vocabulary/controller/ExternalArrayControllerVocabulary.h"
#include "sysmod/discovery/DeviceInfo.h"

namespace Schema {

namespace MIRT = Interface::MIRTMod;
namespace EAC = Interface::StorageMod::ExternalArrayController;

ExternalArrayController::ExternalArrayController(std::string const& deviceInfo) : ConcreteSCSIDevice(deviceInfo)
{
    AttributeSource::Receive(Core::Attribute(MIRT::Device::ATTR_NAME_TYPE,
                                             Core::AttributeValue(EAC::ATTR_VALUE_TYPE_EXTERNAL_ARRAY_CONTROLLER)));
    // Calling bmicIndex here works because the base class that holds the handle is constructed
    // before this body runs.
    AttributeSource::Receive(
        Core::Attribute(EAC::ATTR_NAME_DEVICE_NUMBER, Core::AttributeValue(std::to_string(bmicIndex()))));
}

unsigned short ExternalArrayController::bmicIndex() const
{
    return Core::SysMod::getDeviceIndex(handle());
}

std::string ExternalArrayController::toStringImpl() const
{
    std::string const box = hasAttribute(EAC::ATTR_NAME_REMOTE_ENCLOSURE_BOX_INDEX)
                                ? getValueFor(EAC::ATTR_NAME_REMOTE_ENCLOSURE_BOX_INDEX)
                                : std::string("noRemoteBoxIndex");
    // Index 3 with box text "2" ends in ",EAC:32"; without the box attribute it ends in
    // ",EAC:3noRemoteBoxIndex".
    return storageSystemIdentity(*this) + ",EAC:" + std::to_string(bmicIndex()) + box;
}

bool ExternalArrayController::operator==(Core::Device const& other) const
{
    ExternalArrayController const* controller = dynamic_cast<ExternalArrayController const*>(&other);
    // Compares the handles, not the identity text, so a box index published later does not affect
    // equality.
    return controller != nullptr && Core::SysMod::isSameDevice(handle(), controller->handle());
}

Core::OperationReturn ExternalArrayController::performImpl(Core::VisitorDevice& visitor)
{
    return dispatchVisit(visitor, *this);
}

} // namespace Schema
