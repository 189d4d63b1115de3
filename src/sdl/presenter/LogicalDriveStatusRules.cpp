// Status messages of a logical drive: parity initialisation, its status, and
// further conditions (stripe-size lock-up, redundant paths, hidden and orphaned
// drives, alignment, encryption keys, media errors, locked SEDs).

#include <string>

#include "sdl/presenter/KVRPresenter.h"
#include "sdl/presenter/StatusRules.h"
#include "storage/vocabulary/LogicalDriveVocabulary.h"

namespace TVKSDL_PRIVATE::StatusRules {

namespace {

namespace LD = Interface::StorageMod::LogicalDrive;

// Compared with the drive's status text.
constexpr StatusRow rapidParityRows[] = {
    {LD::ATTR_VALUE_STATUS_RPI_IN_PROGRESS, KVR_STATUS_WARNING,
     "Logical drive status: Offline rapid parity initialization is currently in progress on this logical drive. "
     "The logical drive will not be available to the operating system until the initialization process "
     "completes. Most operations on the logical drive will not be available while the initialization process is "
     "in progress."},
    {LD::ATTR_VALUE_STATUS_RPI_QUEUED, KVR_STATUS_WARNING,
     "Logical drive status: Queued for offline parity initialization. The logical drive will not be available to "
     "the operating system until the initialization process completes. Most operations on the logical drive will "
     "not be available while the initialization is queued or in progress."},
};

// Compared with the parity-initialisation text.
constexpr StatusRow backgroundParityRows[] = {
    {LD::ATTR_VALUE_PARITY_INITIALIZATION_STATUS_IN_PROGRESS, KVR_STATUS_INFORMATIONAL,
     "Logical drive status: Background parity initialization is currently in progress on this logical drive. "
     "When background parity initialization completes, the performance of the logical drive will improve."},
    {LD::ATTR_VALUE_PARITY_INITIALIZATION_STATUS_NOT_STARTED, KVR_STATUS_INFORMATIONAL,
     "Logical drive status: Background parity initialization is currently queued on this logical drive. "
     "Background parity initialization will start when I/O is performed on the drive. When background parity "
     "initialization completes, the performance of the logical drive will improve."},
};

constexpr StatusRow logicalDriveStatusRows[] = {
    {LD::ATTR_VALUE_STATUS_DISABLED_FROM_SCSI_ID_CONFLICT, KVR_STATUS_CRITICAL,
     "Logical drive status: The logical drive is disabled from a SCSI ID conflict."},
    {LD::ATTR_VALUE_STATUS_DRIVE_IMPROPERLY_CONNECTED, KVR_STATUS_CRITICAL,
     "Logical drive status: A physical drive is improperly connected. To correct this problem, check the data and "
     "power connections to the physical drive."},
    {LD::ATTR_VALUE_STATUS_EXPANDING, KVR_STATUS_WARNING,
     "Logical drive status: The current array controller is performing capacity expansion, extension, or "
     "migration on this logical drive."},
    {LD::ATTR_VALUE_STATUS_FAILED, KVR_STATUS_CRITICAL,
     "Logical drive status: This logical drive has failed and cannot be used. All data on this logical drive has "
     "been lost."},
    {LD::ATTR_VALUE_STATUS_UNSUPPORTED_ON_THIS_CONTROLLER, KVR_STATUS_CRITICAL,
     "Logical drive status: This logical drive is unsupported on this controller. Host access to this volume is "
     "denied. Volume may still be deleted/reconfigured with data loss."},
    {LD::ATTR_VALUE_STATUS_HARDWARE_HAS_OVERHEATED, KVR_STATUS_CRITICAL,
     "Logical drive status: A hardware device has overheated."},
    {LD::ATTR_VALUE_STATUS_HARDWARE_IS_OVERHEATING, KVR_STATUS_WARNING,
     "Logical drive status: A hardware device is overheating."},
    {LD::ATTR_VALUE_STATUS_INTERIM_RECOVERY, KVR_STATUS_WARNING,
     "Logical drive status: The current array controller has a bad or missing drive. This logical drive is "
     "operating in interim recovery mode with reduced performance and a further physical drive failure may result "
     "in data loss depending on the fault tolerance."},
    {LD::ATTR_VALUE_STATUS_NOT_CONFIGURED, KVR_STATUS_WARNING,
     "Logical drive status: The logical drive is not configured."},
    {LD::ATTR_VALUE_STATUS_NOT_YET_AVAILABLE, KVR_STATUS_WARNING,
     "Logical drive status: The logical drive is not yet available."},
    {LD::ATTR_VALUE_STATUS_EJECTED, KVR_STATUS_WARNING,
     "Logical drive status: The logical drive is offline from being ejected."},
    {LD::ATTR_VALUE_STATUS_QUEUED_FOR_EXPANSION, KVR_STATUS_WARNING,
     "Logical drive status: The logical drive is queued for expansion"},
    {LD::ATTR_VALUE_STATUS_READY_FOR_RECOVERY, KVR_STATUS_WARNING,
     "Logical drive status: The logical drive is queued for rebuilding"},
    {LD::ATTR_VALUE_STATUS_RECOVERING, KVR_STATUS_WARNING,
     "Logical drive status: The array controller is rebuilding this logical drive"},
    {LD::ATTR_VALUE_STATUS_WRONG_DRIVE_REPLACED, KVR_STATUS_CRITICAL,
     "Logical drive status: A physical drive has been incorrectly replaced. Return the original drive to its slot "
     "and replace the drive that failed."},
    {LD::ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_ENCRYPTION_OFF, KVR_STATUS_CRITICAL,
     "Logical drive status: This logical drive is offline. Encryption is turned off for the encrypted volume."},
    {LD::ATTR_VALUE_STATUS_PLAINTEXT_VOLUME_REJECTED_IN_ENCRYPTING_MODE, KVR_STATUS_CRITICAL,
     "Logical drive status: Plaintext logical drive rejected in encryption mode."},
    {LD::ATTR_VALUE_STATUS_ENCRYPTION_MIGRATION, KVR_STATUS_INFORMATIONAL,
     "Logical drive status: Performing encryption migration from plaintext to encrypted text."},
    {LD::ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_REKEYING, KVR_STATUS_INFORMATIONAL,
     "Logical drive status: Performing encryption rekey."},
    {LD::ATTR_VALUE_STATUS_VOLUME_ENCODE_REQUESTED, KVR_STATUS_INFORMATIONAL,
     "Logical drive status: Converting plaintext to encrypted text requested."},
    {LD::ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_REKEY_REQUESTED, KVR_STATUS_INFORMATIONAL,
     "Logical drive status: Encryption rekey requested."},
    {LD::ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_WITHOUT_KEY, KVR_STATUS_INFORMATIONAL,
     "Logical drive status: Offline because it is encrypted and has no key."},
    {LD::ATTR_VALUE_STATUS_SED_QUAL_IN_PROGRESS, KVR_STATUS_INFORMATIONAL,
     "Logical drive status: Offline because SED qualification is in progress."},
    {LD::ATTR_VALUE_STATUS_SED_QUAL_FAILED, KVR_STATUS_INFORMATIONAL,
     "Logical drive status: Offline because SED qualification failed."},
};

// A drive offline for an erase, by its erase status; every other erase status
// gets the last row's message.
constexpr StatusRow logicalDriveEraseRows[] = {
    {LD::ATTR_VALUE_ERASE_STATUS_QUEUED_FOR_ERASE, KVR_STATUS_WARNING,
     "Logical drive status: The logical drive is queued for erase."},
};
constexpr char eraseWithoutStatus[] = "Logical drive status: The logical drive is offline from having an erase in "
                                      "progress.";
constexpr char eraseOtherStatus[] = "Drive Offline due to Erase Operation: The logical drive is offline from having "
                                    "an erase in progress.";

constexpr char lockUpPrefixed[] =
    "Logical drive status: This logical drive has a high physical drive count as well as a high strip size value "
    "such that a controller lock up could occur. It is recommended that the stripe size be migrated to a lower "
    "value.";
constexpr char lockUpPlain[] =
    "This logical drive has a high physical drive count as well as a high strip size value such that a "
    "controller lock up could occur. It is recommended that the stripe size be migrated to a lower value.";

constexpr AttributeRule pathRule[] = {
    {LD::ATTR_NAME_MULTI_DOMAIN_STATUS, LD::ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE, KVR_STATUS_WARNING,
     "Redundant Path Failure: The logical drive is degraded due to the loss of a redundant path."},
};

constexpr AttributeRule orphanAlignmentKeyRules[] = {
    {LD::ATTR_NAME_LOGICAL_DRIVE_TYPE, LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN,
     KVR_STATUS_WARNING,
     "This logical drive is a backup drive whose primary drive cannot be matched. This may happen after settings "
     "are changed on the primary drive."},
    {LD::ATTR_NAME_ALIGNED, LD::ATTR_VALUE_ALIGNED_FALSE, KVR_STATUS_WARNING,
     "Logical drive status: This logical drive is not aligned to the array's optimal physical drive block size. "
     "Performance of this logical drive will be degraded until it is re-aligned using the Vela Storage "
     "Administrator."},
    {LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT, LD::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT_TRUE,
     KVR_STATUS_WARNING, "The controller is waiting for an encryption key to unlock this encrypted logical drive."},
    {LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE,
     LD::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_TRUE, KVR_STATUS_WARNING,
     "This logical drive is using a volatile key."},
};

// Any of the three uncorrected-error values gives the one message.
constexpr char const* uncorrectedErrorValues[] = {
    LD::ATTR_VALUE_SURFACE_ANALYSIS_UNCORRECTED_ERROR_BOTH_PASSES,
    LD::ATTR_VALUE_SURFACE_ANALYSIS_UNCORRECTED_ERROR_CURRENT_PASS,
    LD::ATTR_VALUE_SURFACE_ANALYSIS_UNCORRECTED_ERROR_PREVIOUS_PASS,
};

constexpr AttributeRule sedLockedRule[] = {
    {LD::ATTR_NAME_STATUS, LD::ATTR_VALUE_STATUS_SED_LOCKED, KVR_STATUS_WARNING,
     "This logical drive has been configured with one or more SEDs that are in a locked state. The volume may be "
     "inaccessible."},
};

void statusMessage(Core::Device const& drive, std::string const& status, StatusMessages& messages)
{
    if (status != LD::ATTR_VALUE_STATUS_ERASE_IN_PROGRESS) {
        pushFirstMatch(messages, status, logicalDriveStatusRows);
    } else if (!drive.hasAttribute(LD::ATTR_NAME_ERASE_STATUS)) {
        messages.pushStatusMessage(KVR_STATUS_WARNING, eraseWithoutStatus);
    } else if (!pushFirstMatch(messages, drive.getValueFor(LD::ATTR_NAME_ERASE_STATUS), logicalDriveEraseRows)) {
        messages.pushStatusMessage(KVR_STATUS_WARNING, eraseOtherStatus);
    }
}

void furtherConditions(Core::Device const& drive, StatusMessages& messages)
{
    // The state list holds exactly the lock-up value.
    bool const lockUp = drive.hasAttribute(LD::ATTR_NAME_STATE) &&
                        memberText(drive, LD::ATTR_NAME_STATE) == LD::ATTR_VALUE_STATE_POTENTIAL_STRIPE_SIZE_LOCK_UP;
    if (lockUp) {
        messages.pushStatusMessage(KVR_STATUS_WARNING, lockUpPrefixed);
    }
    pushEveryMatch(messages, drive, pathRule);
    if (lockUp) {
        messages.pushStatusMessage(KVR_STATUS_WARNING, lockUpPlain);
    }
    if (drive.hasAttributeAndIs(LD::ATTR_NAME_IS_VOLUME_HIDDEN, LD::ATTR_VALUE_IS_VOLUME_HIDDEN_TRUE) &&
        !drive.hasAttributeAndIs(LD::ATTR_NAME_LOGICAL_DRIVE_TYPE, LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE)) {
        messages.pushStatusMessage(KVR_STATUS_INFORMATIONAL,
                                   "This logical drive is hidden and not accessible from the operating system.");
    }
    pushEveryMatch(messages, drive, orphanAlignmentKeyRules);
    for (char const* value : uncorrectedErrorValues) {
        if (drive.hasAttributeAndIs(LD::ATTR_NAME_SURFACE_ANALYSIS_UNCORRECTED_ERROR, value)) {
            messages.pushStatusMessage(KVR_STATUS_WARNING,
                                       "This logical drive has Unrecoverable Media Errors Detected on Drives during "
                                       "previous Rebuild or Background Surface Analysis (ARM) scan.\n"
                                       "Errors will be fixed automatically when the sector(s) are overwritten.\n"
                                       "Backup and Restore are recommended.");
            break;
        }
    }
    pushEveryMatch(messages, drive, sedLockedRule);
}

} // namespace

void logicalDriveStatus(DevicePtr const& drive, StatusMessages& messages)
{
    std::string const status = drive->getValueFor(LD::ATTR_NAME_STATUS);
    if (drive->hasAttribute(LD::ATTR_NAME_PARITY_INITIALIZATION_STATUS) &&
        !pushFirstMatch(messages, status, rapidParityRows)) {
        pushFirstMatch(messages, drive->getValueFor(LD::ATTR_NAME_PARITY_INITIALIZATION_STATUS), backgroundParityRows);
    }
    statusMessage(*drive, status, messages);
    furtherConditions(*drive, messages);
}

} // namespace TVKSDL_PRIVATE::StatusRules
