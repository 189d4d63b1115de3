#include "flash/drive/WriteFlashDriveVelaCarrier.h"

#include <cstdint>

#include "core/MIRTModVocabulary.h"
#include "core/operations/Filter.h"
#include "flash/FlashModVocabulary.h"
#include "flash/controller/ControllerImageCommand.h"
#include "flash/download/FlashCapability.h"
#include "flash/download/ImageArguments.h"
#include "storage/filters/FilterOFAStatus.h"
#include "storage/vocabulary/PhysicalDriveInfoVocabulary.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/controller/ControllerModelVocabulary.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace Reason = Interface::FlashMod::UnavailableOperationReason;
namespace Result = Interface::MIRTMod::OperationReturn;

// The controller that reaches the drive's carrier and the drive's number
// under it; null when either is missing.
Schema::ArrayController* carrierRoute(Common::shared_ptr<Core::Device> const& drive, std::uint16_t& deviceNumber)
{
    Schema::ArrayController* const controller = ::Flash::ArrayControllerAbove(drive);
    std::uint64_t number = 0;
    if (controller == nullptr || !drive->hasAttribute(PD::ATTR_NAME_DEVICE_NUMBER) ||
        !::Flash::ReadDecimalNumber(drive->getValueFor(PD::ATTR_NAME_DEVICE_NUMBER), 0xFFFF, number)) {
        return nullptr;
    }
    deviceNumber = static_cast<std::uint16_t>(number);
    return controller;
}

class WriteFlashDriveVelaCarrierFilter : public Core::Filter {
public:
    Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device> device) const override
    {
        Core::FilterReturn answer;
        std::uint16_t deviceNumber = 0;
        Schema::ArrayController* const controller = device ? carrierRoute(device, deviceNumber) : nullptr;
        if (controller == nullptr) {
            answer = Reason::ATTR_VALUE_UNAVAILABLE_REASON_OPERATION_NOT_APPLICABLE;
            return answer;
        }
        answer = FilterOFAStatus(1).applyImpl(controller->getDevicePtr());
        if (!answer.isAllowed()) {
            return answer;
        }
        if (!controller->hasAttributeAndIs(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY,
                                           AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_WOLDAX) &&
            !controller->hasAttributeAndIs(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY,
                                           AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_TREVASK)) {
            answer = Reason::ATTR_VALUE_UNAVAILABLE_REASON_OPERATION_NOT_SUPPORTED;
            answer.Comment("The operation is only supported for FW families WOLDAX and TREVASK");
        } else if (!device->hasAttributeAndIs(PD::ATTR_NAME_CARRIER_AUTHENTICATION_STATUS,
                                              PD::ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_OK)) {
            answer = Reason::ATTR_VALUE_UNAVAILABLE_REASON_CARRIER_AUTHENTICATION_STATUS_NOT_OK;
            // Kept as callers have always seen it, cut short.
            answer.Comment("The carrier authentication status is not OK - pPhysicalDriveStatus->bDriveAuthenticati");
        }
        return answer;
    }
};

} // namespace

WriteFlashDriveVelaCarrier::WriteFlashDriveVelaCarrier() : Core::DeviceOperation(TYPE_MODIFIER_DEFAULT) {}

Core::OperationReturn WriteFlashDriveVelaCarrier::visit(Schema::PhysicalDrive& drive)
{
    Core::OperationReturn result;
    if (!::Flash::RecordMissingImageArguments(*this, result)) {
        return result;
    }
    std::uint16_t deviceNumber = 0;
    Schema::ArrayController* const controller = carrierRoute(drive.getDevicePtr(), deviceNumber);
    if (controller == nullptr) {
        return Core::OperationReturn(Result::ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE);
    }
    ::Flash::ImageView image;
    if (::Flash::ReadImageArguments(*this, ::Flash::MAXIMUM_SINGLE_COMMAND_IMAGE, image, result)) {
        ::Flash::SendControllerImage(*controller, ::Flash::ControllerImageTarget::DriveCarrier(deviceNumber), image,
                                     result);
    }
    return result;
}

Common::shared_ptr<Core::Capability> WriteFlashDriveVelaCarrier::getCapabilityPtr(Common::shared_ptr<Core::Device>)
{
    return ::Flash::FirmwareFileCapability(Interface::FlashMod::DriveVelaCarrier::ATTR_NAME_FIRMWARE_FILE_NAME);
}

std::string WriteFlashDriveVelaCarrier::nameImpl() const
{
    return Interface::FlashMod::DriveVelaCarrier::OPERATION_WRITE_FLASH_DRIVE_VELA_CARRIER;
}

int WriteFlashDriveVelaCarrier::eTypeImpl() const
{
    return OPERATION_TYPE_WRITE;
}

Common::shared_ptr<Core::Filter> WriteFlashDriveVelaCarrier::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteFlashDriveVelaCarrierFilter());
}

} // namespace Operations
