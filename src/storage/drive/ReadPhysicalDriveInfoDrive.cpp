// Steps of the physical drive information read that describe the drive
// itself: its kind, authentication, SSD wear, encryption, write-buffer
// modes and unique identifiers.

#include <cstdio>
#include <cstring>

#include "command/ata/ConcreteATADevice.h"
#include "command/scsi/ConcreteSCSIDevice.h"
#include "common/text/Strings.h"
#include "storage/drive/ReadExtendedInfo.h"
#include "storage/drive/ReadExtendedInfoSupport.h"
#include "storage/logical/ReadLogicalDriveInfoSupport.h"
#include "storage/drive/ReadPhysicalDriveInfo.h"
#include "storage/drive/ReadPhysicalDriveInfoSupport.h"
#include "storage/devices/controllers/ArrayController.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/PhysicalDriveInfoVocabulary.h"

namespace Operations {

namespace {

namespace PD = Interface::StorageMod::PhysicalDrive;
namespace AC = Interface::StorageMod::ArrayController;
using namespace LogicalDriveInfo;
using namespace PhysicalDriveInfo;

// A bit of the same word as WEAR_GAUGE_DATA. It is looked at only after that bit has shown that
// the gauge data are there.
constexpr std::uint16_t WEAR_OUT_TRIP = 1u << 9;   // of wExtraDeviceFlags
constexpr std::uint16_t WEAR_GAUGE_DATA = 1u << 10;
// The top bit of the field that otherwise holds the endurance used, so the field must not be read
// as a number while this bit is set.
constexpr std::uint16_t WEAR_LOG_FULL = 1u << 15;  // of wPercentEnduranceUsed
// dwMiscDriveFlags is shared: bits 2 to 5 of it are the write-buffer modes further down.
constexpr std::uint32_t ENCRYPTED_DRIVE = 1u << 1; // of dwMiscDriveFlags
constexpr std::uint16_t DATA_KEYS_VOLATILE = 1u << 3;  // of wDriveEncryptionFlags
constexpr std::uint16_t VOLATILE_KEYS_BACKED_UP = 1u << 4;
constexpr std::uint8_t DRIVE_AUTHENTICATED = 0x80;

// Codes 0 and 1 have failure texts of their own and 0x80 is the single good one. Anything else is
// a plain failure, even a code such as 0x81 that contains the good bit, because the whole byte is
// compared.
char const* driveAuthentication(std::uint8_t code)
{
    switch (code) {
    case 0: return PD::ATTR_VALUE_DRIVE_AUTHENTICATION_STATUS_FAIL_RESULT0;
    case 1: return PD::ATTR_VALUE_DRIVE_AUTHENTICATION_STATUS_FAIL_RESULT1;
    case DRIVE_AUTHENTICATED: return PD::ATTR_VALUE_DRIVE_AUTHENTICATION_STATUS_OK;
    default: return PD::ATTR_VALUE_DRIVE_AUTHENTICATION_STATUS_FAIL;
    }
}

// Only code 1 is good. Code 0 means that authentication does not apply, and publishAuthentication
// deals with it before calling this; passed in here it would come out as a failure.
char const* carrierAuthentication(std::uint8_t code)
{
    switch (code) {
    case 1: return PD::ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_OK;
    case 2: return PD::ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_NO_COMMUNICATION;
    default: return PD::ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_FAIL;
    }
}

// One row of a table of flags that have a true value but no false one. A flag that is not set
// shows as a missing attribute, so the code that uses a table must also clear what an earlier read
// left.
struct FlagBit {
    // A bit number counted from 0, not a mask: the field is shifted right by it and the lowest bit
    // is tested.
    unsigned bit;
    char const* name;
    char const* value;
};

// Key states of bEncryptionFlags: present (true) or absent.
FlagBit const KEY_STATES[] = {
    {2, PD::ATTR_NAME_ENCRYPTION_ENABLED_DRIVE_HAS_BAD_KEY, PD::ATTR_VALUE_ENCRYPTION_ENABLED_DRIVE_HAS_BAD_KEY_TRUE},
    {4, PD::ATTR_NAME_ENCRYPTION_ENABLED_DRIVE_KEY_SAVE_PENDING,
     PD::ATTR_VALUE_ENCRYPTION_ENABLED_DRIVE_KEY_SAVE_PENDING_TRUE},
    {5, PD::ATTR_NAME_ENCRYPTION_UNABLE_TO_DECRYPT_KEK, PD::ATTR_VALUE_ENCRYPTION_UNABLE_TO_DECRYPT_KEK_TRUE},
    {6, PD::ATTR_NAME_ENCRYPTION_KEK_NOT_FOUND, PD::ATTR_VALUE_ENCRYPTION_KEK_NOT_FOUND_TRUE},
    {7, PD::ATTR_NAME_ENCRYPTION_KEK_NOT_RETRIEVED_FROM_TULVO_CONNECTION_ISSUE,
     PD::ATTR_VALUE_ENCRYPTION_KEK_NOT_RETRIEVED_FROM_TULVO_CONNECTION_ISSUE_TRUE},
};

// Write-buffer modes of dwMiscDriveFlags: present (true) or absent.
FlagBit const WRITE_BUFFER_MODES[] = {
    {2, PD::ATTR_NAME_DRIVE_SUPPORTS_WRITE_BUFFER_MODE_D, PD::ATTR_VALUE_DRIVE_SUPPORTS_WRITE_BUFFER_MODE_D_TRUE},
    {3, PD::ATTR_NAME_DRIVE_SUPPORTS_WRITE_BUFFER_MODE_E, PD::ATTR_VALUE_DRIVE_SUPPORTS_WRITE_BUFFER_MODE_E_TRUE},
    {4, PD::ATTR_NAME_DRIVE_SUPPORTS_WRITE_BUFFER_MODE_7, PD::ATTR_VALUE_DRIVE_SUPPORTS_WRITE_BUFFER_MODE_7_TRUE},
    {5, PD::ATTR_NAME_DRIVE_SUPPORTS_WRITE_BUFFER_MODE_5, PD::ATTR_VALUE_DRIVE_SUPPORTS_WRITE_BUFFER_MODE_5_TRUE},
};

} // namespace

// Works out the drive's interface, protocol, media type and recording method from the identify
// data. It stores interface, protocol and shingled recording in the visit, where publishWearGauge,
// publishUniqueIdentifiers and publishSanitizeInfo read the first two, so it has to run before
// them.
void ReadPhysicalDriveInfo::publishDriveKind(Visit& visit)
{
    Schema::PhysicalDrive& drive = visit.drive;
    visit.interface = Schema::PhysicalDrive::interfaceTypeEx(visit.identify);
    publish(drive, PD::ATTR_NAME_INTERFACE, visit.interface);
    // An unknown interface also settles the drive type: the drive is reported as unsupported for
    // RAID.
    if (visit.interface == PD::ATTR_VALUE_INTERFACE_UNKNOWN) {
        publish(drive, PD::ATTR_NAME_DRIVE_TYPE, std::string(PD::ATTR_VALUE_DRIVE_TYPE_UNSUPPORTED_FOR_RAID));
    }
    std::uint8_t const luns = visit.identify->bMultiLUNDeviceLUNCount;
    publishFlag(drive, PD::ATTR_NAME_IS_MULTI_ACTUATOR_DRIVE, luns != 0, PD::ATTR_VALUE_IS_MULTI_ACTUATOR_DRIVE_TRUE,
                PD::ATTR_VALUE_IS_MULTI_ACTUATOR_DRIVE_FALSE);
    // The count is published for multi-actuator drives alone. For others it is 0, and the false
    // flag already says so.
    if (luns != 0) {
        publish(drive, PD::ATTR_NAME_MULTI_ACTUATOR_LUN_COUNT, luns);
    }
    visit.protocol = Schema::PhysicalDrive::protocolType(visit.identify);
    publish(drive, PD::ATTR_NAME_PROTOCOL, visit.protocol);
    publish(drive, PD::ATTR_NAME_MEDIA_TYPE, Schema::PhysicalDrive::mediaType(visit.identify));
    visit.shingledRecording = Schema::PhysicalDrive::shingledMagneticRecordingSupport(visit.identify);
    publish(drive, PD::ATTR_NAME_SHINGLED_MAGNETIC_RECORDING_SUPPORT, visit.shingledRecording);
}

// Publishes whether drive and carrier passed authentication, if the controller supports that
// check. The carrier code comes first, since it tells whether the drive code means anything.
void ReadPhysicalDriveInfo::publishAuthentication(Visit& visit)
{
    if (!attributeIs(visit.controller, AC::ATTR_NAME_DRIVE_AND_CARRIER_AUTHENTICATION_SUPPORT,
                     AC::ATTR_VALUE_DRIVE_AND_CARRIER_AUTHENTICATION_SUPPORT_TRUE)) {
        return;
    }
    Schema::PhysicalDrive& drive = visit.drive;
    auto const& identify = *visit.identify;
    // Carrier code 0 makes both states not applicable, and the drive code is not looked at. Read
    // by itself, a drive code of 0 would have been reported as a failure.
    if (identify.bVelaCarrierAuthentication == 0) {
        publish(drive, PD::ATTR_NAME_CARRIER_AUTHENTICATION_STATUS,
                std::string(PD::ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_NOT_APPLICABLE_OK));
        publish(drive, PD::ATTR_NAME_DRIVE_AUTHENTICATION_STATUS,
                std::string(PD::ATTR_VALUE_DRIVE_AUTHENTICATION_STATUS_NOT_APPLICABLE_OK));
    } else {
        publish(drive, PD::ATTR_NAME_DRIVE_AUTHENTICATION_STATUS,
                std::string(driveAuthentication(identify.bDriveAuthentication)));
        publish(drive, PD::ATTR_NAME_CARRIER_AUTHENTICATION_STATUS,
                std::string(carrierAuthentication(identify.bVelaCarrierAuthentication)));
    }
    // The carrier versions are published in both cases, also when authentication does not apply.
    publish(drive, PD::ATTR_NAME_CARRIER_APPLICATION_VERSION, unsignedText(identify.bVelaCarrierApplicationVersion));
    publish(drive, PD::ATTR_NAME_CARRIER_BOOTLOADER_VERSION, unsignedText(identify.bVelaCarrierBootloaderVersion));
}

// Takes SSD wear from one of two sources: the identify data if the controller has, or may have, a
// wear gauge, else the drive's own logs. The sources are not mixed: once the gauge branch is
// entered it returns, even when it finds no data. It needs the interface that publishDriveKind
// stored.
void ReadPhysicalDriveInfo::publishWearGauge(Visit& visit)
{
    Schema::PhysicalDrive& drive = visit.drive;
    // A gauge the unread feature pages may have: the drive's identify data
    // say whether they hold its readings.
    if (Schema::ArrayController::FeatureSupportedOrUnread(visit.controller, AC::ATTR_NAME_GASGAUGE_SUPPORTED)) {
        if (!isOneOf(visit.interface, {PD::ATTR_VALUE_INTERFACE_SATA_SSD, PD::ATTR_VALUE_INTERFACE_SAS_SSD,
                                       PD::ATTR_VALUE_INTERFACE_NVME_SSD, PD::ATTR_VALUE_INTERFACE_NVME_SSD_4K})) {
            return;
        }
        auto const& identify = *visit.identify;
        bool const present = (identify.wExtraDeviceFlags & WEAR_GAUGE_DATA) != 0;
        publishFlag(drive, PD::ATTR_NAME_EXINFO_SUPPORTED, present, PD::ATTR_VALUE_EXINFO_SUPPORTED_TRUE,
                    PD::ATTR_VALUE_EXINFO_SUPPORTED_FALSE);
        // Without gauge data the endurance, hours and trip fields are not read, and the false flag
        // is all that is published.
        if (!present) {
            return;
        }
        bool const full = (identify.wPercentEnduranceUsed & WEAR_LOG_FULL) != 0;
        bool const tripped = (identify.wExtraDeviceFlags & WEAR_OUT_TRIP) != 0;
        publishFlag(drive, PD::ATTR_NAME_EXINFO_LOG_FULL, full, PD::ATTR_VALUE_EXINFO_LOG_FULL_TRUE,
                    PD::ATTR_VALUE_EXINFO_LOG_FULL_FALSE);
        publish(drive, PD::ATTR_NAME_EXINFO_POWER_ON_HOURS, unsignedText(identify.wPowerOnHours));
        publishFlag(drive, PD::ATTR_NAME_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT, tripped,
                    PD::ATTR_VALUE_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT_TRUE,
                    PD::ATTR_VALUE_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT_FALSE);
        double used = 0.0;
        if (!full) {
            // The field counts in hundredths, so 1234 gives 12.34. Dividing by a double keeps the
            // fraction that integer division would drop.
            used = identify.wPercentEnduranceUsed / 100.0;
            publish(drive, PD::ATTR_NAME_EXINFO_SSD_UTILIZATION, realText(used));
        }
        // A drive that has tripped on wear gets the trip flag but no wearout values from this
        // step.
        if (!tripped) {
            ReadExtendedInfo::PublishWearoutValues(used, identify.wPowerOnHours, drive);
        }
        return;
    }

    // No gauge on the controller: the drive's own logs, hours never cut.
    double used = 0.0;
    // Wider than the hours field of the identify data, so that a long running time from the logs
    // fits.
    unsigned long long hours = 0;
    if (visit.interface == PD::ATTR_VALUE_INTERFACE_SAS_SSD) {
        ExtendedInfo::MediaWear const wear = ExtendedInfo::readMediaWear(static_cast<ConcreteSCSIDevice&>(drive));
        // Utilization and hours are checked separately, because a log may give one without the
        // other. One that is missing stays 0 and is not published.
        if (wear.used) {
            used = *wear.used;
            publish(drive, PD::ATTR_NAME_EXINFO_SSD_UTILIZATION, realText(used));
        }
        if (wear.hours) {
            hours = *wear.hours;
            publish(drive, PD::ATTR_NAME_EXINFO_POWER_ON_HOURS, unsignedText(hours));
        }
    } else if (visit.interface == PD::ATTR_VALUE_INTERFACE_SATA_SSD) {
        ATADevice& ata = static_cast<ConcreteATADevice&>(drive);
        hours = ReadExtendedInfo::ReadStandardPagePowerOnHours(ata);
        used = ReadExtendedInfo::ReadStandardPageUsage(ata);
    } else {
        // Other interfaces, NVMe included, have no log reading here and get no wear values without
        // a controller gauge.
        return;
    }
    // Zero in both means nothing was read. One value is enough: 0 used with 100 hours is still
    // published, as a new drive can have hours and no measurable wear.
    if (used != 0.0 || hours != 0) {
        ReadExtendedInfo::PublishWearoutValues(used, hours, drive);
    }
}

// Publishes the drive's encryption state if encryption is enabled on the controller. The key
// states and the key name depend on the drive itself being encrypted, whereas the two volatile key
// attributes are published either way.
void ReadPhysicalDriveInfo::publishEncryption(Visit& visit)
{
    if (!attributeIs(visit.controller, AC::ATTR_NAME_ENCRYPTION_ENABLED, AC::ATTR_VALUE_ENCRYPTION_ENABLED_TRUE)) {
        return;
    }
    Schema::PhysicalDrive& drive = visit.drive;
    auto const& identify = *visit.identify;
    // The key states have no false value, so each is removed first. Otherwise a state that has
    // ended since an earlier read would stay on the drive.
    for (FlagBit const& state : KEY_STATES) {
        drive.Clear(state.name);
    }
    bool const encrypted = (identify.dwMiscDriveFlags & ENCRYPTED_DRIVE) != 0;
    // Key flags count for an encrypted drive alone. A value of 0x24 has bits 2 and 5 set and
    // publishes the bad key and the KEK that cannot be decrypted.
    if (identify.bEncryptionFlags != 0 && encrypted) {
        for (FlagBit const& state : KEY_STATES) {
            if ((identify.bEncryptionFlags >> state.bit) & 1u) {
                publish(drive, state.name, std::string(state.value));
            }
        }
    }
    publishFlag(drive, PD::ATTR_NAME_ENCRYPTION_ENCRYPTED_DRIVE, encrypted, PD::ATTR_VALUE_ENCRYPTION_ENCRYPTED_DRIVE_TRUE,
                PD::ATTR_VALUE_ENCRYPTION_ENCRYPTED_DRIVE_FALSE);
    if (encrypted) {
        char const* name = identify.sEncryptionKeyName;
        // The length is limited to the field, since a name that fills it has no ending zero byte
        // and reading on would run into the data behind it.
        publish(drive, PD::ATTR_NAME_ENCRYPTION_DRIVE_KEY_NAME,
                Common::Trim(std::string(name, strnlen(name, sizeof identify.sEncryptionKeyName))));
    }
    publishFlag(drive, PD::ATTR_NAME_ENCRYPTION_DATA_KEYS_VOLATILE,
                (identify.wDriveEncryptionFlags & DATA_KEYS_VOLATILE) != 0,
                PD::ATTR_VALUE_ENCRYPTION_DATA_KEYS_VOLATILE_TRUE, PD::ATTR_VALUE_ENCRYPTION_DATA_KEYS_VOLATILE_FALSE);
    set(drive, PD::ATTR_NAME_ENCRYPTION_DATA_KEYS_VOLATILE_BACKUP,
        std::string((identify.wDriveEncryptionFlags & VOLATILE_KEYS_BACKED_UP) != 0
                        ? PD::ATTR_VALUE_ENCRYPTION_DATA_KEYS_VOLATILE_BACKUP_TRUE
                        : PD::ATTR_VALUE_ENCRYPTION_DATA_KEYS_VOLATILE_BACKUP_FALSE));
}

// Sets or removes each mode in one pass, so modes from an earlier read do not linger. With 0x14 in
// dwMiscDriveFlags, bits 2 and 4 are set: modes D and 7 are set, E and 5 are cleared.
void ReadPhysicalDriveInfo::publishWriteBufferModes(Visit& visit)
{
    for (FlagBit const& mode : WRITE_BUFFER_MODES) {
        if ((visit.identify->dwMiscDriveFlags >> mode.bit) & 1u) {
            set(visit.drive, mode.name, std::string(mode.value));
        } else {
            visit.drive.Clear(mode.name);
        }
    }
}

// Publishes the unique ID in a short form that depends on the interface and in a long form of all
// 16 bytes. It needs the interface stored by publishDriveKind.
void ReadPhysicalDriveInfo::publishUniqueIdentifiers(Visit& visit)
{
    Schema::PhysicalDrive& drive = visit.drive;
    std::uint8_t const* id = visit.identify->bDeviceUniqueID;
    // Two hex digits per byte, so 32 digits, or an empty text if the bytes are all zero.
    std::string const whole = hexUnlessZero(id, 16);
    if (isOneOf(visit.interface, {PD::ATTR_VALUE_INTERFACE_NVME_HDD, PD::ATTR_VALUE_INTERFACE_NVME_HDD_4K,
                                  PD::ATTR_VALUE_INTERFACE_NVME_SSD, PD::ATTR_VALUE_INTERFACE_NVME_SSD_4K})) {
        // This check must come before the comparison, because compare throws when its start
        // position lies beyond the end of the text.
        if (!whole.empty()) {
            publish(drive, PD::ATTR_NAME_DRIVE_UNIQUE_ID,
                    whole.compare(16, 16, std::string(16, '0')) == 0 ? whole.substr(0, 16) : whole);
        }
    } else {
        // Other drives use the first 8 bytes, whatever the remaining 8 hold. Those still show in
        // the long form.
        publish(drive, PD::ATTR_NAME_DRIVE_UNIQUE_ID, hexUnlessZero(id, 8));
    }
    publish(drive, PD::ATTR_NAME_DRIVE_UNIQUE_ID_LONG, whole);
}

} // namespace Operations
