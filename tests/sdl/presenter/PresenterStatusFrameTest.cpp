// Status messages: the frame (dispatch, severity fold, caller's map) and the
// rules of failed controllers, storage enclosures and arrays.

#include <gtest/gtest.h>

#include "StatusCases.h"
#include "sdl/presenter/StatusRules.h"

namespace PresenterStatusFrameTest {

namespace {

using namespace StatusTest;

// Checks how status messages travel from a device to the caller's map, and the rules for failed
// controllers, enclosures and arrays. The first test runs a table of device trees through the
// shared runner. The other two call the lower steps directly: displayStatus with no device, and
// StatusMessages, which collects pushes and then merges them into a map with writeTo. Together
// they fix what may happen to entries the map already holds: they survive unless a message with
// the same text is written.
char const FAILED_CONTROLLER[] = "ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER";
char const ENCLOSURE[] = "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE";
char const ARRAY[] = "ATTR_VALUE_TYPE_ARRAY";

// Starts with the colon so that it can follow either "Controller lockup error" or the same words
// with a code in brackets. The double blanks between sentences are part of the compared text.
char const LOCKUP_ADVICE[] = ": Restart the server and run a diagnostic report.  Install the latest version of "
                             "controller firmware.  If the condition persists, the controller may need to be "
                             "replaced or require service.";
char const ARRAY_FAILED[] = "Array status: The array has failed";
// Expected beside the failed status and the path failure in the last entry of the table: the gaps
// rule adds its message whatever the array's status already reported.
char const ARRAY_GAPS[] =
    "Array status: The array contains at least one free space fragment before or between logical drives. This "
    "condition does not affect the reliability or performance of existing logical drives. However, some array and "
    "logical drive operations will be unavailable until the space is consolidate and reclaimed.  Run the "
    "Consolidate Array Free Space operation.";
char const UNALIGNED[] = "Array status: This array contains at least one logical drive which is not aligned to the "
                         "optimal physical drive block size.";

// The HBA and the drive cage carry attributes that give messages on a failed controller or an
// enclosure. They give none here, so the device type is what selects the rules.
TEST(PresenterStatusFrame, FailedControllersEnclosuresAndArrays)
{
    // The first entry's last field fills the caller's map beforehand with the same two messages
    // that are expected afterwards, one of them with an empty text. Lock-up codes arrive as
    // decimal text and are shown in hexadecimal: 4660 is 4096 + 512 + 48 + 4, hence 1234h. Code 0
    // and an absent code both drop the brackets. A failed controller with an unlisted or absent
    // status still yields one entry, with empty text and severity C, so its map does not stay
    // empty.
    StatusCase const cases[] = {
        {"a type without rules leaves the caller's map as it was",
         {{"hba", "ATTR_VALUE_TYPE_HBA", "", {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_LOCKED_UP"}}}},
         "hba",
         {{"Earlier message", W}, {"", C}},
         {},
         {},
         {},
         {{"Earlier message", W}, {"", C}}},
        {"a drive cage neither",
         {{"cage", "ATTR_VALUE_TYPE_DRIVE_CAGE", "", {{"ATTR_NAME_FAN_STATUS", "ATTR_VALUE_FAN_STATUS_FAILURE"}}}},
         "cage",
         {}},
        {"lock-up code 4660",
         {{"failed", FAILED_CONTROLLER, "",
           {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_LOCKED_UP"},
            {"ATTR_NAME_FAILED_ARRAY_CONTROLLER_LOCKUP_CODE", "4660"}}}},
         "failed",
         {{std::string("Controller lockup error (code: 1234h)") + LOCKUP_ADVICE, C}}},
        {"lock-up code 0",
         {{"failed", FAILED_CONTROLLER, "",
           {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_LOCKED_UP"},
            {"ATTR_NAME_FAILED_ARRAY_CONTROLLER_LOCKUP_CODE", "0"}}}},
         "failed",
         {{std::string("Controller lockup error") + LOCKUP_ADVICE, C}}},
        {"lock-up without a code",
         {{"failed", FAILED_CONTROLLER, "", {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_LOCKED_UP"}}}},
         "failed",
         {{std::string("Controller lockup error") + LOCKUP_ADVICE, C}}},
        {"a listed failure",
         {{"failed", FAILED_CONTROLLER, "", {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OFFLINE"}}}},
         "failed",
         {{"Controller offline error.  The controller is currently offline. Please restart the system.", C}}},
        {"an unlisted failure gives one empty critical text",
         {{"failed", FAILED_CONTROLLER, "", {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"}}}},
         "failed",
         {{"", C}}},
        {"no status at all, the same",
         {{"failed", FAILED_CONTROLLER, "", {}}},
         "failed",
         {{"", C}}},
        {"failed fan and critical temperature",
         {{"box", ENCLOSURE, "",
           {{"ATTR_NAME_FAN_STATUS", "ATTR_VALUE_FAN_STATUS_FAILURE"},
            {"ATTR_NAME_TEMPERATURE_STATUS", "ATTR_VALUE_TEMPERATURE_STATUS_CRITICAL_CONDITION"},
            {"ATTR_NAME_POWER_SUPPLY_STATUS", "ATTR_VALUE_POWER_SUPPLY_STATUS_REDUNDANT"}}}},
         "box",
         {{"One or more fans have failed.", C},
          {"The enclosure is reporting a critical temperature status condition. Power off the enclosure "
           "immediately.",
           C}}},
        {"degraded fan, warning temperature and a degraded power supply",
         {{"box", ENCLOSURE, "",
           {{"ATTR_NAME_FAN_STATUS", "ATTR_VALUE_FAN_STATUS_DEGRADED"},
            {"ATTR_NAME_TEMPERATURE_STATUS", "ATTR_VALUE_TEMPERATURE_STATUS_WARNING_CONDITION"},
            {"ATTR_NAME_POWER_SUPPLY_STATUS", "ATTR_VALUE_POWER_SUPPLY_STATUS_REDUNDANT_DEGRADED"}}}},
         "box",
         {{"One or more fans are in a degraded state.", W},
          {"The enclosure is reporting a high temperature status.", W},
          {"One or more redundant power supplies in this enclosure has failed or is not plugged in correctly.", W}}},
        {"the cabling value alone",
         {{"box", ENCLOSURE, "",
           {{"ATTR_NAME_MULTI_DOMAIN_STATUS", "ATTR_VALUE_MULTI_DOMAIN_STATUS_CABLING_NOT_RECOMMENDED"}}}},
         "box",
         {{"Redundant Path Failure: Warning: Redundant I/0 modules of this storage box are not cabled in a "
           "recommened configuration.",
           W}}},
        {"split-mirror primary with unaligned drives",
         {{"array", ARRAY, "",
           {{"ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_PRIMARY"},
            {"ATTR_NAME_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES", "ATTR_VALUE_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES_TRUE"}}}},
         "array",
         {{"Array status: This is the primary array in a split mirror backup set. Some operations on this array "
           "are not allowed",
           I}}},
        {"split-mirror backup with unaligned drives",
         {{"array", ARRAY, "",
           {{"ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP"},
            {"ATTR_NAME_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES", "ATTR_VALUE_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES_TRUE"}}}},
         "array",
         {{"Array status: This is a split mirror backup array. Some operations on this array are not allowed.", I}}},
        {"another array type with unaligned drives",
         {{"array", ARRAY, "",
           {{"ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_DATA"},
            {"ATTR_NAME_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES", "ATTR_VALUE_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES_TRUE"}}}},
         "array",
         {{UNALIGNED, W}}},
        {"failed array with gaps and a path failure",
         {{"array", ARRAY, "",
           {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"},
            {"ATTR_NAME_ARRAY_HAS_GAPS", "ATTR_VALUE_ARRAY_HAS_GAPS_TRUE"},
            {"ATTR_NAME_MULTI_DOMAIN_STATUS", "ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE"}}}},
         "array",
         {{ARRAY_FAILED, C}, {ARRAY_GAPS, W}, {"Redundant Path Failure: Multi-domain path failure", W}}},
    };
    expectCases(cases);
}

TEST(PresenterStatusFrame, NoDeviceLeavesTheMapAlone)
{
    TVKSDL_PRIVATE::CKVRPresenter::TextMap messages;
    // An entry that was there before shows two things at once: the call neither clears the map nor
    // adds to it.
    messages["kept"] = W;
    // A default-constructed pointer refers to no device, so the call has to return before it reads
    // a type or an attribute.
    TVKSDL_PRIVATE::CKVRPresenter::displayStatus(PresenterTest::DevicePtr(), messages);
    EXPECT_EQ(copied(messages), (Messages{{"kept", W}}));
}

// The tail writes each message once with the highest severity it was pushed
// with, whatever the order of the pushes; it replaces an earlier entry of the
// same text and leaves the others.
TEST(PresenterStatusFrame, TailKeepsTheHighestSeverity)
{
    using TVKSDL_PRIVATE::StatusRules::StatusMessages;
    // Ten pushes with six different texts follow; each text names the order of its severities, so
    // a failure reads by itself.
    StatusMessages pushed;
    // Rising severity: the later push must win. The next pair falls, so keeping merely the last
    // push, or merely the first, would fail one of the two.
    pushed.pushStatusMessage(I, "info then critical");
    pushed.pushStatusMessage(C, "info then critical");
    pushed.pushStatusMessage(C, "critical then warning");
    pushed.pushStatusMessage(W, "critical then warning");
    pushed.pushStatusMessage(W, "warning then info");
    pushed.pushStatusMessage(I, "warning then info");
    // Equal severities must fold into one entry as well.
    pushed.pushStatusMessage(I, "twice");
    pushed.pushStatusMessage(I, "twice");
    // A severity outside the known ones is dropped: this text is absent from the expected map, and
    // the push does not disturb the others.
    pushed.pushStatusMessage("Severe", "unknown severity");
    // Pushed with W while the map below already holds the same text with C. The expected result is
    // W, so the highest severity is sought among the pushes only, not against the map.
    pushed.pushStatusMessage(W, "earlier");

    TVKSDL_PRIVATE::CKVRPresenter::TextMap messages;
    messages["earlier"] = C;
    // Its text is never pushed, so it must come through writeTo unchanged.
    messages["untouched"] = I;
    pushed.writeTo(messages);

    // Six entries: five of the six pushed texts, without the one of unknown severity, plus the
    // untouched one.
    EXPECT_EQ(copied(messages), (Messages{{"info then critical", C},
                                {"critical then warning", C},
                                {"warning then info", W},
                                {"twice", I},
                                {"earlier", W},
                                {"untouched", I}}));
}

} // namespace

}  // namespace PresenterStatusFrameTest
