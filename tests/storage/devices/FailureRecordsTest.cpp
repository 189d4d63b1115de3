// The operation dump's failure records: one attribute per finding failure,
// named by its structure and unit, giving the status fields the report's
// record lists; a later publish replaces every earlier record.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/attributes/AttributeSource.h"
#include "storage/devices/FailureRecords.h"
#include "sysmod/transport/NotSentReasons.h"

namespace FailureRecordsTest {

namespace {

using Storage::FindingFailures;

std::map<std::string, std::string> attributesOf(Core::AttributeSource const& device)
{
    std::map<std::string, std::string> found;
    for (auto it = device.beginAttribute(); it != device.endAttribute(); ++it) {
        found[it->first] = device.getValueFor(it->first);
    }
    return found;
}

TEST(FailureRecords, TextOfEachKindOfFailure)
{
    struct Case {
        char const* what;
        FindingFailures::Failure failure;
        std::string text;
    };
    FindingFailures::Failure implausible{};
    implausible.implausible = "names drive 300";
    Case const cases[] = {
        {"a status", {0, 0x0001, 0x08, 0, 0, 0}, "Command Status 0x0001, SCSI Status 0x08, Sense Key 0x00, ASC 0x00, ASCQ 0x00"},
        {"sense", {0, 0x0001, 0x02, 0x02, 0x04, 0x01},
         "Command Status 0x0001, SCSI Status 0x02, Sense Key 0x02, ASC 0x04, ASCQ 0x01"},
        {"a short answer: the bytes that came and those needed", {0, 0x0002, 0, 0, 0, 0, 8, 0x5EC},
         "Command Status 0x0002, SCSI Status 0x00, Sense Key 0x00, ASC 0x00, ASCQ 0x00, Bytes Received 0x00000008, "
         "Bytes Needed 0x000005EC"},
        {"an answer that cannot be what was asked", implausible,
         "Command Status 0x0000, SCSI Status 0x00, Sense Key 0x00, ASC 0x00, ASCQ 0x00, Implausible Answer: names "
         "drive 300"},
        {"a request that never completed: its other fields mean nothing", {-5, 0x0001, 0x08, 0, 0, 0},
         "Low Level Status 0xFFFFFFFB"},
        {"one the system layer did not send, and why",
         {static_cast<std::int32_t>(Core::SysMod::NOT_SENT_NO_UNIT_ADDRESS), 0, 0, 0, 0, 0},
         std::string("Low Level Status 0x00000059, Not Read: ") +
             Core::SysMod::NotSentReason(static_cast<std::int32_t>(Core::SysMod::NOT_SENT_NO_UNIT_ADDRESS))},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(Storage::FailureRecordText(c.failure), c.text) << c.what;
    }
}

TEST(FailureRecords, OneAttributePerRecordReplacingTheEarlierOnes)
{
    EXPECT_EQ(Storage::FailureRecordName("SENSE_FEATURE", ""), "ATTR_NAME_SENSE_FEATURE_FAILURE");
    EXPECT_EQ(Storage::FailureRecordName("LOGICAL_DRIVE_CONFIG", "Logical Drive 2"),
              "ATTR_NAME_LOGICAL_DRIVE_CONFIG_LOGICAL_DRIVE_2_FAILURE");
    EXPECT_EQ(Storage::FailureRecordName("PAGE_LIST", "Node /dev/sda"), "ATTR_NAME_PAGE_LIST_NODE_DEV_SDA_FAILURE");

    Core::AttributeSource device;
    device.Receive("ATTR_NAME_STATUS", Core::AttributeValue("ATTR_VALUE_STATUS_OK"));
    FindingFailures failures;
    failures.add("SENSE_FEATURE", "", {0, 1, 8, 0, 0, 0}, true);
    failures.add("LOGICAL_DRIVE_CONFIG", "Logical Drive 2", {0, 2, 0, 0, 0, 0});
    Storage::PublishFailureRecords(device, failures);
    std::string const busy = "Command Status 0x0001, SCSI Status 0x08, Sense Key 0x00, ASC 0x00, ASCQ 0x00";
    std::string const status2 = "Command Status 0x0002, SCSI Status 0x00, Sense Key 0x00, ASC 0x00, ASCQ 0x00";
    EXPECT_EQ(attributesOf(device), (std::map<std::string, std::string>{
                                        {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"},
                                        {"ATTR_NAME_SENSE_FEATURE_FAILURE", busy},
                                        {"ATTR_NAME_LOGICAL_DRIVE_CONFIG_LOGICAL_DRIVE_2_FAILURE", status2},
                                    }));

    // The read that failed answered since: its record goes, the others stay.
    failures.forget("SENSE_FEATURE", "");
    Storage::PublishFailureRecords(device, failures);
    EXPECT_EQ(attributesOf(device), (std::map<std::string, std::string>{
                                        {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"},
                                        {"ATTR_NAME_LOGICAL_DRIVE_CONFIG_LOGICAL_DRIVE_2_FAILURE", status2},
                                    }));
}

} // namespace

} // namespace FailureRecordsTest
