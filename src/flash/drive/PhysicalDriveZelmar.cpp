// The firmware-update package of one drive behind an array controller.

#include <memory>

#include "command/firmware/ZelmarInstruction.h"
#include "command/scsi/ConcreteSCSIDevice.h"
#include "command/scsi/ScsiInquiry.h"
#include "command/scsi/ScsiPageStructures.h"
#include "command/sending/DeviceCommandReturn.h"
#include "common/text/Strings.h"
#include "core/MIRTModVocabulary.h"
#include "flash/drive/PhysicalDriveWriteDeferredUpdate.h"
#include "storage/vocabulary/PhysicalDriveIdentityVocabulary.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"

namespace Operations {

namespace {

namespace PD = Interface::StorageMod::PhysicalDrive;
namespace Result = Interface::MIRTMod::OperationReturn;

constexpr std::uint16_t RESET_SETTLE_TIME = 10000;
constexpr std::uint16_t RESTART_SETTLE_TIME = 2000;
constexpr std::uint8_t SPC4 = 6;

// The microcode activation the drive needs, read from its Extended INQUIRY
// Data page: 1 none, 2 a hard reset, anything else (or no answer) a pause
// and a reset.
enum class Reset { NONE, BUS_DEVICE_RESET, SLEEP_AND_RESET };

Reset resetOfSasDrive(ConcreteSCSIDevice& drive)
{
    _VPD_PAGE_86 page{};
    VPDPage86 read(page);
    Core::OperationReturn result(Result::ATTR_VALUE_STATUS_SUCCESS);
    if (!DeviceCommandReturn::executeCommand(read, drive, result)) {
        return Reset::SLEEP_AND_RESET;
    }
    switch ((page.bProtectionFlags >> 6) & 0x3) {
    case 1:
        return Reset::NONE;
    case 2:
        return Reset::BUS_DEVICE_RESET;
    default:
        return Reset::SLEEP_AND_RESET;
    }
}

} // namespace

void PhysicalDriveWriteDeferredUpdate::PhysicalDriveZelmar::buildInstructions(std::uint8_t const* image,
                                                                               std::uint64_t imageSize, int mode,
                                                                               bool activate, std::uint64_t chunkSize)
{
    Zelmar::buildInstructions(image, imageSize, mode, activate, chunkSize);
    Common::shared_ptr<Core::Device> const& drive = device();
    auto* const scsi = drive ? dynamic_cast<ConcreteSCSIDevice*>(drive.get()) : nullptr;
    if ((mode == 5 || mode == 7) && scsi != nullptr &&
        drive->hasAttributeAndIs(Interface::MIRTMod::Device::ATTR_NAME_TYPE, PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE)) {
        _StandardInquiry inquiry{};
        ReportStandardInquiry read(inquiry);
        Core::OperationReturn result(Result::ATTR_VALUE_STATUS_SUCCESS);
        if (DeviceCommandReturn::executeCommand(read, *scsi, result) && inquiry.bVersion == SPC4) {
            Reset reset = Reset::SLEEP_AND_RESET;
            if (drive->hasAttribute(PD::ATTR_NAME_INTERFACE)) {
                reset = drive->hasAttributeAndIs(PD::ATTR_NAME_PROTOCOL, PD::ATTR_VALUE_PROTOCOL_SATA)
                            ? Reset::NONE
                            : resetOfSasDrive(*scsi);
            }
            if (reset == Reset::SLEEP_AND_RESET) {
                addInstruction(std::make_unique<CtrlSleepInstruction>(RESET_SETTLE_TIME));
            }
            if (reset != Reset::NONE) {
                addInstruction(std::make_unique<CtrlBusDeviceResetInstruction>());
            }
        }
    }
    addInstruction(std::make_unique<CtrlSleepInstruction>(RESTART_SETTLE_TIME));
    addInstruction(std::make_unique<StartStopUnitInstruction>());
    addInstruction(std::make_unique<TestUnitReadyInstruction>());
}

std::string PhysicalDriveWriteDeferredUpdate::PhysicalDriveZelmar::getDeviceModel() const
{
    return getNonEmptyAttr(PD::ATTR_NAME_DRIVE_MODEL);
}

std::string PhysicalDriveWriteDeferredUpdate::PhysicalDriveZelmar::getDeviceFirmwareVersion() const
{
    return Common::Trim(getNonEmptyAttr(PD::ATTR_NAME_FIRMWARE_REVISION)).substr(0, 4);
}

std::string PhysicalDriveWriteDeferredUpdate::PhysicalDriveZelmar::getDeviceSerialNumber() const
{
    return getNonEmptyAttr(PD::ATTR_NAME_SERIAL_NUMBER);
}

std::string PhysicalDriveWriteDeferredUpdate::PhysicalDriveZelmar::getUpdateEngine() const
{
    Common::shared_ptr<Core::Device> const& drive = device();
    if (drive && drive->hasAttribute(PD::ATTR_NAME_INTERFACE)) {
        if (drive->hasAttributeAndIs(PD::ATTR_NAME_PROTOCOL, PD::ATTR_VALUE_PROTOCOL_SATA)) {
            return "0102";
        }
        if (drive->hasAttributeAndIs(PD::ATTR_NAME_PROTOCOL, PD::ATTR_VALUE_PROTOCOL_SAS)) {
            return "0101";
        }
    }
    return Zelmar::getUpdateEngine();
}

} // namespace Operations
