// Closing steps of the physical drive information read: failure history,
// rotation and queuing, temperatures, the creating controller, suitability
// for RAID, boot target, self-encrypting drive state, unsupported reasons
// and the array-drive classification.

#include <cstdint>

#include "command/sending/DeviceCommandReturn.h"
#include "command/controller/SubCommandClasses.h"
#include "common/containers/List.h"
#include "storage/devices/controllers/ArrayController.h"
#include "storage/operations/GlobalCapabilityMaskClass.h"
#include "storage/logical/ReadLogicalDriveInfoSupport.h"
#include "storage/drive/ReadPhysicalDriveInfo.h"
#include "storage/drive/ReadPhysicalDriveInfoSupport.h"
#include "storage/drive/RIS.h"
#include "command/structures/StructureText.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/controller/ControllerIdentityVocabulary.h"
#include "storage/vocabulary/PhysicalDriveInfoVocabulary.h"

namespace Operations {

namespace {

namespace PD = Interface::StorageMod::PhysicalDrive;
namespace AC = Interface::StorageMod::ArrayController;
using namespace LogicalDriveInfo;
using namespace PhysicalDriveInfo;

// Without this bit publishFailureAndHistory stops before its RAID suitability rules, so a drive
// that is not present keeps the drive type it had.
constexpr std::uint8_t DISK_PRESENT = 1u << 0;         // of bDeviceFlags
constexpr std::uint8_t NCQ_CAPABLE = 1u << 6;          // of bEvenMoreDeviceFlags
// Consulted only after NCQ_CAPABLE has been found set; on its own this bit publishes nothing.
constexpr std::uint8_t NCQ_ENABLED = 1u << 7;
constexpr std::uint16_t UNSUPPORTED_CONFIG_MEMBER = 1u << 6;  // of wExtraDeviceFlags
constexpr std::uint16_t RPI_CAPABLE = 1u << 14;
constexpr std::uint8_t DEVICE_TYPE_SATA = 1;
// Compared with the logical block size, so a drive with 512-byte logical blocks does not match,
// whatever its physical blocks are.
constexpr std::uint16_t BLOCK_SIZE_4K = 4096;

// Device types that spin: parallel SCSI, SATA, SAS and 10.
bool mayRotate(std::uint8_t deviceType)
{
    // Any other device type gets no rotational speed, whatever number its identify data holds in
    // dwRPM.
    return deviceType == 0 || deviceType == 1 || deviceType == 2 || deviceType == 10;
}

// Bits of dwDriveFeatureFlags.
constexpr unsigned SED_BIT = 0;
constexpr unsigned SED_LOCKED_BIT = 5;
// Used twice: as a row of the table below, and by publishBootAndSelfEncryption to decide whether
// the foreign key identifiers are read. Both uses must keep the same bit.
constexpr unsigned FOREIGN_OWNED_BIT = 12;
constexpr unsigned NEEDS_RESET_KEY_BIT = 16;

// One yes/no attribute taken from one bit. The bit is a position for bitOf, not a mask: 9 stands
// for 0x200. A clear bit selects the "no" text.
struct FeatureFlag {
    unsigned bit;
    char const* name;
    char const* yes;
    char const* no;
};

// The managed-SED flags in publishing order; the reset-key flag takes two bits.
FeatureFlag const MANAGED_SED_BEFORE_RESET_KEY[] = {
    {9, PD::ATTR_NAME_DRIVE_MANAGED_SED_IS_OFS, PD::ATTR_VALUE_DRIVE_MANAGED_SED_IS_OFS_TRUE,
     PD::ATTR_VALUE_DRIVE_MANAGED_SED_IS_OFS_FALSE},
    {10, PD::ATTR_NAME_DRIVE_MANAGED_SED_IS_OTHERWISE_OWNED, PD::ATTR_VALUE_DRIVE_MANAGED_SED_IS_OTHERWISE_OWNED_TRUE,
     PD::ATTR_VALUE_DRIVE_MANAGED_SED_IS_OTHERWISE_OWNED_FALSE},
    {11, PD::ATTR_NAME_DRIVE_MANAGED_SED_IS_VADE_OWNED, PD::ATTR_VALUE_DRIVE_MANAGED_SED_IS_VADE_OWNED_TRUE,
     PD::ATTR_VALUE_DRIVE_MANAGED_SED_IS_VADE_OWNED_FALSE},
    {FOREIGN_OWNED_BIT, PD::ATTR_NAME_DRIVE_MANAGED_SED_IS_FOREIGN_OWNED,
     PD::ATTR_VALUE_DRIVE_MANAGED_SED_IS_FOREIGN_OWNED_TRUE, PD::ATTR_VALUE_DRIVE_MANAGED_SED_IS_FOREIGN_OWNED_FALSE},
    {13, PD::ATTR_NAME_DRIVE_MANAGED_SED_IS_OPAL, PD::ATTR_VALUE_DRIVE_MANAGED_SED_IS_OPAL_TRUE,
     PD::ATTR_VALUE_DRIVE_MANAGED_SED_IS_OPAL_FALSE},
    {14, PD::ATTR_NAME_DRIVE_MANAGED_SED_IS_ENTERPRISE, PD::ATTR_VALUE_DRIVE_MANAGED_SED_IS_ENTERPRISE_TRUE,
     PD::ATTR_VALUE_DRIVE_MANAGED_SED_IS_ENTERPRISE_FALSE},
    {15, PD::ATTR_NAME_DRIVE_MANAGED_SED_IS_INCOMPATIBLE, PD::ATTR_VALUE_DRIVE_MANAGED_SED_IS_INCOMPATIBLE_TRUE,
     PD::ATTR_VALUE_DRIVE_MANAGED_SED_IS_INCOMPATIBLE_FALSE},
    {19, PD::ATTR_NAME_DRIVE_MANAGED_SED_IS_DATA_LOCKED, PD::ATTR_VALUE_DRIVE_MANAGED_SED_IS_DATA_LOCKED_TRUE,
     PD::ATTR_VALUE_DRIVE_MANAGED_SED_IS_DATA_LOCKED_FALSE},
};
// Kept apart from the first table because the reset-key flag is published between the two. That
// flag depends on two bits, which a one-bit row cannot express.
FeatureFlag const MANAGED_SED_AFTER_RESET_KEY[] = {
    {17, PD::ATTR_NAME_DRIVE_MANAGED_SED_IS_LOCKED_OUT, PD::ATTR_VALUE_DRIVE_MANAGED_SED_IS_LOCKED_OUT_TRUE,
     PD::ATTR_VALUE_DRIVE_MANAGED_SED_IS_LOCKED_OUT_FALSE},
    {18, PD::ATTR_NAME_DRIVE_MANAGED_SED_USED_UNDER_REMOTE, PD::ATTR_VALUE_DRIVE_MANAGED_SED_USED_UNDER_REMOTE_TRUE,
     PD::ATTR_VALUE_DRIVE_MANAGED_SED_USED_UNDER_REMOTE_FALSE},
};

// SED qualification: the first set bit decides.
struct Qualification {
    // A bit position in the same dwDriveFeatureFlags word as the managed-SED flags.
    unsigned bit;
    char const* value;
};
// Row order is precedence. With bits 6 and 8 both set (0x140) the drive is reported as failed with
// locking enabled, not as in progress.
Qualification const SED_QUALIFICATIONS[] = {
    {6, PD::ATTR_VALUE_DRIVE_SED_QUAL_FAILED_LOCKING_ENABLED},
    {7, PD::ATTR_VALUE_DRIVE_SED_QUAL_FAILED_RANGE_LENGTH_SET},
    {8, PD::ATTR_VALUE_DRIVE_SED_QUAL_IN_PROGRESS},
};

// Unsupported reasons by bit of wDriveUnsupportedReason; any higher bit is
// one UNKNOWN.
char const* const UNSUPPORTED_REASONS[] = {
    PD::ATTR_VALUE_DRIVE_UNSUPPORTED_REASON_FORMAT,     PD::ATTR_VALUE_DRIVE_UNSUPPORTED_REASON_SECURITY,
    PD::ATTR_VALUE_DRIVE_UNSUPPORTED_REASON_BACKPLANE,  PD::ATTR_VALUE_DRIVE_UNSUPPORTED_REASON_CONTROLLER,
    PD::ATTR_VALUE_DRIVE_UNSUPPORTED_REASON_SWRAID_NVME,
};

// The bit must be below 32, since shifting a 32-bit value by its width or more is undefined.
// Narrower words, such as the 16-bit unsupported reasons, are widened by the parameter and their
// upper bits read as clear.
bool bitOf(std::uint32_t flags, unsigned bit)
{
    return ((flags >> bit) & 1u) != 0;
}

// Walks the half-open range from first up to but not including last, so std::begin and std::end of
// a table fit directly. Attributes go out in table order.
void publishFeatureFlags(Schema::PhysicalDrive& drive, std::uint32_t flags, FeatureFlag const* first,
                         FeatureFlag const* last)
{
    for (FeatureFlag const* flag = first; flag != last; ++flag) {
        publishFlag(drive, flag->name, bitOf(flags, flag->bit), flag->yes, flag->no);
    }
}

// The foreign master key identifiers of a foreign-owned managed SED.
void readForeignKeyIdentifiers(Schema::PhysicalDrive& drive, bool resetKeyNeeded)
{
    // Both identifiers are cleared before the command is sent, so a failed read leaves neither
    // rather than the values of an earlier read.
    drive.Clear(PD::ATTR_NAME_DRIVE_MANAGED_SED_FOREIGN_MASTER_KEY_IDENTIFIER);
    drive.Clear(PD::ATTR_NAME_DRIVE_MANAGED_SED_RESET_FOREIGN_MASTER_KEY_IDENTIFIER);
    std::uint16_t const number = drive.physicalDriveNumber();
    // The full 16-bit number goes to the constructor and its upper half is set separately below.
    // For drive 300 (0x012C) the high byte is 1; for drives up to 255 it is 0.
    SenseManagedSEDForeignKeyIdentifier command(number);
    // The whole drive number: its high byte travels in the index-high byte.
    command.SetDriveIndexHighByte(static_cast<std::uint8_t>(number >> 8));
    Core::OperationReturn result;
    // The tests run left to right: the call itself, then the result it filled in, then the buffer.
    // The buffer is dereferenced below only once all three have passed.
    if (!DeviceCommandReturn::executeCommand(command, drive, result) || !result || command.buffer().get() == nullptr) {
        return;
    }
    // A reference into the command's own buffer, so the command must stay alive until the last
    // field has been published.
    _SED_FOREIGN_KEY_IDENTIFIER const& answer = *command.buffer();
    publish(drive, PD::ATTR_NAME_DRIVE_MANAGED_SED_FOREIGN_MASTER_KEY_IDENTIFIER,
            fieldText(answer.sForeignKey, sizeof answer.sForeignKey));
    // When no reset key is needed, the reset identifier stays cleared, even though the same answer
    // structure has a field for it.
    if (resetKeyNeeded) {
        publish(drive, PD::ATTR_NAME_DRIVE_MANAGED_SED_RESET_FOREIGN_MASTER_KEY_IDENTIFIER,
                fieldText(answer.sResetForeignKey, sizeof answer.sResetForeignKey));
    }
}

} // namespace

// Needs visit.identify to be set, as it is dereferenced at once, and takes the shingled recording
// and interface values from the visit, so these must be filled in beforehand. The suitability
// rules come last because a missing disk leaves the method early; a step added after them would be
// skipped for such a drive.
void ReadPhysicalDriveInfo::publishFailureAndHistory(Visit& visit)
{
    Schema::PhysicalDrive& drive = visit.drive;
    auto const& identify = *visit.identify;
    publish(drive, PD::ATTR_NAME_LAST_FAILURE_REASON, Schema::PhysicalDrive::lastFailureReason(identify.bLastFailureReason));
    publish(drive, PD::ATTR_NAME_PHY_COUNT, unsignedText(identify.wPHYCount));
    std::uint32_t const rpm = identify.dwRPM;
    // Readings of 0 and 1 are not published as a speed, and neither is any reading from a type
    // that mayRotate turns down.
    if (rpm > 1 && mayRotate(identify.bDeviceType)) {
        // Rounds to the nearest hundred by integer division: 10,520 becomes 10,570 / 100 = 105,
        // then 10,500, while 7,150 goes up to 7,200.
        publish(drive, PD::ATTR_NAME_ROTATIONAL_SPEED, unsignedText(static_cast<std::uint32_t>((rpm + 50u) / 100u * 100u)));
    }
    // Drives of other types get neither queuing attribute, rather than a "false" one.
    if (identify.bDeviceType == DEVICE_TYPE_SATA) {
        bool const capable = (identify.bEvenMoreDeviceFlags & NCQ_CAPABLE) != 0;
        set(drive, PD::ATTR_NAME_NCQ_CAPABLE,
            std::string(capable ? PD::ATTR_VALUE_NCQ_CAPABLE_TRUE : PD::ATTR_VALUE_NCQ_CAPABLE_FALSE));
        // The enabled attribute is set only for a capable drive, so an enabled bit without the
        // capable bit is ignored.
        if (capable) {
            set(drive, PD::ATTR_NAME_NCQ_ENABLED,
                std::string((identify.bEvenMoreDeviceFlags & NCQ_ENABLED) != 0 ? PD::ATTR_VALUE_NCQ_ENABLED_TRUE
                                                                                : PD::ATTR_VALUE_NCQ_ENABLED_FALSE));
        }
    }
    // A drive with no redundant path gets no status here, even if its failure map is not zero.
    // Otherwise one failed path is enough: a failure map of 0x01 reports a path failure, and 0
    // reports OK.
    if (identify.bRedundantPathPresentMap != 0) {
        set(drive, PD::ATTR_NAME_MULTI_DOMAIN_STATUS,
            std::string(identify.bRedundantPathFailureMap != 0 ? PD::ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE
                                                               : PD::ATTR_VALUE_MULTI_DOMAIN_STATUS_OK));
    }
    set(drive, PD::ATTR_NAME_UNSUPPORTED_CONFIG_MEMBER,
        std::string((identify.wExtraDeviceFlags & UNSUPPORTED_CONFIG_MEMBER) != 0
                        ? PD::ATTR_VALUE_UNSUPPORTED_CONFIG_MEMBER_TRUE
                        : PD::ATTR_VALUE_UNSUPPORTED_CONFIG_MEMBER_FALSE));

    // Temperatures (the identify buffer always holds their bytes).
    if (identify.bCurrentTemperature != 0 && identify.bCurrentTemperature != 0xFF) {
        set(drive, PD::ATTR_NAME_CURRENT_TEMPERATURE, static_cast<unsigned char>(identify.bCurrentTemperature));
    }
    // Zero leaves the attribute unset. The value 0xFF is filtered for the current temperature
    // only.
    if (identify.bTemperatureThreshold != 0) {
        set(drive, PD::ATTR_NAME_TEMPERATURE_THRESHOLD, static_cast<unsigned char>(identify.bTemperatureThreshold));
    }
    // Skipped for a zero reading and for every drive behind a controller with this one vendor
    // identifier.
    if (identify.bMaximumTemperature != 0 &&
        !attributeIs(visit.controller, AC::ATTR_NAME_CONTROLLER_VENDOR_ID, VENDOR_WITHOUT_MAXIMUM_TEMPERATURE)) {
        set(drive, PD::ATTR_NAME_MAXIMUM_TEMPERATURE, static_cast<unsigned char>(identify.bMaximumTemperature));
    }

    // Behind a controller that does not report the feature, the drive gets no such attribute at
    // all; "false" is kept for a supporting controller with a drive that lacks the bit.
    if (attributeIs(visit.controller, AC::ATTR_NAME_RAPID_PARITY_INITIALIZATION_SUPPORTED,
                    AC::ATTR_VALUE_RAPID_PARITY_INITIALIZATION_SUPPORTED_TRUE)) {
        publishFlag(drive, PD::ATTR_NAME_RPI_CAPABLE, (identify.wExtraDeviceFlags & RPI_CAPABLE) != 0,
                    PD::ATTR_VALUE_RPI_CAPABLE_TRUE, PD::ATTR_VALUE_RPI_CAPABLE_FALSE);
    }

    // The controller that created the drive's configuration, from its
    // reserved information sector.
    if (Interface::StorageMod::GlobalCapabilityMaskClass::m_PDriveControllerInfo) {
        // Built only while the global capability switch is on. With the switch off, not even the
        // RIS validity attribute is set.
        RIS const ris(&drive);
        // The getters are called only after the sector has proved valid. An invalid one sets just
        // the validity attribute to false.
        if (ris.IsValidRIS()) {
            set(drive, PD::ATTR_NAME_CREATING_CONTROLLER_SERIAL_NUMBER, ris.GetCtrlSerialNumber());
            set(drive, PD::ATTR_NAME_CREATING_CONTROLLER_DRIVE_BOX, static_cast<unsigned char>(ris.GetBoxIndex()));
            set(drive, PD::ATTR_NAME_CREATING_CONTROLLER_DRIVE_BAY, static_cast<unsigned char>(ris.GetBayInBox()));
            set(drive, PD::ATTR_NAME_CREATING_CONTROLLER_DRIVE_INDEX, static_cast<unsigned char>(ris.GetDriveIndex()));
            set(drive, PD::ATTR_NAME_RIS_VALID, std::string(PD::ATTR_VALUE_RIS_VALID_TRUE));
        } else {
            set(drive, PD::ATTR_NAME_RIS_VALID, std::string(PD::ATTR_VALUE_RIS_VALID_FALSE));
        }
    }

    // Suitability for RAID: each rule that fires marks the drive unsupported.
    if ((identify.bDeviceFlags & DISK_PRESENT) == 0) {
        // Ends the whole method, not just this check.
        return;
    }
    // Collects the outcome of the rules below. When none fires, nothing is written, so a drive
    // type set earlier stands.
    bool unsupported = false;
    // These two rules apply only when the drive's support code is 0. Codes 6 and 7 lead to the
    // same drive type in publishStatusAndIdentity.
    if (identify.bXRBSupport == 0) {
        // Any recording value other than NONE rejects the drive. The next rule rejects 4096-byte
        // logical blocks behind a controller without 4K RAID support; 512-byte blocks pass it.
        unsupported = visit.shingledRecording != PD::ATTR_VALUE_SHINGLED_MAGNETIC_RECORDING_SUPPORT_NONE;
        unsupported = unsupported || (!attributeIsTrue(visit.controller, AC::ATTR_NAME_4K_RAID_SUPPORTED) &&
                                      identify.wLogicalBlockSize == BLOCK_SIZE_4K);
    }
    // Unlike the two rules above, this one runs for any support code: an NVMe drive needs a
    // controller that supports NVMe configuration.
    unsupported = unsupported ||
                  (isOneOf(visit.interface, {PD::ATTR_VALUE_INTERFACE_NVME_HDD, PD::ATTR_VALUE_INTERFACE_NVME_HDD_4K,
                                             PD::ATTR_VALUE_INTERFACE_NVME_SSD, PD::ATTR_VALUE_INTERFACE_NVME_SSD_4K}) &&
                   !attributeIsTrue(visit.controller, AC::ATTR_NAME_CONTROLLER_SUPPORTS_NVME_CONFIGURATION));
    if (unsupported) {
        set(drive, PD::ATTR_NAME_DRIVE_TYPE, std::string(PD::ATTR_VALUE_DRIVE_TYPE_UNSUPPORTED_FOR_RAID));
    }
}

// Needs visit.identify to be set, and the long unique identifier already on the drive, because the
// boot target test compares that attribute with the controller's boot volumes.
void ReadPhysicalDriveInfo::publishBootAndSelfEncryption(Visit& visit)
{
    Schema::PhysicalDrive& drive = visit.drive;
    auto const& identify = *visit.identify;

    // Boot target.
    if (visit.controller && visit.controller->hasAttribute(AC::ATTR_NAME_BOOT_VOLUME_PRIMARY) &&
        drive.hasAttribute(PD::ATTR_NAME_DRIVE_UNIQUE_ID_LONG)) {
        std::string const id = drive.getValueFor(PD::ATTR_NAME_DRIVE_UNIQUE_ID_LONG);
        // A match with either boot volume is enough, but the enclosing test requires the
        // controller to have a primary one before the two are compared. Without a match nothing is
        // published.
        if (id == visit.controller->getValueFor(AC::ATTR_NAME_BOOT_VOLUME_PRIMARY) ||
            id == visit.controller->getValueFor(AC::ATTR_NAME_BOOT_VOLUME_SECONDARY)) {
            publish(drive, PD::ATTR_NAME_BOOT_TARGET, std::string(PD::ATTR_VALUE_BOOT_TARGET_TRUE));
        }
    }

    // Self-encrypting drive.
    std::uint32_t const features = identify.dwDriveFeatureFlags;
    // Cleared ahead of the support test, so a drive that no longer reports self-encryption loses
    // both attributes instead of keeping old ones.
    drive.Clear(PD::ATTR_NAME_DRIVE_SED_SECURITY_STATUS);
    drive.Clear(PD::ATTR_NAME_DRIVE_FEATURE_SED);
    // The controller must say that its SED information is supported before the drive's feature
    // bits are believed. For example, features 0x1201 (bits 0, 9 and 12) describe a
    // self-encrypting drive that is OFS and foreign owned.
    if (attributeIsTrue(visit.controller, AC::ATTR_NAME_SED_INFO_SUPPORTED) && bitOf(features, SED_BIT)) {
        publish(drive, PD::ATTR_NAME_DRIVE_FEATURE_SED, std::string(PD::ATTR_VALUE_DRIVE_FEATURE_SED_TRUE));
        // Only the locked state is published; for a drive that is not locked the status stays
        // cleared.
        if (bitOf(features, SED_LOCKED_BIT)) {
            publish(drive, PD::ATTR_NAME_DRIVE_SED_SECURITY_STATUS,
                    std::string(PD::ATTR_VALUE_DRIVE_SED_SECURITY_STATUS_LOCKED));
        }
        publishFeatureFlags(drive, features, std::begin(MANAGED_SED_BEFORE_RESET_KEY),
                            std::end(MANAGED_SED_BEFORE_RESET_KEY));
        bool const foreign = bitOf(features, FOREIGN_OWNED_BIT);
        // The reset-key bit counts only together with foreign ownership: 0x10001 publishes
        // "false", while 0x11001 publishes "true" and has both key identifiers read.
        bool const resetKey = foreign && bitOf(features, NEEDS_RESET_KEY_BIT);
        publishFlag(drive, PD::ATTR_NAME_DRIVE_MANAGED_SED_FOREIGN_DRIVE_NEEDS_RESET_KEY, resetKey,
                    PD::ATTR_VALUE_DRIVE_MANAGED_SED_FOREIGN_DRIVE_NEEDS_RESET_KEY_TRUE,
                    PD::ATTR_VALUE_DRIVE_MANAGED_SED_FOREIGN_DRIVE_NEEDS_RESET_KEY_FALSE);
        publishFeatureFlags(drive, features, std::begin(MANAGED_SED_AFTER_RESET_KEY),
                            std::end(MANAGED_SED_AFTER_RESET_KEY));
        // Sends a further command to the drive, so it is limited to the drives that have a foreign
        // key to report.
        if (foreign) {
            readForeignKeyIdentifiers(drive, resetKey);
        }
    }

    // SED qualification, whatever the controller supports.
    drive.Clear(PD::ATTR_NAME_DRIVE_SED_QUAL);
    // With none of the listed bits set, the attribute stays cleared.
    for (Qualification const& qualification : SED_QUALIFICATIONS) {
        if (bitOf(features, qualification.bit)) {
            publish(drive, PD::ATTR_NAME_DRIVE_SED_QUAL, std::string(qualification.value));
            break;
        }
    }

    // Unsupported reasons.
    std::uint16_t const reasons = identify.wDriveUnsupportedReason;
    // Reasons are published only if the support code is not 0 as well, so reason bits beside a
    // zero code are ignored.
    if (identify.bXRBSupport != 0 && reasons != 0) {
        Common::list<Core::AttributeValue> list;
        // The table index is the bit number, so reordering the table would change what each bit
        // reports.
        for (unsigned bit = 0; bit < std::size(UNSUPPORTED_REASONS); ++bit) {
            if (bitOf(reasons, bit)) {
                list.push_back(Core::AttributeValue(UNSUPPORTED_REASONS[bit]));
            }
        }
        // Shifting by the table's length drops the bits already named. Reasons 0x0025 (bits 0, 2
        // and 5) give format, backplane and then unknown. A new table entry moves this limit by
        // itself.
        if ((reasons >> std::size(UNSUPPORTED_REASONS)) != 0) {
            list.push_back(Core::AttributeValue(PD::ATTR_VALUE_DRIVE_UNSUPPORTED_REASON_UNKNOWN));
        }
        // All reasons go out as one attribute whose value is the list, not as one attribute per
        // reason.
        Core::AttributePublisher::Publish(drive, Core::Attribute(PD::ATTR_NAME_DRIVE_UNSUPPORTED_REASON,
                                                                 Core::AttributeValue(list)), true);
    }

    set(drive, PD::ATTR_NAME_ARRAY_DRIVE, Schema::ArrayController::CreateArrayDriveString(drive.getDevicePtr()));
}

} // namespace Operations
