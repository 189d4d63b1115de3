// The controller information read's visit of a discovered controller on the
// simulated platform: the commands it sends, the health it decides, its
// result, and the order of its publishers.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "storage/discovery/ControllerDiscoveryBench.h"
#include "common/streams/OutputStreamToBuffer.h"
#include "core/operations/OperationContext.h"
#include "storage/controller/ReadArrayControllerInfo.h"
#include "storage/devices/controllers/ArrayController.h"
#include "storage/operations/WriteBusRescanType.h"
#include "storage/vocabulary/MaintenanceVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerDiscoveryVocabulary.h"
#include "storage/vocabulary/controller/ControllerCacheVocabulary.h"
#include "storage/vocabulary/controller/ControllerModelVocabulary.h"

namespace ControllerInfoVisitTest {

namespace {

using namespace StorageTest;
using Attributes = std::map<std::string, std::string>;
using Trace = std::vector<std::string>;
namespace AC = Interface::StorageMod::ArrayController;

// Stands for "the controller has no such attribute" wherever an expected value is compared with
// value(). It has to be a text of its own, because an empty value in a table of expected
// attributes already means "present, whatever it holds".
std::string const ABSENT = "<absent>";
// The model every bench starts from. Cases that need another model put a different controller name
// on the controller after discovery, while the simulated hardware underneath stays this one.
std::string const KESH = AC::ATTR_VALUE_CONTROLLER_NAME_KESH_8I;

// Builds the text of a boolean attribute from the attribute's own name. The ten characters of
// "ATTR_NAME_" are cut off and the rest is framed anew, so ATTR_NAME_PMS_RUNNING with false gives
// ATTR_VALUE_PMS_RUNNING_FALSE. It fits only attributes whose values follow that pattern; an
// attribute with named values, such as ATTR_NAME_POWER_MODE_DEFAULT, needs its constant. A name
// shorter than ten characters makes substr throw.
std::string flag(std::string const& name, bool set)
{
    return "ATTR_VALUE_" + name.substr(10) + (set ? "_TRUE" : "_FALSE");
}

// One discovered controller of the Kesh 8i model with four logical units and
// no drives, described as the case prepares it; visit() performs a new
// information read on it and keeps what that visit sent.
struct VisitBench : ControllerDiscoveryBench {
    // Builds the simulated controller and discovers it, so a case starts with the attributes that
    // discovery publishes already in place. The order matters: the defaults come first so that
    // prepare can override them, and the description must be complete before it is added and
    // enumerated. What should differ between discovery and the visit has to be changed later,
    // through sim or put().
    explicit VisitBench(std::function<void(Sim::ArrayControllerDescription&)> const& prepare = {}, bool cache = false)
    {
        description = model(KESH);
        description.maxLogicalUnits = 4;
        // An empty drive configuration is the default, so a visit sends no command per logical
        // drive unless the case adds some, for example with threeDrives.
        description.drives = Sim::DriveConfiguration();
        // Cases without special needs pass an empty function, and calling an empty std::function
        // throws std::bad_function_call.
        if (prepare) {
            prepare(description);
        }
        sim = add(description);
        // The command cache goes on before the enumeration, so discovery runs with it as well and
        // the visit can meet answers that discovery already fetched.
        if (cache) {
            cacheOn();
        }
        reenumerate();
        // Just one controller was added above, which is what lets only() pick it without an
        // address.
        controller = only();
    }

    // Performs a new read operation on the controller, then rebuilds sent from the commands the
    // simulation logged during that call. The returned result is the operation's own, so a test
    // can check success and commands separately. Calling it twice is fine: sent then describes the
    // second visit alone, while attributes carry over from the first.
    Core::OperationReturn visit(bool bottomUp = false)
    {
        Common::shared_ptr<Core::DeviceOperation> const operation(new Operations::ReadArrayControllerInfo());
        // Without a context of its own the operation runs as the top-down pass. The bottom-up pass
        // is told apart by this context alone; the operation is otherwise the same.
        if (bottomUp) {
            operation->SetOperationContext(Common::shared_ptr<Core::OperationContext>(
                new Core::OperationContext(Core::OperationContext::REENUMERATE_CONTEXT_BOTTOM_UP)));
        }
        // The simulation's log already holds the commands of discovery and of earlier visits.
        // Remembering its length marks where this visit begins: with 40 commands logged before,
        // the loop below starts at index 40.
        std::size_t const before = sim->BmicCommands().size();
        Core::OperationReturn const result = controller->perform(operation);
        sent.clear();
        // Fetched again after perform(), since the list looked at before the visit was used for
        // its length alone.
        std::vector<Sim::BmicCommand> const commands = sim->BmicCommands();
        for (std::size_t index = before; index < commands.size(); ++index) {
            // Sixteen characters are enough for the longest text: two hexadecimal digits, a colon,
            // up to ten digits of a 32-bit index and the terminating zero make fourteen.
            char text[16];
            // These two commands address a logical drive, so the drive number becomes part of the
            // trace: 0x50 on drive 1 is written "50:1", while 0x80 is just "80". Without the
            // number a trace could not show which drive a sweep stopped at.
            bool const perDrive = commands[index].opcode == 0x50 || commands[index].opcode == 0x12;
            // The drive index is passed for both formats. The short format does not use it, and
            // printf ignores surplus arguments.
            std::snprintf(text, sizeof text, perDrive ? "%02X:%u" : "%02X", unsigned{commands[index].opcode},
                          unsigned{commands[index].driveIndex});
            sent.push_back(text);
        }
        return result;
    }

    // Reads an attribute of the discovered controller as text. A missing attribute comes back as
    // ABSENT, so tests can compare presence and value in one expectation.
    std::string value(std::string const& name) const { return valueOf(controller, name); }
    // Places an attribute on the controller from outside, replacing what discovery left. Tests use
    // it in two ways: to give the controller another model name, and to plant a marker such as
    // "earlier", which shows afterwards whether the visit wrote the attribute, removed it or left
    // it alone.
    void put(std::string const& name, std::string const& text)
    {
        controller->Receive(Core::Attribute(name, Core::AttributeValue(text)));
    }

    // Kept after construction because tests still need it: its PCI address finds the rescan
    // counter, and its logical drives serve as the base for a changed answer.
    Sim::ArrayControllerDescription description;
    // The simulated hardware side. Failures and replaced answers are set here after the
    // constructor has finished, so they affect the visit and not the discovery before it.
    std::shared_ptr<Sim::CissController> sim;
    DevicePtr controller;
    // The commands of the latest visit() in the order they were sent, in the short form described
    // there. Empty until the first visit.
    Trace sent;
};

// Three logical drives, numbers 0 to 2, one data drive each.
void threeDrives(Sim::ArrayControllerDescription& description)
{
    // Whatever drives the description had are dropped first, so the result is exactly three
    // whatever ran before.
    description.drives.logicalDrives.clear();
    for (std::uint16_t number : {0, 1, 2}) {
        Sim::LogicalDriveDescription drive;
        // Numbers count from 0, as in the trace entries "50:0" to "50:2". Messages meant for
        // people count from 1, so number 1 appears there as Logical Drive 2.
        drive.number = number;
        // The single data drive has the same index as the logical drive, so no two logical drives
        // share one.
        drive.data = {number};
        description.drives.logicalDrives.push_back(drive);
    }
}

// Runs one table of controllers through a top-down visit. Each row is a fresh bench with its own
// description, model name and optional failing command. Checked are the result of the operation,
// the status and state attributes, the exact sequence of commands and selected attributes. Result
// and state are separate matters: a controller in an unsupported mode is reported as not OK
// although its visit succeeds.
TEST(ControllerInfoVisit, CommandsHealthAndResult)
{
    // The subsystem publisher reads the cache status (C1h) for the backup
    // power of this family before the visit does; the out-of-band support
    // publisher (a page without I2C get) and the out-of-band publisher read
    // the I2C information (80h) of every Kesh controller.
    Trace const full = {"11", "80", "66", "C1", "C1", "64", "70", "72", "80"};
    // Compared with the full trace, both 80 reads and the first C1 are gone. The C1 that remains
    // is the visit's own cache status read.
    Trace const quomby = {"11", "66", "C1", "64", "70", "72"};  // neither a temperature family nor a Kesh
    std::string const cacheOperations = AC::ATTR_NAME_CACHE_OPERATIONS_SUPPORTED;
    // The state expected in rows where a status read or the identify read fails. The failed
    // feature pages read is the exception: that row expects no state and a successful result.
    std::string const communication = AC::ATTR_VALUE_CONTROLLER_STATE_CONTROLLER_COMMUNICATION_ERROR;
    struct Case {
        // Goes into the scoped trace, so a failed expectation names its row.
        char const* what;
        // Changes the description before the controller is added and discovered, so discovery sees
        // the same hardware as the visit. It may be empty.
        std::function<void(Sim::ArrayControllerDescription&)> prepare;
        std::string name;                   // replaces the controller name discovery gave
        // The command that is made to fail for the visit. With nullopt every command is answered.
        std::optional<Sim::BmicKey> failing;
        // Also decides the expected status: an empty text means that the state attribute is absent
        // and the status is OK, and anything else means NOT_OK.
        std::string state;                  // "" when none
        // Whether the operation reports success. It is false in rows where a needed read fails,
        // not in rows where the controller is merely found in a bad state, such as ZMR mode or an
        // unknown controller mode.
        bool success;
        // The complete list of commands in order, so an extra, missing or moved command fails the
        // row. It is not compared when cache is set.
        Trace trace;
        Attributes before;                  // put on the controller before the visit
        // An attribute with an empty text here must exist, with any value. ABSENT means it must
        // not exist.
        Attributes expected;
        // Last and with a default, so the rows that run without the command cache can leave it
        // out. Trailing members that a row omits are empty in the same way.
        bool cache = false;
    };
    // In the healthy row the drives are swept twice: first configuration and status in pairs
    // (50:0, 12:0, 50:1 and so on), then the configurations alone. The generic controller is not
    // recognized, yet its visit succeeds after the one command 11 and keeps its marketing name.
    // When the subsystem read fails, one C1 drops out of the trace, because the subsystem
    // publisher no longer gets to its own cache status read. The firmware text "0150" of the XRB
    // row is published as 1.50.
    Case const cases[] = {
        {"healthy, three logical drives", threeDrives, "", std::nullopt, "", true,
         {"11", "50:0", "12:0", "50:1", "12:1", "50:2", "12:2", "50:0", "50:1", "50:2", "80", "66", "C1", "C1", "64", "70",
          "72", "80"},
         {},
         {{AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_PLINDOR},
          {AC::ATTR_NAME_CONTROLLER_OEM_ID, AC::ATTR_VALUE_CONTROLLER_OEM_ID_VUZ},
          {AC::ATTR_NAME_ADAPTER_TYPE, AC::ATTR_VALUE_ADAPTER_TYPE_VELA_ARRAY},
          {AC::ATTR_NAME_PMS_RUNNING, flag(AC::ATTR_NAME_PMS_RUNNING, false)},
          {AC::ATTR_NAME_CONTROLLER_DISABLED_CONFIG_STATUS, AC::ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_OK},
          {AC::ATTR_NAME_HAS_LOGICAL_DRIVE_WITH_ABNORMAL_STATE, ABSENT},
          {AC::ATTR_NAME_LOGICAL_DRIVE_COUNT, "3"},
          {cacheOperations, flag(cacheOperations, false)},
          {AC::ATTR_NAME_SSD_CACHING_MIN_CACHEABLE_DATA_VOLUME_SIZE_KB, "16777216"},
          {AC::ATTR_NAME_CONTROLLER_REBOOT_STATUS + std::string(), ""}}},
        {"HBA model, drive status abnormal", [](Sim::ArrayControllerDescription& d) {
             threeDrives(d);
             // One abnormal drive is enough to decide the attribute, so the first sweep ends after
             // "12:1" and drive 2 is not asked for its status. The second sweep still reads the
             // configurations of all three. The controller itself stays OK and the visit succeeds.
             d.drives.logicalDrives[1].unitStatus = 7;
         },
         AC::ATTR_VALUE_CONTROLLER_NAME_KESH_8E, std::nullopt, "", true,
         {"11", "50:0", "12:0", "50:1", "12:1", "50:0", "50:1", "50:2", "80", "66", "C1", "C1", "64", "70", "72", "80"}, {},
         {{AC::ATTR_NAME_ADAPTER_TYPE, AC::ATTR_VALUE_ADAPTER_TYPE_VELA_HBA},
          {AC::ATTR_NAME_HAS_LOGICAL_DRIVE_WITH_ABNORMAL_STATE,
           flag(AC::ATTR_NAME_HAS_LOGICAL_DRIVE_WITH_ABNORMAL_STATE, true)}}},
        {"unknown family: identity, vendor, product and names only",
         [](Sim::ArrayControllerDescription& d) {
             d.information.totalStructureLength = 300;
             // The vendor text is padded to eight characters. The vendor attribute keeps the
             // blanks, whereas the marketing name is joined without them: "AB PRD".
             d.information.vendorId = "AB      ";
             d.information.productId = "PRD";
         },
         AC::ATTR_VALUE_CONTROLLER_NAME_KESH, std::nullopt, "", true, {"11"}, {{AC::ATTR_NAME_PMS_RUNNING, "earlier"}},
         {{AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_UNKNOWN},
          {AC::ATTR_NAME_ADAPTER_TYPE, AC::ATTR_VALUE_ADAPTER_TYPE_GENERIC_ARRAY_CONTROLLER},
          {AC::ATTR_NAME_CONTROLLER_VENDOR_ID, "AB      "},
          {AC::ATTR_NAME_CONTROLLER_PRODUCT_ID, "PRD"},
          {AC::ATTR_NAME_MARKETING_NAME, "AB PRD"},
          {AC::ATTR_NAME_PMS_RUNNING, "earlier"}}},
        {"generic controller", {}, AC::ATTR_VALUE_CONTROLLER_NAME_GENERIC, std::nullopt,
         AC::ATTR_VALUE_CONTROLLER_STATE_CONTROLLER_NOT_RECOGNIZED, true, {"11"},
         {{AC::ATTR_NAME_MARKETING_NAME, "as discovery left it"}},
         {{AC::ATTR_NAME_MARKETING_NAME, "as discovery left it"}}},
        {"firmware 2.04", [](Sim::ArrayControllerDescription& d) { d.information.runningFirmware = "2.04"; },
         AC::ATTR_VALUE_CONTROLLER_NAME_CULBRY, std::nullopt,
         AC::ATTR_VALUE_CONTROLLER_STATE_QUOMBY_204_FIRMWARE_NEEDS_UPGRADE, true, quomby, {},
         {{AC::ATTR_NAME_FIRMWARE_VERSION, "2.04"}}},
        {"firmware 2.0 with a leading blank", [](Sim::ArrayControllerDescription& d) {
             // Same model and same commands as the row before, but no state: the version with the
             // leading blank is not taken for 2.04, which would ask for an upgrade.
             d.information.runningFirmware = " 2.0";
         },
         AC::ATTR_VALUE_CONTROLLER_NAME_CULBRY, std::nullopt, "", true, quomby},
        {"firmware 2.04 and a dirty cache", [](Sim::ArrayControllerDescription& d) {
             d.information.runningFirmware = "2.04";
             // Bit 28 marks the dirty cache. Together with firmware 2.04 it leads to the state
             // that asks for a downgrade, where the row with a clean cache asks for an upgrade.
             // The commands are the same as in that row.
             d.information.extraFlags = 1u << 28;
         },
         AC::ATTR_VALUE_CONTROLLER_NAME_FRALIX, std::nullopt,
         AC::ATTR_VALUE_CONTROLLER_STATE_DIRTY_CACHE_NEEDS_FIRMWARE_DOWNGRADE, true, quomby},
        {"ZMR mode", [](Sim::ArrayControllerDescription& d) {
             // Rows that use the later identify fields set this flag and a fixed structure length
             // of 300 together with the field itself. Here the field is bit 8 of evenMoreFlags.
             // The ZMR state is set without cutting the visit short: the full trace is still
             // expected.
             d.evenMoreFlagsValid = true;
             d.fixedStructureLength = 300;
             d.information.evenMoreFlags = 1u << 8;
         },
         "", std::nullopt, AC::ATTR_VALUE_CONTROLLER_STATE_UNSUPPORTED_ZMR_MODE, true, full},
        {"controller mode 2", [](Sim::ArrayControllerDescription& d) {
             threeDrives(d);
             d.evenMoreFlagsValid = true;
             d.fixedStructureLength = 300;
             // Elsewhere in these tests 0 is RAID mode and 1 is HBA mode, so 2 is neither and is
             // published as unknown. The visit then stops early: the three drives are not swept,
             // which is why the attribute for abnormal logical drives stays absent.
             d.information.controllerMode = 2;
         },
         "", std::nullopt, AC::ATTR_VALUE_CONTROLLER_STATE_UNSUPPORTED_CONTROLLER_MODE, true, {"11", "80"}, {},
         {{AC::ATTR_NAME_CONTROLLER_MODE, AC::ATTR_VALUE_CONTROLLER_MODE_UNKNOWN},
          {AC::ATTR_NAME_HAS_LOGICAL_DRIVE_WITH_ABNORMAL_STATE, ABSENT}}},
        {"configuration layout 21", [](Sim::ArrayControllerDescription& d) {
             threeDrives(d);
             // Layout 20 is still accepted and 21 is not. The second sweep therefore passes drive
             // 0 and ends at drive 1, giving "50:0", "50:1" without "50:2". After that the
             // subsystem, cache, parameter and surface reads are left out, but the operation still
             // succeeds.
             d.drives.logicalDrives[0].layoutMajorVersion = 20;
             d.drives.logicalDrives[1].layoutMajorVersion = 21;
         },
         "", std::nullopt, AC::ATTR_VALUE_CONTROLLER_STATE_NEED_UPDATED_STORAGEMOD_VERSION, true,
         {"11", "50:0", "12:0", "50:1", "12:1", "50:2", "12:2", "50:0", "50:1", "80"}},
        {"configuration layout 21 in an answer that cannot be a configuration: no layout known",
         [](Sim::ArrayControllerDescription& d) {
             threeDrives(d);
             d.drives.logicalDrives[1].layoutMajorVersion = 21;
             // A drive count of 1000 makes the whole answer implausible, so its layout number is
             // not believed either and no update is asked for. The same layout 21 in a sound
             // answer sets the state in the row above. The logical drive still counts towards the
             // three.
             d.drives.logicalDrives[1].assigned = 1000;
         },
         "", std::nullopt, "", true, {}, {}, {{AC::ATTR_NAME_LOGICAL_DRIVE_COUNT, "3"}}, true},
        // A failed status read costs what it alone tells: every other one
        // is sent, and the controller holds its record.
        {"subsystem read fails", {}, "", Sim::SENSE_SUBSYSTEM_INFORMATION_KEY, communication, false,
         {"11", "80", "66", "C1", "64", "70", "72", "80"}, {{cacheOperations, "earlier"}},
         {{cacheOperations, "ATTR_VALUE_CACHE_OPERATIONS_SUPPORTED_FALSE"},
          {"ATTR_NAME_SUBSYSTEM_PARAMETERS_FAILURE", ""}}},
        {"cache status read fails: the cache status unknown", {}, "", Sim::SENSE_CACHE_CONFIG_STATUS_KEY,
         communication, false, full, {{cacheOperations, "earlier"}},
         {{cacheOperations, "earlier"},
          {AC::ATTR_NAME_CACHE_STATUS, AC::ATTR_VALUE_CACHE_STATUS_UNKNOWN},
          {"ATTR_NAME_CACHE_CONFIG_STATUS_FAILURE", ""}}},
        {"parameters read fails", {}, "", Sim::SENSE_CONTROLLER_PARAMETERS_KEY, communication, false, full, {},
         {{"ATTR_NAME_CONTROLLER_PARAMETERS_FAILURE", ""}}},
        {"surface status read fails", {}, "", Sim::BmicKey{0x70, 0, 0}, communication, false, full, {},
         {{"ATTR_NAME_SURFACE_STATUS_FAILURE", ""}}},
        {"MNP status read fails", {}, "", Sim::SENSE_MNP_STATUS_KEY, communication, false, full, {},
         {{"ATTR_NAME_MNP_STATUS_FAILURE", ""}}},
        {"XRB family: no MNP status", [](Sim::ArrayControllerDescription& d) { d.information.runningFirmware = "0150"; },
         AC::ATTR_VALUE_CONTROLLER_NAME_TROMBIK, std::nullopt, "", true, {"11", "66", "C1", "64", "70"}, {},
         {{AC::ATTR_NAME_FIRMWARE_VERSION, "1.50"}}},
        {"feature pages read fails", [](Sim::ArrayControllerDescription& d) {
             d.evenMoreFlagsValid = true;
             d.fixedStructureLength = 300;
             // This setting is what brings command 61 into the trace; the ZMR row has the valid
             // flag and the length of 300 too, but not the command. Its failure is recorded in an
             // attribute without failing the visit or setting a state.
             d.senseFeaturePages = true;
         },
         // Unread, the pages leave the power modes to their own reads.
         "", Sim::SENSE_FEATURE_PAGES_KEY, "", true,
         {"11", "61", "ED", "EE", "EE", "80", "66", "C1", "C1", "64", "70", "72", "80"}, {},
         {{AC::ATTR_NAME_SENSE_FEATURE_FAILURE, ""}}},
        {"identify read fails: nothing from its buffer", {}, "", Sim::IDENTIFY_CONTROLLER_KEY, communication, false,
         {"11"}, {{AC::ATTR_NAME_FIRMWARE_VERSION, "earlier"}, {AC::ATTR_NAME_CONTROLLER_REBOOT_STATUS, "earlier"}},
         {{AC::ATTR_NAME_FIRMWARE_VERSION, "earlier"},
          {AC::ATTR_NAME_CONTROLLER_REBOOT_STATUS, "earlier"},
          {AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_PLINDOR},
          {AC::ATTR_NAME_ADAPTER_TYPE, AC::ATTR_VALUE_ADAPTER_TYPE_VELA_ARRAY}}},
        {"command cache on", threeDrives, "", std::nullopt, "", true, {}, {},
         {{AC::ATTR_NAME_LOGICAL_DRIVE_COUNT, "3"}}, true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh bench per row, so no attribute, failure or cached answer from one row reaches
        // the next.
        VisitBench bench(c.prepare, c.cache);
        // Put after discovery, which has already published the name of the real model. The visit
        // goes by this attribute, so replacing it is enough to make the same hardware count as
        // another model. An empty name keeps the Kesh 8i.
        if (!c.name.empty()) {
            bench.put(AC::ATTR_NAME_CONTROLLER_NAME, c.name);
        }
        // These come after the name, and before the visit, so the visit finds them as if an
        // earlier pass had left them.
        for (auto const& [name, value] : c.before) {
            bench.put(name, value);
        }
        // Armed only now, so discovery has had good answers and the failure belongs to the visit.
        // The row with the failing identify read shows what this means: firmware family and
        // adapter type are still published, since they do not come from the failed answer, while
        // firmware version and reboot status keep their earlier values.
        if (c.failing) {
            bench.sim->FailAnswer(*c.failing);
        }
        Core::OperationReturn const result = bench.visit();
        EXPECT_EQ(bool(result), c.success);
        // Status and state have to agree: OK goes with no state at all, and NOT_OK with the one
        // state that the row names.
        EXPECT_EQ(bench.value(AC::ATTR_NAME_STATUS),
                  c.state.empty() ? AC::ATTR_VALUE_STATUS_OK : AC::ATTR_VALUE_STATUS_NOT_OK);
        EXPECT_EQ(bench.value(AC::ATTR_NAME_CONTROLLER_STATE), c.state.empty() ? ABSENT : c.state);
        // With the command cache on, the commands that reach the hardware depend on what discovery
        // left in the cache, so those rows check only the outcome.
        if (!c.cache) {
            EXPECT_EQ(bench.sent, c.trace);
        }
        for (auto const& [name, value] : c.expected) {
            // The empty text is the marker for "must exist". It is used for failure records and
            // for the reboot status, whose contents are not the point of these rows.
            if (!value.empty()) {
                EXPECT_EQ(bench.value(name), value) << name;
            } else {
                EXPECT_TRUE(bench.controller->hasAttribute(name)) << name;
            }
        }
    }
}

// A logical drive that answers the read with what cannot be a configuration
// (after discovery found a sound one) leaves the read's own record of it on
// the controller, which says what is wrong with the answer; the read does
// not fail, since the command succeeded.
TEST(ControllerInfoVisit, AnAnswerThatCannotBeAConfigurationIsRecordedWithWhatIsWrongWithIt)
{
    // Discovery runs on three sound drives. The bad answer is installed afterwards, so the record
    // found at the end can only come from the visit.
    VisitBench bench(threeDrives);
    // A copy of drive 1 with one field changed. The description keeps the sound drive, and the
    // image below is a normal configuration except for the count of 1000.
    Sim::LogicalDriveDescription noise = bench.description.drives.logicalDrives[1];
    noise.assigned = 1000;
    // Replaces the answer to command 0x50 for drive 1 alone; drives 0 and 2 go on answering as
    // before. The command still succeeds, which is what separates this case from FailAnswer.
    bench.sim->SetAnswer(Sim::LogicalDriveKey(0x50, 1), Sim::LogicalDriveConfigImage(bench.description, noise));
    // A cast to a reference throws if the device is not an array controller, so the test fails
    // here and does not go on with a null pointer.
    auto const& controller = dynamic_cast<Schema::ArrayController const&>(*bench.controller);
    // Without this precondition a record left by discovery could pass for one made by the visit.
    ASSERT_TRUE(controller.findingFailures().entries().empty());
    EXPECT_TRUE(bench.visit());
    Trace records;
    for (Storage::FindingFailures::Entry const& entry : controller.findingFailures().entries()) {
        // Flattens a record into one line, so that structure, drive and reason are compared
        // together and a mismatch prints readably.
        records.push_back(entry.structure + " " + entry.unit + ": " + entry.failure.implausible);
    }
    // Exactly one record is expected. Drive number 1 is called Logical Drive 2 in it, and the
    // reason gives both numbers: 1000 drives claimed against 128 addressable.
    EXPECT_EQ(records, Trace{"LOGICAL_DRIVE_CONFIG Logical Drive 2: built on 1000 drives; the controller addresses 128"});
}

// The bottom-up pass sends the identify command and nothing else. Firmware version and reboot
// status come from its answer, and the drive-type counts need no command. Status and PMS state
// belong to the top-down pass and must survive. The second round shows which parts depend on the
// identify answer.
TEST(ControllerInfoVisit, BottomUpPassRefreshesFirmwareCountsAndRebootStatus)
{
    for (bool identifyFails : {false, true}) {
        SCOPED_TRACE(identifyFails ? "identify fails" : "identify answers");
        VisitBench bench([](Sim::ArrayControllerDescription& d) { d.information.runningFirmware = "3.00"; });
        // The markers are texts that no publisher would produce, so a value that still equals its
        // marker proves that the attribute was not written.
        bench.put(AC::ATTR_NAME_STATUS, "as the top-down pass left it");
        bench.put(AC::ATTR_NAME_FIRMWARE_VERSION, "earlier");
        bench.put(AC::ATTR_NAME_CONTROLLER_REBOOT_STATUS, "earlier");
        bench.put(AC::ATTR_NAME_PMS_RUNNING, "earlier");
        if (identifyFails) {
            // The one command of this pass fails. The operation then reports failure, yet the loop
            // expects the same trace and the same array count as in the good round.
            bench.sim->FailAnswer(Sim::IDENTIFY_CONTROLLER_KEY);
        }
        Core::OperationReturn const result = bench.visit(true);
        EXPECT_EQ(bool(result), !identifyFails);
        EXPECT_EQ(bench.sent, Trace{"11"});
        // The bench has no drives, so the count is 0. It is expected in both rounds, because it
        // does not depend on the identify answer.
        EXPECT_EQ(bench.value(AC::ATTR_NAME_ARRAY_COUNT), "0") << "the drive-type counts";
        EXPECT_EQ(bench.value(AC::ATTR_NAME_STATUS), "as the top-down pass left it");
        EXPECT_EQ(bench.value(AC::ATTR_NAME_PMS_RUNNING), "earlier");
        EXPECT_EQ(bench.value(AC::ATTR_NAME_FIRMWARE_VERSION), identifyFails ? "earlier" : "3.00");
        // The new reboot status is a list and not a fixed text, so the test asks only whether the
        // marker is gone.
        bool const rebootStatusRefreshed = bench.value(AC::ATTR_NAME_CONTROLLER_REBOOT_STATUS) != "earlier";
        EXPECT_EQ(rebootStatusRefreshed, !identifyFails);
    }
}

// Visits the same controller twice, top-down and then bottom-up, in both modes. The counts may
// change only in the second visit and only in RAID mode. In HBA mode both attributes keep their
// markers, including the count whose name speaks of HBA mode.
TEST(ControllerInfoVisit, DriveTypeCountsInTheBottomUpPassOfRaidModeOnly)
{
    for (bool hbaMode : {false, true}) {
        SCOPED_TRACE(hbaMode ? "HBA mode" : "RAID mode");
        VisitBench bench([hbaMode](Sim::ArrayControllerDescription& d) {
            d.evenMoreFlagsValid = true;
            d.fixedStructureLength = 300;
            // Mode 1 is HBA and 0 is RAID. The valid flag and the length of 300 are set along with
            // it, as in the other cases that use this field.
            d.information.controllerMode = hbaMode ? 1 : 0;
        });
        // Makes sure the prepared mode really arrived through discovery. If it had not, the HBA
        // round would test RAID mode a second time.
        ASSERT_EQ(dynamic_cast<Schema::ArrayController&>(*bench.controller).isVelaArrayMode(), !hbaMode);
        bench.put(AC::ATTR_NAME_ARRAY_COUNT, "earlier");
        bench.put(AC::ATTR_NAME_HBA_MODE_PHYSICAL_DRIVE_COUNT, "earlier");
        // The top-down visit has to leave the marker in place, which is checked before the second
        // visit has a chance to overwrite it.
        bench.visit();
        EXPECT_EQ(bench.value(AC::ATTR_NAME_ARRAY_COUNT), "earlier") << "not in the top-down pass";
        bench.visit(true);
        // visit() rebuilds sent each time, so this looks at the bottom-up visit alone.
        EXPECT_EQ(bench.sent, Trace{"11"}) << "no command for the counts";
        EXPECT_EQ(bench.value(AC::ATTR_NAME_ARRAY_COUNT), hbaMode ? "earlier" : "0");
        EXPECT_EQ(bench.value(AC::ATTR_NAME_HBA_MODE_PHYSICAL_DRIVE_COUNT), hbaMode ? "earlier" : "0");
    }
}

// The cache publishers read the visit's cache status answer; when that read
// fails their attributes keep the earlier values.
TEST(ControllerInfoVisit, CacheStatusAnswerPublishesTheCacheAttributes)
{
    // Shared by both rounds, so the only difference between them is whether the cache status read
    // is answered. Each entry of the status bytes is an offset followed by the bytes placed there,
    // with the low byte first: {0, 4} at offset 38 is 4 times 256, or 1024.
    auto const answered = [](Sim::ArrayControllerDescription& d) {
        d.information.cacheBoardPresent = 1;
        d.information.cacheStatusBytes = {
            {32, {0x06, 0, 0, 0}},  // permanently disabled
            {36, {2, 0}},           // by command
            {38, {0, 4}},           // 1024 KiB
            {40, {1, 0}},           // one battery
            {42, {1, 0}},
        };
    };
    // Used twice: its names say which attributes get a marker before the visit, and its values are
    // what a good read must publish. An attribute added here is thereby covered in the failing
    // round too, where it is expected to keep its marker.
    Attributes const good = {
        {AC::ATTR_NAME_CACHE_STATUS, AC::ATTR_VALUE_CACHE_STATUS_PERMANENTLY_DISABLED},
        {AC::ATTR_NAME_CACHE_STATE, AC::ATTR_VALUE_CACHE_STATE_DISABLED_REQUIRES_REBOOT},
        {AC::ATTR_NAME_CACHE_STATE_DISABLE_CODE, AC::ATTR_VALUE_CACHE_STATE_DISABLE_CODE_BY_COMMAND_0XC2},
        {AC::ATTR_NAME_CACHE_SIZE_TOTAL, "2048"},
        {AC::ATTR_NAME_BATTERY_PACK_COUNT, "1"},
        {AC::ATTR_NAME_BATTERY_STATUS, AC::ATTR_VALUE_BATTERY_STATUS_OK},
        {AC::ATTR_NAME_DEFAULT_CACHE_RATIO, "ATTR_VALUE_CACHE_RATIO_50_50"},
    };
    for (bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "cache status read fails" : "cache status answered");
        VisitBench bench(answered);
        // Discovery has published cache attributes of its own. The markers replace them, so a
        // correct value afterwards must have been written by the visit.
        for (auto const& [name, value] : good) {
            bench.put(name, "earlier");
        }
        // Kept out of the table because it behaves the other way round: a good read removes it,
        // and a failed read leaves it.
        bench.put(AC::ATTR_NAME_BACKUP_POWER_STATUS, "earlier");
        if (fails) {
            bench.sim->FailAnswer(Sim::SENSE_CACHE_CONFIG_STATUS_KEY);
        }
        bench.visit();
        // A failed read: the status unknown, the state with it, the rest as
        // it was.
        for (auto const& [name, value] : good) {
            // In the failing round two attributes do not keep the marker: the status becomes
            // unknown and the state is removed. The rest, such as size and battery count, stay at
            // "earlier".
            std::string const unread = name == AC::ATTR_NAME_CACHE_STATUS ? AC::ATTR_VALUE_CACHE_STATUS_UNKNOWN
                                       : name == AC::ATTR_NAME_CACHE_STATE ? ABSENT
                                                                           : "earlier";
            EXPECT_EQ(bench.value(name), fails ? unread : value) << name;
        }
        // Backup power is not announced: removed after a good read only.
        EXPECT_EQ(bench.value(AC::ATTR_NAME_BACKUP_POWER_STATUS), fails ? "earlier" : ABSENT);
    }
}

// Decides when the expansion ability command (59) is sent and what its answer publishes. A
// controller with feature pages is judged by page 4/1 alone; one without them is judged by bit 22
// of yetMoreFlags. The rows combine both sources so that each is shown to count only where it
// should.
TEST(ControllerInfoVisit, ExpansionAbilities)
{
    // The page carries a data byte with bit 0 set but declares a length of 0. The bit is expected
    // to count all the same, so the declared length does not hide it.
    std::vector<std::uint8_t> const lengthZeroBitSet = Sim::FeaturePagesImage({{4, 1, {0x01}, 0}});
    // A filler page of 500 bytes pushes page 4/1 to the end of the buffer, where its header still
    // fits but its flags do not. The filler is all 0xFF, so reading flags from the wrong place
    // would probably find bits set and send the command. The row expects it not to be sent.
    std::vector<std::uint8_t> const pageAtTheEnd =
        Sim::FeaturePagesImage({{9, 9, std::vector<std::uint8_t>(500, 0xFF)}, {4, 1, {}}});
    struct Case {
        char const* what;
        // Whether the controller offers feature pages at all. It selects which of the two sources
        // below is the deciding one.
        bool featurePages;
        std::vector<std::uint8_t> pages;
        // Bit 22 announces the ability on controllers without feature pages. Two rows set it
        // together with feature pages to show that it is then ignored.
        std::uint32_t yetMoreFlags;
        // Lets command 59 fail. It is still sent in that row, so sensed is true while nothing is
        // published.
        bool failing;
        // Whether command 59 is expected in the trace of the visit.
        bool sensed;
    };
    Case const cases[] = {
        {"without feature pages: bit 22", false, {}, 1u << 22, false, true},
        {"without feature pages: bit 22 clear", false, {}, 0, false, false},
        {"page 4/1 of length 0 with bit 0", true, lengthZeroBitSet, 0, false, true},
        {"page 4/1 ending the buffer: its flags lie beyond it", true, pageAtTheEnd, 1u << 22, false, false},
        {"no page 4/1: bit 22 does not count", true, Sim::FeaturePagesImage({}), 1u << 22, false, false},
        {"the read fails", false, {}, 1u << 22, true, true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        // The lambda refers to the row by reference. That is fine because the constructor calls it
        // at once and does not keep it.
        VisitBench bench([&](Sim::ArrayControllerDescription& d) {
            d.evenMoreFlagsValid = true;
            d.fixedStructureLength = 300;
            d.senseFeaturePages = c.featurePages;
            d.featurePages = c.pages;
            d.information.yetMoreFlags = c.yetMoreFlags;
            // 0x25 sets bits 0, 2 and 5, one for each of the abilities named beside it. Stripe
            // migration is not among them and must come out as false further down.
            d.information.expansionFlags = 0x25;  // volume expansion, RAID migration, powerless transformation
            d.information.expansionMemorySize = 4096;
        });
        Schema::ArrayController& controller = dynamic_cast<Schema::ArrayController&>(*bench.controller);
        // Clears what the checks look at, because discovery may already have filled it in. A size
        // of 4096 or a support flag seen afterwards is then the work of this visit.
        controller.setTransformationMemorySize(0);
        controller.setPowerlessTransformSupport(false);
        bench.controller->Clear(AC::ATTR_NAME_SENSE_SUPPORT_VOLUME_EXPANSION);
        if (c.failing) {
            bench.sim->FailAnswer(Sim::SENSE_EXPANSION_ABILITY_KEY);
        }
        bench.visit();
        // Counts the entries and does not just look for one, so a command sent twice would fail as
        // well.
        EXPECT_EQ(std::count(bench.sent.begin(), bench.sent.end(), "59"), c.sensed ? 1 : 0);
        // Sending is not enough: the values appear only if the command was also answered. In the
        // failing row the size stays 0, the flag stays false and the attribute stays absent.
        bool const published = c.sensed && !c.failing;
        EXPECT_EQ(controller.getTransformationMemorySize(), published ? 4096u : 0u);
        EXPECT_EQ(controller.getPowerlessTransformSupport(), published);
        EXPECT_EQ(bench.value(AC::ATTR_NAME_SENSE_SUPPORT_VOLUME_EXPANSION),
                  published ? flag(AC::ATTR_NAME_SENSE_SUPPORT_VOLUME_EXPANSION, true) : ABSENT);
        // These two attributes were not cleared before the visit, so they are checked only where
        // the visit must have written them.
        if (published) {
            EXPECT_EQ(bench.value(AC::ATTR_NAME_SENSE_SUPPORT_STRIPE_MIGRATION),
                      flag(AC::ATTR_NAME_SENSE_SUPPORT_STRIPE_MIGRATION, false));
            EXPECT_EQ(bench.value(AC::ATTR_NAME_SENSE_SUPPORT_RAID_MIGRATION),
                      flag(AC::ATTR_NAME_SENSE_SUPPORT_RAID_MIGRATION, true));
        }
    }
}

// Three outcomes for one attribute, told apart by the marker: on the Brumek model status 0 sets it
// to true and status 1 removes it, and on another model it is not touched even with status 0.
TEST(ControllerInfoVisit, EncryptionLockoutOnlyForTheBrumekModel)
{
    struct Case {
        std::string name;
        std::uint32_t encryptionStatus;
        std::string expected;
    };
    std::string const lockout = AC::ATTR_NAME_ENCRYPTION_CONFIG_LOCKOUT;
    Case const cases[] = {
        {AC::ATTR_VALUE_CONTROLLER_NAME_BRUMEK, 0, flag(lockout, true)},
        {AC::ATTR_VALUE_CONTROLLER_NAME_BRUMEK, 1, ABSENT},
        {KESH, 0, "earlier"},
    };
    for (Case const& c : cases) {
        VisitBench bench([&](Sim::ArrayControllerDescription& d) {
            // Places the status as four bytes at offset 282 with the low byte first. Only the low
            // byte is filled, which is enough for the values 0 and 1 used here.
            d.information.identifyBytes = {{282, {static_cast<std::uint8_t>(c.encryptionStatus), 0, 0, 0}}};
        });
        // The hardware is the same in all rows. Only the name decides whether the visit treats it
        // as a Brumek.
        bench.put(AC::ATTR_NAME_CONTROLLER_NAME, c.name);
        // Needed to tell "removed" from "not touched": without the marker both would look like an
        // absent attribute.
        bench.put(lockout, "earlier");
        bench.visit();
        EXPECT_EQ(bench.value(lockout), c.expected) << c.name << " " << c.encryptionStatus;
    }
}

// Sets the two bus-scan switches for as long as it lives.
class BusScanSwitches {
public:
    // Writes the two global switches directly, so the effect covers all benches and not just the
    // one in the current test. The object has to be a named variable; a temporary would be
    // destroyed at the end of its statement and the switches would be on again.
    BusScanSwitches(bool scans, bool discoveryScans)
    {
        Operations::s_allowBusScans = scans;
        Operations::s_allowDiscoveryBusScans = discoveryScans;
    }
    // Turns both switches on and does not restore earlier values. On is the state in which the
    // other tests run; an object nested inside another one would therefore end the outer setting
    // too.
    ~BusScanSwitches()
    {
        Operations::s_allowBusScans = true;
        Operations::s_allowDiscoveryBusScans = true;
    }
    // A copy would turn the switches on when it is destroyed, while the original was still meant
    // to hold them off.
    BusScanSwitches(BusScanSwitches const&) = delete;
    BusScanSwitches& operator=(BusScanSwitches const&) = delete;
};

// Tries all four combinations of the switches. The one rescan expected with both on belongs to the
// top-down enumeration; the bottom-up visit after it must not add a second, which would make the
// difference 2.
TEST(ControllerInfoVisit, RescanOnlyInTopDownPassesWithBothSwitchesOn)
{
    struct Case {
        bool scans;
        bool discoveryScans;
        std::size_t rescans;
    };
    Case const cases[] = {{true, true, 1}, {false, true, 0}, {true, false, 0}, {false, false, 0}};
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scans << c.discoveryScans);
        VisitBench bench;
        // The constructor has already enumerated once, so its rescan is taken as the baseline and
        // subtracted at the end.
        std::size_t const afterDiscovery = bench.adapters.Rescans(bench.description.pciAddress);
        EXPECT_EQ(afterDiscovery, 1u) << "one re-enumeration, switches on";
        {
            // The inner block limits how long the switches are held. They are on again before the
            // next row builds its bench, whose own discovery is expected to rescan.
            BusScanSwitches const switches(c.scans, c.discoveryScans);
            bench.reenumerate();
            bench.visit(true);
        }
        EXPECT_EQ(bench.adapters.Rescans(bench.description.pciAddress) - afterDiscovery, c.rescans);
    }
}

// The bus rescan setting, performed on a root as a caller performs it.
void setBusRescan(char const* value)
{
    // The setting is made on a root of its own and not on the bench's root. That it still governs
    // the bench shows it is kept for the whole process, so a caller has to put it back when done.
    Common::shared_ptr<Core::Device> const root = (new Schema::ModRoot())->getDevicePtr();
    Common::shared_ptr<Core::DeviceOperation> const operation(new Operations::WriteBusRescanType());
    // The new value travels as an argument of the operation, keyed by the name of the attribute it
    // changes.
    operation->SetArgument(Core::DeviceOperation::ArgumentEntry(
        Core::DeviceOperation::ACTION_VALUE,
        Core::DeviceOperation::Argument(Interface::StorageMod::ModRoot::ATTR_NAME_BUS_RESCAN_TYPE,
                                        Core::AttributeValue(value))));
    // A failed ASSERT leaves this function only; the calling test goes on. Such assertions also
    // need a function that returns void.
    ASSERT_TRUE(static_cast<bool>(root->perform(operation))) << value;
}

// Checks the same rescan counter as the switch test above, but drives it through the public
// operation. Disabling discovery scans and disabling all scans both lead to no rescan here, since
// the rescan in question is one made by discovery.
TEST(ControllerInfoVisit, TheBusRescanSettingDecidesTheRescan)
{
    namespace MR = Interface::StorageMod::ModRoot;
    struct Case {
        char const* setting;
        std::size_t rescans;
    };
    Case const cases[] = {{MR::ATTR_VALUE_BUS_RESCAN_TYPE_DISCOVERY_DISABLED, 0},
                          {MR::ATTR_VALUE_BUS_RESCAN_TYPE_ALL_DISABLED, 0},
                          {MR::ATTR_VALUE_BUS_RESCAN_TYPE_ALL_ENABLED, 1}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.setting);
        VisitBench bench;
        std::size_t const afterDiscovery = bench.adapters.Rescans(bench.description.pciAddress);
        // Changed only after the bench exists, so that its first enumeration still rescans and the
        // baseline is the same in all rows.
        setBusRescan(c.setting);
        bench.reenumerate();
        bench.visit(true);
        // Put back before the comparison, so the next row and later tests start with rescans
        // enabled.
        setBusRescan(MR::ATTR_VALUE_BUS_RESCAN_TYPE_ALL_ENABLED);
        EXPECT_EQ(bench.adapters.Rescans(bench.description.pciAddress) - afterDiscovery, c.rescans);
    }
}

// Publishes several features in one visit where one depends on another: the family id appears only
// if its support flag is set, and the cacheable size depends on the caching version. Each row
// checks both halves of such a pair, so a publisher that ran before the one it relies on would be
// noticed.
TEST(ControllerInfoVisit, FeaturePublishersRunInStepOrderAndAreReadBack)
{
    struct Case {
        char const* what;
        bool familyIdSupported;
        std::uint8_t cachingVersion;
        // The id bytes are in the identify data in both rows. With the support flag off they must
        // still not be published.
        std::string familyId;
        // With version 1 the limit is 1024 lines times 64 KiB, which is 65536 KiB. The cache
        // memory information is the same in the version 2 row, yet 0 is expected there.
        std::string maxCacheableKB;
    };
    // Caching record 2 (type 2) allows 2^10 lines of 64 KiB: 131072 blocks.
    Case const cases[] = {
        {"family id supported, caching version 1", true, 1, "FAM 7", "65536"},
        {"family id not supported, caching version 2", false, 2, ABSENT, "0"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        // The miscellaneous page (family id), the SSD caching page (its
        // version) with the cache memory information (record 0), the
        // identify subpage (reboot reasons, minor revision) and the RAID
        // page (minimum strip size).
        VisitBench bench([&c](Sim::ArrayControllerDescription& d) {
            // Offsets into the identify data: the five characters of the family id at 389, the
            // minor hardware revision 3 at 556, and the minimum strip size 16 at 385 as two bytes
            // with the low one first. All three are read back below.
            d.information.identifyBytes = {{389, {'F', 'A', 'M', ' ', '7'}}, {556, {3}}, {385, {16, 0}}};
            // One bit set stands for one reason, so the published list must have exactly one
            // element: the firmware update.
            d.information.rebootReasons = 1;
            d.evenMoreFlagsValid = true;
            d.fixedStructureLength = 300;
            d.senseFeaturePages = true;
            // Each entry gives page, subpage and data. The row's values go into the third byte of
            // page 1/2, for the caching version, and the fourth byte of page 12/1, where 0x02
            // announces the family id. The cast is needed because a braced list does not accept a
            // narrowing conversion from int.
            d.featurePages = Sim::FeaturePagesImage({
                {1, 2, {0x20, 0x00, c.cachingVersion}},
                {2, 1, {0x00, 0x40}},
                {12, 1, {0x00, 0x00, 0x00, static_cast<std::uint8_t>(c.familyIdSupported ? 0x02 : 0x00)}},
                {14, 4, {0x06, 0x00, 0x00, 0x00}},
            });
            d.information.cacheRamValidLength = 16;
            // The 2 at offset 11 is the record type and the 10 at offset 17 the exponent, which
            // gives the 2^10 lines mentioned above.
            d.information.cacheRamBytes = {{11, {2}}, {17, {10}}};
        });
        // Discovery may have published the id already. Cleared here, it can be present afterwards
        // only if this visit published it.
        bench.controller->Clear(AC::ATTR_NAME_FAMILY_ID);
        bench.visit();
        EXPECT_EQ(bench.value(AC::ATTR_NAME_FAMILY_ID_SUPPORTED),
                  flag(AC::ATTR_NAME_FAMILY_ID_SUPPORTED, c.familyIdSupported));
        // to_string turns the one-byte number into digits, so version 1 is compared as "1" and not
        // as a character.
        EXPECT_EQ(bench.value(AC::ATTR_NAME_SSD_CACHING_VERSION), std::to_string(c.cachingVersion));
        EXPECT_EQ(bench.value(AC::ATTR_NAME_FAMILY_ID), c.familyId);
        EXPECT_EQ(bench.value(AC::ATTR_NAME_SSD_CACHING_MAX_CACHEABLE_DATA_VOLUME_SIZE_KB), c.maxCacheableKB);
        EXPECT_EQ(bench.value(AC::ATTR_NAME_HARDWARE_REVISION_MINOR), "3");
        EXPECT_EQ(bench.value(AC::ATTR_NAME_MIN_RAID_0_1_STRIP_SIZE), "16");
        Common::list<Core::AttributeValue> const reasons =
            bench.controller->getPublicValueFor(AC::ATTR_NAME_CONTROLLER_REBOOT_STATUS)
                .getAs<Common::list<Core::AttributeValue>>();
        // Has to stop the test when the size is wrong, because the next line dereferences the
        // first element.
        ASSERT_EQ(reasons.size(), 1u);
        EXPECT_EQ(reasons.begin()->value.toString(), AC::ATTR_VALUE_CONTROLLER_REBOOT_STATUS_REQUIRED_FW_UPDATE);
    }
}

// --- Whole visits ------------------------------------------------------------

std::vector<std::uint8_t> characters(std::string const& text)
{
    // Takes the characters alone, without a terminating zero, so a field in the simulated answer
    // holds just the text that was given.
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

// Every attribute of the device, "name = value" lines in name order.
std::string listing(Common::shared_ptr<Core::Device> const& device)
{
    // Walks over all attributes of the device, not only those the visit wrote, so a listing also
    // contains what discovery published.
    std::string text;
    for (auto it = device->beginAttribute(); it != device->endAttribute(); ++it) {
        std::string value = it->second.value.toString();
        // A list is written out element by element, joined by a comma and a blank, as in the line
        // of the reboot status. Other values keep the text from toString. An empty list leaves
        // nothing after the equals sign.
        if (it->second.value.type() == typeid(Common::list<Core::AttributeValue>)) {
            value.clear();
            for (Core::AttributeValue const& element : it->second.value.getAs<Common::list<Core::AttributeValue>>()) {
                value += (value.empty() ? "" : ", ") + element.value.toString();
            }
        }
        // Every line ends with a line break, the last one too, which is why the expected texts
        // close on a line of their own.
        text += it->first + " = " + value + "\n";
    }
    return text;
}

// What a controller answers to the later reads of a visit: ports, serial
// numbers, temperatures, parameters, surface and MNP status, out-of-band
// settings.
void laterReads(Sim::ArrayControllerDescription& d)
{
    // A reference, so the assignments below change the description that was passed in.
    Sim::ControllerInformation& info = d.information;
    info.runningFirmware = "1.20";
    info.flashFirmware = "1.20";
    // Offsets with their bytes, most of them visible again in the listings. The eight bytes at 36
    // become the port name 500A0B0C12345678. The blanks around CACHE-0042 are dropped. The pair
    // {2, 1} at 492 gives two internal and one external port, three in total. The values 45, 40
    // and 30 at 1220 are the temperatures of controller, cache module and supercap.
    info.subsystemBytes = {
        {4, characters("HOST-0042")},
        {36, {0x50, 0x0A, 0x0B, 0x0C, 0x12, 0x34, 0x56, 0x78}},
        {44, characters("CTRL-0042")},
        {76, characters(" CACHE-0042 ")},
        {492, {2, 1}},
        {708 + 9, {0, 0x07}},
        {740 + 9, {0, 0x03}},
        {964 + 9, {255, 0x04}},
        {1220, {45, 40, 30}},
    };
    info.cacheStatusBytes = {{256, {1}}};
    // Controller parameters by offset. The 15 at offset 120, for example, is listed as the POST
    // prompt timeout.
    info.parameterBytes = {
        {5, {0x08}}, {6, {16, 0}}, {14, {0x40}}, {15, {0x80}}, {120, {15}}, {125, {0x41}}, {279, {0x21}},
        {280, {0x1B, 0x1B, 0x06, 0x06, 0, 0}},
    };
    // The 30 at offset 100 is listed as the extended surface analysis delay, and the pair {4, 2}
    // at 1446 as at most four parallel scans with two current.
    info.surfaceBytes = {{100, {30, 0}}, {1430, {0xA8, 0x05, 0, 0}}, {1446, {4, 2}}};
    // Two bytes with the low one first, listed as an MNP delay of 20.
    info.mnpBytes = {{4, {20, 0}}};
    // Active and pending settings differ on purpose of the data: interface 1 is listed as the
    // active PBSI and 2 as the pending MCTP, with address 0x20 (32) active and 0x22 (34) pending.
    // The difference between the interfaces shows up again as a reason in the reboot status.
    info.outOfBandInterface = {1, 0x0A, 0x20, 0, 2, 0x00, 0x22, 0};
    info.i2cInformation = {0x20, 0x0A, 0, 0};
    // Endpoint id 8 and bus 1, followed by device 0 and function 0, as the MCTP lines of the
    // listings show.
    info.mctpInformation = {8, 1, 0, 0};
}

// Feature pages the later reads depend on: the RAID page (VUR), the
// erase page (sanitize locks), the drive page (drive write-cache policy),
// the connectivity page (multipath, long names, a 6G rate limit), the
// power page (all three modes; the power reads answer zeros), the
// miscellaneous page (video on demand) and the out-of-band command subpage
// (I2C and MCTP get and enabled, the messaging interface).
void featurePages(Sim::ArrayControllerDescription& d)
{
    // Both this flag and the length of 300 go with the feature pages in all cases that use them.
    d.evenMoreFlagsValid = true;
    d.fixedStructureLength = 300;
    d.senseFeaturePages = true;
    // Each entry is page, subpage and data bytes, in the order in which the comment above names
    // them. In the power page the value 0x07 has three bits set, one for each of the three modes
    // listed as supported.
    d.featurePages = Sim::FeaturePagesImage({
        {2, 1, {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00}},
        {4, 2, {0x01, 0x00, 0x01}},
        {5, 1, {0x09, 0x02, 0x0A, 0x0E}},
        {6, 1, {0x03, 0x08, 0x00}},
        {9, 1, {0x07, 0x00, 0x00}},
        {12, 1, {0x00, 0x01}},
        {14, 3, {0x00, 0x16, 0x03, 0x00, 0x00}},
    });
}

// Compares every attribute of a RAID mode controller after a complete visit, then checks how the
// operation appears in the root's dump of operations. It catches side effects that the smaller
// tests do not look for, such as an attribute that appears, vanishes or changes its text.
TEST(ControllerInfoVisit, WholeVisitInRaidMode)
{
    VisitBench bench([](Sim::ArrayControllerDescription& d) {
        threeDrives(d);
        laterReads(d);
        featurePages(d);
    });
    // Replaces the driver name that discovery gave, and the listing shows the replacement. The HBA
    // test does not do this and lists the discovered name.
    bench.put(AC::ATTR_NAME_DRIVER_NAME, "smartpqi");
    // Stops here if the visit fails, since comparing the long listing would then only hide the
    // cause.
    ASSERT_TRUE(bench.visit());
    // A new attribute has to be added here at its place in name order. Some lines belong together:
    // D7A10A02 in hexadecimal is the decimal device id 3617655298. The two reboot reasons follow
    // from pending settings that differ from the active ones, the messaging interface (PBSI and
    // MCTP) and the sanitize lock (freeze and antifreeze). The array count is 0 despite three
    // logical drives, because the top-down visit does not refresh the drive-type counts.
    EXPECT_EQ(listing(bench.controller), R"(ATTR_NAME_4K_RAID_SUPPORTED = ATTR_VALUE_4K_RAID_SUPPORTED_FALSE
ATTR_NAME_ACE_ENABLED = ATTR_VALUE_ACE_ENABLED_FALSE
ATTR_NAME_ACE_SUPPORTED = ATTR_VALUE_ACE_SUPPORTED_FALSE
ATTR_NAME_ADAPTER_TYPE = ATTR_VALUE_ADAPTER_TYPE_VELA_ARRAY
ATTR_NAME_ALL_RAID_RPI_SUPPORTED = ATTR_VALUE_ALL_RAID_RPI_SUPPORTED_FALSE
ATTR_NAME_ALTERNATE_XRB_CACHE_ALGORITHM = ATTR_VALUE_ALTERNATE_XRB_CACHE_ALGORITHM_FALSE
ATTR_NAME_ALTERNATE_XRB_PREFERRED_PATH_ALGORITHM = ATTR_VALUE_ALTERNATE_XRB_PREFERRED_PATH_ALGORITHM_FALSE
ATTR_NAME_ALTERNATE_XRB_SURFACE_DELAY_ALGORITHM = ATTR_VALUE_ALTERNATE_XRB_SURFACE_DELAY_ALGORITHM_FALSE
ATTR_NAME_ARRAY_COUNT = 0
ATTR_NAME_BACKUP_POWER_AND_GREEN_BACKUP_STATUS_SUPPORTED = ATTR_VALUE_BACKUP_POWER_AND_GREEN_BACKUP_STATUS_SUPPORTED_FALSE
ATTR_NAME_BACKUP_POWER_TYPE = ATTR_VALUE_BACKUP_POWER_TYPE_SUPERCAP
ATTR_NAME_BIT14_MISCFLAGS_ID_PHYS_DRIVE_SUPPORT = ATTR_VALUE_BIT14_MISCFLAGS_ID_PHYS_DRIVE_SUPPORT_FALSE
ATTR_NAME_BMIC_SENSOR_SUPPORTED = ATTR_VALUE_BMIC_SENSOR_SUPPORTED_FALSE
ATTR_NAME_BOOT_CONNECTOR_SUPPORTED = ATTR_VALUE_BOOT_CONNECTOR_SUPPORTED_FALSE
ATTR_NAME_BOOT_VOLUME_SUPPORTED = ATTR_VALUE_BOOT_VOLUME_SUPPORTED_FALSE
ATTR_NAME_BUS_TYPE = ATTR_VALUE_BUS_TYPE_PCI
ATTR_NAME_CACHED_DATA_LOGICAL_DRIVE_COUNT = 0
ATTR_NAME_CACHE_ARRAY_COUNT = 0
ATTR_NAME_CACHE_BOARD_PRESENT = ATTR_VALUE_CACHE_BOARD_PRESENT_FALSE
ATTR_NAME_CACHE_LOGICAL_DRIVE_COUNT = 0
ATTR_NAME_CACHE_MODULE_MEMORY_DATA_WIDTH = 0
ATTR_NAME_CACHE_MODULE_MEMORY_TRANSFER_RATE = 0
ATTR_NAME_CACHE_MODULE_TEMPERATURE = 40
ATTR_NAME_CACHE_OPERATIONS_SUPPORTED = ATTR_VALUE_CACHE_OPERATIONS_SUPPORTED_FALSE
ATTR_NAME_CACHE_PHYSICAL_DRIVE_COUNT = 0
ATTR_NAME_CACHE_READ_WRITE_OVERRIDDEN = ATTR_VALUE_CACHE_READ_WRITE_OVERRIDDEN_FALSE
ATTR_NAME_CACHE_READ_WRITE_OVERRIDE_SUPPORTED = ATTR_VALUE_CACHE_READ_WRITE_OVERRIDE_SUPPORTED_FALSE
ATTR_NAME_CLEAR_CONTROLLER_CONFIG_SUPPORTED = ATTR_VALUE_CLEAR_CONTROLLER_CONFIG_SUPPORTED_FALSE
ATTR_NAME_CLEAR_NVRAM_SUPPORTED = ATTR_VALUE_CLEAR_NVRAM_SUPPORTED_FALSE
ATTR_NAME_CONNECTOR_MODE_RUNTIME_CHANGE_SUPPORTED = ATTR_VALUE_CONNECTOR_MODE_RUNTIME_CHANGE_SUPPORTED_FALSE
ATTR_NAME_CONTROLLER_CACHE_SERIAL_NUMBER = CACHE-0042
ATTR_NAME_CONTROLLER_COLD_REBOOT_REQUIRED = ATTR_VALUE_CONTROLLER_COLD_REBOOT_REQUIRED_FALSE
ATTR_NAME_CONTROLLER_CURRENT_POWER_MW = 0
ATTR_NAME_CONTROLLER_DISABLED_CONFIG_STATUS = ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_OK
ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY = ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_PLINDOR
ATTR_NAME_CONTROLLER_I2C_ADDRESS = 32
ATTR_NAME_CONTROLLER_I2C_CLOCK_SPEED = ATTR_VALUE_CONTROLLER_I2C_CLOCK_SPEED_100KHZ
ATTR_NAME_CONTROLLER_I2C_CLOCK_STRETCHING = ATTR_VALUE_CONTROLLER_I2C_CLOCK_STRETCHING_ENABLED
ATTR_NAME_CONTROLLER_I2C_ENABLED = ATTR_VALUE_CONTROLLER_I2C_ENABLED_TRUE
ATTR_NAME_CONTROLLER_I2C_GET_SUPPORTED = ATTR_VALUE_CONTROLLER_I2C_GET_SUPPORTED_TRUE
ATTR_NAME_CONTROLLER_I2C_SET_SUPPORTED = ATTR_VALUE_CONTROLLER_I2C_SET_SUPPORTED_FALSE
ATTR_NAME_CONTROLLER_MANAGED_SED_SUPPORTED = ATTR_VALUE_CONTROLLER_MANAGED_SED_SUPPORTED_FALSE
ATTR_NAME_CONTROLLER_MANUFACTURING_DATA_FORMAT = ATTR_VALUE_CONTROLLER_MANUFACTURING_DATA_FORMAT_DEFAULT
ATTR_NAME_CONTROLLER_MCTP_BUS = 1
ATTR_NAME_CONTROLLER_MCTP_DEVICE = 0
ATTR_NAME_CONTROLLER_MCTP_EID = 8
ATTR_NAME_CONTROLLER_MCTP_ENABLED = ATTR_VALUE_CONTROLLER_MCTP_ENABLED_TRUE
ATTR_NAME_CONTROLLER_MCTP_FUNCTION = 0
ATTR_NAME_CONTROLLER_MCTP_GET_SUPPORTED = ATTR_VALUE_CONTROLLER_MCTP_GET_SUPPORTED_TRUE
ATTR_NAME_CONTROLLER_MCTP_SET_SUPPORTED = ATTR_VALUE_CONTROLLER_MCTP_SET_SUPPORTED_FALSE
ATTR_NAME_CONTROLLER_MEMORY_SIZE = 0
ATTR_NAME_CONTROLLER_MEMORY_SIZE_KB = 0
ATTR_NAME_CONTROLLER_MODE = ATTR_VALUE_CONTROLLER_MODE_VELAARRAY
ATTR_NAME_CONTROLLER_NAME = ATTR_VALUE_CONTROLLER_NAME_KESH_8I
ATTR_NAME_CONTROLLER_OEM_ID = ATTR_VALUE_CONTROLLER_OEM_ID_VUZ
ATTR_NAME_CONTROLLER_OFA_SUPPORTED = ATTR_VALUE_CONTROLLER_OFA_SUPPORTED_FALSE
ATTR_NAME_CONTROLLER_PORT_RATE_LIMIT_BITMAP = 14
ATTR_NAME_CONTROLLER_PORT_RATE_LIMIT_DEFAULT = ATTR_VALUE_CONTROLLER_PORT_RATE_LIMIT_DEFAULT_6G
ATTR_NAME_CONTROLLER_PORT_RATE_LIMIT_SUPPORTED = ATTR_VALUE_CONTROLLER_PORT_RATE_LIMIT_SUPPORTED_TRUE
ATTR_NAME_CONTROLLER_PORT_SUPPORTS_HBA = ATTR_VALUE_CONTROLLER_PORT_SUPPORTS_HBA_FALSE
ATTR_NAME_CONTROLLER_PORT_SUPPORTS_MIXED = ATTR_VALUE_CONTROLLER_PORT_SUPPORTS_MIXED_FALSE
ATTR_NAME_CONTROLLER_PORT_SUPPORTS_RAID = ATTR_VALUE_CONTROLLER_PORT_SUPPORTS_RAID_TRUE
ATTR_NAME_CONTROLLER_REBOOT_STATUS = ATTR_VALUE_CONTROLLER_REBOOT_STATUS_REQUIRED_OOB_MESSAGING_CHANGE, ATTR_VALUE_CONTROLLER_REBOOT_STATUS_REQUIRED_SANITIZE_LOCK_CHANGED
ATTR_NAME_CONTROLLER_SANITIZE_SUPPORTED = ATTR_VALUE_CONTROLLER_SANITIZE_SUPPORTED_FALSE
ATTR_NAME_CONTROLLER_SERIAL_NUMBER = CTRL-0042
ATTR_NAME_CONTROLLER_SUPPORTS_BP_DISCOVERY_PROTOCOL_CONFIG = ATTR_VALUE_CONTROLLER_SUPPORTS_BP_DISCOVERY_PROTOCOL_CONFIG_FALSE
ATTR_NAME_CONTROLLER_SUPPORTS_MARKETING_REV_MINOR_FIELD = ATTR_VALUE_CONTROLLER_SUPPORTS_MARKETING_REV_MINOR_FIELD_FALSE
ATTR_NAME_CONTROLLER_SUPPORTS_NVME = ATTR_VALUE_CONTROLLER_SUPPORTS_NVME_FALSE
ATTR_NAME_CONTROLLER_SUPPORTS_REBOOT_REASONS = ATTR_VALUE_CONTROLLER_SUPPORTS_REBOOT_REASONS_FALSE
ATTR_NAME_CONTROLLER_TEMPERATURE = 45
ATTR_NAME_CONTROLLER_ZMR_MODE = ATTR_VALUE_CONTROLLER_ZMR_MODE_FALSE
ATTR_NAME_CPLD_REVISION = 0
ATTR_NAME_CPU_REVISION = 0
ATTR_NAME_CURRENT_PARALLEL_SURFACE_SCAN_COUNT = 2
ATTR_NAME_DATA_LOGICAL_DRIVE_COUNT = 0
ATTR_NAME_DATA_PHYSICAL_DRIVE_COUNT = 0
ATTR_NAME_DCACHE_ERROR_HANDLING_SUPPORTED = ATTR_VALUE_DCACHE_ERROR_HANDLING_SUPPORTED_FALSE
ATTR_NAME_DEBUG_TOKEN_SUPPORTED = ATTR_VALUE_DEBUG_TOKEN_SUPPORTED_FALSE
ATTR_NAME_DEGRADED_PERFORMANCE_OPTIMIZATION_SUPPORTED = ATTR_VALUE_DEGRADED_PERFORMANCE_OPTIMIZATION_SUPPORTED_FALSE
ATTR_NAME_DEVICE_ID = 3617655298
ATTR_NAME_DEVICE_ID_HEX = D7A10A02
ATTR_NAME_DIAGNOSTIC_MODE_ENABLED = ATTR_VALUE_DIAGNOSTIC_MODE_ENABLED_FALSE
ATTR_NAME_DRIVER_ENABLES_SPORVIN = ATTR_VALUE_DRIVER_ENABLES_SPORVIN_FALSE
ATTR_NAME_DRIVER_NAME = smartpqi
ATTR_NAME_DRIVER_SUPPORTS_SPORVIN = ATTR_VALUE_DRIVER_SUPPORTS_SPORVIN_FALSE
ATTR_NAME_DRIVER_VERSION = 0.0.0
ATTR_NAME_DRIVES_PER_PORT = 256
ATTR_NAME_DRIVE_AND_CARRIER_AUTHENTICATION_SUPPORT = ATTR_VALUE_DRIVE_AND_CARRIER_AUTHENTICATION_SUPPORT_FALSE
ATTR_NAME_DRIVE_ERASE_ON_HBA = ATTR_VALUE_DRIVE_ERASE_ON_HBA_FALSE
ATTR_NAME_DRIVE_ERASE_ON_MIXED = ATTR_VALUE_DRIVE_ERASE_ON_MIXED_FALSE
ATTR_NAME_DRIVE_ERASE_ON_RAID = ATTR_VALUE_DRIVE_ERASE_ON_RAID_TRUE
ATTR_NAME_DRIVE_ERASE_SUPPORTED = ATTR_VALUE_DRIVE_ERASE_SUPPORTED_FALSE
ATTR_NAME_DRIVE_LONG_PRODUCT_ID_SUPPORT = ATTR_VALUE_DRIVE_LONG_PRODUCT_ID_SUPPORT_FALSE
ATTR_NAME_DRIVE_WRITE_CACHE_POLICY_SUPPORT = ATTR_VALUE_DRIVE_WRITE_CACHE_POLICY_SUPPORT_TRUE
ATTR_NAME_DUAL_DOMAIN_ENABLED = ATTR_VALUE_DUAL_DOMAIN_ENABLED_TRUE
ATTR_NAME_DUAL_DOMAIN_SUPPORTED = ATTR_VALUE_DUAL_DOMAIN_SUPPORTED_TRUE
ATTR_NAME_DUZOVUVEZO_SUPPORTED = ATTR_VALUE_DUZOVUVEZO_SUPPORTED_FALSE
ATTR_NAME_DWC_POLICY_SAS_HDD_CONFIGURED = ATTR_VALUE_DWC_POLICY_DWC_UNCHANGED
ATTR_NAME_DWC_POLICY_SAS_SSD_CONFIGURED = ATTR_VALUE_DWC_POLICY_DWC_UNCHANGED
ATTR_NAME_DWC_POLICY_SATA_HDD_CONFIGURED = ATTR_VALUE_DWC_POLICY_DWC_DISABLE
ATTR_NAME_DWC_POLICY_SATA_SSD_CONFIGURED = ATTR_VALUE_DWC_POLICY_DWC_DISABLE
ATTR_NAME_DWC_POLICY_SUPPORTS_CONFIGURED = ATTR_VALUE_DWC_POLICY_SUPPORTS_CONFIGURED_TRUE
ATTR_NAME_DWC_POLICY_SUPPORTS_HBA = ATTR_VALUE_DWC_POLICY_SUPPORTS_HBA_FALSE
ATTR_NAME_DWC_POLICY_SUPPORTS_NVME = ATTR_VALUE_DWC_POLICY_SUPPORTS_NVME_FALSE
ATTR_NAME_DWC_POLICY_SUPPORTS_SAS = ATTR_VALUE_DWC_POLICY_SUPPORTS_SAS_TRUE
ATTR_NAME_DWC_POLICY_SUPPORTS_SATA = ATTR_VALUE_DWC_POLICY_SUPPORTS_SATA_TRUE
ATTR_NAME_DWC_POLICY_SUPPORTS_UNCONFIGURED = ATTR_VALUE_DWC_POLICY_SUPPORTS_UNCONFIGURED_FALSE
ATTR_NAME_DWC_UNCHANGED_SUPPORTED = ATTR_VALUE_DWC_UNCHANGED_SUPPORTED_FALSE
ATTR_NAME_ELEVATOR_SORT = ATTR_VALUE_ELEVATOR_SORT_ENABLED
ATTR_NAME_ENABLE_DISABLE_RIGHT_PHYS_SUPPORTED = ATTR_VALUE_ENABLE_DISABLE_RIGHT_PHYS_SUPPORTED_FALSE
ATTR_NAME_ENCRYPTED_DATA_LOGICAL_DRIVE_COUNT = 0
ATTR_NAME_ENHANCED_RPI_SUPPORTED = ATTR_VALUE_ENHANCED_RPI_SUPPORTED_FALSE
ATTR_NAME_EXPANDER_MINIMUM_SPINUP_TIME_SUPPORTED = ATTR_VALUE_EXPANDER_MINIMUM_SPINUP_TIME_SUPPORTED_FALSE
ATTR_NAME_EXTENDED_DRIVE_DATA_SUPPORTED = ATTR_VALUE_EXTENDED_DRIVE_DATA_SUPPORTED_FALSE
ATTR_NAME_FAIL_DRIVES_WITH_SMART_ERRORS = ATTR_VALUE_FAIL_DRIVES_WITH_SMART_ERRORS_ENABLED
ATTR_NAME_FAMILY_ID_SUPPORTED = ATTR_VALUE_FAMILY_ID_SUPPORTED_FALSE
ATTR_NAME_FIRMWARE_ALLOWS_RECOVER_CACHE_MODULE = ATTR_VALUE_FIRMWARE_ALLOWS_RECOVER_CACHE_MODULE_FALSE
ATTR_NAME_FIRMWARE_CAN_WAIT_FOR_CACHE_ROOM = ATTR_VALUE_FIRMWARE_CAN_WAIT_FOR_CACHE_ROOM_FALSE
ATTR_NAME_FIRMWARE_REQUEST_COALESCING = ATTR_VALUE_FIRMWARE_REQUEST_COALESCING_TRUE
ATTR_NAME_FIRMWARE_SUPPORTS_CONFIGURING_RAID1_WRITE_BUFFERING = ATTR_VALUE_FIRMWARE_SUPPORTS_CONFIGURING_RAID1_WRITE_BUFFERING_FALSE
ATTR_NAME_FIRMWARE_SUPPORTS_INCONSISTENCY_EVENT_NOTIFICATION_CONTROL = ATTR_VALUE_FIRMWARE_SUPPORTS_INCONSISTENCY_EVENT_NOTIFICATION_CONTROL_FALSE
ATTR_NAME_FIRMWARE_SUPPORTS_NOBATTERY_WRITE_CACHE = ATTR_VALUE_FIRMWARE_SUPPORTS_NOBATTERY_WRITE_CACHE_FALSE
ATTR_NAME_FIRMWARE_SUPPORTS_RAID1_WRITE_BUFFERING = ATTR_VALUE_FIRMWARE_SUPPORTS_RAID1_WRITE_BUFFERING_FALSE
ATTR_NAME_FIRMWARE_SUPPORTS_REORDER_COMMAND = ATTR_VALUE_FIRMWARE_SUPPORTS_REORDER_COMMAND_FALSE
ATTR_NAME_FIRMWARE_VERSION = 1.20
ATTR_NAME_FIRMWARE_VERSION_PENDING = 1.20
ATTR_NAME_FLASH_CONTROLLER_ONCE = ATTR_VALUE_FLASH_CONTROLLER_ONCE_FALSE
ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SUPPORTED = ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SUPPORTED_FALSE
ATTR_NAME_GASGAUGE_SUPPORTED = ATTR_VALUE_GASGAUGE_SUPPORTED_TRUE
ATTR_NAME_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED = ATTR_VALUE_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED_FALSE
ATTR_NAME_HARDWARE_REVISION = ATTR_VALUE_HARDWARE_REVISION_UNKNOWN
ATTR_NAME_HAS_SPLITCACHE = ATTR_VALUE_HAS_SPLITCACHE_FALSE
ATTR_NAME_HAS_SWAPPED_CABLE_FLAGS = ATTR_VALUE_HAS_SWAPPED_CABLE_FLAGS_FALSE
ATTR_NAME_HBA_MIXED_MODE_SUPPORTED = ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_FALSE
ATTR_NAME_HBA_MODE_LED_SUPPORT = ATTR_VALUE_HBA_MODE_LED_SUPPORT_FALSE
ATTR_NAME_HBA_MODE_PHYSICAL_DRIVE_COUNT = 0
ATTR_NAME_HBA_MODE_SUPPORTED = ATTR_VALUE_HBA_MODE_SUPPORTED_FALSE
ATTR_NAME_HOST_SERIAL_NUMBER = HOST-0042
ATTR_NAME_HOTPLUG_SUPPORTED = ATTR_VALUE_HOTPLUG_SUPPORTED_TRUE
ATTR_NAME_ICACHE_ERROR_HANDLING_SUPPORTED = ATTR_VALUE_ICACHE_ERROR_HANDLING_SUPPORTED_FALSE
ATTR_NAME_INCONSISTENCY_REPAIR_POLICY = ATTR_VALUE_INCONSISTENCY_REPAIR_POLICY_DISABLED
ATTR_NAME_INCONSISTENCY_REPAIR_POLICY_SUPPORTED = ATTR_VALUE_INCONSISTENCY_REPAIR_POLICY_SUPPORTED_TRUE
ATTR_NAME_IO_ACCEL_ADVANCED_WRITES_SUPPORTED = ATTR_VALUE_IO_ACCEL_ADVANCED_WRITES_SUPPORTED_FALSE
ATTR_NAME_IO_BYPASS_SUPPORTED = ATTR_VALUE_IO_BYPASS_SUPPORTED_FALSE
ATTR_NAME_IS_ROLLBACK_SUPPORTED = ATTR_VALUE_IS_ROLLBACK_SUPPORTED_FALSE
ATTR_NAME_IS_SOFTWARE_RAID = ATTR_VALUE_IS_SOFTWARE_RAID_FALSE
ATTR_NAME_IS_TOFU_SUPPORTED = ATTR_VALUE_IS_TOFU_SUPPORTED_FALSE
ATTR_NAME_IS_VUR_SUPPORTED = ATTR_VALUE_IS_VUR_SUPPORTED_TRUE
ATTR_NAME_LOGICAL_DRIVE_COUNT = 3
ATTR_NAME_LOGICAL_DRIVE_ERASE_SUPPORTED = ATTR_VALUE_LOGICAL_DRIVE_ERASE_SUPPORTED_FALSE
ATTR_NAME_LONG_BOX_CONNECTOR_NAME_SUPPORTED = ATTR_VALUE_LONG_BOX_CONNECTOR_NAME_SUPPORTED_FALSE
ATTR_NAME_LONG_CONNECTOR_NAMES_SUPPORTED = ATTR_VALUE_LONG_CONNECTOR_NAMES_SUPPORTED_TRUE
ATTR_NAME_LUN_PROFILING_SUPPORTED = ATTR_VALUE_LUN_PROFILING_SUPPORTED_FALSE
ATTR_NAME_MARKETING_NAME = Vela Array K8i
ATTR_NAME_MAX_DRIVES_PER_ARRAY = 128
ATTR_NAME_MAX_LOGICAL_VOLUMES = 4
ATTR_NAME_MAX_PARALLEL_SURFACE_SCAN_COUNT = 4
ATTR_NAME_MINIMUM_MEMORY_RAID = ATTR_VALUE_MINIMUM_MEMORY_RAID_FALSE
ATTR_NAME_MIN_STRIP_SIZE_SUPPORTED = ATTR_VALUE_MIN_STRIP_SIZE_SUPPORTED_FALSE
ATTR_NAME_MISSING_DRIVE_COUNT_SUPPORTED = ATTR_VALUE_MISSING_DRIVE_COUNT_SUPPORTED_FALSE
ATTR_NAME_MNP_DELAY = 20
ATTR_NAME_MODIFY_REBUILD_MODE_SUPPORTED = ATTR_VALUE_MODIFY_REBUILD_MODE_SUPPORTED_FALSE
ATTR_NAME_MOVE_LUN_SUPPORTED = ATTR_VALUE_MOVE_LUN_SUPPORTED_FALSE
ATTR_NAME_MPG_SUPPORTED = ATTR_VALUE_MPG_SUPPORTED_FALSE
ATTR_NAME_MULTI_PATH_SUPPORTED = ATTR_VALUE_MULTI_PATH_SUPPORTED_TRUE
ATTR_NAME_NCQ_SUPPORTED = ATTR_VALUE_NCQ_SUPPORTED_TRUE
ATTR_NAME_NOTIFY_DRIVER_ON_EVENT_SUPPORTED = ATTR_VALUE_NOTIFY_DRIVER_ON_EVENT_SUPPORTED_FALSE
ATTR_NAME_NVRAM_CHECKSUM_STATUS = ATTR_VALUE_NVRAM_CHECKSUM_STATUS_OK
ATTR_NAME_NWAY_MIRRORING_SUPPORTED = ATTR_VALUE_NWAY_MIRRORING_SUPPORTED_FALSE
ATTR_NAME_ONLINE_SPLIT_MIRROR_SUPPORTED = ATTR_VALUE_ONLINE_SPLIT_MIRROR_SUPPORTED_FALSE
ATTR_NAME_OOB_ACTIVE_MESSAGING_INTERFACE = ATTR_VALUE_OOB_ACTIVE_MESSAGING_INTERFACE_PBSI
ATTR_NAME_OOB_I2C_ACTIVE_PBSI_CLOCK_SPEED = ATTR_VALUE_OOB_I2C_ACTIVE_PBSI_CLOCK_SPEED_100KHZ
ATTR_NAME_OOB_I2C_ACTIVE_PBSI_CLOCK_STRETCHING = ATTR_VALUE_OOB_I2C_ACTIVE_PBSI_CLOCK_STRETCHING_TRUE
ATTR_NAME_OOB_I2C_ACTIVE_SLAVE_ADDRESS = 32
ATTR_NAME_OOB_I2C_PENDING_MCTP_SMBUS_CHANNEL_ENABLED = ATTR_VALUE_OOB_I2C_PENDING_MCTP_SMBUS_CHANNEL_ENABLED_TRUE
ATTR_NAME_OOB_I2C_PENDING_MCTP_SMBUS_DEVICE_TYPE = ATTR_VALUE_OOB_I2C_PENDING_MCTP_SMBUS_DEVICE_TYPE_DEFAULT
ATTR_NAME_OOB_I2C_PENDING_MCTP_USE_STATIC_EIDS = ATTR_VALUE_OOB_I2C_PENDING_MCTP_USE_STATIC_EIDS_FALSE
ATTR_NAME_OOB_I2C_PENDING_MCTP_VDM_DISCOVERY_NOTIFY = ATTR_VALUE_OOB_I2C_PENDING_MCTP_VDM_DISCOVERY_NOTIFY_TRUE
ATTR_NAME_OOB_I2C_PENDING_SLAVE_ADDRESS = 34
ATTR_NAME_OOB_MESSAGING_INTERFACE_SUPPORTED = ATTR_VALUE_OOB_MESSAGING_INTERFACE_SUPPORTED_TRUE
ATTR_NAME_OOB_PENDING_MESSAGING_INTERFACE = ATTR_VALUE_OOB_PENDING_MESSAGING_INTERFACE_MCTP
ATTR_NAME_OVERPROVISIONING_OPTIMIZATION_SUPPORTED = ATTR_VALUE_OVERPROVISIONING_OPTIMIZATION_SUPPORTED_FALSE
ATTR_NAME_PARALLEL_SURFACE_SCAN_SUPPORTED = ATTR_VALUE_PARALLEL_SURFACE_SCAN_SUPPORTED_TRUE
ATTR_NAME_PARITY_RAID_SUPPORTED = ATTR_VALUE_PARITY_RAID_SUPPORTED_FALSE
ATTR_NAME_PCIE_RELAXED_ORDERING_SUPPORTED = ATTR_VALUE_PCIE_RELAXED_ORDERING_SUPPORTED_FALSE
ATTR_NAME_PCI_BUS = 3
ATTR_NAME_PCI_DEVICE = 0
ATTR_NAME_PCI_DOMAIN = 0
ATTR_NAME_PCI_FUNCTION = 0
ATTR_NAME_PENDING_SANITIZE_LOCK = ATTR_VALUE_PENDING_SANITIZE_LOCK_ANTIFREEZE
ATTR_NAME_PERSISTENT_EVENT_LOG_POLICY_CHANGE_SUPPORTED = ATTR_VALUE_PERSISTENT_EVENT_LOG_POLICY_CHANGE_SUPPORTED_FALSE
ATTR_NAME_PERSISTENT_EVENT_LOG_SUPPORTED = ATTR_VALUE_PERSISTENT_EVENT_LOG_SUPPORTED_FALSE
ATTR_NAME_PHYSICAL_DRIVE_COUNT = 0
ATTR_NAME_PMS_RUNNING = ATTR_VALUE_PMS_RUNNING_FALSE
ATTR_NAME_PORTS = 3
ATTR_NAME_PORTS_EXTERNAL = 1
ATTR_NAME_PORTS_INTERNAL = 2
ATTR_NAME_POST_PROMPT_TIMEOUT = 15
ATTR_NAME_POWERLESS_TRANSFORMATION_SUPPORT = ATTR_VALUE_POWERLESS_TRANSFORMATION_SUPPORT_FALSE
ATTR_NAME_POWER_CONSUMPTION = 0
ATTR_NAME_POWER_MODE_CONFIGURED = ATTR_VALUE_POWER_MODE_INVALID
ATTR_NAME_POWER_MODE_DEFAULT = ATTR_VALUE_POWER_MODE_PERFORMANT
ATTR_NAME_POWER_MODE_LOW_AUTOMATED_SUPPORTED = ATTR_VALUE_POWER_MODE_LOW_AUTOMATED_SUPPORTED_TRUE
ATTR_NAME_POWER_MODE_LOW_SUPPORTED = ATTR_VALUE_POWER_MODE_LOW_SUPPORTED_TRUE
ATTR_NAME_POWER_MODE_OPERATIONAL = ATTR_VALUE_POWER_MODE_INVALID
ATTR_NAME_POWER_MODE_PERFORMANT_SUPPORTED = ATTR_VALUE_POWER_MODE_PERFORMANT_SUPPORTED_TRUE
ATTR_NAME_POWER_MODE_SUPPORTED = ATTR_VALUE_POWER_MODE_SUPPORTED_TRUE
ATTR_NAME_POWER_MODE_WARNING_CHANGED_DRIVE = ATTR_VALUE_POWER_MODE_WARNING_CHANGED_DRIVE_FALSE
ATTR_NAME_POWER_MODE_WARNING_CHANGED_MODE = ATTR_VALUE_POWER_MODE_WARNING_CHANGED_MODE_FALSE
ATTR_NAME_POWER_MODE_WARNING_REBOOT = ATTR_VALUE_POWER_MODE_WARNING_REBOOT_NOT_REQUIRED
ATTR_NAME_POWER_MODE_WARNING_TEMPERATURE = ATTR_VALUE_POWER_MODE_WARNING_TEMPERATURE_FALSE
ATTR_NAME_PREDICTIVE_SPARE_REBUILD_SUPPORTED = ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_SUPPORTED_FALSE
ATTR_NAME_QUEUE_DEPTH = ATTR_VALUE_QUEUE_DEPTH_16
ATTR_NAME_RAID_01_STRIPE_SIZE = 0
ATTR_NAME_RAID_45_STRIPE_SIZE = 0
ATTR_NAME_RAID_50_SUPPORTED = ATTR_VALUE_RAID_50_SUPPORTED_FALSE
ATTR_NAME_RAID_60_SUPPORTED = ATTR_VALUE_RAID_60_SUPPORTED_FALSE
ATTR_NAME_RAID_6_STRIPE_SIZE = 0
ATTR_NAME_RAPID_PARITY_INITIALIZATION_SUPPORTED = ATTR_VALUE_RAPID_PARITY_INITIALIZATION_SUPPORTED_FALSE
ATTR_NAME_RAPID_REBUILD_SUPPORTED = ATTR_VALUE_RAPID_REBUILD_SUPPORTED_FALSE
ATTR_NAME_REBUILD_PRIORITY = ATTR_VALUE_REBUILD_PRIORITY_MEDIUM
ATTR_NAME_RECOVERY_ROM_ACTIVE_IMAGE = ATTR_VALUE_RECOVERY_ROM_ACTIVE_IMAGE_A
ATTR_NAME_RECOVERY_ROM_SUPPORTED = ATTR_VALUE_RECOVERY_ROM_SUPPORTED_TRUE
ATTR_NAME_REDUNDANT_PATHS_TO_ALL_DRIVES = ATTR_VALUE_REDUNDANT_PATHS_TO_ALL_DRIVES_FALSE
ATTR_NAME_REDUNDANT_PATHS_TO_SOME_DRIVES = ATTR_VALUE_REDUNDANT_PATHS_TO_SOME_DRIVES_FALSE
ATTR_NAME_REQUERY_COMMAND_SUPPORTED = ATTR_VALUE_REQUERY_COMMAND_SUPPORTED_FALSE
ATTR_NAME_ROAMING_SPARES_SUPPORTED = ATTR_VALUE_ROAMING_SPARES_SUPPORTED_FALSE
ATTR_NAME_SANITIZE_LOCK = ATTR_VALUE_SANITIZE_LOCK_FREEZE
ATTR_NAME_SANITIZE_LOCK_ANTIFREEZE_SUPPORTED = ATTR_VALUE_SANITIZE_LOCK_ANTIFREEZE_SUPPORTED_TRUE
ATTR_NAME_SANITIZE_LOCK_CHANGED = ATTR_VALUE_SANITIZE_LOCK_CHANGED_TRUE
ATTR_NAME_SANITIZE_LOCK_FREEZE_SUPPORTED = ATTR_VALUE_SANITIZE_LOCK_FREEZE_SUPPORTED_TRUE
ATTR_NAME_SANITIZE_ON_HBA = ATTR_VALUE_SANITIZE_ON_HBA_FALSE
ATTR_NAME_SANITIZE_ON_MIXED = ATTR_VALUE_SANITIZE_ON_MIXED_FALSE
ATTR_NAME_SANITIZE_ON_RAID = ATTR_VALUE_SANITIZE_ON_RAID_FALSE
ATTR_NAME_SED_INFO_SUPPORTED = ATTR_VALUE_SED_INFO_SUPPORTED_FALSE
ATTR_NAME_SED_REFRESH_SECURITY_STATUS_SUPPORTED = ATTR_VALUE_SED_REFRESH_SECURITY_STATUS_SUPPORTED_FALSE
ATTR_NAME_SIGNED_FIRMWARE_REQUIRED = ATTR_VALUE_SIGNED_FIRMWARE_REQUIRED_FALSE
ATTR_NAME_SLOT = 0
ATTR_NAME_SMR_VIRTUALIZATION_SUPPORTED = ATTR_VALUE_SMR_VIRTUALIZATION_SUPPORTED_FALSE
ATTR_NAME_SPARE_PHYSICAL_DRIVE_COUNT = 0
ATTR_NAME_SPDM_GET_CERT_CHAIN_SUPPORTED = ATTR_VALUE_SPDM_GET_CERT_CHAIN_SUPPORTED_FALSE
ATTR_NAME_SPDM_GET_CONTROLLER_INFO_SUPPORTED = ATTR_VALUE_SPDM_GET_CONTROLLER_INFO_SUPPORTED_FALSE
ATTR_NAME_SPDM_GET_SLOT_INFO_SUPPORTED = ATTR_VALUE_SPDM_GET_SLOT_INFO_SUPPORTED_FALSE
ATTR_NAME_SPDM_SET_INVALIDATE_SLOT_SUPPORTED = ATTR_VALUE_SPDM_SET_INVALIDATE_SLOT_SUPPORTED_FALSE
ATTR_NAME_SPDM_SET_SECURITY_CERT_SUPPORTED = ATTR_VALUE_SPDM_SET_SECURITY_CERT_SUPPORTED_FALSE
ATTR_NAME_SPLIT_MIRROR_SUPPORTED = ATTR_VALUE_SPLIT_MIRROR_SUPPORTED_FALSE
ATTR_NAME_SSD_CACHING_MAX_CACHEABLE_DATA_VOLUME_SIZE_KB = 0
ATTR_NAME_SSD_CACHING_MIN_CACHEABLE_DATA_VOLUME_SIZE_KB = 16777216
ATTR_NAME_SSD_CACHING_SUPPORTED = ATTR_VALUE_SSD_CACHING_SUPPORTED_FALSE
ATTR_NAME_STATUS = ATTR_VALUE_STATUS_OK
ATTR_NAME_SUBSYSTEM_ID = 3617657089
ATTR_NAME_SUBSYSTEM_ID_HEX = D7A11101
ATTR_NAME_SUPERCAP_TEMPERATURE = 30
ATTR_NAME_SURFACE_ANALYSIS_DELAY = 3
ATTR_NAME_SURFACE_ANALYSIS_DELAY_EXTENDED = 30
ATTR_NAME_SURFACE_ANALYSIS_MODE_AGGRESSIVE = ATTR_VALUE_SURFACE_ANALYSIS_MODE_AGGRESSIVE_FALSE
ATTR_NAME_SURFACE_SCAN_DATE_TIME_COMPLETION_SUPPORTED = ATTR_VALUE_SURFACE_SCAN_DATE_TIME_COMPLETION_SUPPORTED_FALSE
ATTR_NAME_SURVIVAL_MODE_SUPPORTED = ATTR_VALUE_SURVIVAL_MODE_SUPPORTED_FALSE
ATTR_NAME_TRANSFORMATION_CACHE_SIZE = 0
ATTR_NAME_TRANSFORMATION_CACHE_SIZE_KB = 0
ATTR_NAME_TYPE = ATTR_VALUE_TYPE_ARRAY_CONTROLLER
ATTR_NAME_UNASSIGNED_PHYSICAL_DRIVE_COUNT = 0
ATTR_NAME_UNIQUE_ID = AC:1961633729
ATTR_NAME_VELA_HBA_MODE_SUPPORTED = ATTR_VALUE_VELA_HBA_MODE_SUPPORTED_FALSE
ATTR_NAME_VOD_ENABLED = ATTR_VALUE_VOD_ENABLED_TRUE
ATTR_NAME_VOD_SUPPORTED = ATTR_VALUE_VOD_SUPPORTED_TRUE
ATTR_NAME_WWN_PORT = 500A0B0C12345678
ATTR_NAME_ZONING_ENABLED = ATTR_VALUE_ZONING_ENABLED_FALSE
)");

    std::string header;
    Common::OutputStreamToBuffer written;
    // Writes the operations into a buffer that the test can search. The cast to a reference throws
    // if the root is not of the expected type.
    dynamic_cast<Schema::ModRoot&>(*bench.root).DumpOperationsAvailAndNot(bench.controller, header, written);
    std::string const dump = written.buffer();
    // Checked on the next line before it is used, because a controller that does not offer the
    // operation would give an empty pointer.
    Common::shared_ptr<Core::DeviceOperation> const operation =
        bench.controller->getOperation(AC::OPERATION_READ_ARRAY_CONTROLLER_INFO);
    ASSERT_TRUE(operation);
    // The same tree must turn up inside the dump below, so the expected text is taken from the
    // operation itself and not written out a second time.
    std::string const tree = operation->getCapabilityPtr(bench.controller)->getCapsTree(3);
    // Searching backwards from position 0 can only match at the very start, so this tests what the
    // tree begins with.
    EXPECT_EQ(tree.rfind("         Class: ATTR_NAME_RAID \n", 0), 0u) << tree;
    // The dump covers other operations too, so the test searches for the one passage it cares
    // about: the title, a rule of 63 dots and directly after it the capability tree.
    EXPECT_NE(dump.find("\t\tRead Array Controller Info\n\t\t" + std::string(63, '.') + "\n" + tree + "\n"),
              std::string::npos)
        << dump;
}

// The counterpart in HBA mode, with the same later reads and feature pages but no logical drives.
// Its value lies in what is missing: logical drive count, drive-type counts, queue depth, rebuild
// priority, surface analysis and MNP delay are not listed, whereas the physical drive count, port,
// temperature, power and out-of-band attributes are.
TEST(ControllerInfoVisit, WholeVisitInHbaMode)
{
    VisitBench bench([](Sim::ArrayControllerDescription& d) {
        laterReads(d);
        featurePages(d);
        // Neither of the two helpers sets the controller mode, so its place after them is not
        // essential. The mode needs the valid flag and length that featurePages has set.
        d.information.controllerMode = 1;
    });
    // The model name is what makes the adapter type an HBA and changes the marketing name to K8e.
    // The controller mode set above is a separate matter and is listed on its own line.
    bench.put(AC::ATTR_NAME_CONTROLLER_NAME, AC::ATTR_VALUE_CONTROLLER_NAME_KESH_8E);
    ASSERT_TRUE(bench.visit());
    // A complete listing again, so an attribute meant for RAID mode that leaks into HBA mode fails
    // the test just as a missing one does.
    EXPECT_EQ(listing(bench.controller), R"(ATTR_NAME_ADAPTER_TYPE = ATTR_VALUE_ADAPTER_TYPE_VELA_HBA
ATTR_NAME_BACKUP_POWER_AND_GREEN_BACKUP_STATUS_SUPPORTED = ATTR_VALUE_BACKUP_POWER_AND_GREEN_BACKUP_STATUS_SUPPORTED_FALSE
ATTR_NAME_BACKUP_POWER_TYPE = ATTR_VALUE_BACKUP_POWER_TYPE_SUPERCAP
ATTR_NAME_BIT14_MISCFLAGS_ID_PHYS_DRIVE_SUPPORT = ATTR_VALUE_BIT14_MISCFLAGS_ID_PHYS_DRIVE_SUPPORT_FALSE
ATTR_NAME_BMIC_SENSOR_SUPPORTED = ATTR_VALUE_BMIC_SENSOR_SUPPORTED_FALSE
ATTR_NAME_BOOT_CONNECTOR_SUPPORTED = ATTR_VALUE_BOOT_CONNECTOR_SUPPORTED_FALSE
ATTR_NAME_BOOT_VOLUME_SUPPORTED = ATTR_VALUE_BOOT_VOLUME_SUPPORTED_FALSE
ATTR_NAME_BUS_TYPE = ATTR_VALUE_BUS_TYPE_PCI
ATTR_NAME_CACHE_BOARD_PRESENT = ATTR_VALUE_CACHE_BOARD_PRESENT_FALSE
ATTR_NAME_CACHE_MODULE_MEMORY_DATA_WIDTH = 0
ATTR_NAME_CACHE_MODULE_MEMORY_TRANSFER_RATE = 0
ATTR_NAME_CACHE_MODULE_TEMPERATURE = 40
ATTR_NAME_CACHE_OPERATIONS_SUPPORTED = ATTR_VALUE_CACHE_OPERATIONS_SUPPORTED_FALSE
ATTR_NAME_CACHE_READ_WRITE_OVERRIDDEN = ATTR_VALUE_CACHE_READ_WRITE_OVERRIDDEN_FALSE
ATTR_NAME_CACHE_READ_WRITE_OVERRIDE_SUPPORTED = ATTR_VALUE_CACHE_READ_WRITE_OVERRIDE_SUPPORTED_FALSE
ATTR_NAME_CLEAR_CONTROLLER_CONFIG_SUPPORTED = ATTR_VALUE_CLEAR_CONTROLLER_CONFIG_SUPPORTED_FALSE
ATTR_NAME_CLEAR_NVRAM_SUPPORTED = ATTR_VALUE_CLEAR_NVRAM_SUPPORTED_FALSE
ATTR_NAME_CONNECTOR_MODE_RUNTIME_CHANGE_SUPPORTED = ATTR_VALUE_CONNECTOR_MODE_RUNTIME_CHANGE_SUPPORTED_FALSE
ATTR_NAME_CONTROLLER_CACHE_SERIAL_NUMBER = CACHE-0042
ATTR_NAME_CONTROLLER_COLD_REBOOT_REQUIRED = ATTR_VALUE_CONTROLLER_COLD_REBOOT_REQUIRED_FALSE
ATTR_NAME_CONTROLLER_CURRENT_POWER_MW = 0
ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY = ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_PLINDOR
ATTR_NAME_CONTROLLER_I2C_ADDRESS = 32
ATTR_NAME_CONTROLLER_I2C_CLOCK_SPEED = ATTR_VALUE_CONTROLLER_I2C_CLOCK_SPEED_100KHZ
ATTR_NAME_CONTROLLER_I2C_CLOCK_STRETCHING = ATTR_VALUE_CONTROLLER_I2C_CLOCK_STRETCHING_ENABLED
ATTR_NAME_CONTROLLER_I2C_ENABLED = ATTR_VALUE_CONTROLLER_I2C_ENABLED_TRUE
ATTR_NAME_CONTROLLER_I2C_GET_SUPPORTED = ATTR_VALUE_CONTROLLER_I2C_GET_SUPPORTED_TRUE
ATTR_NAME_CONTROLLER_I2C_SET_SUPPORTED = ATTR_VALUE_CONTROLLER_I2C_SET_SUPPORTED_FALSE
ATTR_NAME_CONTROLLER_MANAGED_SED_SUPPORTED = ATTR_VALUE_CONTROLLER_MANAGED_SED_SUPPORTED_FALSE
ATTR_NAME_CONTROLLER_MANUFACTURING_DATA_FORMAT = ATTR_VALUE_CONTROLLER_MANUFACTURING_DATA_FORMAT_DEFAULT
ATTR_NAME_CONTROLLER_MCTP_BUS = 1
ATTR_NAME_CONTROLLER_MCTP_DEVICE = 0
ATTR_NAME_CONTROLLER_MCTP_EID = 8
ATTR_NAME_CONTROLLER_MCTP_ENABLED = ATTR_VALUE_CONTROLLER_MCTP_ENABLED_TRUE
ATTR_NAME_CONTROLLER_MCTP_FUNCTION = 0
ATTR_NAME_CONTROLLER_MCTP_GET_SUPPORTED = ATTR_VALUE_CONTROLLER_MCTP_GET_SUPPORTED_TRUE
ATTR_NAME_CONTROLLER_MCTP_SET_SUPPORTED = ATTR_VALUE_CONTROLLER_MCTP_SET_SUPPORTED_FALSE
ATTR_NAME_CONTROLLER_MODE = ATTR_VALUE_CONTROLLER_MODE_HBA
ATTR_NAME_CONTROLLER_NAME = ATTR_VALUE_CONTROLLER_NAME_KESH_8E
ATTR_NAME_CONTROLLER_OEM_ID = ATTR_VALUE_CONTROLLER_OEM_ID_INSPUR
ATTR_NAME_CONTROLLER_OFA_SUPPORTED = ATTR_VALUE_CONTROLLER_OFA_SUPPORTED_FALSE
ATTR_NAME_CONTROLLER_PORT_RATE_LIMIT_BITMAP = 14
ATTR_NAME_CONTROLLER_PORT_RATE_LIMIT_DEFAULT = ATTR_VALUE_CONTROLLER_PORT_RATE_LIMIT_DEFAULT_6G
ATTR_NAME_CONTROLLER_PORT_RATE_LIMIT_SUPPORTED = ATTR_VALUE_CONTROLLER_PORT_RATE_LIMIT_SUPPORTED_TRUE
ATTR_NAME_CONTROLLER_PORT_SUPPORTS_HBA = ATTR_VALUE_CONTROLLER_PORT_SUPPORTS_HBA_FALSE
ATTR_NAME_CONTROLLER_PORT_SUPPORTS_MIXED = ATTR_VALUE_CONTROLLER_PORT_SUPPORTS_MIXED_FALSE
ATTR_NAME_CONTROLLER_PORT_SUPPORTS_RAID = ATTR_VALUE_CONTROLLER_PORT_SUPPORTS_RAID_TRUE
ATTR_NAME_CONTROLLER_REBOOT_STATUS = ATTR_VALUE_CONTROLLER_REBOOT_STATUS_REQUIRED_OOB_MESSAGING_CHANGE, ATTR_VALUE_CONTROLLER_REBOOT_STATUS_REQUIRED_SANITIZE_LOCK_CHANGED
ATTR_NAME_CONTROLLER_SANITIZE_SUPPORTED = ATTR_VALUE_CONTROLLER_SANITIZE_SUPPORTED_FALSE
ATTR_NAME_CONTROLLER_SERIAL_NUMBER = CTRL-0042
ATTR_NAME_CONTROLLER_SUPPORTS_BP_DISCOVERY_PROTOCOL_CONFIG = ATTR_VALUE_CONTROLLER_SUPPORTS_BP_DISCOVERY_PROTOCOL_CONFIG_FALSE
ATTR_NAME_CONTROLLER_SUPPORTS_MARKETING_REV_MINOR_FIELD = ATTR_VALUE_CONTROLLER_SUPPORTS_MARKETING_REV_MINOR_FIELD_FALSE
ATTR_NAME_CONTROLLER_SUPPORTS_NVME = ATTR_VALUE_CONTROLLER_SUPPORTS_NVME_FALSE
ATTR_NAME_CONTROLLER_SUPPORTS_REBOOT_REASONS = ATTR_VALUE_CONTROLLER_SUPPORTS_REBOOT_REASONS_FALSE
ATTR_NAME_CONTROLLER_TEMPERATURE = 45
ATTR_NAME_CPLD_REVISION = 0
ATTR_NAME_CPU_REVISION = 0
ATTR_NAME_DCACHE_ERROR_HANDLING_SUPPORTED = ATTR_VALUE_DCACHE_ERROR_HANDLING_SUPPORTED_FALSE
ATTR_NAME_DEBUG_TOKEN_SUPPORTED = ATTR_VALUE_DEBUG_TOKEN_SUPPORTED_FALSE
ATTR_NAME_DEVICE_ID = 3617655298
ATTR_NAME_DEVICE_ID_HEX = D7A10A02
ATTR_NAME_DIAGNOSTIC_MODE_ENABLED = ATTR_VALUE_DIAGNOSTIC_MODE_ENABLED_FALSE
ATTR_NAME_DRIVER_ENABLES_SPORVIN = ATTR_VALUE_DRIVER_ENABLES_SPORVIN_FALSE
ATTR_NAME_DRIVER_NAME = kvsd
ATTR_NAME_DRIVER_SUPPORTS_SPORVIN = ATTR_VALUE_DRIVER_SUPPORTS_SPORVIN_FALSE
ATTR_NAME_DRIVER_VERSION = 0.0.0
ATTR_NAME_DRIVE_AND_CARRIER_AUTHENTICATION_SUPPORT = ATTR_VALUE_DRIVE_AND_CARRIER_AUTHENTICATION_SUPPORT_FALSE
ATTR_NAME_DRIVE_ERASE_ON_HBA = ATTR_VALUE_DRIVE_ERASE_ON_HBA_FALSE
ATTR_NAME_DRIVE_ERASE_ON_MIXED = ATTR_VALUE_DRIVE_ERASE_ON_MIXED_FALSE
ATTR_NAME_DRIVE_ERASE_ON_RAID = ATTR_VALUE_DRIVE_ERASE_ON_RAID_TRUE
ATTR_NAME_DRIVE_ERASE_SUPPORTED = ATTR_VALUE_DRIVE_ERASE_SUPPORTED_FALSE
ATTR_NAME_DRIVE_LONG_PRODUCT_ID_SUPPORT = ATTR_VALUE_DRIVE_LONG_PRODUCT_ID_SUPPORT_FALSE
ATTR_NAME_DRIVE_WRITE_CACHE_POLICY_SUPPORT = ATTR_VALUE_DRIVE_WRITE_CACHE_POLICY_SUPPORT_TRUE
ATTR_NAME_DUAL_DOMAIN_ENABLED = ATTR_VALUE_DUAL_DOMAIN_ENABLED_TRUE
ATTR_NAME_DUAL_DOMAIN_SUPPORTED = ATTR_VALUE_DUAL_DOMAIN_SUPPORTED_TRUE
ATTR_NAME_DUZOVUVEZO_SUPPORTED = ATTR_VALUE_DUZOVUVEZO_SUPPORTED_FALSE
ATTR_NAME_DWC_POLICY_SAS_HDD_CONFIGURED = ATTR_VALUE_DWC_POLICY_DWC_UNCHANGED
ATTR_NAME_DWC_POLICY_SAS_SSD_CONFIGURED = ATTR_VALUE_DWC_POLICY_DWC_UNCHANGED
ATTR_NAME_DWC_POLICY_SATA_HDD_CONFIGURED = ATTR_VALUE_DWC_POLICY_DWC_DISABLE
ATTR_NAME_DWC_POLICY_SATA_SSD_CONFIGURED = ATTR_VALUE_DWC_POLICY_DWC_DISABLE
ATTR_NAME_DWC_POLICY_SUPPORTS_CONFIGURED = ATTR_VALUE_DWC_POLICY_SUPPORTS_CONFIGURED_TRUE
ATTR_NAME_DWC_POLICY_SUPPORTS_HBA = ATTR_VALUE_DWC_POLICY_SUPPORTS_HBA_FALSE
ATTR_NAME_DWC_POLICY_SUPPORTS_NVME = ATTR_VALUE_DWC_POLICY_SUPPORTS_NVME_FALSE
ATTR_NAME_DWC_POLICY_SUPPORTS_SAS = ATTR_VALUE_DWC_POLICY_SUPPORTS_SAS_TRUE
ATTR_NAME_DWC_POLICY_SUPPORTS_SATA = ATTR_VALUE_DWC_POLICY_SUPPORTS_SATA_TRUE
ATTR_NAME_DWC_POLICY_SUPPORTS_UNCONFIGURED = ATTR_VALUE_DWC_POLICY_SUPPORTS_UNCONFIGURED_FALSE
ATTR_NAME_DWC_UNCHANGED_SUPPORTED = ATTR_VALUE_DWC_UNCHANGED_SUPPORTED_FALSE
ATTR_NAME_ENABLE_DISABLE_RIGHT_PHYS_SUPPORTED = ATTR_VALUE_ENABLE_DISABLE_RIGHT_PHYS_SUPPORTED_FALSE
ATTR_NAME_EXPANDER_MINIMUM_SPINUP_TIME_SUPPORTED = ATTR_VALUE_EXPANDER_MINIMUM_SPINUP_TIME_SUPPORTED_FALSE
ATTR_NAME_EXTENDED_DRIVE_DATA_SUPPORTED = ATTR_VALUE_EXTENDED_DRIVE_DATA_SUPPORTED_FALSE
ATTR_NAME_FAMILY_ID_SUPPORTED = ATTR_VALUE_FAMILY_ID_SUPPORTED_FALSE
ATTR_NAME_FIRMWARE_ALLOWS_RECOVER_CACHE_MODULE = ATTR_VALUE_FIRMWARE_ALLOWS_RECOVER_CACHE_MODULE_FALSE
ATTR_NAME_FIRMWARE_CAN_WAIT_FOR_CACHE_ROOM = ATTR_VALUE_FIRMWARE_CAN_WAIT_FOR_CACHE_ROOM_FALSE
ATTR_NAME_FIRMWARE_SUPPORTS_NOBATTERY_WRITE_CACHE = ATTR_VALUE_FIRMWARE_SUPPORTS_NOBATTERY_WRITE_CACHE_FALSE
ATTR_NAME_FIRMWARE_VERSION = 1.20
ATTR_NAME_FIRMWARE_VERSION_PENDING = 1.20
ATTR_NAME_FLASH_CONTROLLER_ONCE = ATTR_VALUE_FLASH_CONTROLLER_ONCE_FALSE
ATTR_NAME_GASGAUGE_SUPPORTED = ATTR_VALUE_GASGAUGE_SUPPORTED_TRUE
ATTR_NAME_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED = ATTR_VALUE_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED_FALSE
ATTR_NAME_HARDWARE_REVISION = ATTR_VALUE_HARDWARE_REVISION_UNKNOWN
ATTR_NAME_HBA_MIXED_MODE_SUPPORTED = ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_FALSE
ATTR_NAME_HBA_MODE_LED_SUPPORT = ATTR_VALUE_HBA_MODE_LED_SUPPORT_FALSE
ATTR_NAME_HBA_MODE_SUPPORTED = ATTR_VALUE_HBA_MODE_SUPPORTED_FALSE
ATTR_NAME_HOST_SERIAL_NUMBER = HOST-0042
ATTR_NAME_ICACHE_ERROR_HANDLING_SUPPORTED = ATTR_VALUE_ICACHE_ERROR_HANDLING_SUPPORTED_FALSE
ATTR_NAME_IS_SOFTWARE_RAID = ATTR_VALUE_IS_SOFTWARE_RAID_FALSE
ATTR_NAME_IS_TOFU_SUPPORTED = ATTR_VALUE_IS_TOFU_SUPPORTED_FALSE
ATTR_NAME_LONG_BOX_CONNECTOR_NAME_SUPPORTED = ATTR_VALUE_LONG_BOX_CONNECTOR_NAME_SUPPORTED_FALSE
ATTR_NAME_LONG_CONNECTOR_NAMES_SUPPORTED = ATTR_VALUE_LONG_CONNECTOR_NAMES_SUPPORTED_TRUE
ATTR_NAME_MARKETING_NAME = Vela Array K8e
ATTR_NAME_MISSING_DRIVE_COUNT_SUPPORTED = ATTR_VALUE_MISSING_DRIVE_COUNT_SUPPORTED_FALSE
ATTR_NAME_MULTI_PATH_SUPPORTED = ATTR_VALUE_MULTI_PATH_SUPPORTED_TRUE
ATTR_NAME_NCQ_SUPPORTED = ATTR_VALUE_NCQ_SUPPORTED_TRUE
ATTR_NAME_NOTIFY_DRIVER_ON_EVENT_SUPPORTED = ATTR_VALUE_NOTIFY_DRIVER_ON_EVENT_SUPPORTED_FALSE
ATTR_NAME_NVRAM_CHECKSUM_STATUS = ATTR_VALUE_NVRAM_CHECKSUM_STATUS_OK
ATTR_NAME_OOB_ACTIVE_MESSAGING_INTERFACE = ATTR_VALUE_OOB_ACTIVE_MESSAGING_INTERFACE_PBSI
ATTR_NAME_OOB_I2C_ACTIVE_PBSI_CLOCK_SPEED = ATTR_VALUE_OOB_I2C_ACTIVE_PBSI_CLOCK_SPEED_100KHZ
ATTR_NAME_OOB_I2C_ACTIVE_PBSI_CLOCK_STRETCHING = ATTR_VALUE_OOB_I2C_ACTIVE_PBSI_CLOCK_STRETCHING_TRUE
ATTR_NAME_OOB_I2C_ACTIVE_SLAVE_ADDRESS = 32
ATTR_NAME_OOB_I2C_PENDING_MCTP_SMBUS_CHANNEL_ENABLED = ATTR_VALUE_OOB_I2C_PENDING_MCTP_SMBUS_CHANNEL_ENABLED_TRUE
ATTR_NAME_OOB_I2C_PENDING_MCTP_SMBUS_DEVICE_TYPE = ATTR_VALUE_OOB_I2C_PENDING_MCTP_SMBUS_DEVICE_TYPE_DEFAULT
ATTR_NAME_OOB_I2C_PENDING_MCTP_USE_STATIC_EIDS = ATTR_VALUE_OOB_I2C_PENDING_MCTP_USE_STATIC_EIDS_FALSE
ATTR_NAME_OOB_I2C_PENDING_MCTP_VDM_DISCOVERY_NOTIFY = ATTR_VALUE_OOB_I2C_PENDING_MCTP_VDM_DISCOVERY_NOTIFY_TRUE
ATTR_NAME_OOB_I2C_PENDING_SLAVE_ADDRESS = 34
ATTR_NAME_OOB_MESSAGING_INTERFACE_SUPPORTED = ATTR_VALUE_OOB_MESSAGING_INTERFACE_SUPPORTED_TRUE
ATTR_NAME_OOB_PENDING_MESSAGING_INTERFACE = ATTR_VALUE_OOB_PENDING_MESSAGING_INTERFACE_MCTP
ATTR_NAME_PCIE_RELAXED_ORDERING_SUPPORTED = ATTR_VALUE_PCIE_RELAXED_ORDERING_SUPPORTED_FALSE
ATTR_NAME_PCI_BUS = 3
ATTR_NAME_PCI_DEVICE = 0
ATTR_NAME_PCI_DOMAIN = 0
ATTR_NAME_PCI_FUNCTION = 0
ATTR_NAME_PENDING_SANITIZE_LOCK = ATTR_VALUE_PENDING_SANITIZE_LOCK_ANTIFREEZE
ATTR_NAME_PERSISTENT_EVENT_LOG_POLICY_CHANGE_SUPPORTED = ATTR_VALUE_PERSISTENT_EVENT_LOG_POLICY_CHANGE_SUPPORTED_FALSE
ATTR_NAME_PERSISTENT_EVENT_LOG_SUPPORTED = ATTR_VALUE_PERSISTENT_EVENT_LOG_SUPPORTED_FALSE
ATTR_NAME_PHYSICAL_DRIVE_COUNT = 0
ATTR_NAME_PMS_RUNNING = ATTR_VALUE_PMS_RUNNING_FALSE
ATTR_NAME_PORTS = 3
ATTR_NAME_PORTS_EXTERNAL = 1
ATTR_NAME_PORTS_INTERNAL = 2
ATTR_NAME_POST_PROMPT_TIMEOUT = 15
ATTR_NAME_POWERLESS_TRANSFORMATION_SUPPORT = ATTR_VALUE_POWERLESS_TRANSFORMATION_SUPPORT_FALSE
ATTR_NAME_POWER_CONSUMPTION = 0
ATTR_NAME_POWER_MODE_CONFIGURED = ATTR_VALUE_POWER_MODE_INVALID
ATTR_NAME_POWER_MODE_DEFAULT = ATTR_VALUE_POWER_MODE_PERFORMANT
ATTR_NAME_POWER_MODE_LOW_AUTOMATED_SUPPORTED = ATTR_VALUE_POWER_MODE_LOW_AUTOMATED_SUPPORTED_TRUE
ATTR_NAME_POWER_MODE_LOW_SUPPORTED = ATTR_VALUE_POWER_MODE_LOW_SUPPORTED_TRUE
ATTR_NAME_POWER_MODE_OPERATIONAL = ATTR_VALUE_POWER_MODE_INVALID
ATTR_NAME_POWER_MODE_PERFORMANT_SUPPORTED = ATTR_VALUE_POWER_MODE_PERFORMANT_SUPPORTED_TRUE
ATTR_NAME_POWER_MODE_SUPPORTED = ATTR_VALUE_POWER_MODE_SUPPORTED_TRUE
ATTR_NAME_POWER_MODE_WARNING_CHANGED_DRIVE = ATTR_VALUE_POWER_MODE_WARNING_CHANGED_DRIVE_FALSE
ATTR_NAME_POWER_MODE_WARNING_CHANGED_MODE = ATTR_VALUE_POWER_MODE_WARNING_CHANGED_MODE_FALSE
ATTR_NAME_POWER_MODE_WARNING_REBOOT = ATTR_VALUE_POWER_MODE_WARNING_REBOOT_NOT_REQUIRED
ATTR_NAME_POWER_MODE_WARNING_TEMPERATURE = ATTR_VALUE_POWER_MODE_WARNING_TEMPERATURE_FALSE
ATTR_NAME_REQUERY_COMMAND_SUPPORTED = ATTR_VALUE_REQUERY_COMMAND_SUPPORTED_FALSE
ATTR_NAME_SANITIZE_LOCK = ATTR_VALUE_SANITIZE_LOCK_FREEZE
ATTR_NAME_SANITIZE_LOCK_ANTIFREEZE_SUPPORTED = ATTR_VALUE_SANITIZE_LOCK_ANTIFREEZE_SUPPORTED_TRUE
ATTR_NAME_SANITIZE_LOCK_CHANGED = ATTR_VALUE_SANITIZE_LOCK_CHANGED_TRUE
ATTR_NAME_SANITIZE_LOCK_FREEZE_SUPPORTED = ATTR_VALUE_SANITIZE_LOCK_FREEZE_SUPPORTED_TRUE
ATTR_NAME_SANITIZE_ON_HBA = ATTR_VALUE_SANITIZE_ON_HBA_FALSE
ATTR_NAME_SANITIZE_ON_MIXED = ATTR_VALUE_SANITIZE_ON_MIXED_FALSE
ATTR_NAME_SANITIZE_ON_RAID = ATTR_VALUE_SANITIZE_ON_RAID_FALSE
ATTR_NAME_SED_INFO_SUPPORTED = ATTR_VALUE_SED_INFO_SUPPORTED_FALSE
ATTR_NAME_SED_REFRESH_SECURITY_STATUS_SUPPORTED = ATTR_VALUE_SED_REFRESH_SECURITY_STATUS_SUPPORTED_FALSE
ATTR_NAME_SIGNED_FIRMWARE_REQUIRED = ATTR_VALUE_SIGNED_FIRMWARE_REQUIRED_FALSE
ATTR_NAME_SLOT = 0
ATTR_NAME_SMR_VIRTUALIZATION_SUPPORTED = ATTR_VALUE_SMR_VIRTUALIZATION_SUPPORTED_FALSE
ATTR_NAME_SPDM_GET_CERT_CHAIN_SUPPORTED = ATTR_VALUE_SPDM_GET_CERT_CHAIN_SUPPORTED_FALSE
ATTR_NAME_SPDM_GET_CONTROLLER_INFO_SUPPORTED = ATTR_VALUE_SPDM_GET_CONTROLLER_INFO_SUPPORTED_FALSE
ATTR_NAME_SPDM_GET_SLOT_INFO_SUPPORTED = ATTR_VALUE_SPDM_GET_SLOT_INFO_SUPPORTED_FALSE
ATTR_NAME_SPDM_SET_INVALIDATE_SLOT_SUPPORTED = ATTR_VALUE_SPDM_SET_INVALIDATE_SLOT_SUPPORTED_FALSE
ATTR_NAME_SPDM_SET_SECURITY_CERT_SUPPORTED = ATTR_VALUE_SPDM_SET_SECURITY_CERT_SUPPORTED_FALSE
ATTR_NAME_STATUS = ATTR_VALUE_STATUS_OK
ATTR_NAME_SUBSYSTEM_ID = 3617657089
ATTR_NAME_SUBSYSTEM_ID_HEX = D7A11101
ATTR_NAME_SUPERCAP_TEMPERATURE = 30
ATTR_NAME_SURVIVAL_MODE_SUPPORTED = ATTR_VALUE_SURVIVAL_MODE_SUPPORTED_FALSE
ATTR_NAME_TRANSFORMATION_CACHE_SIZE = 0
ATTR_NAME_TRANSFORMATION_CACHE_SIZE_KB = 0
ATTR_NAME_TYPE = ATTR_VALUE_TYPE_ARRAY_CONTROLLER
ATTR_NAME_UNIQUE_ID = AC:1961633729
ATTR_NAME_VELA_HBA_MODE_SUPPORTED = ATTR_VALUE_VELA_HBA_MODE_SUPPORTED_FALSE
ATTR_NAME_WWN_PORT = 500A0B0C12345678
ATTR_NAME_ZONING_ENABLED = ATTR_VALUE_ZONING_ENABLED_FALSE
)");
}

} // namespace

}  // namespace ControllerInfoVisitTest
