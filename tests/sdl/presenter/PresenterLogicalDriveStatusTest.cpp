// Status messages of logical drives: parity initialisation, status, and the
// further conditions.

#include <gtest/gtest.h>

#include <string>

#include "StatusCases.h"

namespace PresenterLogicalDriveStatusTest {

namespace {

using namespace StatusTest;
using PresenterTest::Attributes;

char const LOGICAL_DRIVE[] = "ATTR_VALUE_TYPE_LOGICAL_DRIVE";

// A case for one logical drive carrying `attributes`.
StatusCase drive(std::string name, Attributes attributes, Messages expected, std::vector<std::string> state = {})
{
    StatusCase c{std::move(name), {{"ld", LOGICAL_DRIVE, "", std::move(attributes)}}, "ld", std::move(expected)};
    if (!state.empty()) {
        c.lists.push_back({"ld", "ATTR_NAME_STATE", std::move(state)});
    }
    return c;
}

char const STATUS[] = "ATTR_NAME_STATUS";
char const PARITY[] = "ATTR_NAME_PARITY_INITIALIZATION_STATUS";
char const ERASE[] = "ATTR_NAME_ERASE_STATUS";
char const LOCK_UP[] = "ATTR_VALUE_STATE_POTENTIAL_STRIPE_SIZE_LOCK_UP";

char const RPI_IN_PROGRESS[] =
    "Logical drive status: Offline rapid parity initialization is currently in progress on this logical drive. The "
    "logical drive will not be available to the operating system until the initialization process completes. Most "
    "operations on the logical drive will not be available while the initialization process is in progress.";
char const ERASE_IN_PROGRESS[] = "Logical drive status: The logical drive is offline from having an erase in progress.";
char const ERASE_OTHER[] =
    "Drive Offline due to Erase Operation: The logical drive is offline from having an erase in progress.";
char const LOCK_UP_PREFIXED[] =
    "Logical drive status: This logical drive has a high physical drive count as well as a high strip size value "
    "such that a controller lock up could occur. It is recommended that the stripe size be migrated to a lower "
    "value.";
char const LOCK_UP_PLAIN[] =
    "This logical drive has a high physical drive count as well as a high strip size value such that a controller "
    "lock up could occur. It is recommended that the stripe size be migrated to a lower value.";
char const HIDDEN[] = "This logical drive is hidden and not accessible from the operating system.";

TEST(PresenterLogicalDriveStatus, ParityStatusAndConditions)
{
    StatusCase const cases[] = {
        drive("rapid parity initialisation without a parity status", {{STATUS, "ATTR_VALUE_STATUS_RPI_IN_PROGRESS"}},
              {}),
        drive("queued rapid parity initialisation without a parity status", {{STATUS, "ATTR_VALUE_STATUS_RPI_QUEUED"}},
              {}),
        drive("rapid before background parity initialisation",
              {{STATUS, "ATTR_VALUE_STATUS_RPI_IN_PROGRESS"},
               {PARITY, "ATTR_VALUE_PARITY_INITIALIZATION_STATUS_IN_PROGRESS"}},
              {{RPI_IN_PROGRESS, W}}),
        drive("failed drive whose parity initialisation has not started",
              {{STATUS, "ATTR_VALUE_STATUS_FAILED"}, {PARITY, "ATTR_VALUE_PARITY_INITIALIZATION_STATUS_NOT_STARTED"}},
              {{"Logical drive status: This logical drive has failed and cannot be used. All data on this logical "
                "drive has been lost.",
                C},
               {"Logical drive status: Background parity initialization is currently queued on this logical drive. "
                "Background parity initialization will start when I/O is performed on the drive. When background "
                "parity initialization completes, the performance of the logical drive will improve.",
                I}}),
        drive("locked SEDs", {{STATUS, "ATTR_VALUE_STATUS_SED_LOCKED"}},
              {{"This logical drive has been configured with one or more SEDs that are in a locked state. The volume "
                "may be inaccessible.",
                W}}),
        drive("OK", {{STATUS, "ATTR_VALUE_STATUS_OK"}}, {}),
        drive("locked by the controller's SED management", {{STATUS, "ATTR_VALUE_STATUS_MANAGED_SED_LOCKED"}}, {}),
        drive("erase without an erase status", {{STATUS, "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS"}},
              {{ERASE_IN_PROGRESS, W}}),
        drive("queued for erase",
              {{STATUS, "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS"}, {ERASE, "ATTR_VALUE_ERASE_STATUS_QUEUED_FOR_ERASE"}},
              {{"Logical drive status: The logical drive is queued for erase.", W}}),
        drive("erasing", {{STATUS, "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS"}, {ERASE, "ATTR_VALUE_ERASE_STATUS_ERASING"}},
              {{ERASE_OTHER, W}}),
        drive("an empty erase status", {{STATUS, "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS"}, {ERASE, ""}},
              {{ERASE_OTHER, W}}),
        drive("a state list of the lock-up value", {}, {{LOCK_UP_PREFIXED, W}, {LOCK_UP_PLAIN, W}}, {LOCK_UP}),
        drive("the lock-up value twice", {}, {}, {LOCK_UP, LOCK_UP}),
        drive("the lock-up value and another state", {}, {}, {LOCK_UP, "ATTR_VALUE_STATE_OTHER"}),
        drive("a hidden cache drive",
              {{"ATTR_NAME_IS_VOLUME_HIDDEN", "ATTR_VALUE_IS_VOLUME_HIDDEN_TRUE"},
               {"ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE"}},
              {}),
        drive("a hidden data drive",
              {{"ATTR_NAME_IS_VOLUME_HIDDEN", "ATTR_VALUE_IS_VOLUME_HIDDEN_TRUE"},
               {"ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA"}},
              {{HIDDEN, I}}),
        drive("a hidden drive without a type", {{"ATTR_NAME_IS_VOLUME_HIDDEN", "ATTR_VALUE_IS_VOLUME_HIDDEN_TRUE"}},
              {{HIDDEN, I}}),
        drive("an unaligned split-mirror orphan with a path failure",
              {{STATUS, "ATTR_VALUE_STATUS_RECOVERING"},
               {"ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN"},
               {"ATTR_NAME_ALIGNED", "ATTR_VALUE_ALIGNED_FALSE"},
               {"ATTR_NAME_MULTI_DOMAIN_STATUS", "ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE"}},
              {{"Logical drive status: The array controller is rebuilding this logical drive", W},
               {"Redundant Path Failure: The logical drive is degraded due to the loss of a redundant path.", W},
               {"This logical drive is a backup drive whose primary drive cannot be matched. This may happen after "
                "settings are changed on the primary drive.",
                W},
               {"Logical drive status: This logical drive is not aligned to the array's optimal physical drive block "
                "size. Performance of this logical drive will be degraded until it is re-aligned using the Vela "
                "Storage Administrator.",
                W}}),
        drive("no uncorrected media errors",
              {{"ATTR_NAME_SURFACE_ANALYSIS_UNCORRECTED_ERROR", "ATTR_VALUE_SURFACE_ANALYSIS_UNCORRECTED_ERROR_NONE"}},
              {}),
        drive("uncorrected media errors on both passes",
              {{"ATTR_NAME_SURFACE_ANALYSIS_UNCORRECTED_ERROR",
                "ATTR_VALUE_SURFACE_ANALYSIS_UNCORRECTED_ERROR_BOTH_PASSES"}},
              {{"This logical drive has Unrecoverable Media Errors Detected on Drives during previous Rebuild or "
                "Background Surface Analysis (ARM) scan.\nErrors will be fixed automatically when the sector(s) are "
                "overwritten.\nBackup and Restore are recommended.",
                W}}),
        drive("encrypted without a key, waiting for one",
              {{STATUS, "ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_WITHOUT_KEY"},
               {"ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT", "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT_TRUE"},
               {"ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE",
                "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_FALSE"}},
              {{"Logical drive status: Offline because it is encrypted and has no key.", I},
               {"The controller is waiting for an encryption key to unlock this encrypted logical drive.", W}}),
    };
    expectCases(cases);
}

} // namespace

}  // namespace PresenterLogicalDriveStatusTest
