// Status messages of a physical drive, behind an array controller or seen
// without one: status and erase, an unread role, redundant paths, SSD wear,
// SED qualification, NVMe health, authentication, firmware, encryption keys
// and sanitize locks.

#include <string>

#include "sdl/presenter/Personality.h"
#include "sdl/presenter/KVRPresenter.h"
#include "sdl/presenter/StatusRules.h"
#include "storage/vocabulary/NonVelaArrayPhysicalDriveVocabulary.h"
#include "storage/vocabulary/PhysicalDriveInfoVocabulary.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"

namespace TVKSDL_PRIVATE::StatusRules {

namespace {

namespace PD = Interface::StorageMod::PhysicalDrive;
namespace NPD = Interface::StorageMod::NonVelaArrayPhysicalDrive;

// driveStatus walks this table with the drive's status text, so at most one row speaks. A status
// without a row pushes nothing. The erase-in-progress status is missing here on purpose:
// driveStatus sends it to the erase rows instead, and a row for it in this table would not be
// reached.
constexpr StatusRow physicalDriveStatusRows[] = {
    {PD::ATTR_VALUE_STATUS_FAILED, KVR_STATUS_CRITICAL, "The physical drive has failed."},
    {PD::ATTR_VALUE_STATUS_NOT_SUPPORTED, KVR_STATUS_CRITICAL,
     "Physical drive status: This drive is not supported for configuration and should be disconnected from this "
     "controller."},
    {PD::ATTR_VALUE_STATUS_PREDICTIVE_FAILURE, KVR_STATUS_WARNING,
     "Physical drive status: Predictive failure. This physical drive is predicted to fail soon."},
    {PD::ATTR_VALUE_STATUS_REBUILDING, KVR_STATUS_WARNING,
     "Physical drive status: The data on the physical drive is being rebuilt."},
    {PD::ATTR_VALUE_STATUS_SIZE_NOT_VALID, KVR_STATUS_WARNING,
     "Physical drive status: This drive is not supported for configuration by this version of controller "
     "firmware."},
};

// A drive offline for an erase, by its erase status; no erase status, or one
// without a row, gives eraseInProgress.
constexpr StatusRow physicalDriveEraseRows[] = {
    {PD::ATTR_VALUE_ERASE_STATUS_ERASING, KVR_STATUS_WARNING,
     "Drive Offline due to Erase Operation: The physical drive is offline and currently being erased."},
    {PD::ATTR_VALUE_ERASE_STATUS_QUEUED_FOR_ERASE, KVR_STATUS_WARNING,
     "Drive Offline due to Erase Operation: The physical drive is currently queued for erase."},
    {PD::ATTR_VALUE_ERASE_STATUS_COMPLETED, KVR_STATUS_WARNING,
     "Drive Offline due to Erase Operation: The physical drive is offline and the erase process has completed. The "
     "drive may now be brought online through the re-enable erased drive command in Vela Storage Administrator."},
    {PD::ATTR_VALUE_ERASE_STATUS_ABORTED, KVR_STATUS_WARNING,
     "Drive Offline due to Erase Operation: The physical drive is offline and the erase process has been aborted. "
     "The drive may now be brought online through the re-enable erased drive command in Vela Storage "
     "Administrator."},
    {PD::ATTR_VALUE_ERASE_STATUS_FAILED, KVR_STATUS_WARNING,
     "Drive Offline due to Erase Operation: The physical drive is offline and the erase process has been failed. "
     "The drive may now be brought online through the re-enable erased drive command in Vela Storage "
     "Administrator."},
    {PD::ATTR_VALUE_ERASE_STATUS_SANITIZE_FAILED, KVR_STATUS_WARNING,
     "Drive Offline due to Erase Operation: The physical drive is offline. The requested sanitize operation has "
     "failed, and some of the original data may still be present on the drive. The drive may now be brought online "
     "through the re-enable erased drive command in Vela Storage Administrator."},
    {PD::ATTR_VALUE_ERASE_STATUS_RESTRICTED_SANITIZE_FAILED, KVR_STATUS_WARNING,
     "Drive Offline due to Erase Operation: The physical drive is offline and the sanitize erase process has been "
     "failed."},
};
// The fallback has the same warning severity as every erase row, so a drive whose status is erase
// in progress yields exactly one warning, whatever its erase status reads.
constexpr char eraseInProgress[] = "Drive Offline due to Erase Operation: The physical drive is offline from having "
                                   "an erase in progress.";

// These rules are independent of each other, unlike the StatusRow tables, where the first match
// ends the search: a drive with an unknown role and a lost path gets both messages. A missing
// attribute does not fire its rule, so the role message needs a drive type that is present and
// reads unknown.
constexpr AttributeRule pathAndConfigRules[] = {
    {PD::ATTR_NAME_DRIVE_TYPE, PD::ATTR_VALUE_DRIVE_TYPE_UNKNOWN, KVR_STATUS_WARNING,
     "Role unknown: a logical drive configuration of the controller could not be read, so whether this drive holds "
     "data (as a data, spare or transient data drive) is not known. Its status is not decided, and commands that "
     "would write to it are not offered."},
    {PD::ATTR_NAME_MULTI_DOMAIN_STATUS, PD::ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE, KVR_STATUS_WARNING,
     "Redundant Path Failure: The physical drive is degraded due to the loss of a redundant path."},
    {PD::ATTR_NAME_UNSUPPORTED_CONFIG_MEMBER, PD::ATTR_VALUE_UNSUPPORTED_CONFIG_MEMBER_TRUE, KVR_STATUS_WARNING,
     "This physical drive is part of a logical drive that is not supported by the current configuration. Any "
     "configuration command (e.g. logical drive creation, array expansion, etc.) or modification to the controller "
     "will result in the loss of all existing data on the disabled logical drive(s)."},
};

// SSD wear after the 56-day warning, by the utilization warning; no row gives
// wearOut56Days.
constexpr StatusRow wear56DayRows[] = {
    {PD::ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_5PERCENT, KVR_STATUS_INFORMATIONAL,
     "SSD has less than 5% of usage remaining before wearout. It has less than an estimated 56 days before it "
     "reaches the maximum usage limit and should be replaced as soon as possible."},
    {PD::ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_2PERCENT, KVR_STATUS_INFORMATIONAL,
     "SSD has less than 2% of usage remaining before wearout. It has less than an estimated 56 days before it "
     "reaches the maximum usage limit and should be replaced as soon as possible."},
};
// Names no percentage, because it is used when the 56-day warning is set while the utilization
// text matches neither the 5% nor the 2% row.
constexpr char wearOut56Days[] = "SSD has less than an estimated 56 days before it reaches the maximum usage limit "
                                 "for writes (wearout) and should be replaced as soon as possible.";

// SSD wear without the 56-day warning.
constexpr StatusRow utilizationRows[] = {
    {PD::ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_5PERCENT, KVR_STATUS_INFORMATIONAL,
     "SSD has less than 5% usage remaining before wearout."},
    {PD::ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_2PERCENT, KVR_STATUS_INFORMATIONAL,
     "SSD has less than 2% usage remaining before wearout."},
};

// There is no fallback text for this table. A drive that lacks the attribute, or has a
// qualification value not listed here, gets no message.
constexpr StatusRow sedQualificationRows[] = {
    {PD::ATTR_VALUE_DRIVE_SED_QUAL_IN_PROGRESS, KVR_STATUS_INFORMATIONAL,
     "Physical drive has SED qualification in progress."},
    {PD::ATTR_VALUE_DRIVE_SED_QUAL_FAILED_LOCKING_ENABLED, KVR_STATUS_INFORMATIONAL,
     "Physical drive has failed SED qualification due to LockingEnabled set."},
    {PD::ATTR_VALUE_DRIVE_SED_QUAL_FAILED_RANGE_LENGTH_SET, KVR_STATUS_INFORMATIONAL,
     "Physical drive has failed SED qualification due to ReadLockEnabled, WriteLockEnabled, or RangeLength set."},
};

// The table mixes attributes of two vocabularies. That works because pushEveryMatch passes over a
// rule whose attribute the device lacks, so one table serves drives with either set. The log-full
// rule does not depend on ssdWear: it can still add its warning after ssdWear has returned early.
constexpr AttributeRule logAndHealthRules[] = {
    {PD::ATTR_NAME_EXINFO_LOG_FULL, PD::ATTR_VALUE_EXINFO_LOG_FULL_TRUE, KVR_STATUS_WARNING,
     "The SSD Wear Gauge log is full. Wear Gauge parameters are not available."},
    {NPD::ATTR_NAME_WARNING_AVAILABLE_SPARE_SPACE_BELOW_THRESHOLD,
     NPD::ATTR_VALUE_WARNING_AVAILABLE_SPARE_SPACE_BELOW_THRESHOLD_TRUE, KVR_STATUS_WARNING,
     "Available spare space below threshold."},
    {NPD::ATTR_NAME_WARNING_TEMPERATURE_EXCEEDED_CRITICAL_THRESHOLD,
     NPD::ATTR_VALUE_WARNING_TEMPERATURE_EXCEEDED_CRITICAL_THRESHOLD_TRUE, KVR_STATUS_WARNING,
     "Temperature exceeded critical threshold."},
    {NPD::ATTR_NAME_WARNING_DEVICE_RELIABILITY_DEGRADED, NPD::ATTR_VALUE_WARNING_DEVICE_RELIABILITY_DEGRADED_TRUE,
     KVR_STATUS_WARNING,
     "Device reliability has been degraded due to significant media related errors or any internal error that "
     "degrades the device's reliabiity."},
    {NPD::ATTR_NAME_WARNING_MEDIA_IN_READ_ONLY_MODE, NPD::ATTR_VALUE_WARNING_MEDIA_IN_READ_ONLY_MODE_TRUE,
     KVR_STATUS_WARNING, "Media in read only mode."},
    {NPD::ATTR_NAME_WARNING_VOLATILE_MEMORY_BACKUP_DEVICE_FAILED,
     NPD::ATTR_VALUE_WARNING_VOLATILE_MEMORY_BACKUP_DEVICE_FAILED_TRUE, KVR_STATUS_WARNING,
     "Volatile memory backup device failed."},
};

// Authentication failures, told only under the maker's personality.
constexpr StatusRow driveAuthenticationRows[] = {
    {PD::ATTR_VALUE_DRIVE_AUTHENTICATION_STATUS_FAIL, KVR_STATUS_WARNING,
     "Drive authentication failed. The device failed at least one test and cannot be authenticated as a genuine "
     "QUEVAR device. I/O operations to the device will not be affected, but the Vela Array controller will not "
     "control the LEDs to this device."},
    {PD::ATTR_VALUE_DRIVE_AUTHENTICATION_STATUS_FAIL_RESULT0, KVR_STATUS_WARNING,
     "Drive authentication failed. The device failed the first test and cannot be authenticated as a genuine "
     "QUEVAR device. I/O operations to the device will not be affected, but the Vela Array controller will not "
     "control the LEDs to this device."},
    {PD::ATTR_VALUE_DRIVE_AUTHENTICATION_STATUS_FAIL_RESULT1, KVR_STATUS_WARNING,
     "Drive authentication failed. The device failed the second test and cannot be authenticated as a genuine "
     "QUEVAR device. I/O operations to the device will not be affected but the Vela Array controller will not "
     "control the LEDs to this device."},
};

// These rows are matched against the carrier's own attribute, apart from the drive's
// authentication status. A drive that fails in both places therefore gets two messages, one from
// each table.
constexpr StatusRow carrierAuthenticationRows[] = {
    {PD::ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_NO_COMMUNICATION, KVR_STATUS_WARNING,
     "Authentication on this drive carrier failed due to a communication error. This may not be an authentic "
     "QUEVAR carrier. I/O operations to the device will not be affected, but the Vela Array controller will not "
     "control the LEDs to this device."},
    {PD::ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_FAIL, KVR_STATUS_WARNING,
     "Device carrier authentication failed. This is not an authentic QUEVAR carrier. I/O operations to the device "
     "will not be affected, but the Vela Array controller will not control the LEDs to this device."},
};

// Rules with a value compare the attribute's text with it, while the two sanitize rules have a
// null value and fire when the attribute is true. A null value is thus a choice of test and must
// not be filled in as if it were forgotten. The encryption rules are critical and the others are
// warnings, so their messages land on different lists of StatusMessages.
constexpr AttributeRule protectionRules[] = {
    {PD::ATTR_NAME_MASKED_FROM_HBA_HAS_RIS, PD::ATTR_VALUE_MASKED_FROM_HBA_HAS_RIS_TRUE, KVR_STATUS_WARNING,
     "The drive contains controller configuration data and has been disabled in order to protect the "
     "configuration data. Please run the 'Clear configuration data' command on the drive to re-enable it."},
    {PD::ATTR_NAME_ENCRYPTION_ENABLED_DRIVE_HAS_BAD_KEY, PD::ATTR_VALUE_ENCRYPTION_ENABLED_DRIVE_HAS_BAD_KEY_TRUE,
     KVR_STATUS_CRITICAL,
     "The Drive Key received from the remote key manager or found in CSP NVRAM was the wrong value and did not "
     "decrypt the encryption-related parameters stored in the controller for this drive."},
    {PD::ATTR_NAME_ENCRYPTION_UNABLE_TO_DECRYPT_KEK, PD::ATTR_VALUE_ENCRYPTION_UNABLE_TO_DECRYPT_KEK_TRUE,
     KVR_STATUS_CRITICAL,
     "The Drive Key received from the remote key manager could not be decrypted using the Drive Key that "
     "corresponds to this drive."},
    {PD::ATTR_NAME_ENCRYPTION_KEK_NOT_FOUND, PD::ATTR_VALUE_ENCRYPTION_KEK_NOT_FOUND_TRUE, KVR_STATUS_CRITICAL,
     "The Drive Key was not found on the remote key manager for this drive."},
    {PD::ATTR_NAME_ENCRYPTION_KEK_NOT_RETRIEVED_FROM_TULVO_CONNECTION_ISSUE,
     PD::ATTR_VALUE_ENCRYPTION_KEK_NOT_RETRIEVED_FROM_TULVO_CONNECTION_ISSUE_TRUE, KVR_STATUS_CRITICAL,
     "The Drive Key was not retrieved from the remote key manager due to connection issues for for this drive."},
    {PD::ATTR_NAME_SANITIZE_LOCK_ANTIFREEZE_ERROR, nullptr, KVR_STATUS_WARNING,
     "An error occurred when applying the sanitize anti-freeze lock policy to this device. The disk may need to be "
     "power-cycled for the policy to be applied correctly."},
    {PD::ATTR_NAME_SANITIZE_LOCK_FREEZE_ERROR, nullptr, KVR_STATUS_WARNING,
     "An error occurred when applying the sanitize freeze lock policy to this device. The disk may need to be "
     "power-cycled for the policy to be applied correctly."},
};

// Pushes at most one message: a row for the plain status, or, when the status is erase in
// progress, a row for the erase status or the fallback text.
void driveStatus(Core::Device const& drive, StatusMessages& messages)
{
    // The status decides whether the erase status is looked at, so a drive without a status gets
    // no message from here even if it has an erase status.
    if (!drive.hasAttribute(PD::ATTR_NAME_STATUS)) {
        return;
    }
    std::string const status = drive.getValueFor(PD::ATTR_NAME_STATUS);
    // Example: status erase in progress with erase status queued gives the queued text. The same
    // status with no erase status makes pushAttributeMatch return false, and the fallback is
    // pushed. With any other status the erase status is ignored, so a completed erase is not told
    // for a drive that has moved on to another status.
    if (status != PD::ATTR_VALUE_STATUS_ERASE_IN_PROGRESS) {
        // The result is dropped because a status without a row is simply not reported here.
        pushFirstMatch(messages, status, physicalDriveStatusRows);
    } else if (!pushAttributeMatch(messages, drive, PD::ATTR_NAME_ERASE_STATUS, physicalDriveEraseRows)) {
        messages.pushStatusMessage(KVR_STATUS_WARNING, eraseInProgress);
    }
}

// Pushes at most one wear message, testing from the most decisive finding to the mildest: wear
// unreadable, limit reached, 56-day warning, then the percentage alone. Each early return keeps a
// later, weaker text from appearing beside an earlier one, so the order of the tests is part of
// the result.
void ssdWear(Core::Device const& drive, StatusMessages& messages)
{
    // The wear reads failed: what they would have warned of is not known.
    if (drive.hasAttributeAndIs(PD::ATTR_NAME_EXINFO_SUPPORTED, PD::ATTR_VALUE_EXINFO_SUPPORTED_UNKNOWN) ||
        drive.hasAttributeAndIs(PD::ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING,
                                PD::ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_UNKNOWN)) {
        // Either unknown value is enough for this warning. Returning afterwards keeps the
        // remaining flags, which may be incomplete after a failed read, from being told as if they
        // were a full picture.
        messages.pushStatusMessage(KVR_STATUS_WARNING, "The SSD wear information could not be read. Its wear, "
                                                       "and whether it nears its wear-out or is predicted to "
                                                       "fail, are not known.");
        return;
    }
    // Once the limit is reached, the estimates below no longer apply. A drive with this flag, the
    // 56-day flag and the 2% warning gets only this text. It is a warning, while the estimates are
    // informational.
    if (drive.hasAttributeAndIs(PD::ATTR_NAME_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT,
                                PD::ATTR_VALUE_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT_TRUE)) {
        messages.pushStatusMessage(KVR_STATUS_WARNING, "SSD has reached the maximum rated usage limit for writes "
                                                       "(wearout) and should be replaced immediately.");
        return;
    }
    // Read before the branch because both tables below are matched against it. A text that matches
    // no row is harmless: pushFirstMatch then returns false.
    std::string const utilization = drive.getValueFor(PD::ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING);
    bool const days56 =
        drive.hasAttributeAndIs(PD::ATTR_NAME_EXINFO_HAS_56DAY_WARNING, PD::ATTR_VALUE_EXINFO_HAS_56DAY_WARNING_TRUE);
    // Example: the 5% warning with the 56-day flag gives the combined text from wear56DayRows, and
    // without the flag the short text from utilizationRows. A utilization that matches no row
    // gives wearOut56Days with the flag and nothing without it. Both tables hold the same two
    // values, so a new percentage needs a row in each.
    if (!days56) {
        pushFirstMatch(messages, utilization, utilizationRows);
    } else if (!pushFirstMatch(messages, utilization, wear56DayRows)) {
        // Reached only when the 56-day flag is set and no percentage row matched, so the time
        // estimate is not lost.
        messages.pushStatusMessage(KVR_STATUS_INFORMATIONAL, wearOut56Days);
    }
}

// The rows of `name` under the maker's personality; the personality is asked
// only when the drive has the attribute.
void authentication(DevicePtr const& drive, char const* name, std::span<StatusRow const> rows,
                    StatusMessages& messages)
{
    // GetPersonality is given the shared pointer, which is why this helper takes a DevicePtr while
    // the other helpers here take a plain reference. Under any other personality a failure is left
    // unsaid, and under the maker's a value without a row is too.
    if (drive->hasAttribute(name) && TVKPERSONALITY::GetPersonality(drive) == TVKPERSONALITY::PERSONALITY_MAKER) {
        pushFirstMatch(messages, drive->getValueFor(name), rows);
    }
}

// The model is read as it stands, absent or not; the minimum revision only
// when the drive has one.
void firmwareUpdate(Core::Device const& drive, StatusMessages& messages)
{
    // The flag must be present and read true. A drive without it gets no recommendation, even if
    // it names a minimum revision.
    if (!drive.hasAttributeAndIs(PD::ATTR_NAME_DRIVE_REQUIRES_FW_UPDATE,
                                 PD::ATTR_VALUE_DRIVE_REQUIRES_FW_UPDATE_TRUE)) {
        return;
    }
    // The model and revision become part of the message text, and writeTo uses that text as the
    // key of its entry. Drives of different models therefore get separate entries when their
    // messages are written to one map.
    std::string message =
        "Firmware update recommended. Drive model: " + drive.getValueFor(PD::ATTR_NAME_DRIVE_MODEL);
    // The added piece opens with the full stop that ends the model sentence, giving "Drive model:
    // X. Minimum required firmware version: Y". Without a revision the message ends right after
    // the model, with no full stop.
    if (drive.hasAttribute(PD::ATTR_NAME_MIN_GOOD_FIRMWARE_REVISION)) {
        message +=
            ". Minimum required firmware version: " + drive.getValueFor(PD::ATTR_NAME_MIN_GOOD_FIRMWARE_REVISION);
    }
    messages.pushStatusMessage(KVR_STATUS_WARNING, message);
}

} // namespace

// Runs every rule group on one drive. The groups do not look at each other's messages, so a drive
// can collect several, and a failed status does not silence the rest. The call order matters only
// for the order within each severity list: a failed status, for instance, stands before an
// encryption key error on the critical list. The drive must not be null, as it is dereferenced at
// once.
void physicalDriveStatus(DevicePtr const& drive, StatusMessages& messages)
{
    driveStatus(*drive, messages);
    pushEveryMatch(messages, *drive, pathAndConfigRules);
    ssdWear(*drive, messages);
    // The result is ignored, unlike for the erase rows, because an unmatched qualification value
    // has no fallback text.
    pushAttributeMatch(messages, *drive, PD::ATTR_NAME_DRIVE_SED_QUAL, sedQualificationRows);
    pushEveryMatch(messages, *drive, logAndHealthRules);
    // The drive comes before its carrier, so when both fail the drive's warning is the earlier one
    // on the warning list.
    authentication(drive, PD::ATTR_NAME_DRIVE_AUTHENTICATION_STATUS, driveAuthenticationRows, messages);
    authentication(drive, PD::ATTR_NAME_CARRIER_AUTHENTICATION_STATUS, carrierAuthenticationRows, messages);
    firmwareUpdate(*drive, messages);
    // Comes last, so its key errors and lock warnings follow those of the groups above on their
    // lists.
    pushEveryMatch(messages, *drive, protectionRules);
}

} // namespace TVKSDL_PRIVATE::StatusRules
