// Steps of the physical drive information read about the drive's OEM data,
// its exposure to the operating system and its unit serial number.

#include "command/sending/DeviceCommandReturn.h"
#include "command/controller/PhysicalDriveSubCommands.h"
#include "command/scsi/ScsiInquiry.h"
#include "command/scsi/ScsiPageStructures.h"
#include "storage/devices/controllers/ArrayController.h"
#include "storage/logical/ReadLogicalDriveInfoSupport.h"
#include "storage/drive/ReadPhysicalDriveInfo.h"
#include "command/structures/StructureText.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/AssociationVocabulary.h"
#include "storage/vocabulary/controller/ControllerIdentityVocabulary.h"
#include "storage/vocabulary/PhysicalDriveInfoVocabulary.h"

namespace Operations {

namespace {

namespace PD = Interface::StorageMod::PhysicalDrive;
namespace AC = Interface::StorageMod::ArrayController;
using namespace LogicalDriveInfo;

constexpr std::uint8_t EXTENDED_DATA_SELECTOR = 1;
// The extended data are laid out by OEM, and SKU and part number are read for this ID alone.
constexpr std::uint8_t OEM_ID_WITH_EXTENDED_DATA = 1;

// These three masks, 0x80, 0x100 and 0x4000, are what the exposure decision below takes from the
// drive. The last one counts only if the controller says that it supports the bit.
constexpr std::uint32_t MASKED_FROM_HBA_HAS_RIS = 1u << 7;  // of dwMiscDriveFlags
constexpr std::uint32_t DRIVE_IN_HBA_MODE = 1u << 8;
constexpr std::uint32_t EXPOSED_TO_OS = 1u << 14;

// The values are those of bConnectorMode, which is copied into the mode unchanged. They must
// therefore keep these numbers, and a byte above 2 matches none of them.
enum ConnectorMode : std::uint8_t { MODE_RAID = 0, MODE_HBA = 1, MODE_MIXED = 2 };

} // namespace

// Hands the parts of the visit to the overload that takes them singly and therefore needs no
// Visit.
void ReadPhysicalDriveInfo::publishExtendedDriveData(Visit& visit)
{
    PublishExtendedDriveData(visit.drive, visit.identify, visit.controller);
}

void ReadPhysicalDriveInfo::publishDriveExposureToOS(Visit& visit)
{
    PublishDriveExposureToOS(visit.identify, visit.controller, visit.drive);
}

// Asks the controller for the drive's extended data and stores SKU and part number. Each condition
// that fails ends the step quietly and leaves the two attributes as they were.
void ReadPhysicalDriveInfo::PublishExtendedDriveData(Schema::PhysicalDrive& drive,
                                                     Common::copy_ptr<_PHYSICAL_DRIVE_STATUS> identify,
                                                     DevicePtr controller)
{
    if (!Schema::ArrayController::FeatureSupportedOrUnread(controller, AC::ATTR_NAME_EXTENDED_DRIVE_DATA_SUPPORTED) ||
        identify->bExtendedDriveDataOEMID != OEM_ID_WITH_EXTENDED_DATA) {
        return;
    }
    // The command is sent through the controller, not the drive, so the device has to be an
    // ArrayController. For another kind of device, or an empty pointer, the cast gives null.
    auto* const arrayController = dynamic_cast<Schema::ArrayController*>(controller.get());
    if (arrayController == nullptr) {
        return;
    }
    GetExtendedDriveData command(drive.physicalDriveNumber(), EXTENDED_DATA_SELECTOR);
    Core::OperationReturn result;
    BMICDevice& sender = *arrayController;
    // Both tests are needed before the buffer is dereferenced below: the command has to succeed
    // and there has to be a buffer.
    if (!DeviceCommandReturn::executeCommand(command, sender, result) || command.buffer().get() == nullptr) {
        return;
    }
    _EXTENDED_DRIVE_DATA const& data = *command.buffer();
    set(drive, PD::ATTR_NAME_PHYSICAL_DRIVE_OEM_ID_1_SKU, fieldText(data.pSKU, sizeof data.pSKU));
    set(drive, PD::ATTR_NAME_PHYSICAL_DRIVE_OEM_ID_1_PART_NUMBER, fieldText(data.pPartNumber, sizeof data.pPartNumber));
}

// Decides from the connector mode, the drive's flags and, in one case, its role whether the
// operating system sees the drive. The masked flag is stored in each case, the exposure only when
// it is known.
void ReadPhysicalDriveInfo::PublishDriveExposureToOS(Common::copy_ptr<_PHYSICAL_DRIVE_STATUS> identify,
                                                     DevicePtr controller, Schema::PhysicalDrive& drive)
{
    // RAID is the mode for a controller that neither supports mixed mode nor is in HBA mode. With
    // mixed mode support the drive's own connector mode counts, and the controller mode is not
    // looked at.
    std::uint8_t mode = MODE_RAID;
    if (attributeIsTrue(controller, AC::ATTR_NAME_HBA_MIXED_MODE_SUPPORTED)) {
        mode = identify->bConnectorMode;
    } else if (attributeIs(controller, AC::ATTR_NAME_CONTROLLER_MODE, AC::ATTR_VALUE_CONTROLLER_MODE_HBA)) {
        mode = MODE_HBA;
    }
    std::uint32_t const flags = identify->dwMiscDriveFlags;
    bool const masked = (flags & MASKED_FROM_HBA_HAS_RIS) != 0;
    bool const hba = (flags & DRIVE_IN_HBA_MODE) != 0;
    bool const exposedBit = (flags & EXPOSED_TO_OS) != 0;
    bool const bit14Supported = attributeIsTrue(controller, AC::ATTR_NAME_BIT14_MISCFLAGS_ID_PHYS_DRIVE_SUPPORT);
    Schema::PhysicalDrive::EnDriveType const type = drive.driveType();
    bool const roleKnown = type != Schema::PhysicalDrive::DRIVE_TYPE_ROLE_UNKNOWN;
    bool const listedType = type == Schema::PhysicalDrive::DRIVE_TYPE_UNASSIGNED ||
                            type == Schema::PhysicalDrive::DRIVE_TYPE_DATA_ALTERNATE ||
                            type == Schema::PhysicalDrive::DRIVE_TYPE_SPARE_ALTERNATE ||
                            type == Schema::PhysicalDrive::DRIVE_TYPE_UNSUPPORTED_FOR_RAID;
    // Whether the drive is exposed; unknown when that hangs on a role the
    // controller's answers left unknown.
    bool known = true;
    bool exposed = false;
    switch (mode) {
    case MODE_HBA:
        // In HBA mode a drive is visible unless it is masked.
        exposed = !masked;
        break;
    case MODE_RAID:
        // In RAID mode a drive is hidden unless a flag says otherwise: 0x100 exposes it, 0x180
        // does not because it is masked as well, and 0x4000 exposes it where the controller
        // supports that bit.
        exposed = (bit14Supported && exposedBit) || (hba && !masked);
        break;
    case MODE_MIXED:
        // A supported exposure bit settles mixed mode alone, set or not. Without it the masked and
        // HBA flags decide, with masked going first, and the drive's role is asked only when
        // neither flag is set.
        if (bit14Supported) {
            exposed = exposedBit;
        } else if (masked || hba) {
            exposed = !masked;
        } else {
            known = roleKnown;
            exposed = listedType;
        }
        break;
    // A connector mode outside the three counts as known and not exposed, so false is published.
    default:
        break;
    }
    set(drive, PD::ATTR_NAME_MASKED_FROM_HBA_HAS_RIS,
        std::string(masked ? PD::ATTR_VALUE_MASKED_FROM_HBA_HAS_RIS_TRUE : PD::ATTR_VALUE_MASKED_FROM_HBA_HAS_RIS_FALSE));
    if (known) {
        publishFlag(drive, PD::ATTR_NAME_DRIVE_EXPOSED_TO_OS, exposed, PD::ATTR_VALUE_DRIVE_EXPOSED_TO_OS_TRUE,
                    PD::ATTR_VALUE_DRIVE_EXPOSED_TO_OS_FALSE);
    }
}

// Reads the unit serial number from the drive by SCSI inquiry. A device that is not a SCSIDevice,
// or an inquiry that fails, leaves the attribute untouched.
void ReadPhysicalDriveInfo::GetVPDPage80(DevicePtr device)
{
    auto* const scsi = dynamic_cast<SCSIDevice*>(device.get());
    if (scsi == nullptr) {
        return;
    }
    _VPD_PAGE_80 page{};
    VPDPage80 inquiry(page);
    if (!inquiry(*scsi)) {
        return;
    }
    // The page length comes from the device's answer and may exceed the field, so the smaller of
    // the two limits the read. The type is named because std::min needs both arguments to be of
    // one type.
    std::size_t const length = std::min<std::size_t>(page.bPageLength, sizeof page.sSerialNumber);
    publish(*device, PD::ATTR_NAME_VPD80_SERIAL_NUMBER, fieldText(page.sSerialNumber, length));
}

} // namespace Operations
