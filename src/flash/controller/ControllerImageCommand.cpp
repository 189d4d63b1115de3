#include "flash/controller/ControllerImageCommand.h"

#include "command/controller/SetControllerCommand.h"
#include "command/sending/DeviceCommandReturn.h"
#include "core/MIRTModVocabulary.h"
#include "core/tree/DeviceFinder.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"

namespace Flash {

ControllerImageTarget ControllerImageTarget::CacheModule()
{
    return {};
}

ControllerImageTarget ControllerImageTarget::DriveCarrier(std::uint16_t deviceNumber)
{
    return {DRIVE_CARRIER, std::uint32_t(deviceNumber & 0xFF) << 24 | 0x10000u,
            static_cast<std::uint8_t>(deviceNumber >> 8)};
}

ControllerImageTarget ControllerImageTarget::BackplanePIC(std::uint8_t boxIndex)
{
    return {BACKPLANE_PIC, std::uint32_t(boxIndex) << 24 | 0x20000u, 0};
}

namespace {

// The image is the command's whole buffer, whatever the size of the
// structure its trait names; no byte-order step applies to it.
template <class Trait>
bool send(Schema::ArrayController& controller, ControllerImageTarget const& target, ImageView const& image,
          Core::OperationReturn& result)
{
    SetControllerCommand<Trait> command(image.data, image.size, target.parameter, target.highByte,
                                        static_cast<std::uint32_t>(image.size));
    return DeviceCommandReturn::executeCommand(command, controller, result);
}

} // namespace

bool SendControllerImage(Schema::ArrayController& controller, ControllerImageTarget const& target,
                         ImageView const& image, Core::OperationReturn& result)
{
    switch (target.part) {
    case ControllerImageTarget::DRIVE_CARRIER:
        return send<FlashDriveVelaCarrierTrait>(controller, target, image, result);
    case ControllerImageTarget::BACKPLANE_PIC:
        return send<FlashWendleBackplaneTrait>(controller, target, image, result);
    case ControllerImageTarget::CACHE_MODULE:
        break;
    }
    return send<FlashFBWCTrait>(controller, target, image, result);
}

Schema::ArrayController* ArrayControllerAbove(Common::shared_ptr<Core::Device> const& device)
{
    if (!device) {
        return nullptr;
    }
    Core::DeviceFinder finder(device);
    finder.AddAttribute(Core::Attribute(Interface::MIRTMod::Device::ATTR_NAME_TYPE,
                                        Core::AttributeValue(Interface::StorageMod::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER)));
    return dynamic_cast<Schema::ArrayController*>(finder.find(Core::DeviceFinder::UP).get());
}

} // namespace Flash
