// Status messages of physical drives, behind an array controller and seen
// without one.

#include <gtest/gtest.h>

#include <string>

#include "StatusCases.h"

namespace PresenterPhysicalDriveStatusTest {

namespace {

using namespace StatusTest;
using PresenterTest::Attributes;

// Feeds device trees with chosen attributes to the status rules of a physical drive and compares
// the resulting messages, text and severity together. The two builders below cut the boilerplate:
// one makes a lone drive, the other puts a drive under a controller whose vendor id decides the
// outcome. The first test hands its table to the shared runner from StatusCases.h; the second
// calls statusOf itself, once for each of the two drive types. Texts are compared in full, so a
// reworded message in the presenter has to be reworded here too.
char const CONTROLLER[] = "ATTR_VALUE_TYPE_ARRAY_CONTROLLER";
char const DRIVE[] = "ATTR_VALUE_TYPE_PHYSICAL_DRIVE";
// Stands for a drive seen without an array controller; the NVMe case and the second test use it in
// place of DRIVE.
char const NON_ARRAY_DRIVE[] = "ATTR_VALUE_TYPE_NON_VELAARRAY_PHYSICAL_DRIVE";

char const STATUS[] = "ATTR_NAME_STATUS";
char const ERASE[] = "ATTR_NAME_ERASE_STATUS";
char const WEAROUT[] = "ATTR_NAME_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT";
char const DAYS_56[] = "ATTR_NAME_EXINFO_HAS_56DAY_WARNING";
char const UTILIZATION[] = "ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING";
// The utilization flag carries one of several values, not true or false: 5 percent, 2 percent,
// none or unknown. Its cases therefore spell out the level that is expected back in the text.
char const PERCENT_5[] = "ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_5PERCENT";
char const PERCENT_2[] = "ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_2PERCENT";
char const DAYS_56_TRUE[] = "ATTR_VALUE_EXINFO_HAS_56DAY_WARNING_TRUE";
char const FW_UPDATE[] = "ATTR_NAME_DRIVE_REQUIRES_FW_UPDATE";
char const FW_UPDATE_TRUE[] = "ATTR_VALUE_DRIVE_REQUIRES_FW_UPDATE_TRUE";

// Expected both when the erase status is absent and when it is ATTR_VALUE_ERASE_STATUS_NONE, so
// this is the fallback text. A failed erase has a longer text of its own, written out in its case.
char const ERASE_IN_PROGRESS[] =
    "Drive Offline due to Erase Operation: The physical drive is offline from having an erase in progress.";
char const WORN_OUT[] =
    "SSD has reached the maximum rated usage limit for writes (wearout) and should be replaced immediately.";
// The pieces of a literal are joined without a separator, so the blank at the end of each piece
// belongs to the message. Dropping one would run two words together and fail the comparison.
char const AUTHENTICATION_FAILED[] =
    "Drive authentication failed. The device failed at least one test and cannot be authenticated as a genuine "
    "QUEVAR device. I/O operations to the device will not be affected, but the Vela Array controller will not "
    "control the LEDs to this device.";
char const CARRIER_FAILED[] =
    "Device carrier authentication failed. This is not an authentic QUEVAR carrier. I/O operations to the device "
    "will not be affected, but the Vela Array controller will not control the LEDs to this device.";
// Expected beside the text of a failed drive as well as alone: the unread role adds a message and
// does not replace the one for the status.
char const ROLE_UNKNOWN[] =
    "Role unknown: a logical drive configuration of the controller could not be read, so whether this drive holds "
    "data (as a data, spare or transient data drive) is not known. Its status is not decided, and commands that "
    "would write to it are not offered.";
// One text serves two causes, wear support that is unknown and a utilization warning that is
// unknown.
char const WEAR_UNREAD[] = "The SSD wear information could not be read. Its wear, and whether it nears its "
                           "wear-out or is predicted to fail, are not known.";
char const PREDICTIVE_FAILURE[] =
    "Physical drive status: Predictive failure. This physical drive is predicted to fail soon.";

// A case for one drive of an array controller carrying `attributes`.
StatusCase drive(std::string name, Attributes attributes, Messages expected)
{
    // The node and the last lookup key must both say "pd", since the key picks the device whose
    // status is read. The empty third field means no parent, so these rules are exercised without
    // a controller in the tree.
    return {std::move(name), {{"pd", DRIVE, "", std::move(attributes)}}, "pd", std::move(expected)};
}

// A drive failing both authentications below a controller that reports
// `vendor` (nullptr: no vendor id).
StatusCase authentication(std::string name, char const* vendor, Messages expected)
{
    // The controller name is present in every authentication case, including those that expect no
    // message. The vendor id is thus the one thing that varies between them.
    Attributes controller{{"ATTR_NAME_CONTROLLER_NAME", "ATTR_VALUE_CONTROLLER_NAME_OSPREL"}};
    // A null vendor leaves the attribute out altogether, which is a different input from an
    // attribute with an empty value.
    if (vendor != nullptr) {
        controller.push_back({"ATTR_NAME_CONTROLLER_VENDOR_ID", vendor});
    }
    // The drive's third field repeats the controller's id and so places the drive below it. Both
    // authentications fail on purpose: a recognised vendor has to give two messages, and an
    // unrecognised one none, although the drive's attributes are the same.
    return {std::move(name),
            {{"controller", CONTROLLER, "", controller},
             {"pd", DRIVE, "controller",
              {{"ATTR_NAME_DRIVE_AUTHENTICATION_STATUS", "ATTR_VALUE_DRIVE_AUTHENTICATION_STATUS_FAIL"},
               {"ATTR_NAME_CARRIER_AUTHENTICATION_STATUS", "ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_FAIL"}}}},
            "pd",
            std::move(expected)};
}

// Covers the rules one group at a time. Within the wear group the messages exclude one another:
// worn out silences the 56-day and percentage warnings, while days and percentage together give
// one combined text instead of two. The full wear log is independent and is still told beside the
// worn-out message. For example, worn out plus 56 days plus 2 % plus a full log gives two
// messages, not four.
TEST(PresenterPhysicalDriveStatus, StatusWearAuthenticationFirmwareAndKeys)
{
    // Details the entries pin down: vendor "  QV " counts like "Quevar" because outer blanks do
    // not matter, but "qv" does not, because case does. The firmware text keeps the model as it
    // came, so "KR-4100 " leaves a blank before the full stop; a missing model leaves an empty
    // place after "Drive model: ", and the minimum version is appended only when present. Flags
    // that are FALSE, as in the sanitize and NVMe entries, add nothing.
    StatusCase const cases[] = {
        drive("erase without an erase status", {{STATUS, "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS"}},
              {{ERASE_IN_PROGRESS, W}}),
        drive("erase with an erase status without a row",
              {{STATUS, "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS"}, {ERASE, "ATTR_VALUE_ERASE_STATUS_NONE"}},
              {{ERASE_IN_PROGRESS, W}}),
        drive("erase that failed",
              {{STATUS, "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS"}, {ERASE, "ATTR_VALUE_ERASE_STATUS_FAILED"}},
              {{"Drive Offline due to Erase Operation: The physical drive is offline and the erase process has been "
                "failed. The drive may now be brought online through the re-enable erased drive command in Vela "
                "Storage Administrator.",
                W}}),
        // A role that went unread is told whatever the status says.
        drive("role unknown", {{"ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_UNKNOWN"},
                               {STATUS, "ATTR_VALUE_STATUS_ROLE_UNKNOWN"}},
              {{ROLE_UNKNOWN, W}}),
        drive("role unknown, failed",
              {{"ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_UNKNOWN"}, {STATUS, "ATTR_VALUE_STATUS_FAILED"}},
              {{"The physical drive has failed.", C}, {ROLE_UNKNOWN, W}}),
        drive("failed drive whose key is not found",
              {{STATUS, "ATTR_VALUE_STATUS_FAILED"},
               {"ATTR_NAME_ENCRYPTION_KEK_NOT_FOUND", "ATTR_VALUE_ENCRYPTION_KEK_NOT_FOUND_TRUE"}},
              {{"The physical drive has failed.", C},
               {"The Drive Key was not found on the remote key manager for this drive.", C}}),
        drive("worn out, whatever the other wear flags say",
              {{WEAROUT, "ATTR_VALUE_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT_TRUE"},
               {DAYS_56, DAYS_56_TRUE},
               {UTILIZATION, PERCENT_2},
               {"ATTR_NAME_EXINFO_LOG_FULL", "ATTR_VALUE_EXINFO_LOG_FULL_TRUE"}},
              {{WORN_OUT, W}, {"The SSD Wear Gauge log is full. Wear Gauge parameters are not available.", W}}),
        drive("56 days and 5 %", {{DAYS_56, DAYS_56_TRUE}, {UTILIZATION, PERCENT_5}},
              {{"SSD has less than 5% of usage remaining before wearout. It has less than an estimated 56 days before "
                "it reaches the maximum usage limit and should be replaced as soon as possible.",
                I}}),
        drive("56 days and 2 %", {{DAYS_56, DAYS_56_TRUE}, {UTILIZATION, PERCENT_2}},
              {{"SSD has less than 2% of usage remaining before wearout. It has less than an estimated 56 days before "
                "it reaches the maximum usage limit and should be replaced as soon as possible.",
                I}}),
        drive("56 days alone", {{DAYS_56, DAYS_56_TRUE}},
              {{"SSD has less than an estimated 56 days before it reaches the maximum usage limit for writes "
                "(wearout) and should be replaced as soon as possible.",
                I}}),
        drive("5 % alone", {{DAYS_56, "ATTR_VALUE_EXINFO_HAS_56DAY_WARNING_FALSE"}, {UTILIZATION, PERCENT_5}},
              {{"SSD has less than 5% usage remaining before wearout.", I}}),
        drive("2 % alone", {{UTILIZATION, PERCENT_2}}, {{"SSD has less than 2% usage remaining before wearout.", I}}),
        drive("no wear", {{UTILIZATION, "ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_NONE"}}, {}),
        // Wear reads that failed: the state they would have warned of is
        // unknown, and said so.
        drive("wear support unread", {{"ATTR_NAME_EXINFO_SUPPORTED", "ATTR_VALUE_EXINFO_SUPPORTED_UNKNOWN"}},
              {{WEAR_UNREAD, W}}),
        drive("utilization unread beside the hours",
              {{"ATTR_NAME_EXINFO_SUPPORTED", "ATTR_VALUE_EXINFO_SUPPORTED_TRUE"},
               {UTILIZATION, "ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_UNKNOWN"}},
              {{WEAR_UNREAD, W}}),
        authentication("vendor \"QV\" padded with blanks", "  QV ",
                       {{AUTHENTICATION_FAILED, W}, {CARRIER_FAILED, W}}),
        authentication("vendor \"Quevar\"", "Quevar", {{AUTHENTICATION_FAILED, W}, {CARRIER_FAILED, W}}),
        authentication("vendor \"qv\"", "qv", {}),
        authentication("no vendor id", nullptr, {}),
        drive("firmware update with model and minimum revision",
              {{FW_UPDATE, FW_UPDATE_TRUE}, {"ATTR_NAME_DRIVE_MODEL", "KR-4100 "}, {"ATTR_NAME_MIN_GOOD_FIRMWARE_REVISION", "B2"}},
              {{"Firmware update recommended. Drive model: KR-4100 . Minimum required firmware version: B2", W}}),
        drive("firmware update with a model alone", {{FW_UPDATE, FW_UPDATE_TRUE}, {"ATTR_NAME_DRIVE_MODEL", "KR-4100"}},
              {{"Firmware update recommended. Drive model: KR-4100", W}}),
        drive("firmware update with a minimum revision alone",
              {{FW_UPDATE, FW_UPDATE_TRUE}, {"ATTR_NAME_MIN_GOOD_FIRMWARE_REVISION", "B2"}},
              {{"Firmware update recommended. Drive model: . Minimum required firmware version: B2", W}}),
        drive("firmware update with neither", {{FW_UPDATE, FW_UPDATE_TRUE}},
              {{"Firmware update recommended. Drive model: ", W}}),
        drive("sanitize lock errors",
              {{"ATTR_NAME_SANITIZE_LOCK_ANTIFREEZE_ERROR", "ATTR_VALUE_SANITIZE_LOCK_ANTIFREEZE_ERROR_TRUE"},
               {"ATTR_NAME_SANITIZE_LOCK_FREEZE_ERROR", "ATTR_VALUE_SANITIZE_LOCK_FREEZE_ERROR_FALSE"}},
              {{"An error occurred when applying the sanitize anti-freeze lock policy to this device. The disk may "
                "need to be power-cycled for the policy to be applied correctly.",
                W}}),
        {"a non-array NVMe drive with predictive failure and health warnings",
         {{"nvme", NON_ARRAY_DRIVE, "",
           {{STATUS, "ATTR_VALUE_STATUS_PREDICTIVE_FAILURE"},
            {"ATTR_NAME_WARNING_AVAILABLE_SPARE_SPACE_BELOW_THRESHOLD",
             "ATTR_VALUE_WARNING_AVAILABLE_SPARE_SPACE_BELOW_THRESHOLD_TRUE"},
            {"ATTR_NAME_WARNING_TEMPERATURE_EXCEEDED_CRITICAL_THRESHOLD",
             "ATTR_VALUE_WARNING_TEMPERATURE_EXCEEDED_CRITICAL_THRESHOLD_FALSE"},
            {"ATTR_NAME_WARNING_DEVICE_RELIABILITY_DEGRADED", "ATTR_VALUE_WARNING_DEVICE_RELIABILITY_DEGRADED_TRUE"},
            {"ATTR_NAME_WARNING_MEDIA_IN_READ_ONLY_MODE", "ATTR_VALUE_WARNING_MEDIA_IN_READ_ONLY_MODE_FALSE"},
            {"ATTR_NAME_WARNING_VOLATILE_MEMORY_BACKUP_DEVICE_FAILED",
             "ATTR_VALUE_WARNING_VOLATILE_MEMORY_BACKUP_DEVICE_FAILED_FALSE"}}}},
         "nvme",
         {{PREDICTIVE_FAILURE, W},
          {"Available spare space below threshold.", W},
          {"Device reliability has been degraded due to significant media related errors or any internal error that "
           "degrades the device's reliabiity.",
           W}}},
    };
    // The table is passed without a count, so a new entry needs no other change here.
    expectCases(cases);
}

// Both drive types run the same rules on the same attributes.
TEST(PresenterPhysicalDriveStatus, BothDriveTypesShareTheRules)
{
    // Four attributes that trigger four separate rules, so a rule left out for one drive type
    // shows up as a missing message. Being const, the list is copied into the case on each round
    // and is intact for the second type.
    Attributes const attributes{{STATUS, "ATTR_VALUE_STATUS_REBUILDING"},
                                {"ATTR_NAME_MULTI_DOMAIN_STATUS", "ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE"},
                                {"ATTR_NAME_DRIVE_SED_QUAL", "ATTR_VALUE_DRIVE_SED_QUAL_IN_PROGRESS"},
                                {"ATTR_NAME_MASKED_FROM_HBA_HAS_RIS", "ATTR_VALUE_MASKED_FROM_HBA_HAS_RIS_TRUE"}};
    // One message for each attribute above, in the same order. The qualification in progress is
    // the one entry with severity I; the other three carry W.
    Messages const expected{
        {"Physical drive status: The data on the physical drive is being rebuilt.", W},
        {"Redundant Path Failure: The physical drive is degraded due to the loss of a redundant path.", W},
        {"Physical drive has SED qualification in progress.", I},
        {"The drive contains controller configuration data and has been disabled in order to protect the "
         "configuration data. Please run the 'Clear configuration data' command on the drive to re-enable it.",
         W}};
    // The two type names are arrays of different lengths; in the braced list they decay to
    // pointers, which lets one loop run over both.
    for (char const* type : {DRIVE, NON_ARRAY_DRIVE}) {
        // The type doubles as the case's name. Apart from that and the node's type, the two rounds
        // are identical, so a difference in the result can come only from the type.
        StatusCase const c{type, {{"drive", type, "", attributes}}, "drive", expected};
        // Both rounds are held against the same expected object, which is what proves the rules
        // are shared. The type is streamed because the loop would otherwise not tell which drive
        // type failed.
        EXPECT_EQ(statusOf(c), expected) << type;
    }
}

} // namespace

}  // namespace PresenterPhysicalDriveStatusTest
