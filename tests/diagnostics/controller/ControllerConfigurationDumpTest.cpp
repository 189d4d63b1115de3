// The controller configuration dumps through a simulated controller: the
// controller parameters (64h, with the identify count and feature page
// 14/5 it depends on) and the cache configuration status (C1h), each
// member's annotations compared as canonical text.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "SimulatedControllerBench.h"
#include "common/text/Concat.h"
#include "diagnostics/DumpTestSupport.h"
#include "diagnostics/ReadDeviceDiagnosticInfo.h"
#include "sim/platform/LogCapture.h"
#include "storage/vocabulary/LogicalDriveVocabulary.h"

namespace ControllerConfigurationDumpTest {

namespace {

using namespace DiagnosticsTest;
using Lines = std::vector<std::string>;
using Bytes = std::vector<std::uint8_t>;
using Attributes = std::vector<std::pair<char const*, char const*>>;
using Patches = Sim::BytePatches;

// Support attributes to hand to run(). Leaving a pair out gives a third state, attribute absent,
// which the tests check beside true and false.
std::pair<char const*, char const*> const RAPID_TRUE{AC::ATTR_NAME_RAPID_REBUILD_SUPPORTED,
                                                     AC::ATTR_VALUE_RAPID_REBUILD_SUPPORTED_TRUE};
std::pair<char const*, char const*> const RAPID_FALSE{AC::ATTR_NAME_RAPID_REBUILD_SUPPORTED,
                                                      AC::ATTR_VALUE_RAPID_REBUILD_SUPPORTED_FALSE};
std::pair<char const*, char const*> const SPINUP_TRUE{AC::ATTR_NAME_EXPANDER_MINIMUM_SPINUP_TIME_SUPPORTED,
                                                      AC::ATTR_VALUE_EXPANDER_MINIMUM_SPINUP_TIME_SUPPORTED_TRUE};
std::pair<char const*, char const*> const SPINUP_FALSE{AC::ATTR_NAME_EXPANDER_MINIMUM_SPINUP_TIME_SUPPORTED,
                                                       AC::ATTR_VALUE_EXPANDER_MINIMUM_SPINUP_TIME_SUPPORTED_FALSE};
std::pair<char const*, char const*> const BACKUP_TRUE{AC::ATTR_NAME_BACKUP_POWER_AND_GREEN_BACKUP_STATUS_SUPPORTED,
                                                      AC::ATTR_VALUE_BACKUP_POWER_AND_GREEN_BACKUP_STATUS_SUPPORTED_TRUE};
std::pair<char const*, char const*> const BACKUP_FALSE{
    AC::ATTR_NAME_BACKUP_POWER_AND_GREEN_BACKUP_STATUS_SUPPORTED,
    AC::ATTR_VALUE_BACKUP_POWER_AND_GREEN_BACKUP_STATUS_SUPPORTED_FALSE};

// Fixture for the dumps of the controller's parameters and cache status. A test fills
// `description` with byte patches, calls run(), which makes a controller from it and dumps it, and
// then compares the section's members as text through annotation() and below(). Patches are set
// before run(), and a later run() in the same test starts from a new controller and a new root.
class ConfigurationDump : public ::testing::Test, protected SimulatedControllerBench {
protected:
    // The first two call one reader method directly and leave the rest of the dump out.
    // WHOLE_VISIT goes through visit(), for checks that concern all the output.
    enum Which { PARAMETERS, CACHE_STATUS, WHOLE_VISIT };

    // Identify data of a controller that answers feature pages, with
    // `drives` configured logical drives at byte 0.
    void answersFeaturePages(std::uint8_t drives = 1)
    {
        // These settings go together: the tests rely on the group of them to make the dump ask for
        // feature pages.
        description.information.yetMoreFlags = 1u << 20;
        description.fixedStructureLength = 1024;
        description.senseFeaturePages = true;
        // This replaces the whole list of identify patches, so a test that wants others has to add
        // them after this call.
        description.information.identifyBytes = {{0, {drives}}};
    }

    // Runs one dump on a controller of `logicalUnits` logical units carrying
    // `attributes`, with logical drives numbered `drives`; answers the
    // dump's section (or failure record), null when it wrote none.
    NodePtr run(Which which, Attributes const& attributes = {}, std::vector<unsigned short> const& drives = {},
                unsigned short logicalUnits = 32)
    {
        // A new controller is made for each run, so attributes and drives given to an earlier run
        // do not carry over.
        newController(logicalUnits, 128);
        for (auto const& [name, value] : attributes) {
            LogicalTree::put(controller, name, Core::AttributeValue(value));
        }
        // Without drives no array is made either, which gives the cache maps no logical drive to
        // write notes for.
        if (!drives.empty()) {
            DevicePtr const array = LogicalTree::addArray(controller, 0, {0});
            for (unsigned short number : drives) {
                LogicalTree::addDrive(array, number);
            }
        }
        // An empty root for each run, so the number of children counted below belongs to this run
        // alone.
        root = DumpTree::newNode(Tree::ATTR_NAME_DIAGNOSTIC_DATA, AttributeMap());
        auto& device = dynamic_cast<Schema::ArrayController&>(*controller);
        if (which == WHOLE_VISIT) {
            Core::OperationReturn const result = reader.visit(device);
            // The visit builds its own tree, which takes the place of the empty root, so that a
            // test can search all of it afterwards.
            root = result.getPublicValueFor(Tree::ATTR_NAME_DIAGNOSTIC_DATA).getAs<NodePtr>();
            for (NodePtr const& child : children(root)) {
                // A whole visit may write other sections too, so the parameters are picked by
                // name, not by position.
                if (text(child, Tree::ATTR_NAME_NAME) == "CONTROLLER_PARAMETERS") {
                    return child;
                }
            }
            return NodePtr();
        }
        if (which == PARAMETERS) {
            reader.GetSenseControllerParameters(device, device, root);
        } else {
            reader.GetSenseControllerCacheConfigStatus(device, root);
        }
        std::vector<NodePtr> const written = children(root);
        // Null stands for no section and also for more than one, so a test that asserts a section
        // also rules out a second one beside it.
        return written.size() == 1 ? written.front() : NodePtr();
    }

    // A member's meta value and status: "(NAME, t:VALUE) STATUS", "-" for
    // none; a missing member reads "<missing>".
    static std::string annotation(NodePtr const& section, char const* member)
    {
        // The name of the node found is compared with the one asked for, so a lookup that ends
        // elsewhere reads as missing and not as a member without annotations.
        NodePtr const node = Operations::ReadDeviceDiagnosticInfo::findComposite(section, member);
        if (text(node, Tree::ATTR_NAME_NAME) != member) {
            return "<missing>";
        }
        AttributeMap const attributes = DumpTree::attributesOf(*node);
        auto const meta = attributes.find(Tree::ATTR_NAME_META_VALUE);
        auto const status = attributes.find(Tree::ATTR_NAME_STATUS);
        // "-" covers the meta value alone: a member with a status but no meta value would read "-
        // STATUS", so a plain "-" proves that both are absent.
        std::string line = meta == attributes.end() ? "-" : canonicalValue(meta->second);
        if (status != attributes.end()) {
            line += " " + status->second.value.toString();
        }
        return line;
    }

    // The canonical lines of a member's children.
    static Lines below(NodePtr const& section, char const* member)
    {
        Lines lines;
        for (NodePtr const& child :
             children(Operations::ReadDeviceDiagnosticInfo::findComposite(section, member))) {
            // The first canonical line is the child itself; anything nested below the child is not
            // compared.
            lines.push_back(canonicalTree(child).front());
        }
        return lines;
    }

    // Builds the line that below() gives for one flag child. `value` and `bitValue` differ: the
    // first is the child's VALUE with its type prefix, such as "u8:2", the second a bare number
    // for the optional BIT_VALUE. A null status or bitValue leaves that attribute out of the
    // expected line, so the comparison fails if the dump wrote it.
    static std::string bit(std::string const& value, char const* meta, char const* metaValue,
                           char const* status = nullptr, char const* bitValue = nullptr)
    {
        // The attributes stand in the order of the canonical text, BIT_VALUE, META_VALUE, STATUS,
        // VALUE; the comparison is by whole string, so the order matters.
        std::string line = "BIT_POSITION {";
        if (bitValue != nullptr) {
            line += std::string("BIT_VALUE=i32:") + bitValue + ", ";
        }
        line += std::string("META_VALUE=(") + meta + ", t:" + metaValue + ")";
        if (status != nullptr) {
            line += std::string(", STATUS=t:") + status;
        }
        return line + ", VALUE=" + value + "}";
    }

    // Builds the line of a cache map's child for logical drive `n`. The number appears twice, in
    // the association with the drive and as the VALUE: note(5, true) has u16:5 in both places and
    // the DISABLED text.
    static std::string note(unsigned n, bool disabled)
    {
        std::string const number = "u16:" + std::to_string(n);
        return "BIT_POSITION {ASSOCIATION={DRIVE_NUMBER=" + number +
               ", TYPE=t:ATTR_VALUE_TYPE_LOGICAL_DRIVE}, META_VALUE=(ATTR_NAME_ARRAY_ACCELERATOR, t:" +
               (disabled ? "ATTR_VALUE_ARRAY_ACCELERATOR_DISABLED" : "ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED") +
               "), VALUE=" + number + "}";
    }

    // Tells a failure record from a normal section of the same name by its first child, which is
    // an ERROR node. The null and empty checks come first because front() needs a child.
    static bool isFailureRecord(NodePtr const& node, char const* name)
    {
        return node && text(node, Tree::ATTR_NAME_NAME) == name && !children(node).empty() &&
               children(node).front()->first == Tree::ATTR_NAME_ERROR;
    }

    // One reader serves all runs of a test, so a dump must not depend on what an earlier run left
    // in it.
    Operations::ReadDeviceDiagnosticInfo reader;
    // The tree of the latest run. Tests count its children when run() alone cannot tell how many
    // sections were written.
    NodePtr root;
};

// ---- Controller parameters: frame -------------------------------------------

TEST_F(ConfigurationDump, LogicalDriveCountComesFromByteZeroOrTheExtendedCount)
{
    struct Case {
        Patches identify;
        char const* elevator;
        char const* expand;
    };
    // The count is byte 0 unless that is 255, which hands over to the two bytes at 154. 3 gives 3;
    // 255 with 0x2C 0x01 gives 300; 255 with zero gives 0; and 0 stays 0 although 154 holds 300. A
    // count of zero turns both settings to fixed answers, sort enabled and medium priority,
    // whatever the parameter bytes say.
    std::vector<Case> const cases = {
        {{{0, {3}}, {154, {0, 0}}}, AC::ATTR_VALUE_ELEVATOR_SORT_DISABLED, AC::ATTR_VALUE_EXPAND_PRIORITY_LOW},
        {{{0, {255}}, {154, {0x2C, 0x01}}}, AC::ATTR_VALUE_ELEVATOR_SORT_DISABLED, AC::ATTR_VALUE_EXPAND_PRIORITY_LOW},
        {{{0, {255}}, {154, {0, 0}}}, AC::ATTR_VALUE_ELEVATOR_SORT_ENABLED, AC::ATTR_VALUE_EXPAND_PRIORITY_MEDIUM},
        {{{0, {0}}, {154, {0x2C, 0x01}}}, AC::ATTR_VALUE_ELEVATOR_SORT_ENABLED, AC::ATTR_VALUE_EXPAND_PRIORITY_MEDIUM},
    };
    // Elevator byte 1 and expand byte 0 read as DISABLED and LOW when there are drives, both
    // different from the zero-count answers, so each row shows which path was taken.
    description.information.parameterBytes = {{10, {1}}, {15, {0}}};
    for (Case const& each : cases) {
        description.information.identifyBytes = each.identify;
        NodePtr const section = run(PARAMETERS);
        ASSERT_TRUE(section);
        EXPECT_EQ(annotation(section, "bElevatorState"),
                  std::string("(ATTR_NAME_ELEVATOR_SORT, t:") + each.elevator + ")");
        EXPECT_EQ(annotation(section, "bExpandPriority"),
                  std::string("(ATTR_NAME_EXPAND_PRIORITY, t:") + each.expand + ")");
    }
}

// An unknown count is not a count of zero: zero still gives the three members an annotation, while
// a failed identify leaves them with none. Members that do not need the count keep theirs.
TEST_F(ConfigurationDump, FailedIdentifyLeavesOutOnlyTheCountDependentAnnotations)
{
    description.information.parameterBytes = {{10, {1}}, {12, {1}}, {121, {1}}};
    // The failure is planted before run() makes the controller, and holds for the dump that
    // follows.
    ciss->FailAnswer(Sim::IDENTIFY_CONTROLLER_KEY);
    NodePtr const section = run(PARAMETERS, {RAPID_TRUE});
    ASSERT_TRUE(section);
    EXPECT_EQ(text(section, Tree::ATTR_NAME_NAME), "CONTROLLER_PARAMETERS");
    // RAPID_TRUE was passed in, so the rebuild priority is left bare although its support
    // attribute is known.
    for (char const* member : {"bElevatorState", "bRebuildPriority", "bExpandPriority"}) {
        EXPECT_EQ(annotation(section, member), "-") << member;
    }
    EXPECT_EQ(annotation(section, "bForcedTransferMode"),
              "(ATTR_NAME_FORCED_TRANSFER_MODE, t:ATTR_VALUE_FORCED_TRANSFER_MODE_ASYNCHRONOUS) "
              "ATTR_VALUE_STATUS_INFORMATIONAL");
    EXPECT_EQ(below(section, "bAutomaticDriveSlamming").size(), 1u);
    EXPECT_EQ(below(section, "bDriveWriteCachePolicy").size(), 18u);
    // The feature page command is not sent at all once identify has failed.
    EXPECT_EQ(ciss->Count(Sim::SENSE_FEATURE_PAGES_KEY), 0u);
}

TEST_F(ConfigurationDump, ConfigurationFlagsReportBitsTwoAndThreeEitherWay)
{
    namespace DM = Interface::DiagnosticMod::ArrayController;
    char const* const name = DM::ATTR_NAME_CONTROLLER_CONFIGURATION_FLAG;
    // 0x0C sets bits 2 and 3 alone; 0xF3 below is its complement. Both give exactly two children,
    // so a clear bit is reported as DISABLED and the other six bits add nothing in either state.
    description.information.parameterBytes = {{5, {0x0C}}};
    EXPECT_EQ(below(run(PARAMETERS), "bControllerConfigurationFlags"),
              (Lines{bit("u8:2", name, DM::ATTR_VALUE_CONTROLLER_CONFIGURATION_FLAG_INCONSISTENCY_REPAIR_POLICY_ENABLED),
                     bit("u8:3", name,
                         DM::ATTR_VALUE_CONTROLLER_CONFIGURATION_FLAG_DEGRADED_PERFORMANCE_OPTIMIZATION_ENABLED)}));
    description.information.parameterBytes = {{5, {0xF3}}};
    EXPECT_EQ(below(run(PARAMETERS), "bControllerConfigurationFlags"),
              (Lines{bit("u8:2", name, DM::ATTR_VALUE_CONTROLLER_CONFIGURATION_FLAG_INCONSISTENCY_REPAIR_POLICY_DISABLED),
                     bit("u8:3", name,
                         DM::ATTR_VALUE_CONTROLLER_CONFIGURATION_FLAG_DEGRADED_PERFORMANCE_OPTIMIZATION_DISABLED)}));
}

TEST_F(ConfigurationDump, FailedParametersReadIsOneRecordAndSendsNoFeaturePages)
{
    // Feature pages are made available first; otherwise the zero count at the end would only show
    // a controller without them.
    answersFeaturePages();
    ciss->FailAnswer(Sim::SENSE_CONTROLLER_PARAMETERS_KEY);
    NodePtr const record = run(PARAMETERS);
    ASSERT_EQ(children(root).size(), 1u);
    EXPECT_TRUE(isFailureRecord(record, "CONTROLLER_PARAMETERS"));
    // Five ERROR children, as many as the record of a failed physical drive dump has.
    EXPECT_EQ(children(record).size(), 5u);
    EXPECT_EQ(ciss->Count(Sim::SENSE_FEATURE_PAGES_KEY), 0u);
}

// Bit 14 of dwMoreNVRAMFlags is reported only with feature page 14/5 of at
// least one byte whose bit 1 is set.
TEST_F(ConfigurationDump, NotifyDriverFlagNeedsFeaturePageFourteenFive)
{
    namespace DM = Interface::DiagnosticMod::ArrayController;
    // The expected child is the same but for its value text, so the rows differ only in that or in
    // having no child.
    auto const notify = [](char const* value) {
        return Lines{bit("u8:14", DM::ATTR_NAME_MORE_NVRAM_FLAGS, value)};
    };
    struct Case {
        char const* name;
        bool supported;
        std::vector<Sim::FeaturePage> pages;
        std::uint8_t byte201;
        Lines expected;
    };
    // The page's first data byte decides: 0x02 has bit 1 set, 0xFD has all the others. The second
    // row shows that a clear NVRAM flag is still reported once the page allows it, whereas the
    // rows with an empty list have the flag set and stay silent. The row with several pages puts a
    // four-byte page in front, so the search has to step over it by its length.
    std::vector<Case> const cases = {
        {"set", true, {{14, 5, {0x02}, {}}}, 0x40, notify(DM::ATTR_VALUE_MORE_NVRAM_FLAGS_NOTIFY_DRIVER_FLAG_ENABLED)},
        {"clear", true, {{14, 5, {0x02}, {}}}, 0x00, notify(DM::ATTR_VALUE_MORE_NVRAM_FLAGS_NOTIFY_DRIVER_FLAG_DISABLED)},
        {"last of several", true, {{1, 1, {0, 0, 0, 0}, {}}, {14, 5, {0x02, 0}, {}}}, 0x40,
         notify(DM::ATTR_VALUE_MORE_NVRAM_FLAGS_NOTIFY_DRIVER_FLAG_ENABLED)},
        {"bit 1 clear", true, {{14, 5, {0xFD}, {}}}, 0x40, {}},
        {"page absent", true, {{14, 6, {0x02}, {}}}, 0x40, {}},
        // A page of length 0: its byte 4 is the next page's code (0Eh, bit 1 set).
        {"length 0", true, {{14, 5, {}, {}}, {14, 6, {0x02}, {}}}, 0x40, {}},
        {"no feature support", false, {{14, 5, {0x02}, {}}}, 0x40, {}},
    };
    for (Case const& each : cases) {
        SCOPED_TRACE(each.name);
        // The description is reset for each row because answersFeaturePages() only switches things
        // on; without this the row lacking support would inherit it.
        description = Sim::ArrayControllerDescription();
        // The lists of drives are emptied so that the simulated controller has no drives of its
        // own in this test.
        description.drives.present = {};
        description.drives.nonDisk = {};
        if (each.supported) {
            answersFeaturePages();
        }
        description.featurePages = Sim::FeaturePagesImage(each.pages);
        // Bit 14 of the little-endian flags is bit 6 of their second byte: the member starts at
        // 200, 14 / 8 puts the bit in byte 201, and bit 6 there is 0x40.
        description.information.parameterBytes = {{201, {each.byte201}}};
        // The controller's counter runs on through all rows, so the number sent by this row is a
        // difference.
        unsigned const sent = ciss->Count(Sim::SENSE_FEATURE_PAGES_KEY);
        NodePtr const section = run(PARAMETERS);
        EXPECT_EQ(below(section, "dwMoreNVRAMFlags"), each.expected);
        // One command is sent whenever pages are supported, even in the rows where the wanted page
        // is missing or unusable.
        EXPECT_EQ(ciss->Count(Sim::SENSE_FEATURE_PAGES_KEY) - sent, each.supported ? 1u : 0u);
        // Everything else is still annotated.
        EXPECT_EQ(below(section, "bDriveConfigurationFlags").size(), 3u);
    }
}

// ---- Controller parameters: settings ------------------------------------------

TEST_F(ConfigurationDump, SettingsReadTheirDecodersWithStatusesWhereDue)
{
    // `drives` goes into identify byte 0, so a row can ask for the zero-count answer; `offset` and
    // `value` patch the one parameter byte under test.
    struct Case {
        char const* member;
        std::size_t offset;
        std::uint8_t value;
        std::uint8_t drives;
        Attributes attributes;
        std::string expected;
    };
    // Begins with a space because annotation() puts one between meta value and status.
    std::string const info = " ATTR_VALUE_STATUS_INFORMATIONAL";
    auto const mode = [](char const* value) { return std::string("(ATTR_NAME_FORCED_TRANSFER_MODE, t:") + value + ")"; };
    auto const width = [](char const* value) {
        return std::string("(ATTR_NAME_FORCED_TRANSFER_WIDTH, t:") + value + ")";
    };
    auto const rebuild = [](char const* value) { return std::string("(ATTR_NAME_REBUILD_PRIORITY, t:") + value + ")"; };
    auto const path = [](char const* value) {
        return std::string("(ATTR_NAME_DEVICE_PATH_SELECTION_METHOD, t:") + value + ")";
    };
    // The rows pin the edges of each decoder. Any nonzero elevator byte disables sorting, 7 as
    // well as 1. Transfer mode 2 reads as automatic with no status, but 11 reads as automatic with
    // an informational one, so text and status are decided apart. Rebuild byte 64 is RAPID_LOW
    // with rapid support and MEDIUM without it, and an absent attribute counts as no support. With
    // no drives the rebuild priority is RAPID_HIGH or MEDIUM, by support alone. Path methods 5 and
    // 255 both read as UNKNOWN.
    std::vector<Case> const cases = {
        {"bElevatorState", 10, 0, 1, {}, "(ATTR_NAME_ELEVATOR_SORT, t:ATTR_VALUE_ELEVATOR_SORT_ENABLED)"},
        {"bElevatorState", 10, 7, 1, {}, "(ATTR_NAME_ELEVATOR_SORT, t:ATTR_VALUE_ELEVATOR_SORT_DISABLED)"},
        {"bElevatorState", 10, 1, 0, {}, "(ATTR_NAME_ELEVATOR_SORT, t:ATTR_VALUE_ELEVATOR_SORT_ENABLED)"},
        {"bForcedTransferMode", 12, 0, 1, {}, mode(AC::ATTR_VALUE_FORCED_TRANSFER_MODE_AUTOMATIC_DETECTION)},
        {"bForcedTransferMode", 12, 2, 1, {}, mode(AC::ATTR_VALUE_FORCED_TRANSFER_MODE_AUTOMATIC_DETECTION)},
        {"bForcedTransferMode", 12, 1, 1, {}, mode(AC::ATTR_VALUE_FORCED_TRANSFER_MODE_ASYNCHRONOUS) + info},
        {"bForcedTransferMode", 12, 11, 1, {}, mode(AC::ATTR_VALUE_FORCED_TRANSFER_MODE_AUTOMATIC_DETECTION) + info},
        {"bForcedTransferWidth", 13, 0, 1, {}, width(AC::ATTR_VALUE_FORCED_TRANSFER_WIDTH_AUTOMATIC_DETECTION)},
        {"bForcedTransferWidth", 13, 1, 1, {}, width(AC::ATTR_VALUE_FORCED_TRANSFER_WIDTH_NARROW) + info},
        {"bForcedTransferWidth", 13, 2, 1, {}, width(AC::ATTR_VALUE_FORCED_TRANSFER_WIDTH_AUTOMATIC_DETECTION) + info},
        // Rapid rebuild: true, false, absent.
        {"bRebuildPriority", 14, 64, 1, {RAPID_TRUE}, rebuild(AC::ATTR_VALUE_REBUILD_PRIORITY_RAPID_LOW)},
        {"bRebuildPriority", 14, 68, 1, {RAPID_TRUE}, rebuild(AC::ATTR_VALUE_REBUILD_PRIORITY_RAPID_MEDIUM)},
        {"bRebuildPriority", 14, 76, 1, {RAPID_TRUE}, rebuild(AC::ATTR_VALUE_REBUILD_PRIORITY_RAPID_MEDIUM_HIGH)},
        {"bRebuildPriority", 14, 65, 1, {RAPID_TRUE}, rebuild(AC::ATTR_VALUE_REBUILD_PRIORITY_RAPID_HIGH)},
        {"bRebuildPriority", 14, 0, 0, {RAPID_TRUE}, rebuild(AC::ATTR_VALUE_REBUILD_PRIORITY_RAPID_HIGH)},
        {"bRebuildPriority", 14, 64, 1, {RAPID_FALSE}, rebuild(AC::ATTR_VALUE_REBUILD_PRIORITY_MEDIUM)},
        {"bRebuildPriority", 14, 118, 1, {}, rebuild(AC::ATTR_VALUE_REBUILD_PRIORITY_HIGH)},
        {"bRebuildPriority", 14, 0, 1, {}, rebuild(AC::ATTR_VALUE_REBUILD_PRIORITY_LOW)},
        {"bRebuildPriority", 14, 0, 0, {}, rebuild(AC::ATTR_VALUE_REBUILD_PRIORITY_MEDIUM)},
        {"bExpandPriority", 15, 117, 1, {}, "(ATTR_NAME_EXPAND_PRIORITY, t:ATTR_VALUE_EXPAND_PRIORITY_MEDIUM)"},
        {"bExpandPriority", 15, 255, 1, {}, "(ATTR_NAME_EXPAND_PRIORITY, t:ATTR_VALUE_EXPAND_PRIORITY_HIGH)"},
        {"bDevicePathSelectionMethod", 122, 4, 1, {},
         path(AC::ATTR_VALUE_DEVICE_PATH_SELECTION_METHOD_ACTIVE_ACTIVE_LOAD_BALANCED)},
        {"bDevicePathSelectionMethod", 122, 5, 1, {}, path(AC::ATTR_VALUE_DEVICE_PATH_SELECTION_METHOD_UNKNOWN)},
        {"bDevicePathSelectionMethod", 122, 255, 1, {}, path(AC::ATTR_VALUE_DEVICE_PATH_SELECTION_METHOD_UNKNOWN)},
    };
    for (Case const& each : cases) {
        SCOPED_TRACE(std::string(each.member) + " " + std::to_string(each.value));
        // Both patch lists are assigned anew, so a row sees no byte from the row before it.
        description.information.identifyBytes = {{0, {each.drives}}};
        description.information.parameterBytes = {{each.offset, {each.value}}};
        EXPECT_EQ(annotation(run(PARAMETERS, each.attributes), each.member), each.expected);
    }
}

TEST_F(ConfigurationDump, FlagBytesGiveTheirChildrenInTableOrder)
{
    namespace DM = Interface::DiagnosticMod::ArrayController;
    char const* const drive = DM::ATTR_NAME_DRIVE_CONFIGURATION_FLAG;
    char const* const warning = Tree::ATTR_VALUE_STATUS_WARNING;
    // The children of a zero byte. Bits 0, 2 and 3 are reported either way, and the two SKIP flags
    // are inverted: a clear bit means ENABLED, a set bit DISABLED.
    Lines const clear = {
        bit("u8:0", drive, DM::ATTR_VALUE_DRIVE_CONFIGURATION_FLAG_DRIVE_WRITE_CACHE_DISABLED),
        bit("u8:2", drive, DM::ATTR_VALUE_DRIVE_CONFIGURATION_FLAG_SKIP_NEVER_ACCESSED_REGIONS_DURING_EXPANSION_ENABLED),
        bit("u8:3", drive, DM::ATTR_VALUE_DRIVE_CONFIGURATION_FLAG_SKIP_NEVER_ACCESSED_REGIONS_DURING_REBUILD_ENABLED)};
    struct Case {
        char const* member;
        std::size_t offset;
        std::uint8_t value;
        Lines expected;
    };
    // Bits 1, 4 and 5 of the drive flags appear when set and not otherwise, so 0x3F gives six
    // children and zero gives three. 0xC0 equals the zero case because bits 6 and 7 have no entry.
    // The connector and sanitize bytes report set bits alone: 0x33 is bits 0, 1, 4 and 5, while
    // 0x0C and 0xFC hit bits without an entry. Slamming reports bit 0 in both states and warns
    // when it is enabled.
    std::vector<Case> const cases = {
        {"bDriveConfigurationFlags", 125, 0x00, clear},
        {"bDriveConfigurationFlags", 125, 0xC0, clear},
        {"bDriveConfigurationFlags", 125, 0x3F,
         {bit("u8:0", drive, DM::ATTR_VALUE_DRIVE_CONFIGURATION_FLAG_DRIVE_WRITE_CACHE_ENABLED, warning),
          bit("u8:1", drive, DM::ATTR_VALUE_DRIVE_CONFIGURATION_FLAG_WIMBO_POST_PROMPT_DISABLED),
          bit("u8:2", drive,
              DM::ATTR_VALUE_DRIVE_CONFIGURATION_FLAG_SKIP_NEVER_ACCESSED_REGIONS_DURING_EXPANSION_DISABLED),
          bit("u8:3", drive, DM::ATTR_VALUE_DRIVE_CONFIGURATION_FLAG_SKIP_NEVER_ACCESSED_REGIONS_DURING_REBUILD_DISABLED),
          bit("u8:4", drive, DM::ATTR_VALUE_DRIVE_CONFIGURATION_FLAG_SKIPPING_READ_BUT_NEVER_WRITTEN_REGIONS),
          bit("u8:5", drive, DM::ATTR_VALUE_DRIVE_CONFIGURATION_FLAG_DISABLE_FIRMWARE_ENABLEMENT_OF_DRIVE_WRITE_CACHE)}},
        {"bConnectorModeFlags", 278, 0x03,
         {bit("u8:0", DM::ATTR_NAME_PORT_MODE_FLAGS, DM::ATTR_VALUE_PORT_MODE_FLAGS_PORT_MODE_CHANGED_WITHOUT_USER_INPUT,
              Tree::ATTR_VALUE_STATUS_INFORMATIONAL),
          bit("u8:1", DM::ATTR_NAME_PORT_MODE_FLAGS,
              DM::ATTR_VALUE_PORT_MODE_FLAGS_PORT_MODE_CONFLICT_USER_INPUT_REQUIRED, Tree::ATTR_VALUE_STATUS_CRITICAL)}},
        {"bConnectorModeFlags", 278, 0xFC, {}},
        {"bSanitizePolicy", 279, 0x33,
         {bit("u8:0", DM::ATTR_NAME_SANITIZE_LOCK, DM::ATTR_VALUE_SANITIZE_LOCK_FREEZE_MODE_ENABLED),
          bit("u8:1", DM::ATTR_NAME_SANITIZE_LOCK, DM::ATTR_VALUE_SANITIZE_LOCK_ANTIFREEZE_MODE_ENABLED),
          bit("u8:4", DM::ATTR_NAME_PENDING_SANITIZE_LOCK, DM::ATTR_VALUE_PENDING_SANITIZE_LOCK_FREEZE_MODE_PENDING),
          bit("u8:5", DM::ATTR_NAME_PENDING_SANITIZE_LOCK,
              DM::ATTR_VALUE_PENDING_SANITIZE_LOCK_ANTIFREEZE_MODE_PENDING)}},
        {"bSanitizePolicy", 279, 0x0C, {}},
        {"bSanitizePolicy", 279, 0x00, {}},
        {"bAutomaticDriveSlamming", 121, 0x01,
         {bit("u8:0", DM::ATTR_NAME_AUTOMATIC_DRIVE_SLAMMING, DM::ATTR_VALUE_AUTOMATIC_DRIVE_SLAMMING_ENABLED, warning)}},
        {"bAutomaticDriveSlamming", 121, 0xFE,
         {bit("u8:0", DM::ATTR_NAME_AUTOMATIC_DRIVE_SLAMMING, DM::ATTR_VALUE_AUTOMATIC_DRIVE_SLAMMING_DISABLED)}},
    };
    for (Case const& each : cases) {
        SCOPED_TRACE(std::string(each.member) + " " + std::to_string(each.value));
        description.information.parameterBytes = {{each.offset, {each.value}}};
        NodePtr const section = run(PARAMETERS);
        EXPECT_EQ(below(section, each.member), each.expected);
        // A flag member keeps its own map as dumped.
        EXPECT_EQ(annotation(section, each.member), "-");
    }
}

// Six bytes from 280, one for each kind of drive, each with three two-bit fields for configured,
// unconfigured and HBA drives, give the eighteen children. All of them are written whatever the
// fields hold, so the comparison covers position as well as text.
TEST_F(ConfigurationDump, DriveWriteCachePolicyNamesEighteenClassesInFixedOrder)
{
    char const* const name = "ATTR_NAME_DRIVE_WRITE_CACHE_POLICY";
    std::string const prefix = "ATTR_VALUE_DRIVE_WRITE_CACHE_POLICY_";
    // The joined name is a temporary that lives until bit() has returned; bit() copies it into its
    // own string, so no pointer outlives it.
    auto const field = [&](char const* value, std::string const& what) {
        return bit(value, name, (prefix + what).c_str());
    };
    // SAS HDD all UNCHANGED; SATA SSD DEFAULT, ENABLE, DISABLE; NVMe HDD's
    // high bits only.
    description.information.parameterBytes = {{280, {0x3F, 0x00, 0x00, 0x24, 0xC0, 0x00}}};
    // 0x3F is 11 11 11 in two-bit fields from bit 0 up, so all three SAS HDD actions are code 3,
    // UNCHANGED.
    Lines expected = {field("u8:3", "SAS_HDD_CONFIGURED_ACTION_IS_UNCHANGED"),
                      field("u8:3", "SAS_HDD_UNCONFIGURED_ACTION_IS_UNCHANGED"),
                      field("u8:3", "SAS_HDD_HBA_ACTION_IS_UNCHANGED")};
    // These two kinds have zero bytes, and field value 0 is DEFAULT.
    for (char const* kind : {"SAS_SSD", "SATA_HDD"}) {
        for (char const* state : {"_CONFIGURED", "_UNCONFIGURED", "_HBA"}) {
            expected.push_back(field("u8:0", std::string(kind) + state + "_ACTION_IS_DEFAULT"));
        }
    }
    // 0x24 is 10 01 00 in binary: bits 0-1 hold 0 for configured, bits 2-3 hold 1 for
    // unconfigured, bits 4-5 hold 2 for HBA. The VALUE in the expected lines is not this code:
    // ENABLE, code 1, is expected with 0, and DISABLE, code 2, with 1.
    expected.push_back(field("u8:0", "SATA_SSD_CONFIGURED_ACTION_IS_DEFAULT"));
    expected.push_back(field("u8:0", "SATA_SSD_UNCONFIGURED_ACTION_IS_ENABLE"));
    expected.push_back(field("u8:1", "SATA_SSD_HBA_ACTION_IS_DISABLE"));
    // 0xC0 sets bits 6 and 7, which lie outside the three fields, so NVMe HDD reads the same as
    // the zero byte of NVMe SSD.
    for (char const* kind : {"NVME_HDD", "NVME_SSD"}) {
        for (char const* state : {"_CONFIGURED", "_UNCONFIGURED", "_HBA"}) {
            expected.push_back(field("u8:0", std::string(kind) + state + "_ACTION_IS_DEFAULT"));
        }
    }
    EXPECT_EQ(below(run(PARAMETERS), "bDriveWriteCachePolicy"), expected);
}

TEST_F(ConfigurationDump, ExpanderTimesNeedTheSpinUpSupport)
{
    struct Case {
        Attributes attributes;
        std::uint16_t spinup;
        std::uint16_t timeout;
        std::string spinupText;
        std::string timeoutText;
    };
    // Zero and 65535 are printed as plain numbers, so neither is treated as "not set". False and
    // absent support give the same result: the members are still dumped but carry no annotation.
    std::vector<Case> const cases = {
        {{SPINUP_TRUE}, 0, 120, "(ATTR_NAME_EXPANDER_MINIMUM_SCAN_DURATION_SECONDS, t:0)",
         "(ATTR_NAME_EXPANDER_SCAN_TIMEOUT_SECONDS, t:120)"},
        {{SPINUP_TRUE}, 0xFFFF, 0xFFFF, "(ATTR_NAME_EXPANDER_MINIMUM_SCAN_DURATION_SECONDS, t:65535)",
         "(ATTR_NAME_EXPANDER_SCAN_TIMEOUT_SECONDS, t:65535)"},
        {{SPINUP_FALSE}, 5, 120, "-", "-"},
        {{}, 5, 120, "-", "-"},
    };
    for (Case const& each : cases) {
        // Two little-endian words lie side by side, the spin-up time at 286 and the timeout at
        // 288; 120 becomes the bytes 0x78 0x00.
        description.information.parameterBytes = {
            {286, {static_cast<std::uint8_t>(each.spinup), static_cast<std::uint8_t>(each.spinup >> 8),
                   static_cast<std::uint8_t>(each.timeout), static_cast<std::uint8_t>(each.timeout >> 8)}}};
        NodePtr const section = run(PARAMETERS, each.attributes);
        EXPECT_EQ(annotation(section, "wExpanderSpinupMinDuration"), each.spinupText);
        EXPECT_EQ(annotation(section, "wScanDevicesTimeOutPeriod"), each.timeoutText);
        // The cache policy ends at byte 285, just before these words, and keeps its eighteen
        // children whether or not spin-up is supported.
        EXPECT_EQ(below(section, "bDriveWriteCachePolicy").size(), 18u);
    }
}

// The option-ROM utility's password (bytes 136-139) reaches neither the
// tree nor the debug log of a whole controller dump, as text or as
// hexadecimal bytes.
TEST_F(ConfigurationDump, PasswordReachesNoOutput)
{
    // With feature pages answered, the dump also takes its path through page 14/5, so the search
    // covers the output of that path too.
    answersFeaturePages();
    description.featurePages = Sim::FeaturePagesImage({{14, 5, {0x02}, {}}});
    description.information.parameterBytes = {{136, {'Q', 'z', '7', '!'}}};
    // The capture has to exist before the run, since it is there to collect what the dump logs. ~0
    // sets all bits of its argument.
    Sim::LogCapture log(~0);
    // The whole visit is used because the bytes could surface in any section or log line, not just
    // in the parameters.
    NodePtr const section = run(WHOLE_VISIT);
    ASSERT_TRUE(section);
    // The member is left out altogether; one dumped with a blank value would read "-" here.
    EXPECT_EQ(annotation(section, "sWIMBOPassword"), "<missing>");
    EXPECT_EQ(annotation(section, "sAccessID"), "-");  // its neighbour is dumped
    // Tree and log lines go into one list so that the same search runs over both.
    std::vector<std::string> lines = canonicalTree(root);
    for (std::string const& line : log.Lines()) {
        lines.push_back(line);
    }
    for (std::string const& line : lines) {
        // The forms are the text, the bytes as member values are printed, the little-endian 32-bit
        // number (0x21 is the last byte, so it comes first), and hex dumps in lower and upper
        // case. A new way of printing bytes needs its form added here.
        for (char const* secret : {"Qz7!", "0x51 0x7A 0x37 0x21", "0x21377A51", "51 7a 37 21", "51 7A 37 21"}) {
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
        }
    }
}

// ---- Cache configuration status ------------------------------------------------

TEST_F(ConfigurationDump, CacheDisabledMapNotesOnlyExistingLogicalDrives)
{
    // 0x22 sets bits 1 and 5, and a set bit means the cache is disabled for that drive number.
    description.information.cacheStatusBytes = {{0, {0x22, 0, 0, 0}}};
    NodePtr const section = run(CACHE_STATUS, {}, {0, 1, 5});
    ASSERT_TRUE(section);
    // Drive 0 is noted as enabled because it exists; 2, 3 and 4 have clear bits too but get no
    // note because there are no such drives.
    EXPECT_EQ(below(section, "dwCacheDisabledMap"), (Lines{note(0, false), note(1, true), note(5, true)}));
    // The same map without logical drives: the set bits 1 and 5 alone produce nothing.
    EXPECT_EQ(below(run(CACHE_STATUS), "dwCacheDisabledMap"), Lines{});
    // With more than 32 units the extended map is there, without notes.
    NodePtr const wide = run(CACHE_STATUS, {}, {}, 33);
    // "-" and not "<missing>": 33 units are the first number for which the member is written.
    EXPECT_EQ(annotation(wide, "bExtendedCacheDisabledMap"), "-");
    EXPECT_EQ(below(wide, "bExtendedCacheDisabledMap"), Lines{});
    // Exactly 32 units still fit the four-byte map, so the extended one is not written.
    EXPECT_EQ(annotation(run(CACHE_STATUS, {}, {}, 32), "bExtendedCacheDisabledMap"), "<missing>");
}

TEST_F(ConfigurationDump, CacheSizesBoardAndNvramStatus)
{
    namespace DM = Interface::DiagnosticMod::ArrayController;
    // The byte at 217 is a shift for the sizes. With 10, a stored size is multiplied by 2 * 2^10 =
    // 2048: the read and write sizes of 3 give 6144, 0xFFFF gives 65535 * 2048 = 134215680, 1 at
    // 218 gives 2048 and 4 at 222 gives 8192. The largest value shows that the product is not cut
    // to 16 bits.
    description.information.cacheStatusBytes = {{4, {3, 0, 3, 0}}, {38, {0xFF, 0xFF}}, {217, {10, 1, 0}},
                                                {222, {4, 0}}};
    NodePtr const section = run(CACHE_STATUS);
    EXPECT_EQ(annotation(section, "wReadCacheSize"), "(ATTR_NAME_CACHE_SIZE_READ, t:6144)");
    EXPECT_EQ(annotation(section, "wWriteCacheSize"), "(ATTR_NAME_CACHE_SIZE_WRITE, t:6144)");
    EXPECT_EQ(annotation(section, "wTotalMemorySize"), "(ATTR_NAME_CACHE_SIZE_TOTAL, t:134215680)");
    EXPECT_EQ(annotation(section, "wNonBatteryBackedMemorySize"), "(ATTR_NAME_CACHE_SIZE_TOTAL_NON_BBBWC, t:2048)");
    EXPECT_EQ(annotation(section, "wTotalAvailableMemorySize"), "(ATTR_NAME_CACHE_SIZE_TOTAL, t:8192)");
    // With these shifts the factor is just 2, so 3 reads as 6. 5 and 11 behave like 0, so they are
    // not applied as shifts; 11 sits directly above the 10 that is.
    for (std::uint8_t shift : {0, 5, 11}) {
        description.information.cacheStatusBytes = {{4, {3, 0}}, {217, {shift}}};
        EXPECT_EQ(annotation(run(CACHE_STATUS), "wReadCacheSize"), "(ATTR_NAME_CACHE_SIZE_READ, t:6)");
    }

    struct Case {
        std::size_t offset;
        std::uint8_t value;
        char const* member;
        std::string expected;
    };
    std::string const disabled =
        std::string("(ATTR_NAME_CACHE_BOARD, t:") + DM::ATTR_VALUE_CACHE_BOARD_DISABLED + ") ATTR_VALUE_STATUS_INFORMATIONAL";
    std::string const checksum = "(ATTR_NAME_NVRAM_LOAD_STATUS, t:ATTR_VALUE_NVRAM_LOAD_STATUS_CHECKSUM_ERROR) "
                                 "ATTR_VALUE_STATUS_WARNING";
    std::string const failure = "(ATTR_NAME_NVRAM_LOAD_STATUS, t:ATTR_VALUE_NVRAM_LOAD_STATUS_NVRAM_FAILURE) "
                                "ATTR_VALUE_STATUS_CRITICAL";
    // Any nonzero disable flag counts as disabled, with 0xFF as the far end. In the NVRAM status,
    // bit 6 is looked at first: 0x40 and 0x41 are both checksum errors, a warning. Other nonzero
    // values are failures and critical, and zero leaves the member without annotation.
    std::vector<Case> const cases = {
        {8, 0, "bDisableFlag", "(ATTR_NAME_CACHE_BOARD, t:ATTR_VALUE_CACHE_BOARD_ENABLED)"},
        {8, 1, "bDisableFlag", disabled},
        {8, 0xFF, "bDisableFlag", disabled},
        {216, 0x40, "bNVRAMLoadStatus", checksum},
        {216, 0x41, "bNVRAMLoadStatus", checksum},
        {216, 0x01, "bNVRAMLoadStatus", failure},
        {216, 0x80, "bNVRAMLoadStatus", failure},
        {216, 0x00, "bNVRAMLoadStatus", "-"},
    };
    for (Case const& each : cases) {
        SCOPED_TRACE(std::string(each.member) + " " + std::to_string(each.value));
        description.information.cacheStatusBytes = {{each.offset, {each.value}}};
        EXPECT_EQ(annotation(run(CACHE_STATUS), each.member), each.expected);
    }
}

// The code at 36 has a meaning when status bit 1 (temporarily disabled) or bit 2 (permanently
// disabled) is set. With status 0 the code 22 stays a bare number, although the same code is
// decoded when the status is 2.
TEST_F(ConfigurationDump, DisableCodeOnlyWhenTheCacheIsDisabled)
{
    struct Case {
        std::uint8_t status;
        std::uint8_t code;
        std::string expected;
    };
    std::string const unknown = "(ATTR_NAME_CACHE_STATE_DISABLE_CODE, t:ATTR_VALUE_CACHE_STATE_DISABLE_CODE_UNKNOWN_OR_DEPRECATED)";
    // The severity follows neither the text nor the status bit alone. Codes 16 and 11 share the
    // UNKNOWN text and status 4, yet the first is critical and the second a warning. With both
    // bits set, status 6, code 33 is critical.
    std::vector<Case> const cases = {
        {0, 22, "-"},
        {4, 0,
         "(ATTR_NAME_CACHE_STATE_DISABLE_CODE, t:ATTR_VALUE_CACHE_STATE_DISABLE_CODE_WRONG_BOARD) "
         "ATTR_VALUE_STATUS_CRITICAL"},
        {4, 16, unknown + " ATTR_VALUE_STATUS_CRITICAL"},
        {4, 11, unknown + " ATTR_VALUE_STATUS_WARNING"},
        {2, 40, unknown + " ATTR_VALUE_STATUS_WARNING"},
        {2, 22,
         "(ATTR_NAME_CACHE_STATE_DISABLE_CODE, t:ATTR_VALUE_CACHE_STATE_DISABLE_CODE_BATTERY_HOT_REMOVED) "
         "ATTR_VALUE_STATUS_WARNING"},
        {6, 33,
         "(ATTR_NAME_CACHE_STATE_DISABLE_CODE, t:ATTR_VALUE_CACHE_STATE_DISABLE_CODE_CABLE_TO_BACKUP_SOURCE_ERROR) "
         "ATTR_VALUE_STATUS_CRITICAL"},
    };
    for (Case const& each : cases) {
        SCOPED_TRACE(std::to_string(each.status) + " " + std::to_string(each.code));
        description.information.cacheStatusBytes = {{32, {each.status}}, {36, {each.code}}};
        EXPECT_EQ(annotation(run(CACHE_STATUS), "wCacheDisableCode"), each.expected);
    }
}

// The reply itself tells where the extended map starts and how many units it covers, so both
// numbers can point beyond the data. The map is cut to what the 512-byte reply holds, and notes
// are written for existing drives whose bit lies inside the part that was read.
TEST_F(ConfigurationDump, ExtendedCacheDisabledMapIsReadInsideTheReplyOnly)
{
    struct Case {
        char const* name;
        Patches bytes;
        std::string size;
        std::string offset;
        std::string value;
        std::vector<unsigned> noted;  // drives whose notes appear (all of 0, 1, 5, 63, 64, 70)
    };
    // Splits a number into two bytes, low byte first: 300 becomes 0x2C 0x01.
    auto const word = [](std::uint16_t value) {
        return Bytes{static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)};
    };
    // Builds the patches of a reply in the extended layout: the map's offset at 9, the number of
    // units at 20, and 0x0200 = 512 in the field at 24, which holds 9 in the legacy row.
    auto const extended = [&](std::uint16_t offset, std::uint16_t devices) {
        return Patches{{9, word(offset)}, {20, word(devices)}, {24, {0, 2, 0, 0}}};
    };
    // The first byte 0x02 is bit 1 of the map and the eighth byte 0x80 is bit 7 * 8 + 7 = 63, so
    // the first and last bytes of a 64-unit map both matter.
    Patches withMap = extended(300, 64);
    withMap.push_back({300, {0x02, 0, 0, 0, 0, 0, 0, 0x80}});
    // 65 units need a ninth byte; its lowest bit is unit 64.
    Patches withNinth = extended(300, 65);
    withNinth.push_back({300, {0, 0, 0, 0, 0, 0, 0, 0, 0x01}});
    // Twelve bytes, what is left from offset 500 to the end at 512.
    std::string const cut = "0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00";
    // SIZE counts bits in whole bytes: 65 units round up to 9 bytes, 72, so drive 70 gets a note
    // though it is beyond the unit count. At offset 500 just 12 of 64 bytes remain, giving 96. An
    // offset of 600 leaves nothing and gives 0. 65535 units from offset 9 are cut to 503 bytes,
    // 4024 bits. The legacy row takes its value from the four bytes at 0 and ends at 32 bits, yet
    // still shows the offset field as it was read, 0x1234 = 4660.
    std::vector<Case> const cases = {
        {"legacy layout", {{0, {0x22, 0, 0, 0}}, {9, {0x34, 0x12}}, {24, {9}}}, "u64:32", "u16:4660",
         "0x22 0x00 0x00 0x00", {0, 1, 5}},
        {"offset 300, 64 units", withMap, "u64:64", "u16:300", "0x02 0x00 0x00 0x00 0x00 0x00 0x00 0x80",
         {0, 1, 5, 63}},
        {"offset 300, 65 units", withNinth, "u64:72", "u16:300",
         "0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x01", {0, 1, 5, 63, 64, 70}},
        {"no units", extended(300, 0), "u64:0", "u16:300", "", {}},
        {"cut at the reply's end", extended(500, 512), "u64:96", "u16:500", cut, {0, 1, 5, 63, 64, 70}},
        {"past the reply", extended(600, 64), "u64:0", "u16:600", "", {}},
        {"65535 units", extended(9, 65535), "u64:4024", "u16:9", "", {0, 1, 5, 63, 64, 70}},
    };
    for (Case const& each : cases) {
        SCOPED_TRACE(each.name);
        description.information.cacheStatusBytes = each.bytes;
        // 1024 units make the member appear in all rows. The drives sit on both sides of the edges
        // at 32, 64 and 72 bits; drive 70 lies between the last two.
        NodePtr const section = run(CACHE_STATUS, {}, {0, 1, 5, 63, 64, 70}, 1024);
        NodePtr const map = Operations::ReadDeviceDiagnosticInfo::findComposite(section, "bExtendedCacheDisabledMap");
        AttributeMap attributes = DumpTree::attributesOf(*map);
        ASSERT_EQ(text(map, Tree::ATTR_NAME_NAME), "bExtendedCacheDisabledMap");
        EXPECT_EQ(text(map, Tree::ATTR_NAME_TYPE), "BYTE []");
        EXPECT_EQ(canonicalValue(attributes[Tree::ATTR_NAME_SIZE]), each.size);
        EXPECT_EQ(canonicalValue(attributes[Tree::ATTR_NAME_OFFSET]), each.offset);
        // Converting to std::string makes this a comparison of text and not of pointers. The row
        // is skipped because its value would be 503 bytes long.
        if (each.name != std::string("65535 units")) {
            EXPECT_EQ(text(map, Tree::ATTR_NAME_VALUE), each.value);
        }
        // The notes' drive numbers alone are compared here; whether a drive reads as enabled or
        // disabled is checked after the loop.
        std::vector<std::string> numbers;
        for (NodePtr const& child : children(map)) {
            numbers.push_back(text(child, Tree::ATTR_NAME_VALUE));
        }
        std::vector<std::string> expected;
        for (unsigned n : each.noted) {
            expected.push_back(std::to_string(n));
        }
        EXPECT_EQ(numbers, expected);
    }
    // Which bits the notes read: drive 1 and drive 63 disabled.
    description.information.cacheStatusBytes = withMap;
    // Drive 0 has a clear bit beside the set bit 1, so an index that is off by one would swap
    // their texts; drive 63 tests the top bit of the last byte.
    EXPECT_EQ(below(run(CACHE_STATUS, {}, {0, 1, 63}, 64), "bExtendedCacheDisabledMap"),
              (Lines{note(0, false), note(1, true), note(63, true)}));
}

TEST_F(ConfigurationDump, FailedCacheStatusReadIsOneRecord)
{
    ciss->FailAnswer(Sim::SENSE_CACHE_CONFIG_STATUS_KEY);
    // Backup support, a logical drive and 64 units are all given, so that the backup flags, the
    // notes and the extended map would have something to add if annotation went on after the
    // failure.
    NodePtr const record = run(CACHE_STATUS, {BACKUP_TRUE}, {0}, 64);
    ASSERT_EQ(children(root).size(), 1u);
    EXPECT_TRUE(isFailureRecord(record, "CACHE_CONFIG_STATUS"));
    // Every child has to be an ERROR node: no annotation may be mixed into the record.
    for (NodePtr const& child : children(record)) {
        EXPECT_EQ(child->first, Tree::ATTR_NAME_ERROR);
    }
}

TEST_F(ConfigurationDump, CacheStatusFlagsChildrenForKnownSetBits)
{
    namespace DM = Interface::DiagnosticMod::ArrayController;
    // Joins the bit numbers of the children with spaces, so that one string shows which bits were
    // reported and in what order.
    auto const numbers = [](NodePtr const& section) {
        std::string found;
        for (NodePtr const& child : children(Operations::ReadDeviceDiagnosticInfo::findComposite(section, "dwStatus"))) {
            Common::Append(found, {(found.empty() ? "" : " "), text(child, Tree::ATTR_NAME_VALUE)});
        }
        return found;
    };
    description.information.cacheStatusBytes = {{32, {0xFF, 0xFF, 0xFF, 0xFF}}};
    NodePtr const all = run(CACHE_STATUS);
    // All 32 bits are set but twenty are listed: 0 to 17, 19 and 30. The others have no entry and
    // leave no trace.
    EXPECT_EQ(numbers(all), "0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 19 30");
    Lines const lines = below(all, "dwStatus");
    EXPECT_EQ(lines.front(),
              bit("u8:0", DM::ATTR_NAME_CACHE_FLAG,
                  DM::ATTR_VALUE_CACHE_FLAG_CONFIGURED_AND_ENABLED_FOR_AT_LEAST_ONE_LOGICAL_DRIVE));
    // Bit 18 has no child, so bit 19 is at index 18 and bit 30 comes right after it at index 19.
    EXPECT_EQ(lines[18], bit("u8:19", DM::ATTR_NAME_CACHE_FLAG, DM::ATTR_VALUE_CACHE_FLAG_INCOMPATIBLE_CACHE_MODULE,
                             Tree::ATTR_VALUE_STATUS_CRITICAL));
    EXPECT_EQ(lines[19], bit("u8:30", DM::ATTR_NAME_CACHE_FLAG,
                             DM::ATTR_VALUE_CACHE_FLAG_DATA_LOSS_CHECK_DISABLE_CODE, Tree::ATTR_VALUE_STATUS_CRITICAL));

    // 0x06 is bits 1 and 2, the two states in which the disable code is decoded; both are warnings
    // here, even where the code's own status is critical.
    description.information.cacheStatusBytes = {{32, {0x06}}};
    EXPECT_EQ(below(run(CACHE_STATUS), "dwStatus"),
              (Lines{bit("u8:1", DM::ATTR_NAME_CACHE_FLAG, DM::ATTR_VALUE_CACHE_FLAG_TEMPORARILY_DISABLED,
                         Tree::ATTR_VALUE_STATUS_WARNING),
                     bit("u8:2", DM::ATTR_NAME_CACHE_FLAG, DM::ATTR_VALUE_CACHE_FLAG_PERMANENTLY_DISABLED,
                         Tree::ATTR_VALUE_STATUS_WARNING)}));
    // 0x04 in the third byte is bit 16 + 2 = 18; 0xB0 in the fourth is bits 4, 5 and 7 there, so
    // 28, 29 and 31.
    description.information.cacheStatusBytes = {{32, {0, 0, 0x04, 0xB0}}};  // bits 18, 28, 29, 31
    EXPECT_EQ(below(run(CACHE_STATUS), "dwStatus"), Lines{});
    // With no patch the flags are clear, and unlike the drive configuration flags a clear bit
    // gives no child.
    description.information.cacheStatusBytes = {};
    EXPECT_EQ(below(run(CACHE_STATUS), "dwStatus"), Lines{});
}

TEST_F(ConfigurationDump, BackupPowerStatusNeedsItsSupport)
{
    namespace DM = Interface::DiagnosticMod::ArrayController;
    auto const error = [](char const* value, char const* number) {
        return bit(number, AC::ATTR_NAME_BACKUP_HARDWARE_ERROR, value);
    };
    // These children carry the bit's state in BIT_VALUE as well as in their text, and no status.
    auto const green = [](char const* number, char const* value, char const* state) {
        return bit(number, DM::ATTR_NAME_GREEN_BACKUP_FLAGS, value, nullptr, state);
    };
    // With backup support both green flags are reported even when clear, so this is the smallest
    // answer and not an empty list.
    Lines const greenClear = {green("u8:0", DM::ATTR_VALUE_GREEN_BACKUP_FLAGS_PRESERVATION_DISABLED, "0"),
                              green("u8:1", DM::ATTR_VALUE_GREEN_BACKUP_FLAGS_PRESERVATION_NOT_SET, "0")};
    struct Case {
        char const* name;
        Attributes attributes;
        Bytes errorAndGreen;  // offsets 245-247
        Lines errors;
        Lines greens;
    };
    // The first two bytes are the error word, low byte first, and the third is the green flags.
    // 0x7F in the high byte is bits 8 to 14, which give no child, while 0x80 is bit 15, reported
    // as UNKNOWN_ERROR. 0x81 in the low byte is bits 0 and 7. Green 0xFC sets bits 2 to 7 and
    // still reads as clear. Without support, false or absent, even 0xFF in all three bytes gives
    // no children.
    std::vector<Case> const cases = {
        {"bits 8 to 14", {BACKUP_TRUE}, {0x00, 0x7F, 0x00}, {}, greenClear},
        {"bit 15", {BACKUP_TRUE}, {0x00, 0x80, 0xFC}, {error(AC::ATTR_VALUE_BACKUP_HARDWARE_ERROR_UNKNOWN_ERROR, "u16:15")},
         greenClear},
        {"bits 0 and 7", {BACKUP_TRUE}, {0x81, 0x00, 0x03},
         {error(AC::ATTR_VALUE_BACKUP_HARDWARE_ERROR_NOT_RESPONDING, "u16:0"),
          error(AC::ATTR_VALUE_BACKUP_HARDWARE_ERROR_NAND_ERASE_ERROR, "u16:7")},
         {green("u8:0", DM::ATTR_VALUE_GREEN_BACKUP_FLAGS_PRESERVATION_ENABLED, "1"),
          green("u8:1", DM::ATTR_VALUE_GREEN_BACKUP_FLAGS_PRESERVATION_SET, "1")}},
        {"support false", {BACKUP_FALSE}, {0xFF, 0xFF, 0xFF}, {}, {}},
        {"support absent", {}, {0xFF, 0xFF, 0xFF}, {}, {}},
    };
    for (Case const& each : cases) {
        SCOPED_TRACE(each.name);
        description.information.cacheStatusBytes = {{245, each.errorAndGreen}, {256, {2}}};
        NodePtr const section = run(CACHE_STATUS, each.attributes);
        EXPECT_EQ(below(section, "wBackupHardwareError"), each.errors);
        EXPECT_EQ(below(section, "bGreenBackupFlags"), each.greens);
        // Checked in every row because the required power type does not depend on backup support:
        // code 2 reads as BATTERY even where the attribute is false or absent.
        EXPECT_EQ(annotation(section, "bRequiredBackupPowerType"),
                  "(ATTR_NAME_REQUIRED_BACKUP_POWER_TYPE, t:ATTR_VALUE_REQUIRED_BACKUP_POWER_TYPE_BATTERY)");
    }
    // Together with the 2 above, these cover both ends of the known codes: 3 still has a name of
    // its own, and 4, the next one, reads as UNKNOWN just like 255.
    for (auto const& [code, value] : std::vector<std::pair<std::uint8_t, char const*>>{
             {0, DM::ATTR_VALUE_REQUIRED_BACKUP_POWER_TYPE_NONE},
             {3, DM::ATTR_VALUE_REQUIRED_BACKUP_POWER_TYPE_QUEVAR_TORRIX},
             {4, DM::ATTR_VALUE_REQUIRED_BACKUP_POWER_TYPE_UNKNOWN},
             {255, DM::ATTR_VALUE_REQUIRED_BACKUP_POWER_TYPE_UNKNOWN}}) {
        description.information.cacheStatusBytes = {{256, {code}}};
        EXPECT_EQ(annotation(run(CACHE_STATUS), "bRequiredBackupPowerType"),
                  std::string("(ATTR_NAME_REQUIRED_BACKUP_POWER_TYPE, t:") + value + ")");
    }
}

}  // namespace

}  // namespace ControllerConfigurationDumpTest
