#include "flash/drive/DeferredUpdateController.h"

#include <cstring>

#include "command/controller/BmicCommandCatalogue.h"
#include "command/sending/DeviceCommandReturn.h"
#include "command/controller/SenseControllerCommand.h"
#include "common/text/Conversion.h"
#include "core/MIRTModVocabulary.h"
#include "flash/FlashModVocabulary.h"
#include "storage/devices/DeviceFinders.h"
#include "storage/filters/FilterControllerStatus.h"
#include "storage/filters/FilterOFAStatus.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"

namespace Flash::DeferredUpdate {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace Reason = Interface::FlashMod::UnavailableOperationReason;

static_assert(sizeof(_SENSE_DEFERRED_UPDATE_STATUS) == STATUS_SIZE);

} // namespace

Common::shared_ptr<Core::Device> ControllerOf(Common::shared_ptr<Core::Device> const& drive)
{
    return drive ? arrayControllerBelowFinder(storageSystemFinder(drive)) : nullptr;
}

void TestPackageVersion(Core::Device const& controller, Core::Device const& drive, Core::FilterReturn& answer)
{
    if (!controller.hasAttribute(AC::ATTR_NAME_DDFF_VERSION)) {
        answer = Reason::ATTR_VALUE_UNAVAILABLE_REASON_DDFF_VERSION_NOT_AVAILABLE;
        return;
    }
    bool const sas = drive.hasAttributeAndIs(PD::ATTR_NAME_PROTOCOL, PD::ATTR_VALUE_PROTOCOL_SAS);
    bool const sata = drive.hasAttributeAndIs(PD::ATTR_NAME_PROTOCOL, PD::ATTR_VALUE_PROTOCOL_SATA);
    if ((controller.hasAttributeAndIs(AC::ATTR_NAME_DDFF_VERSION, AC::ATTR_VALUE_DDFF_VERSION_SAS_ONLY) && !sas) ||
        (controller.hasAttributeAndIs(AC::ATTR_NAME_DDFF_VERSION, AC::ATTR_VALUE_DDFF_VERSION_SAS_AND_SATA) && !sas &&
         !sata)) {
        answer = Reason::ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_TYPE_NOT_SUPPORTED_BY_DDFF;
    }
}

Core::FilterReturn FilterControllerAndPackage(Common::shared_ptr<Core::Device> const& drive, int strictActivation)
{
    Core::FilterReturn answer;
    Common::shared_ptr<Core::Device> const controller = ControllerOf(drive);
    if (!controller) {
        answer = Reason::ATTR_VALUE_UNAVAILABLE_REASON_OPERATION_NOT_APPLICABLE;
        return answer;
    }
    answer = FilterControllerStatus().applyImpl(controller);
    if (answer.isAllowed()) {
        answer = FilterOFAStatus(strictActivation).applyImpl(controller);
    }
    if (answer.isAllowed()) {
        TestPackageVersion(*controller, *drive, answer);
    }
    return answer;
}

std::uint16_t DriveIndex(Core::Device const& drive)
{
    return Conversion::toNumber<unsigned short>(drive.getValueFor(PD::ATTR_NAME_DEVICE_NUMBER));
}

bool SenseStatus(Schema::PhysicalDrive& drive, std::vector<std::uint8_t>& status, Core::OperationReturn& result)
{
    std::uint16_t const index = DriveIndex(drive);
    SenseControllerCommand<SenseDeferredUpdateStatusTrait> command(static_cast<std::uint32_t>(index & 0xFF) << 24,
                                                                   static_cast<std::uint8_t>(index >> 8));
    if (!DeviceCommandReturn::executeCommand(command, drive, result)) {
        return false;
    }
    std::uint8_t const* const bytes = reinterpret_cast<std::uint8_t const*>(command.buffer().get());
    status.assign(bytes, bytes + STATUS_SIZE);
    return true;
}

} // namespace Flash::DeferredUpdate
