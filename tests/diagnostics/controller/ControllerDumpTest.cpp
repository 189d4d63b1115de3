// The controller dump through a simulated controller behind the RAID
// driver's node: the chain of called dumps (recorded), the Identify
// Controller section with its annotations, drive maps and redundancy, and
// the local NVRAM layouts. Subtrees are compared as canonical text.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "diagnostics/DumpTestSupport.h"
#include "SimulatedControllerBench.h"
#include "command/structures/TypeProxy.h"
#include "core/MIRTModVocabulary.h"
#include "diagnostics/controller/ControllerDumpSteps.h"
#include "diagnostics/frame/DumpAnnotation.h"
#include "diagnostics/ReadDeviceDiagnosticInfo.h"
#include "sim/drivers/RaidDriverDevice.h"
#include "sim/controllers/SimulatedArrayController.h"
#include "sim/platform/SimulatedPlatform.h"
#include "storage/LogicalTree.h"
#include "storage/vocabulary/controller/ArrayControllerDiscoveryVocabulary.h"
#include "storage/vocabulary/controller/ControllerModelVocabulary.h"
#include "sysmod/CommandTestSupport.h"
#include "sim/controllers/BmicController.h"

namespace ControllerDumpTest {

namespace {

using namespace DiagnosticsTest;
using Lines = std::vector<std::string>;
using Bytes = std::vector<std::uint8_t>;
namespace DM = Interface::DiagnosticMod::ArrayController;
namespace MIRT = Interface::MIRTMod;

// Name of the node that the recorder adds to the dump root for each called dump. outline() looks
// for this name and prints such a child as "call " plus the member, which sets it apart from a
// STRUCTURE section.
constexpr char MARKER[] = "MARKER";

// The condition attributes of the called dumps, all true.
std::vector<std::pair<char const*, char const*>> const ALL_CONDITIONS = {
    {AC::ATTR_NAME_DRIVE_ERASE_SUPPORTED, AC::ATTR_VALUE_DRIVE_ERASE_SUPPORTED_TRUE},
    {AC::ATTR_NAME_LOGICAL_DRIVE_ERASE_SUPPORTED, AC::ATTR_VALUE_LOGICAL_DRIVE_ERASE_SUPPORTED_TRUE},
    {AC::ATTR_NAME_POWER_MODE_SUPPORTED, AC::ATTR_VALUE_POWER_MODE_SUPPORTED_TRUE},
    {AC::ATTR_NAME_BMIC_SENSOR_SUPPORTED, AC::ATTR_VALUE_BMIC_SENSOR_SUPPORTED_TRUE},
    {AC::ATTR_NAME_CONTROLLER_OFA_ENABLED, AC::ATTR_VALUE_CONTROLLER_OFA_ENABLED_TRUE},
    {AC::ATTR_NAME_OOB_MESSAGING_INTERFACE_SUPPORTED, AC::ATTR_VALUE_OOB_MESSAGING_INTERFACE_SUPPORTED_TRUE},
    {AC::ATTR_NAME_CONTROLLER_SUPPORTS_BP_DISCOVERY_PROTOCOL_CONFIG,
     AC::ATTR_VALUE_CONTROLLER_SUPPORTS_BP_DISCOVERY_PROTOCOL_CONFIG_TRUE},
    {AC::ATTR_NAME_CONTROLLER_MANUFACTURING_DATA_FORMAT, AC::ATTR_VALUE_CONTROLLER_MANUFACTURING_DATA_FORMAT_OEM1},
};

// Fixture shared by the tests below. A test changes `description`, calls dump() and reads the
// answered tree through section(), bits(), bitNumbers() or outline(). GoogleTest builds a new
// fixture for each test, so changes never reach another test, but within one test they stay in
// force from one dump() to the next until they are overwritten.
class ControllerDump : public ::testing::Test, protected SimulatedControllerBench {
protected:
    ControllerDump()
    {
        // The recorder serves two checks: `calls` gives the order and arguments of the called
        // dumps, and the marker shows where in the tree each call happened. The lambda captures
        // `this`, which holds because the reader is a member and dies with the fixture.
        reader.setCalledDumpRecorder([this](Operations::ReadDeviceDiagnosticInfo::CalledDump const& call,
                                            NodePtr const& dumpRoot) {
            std::string line = std::string(call.member) + " " + call.interfaceName;
            // A null list and an empty one read differently: a dump called without a list adds
            // nothing to the line, while an empty list adds " []". Drives 0 and 2 give
            // "GetSenseExpansionAbility BMICDevice [0,2]".
            if (call.list != nullptr) {
                line += " [" + call.list->toString(",") + "]";
            }
            calls.push_back(line);
            AttributeMap marker;
            marker[Tree::ATTR_NAME_NAME] = Core::AttributeValue(call.member);
            // The marker goes straight under the root that the called dump also writes to. The
            // expected outlines rely on this: "call GetSenseMaintenance" stands just before the
            // MAINTENANCE_OPERATION section.
            DumpTree::appendNode(dumpRoot, MARKER, marker);
        });
    }

    // Dumps a controller of `units` physical drives and firmware family
    // `family` (none when null) carrying `attributes`, answering as
    // `description` says; answers the dump's root.
    NodePtr dump(unsigned short units = 128,
                 char const* family = AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GRUNVEL,
                 std::vector<std::pair<char const*, char const*>> const& attributes = {},
                 std::vector<unsigned short> const& logicalDrives = {})
    {
        // The unit count goes both into the description and to newController(), so a test passes
        // it to dump() and need not set it in `description`; a value set there before the call is
        // overwritten here.
        description.maxPhysicalUnits = units;
        // Cleared before the visit, so `calls` holds the calls of the latest dump only. Tests that
        // dump several times must check the calls before they dump again.
        calls.clear();
        newController(32, units);
        // A null family leaves the attribute off the controller altogether, which lets a test
        // cover a controller that has no firmware family.
        if (family != nullptr) {
            LogicalTree::put(controller, AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, Core::AttributeValue(family));
        }
        for (auto const& [name, value] : attributes) {
            LogicalTree::put(controller, name, Core::AttributeValue(value));
        }
        // Without numbers no array is added either. Otherwise all the drives go into one array in
        // the order given, repeats included, so that {3, 1, 3} reaches the reader with its
        // duplicate.
        if (!logicalDrives.empty()) {
            DevicePtr const array = LogicalTree::addArray(controller, 0, {0});
            for (unsigned short number : logicalDrives) {
                LogicalTree::addDrive(array, number);
            }
        }
        // The cast is to a reference, so a controller of another type throws std::bad_cast here
        // and does not pass a null on to the visit. The result is kept in the fixture because some
        // tests check the status attribute after dump() has returned the tree.
        result = reader.visit(dynamic_cast<Schema::ArrayController&>(*controller));
        return result.getPublicValueFor(Tree::ATTR_NAME_DIAGNOSTIC_DATA).getAs<NodePtr>();
    }

    // Finds the first direct child of the root that is a STRUCTURE with this name. Markers are
    // passed over because the node name is checked as well as the NAME attribute. A null pointer
    // means there is no such section, which the tests use as a plain true or false.
    static NodePtr section(NodePtr const& dumpRoot, char const* name)
    {
        for (NodePtr const& child : children(dumpRoot)) {
            if (child->first == Tree::ATTR_NAME_STRUCTURE && text(child, Tree::ATTR_NAME_NAME) == name) {
                return child;
            }
        }
        return NodePtr();
    }

    // The canonical lines of the children of one Identify Controller member
    // (the member's own line left out).
    Lines bits(NodePtr const& dumpRoot, char const* member)
    {
        NodePtr const identify = section(dumpRoot, "IDENTIFY_CONTROLLER");
        if (!identify) {
            // The placeholder keeps a lost section from looking like a member without set bits:
            // tests that expect an empty list then fail instead of passing by accident.
            return {"<no section>"};
        }
        Lines lines = canonicalTree(Operations::ReadDeviceDiagnosticInfo::findComposite(identify, member));
        // The first line of the canonical text is the member itself, as in the "MEMBER {...}"
        // texts expected further down. Only its children are of interest here.
        lines.erase(lines.begin());
        for (std::string& line : lines) {
            // Each level of the canonical text is indented by two spaces. Removing one level lets
            // the expected lines start at "BIT_POSITION" without leading blanks.
            line.erase(0, 2);
        }
        return lines;
    }

    // The "ATTR_NAME_VALUE" texts of a member's children, in order.
    std::vector<std::string> bitNumbers(NodePtr const& dumpRoot, char const* member)
    {
        // A shorter view than bits(), for tests that care only about which positions are
        // annotated. The texts carry no type prefix: a child shown by bits() as VALUE=u8:5 comes
        // out here as "5".
        std::vector<std::string> numbers;
        NodePtr const identify = section(dumpRoot, "IDENTIFY_CONTROLLER");
        for (NodePtr const& child :
             children(Operations::ReadDeviceDiagnosticInfo::findComposite(identify, member))) {
            numbers.push_back(text(child, Tree::ATTR_NAME_VALUE));
        }
        return numbers;
    }

    // Root children: sections and markers by name, failure records marked.
    static Lines outline(NodePtr const& dumpRoot)
    {
        Lines lines;
        for (NodePtr const& child : children(dumpRoot)) {
            std::string line = child->first == MARKER ? "call " : "";
            line += text(child, Tree::ATTR_NAME_NAME);
            // A failed read is told by its first child: the failure records put their ERROR nodes
            // directly below the structure. Such a section prints as "MNP_STATUS (failed)", while
            // one that was read has other children first and prints its bare name.
            if (!children(child).empty() && children(child).front()->first == Tree::ATTR_NAME_ERROR) {
                line += " (failed)";
            }
            lines.push_back(line);
        }
        return lines;
    }

    // One reader serves all the dumps of a test, so the recorder and any injected HALVIK board ids
    // stay in force for each of them.
    Operations::ReadDeviceDiagnosticInfo reader;
    // What the latest dump() answered. The tree it carries is returned by dump() itself; the
    // status is read from here.
    Core::OperationReturn result;
    Lines calls;
};

// ---- The chain of called dumps ---------------------------------------------

TEST_F(ControllerDump, CallsEveryDumpInOrderAndKeepsTheirNodesInCallOrder)
{
    // These three settings work together to bring GetFeaturePagesData into the chain: bit 20 marks
    // the even-more flags as valid, a fixed length of 1024 is large enough to cover them, and bit
    // 31 is the even-more flag itself.
    description.information.yetMoreFlags = 1u << 20;
    description.fixedStructureLength = 1024;
    description.information.evenMoreFlags = 1u << 31;
    // The reads the description leaves unanswered (erase progress, online
    // firmware activation, out-of-band interface, backplane protocols,
    // manufacturing data): a short answer each.
    for (std::uint8_t opcode : {0xE5, 0xD4, 0x80, 0x83, 0x82}) {
        ciss->SetReadData(opcode, {opcode, 0x01});
    }
    NodePtr const all = dump(128, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GRUNVEL, ALL_CONDITIONS, {0, 2});
    // The status is checked on its own because it does not depend on the single reads: the test
    // with failing commands expects the same value.
    EXPECT_EQ(result.getValueFor(MIRT::OperationReturn::ATTR_NAME_STATUS),
              MIRT::OperationReturn::ATTR_VALUE_STATUS_SUCCESS);
    // Compared as a whole vector, so an extra, missing or moved call fails the test. Each entry
    // names the member and the interfaces it was called for; only the expansion ability takes a
    // list, here the two logical drives given to dump().
    EXPECT_EQ(calls, (Lines{"GetFeaturePagesData Device+BMICDevice",
                            "GetSenseControllerCacheConfigStatus BMICDevice",
                            "GetSenseControllerParameters Device+BMICDevice",
                            "GetSenseMaintenance BMICDevice",
                            "GetSenseMNPStatus BMICDevice",
                            "GetSenseSubsystemInformation BMICDevice",
                            "GetSenseSurfaceStatus BMICDevice",
                            "GetSenseExpansionAbility BMICDevice [0,2]",
                            "GetSenseEraseProgress BMICDevice",
                            "GetVPDPage80 SCSIDevice",
                            "GetVPDPage83 SCSIDevice",
                            "GetPowerModeData BMICDevice",
                            "GetSensorInfo BMICDevice",
                            "GetOFAData Device",
                            "GetOFAValidateInfo Device",
                            "GetOOBMessagingInterface Device",
                            "GetBackplaceDiscoveryProtocol Device",
                            "GetManufacturingDataOEM Device"}));
    // IDENTIFY_CONTROLLER and GRUNVEL_LOCAL_NVRAM have no marker in front of them because the
    // controller dump reads them itself. A marker may be followed by several sections, such as the
    // two power modes or the three backplane protocols, or by none, as with the feature pages and
    // the manufacturing data.
    EXPECT_EQ(outline(all), (Lines{"IDENTIFY_CONTROLLER",
                                   "call GetFeaturePagesData",
                                   "call GetSenseControllerCacheConfigStatus",
                                   "CACHE_CONFIG_STATUS",
                                   "call GetSenseControllerParameters",
                                   "CONTROLLER_PARAMETERS",
                                   "call GetSenseMaintenance",
                                   "MAINTENANCE_OPERATION",
                                   "call GetSenseMNPStatus",
                                   "MNP_STATUS",
                                   "call GetSenseSubsystemInformation",
                                   "SUBSYSTEM_PARAMETERS",
                                   "call GetSenseSurfaceStatus",
                                   "SURFACE_STATUS",
                                   "call GetSenseExpansionAbility",
                                   "SENSE_EXPANSION_ABILITY",
                                   "call GetSenseEraseProgress",
                                   "ERASE_STATE",
                                   "call GetVPDPage80",
                                   "VPD_PAGE_80",
                                   "call GetVPDPage83",
                                   "VPD_PAGE_83",
                                   "GRUNVEL_LOCAL_NVRAM",
                                   "call GetPowerModeData",
                                   "GET_POWER_MODE",
                                   "GET_DEFAULT_POWER_MODE",
                                   "call GetSensorInfo",
                                   "SENSOR_INFO",
                                   "call GetOFAData",
                                   "OFA_INITIATE_STATUS_DATA",
                                   "call GetOFAValidateInfo",
                                   "OFA_RESPONSE_DATA",
                                   "call GetOOBMessagingInterface",
                                   "OOB_MESSAGE_INTERFACE",
                                   "call GetBackplaceDiscoveryProtocol",
                                   "BACKPLANE_DISCOVERY_PROTOCOL_CURRENT",
                                   "BACKPLANE_DISCOVERY_PROTOCOL_PENDING_NEXT_REBOOT",
                                   "BACKPLANE_DISCOVERY_PROTOCOL_DEFAULT",
                                   "call GetManufacturingDataOEM"}));
    // The root itself: the controller's type and its association.
    EXPECT_EQ(canonicalTree(all).front(),
              "DIAGNOSTIC_DATA {ASSOCIATION={UNIQUE_ID=t:" + controller->getValueFor(MIRT::Device::ATTR_NAME_UNIQUE_ID) +
                  "}, TYPE=t:ATTR_VALUE_TYPE_ARRAY_CONTROLLER}");
}

// Each condition attribute is tried as true, as false and missing, while the other seven stay
// true. That makes 24 dumps for the eight rows, and a change in the calls can come only from the
// attribute under test.
TEST_F(ControllerDump, EachConditionCallsItsDumpOnlyWhenTrue)
{
    struct Case {
        char const* attribute;
        char const* trueValue;
        char const* falseValue;
        // The called dumps that depend on this attribute. The firmware activation row names two,
        // and both must come and go together.
        Lines members;
    };
    std::vector<Case> const cases = {
        {AC::ATTR_NAME_POWER_MODE_SUPPORTED, AC::ATTR_VALUE_POWER_MODE_SUPPORTED_TRUE,
         AC::ATTR_VALUE_POWER_MODE_SUPPORTED_FALSE, {"GetPowerModeData"}},
        {AC::ATTR_NAME_BMIC_SENSOR_SUPPORTED, AC::ATTR_VALUE_BMIC_SENSOR_SUPPORTED_TRUE,
         AC::ATTR_VALUE_BMIC_SENSOR_SUPPORTED_FALSE, {"GetSensorInfo"}},
        {AC::ATTR_NAME_CONTROLLER_OFA_ENABLED, AC::ATTR_VALUE_CONTROLLER_OFA_ENABLED_TRUE,
         AC::ATTR_VALUE_CONTROLLER_OFA_ENABLED_FALSE, {"GetOFAData", "GetOFAValidateInfo"}},
        {AC::ATTR_NAME_OOB_MESSAGING_INTERFACE_SUPPORTED, AC::ATTR_VALUE_OOB_MESSAGING_INTERFACE_SUPPORTED_TRUE,
         AC::ATTR_VALUE_OOB_MESSAGING_INTERFACE_SUPPORTED_FALSE, {"GetOOBMessagingInterface"}},
        {AC::ATTR_NAME_CONTROLLER_SUPPORTS_BP_DISCOVERY_PROTOCOL_CONFIG,
         AC::ATTR_VALUE_CONTROLLER_SUPPORTS_BP_DISCOVERY_PROTOCOL_CONFIG_TRUE,
         AC::ATTR_VALUE_CONTROLLER_SUPPORTS_BP_DISCOVERY_PROTOCOL_CONFIG_FALSE, {"GetBackplaceDiscoveryProtocol"}},
        {AC::ATTR_NAME_CONTROLLER_MANUFACTURING_DATA_FORMAT, AC::ATTR_VALUE_CONTROLLER_MANUFACTURING_DATA_FORMAT_OEM1,
         AC::ATTR_VALUE_CONTROLLER_MANUFACTURING_DATA_FORMAT_DEFAULT, {"GetManufacturingDataOEM"}},
        // Erase progress needs both erase attributes.
        {AC::ATTR_NAME_DRIVE_ERASE_SUPPORTED, AC::ATTR_VALUE_DRIVE_ERASE_SUPPORTED_TRUE,
         AC::ATTR_VALUE_DRIVE_ERASE_SUPPORTED_FALSE, {"GetSenseEraseProgress"}},
        {AC::ATTR_NAME_LOGICAL_DRIVE_ERASE_SUPPORTED, AC::ATTR_VALUE_LOGICAL_DRIVE_ERASE_SUPPORTED_TRUE,
         AC::ATTR_VALUE_LOGICAL_DRIVE_ERASE_SUPPORTED_FALSE, {"GetSenseEraseProgress"}},
    };
    // Looks through the calls of the latest dump. The space after the member makes the whole name
    // match, so a longer name that merely starts the same way does not count. A line shorter than
    // the pattern just compares unequal.
    auto const called = [this](std::string const& member) {
        for (std::string const& line : calls) {
            if (line.compare(0, member.size() + 1, member + " ") == 0) {
                return true;
            }
        }
        return false;
    };
    for (Case const& each : cases) {
        SCOPED_TRACE(each.attribute);
        // The cast gives all three elements the same type; with a bare nullptr the list would not
        // deduce. The null stands for a controller that lacks the attribute.
        for (char const* value : {each.trueValue, each.falseValue, static_cast<char const*>(nullptr)}) {
            std::vector<std::pair<char const*, char const*>> attributes;
            for (auto const& condition : ALL_CONDITIONS) {
                // This compares pointers, not text. It picks out the right entry because the table
                // and ALL_CONDITIONS both name their attributes through the same AC constants; a
                // row with a spelled-out string would have to be compared as text.
                if (condition.first != each.attribute) {
                    // The tested attribute keeps its place in the list with the new value, or is
                    // left out when the value is null. A missing attribute must act like a false
                    // one.
                    attributes.push_back(condition);
                } else if (value != nullptr) {
                    attributes.emplace_back(each.attribute, value);
                }
            }
            dump(128, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GRUNVEL, attributes);
            for (std::string const& member : each.members) {
                // `value` is a copy of the pointer in the row, so the comparison holds in the
                // first pass only. The dump is therefore expected once and must be absent for both
                // the false value and the missing attribute.
                EXPECT_EQ(called(member), value == each.trueValue) << member << " with " << (value ? value : "none");
            }
        }
    }

    // The XRB_BELSKO family: no MNP status and no local NVRAM, the rest runs.
    unsigned const nvramReads = ciss->Count(Sim::LOCAL_NVRAM_KEY);
    NodePtr const belsko = dump(128, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_XRB_BELSKO);
    EXPECT_FALSE(called("GetSenseMNPStatus"));
    EXPECT_TRUE(called("GetSenseSurfaceStatus"));
    // The count was taken before this dump, so equality shows that the NVRAM read was not even
    // sent. The loop below then shows that no layout was written to the tree either.
    EXPECT_EQ(ciss->Count(Sim::LOCAL_NVRAM_KEY), nvramReads);
    for (char const* layout : {"HALVIK_LOCAL_NVRAM", "KORRAT_LOCAL_NVRAM", "GRUNVEL_LOCAL_NVRAM"}) {
        EXPECT_FALSE(section(belsko, layout)) << layout;
    }
    // No family attribute reads as an empty family: MNP status, GRUNVEL.
    NodePtr const none = dump(128, nullptr);
    // `calls` now belongs to the dump without a family, so this does not see the XRB_BELSKO calls
    // from above.
    EXPECT_TRUE(called("GetSenseMNPStatus"));
    EXPECT_TRUE(section(none, "GRUNVEL_LOCAL_NVRAM"));
}

// The description would allow the feature pages and would select the HALVIK layout by board id.
// Both facts come from the Identify reply, so when that read fails the feature pages are skipped
// and the layout falls back to the family, while the rest of the chain goes on.
TEST_F(ControllerDump, FailedIdentifyIsRecordedFirstAndTheChainStillRuns)
{
    description.information.yetMoreFlags = 1u << 20;
    description.fixedStructureLength = 1024;
    description.information.evenMoreFlags = 1u << 31;
    description.diagnostics.boardId = 0x0E113C1A;  // in the set once swapped
    ciss->FailAnswer(Sim::IDENTIFY_CONTROLLER_KEY);
    NodePtr const failed = dump(128, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_KORRAT);
    Lines const lines = outline(failed);
    ASSERT_FALSE(lines.empty());
    // The failed section still takes its usual first place, so a reader of the dump finds the
    // reason before anything that follows from it.
    EXPECT_EQ(lines.front(), "IDENTIFY_CONTROLLER (failed)");
    EXPECT_EQ(calls.front(), "GetSenseControllerCacheConfigStatus BMICDevice");  // no feature pages
    // None of the condition attributes is set on this controller, so the page 83 dump is the last
    // one called.
    EXPECT_EQ(calls.back(), "GetVPDPage83 SCSIDevice");
    // The board id is not known: the family chooses the layout.
    EXPECT_TRUE(section(failed, "KORRAT_LOCAL_NVRAM"));
    // The record holds one ERROR node for each part of the answer, in a fixed order from the
    // command status down to bASCQ, and no MEMBER nodes at all.
    EXPECT_EQ(canonicalTree(children(failed).front()),
              (Lines{"STRUCTURE {NAME=t:IDENTIFY_CONTROLLER}",
                     "  ERROR {NAME=t:wCommandStatus, TYPE=t:WORD, VALUE=t:0x0001}",
                     "  ERROR {NAME=t:bScsiStatus, TYPE=t:BYTE, VALUE=t:0x02}",
                     "  ERROR {NAME=t:bSenseKey, TYPE=t:BYTE, VALUE=t:0x05}",
                     "  ERROR {NAME=t:bASC, TYPE=t:BYTE, VALUE=t:0x24}",
                     "  ERROR {NAME=t:bASCQ, TYPE=t:BYTE, VALUE=t:0x00}"}));
}

// Makes each listed read fail and checks that no failure ends the chain, hides a later section or
// changes the overall status.
TEST_F(ControllerDump, EveryCommandFailingLeavesRecordsAndMarkersOnly)
{
    // Identify, the cache status, the parameters' identify and parameters
    // (no feature pages after them), the maintenance, the MNP status, the
    // subsystem information, the surface status, the expansion ability, the
    // erase progress, the two pages, the NVRAM read, the two power mode
    // reads, the sensor data, the two activation reads, the out-of-band
    // interface and the first backplane set (which stops the other two), in
    // that order.
    for (int command = 0; command < 20; ++command) {
        // One reply is used up per command, so the loop count has to equal the number of commands
        // listed above. When the chain gains a command, the count must grow with it, or the last
        // backplane read would no longer meet a queued failure.
        ciss->QueueReply(Sim::CheckCondition(Sim::FixedSense(5, 0x24, 0)));
    }
    NodePtr const all = dump(128, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GRUNVEL, ALL_CONDITIONS);
    // Failures are reported inside the tree only. The operation as a whole still answers success,
    // so a caller has to look at the sections to learn what was read.
    EXPECT_EQ(result.getValueFor(MIRT::OperationReturn::ATTR_NAME_STATUS),
              MIRT::OperationReturn::ATTR_VALUE_STATUS_SUCCESS);
    // All three backplane entries are marked as failed although only one command was sent for
    // them: the first failure stops the other two reads, yet each set still gets its record. They
    // share one name here, unlike the three separate names of the successful case.
    EXPECT_EQ(outline(all), (Lines{"IDENTIFY_CONTROLLER (failed)",
                                   "call GetSenseControllerCacheConfigStatus",
                                   "CACHE_CONFIG_STATUS (failed)",
                                   "call GetSenseControllerParameters",
                                   "CONTROLLER_PARAMETERS (failed)",
                                   "call GetSenseMaintenance",
                                   "MAINTENANCE_OPERATION (failed)",
                                   "call GetSenseMNPStatus",
                                   "MNP_STATUS (failed)",
                                   "call GetSenseSubsystemInformation",
                                   "SUBSYSTEM_PARAMETERS (failed)",
                                   "call GetSenseSurfaceStatus",
                                   "SURFACE_STATUS (failed)",
                                   "call GetSenseExpansionAbility",
                                   "SENSE_EXPANSION_ABILITY (failed)",
                                   "call GetSenseEraseProgress",
                                   "ERASE_STATE (failed)",
                                   "call GetVPDPage80",
                                   "VPD_PAGE_80 (failed)",
                                   "call GetVPDPage83",
                                   "VPD_PAGE_83 (failed)",
                                   "GRUNVEL_LOCAL_NVRAM (failed)",
                                   "call GetPowerModeData",
                                   "GET_POWER_MODE (failed)",
                                   "GET_DEFAULT_POWER_MODE (failed)",
                                   "call GetSensorInfo",
                                   "SENSOR_INFO (failed)",
                                   "call GetOFAData",
                                   "OFA_INITIATE_STATUS_DATA (failed)",
                                   "call GetOFAValidateInfo",
                                   "OFA_RESPONSE_DATA (failed)",
                                   "call GetOOBMessagingInterface",
                                   "OOB_MESSAGE_INTERFACE (failed)",
                                   "call GetBackplaceDiscoveryProtocol",
                                   "BACKPLANE_DISCOVERY_PROTOCOL_DATA (failed)",
                                   "BACKPLANE_DISCOVERY_PROTOCOL_DATA (failed)",
                                   "BACKPLANE_DISCOVERY_PROTOCOL_DATA (failed)",
                                   "call GetManufacturingDataOEM"}));
}

// The list keeps the order of first appearance and is not sorted: 3, 1, 3 becomes [3,1].
TEST_F(ControllerDump, LogicalDriveListHoldsEachNumberOnce)
{
    dump(128, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GRUNVEL, {}, {3, 1, 3});
    EXPECT_NE(std::find(calls.begin(), calls.end(), "GetSenseExpansionAbility BMICDevice [3,1]"), calls.end());
    // Without logical drives the expansion ability is still called, with a list that is present
    // but empty.
    dump();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "GetSenseExpansionAbility BMICDevice []"), calls.end());
}

// ---- Identify Controller: flag tables --------------------------------------

TEST_F(ControllerDump, SwappedCableFlagsCarryTheirMeaningsAndSeverities)
{
    description.diagnostics.swappedCableFlags = 0xFF;
    // Both tables are indexed by bit position, so an entry moved in one must move in the other.
    // For bit 2 they give UNSUPPORTED_DRIVE_MOVEMENT with CRITICAL.
    char const* const severities[] = {"INFORMATIONAL", "INFORMATIONAL", "CRITICAL", "CRITICAL",
                                      "INFORMATIONAL", "CRITICAL",      "WARNING",  "WARNING"};
    char const* const meanings[] = {"CABLES_INTERCHANGED",
                                    "DRIVE_MOVEMENT_DETECTED",
                                    "UNSUPPORTED_DRIVE_MOVEMENT",
                                    "UNSUPPORTED_DRIVE_MOVEMENT_WHILE_EXPANDING",
                                    "LOGICAL_DRIVE_ADDED_FROM_DRIVE_MOVEMENT",
                                    "MAXIMUM_LOGICAL_DRIVE_COUNT_EXCEEDED_FROM_DRIVE_MOVEMENT",
                                    "DRIVE_MOVEMENT_TO_CONTROLLER_WITH_FEWER_DRIVES_SUPPORTED",
                                    "DRIVE_MOVEMENT_OF_DRIVE_WITH_UNSUPPORTED_CONFIGURATION_INFORMATION_FORMAT"};
    Lines expected;
    // Builds the expected lines from bit 0 upwards. The comparison covers the order too, so the
    // annotations have to follow the member from its lowest bit to its highest.
    for (int bit = 0; bit < 8; ++bit) {
        expected.push_back(std::string("BIT_POSITION {META_VALUE=(ATTR_NAME_SWAPPED_CABLE_FLAG, ") +
                           "t:ATTR_VALUE_SWAPPED_CABLE_FLAG_" + meanings[bit] + "), STATUS=t:ATTR_VALUE_STATUS_" +
                           severities[bit] + ", VALUE=u8:" + std::to_string(bit) + "}");
    }
    NodePtr const all = dump();
    EXPECT_EQ(bits(all, "bSwappedCableFlags"), expected);
    // A clear member has no children; a set bit without severity has no
    // status entry at all; a bit of a later member counts from its own start.
    EXPECT_TRUE(bits(all, "bControllerFlags").empty());

    // The earlier flags are cleared because `description` carries over to the next dump of this
    // test. The new ones are 0x04, which is bit 2 alone, and 0x01, which is bit 0.
    description.diagnostics.swappedCableFlags = 0;
    description.diagnostics.controllerFlags = 0x04;
    description.diagnostics.moreSwappedCableFlags = 0x01;
    NodePtr const one = dump();
    EXPECT_EQ(bits(one, "bControllerFlags"),
              (Lines{"BIT_POSITION {META_VALUE=(ATTR_NAME_CONTROLLER_FLAG, "
                     "t:ATTR_VALUE_CONTROLLER_FLAG_EXPAND_32MB_FIX), VALUE=u8:2}"}));
    EXPECT_EQ(bits(one, "bMoreSwappedCableFlags"),
              (Lines{"BIT_POSITION {META_VALUE=(ATTR_NAME_SWAPPED_CABLE_FLAG, "
                     "t:ATTR_VALUE_SWAPPED_CABLE_FLAG_SPARE_DRIVE_SETTINGS_CLEARED), "
                     "STATUS=t:ATTR_VALUE_STATUS_WARNING, VALUE=u8:0}"}));
}

// Runs one row per flag member and condition, and compares only the annotated positions. The rows
// come in groups that step across a limit, so a limit moved by one shows up in exactly one of its
// two neighbours.
TEST_F(ControllerDump, FlagMembersAnnotateListedSetBitsOnTheirConditions)
{
    using Numbers = std::vector<std::string>;
    // Appends the numbers from `from` to `to`, both included. The list is taken and returned by
    // value so that calls can be nested: range(range({}, 0, 23), 25, 31) holds 0 to 31 without 24.
    auto const range = [](Numbers numbers, unsigned from, unsigned to) {
        for (unsigned n = from; n <= to; ++n) {
            numbers.push_back(std::to_string(n));
        }
        return numbers;
    };
    struct Case {
        char const* what;
        // Changes a fresh description. The unit count is a separate field because dump() writes it
        // into the description after this function has run.
        std::function<void(Sim::ArrayControllerDescription&)> set;
        unsigned short units;
        char const* member;
        Numbers expected;
    };
    // The even-more and the extra flags count only when the valid mark is set and the fixed
    // structure length reaches past them. The rows place the limits at 269 for the even-more flags
    // and 287 for the extra ones; 268 and 286 give nothing even with the mark set.
    auto const valid = [](Sim::ArrayControllerDescription& d, std::uint32_t length) {
        d.evenMoreFlagsValid = true;
        d.fixedStructureLength = length;
    };
    // A set bit is annotated only if its table lists it: encryption 0x0F has bits 0 to 3 set and
    // answers 0, 2 and 3. Bit 31 of the even-more flags replaces the others, so 0x80010000 answers
    // 31 alone although bit 16 is set and is listed otherwise. The encryption status and the
    // reboot reasons need more than 128 units, which is why they are tried with 128 and with 129.
    std::vector<Case> const cases = {
        {"expand disable 21h", [](auto& d) { d.diagnostics.expandDisableCode = 0x21; }, 128, "bExpandDisableCode",
         {"0", "5"}},
        {"yet-more swapped cable FFFFh", [](auto& d) { d.diagnostics.yetMoreSwappedCableFlags = 0xFFFF; }, 128,
         "wYetMoreSwappedCableFlags", {"0", "1", "12"}},
        {"more controller flags FFh", [](auto& d) { d.diagnostics.moreControllerFlags = 0xFF; }, 128,
         "bMoreControllerFlags", range({}, 0, 7)},
        {"yet-more FFFFFFFFh", [](auto& d) { d.information.yetMoreFlags = 0xFFFFFFFF; }, 128,
         "dwYetMoreControllerFlags", range(range({}, 0, 23), 25, 31)},
        {"yet-more bit 24 alone", [](auto& d) { d.information.yetMoreFlags = 0x01000000; }, 128,
         "dwYetMoreControllerFlags", {}},
        {"even-more at length 268",
         [&](auto& d) { valid(d, 268), d.information.evenMoreFlags = 0x7FFFFFFF; }, 128,
         "dwEvenMoreControllerFlags", {}},
        {"even-more at length 269",
         [&](auto& d) { valid(d, 269), d.information.evenMoreFlags = 0x7FFFFFFF; }, 128,
         "dwEvenMoreControllerFlags", {"16", "17", "18", "22", "23", "26", "27", "28", "29", "30"}},
        {"even-more without bit 20",
         [](auto& d) { d.fixedStructureLength = 1024, d.information.evenMoreFlags = 0x7FFFFFFF; }, 128,
         "dwEvenMoreControllerFlags", {}},
        {"even-more FFFFFFFFh: bit 31 alone",
         [&](auto& d) { valid(d, 1024), d.information.evenMoreFlags = 0xFFFFFFFF; }, 128,
         "dwEvenMoreControllerFlags", {"31"}},
        {"even-more 80010000h: bit 31 alone",
         [&](auto& d) { valid(d, 1024), d.information.evenMoreFlags = 0x80010000; }, 128,
         "dwEvenMoreControllerFlags", {"31"}},
        {"even-more 0000FFFFh", [&](auto& d) { valid(d, 1024), d.information.evenMoreFlags = 0xFFFF; }, 128,
         "dwEvenMoreControllerFlags", {}},
        {"extra at length 286", [&](auto& d) { valid(d, 286), d.information.extraFlags = 0xFFFFFFFF; }, 128,
         "dwExtraControllerFlags", {}},
        {"extra at length 287", [&](auto& d) { valid(d, 287), d.information.extraFlags = 0xFFFFFFFF; }, 128,
         "dwExtraControllerFlags", {"0", "1", "2", "3", "4", "11", "12", "15", "24", "25"}},
        {"extra without bit 20",
         [](auto& d) { d.fixedStructureLength = 1024, d.information.extraFlags = 0xFFFFFFFF; }, 128,
         "dwExtraControllerFlags", {}},
        {"extra 3", [&](auto& d) { valid(d, 1024), d.information.extraFlags = 3; }, 128, "dwExtraControllerFlags",
         {"0", "1"}},
        {"encryption with 128 units", [](auto& d) { d.diagnostics.encryptionStatus = 0xFFFFFFFF; }, 128,
         "dwEncryptionStatus", {}},
        {"encryption with 129 units", [](auto& d) { d.diagnostics.encryptionStatus = 0xFFFFFFFF; }, 129,
         "dwEncryptionStatus",
         {"0", "2", "3", "4", "5", "8", "10", "11", "12", "14", "16", "17", "18", "19", "24", "25", "26", "27"}},
        {"encryption 0Fh", [](auto& d) { d.diagnostics.encryptionStatus = 0x0F; }, 129, "dwEncryptionStatus",
         {"0", "2", "3"}},
        {"reboot with 128 units", [](auto& d) { d.information.rebootReasons = 0xFFFFFFFF; }, 128, "dwRebootReasons",
         {}},
        {"reboot with 129 units", [](auto& d) { d.information.rebootReasons = 0xFFFFFFFF; }, 129, "dwRebootReasons",
         range(range({}, 0, 9), 31, 31)},
        {"reboot 80000000h", [](auto& d) { d.information.rebootReasons = 0x80000000; }, 129, "dwRebootReasons",
         {"31"}},
    };
    for (Case const& each : cases) {
        SCOPED_TRACE(each.what);
        // Starts each row from defaults, since a flag or length left by the row before could
        // satisfy a condition that this row means to leave open. The row's own change has to come
        // after the reset.
        description = Sim::ArrayControllerDescription();
        description.drives.present = {};
        description.drives.nonDisk = {};
        each.set(description);
        EXPECT_EQ(bitNumbers(dump(each.units), each.member), each.expected);
    }

    // Severities of the yet-more flags: bit 0 informational, bit 3 warning,
    // no other.
    description = Sim::ArrayControllerDescription();
    description.information.yetMoreFlags = 0xFFFFFFFF;
    Lines const yetMore = bits(dump(), "dwYetMoreControllerFlags");
    // The index equals the bit number only as far as bit 23. Bit 24 is not listed, so from there
    // on the index is one less than the bit. The two positions checked, 0 and 3, lie well before
    // that gap.
    for (std::size_t node = 0; node < yetMore.size(); ++node) {
        bool const hasStatus = yetMore[node].find("STATUS=") != std::string::npos;
        EXPECT_EQ(hasStatus, node == 0 || node == 3) << yetMore[node];
    }
    EXPECT_NE(yetMore[3].find("STATUS=t:ATTR_VALUE_STATUS_WARNING"), std::string::npos);
}

// Runs the annotation step directly on a section built by hand, to show that it finds members by
// name and goes on with the others when one is not there.
TEST_F(ControllerDump, AMemberTheSectionLacksLosesOnlyItsOwnAnnotations)
{
    description.diagnostics.moreControllerFlags = 0xFF;
    description.diagnostics.moreSwappedCableFlags = 0x01;
    description.diagnostics.swappedCableFlags = 0x01;
    // A normal dump supplies the members, so the hand-built section has the real names and values
    // without listing them here.
    NodePtr const full = section(dump(), "IDENTIFY_CONTROLLER");
    // The same members but bMoreControllerFlags, annotated afresh.
    NodePtr const partial = DumpAnnotation::addStructure(NodePtr(), "IDENTIFY_CONTROLLER");
    for (NodePtr const& member : children(full)) {
        if (text(member, Tree::ATTR_NAME_NAME) != "bMoreControllerFlags") {
            // Only the node's own attributes are copied. The BIT_POSITION children of the full
            // section stay behind, so those counted below come from the call in this test alone.
            partial->Receive(DumpTree::newNode(Tree::ATTR_NAME_MEMBER, DumpTree::attributesOf(*member)));
        }
    }
    Common::copy_ptr<_IDENTIFY_CONTROLLER> reply;
    std::vector<std::uint8_t> const image = Sim::IdentifyControllerImage(description);
    // Copies as many bytes as the structure holds, so the image has to be at least that long. The
    // structure and the members above both stem from the same description and therefore agree.
    std::memcpy(reply.get(), image.data(), reply.byteSize());
    Operations::ControllerDump::annotateIdentifyController(partial, reply, 128);
    std::size_t annotations = 0;
    walk(partial, [&](NodePtr const& node) {
        if (node->first == Tree::ATTR_NAME_BIT_POSITION) {
            ++annotations;
            // Checks that a bMoreControllerFlags annotation has not landed on some other member
            // when its own was not found.
            EXPECT_EQ(canonicalValue(node->second).find("INTELLIGENT_DAUGHTER_BOARD"), std::string::npos);
        }
    });
    // The redundancy status adds one annotation even with no bit set, because its bit 0 has a
    // meaning in both states: clear reads as external, set as internal.
    EXPECT_EQ(annotations, 3u);  // bit 0 of the swapped-cable flags, bit 0 of the more ones, bit 0 of status
}

// ---- Drive maps and redundancy ----------------------------------------------

TEST_F(ControllerDump, BigDriveMapsNameEachSetDrive)
{
    // 128 units need a map of 16 bytes, and these are its first and last positions: drive 127 is
    // bit 7 of byte 15. Drives are numbered from the lowest bit of each byte, so 0x02 in the first
    // byte of the external map below is drive 1.
    description.drives.present = {0, 127};
    description.diagnostics.bigExternalDriveMap[0] = 0x02;
    NodePtr const all = dump();
    // Each set bit carries its number twice, as the position in the map and as the device number
    // it is associated with.
    EXPECT_EQ(bits(all, "pbBigDrivePresentMap"),
              (Lines{"BIT_POSITION {ASSOCIATION={DEVICE_NUMBER=u16:0}, VALUE=u16:0}",
                     "BIT_POSITION {ASSOCIATION={DEVICE_NUMBER=u16:127}, VALUE=u16:127}"}));
    EXPECT_EQ(bitNumbers(all, "pbBigExternalDriveMap"), (std::vector<std::string>{"1"}));
    EXPECT_TRUE(bits(all, "pbBigNonDiskMap").empty());
    // No extended map with 128 units.
    EXPECT_EQ(canonicalTree(section(all, "IDENTIFY_CONTROLLER")).size(),
              canonicalTree(section(dump(), "IDENTIFY_CONTROLLER")).size());
    for (char const* name : {"bExtendedDrivePresentMap", "bExtendedNonDiskMap"}) {
        // A member the section lacks is found as a detached, nameless node.
        EXPECT_TRUE(
            Operations::ReadDeviceDiagnosticInfo::findComposite(section(all, "IDENTIFY_CONTROLLER"), name)->first.empty())
            << name;
    }
}

TEST_F(ControllerDump, ExtendedDriveMapsAreReadInsideTheReplyOnly)
{
    // 129 units: 17-byte maps; the present map at 640, non-disk after it;
    // the external map's offset word is 0 and places no map.
    description.drives.present = {0, 128};
    // Drive 5 appears in the second map only, which shows that the two maps are read from their
    // own places and not from one another's.
    description.drives.nonDisk = {5};
    NodePtr const all = dump(129);
    NodePtr const identify = section(all, "IDENTIFY_CONTROLLER");
    Lines const tail = [&] {
        Lines lines;
        for (NodePtr const& member : children(identify)) {
            std::string const name = text(member, Tree::ATTR_NAME_NAME);
            // Keeps only members whose name begins with "bExtended"; rfind with position 0 tests
            // for a prefix. The collected list also shows that the zoned-in and external maps are
            // absent.
            if (name.rfind("bExtended", 0) == 0) {
                lines.push_back(name + " " + text(member, Tree::ATTR_NAME_SIZE) + "@" +
                                text(member, Tree::ATTR_NAME_OFFSET));
            }
        }
        return lines;
    }();
    // The sizes of these maps are in bits and the offsets in bytes: 129 units need 17 bytes, which
    // is 136 bits, and the second map starts at 640 + 17 = 657.
    EXPECT_EQ(tail, (Lines{"bExtendedDrivePresentMap 136@640", "bExtendedNonDiskMap 136@657"}));
    Lines const present = canonicalTree(
        Operations::ReadDeviceDiagnosticInfo::findComposite(identify, "bExtendedDrivePresentMap"));
    // The first 0x01 is drive 0. The last one is byte 16, so its lowest bit is drive 16 * 8 + 0 =
    // 128, the one that the 16-byte map cannot hold.
    EXPECT_EQ(present,
              (Lines{"MEMBER {NAME=t:bExtendedDrivePresentMap, OFFSET=u16:640, SIZE=u64:136, TYPE=t:BYTE [], "
                     "VALUE=t:0x01 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x01}",
                     "  BIT_POSITION {ASSOCIATION={DEVICE_NUMBER=u16:0}, VALUE=u16:0}",
                     "  BIT_POSITION {ASSOCIATION={DEVICE_NUMBER=u16:128}, VALUE=u16:128}"}));
    EXPECT_EQ(bitNumbers(all, "bExtendedNonDiskMap"), (std::vector<std::string>{"5"}));
    // The extended maps stand after the registered members.
    EXPECT_EQ(text(children(identify).back(), Tree::ATTR_NAME_NAME), "bExtendedNonDiskMap");

    // A zoned-in map running past the 1024-byte reply keeps what lies
    // inside; one starting past it is not written; a longer reply holds it.
    struct Case {
        std::uint16_t offset;
        std::uint32_t replyLength;
        // Size in bits, an "@" and the offset in bytes, or an empty text when the map must not
        // appear.
        char const* expected;
    };
    // At 1020 only 1024 - 1020 = 4 of the 17 bytes lie inside the reply, hence 32 bits. At 1030
    // nothing does, until a reply length of 1536 makes room for all 136 bits. A reply length of 0
    // leaves the reply at 1024 bytes.
    for (Case const& each : {Case{1020, 0, "32@1020"}, Case{1030, 0, ""}, Case{1030, 1536, "136@1030"}}) {
        SCOPED_TRACE(each.offset);
        description.diagnostics.zonedInMapOffset = each.offset;
        description.diagnostics.identifyLength = each.replyLength;
        // Puts 0x80 in the first byte of the map, wherever this case places it. The bit found must
        // then be 7, counted from the start of the map and not from the start of the reply.
        description.diagnostics.identifyBytes = {{each.offset, {0x80}}};
        NodePtr const zoned = dump(129);
        NodePtr const member = Operations::ReadDeviceDiagnosticInfo::findComposite(
            section(zoned, "IDENTIFY_CONTROLLER"), "bExtendedZonedInDriveMap");
        // An absent member comes back as a node with an empty name, so the name is checked before
        // the size and offset are read.
        std::string const found =
            member->first.empty()
                ? std::string()
                : text(member, Tree::ATTR_NAME_SIZE) + "@" + text(member, Tree::ATTR_NAME_OFFSET);
        EXPECT_EQ(found, each.expected);
        if (!found.empty()) {
            EXPECT_EQ(bitNumbers(zoned, "bExtendedZonedInDriveMap"), (std::vector<std::string>{"7"}));
        }
    }
}

// The largest unit count that fits 16 bits. Rounded up to bytes, its map has 8192 * 8 = 65536
// positions, so the last one is 65535, bit 7 of byte 8191. The walk must reach that position and
// then stop, which a 16-bit counter compared with 65536 would never do.
TEST_F(ControllerDump, TheLongestDriveMapEndsAtTheLastSixteenBitPosition)
{
    // 65535 units: 8192-byte maps in a reply long enough for the present map.
    description.drives.present = {65535};
    description.diagnostics.identifyLength = 9216;
    NodePtr const all = dump(65535);
    EXPECT_EQ(bitNumbers(all, "bExtendedDrivePresentMap"), (std::vector<std::string>{"65535"}));
    NodePtr const nonDisk =
        Operations::ReadDeviceDiagnosticInfo::findComposite(section(all, "IDENTIFY_CONTROLLER"), "bExtendedNonDiskMap");
    // The present map takes bytes 640 to 8831, so the non-disk map begins at 8832 and has 9216 -
    // 8832 = 384 bytes left in the reply. It is cut there and reports 3072 bits instead of the
    // full 65536.
    EXPECT_EQ(text(nonDisk, Tree::ATTR_NAME_SIZE), std::to_string((9216 - (640 + 8192)) * 8));
}

// The four redundancy bytes are annotated in different ways: the supported modes and the status by
// bit, the failure reason by its value, and the current mode by bit unless it is zero, when the
// member itself carries the meaning.
TEST_F(ControllerDump, RedundancyMembersUseTheirForms)
{
    // The values go in member order: supported modes, current mode, status and failure reason.
    // 0x1F sets bits 0 to 4 of the supported modes, and 11 is the reason shown below as 0x0B.
    description.diagnostics.redundancy = {0x1F, 0, 0, 11};
    NodePtr const first = dump();
    EXPECT_EQ(bitNumbers(first, "bSupportedRedundantControllerModes"),
              (std::vector<std::string>{"0", "1", "2", "3", "4"}));
    NodePtr const identify = section(first, "IDENTIFY_CONTROLLER");
    auto const member = [](NodePtr const& structure, char const* name) {
        return canonicalTree(Operations::ReadDeviceDiagnosticInfo::findComposite(structure, name));
    };
    EXPECT_EQ(member(identify, "bCurrentRedundantControllerMode"),
              (Lines{"MEMBER {META_VALUE=(ATTR_NAME_REDUNDANCY_MODE, t:ATTR_VALUE_REDUNDANCY_MODE_NOT_REDUNDANT), "
                     "NAME=t:bCurrentRedundantControllerMode, OFFSET=u64:106, SIZE=u64:1, TYPE=t:BYTE, "
                     "VALUE=t:0x00}"}));
    // The status byte is zero here and still has a child for bit 0. A clear bit 0 means external;
    // the second dump sets it and gets internal.
    EXPECT_EQ(bits(first, "bRedundantControllerStatus"),
              (Lines{"BIT_POSITION {META_VALUE=(ATTR_NAME_CONTROLLER_STATUS, "
                     "t:ATTR_VALUE_CONTROLLER_STATUS_LOCATION_EXTERNAL), VALUE=u8:0}"}));
    // A reason is a number and not a set of bits, so its meaning and severity stand on the member
    // itself and there are no BIT_POSITION children.
    EXPECT_EQ(member(identify, "bRedundantFailureReason"),
              (Lines{"MEMBER {META_VALUE=(ATTR_NAME_REDUNDANCY_STATE, "
                     "t:ATTR_VALUE_REDUNDANCY_STATE_FAIL_UNKNOWN_REASON), NAME=t:bRedundantFailureReason, "
                     "OFFSET=u64:108, SIZE=u64:1, STATUS=t:ATTR_VALUE_STATUS_CRITICAL, TYPE=t:BYTE, VALUE=t:0x0B}"}));

    description.diagnostics.redundancy = {0, 0xFF, 0x0F, 0};
    NodePtr const second = dump();
    // Although 0xFF sets all eight bits, only 0, 1 and 3 are listed for the current mode.
    EXPECT_EQ(bitNumbers(second, "bCurrentRedundantControllerMode"), (std::vector<std::string>{"0", "1", "3"}));
    EXPECT_EQ(bitNumbers(second, "bRedundantControllerStatus"), (std::vector<std::string>{"0", "1", "2", "3"}));
    EXPECT_NE(bits(second, "bRedundantControllerStatus").front().find("LOCATION_INTERNAL"), std::string::npos);
    // A reason of zero gets neither a meaning nor a severity; the member stays as it was read.
    EXPECT_EQ(member(section(second, "IDENTIFY_CONTROLLER"), "bRedundantFailureReason"),
              (Lines{"MEMBER {NAME=t:bRedundantFailureReason, OFFSET=u64:108, SIZE=u64:1, TYPE=t:BYTE, "
                     "VALUE=t:0x00}"}));
}

// ---- Local NVRAM ------------------------------------------------------------------

TEST_F(ControllerDump, LocalNvramLayoutFollowsBoardIdThenFamily)
{
    // The board id from the Identify reply has its 16-bit halves swapped before it is looked up in
    // this set. A reported 0x22221111 becomes 0x11112222 and matches, while a reported 0x11112222
    // becomes 0x22221111 and does not.
    reader.setHalvikNvramBoardIds({0x11112222});
    description.diagnostics.localNvram = Bytes(8192, 0);
    // The field is read with its lowest byte first, so 0x5A at offset 2 followed by zeros gives
    // 0x0000005A, the value checked at the end of the loop.
    description.diagnostics.localNvram[2] = 0x5A;     // dwBoardID of the two larger layouts
    // Only a dump that takes in all 8192 bytes ends in 0xC3. The HALVIK dump covers the first 1024
    // bytes and so ends in 0x00.
    description.diagnostics.localNvram[8191] = 0xC3;  // last byte of the largest
    struct Case {
        std::uint32_t boardId;
        char const* family;
        char const* structure;
        char const* raw;  // the raw member's size and offset, or nothing
    };
    // The first two rows share the KORRAT family and differ only in the board id, so the first
    // shows that a matching id wins over the family. A board id of 0 is not in the set, which
    // leaves the family to decide in the remaining rows.
    std::vector<Case> const cases = {
        {0x22221111, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_KORRAT, "HALVIK_LOCAL_NVRAM", "u64:1024 u8:0"},
        {0x11112222, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_KORRAT, "KORRAT_LOCAL_NVRAM", "u64:8192 u8:0"},
        {0, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_FLENDRO, "KORRAT_LOCAL_NVRAM", "u64:8192 u8:0"},
        {0, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_MARNOX, "KORRAT_LOCAL_NVRAM", "u64:8192 u8:0"},
        {0, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GRUNVEL, "GRUNVEL_LOCAL_NVRAM", ""},
        {0, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_OEM1, "GRUNVEL_LOCAL_NVRAM", ""},
    };
    for (Case const& each : cases) {
        SCOPED_TRACE(std::string(each.family) + " " + std::to_string(each.boardId));
        description.diagnostics.boardId = each.boardId;
        NodePtr const nvram = section(dump(128, each.family), each.structure);
        ASSERT_TRUE(nvram);
        // The raw bytes are expected as the last child of each layout, after the named members.
        NodePtr const last = children(nvram).back();
        AttributeMap attributes = DumpTree::attributesOf(*last);
        // The GRUNVEL layout ends in a member of its own, bRawNVRAM, and has no added hex dump, so
        // the checks below do not apply to it.
        if (*each.raw == '\0') {
            EXPECT_EQ(text(last, Tree::ATTR_NAME_NAME), "bRawNVRAM");
            continue;
        }
        EXPECT_EQ(text(last, Tree::ATTR_NAME_NAME), "bNVRAMRawHexDump");
        EXPECT_EQ(text(last, Tree::ATTR_NAME_TYPE), "BYTE []");
        EXPECT_EQ(canonicalValue(attributes[Tree::ATTR_NAME_SIZE]) + " " +
                      canonicalValue(attributes[Tree::ATTR_NAME_OFFSET]),
                  each.raw);
        std::string const value = text(last, Tree::ATTR_NAME_VALUE);
        // Four bytes of four characters and the three blanks between them make 19 characters. The
        // third byte is the 0x5A set above, so the dump starts at the very beginning of the NVRAM.
        EXPECT_EQ(value.substr(0, 19), "0x00 0x00 0x5A 0x00");
        // The last four characters are the last byte. The initial K singles out the KORRAT layout,
        // the only one reaching this line that extends to byte 8191.
        EXPECT_EQ(value.substr(value.size() - 4), std::string(each.structure)[0] == 'K' ? "0xC3" : "0x00");
        EXPECT_EQ(text(Operations::ReadDeviceDiagnosticInfo::findComposite(nvram, "dwBoardID"), Tree::ATTR_NAME_VALUE),
                  "0x0000005A");
    }

    // The built-in ids match after the half swap, without injection.
    Operations::ReadDeviceDiagnosticInfo plain;
    std::uint32_t const id = Operations::ReadDeviceDiagnosticInfo::s_HalvikNvramBoardIds[0];
    // Swapping the halves twice gives back the same number, so the swapped form is what the
    // controller has to report for the lookup to find the built-in id.
    description.diagnostics.boardId = (id << 16) | (id >> 16);
    description.maxPhysicalUnits = 128;
    // This part calls the second reader directly and not through dump(), so the unit count and the
    // answers are set by hand. The controller is the one left by the last dump of the loop.
    Sim::AnswerAsDescribed(*ciss, description);
    LogicalTree::put(controller, AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY,
                     Core::AttributeValue(AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GRUNVEL));
    // The family was just set to GRUNVEL, which alone would give the GRUNVEL layout. Finding the
    // HALVIK one therefore proves that the built-in id was matched.
    Core::OperationReturn const builtIn = plain.visit(dynamic_cast<Schema::ArrayController&>(*controller));
    EXPECT_TRUE(section(builtIn.getPublicValueFor(Tree::ATTR_NAME_DIAGNOSTIC_DATA).getAs<NodePtr>(),
                        "HALVIK_LOCAL_NVRAM"));
}

// A failed NVRAM read must be recorded under the name of the layout that was chosen, be it by
// board id or by family.
TEST_F(ControllerDump, EachNvramLayoutRecordsItsOwnFailure)
{
    reader.setHalvikNvramBoardIds({0x11112222});
    struct Case {
        std::uint32_t boardId;
        char const* family;
        char const* expected;
    };
    for (Case const& each : {Case{0x22221111, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GRUNVEL, "HALVIK_LOCAL_NVRAM"},
                             Case{0, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_KORRAT, "KORRAT_LOCAL_NVRAM"},
                             Case{0, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GRUNVEL, "GRUNVEL_LOCAL_NVRAM"}}) {
        SCOPED_TRACE(each.expected);
        description.diagnostics.boardId = each.boardId;
        // Set again for every case, before the dump that is to meet the failure.
        ciss->FailAnswer(Sim::LOCAL_NVRAM_KEY, 1);
        Lines const lines = outline(dump(128, each.family));
        EXPECT_NE(std::find(lines.begin(), lines.end(), std::string(each.expected) + " (failed)"), lines.end());
        // Exactly one NVRAM section may exist, failed or not: after a failure the dump must not go
        // on to try another layout.
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](std::string const& line) { return line.find("_LOCAL_NVRAM") != std::string::npos; }),
                  1);
    }
}

} // namespace

}  // namespace ControllerDumpTest
