// The operation dump's copy of a dump tree's failure records: each record
// the report shows, by its section's name, listing the same fields.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "diagnostics/DumpTestSupport.h"
#include "diagnostics/ReadDeviceDiagnosticInfo.h"
#include "diagnostics/frame/DumpAnnotation.h"
#include "diagnostics/frame/DumpFailureRecords.h"
#include "storage/devices/FailureRecords.h"
#include "sysmod/transport/NotSentReasons.h"

namespace DumpFailureRecordsTest {

namespace {

using namespace DiagnosticsTest;
using Operations::ReadDeviceDiagnosticInfo;
using Failure = Storage::FindingFailures::Failure;

// Copies the collected attributes into a plain map, so one comparison catches missing, surplus and
// wrongly worded records together.
std::map<std::string, std::string> recordsOf(NodePtr const& tree)
{
    Core::AttributeSource records;
    CollectFailureRecords(tree, records);
    std::map<std::string, std::string> found;
    for (auto it = records.beginAttribute(); it != records.endAttribute(); ++it) {
        found[it->first] = records.getValueFor(it->first);
    }
    return found;
}

TEST(DumpFailureRecords, EachRecordOfTheTreeByItsSectionsNameWithItsFields)
{
    NodePtr const root = section("root");
    // A section read whole, and one whose members hold a record below it:
    // neither is a record of its own.
    DumpAnnotation::addHandMember(DumpAnnotation::addStructure(root, "IDENTIFY_CONTROLLER"), "char []",
                                  Core::AttributeValue(std::uint64_t{4}), "sSerialNumber", "S123");
    NodePtr const holder = DumpAnnotation::addStructure(root, "VELA_CONFIGURATION");
    // This record lies below another section and not directly under the root. Neither NESTED nor
    // its holder appears in the expected map.
    ReadDeviceDiagnosticInfo::RecordNotRead("NESTED", holder, nullptr, "deeper");
    // The last two values are the bytes received and the bytes needed: 12 prints as 0x0000000C and
    // 0x400 as 0x00000400. The failures below that leave them out get no byte counts in their
    // text.
    Failure shortAnswer{0, 0x0002, 0, 0, 0, 0, 12, 0x400};
    // The variation becomes part of the record's name, in upper case and with underscores for the
    // spaces, so records of different drives stay apart.
    ReadDeviceDiagnosticInfo::RecordCommandFailure(shortAnswer, "LOGICAL_DRIVE_CONFIG", root, "Logical Drive 2");
    ReadDeviceDiagnosticInfo::RecordCommandFailure(Failure{0, 1, 8, 0, 0, 0}, "SENSE_MNP_STATISTICS", root,
                                                   Tree::ATTR_VALUE_VARIATION_MNP_SINCE_FACTORY);
    // A request that was not sent carries its reason in the low-level status. The record then
    // shows both the number, 0x00000059, and the matching text behind "Not Read".
    auto const unsent = static_cast<std::int32_t>(Core::SysMod::NOT_SENT_NO_UNIT_ADDRESS);
    ReadDeviceDiagnosticInfo::RecordCommandFailure(Failure{unsent, 0, 0, 0, 0, 0}, "VPD_PAGE_80", root, nullptr);
    // Three reads the report names alike: each keeps its record.
    ReadDeviceDiagnosticInfo::RecordCommandFailure(Failure{5, 0, 0, 0, 0, 0}, "BACKPLANE", root, nullptr);
    ReadDeviceDiagnosticInfo::RecordNotRead("BACKPLANE", root, nullptr, "an earlier read failed");
    // Identical to the call before it, name and text alike. It must still get its own entry,
    // numbered _3, and not be merged with _2.
    ReadDeviceDiagnosticInfo::RecordNotRead("BACKPLANE", root, nullptr, "an earlier read failed");
    // Free-form fields take the same path. The field names are turned into the report's wording:
    // wDeviceNumber becomes "Device Number" and sNotRead becomes "Not Read:".
    ReadDeviceDiagnosticInfo::RecordFields({Storage::FailureRecordFieldOf("wDeviceNumber", "0x0001 0x0002"),
                                            Storage::FailureRecordFieldOf("sNotRead", "no drive answered")},
                                           "CONFIGURATION_DATA", root, nullptr);
    // Covers the four status fields that are zero in the short answer. The statistics record is
    // written out in full below because its SCSI status is 0x08.
    std::string const status = ", SCSI Status 0x00, Sense Key 0x00, ASC 0x00, ASCQ 0x00";
    EXPECT_EQ(recordsOf(root),
              (std::map<std::string, std::string>{
                  {"ATTR_NAME_LOGICAL_DRIVE_CONFIG_LOGICAL_DRIVE_2_FAILURE",
                   "Command Status 0x0002" + status + ", Bytes Received 0x0000000C, Bytes Needed 0x00000400"},
                  {"ATTR_NAME_SENSE_MNP_STATISTICS_MNP_SINCE_FACTORY_FAILURE",
                   "Command Status 0x0001, SCSI Status 0x08, Sense Key 0x00, ASC 0x00, ASCQ 0x00"},
                  {"ATTR_NAME_VPD_PAGE_80_FAILURE", std::string("Low Level Status 0x00000059, Not Read: ") +
                                                        Core::SysMod::NotSentReason(unsent)},
                  {"ATTR_NAME_BACKPLANE_FAILURE", "Low Level Status 0x00000005"},
                  {"ATTR_NAME_BACKPLANE_2_FAILURE", "Not Read: an earlier read failed"},
                  {"ATTR_NAME_BACKPLANE_3_FAILURE", "Not Read: an earlier read failed"},
                  {"ATTR_NAME_CONFIGURATION_DATA_FAILURE", "Device Number 0x0001 0x0002, Not Read: no drive answered"},
              }));
    // A null tree is allowed and yields no records.
    EXPECT_TRUE(recordsOf(NodePtr()).empty());
}

// The dump lists of a section what the failure made it of: the record's
// text of that failure, whatever its kind.
TEST(DumpFailureRecords, TheDumpsTextIsTheFailuresRecord)
{
    // All the numeric fields are zero here, so the text alone marks this as a failure.
    Failure implausible{};
    implausible.implausible = "names drive 300";
    // Four kinds: a check condition with sense data, a low-level error of -5 that has controller
    // statuses set as well, an implausible answer, and a short one with 8 of 0x5EC (1516) bytes.
    for (Failure const& failure : {Failure{0, 1, 2, 5, 0x24, 0}, Failure{-5, 1, 8, 0, 0, 0}, implausible,
                                   Failure{0, 2, 0, 0, 0, 0, 8, 0x5EC}}) {
        NodePtr const root = section("root");
        ReadDeviceDiagnosticInfo::RecordCommandFailure(failure, "SENSE_FEATURE", root, nullptr);
        // The expected text comes from FailureRecordText for the same failure, so this ties the
        // dump's wording to that function for every kind. The literal wording is pinned in the
        // test above.
        EXPECT_EQ(recordsOf(root), (std::map<std::string, std::string>{
                                       {"ATTR_NAME_SENSE_FEATURE_FAILURE", Storage::FailureRecordText(failure)}}));
    }
}

} // namespace

}  // namespace DumpFailureRecordsTest
