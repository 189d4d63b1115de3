// The feature page dumps through a simulated controller: the one Sense
// Feature Pages read and its failures, the dispatch order, the bounded page
// walk, each page's annotations and the reply's end. Subtrees are compared
// as canonical text.

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <typeinfo>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "DumpTestSupport.h"
#include "SimulatedControllerSetup.h"
#include "diagnostics/DiagnosticsVocabulary.h"
#include "diagnostics/ReadDeviceDiagnosticInfo.h"
#include "sim/SimulatedArrayController.h"
#include "storage/vocabulary/ArrayControllerVocabulary.h"

namespace {

using namespace DiagnosticsTest;
using Lines = std::vector<std::string>;
using Bytes = std::vector<std::uint8_t>;
namespace DM = Interface::DiagnosticMod::ArrayController;

// ---- Expected annotations ----------------------------------------------------

// A known bit's node in canonical text.
std::string known(int bit, int state, char const* meta, char const* value)
{
    // The keys stand in map order and without their "ATTR_NAME_" prefix, as canonicalValue()
    // prints a map. The meta name keeps its prefix, because a pair's first part is printed as it
    // is: bit 0 set gives "BIT_POSITION {BIT_VALUE=i32:1, META_VALUE=(ATTR_NAME_FLAG, t:...),
    // VALUE=u8:0}".
    return "BIT_POSITION {BIT_VALUE=i32:" + std::to_string(state) + ", META_VALUE=(" + meta + ", t:" + value +
           "), VALUE=u8:" + std::to_string(bit) + "}";
}

// An unknown set bit's node in canonical text.
std::string unknownBit(int bit)
{
    // BIT_VALUE is fixed at 1 because an unknown bit gets a node only when it is set. The meta
    // name is ATTR_NAME_FLAG whichever member the bit belongs to, unlike a known bit, whose meta
    // name depends on the member.
    return "BIT_POSITION {BIT_VALUE=i32:1, META_VALUE=(ATTR_NAME_FLAG, t:ATTR_VALUE_FLAG_UNKNOWN), "
           "STATUS=t:ATTR_VALUE_STATUS_UNKNOWN_BIT_SET, VALUE=u8:" +
           std::to_string(bit) + "}";
}

// The canonical lines of a node's children (the node's own line left out,
// one indentation level less).
Lines childLines(NodePtr const& node)
{
    // canonicalTree() puts the node itself on the first line at depth 0, so dropping that line
    // leaves only lines indented by two or more spaces, and cutting two characters from each is
    // within range.
    Lines lines = canonicalTree(node);
    lines.erase(lines.begin());
    for (std::string& line : lines) {
        line.erase(0, 2);
    }
    return lines;
}

// Short form of a member's bit nodes: "b=s" for a known bit b in state s,
// "b?" for an unknown set bit; a node of another form shows as its text.
Lines shortBits(NodePtr const& member)
{
    // The result keeps the order of the nodes, so comparing it with an expected list also checks
    // that known bits come first, in ascending order, and unknown ones after them.
    Lines found;
    for (NodePtr const& node : children(member)) {
        std::string const line = canonicalTree(node).front();
        std::string const bit = text(node, Tree::ATTR_NAME_VALUE);
        // An exact match against the full unknown-bit text decides the "?" form. A node without a
        // numeric VALUE makes stoi() throw, which ends the test as a failure.
        if (line == unknownBit(std::stoi(bit))) {
            found.push_back(bit + "?");
            continue;
        }
        std::string const state = text(node, "ATTR_NAME_BIT_VALUE");
        std::string const head = "BIT_POSITION {BIT_VALUE=i32:" + state + ", META_VALUE=(";
        std::string const tail = "VALUE=u8:" + bit + "}";
        // The text has to begin with the state and end with the bit number, and may hold no
        // STATUS. What lies between, the meaning of the bit, is not compared here; the dispatch
        // order test compares it in full.
        bool const knownForm = line.compare(0, head.size(), head) == 0 && line.size() > tail.size() &&
                               line.compare(line.size() - tail.size(), tail.size(), tail) == 0 &&
                               line.find("STATUS=") == std::string::npos;
        // A node of an unexpected form goes in as its whole line, so the mismatch shows up
        // readable in the failure message instead of being dropped.
        found.push_back(knownForm ? bit + "=" + state : line);
    }
    return found;
}

// "b=s" for the bits given, in order, s the matching character of `states`.
Lines bits(std::vector<int> const& numbers, std::string const& states)
{
    Lines lines;
    // For example bits({0, 2}, "10") gives "0=1" and "2=0". Fewer states than numbers makes at()
    // throw, so a short string cannot pass unnoticed; surplus states are ignored.
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        lines.push_back(std::to_string(numbers[i]) + "=" + states.at(i));
    }
    return lines;
}

// "b?" for each bit given. List only bits that are set: a clear unknown bit has no node, whereas a
// known bit has one in either state.
Lines unknown(std::vector<int> const& numbers)
{
    Lines lines;
    for (int number : numbers) {
        lines.push_back(std::to_string(number) + "?");
    }
    return lines;
}

// Joins two expected lists, known bits on the left and unknown ones on the right, which is the
// order in which shortBits() finds the nodes. The left list is taken by value, so appending leaves
// shared lists such as flags80 unchanged.
Lines operator+(Lines left, Lines const& right)
{
    left.insert(left.end(), right.begin(), right.end());
    return left;
}

// For members whose eight bits are all known; the states string then reads from bit 0 on the left,
// so "00000001" is the byte 80h.
std::vector<int> const BYTE_BITS = {0, 1, 2, 3, 4, 5, 6, 7};

// ---- The bench ---------------------------------------------------------------

// A page entry at `offset` of the reply: a filler entry (page 7Fh/7Fh)
// before it steps the walk there.
std::vector<Sim::FeaturePage> placedAt(std::size_t offset, Sim::FeaturePage const& page)
{
    // The reply's header and the filler's own header take 4 bytes each, hence the 8: for offset
    // 508 the filler body is 500 bytes and 4 + 4 + 500 = 508. An offset below 8 would wrap around
    // in the unsigned subtraction.
    return {{0x7F, 0x7F, Bytes(offset - 8, 0), {}}, page};
}

// Fixture that runs the feature page fetch against a simulated controller. A test describes the
// reply, fetch() builds a controller from it and decodes into a new root, and the test then reads
// the sections below that root. Because the setup is a protected base, only the fixture and its
// tests can pass themselves on as a SimulatedControllerSetup, as the failure test does.
class FeaturePageDump : public ::testing::Test, protected SimulatedControllerSetup {
protected:
    // Fetches the pages the controller answers as `description` says into a
    // new root; answers the root.
    NodePtr fetch()
    {
        // Comes before anything else, since the cast below needs the controller it makes.
        // Controller and root are both replaced on each call, so a test may fetch repeatedly
        // without sections piling up; nodes kept from an earlier fetch belong to the earlier tree.
        newController();
        root = DumpTree::newNode(Tree::ATTR_NAME_DIAGNOSTIC_DATA, AttributeMap());
        auto& array = dynamic_cast<Schema::ArrayController&>(*controller);
        // The same object is passed in both device roles: the array controller is the device being
        // dumped and also the one that answers the command.
        reader.GetFeaturePagesData(array, array, root);
        return root;
    }

    // Without a total length the image is left to work out its own; tests of the walk's limits
    // pass one that disagrees with the pages. The description has to be filled before fetch()
    // makes the controller.
    NodePtr fetch(std::vector<Sim::FeaturePage> const& pages, std::optional<std::uint16_t> totalLength = std::nullopt)
    {
        description.featurePages = Sim::FeaturePagesImage(pages, totalLength);
        return fetch();
    }

    // The section names under the root, in order.
    Lines sectionNames() const { return childNames(root); }

    // One case of a page: the length its header reports, its body, and the
    // short form of each annotated member's nodes (a member not listed must
    // have none).
    struct PageCase {
        char const* label;
        // May be smaller than the body. The surplus bytes are still in the reply, so a case can
        // show that a member is left without annotations because of the reported length and not
        // because its byte is missing.
        std::uint16_t length;
        Bytes body;
        // A member listed with an empty list must be dumped yet carry no nodes, while an unlisted
        // member is only held to the second half of that.
        std::vector<std::pair<std::string, Lines>> members;
    };

    // Runs the cases of one page. Each case is fetched as the only page of its reply, and the
    // check goes both ways: listed members must exist in the section, and every dumped member must
    // have exactly the nodes listed for it.
    void expectPageCases(std::uint8_t page, std::uint8_t subpage, char const* name, std::vector<PageCase> const& cases)
    {
        for (PageCase const& each : cases) {
            SCOPED_TRACE(each.label);
            fetch({{page, subpage, each.body, each.length}});
            // An assertion and not an expectation, because the next line takes the first child and
            // needs it to exist.
            ASSERT_EQ(sectionNames(), Lines{name});
            NodePtr const section = children(root).front();
            for (auto const& [member, expected] : each.members) {
                // The loop below goes over the members found in the dump, so a listed member that
                // is absent would never be compared there. An attribute map as the found node's
                // value shows that it is really in the section.
                EXPECT_TRUE(Operations::ReadDeviceDiagnosticInfo::findComposite(section, member.c_str())->second.value.type() ==
                            typeid(AttributeMap))
                    << member << " is not dumped";
            }
            for (NodePtr const& child : children(section)) {
                // The page header is a MEMBER_STRUCTURE node and carries no bit nodes of its own,
                // so it is passed over.
                if (child->first != Tree::ATTR_NAME_MEMBER) {
                    continue;
                }
                std::string const member = text(child, Tree::ATTR_NAME_NAME);
                // Stays empty when the case does not list the member, which turns any annotation
                // on it into a failure.
                Lines expected;
                for (auto const& [listed, lines] : each.members) {
                    if (listed == member) {
                        expected = lines;
                    }
                }
                EXPECT_EQ(shortBits(child), expected) << member;
            }
        }
    }

    // One operation object does every fetch of a test, although the controller and the root are
    // new each time; a result must therefore not depend on what was decoded before.
    Operations::ReadDeviceDiagnosticInfo reader;
    NodePtr root;
};

// ---- The fetch -----------------------------------------------------------------

TEST_F(FeaturePageDump, OneReadOfTheFeaturePagesFeedsEveryDecoderInDispatchOrder)
{
    // Every page of 1/1 to 7/1 in reverse order, each byte A5h (the RAID
    // level map 800004A5h), a page no decoder knows, then 3/1 again with
    // other flags: the first 3/1 counts.
    Bytes const cacheSizes = {0xA5, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0xA5};
    // A5h is 10100101 in binary, so bits 0, 2, 5 and 7 are set and each known bit range sees both
    // states. The bytes FFh and 03h sit where no annotated member lies: any nodes for them would
    // be caught by the listing check at the end.
    NodePtr const all = fetch({{7, 1, {0xA5}, {}},
                               {6, 1, {0xA5, 0xA5, 0xA5}, {}},
                               {5, 1, {0xA5, 0xA5, 0x03, 0xA5}, {}},
                               {4, 2, {0xA5, 0xA5, 0xFF}, {}},
                               {4, 1, {0xA5, 0xA5, 0xFF, 0xA5}, {}},
                               {3, 1, {0xA5}, {}},
                               {0x7F, 0x7F, {0xFF, 0xFF}, {}},
                               {2, 1, {0xA5, 0xA5, 0xA5, 0xFF, 0xA5, 0x04, 0x00, 0x80}, {}},
                               {1, 3, {0xA5}, {}},
                               {1, 2, cacheSizes, {}},
                               {1, 1, {0xA5}, {}},
                               {3, 1, {0x00}, {}}});

    std::vector<Sim::BmicCommand> const sent = commandsOf(0x61);
    ASSERT_EQ(sent.size(), 1u);
    // The opcode 61h is in byte 6 and the transfer length in bytes 7 and 8, high byte first: 02h
    // 00h is 512, which is the limit the walk tests below work against.
    EXPECT_EQ(sent.front().cdb, (Bytes{0x26, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x61, 0x02, 0x00, 0x00}));
    // Counts commands of all opcodes, so ten decoded pages have cost a single controller command.
    EXPECT_EQ(ciss->BmicCommands().size(), 1u);

    // The sections follow the decoders' order and not that of the reply, which was reversed. The
    // unknown page 7Fh/7Fh leaves no trace, and the repeated 3/1 adds no second section.
    EXPECT_EQ(sectionNames(), (Lines{"SENSE_FEATURE_PAGE_1_CACHE_SUBPAGE_1",
                                     "SENSE_FEATURE_PAGE_1_CACHE_SUBPAGE_2_LU_CACHE",
                                     "SENSE_FEATURE_PAGE_1_CACHE_SUBPAGE_3",
                                     "SENSE_FEATURE_PAGE_2_RAID_SUB_PAGE_1",
                                     "SENSE_FEATURE_PAGE_3_BACKUP_SUB_PAGE_1",
                                     "SENSE_FEATURE_PAGE_4_BACKGROUND_SUB_PAGE_1",
                                     "SENSE_FEATURE_PAGE_4_BACKGROUND_SUB_PAGE_2_ERASE",
                                     "SENSE_FEATURE_PAGE_5_CONNECTIVITY_SUB_PAGE_1",
                                     "SENSE_FEATURE_PAGE_6_DRIVE_SUB_PAGE_1",
                                     "SENSE_FEATURE_PAGE_7_ENCRYPTION_SUB_PAGE_1"}));

    // Each annotated member's nodes, with the meaning of every known bit.
    struct Member {
        char const* page;
        char const* member;
        Lines nodes;
    };
    // Entries are looked up by page and member, so their order here is free, but a pair may appear
    // only once. Not every set bit yields a node: 1/3 reports nothing beyond bit 0, and the rate
    // map of 5/1 shows the unknown bit 0 but neither 5 nor 7. The flags of 3/1 expect bit 0 set,
    // which is how the first copy of that page (A5h) is told from the second (00h).
    std::vector<Member> const members = {
        {"1/1", "bFlags", {known(0, 1, DM::ATTR_NAME_FLAG, DM::ATTR_VALUE_FLAG_SPLITCACHE_READ_ALLOCATION_ERROR_TRUE),
          known(1, 0, DM::ATTR_NAME_FLAG, DM::ATTR_VALUE_FLAG_SPLITCACHE_CONFIGURATION_NOT_SUPPORTED),
          known(2, 1, DM::ATTR_NAME_FLAG, DM::ATTR_VALUE_FLAG_CACHE_OPERATIONS_SUPPORTED),
          known(3, 0, DM::ATTR_NAME_FLAG, DM::ATTR_VALUE_FLAG_WRITE_CACHE_BYPASS_THRESHOLD_NOT_SUPPORTED),
          known(4, 0, DM::ATTR_NAME_FLAG, DM::ATTR_VALUE_FLAG_BACKUP_POWER_AND_GREEN_BACKUP_STATUS_NOT_SUPPORTED),
          unknownBit(5),
          unknownBit(7)}},
        {"1/2", "bFlags", {known(0, 1, DM::ATTR_NAME_FLAG, DM::ATTR_VALUE_FLAG_SSD_CACHING_RAID_0_SUPPORTED),
          known(1, 0, DM::ATTR_NAME_FLAG, DM::ATTR_VALUE_FLAG_SSD_CACHING_RAID_1_AND_10_NOT_SUPPORTED),
          known(2, 1, DM::ATTR_NAME_FLAG, DM::ATTR_VALUE_FLAG_SSD_CACHING_RAID_5_AND_50_SUPPORTED),
          known(3, 0, DM::ATTR_NAME_FLAG, DM::ATTR_VALUE_FLAG_SSD_CACHING_RAID_6_AND_60_NOT_SUPPORTED),
          known(4, 0, DM::ATTR_NAME_FLAG, DM::ATTR_VALUE_FLAG_SSD_CACHING_RAID_5_WRITEBACK_NOT_SUPPORTED),
          known(5, 1, DM::ATTR_NAME_FLAG, DM::ATTR_VALUE_FLAG_SSD_CACHING_SUPPORTED),
          known(6, 0, DM::ATTR_NAME_FLAG, DM::ATTR_VALUE_FLAG_SSD_CACHING_MAX_MIN_STRIP_REPORTING_NOT_SUPPORTED),
          known(7, 1, DM::ATTR_NAME_FLAG, DM::ATTR_VALUE_FLAG_SSD_CACHING_CONFIG_CACHE_LINE_SUPPORTED)}},
        {"1/2", "bSupportedCacheLineSizes", {known(0, 1, DM::ATTR_NAME_SSD_CACHE_LINE_SIZE, DM::ATTR_VALUE_SSD_CACHE_LINE_SIZE_64_KB_SUPPORTED),
          known(1, 0, DM::ATTR_NAME_SSD_CACHE_LINE_SIZE, DM::ATTR_VALUE_SSD_CACHE_LINE_SIZE_128_KB_NOT_SUPPORTED),
          known(2, 1, DM::ATTR_NAME_SSD_CACHE_LINE_SIZE, DM::ATTR_VALUE_SSD_CACHE_LINE_SIZE_256_KB_SUPPORTED),
          unknownBit(5),
          unknownBit(7)}},
        {"3/1", "bFlags", {known(0, 1, DM::ATTR_NAME_FLAG, DM::ATTR_VALUE_FLAG_NO_BATTERY_WRITE_CACHE_SUPPORTED),
          unknownBit(2),
          unknownBit(5),
          unknownBit(7)}},
        {"1/3", "bFlags", {known(0, 1, DM::ATTR_NAME_FLAG, DM::ATTR_VALUE_FLAG_CACHE_READ_WRITE_OVERRIDE_TRUE)}},
        {"2/1", "bFlags", {known(0, 1, DM::ATTR_NAME_FLAG, DM::ATTR_VALUE_FLAG_MULTIPLE_PARITY_GROUPS_SUPPORTED),
          known(1, 0, DM::ATTR_NAME_FLAG, DM::ATTR_VALUE_FLAG_CLEAR_CONFIGURATION_NOT_SUPPORTED),
          known(2, 1, DM::ATTR_NAME_FLAG, DM::ATTR_VALUE_FLAG_FAILED_OR_MISSING_DRIVE_OVERRIDE_BIT_SUPPORTED),
          known(3, 0, DM::ATTR_NAME_FLAG, DM::ATTR_VALUE_FLAG_RAID_1_WRITE_DATA_BUFFERING_FROM_HOST_NOT_SUPPORTED),
          known(4, 0, DM::ATTR_NAME_FLAG, DM::ATTR_VALUE_FLAG_REORDER_LOGICAL_VOLUMES_COMMAND_NOT_SUPPORTED),
          known(5, 1, DM::ATTR_NAME_FLAG, DM::ATTR_VALUE_FLAG_GREATER_THAN_2_TIB_LOGICAL_DRIVES_SUPPORTED),
          known(6, 0, DM::ATTR_NAME_FLAG, DM::ATTR_VALUE_FLAG_SPLIT_MIRROR_NOT_SUPPORTED),
          known(7, 1, DM::ATTR_NAME_FLAG, DM::ATTR_VALUE_FLAG_ONLINE_SPLIT_MIRROR_SUPPORTED)}},
        {"2/1", "bFlags2", {known(0, 1, DM::ATTR_NAME_FLAG2, DM::ATTR_VALUE_FLAG2_MORE_THAN_7_DRIVES_PER_SCSI_BUS_SUPPORTED),
          known(1, 0, DM::ATTR_NAME_FLAG2, DM::ATTR_VALUE_FLAG2_BIG_DRIVE_ASSIGNMENT_MAPS_AND_NUMBERING_NOT_SUPPORTED),
          known(2, 1, DM::ATTR_NAME_FLAG2, DM::ATTR_VALUE_FLAG2_SSD_OVER_PROVISIONING_OPTIMIZATION_SUPPORTED),
          known(3, 0, DM::ATTR_NAME_FLAG2, DM::ATTR_VALUE_FLAG2_VARIABLE_LENGTH_EXTENDED_DRIVE_MAP_AND_NUMBERING_NOT_SUPPORTED),
          known(4, 0, DM::ATTR_NAME_FLAG2, DM::ATTR_VALUE_FLAG2_PARITY_RAID_NOT_SUPPORTED),
          known(5, 1, DM::ATTR_NAME_FLAG2, DM::ATTR_VALUE_FLAG2_4K_RAID_SUPPORTED),
          known(6, 0, DM::ATTR_NAME_FLAG2, DM::ATTR_VALUE_FLAG2_MIN_STRIP_SIZE_NOT_SUPPORTED),
          known(7, 1, DM::ATTR_NAME_FLAG2, DM::ATTR_VALUE_FLAG2_RAID_1_1N_10_WITH_MIX_DRIVE_TYPES_SUPPORTED)}},
        {"2/1", "bFlagsForSpares", {known(0, 1, DM::ATTR_NAME_FLAG_FOR_SPARES, DM::ATTR_VALUE_FLAG_FOR_SPARES_ROAMING_SPARES_SUPPORTED),
          known(2, 1, DM::ATTR_NAME_FLAG_FOR_SPARES, DM::ATTR_VALUE_FLAG_FOR_SPARES_PREDICTIVE_SPARE_REBUILD_SUPPORTED),
          unknownBit(5),
          unknownBit(7)}},
        {"2/1", "dwRAIDLevelSupportBitmap", {known(0, 1, DM::ATTR_NAME_RAID_LEVEL_SUPPORT_MAP, DM::ATTR_VALUE_RAID_LEVEL_SUPPORT_MAP_RAID_0_SUPPORTED),
          known(1, 0, DM::ATTR_NAME_RAID_LEVEL_SUPPORT_MAP, DM::ATTR_VALUE_RAID_LEVEL_SUPPORT_MAP_RAID_1_NOT_SUPPORTED),
          known(2, 1, DM::ATTR_NAME_RAID_LEVEL_SUPPORT_MAP, DM::ATTR_VALUE_RAID_LEVEL_SUPPORT_MAP_RAID_4_SUPPORTED),
          known(3, 0, DM::ATTR_NAME_RAID_LEVEL_SUPPORT_MAP, DM::ATTR_VALUE_RAID_LEVEL_SUPPORT_MAP_RAID_5_NOT_SUPPORTED),
          known(4, 0, DM::ATTR_NAME_RAID_LEVEL_SUPPORT_MAP, DM::ATTR_VALUE_RAID_LEVEL_SUPPORT_MAP_RAID_6_NOT_SUPPORTED),
          known(5, 1, DM::ATTR_NAME_RAID_LEVEL_SUPPORT_MAP, DM::ATTR_VALUE_RAID_LEVEL_SUPPORT_MAP_RAID_51_SUPPORTED),
          known(6, 0, DM::ATTR_NAME_RAID_LEVEL_SUPPORT_MAP, DM::ATTR_VALUE_RAID_LEVEL_SUPPORT_MAP_RAID_40_NOT_SUPPORTED),
          known(7, 1, DM::ATTR_NAME_RAID_LEVEL_SUPPORT_MAP, DM::ATTR_VALUE_RAID_LEVEL_SUPPORT_MAP_RAID_50_SUPPORTED),
          known(8, 0, DM::ATTR_NAME_RAID_LEVEL_SUPPORT_MAP, DM::ATTR_VALUE_RAID_LEVEL_SUPPORT_MAP_RAID_60_NOT_SUPPORTED),
          known(9, 0, DM::ATTR_NAME_RAID_LEVEL_SUPPORT_MAP, DM::ATTR_VALUE_RAID_LEVEL_SUPPORT_MAP_RAID_10_NOT_SUPPORTED),
          known(10, 1, DM::ATTR_NAME_RAID_LEVEL_SUPPORT_MAP, DM::ATTR_VALUE_RAID_LEVEL_SUPPORT_MAP_N_WAY_MIRRORING_SUPPORTED),
          unknownBit(31)}},
        {"4/1", "bFlags1", {known(0, 1, DM::ATTR_NAME_FLAG1, DM::ATTR_VALUE_FLAG1_SENSE_EXPANSION_CAPABILITY_COMMAND_SUPPORTED),
          known(1, 0, DM::ATTR_NAME_FLAG1, DM::ATTR_VALUE_FLAG1_RAPID_PARITY_INITIALIZATION_NOT_SUPPORTED),
          known(2, 1, DM::ATTR_NAME_FLAG1, DM::ATTR_VALUE_FLAG1_SANITIZE_ERASE_SUPPORTED),
          known(3, 0, DM::ATTR_NAME_FLAG1, DM::ATTR_VALUE_FLAG1_MODIFY_REBUILD_MODE_NOT_SUPPORTED),
          known(4, 0, DM::ATTR_NAME_FLAG1, DM::ATTR_VALUE_FLAG1_LOGICAL_DRIVE_ERASE_NOT_SUPPORTED),
          known(5, 1, DM::ATTR_NAME_FLAG1, DM::ATTR_VALUE_FLAG1_RAPID_REBUILD_SUPPORTED),
          known(6, 0, DM::ATTR_NAME_FLAG1, DM::ATTR_VALUE_FLAG1_RESYNC_ROLLBACK_NOT_SUPPORTED),
          known(7, 1, DM::ATTR_NAME_FLAG1, DM::ATTR_VALUE_FLAG1_PHYSICAL_DRIVE_ERASE_SUPPORTED)}},
        {"4/1", "bMonitoringFlags", {known(0, 1, DM::ATTR_NAME_MONITORING_FLAG, DM::ATTR_VALUE_MONITORING_FLAG_PERIODIC_SAMPLING_SUPPORTED),
          known(1, 0, DM::ATTR_NAME_MONITORING_FLAG, DM::ATTR_VALUE_MONITORING_FLAG_BMIC_SENSOR_NOT_SUPPORTED),
          known(2, 1, DM::ATTR_NAME_MONITORING_FLAG, DM::ATTR_VALUE_MONITORING_FLAG_PERIODIC_TIMERS_DETAIL_SUPPORTED),
          known(3, 0, DM::ATTR_NAME_MONITORING_FLAG, DM::ATTR_VALUE_MONITORING_FLAG_PERIODIC_TIMERS_CONFIGURATION_NOT_SUPPORTED),
          unknownBit(5),
          unknownBit(7)}},
        {"4/1", "bFlags2", {known(0, 1, DM::ATTR_NAME_FLAG2, DM::ATTR_VALUE_FLAG2_ALL_RAID_RPI_SUPPORTED),
          known(1, 0, DM::ATTR_NAME_FLAG2, DM::ATTR_VALUE_FLAG2_LAST_SCAN_TIME_NOT_SUPPORTED),
          unknownBit(2),
          unknownBit(5),
          unknownBit(7)}},
        {"4/2", "bWriteEraseSupport", {known(0, 1, DM::ATTR_NAME_WRITE_ERASE_SUPPORT, DM::ATTR_VALUE_WRITE_ERASE_SUPPORT_PHYSICAL_DRIVE_ERASE_ON_RAID_CONNECTOR_SUPPORTED),
          known(1, 0, DM::ATTR_NAME_WRITE_ERASE_SUPPORT, DM::ATTR_VALUE_WRITE_ERASE_SUPPORT_PHYSICAL_DRIVE_ERASE_ON_HBA_CONNECTOR_NOT_SUPPORTED),
          known(2, 1, DM::ATTR_NAME_WRITE_ERASE_SUPPORT, DM::ATTR_VALUE_WRITE_ERASE_SUPPORT_PHYSICAL_DRIVE_ERASE_ON_MIXED_CONNECTOR_SUPPORTED),
          unknownBit(5),
          unknownBit(7)}},
        {"4/2", "bSanitizeEraseSupport", {known(0, 1, DM::ATTR_NAME_SANITIZE_ERASE_SUPPORT, DM::ATTR_VALUE_SANITIZE_ERASE_SUPPORT_SANITIZE_ERASE_ON_RAID_CONNECTOR_SUPPORTED),
          known(1, 0, DM::ATTR_NAME_SANITIZE_ERASE_SUPPORT, DM::ATTR_VALUE_SANITIZE_ERASE_SUPPORT_SANITIZE_ERASE_ON_HBA_CONNECTOR_NOT_SUPPORTED),
          known(2, 1, DM::ATTR_NAME_SANITIZE_ERASE_SUPPORT, DM::ATTR_VALUE_SANITIZE_ERASE_SUPPORT_SANITIZE_ERASE_ON_MIXED_CONNECTOR_SUPPORTED),
          unknownBit(5),
          unknownBit(7)}},
        {"5/1", "bFlags", {known(0, 1, DM::ATTR_NAME_FLAG, DM::ATTR_VALUE_FLAG_DUAL_DOMAIN_SUPPORTED),
          known(1, 0, DM::ATTR_NAME_FLAG, DM::ATTR_VALUE_FLAG_SAS_ZONING_NOT_SUPPORTED),
          known(2, 1, DM::ATTR_NAME_FLAG, DM::ATTR_VALUE_FLAG_PHY_TO_PHY_MAPS_SUPPORTED),
          known(3, 0, DM::ATTR_NAME_FLAG, DM::ATTR_VALUE_FLAG_LONG_CONNECTOR_NAMES_NOT_SUPPORTED),
          known(4, 0, DM::ATTR_NAME_FLAG, DM::ATTR_VALUE_FLAG_ENABLE_DISABLE_RIGHT_PHYS_NOT_SUPPORTED),
          known(5, 1, DM::ATTR_NAME_FLAG, DM::ATTR_VALUE_FLAG_SAS_FEATURES_SUPPORTED),
          known(6, 0, DM::ATTR_NAME_FLAG, DM::ATTR_VALUE_FLAG_SAT_PASS_THROUGH_READ_NOT_SUPPORTED),
          known(7, 1, DM::ATTR_NAME_FLAG, DM::ATTR_VALUE_FLAG_SAT_PASS_THROUGH_WRITE_SUPPORTED)}},
        {"5/1", "bFlags2", {known(0, 1, DM::ATTR_NAME_FLAG2, DM::ATTR_VALUE_FLAG2_LONG_BOX_CONNECTOR_NAME_SUPPORTED),
          known(1, 0, DM::ATTR_NAME_FLAG2, DM::ATTR_VALUE_FLAG2_CONTROLLER_PHY_RATE_CHANGE_NOT_SUPPORTED),
          known(2, 1, DM::ATTR_NAME_FLAG2, DM::ATTR_VALUE_FLAG2_CONTROLLER_HOST_CONFIGURE_PHY_SUPPORTED),
          known(3, 0, DM::ATTR_NAME_FLAG2, DM::ATTR_VALUE_FLAG2_CONTROLLER_GLOBAL_SEP_UNMASK_NOT_SUPPORTED),
          unknownBit(5),
          unknownBit(7)}},
        {"5/1", "bSupportedHighRateBitmap", {known(2, 1, DM::ATTR_NAME_MAX_PHY_RATE_SUPPORT_MAP, DM::ATTR_VALUE_MAX_PHY_RATE_SUPPORT_MAP_6_GBPS_SUPPORTED),
          known(3, 0, DM::ATTR_NAME_MAX_PHY_RATE_SUPPORT_MAP, DM::ATTR_VALUE_MAX_PHY_RATE_SUPPORT_MAP_12_GBPS_NOT_SUPPORTED),
          known(4, 0, DM::ATTR_NAME_MAX_PHY_RATE_SUPPORT_MAP, DM::ATTR_VALUE_MAX_PHY_RATE_SUPPORT_MAP_24_GBPS_NOT_SUPPORTED),
          unknownBit(0)}},
        {"6/1", "bFlags1", {known(0, 1, DM::ATTR_NAME_FLAG1, DM::ATTR_VALUE_FLAG1_NATIVE_COMMAND_QUEUING_SUPPORTED),
          known(1, 0, DM::ATTR_NAME_FLAG1, DM::ATTR_VALUE_FLAG1_VELASSD_WEAR_GAUGE_NOT_SUPPORTED),
          known(2, 1, DM::ATTR_NAME_FLAG1, DM::ATTR_VALUE_FLAG1_CONFIGURE_DRIVE_IO_PROFILING_COMMAND_SUPPORTED),
          known(3, 0, DM::ATTR_NAME_FLAG1, DM::ATTR_VALUE_FLAG1_GREATER_THAN_2_TIB_PHYSICAL_DRIVES_NOT_SUPPORTED),
          known(4, 0, DM::ATTR_NAME_FLAG1, DM::ATTR_VALUE_FLAG1_4_KIB_ZELMAR_REQUEST_SIZE_NOT_SUPPORTED),
          known(5, 1, DM::ATTR_NAME_FLAG1, DM::ATTR_VALUE_FLAG1_DIRECT_IMMEDIATE_DRIVE_FW_FLASHING_SUPPORTED),
          known(6, 0, DM::ATTR_NAME_FLAG1, DM::ATTR_VALUE_FLAG1_IMMEDIATE_MODE_DISK_DRIVE_FW_UPDATES_NOT_SUPPORTED),
          known(7, 1, DM::ATTR_NAME_FLAG1, DM::ATTR_VALUE_FLAG1_DEFERRED_CODE_LOAD_DRIVE_FW_UPDATES_SUPPORTED)}},
        {"6/1", "bFlags2", {known(0, 1, DM::ATTR_NAME_FLAG2, DM::ATTR_VALUE_FLAG2_HBA_MODE_IDENTIFY_LED_SUPPORTED),
          known(1, 0, DM::ATTR_NAME_FLAG2, DM::ATTR_VALUE_FLAG2_CONTROLLER_BMIC_SET_DRIVE_PARAMS_NOT_SUPPORTED),
          known(2, 1, DM::ATTR_NAME_FLAG2, DM::ATTR_VALUE_FLAG2_PD_MISC_FLAGS_BIT14_SUPPORTED),
          known(3, 0, DM::ATTR_NAME_FLAG2, DM::ATTR_VALUE_FLAG2_ALL_DRIVE_WRITE_CACHE_POLICY_NOT_SUPPORTED),
          known(4, 0, DM::ATTR_NAME_FLAG2, DM::ATTR_VALUE_FLAG2_SELF_ENCRYPTING_DRIVE_DISCOVERY_NOT_SUPPORTED),
          known(5, 1, DM::ATTR_NAME_FLAG2, DM::ATTR_VALUE_FLAG2_SED_REFRESH_SECURITY_STATUS_SUPPORTED),
          known(6, 0, DM::ATTR_NAME_FLAG2, DM::ATTR_VALUE_FLAG2_LONG_PRODUCT_ID_NOT_SUPPORTED),
          known(7, 1, DM::ATTR_NAME_FLAG2, DM::ATTR_VALUE_FLAG2_EXTENDED_DRIVE_DATA_SUPPORTED)}},
        {"6/1", "bFlags3", {known(0, 1, DM::ATTR_NAME_FLAG3, DM::ATTR_VALUE_VENDOR_FLAG3_DRIVE_AND_CARRIER_AUTHENTICATION_SUPPORTED),
          known(1, 0, DM::ATTR_NAME_FLAG3, DM::ATTR_VALUE_VENDOR_FLAG3_DWC_UNCHANGED_NOT_SUPPORTED),
          unknownBit(2),
          unknownBit(5),
          unknownBit(7)}},
        {"7/1", "bFlags1", {known(0, 1, DM::ATTR_NAME_FLAG1, DM::ATTR_VALUE_FLAG1_ENCRYPTION_SUPPORTED),
          known(1, 0, DM::ATTR_NAME_FLAG1, DM::ATTR_VALUE_FLAG1_ENCRYPTION_KEY_MANAGER_MODE_CONVERSION_NOT_SUPPORTED),
          known(2, 1, DM::ATTR_NAME_FLAG1, DM::ATTR_VALUE_FLAG1_ENCRYPTION_AND_SSD_VELA_PATH_MIXING_SUPPORTED),
          known(3, 0, DM::ATTR_NAME_FLAG1, DM::ATTR_VALUE_FLAG1_ENCRYPTION_AND_VELACACHE_MIXING_NOT_SUPPORTED),
          known(4, 0, DM::ATTR_NAME_FLAG1, DM::ATTR_VALUE_FLAG1_ENCRYPTION_DYNAMIC_ROLES_AND_SERVICES_NOT_SUPPORTED),
          known(5, 1, DM::ATTR_NAME_FLAG1, DM::ATTR_VALUE_FLAG1_ENCRYPTION_SKIP_CONTROLLER_PASSWORD_SUPPORTED),
          known(6, 0, DM::ATTR_NAME_FLAG1, DM::ATTR_VALUE_FLAG1_ENCRYPTION_FEATURE_DISABLEMENT_NOT_SUPPORTED),
          known(7, 1, DM::ATTR_NAME_FLAG1, DM::ATTR_VALUE_FLAG1_ENCRYPTION_UEFI_KMS_SUPPORTED)}},
    };
    // Gives the page of each section by its index, so it must stay in step with the section names
    // expected above.
    std::vector<std::string> const pageOrder = {"1/1", "1/2", "1/3", "2/1", "3/1", "4/1", "4/2", "5/1", "6/1", "7/1"};
    std::vector<NodePtr> const sections = children(all);
    // The loop indexes pageOrder with the section number, so the sizes have to agree before it
    // starts.
    ASSERT_EQ(sections.size(), pageOrder.size());
    std::size_t annotated = 0;
    for (std::size_t index = 0; index < sections.size(); ++index) {
        for (NodePtr const& child : children(sections[index])) {
            // Members without nodes are skipped here; one that should have had nodes is noticed
            // through the final count instead.
            if (child->first != Tree::ATTR_NAME_MEMBER || children(child).empty()) {
                continue;
            }
            std::string const name = text(child, Tree::ATTR_NAME_NAME);
            bool listed = false;
            for (Member const& member : members) {
                if (member.page == pageOrder[index] && name == member.member) {
                    EXPECT_EQ(childLines(child), member.nodes) << member.page << " " << name;
                    listed = true;
                    ++annotated;
                }
            }
            // Catches annotations on a member that the table does not know, such as a reserved
            // byte.
            EXPECT_TRUE(listed) << pageOrder[index] << " " << name << " has nodes";
        }
    }
    // The opposite direction: an entry of the table that matched no annotated member leaves the
    // count short.
    EXPECT_EQ(annotated, members.size());
}

// A read that fails, below the controller or by the controller's own answer, must leave one
// SENSE_FEATURE structure holding error records and no page section.
TEST_F(FeaturePageDump, AFailedReadLeavesOnlyItsRecord)
{
    struct Case {
        char const* label;
        // Takes the setup as its argument so that each case can reach either the driver or the
        // controller, which fail in different places.
        std::function<void(SimulatedControllerSetup&)> fail;
        Lines record;
    };
    // EINVAL is 22, hence 0x00000016 in the first record. The second case is a CHECK CONDITION
    // (02h) with sense key 5 and ASC/ASCQ 24h/00h, and each of these values becomes a record of
    // its own, in this fixed order.
    std::vector<Case> const cases = {
        {"low-level status", [](SimulatedControllerSetup& s) { s.driver->FailNext(1, EINVAL); },
         {"STRUCTURE {NAME=t:SENSE_FEATURE}", "  ERROR {NAME=t:i32LowLevelStatus, TYPE=t:INT32, VALUE=t:0x00000016}"}},
        {"illegal request", [](SimulatedControllerSetup& s) { s.ciss->FailAnswer(Sim::SENSE_FEATURE_PAGES_KEY); },
         {"STRUCTURE {NAME=t:SENSE_FEATURE}", "  ERROR {NAME=t:wCommandStatus, TYPE=t:WORD, VALUE=t:0x0001}",
          "  ERROR {NAME=t:bScsiStatus, TYPE=t:BYTE, VALUE=t:0x02}",
          "  ERROR {NAME=t:bSenseKey, TYPE=t:BYTE, VALUE=t:0x05}", "  ERROR {NAME=t:bASC, TYPE=t:BYTE, VALUE=t:0x24}",
          "  ERROR {NAME=t:bASCQ, TYPE=t:BYTE, VALUE=t:0x00}"}},
    };
    for (Case const& each : cases) {
        SCOPED_TRACE(each.label);
        description.featurePages = Sim::FeaturePagesImage({{3, 1, {0x01}, {}}});
        newController();
        // Armed between making the controller and reading, so that the failure meets the feature
        // page read. The steps are written out here because fetch() makes a new controller itself
        // and leaves no room for this one.
        each.fail(*this);
        root = DumpTree::newNode(Tree::ATTR_NAME_DIAGNOSTIC_DATA, AttributeMap());
        auto& array = dynamic_cast<Schema::ArrayController&>(*controller);
        reader.GetFeaturePagesData(array, array, root);
        // One child in all: the page 3/1 that the description offers must not appear beside the
        // record.
        ASSERT_EQ(children(root).size(), 1u);
        EXPECT_EQ(canonicalTree(children(root).front()), each.record);
        // Takes the failure for this command off again before the next round; for the low-level
        // case none was set and the call has nothing to undo.
        ciss->ClearFailure(Sim::SENSE_FEATURE_PAGES_KEY);
    }
}

// Sense key 6 reports a condition that passes, so the command is repeated after a pause and the
// dump shows no error for it.
TEST_F(FeaturePageDump, AUnitAttentionIsWaitedOutByTheCommand)
{
    description.featurePages = Sim::FeaturePagesImage({{3, 1, {0x01}, {}}});
    newController();
    // Queued for the next command only: the first read gets the unit attention, and the repeated
    // one reaches the page image described above.
    ciss->QueueReply(Sim::CheckCondition(Sim::FixedSense(6, 0x29, 0)));
    // Drops pauses recorded up to here, so that the list compared below holds only those made by
    // the fetch.
    sim.ClearSleeps();
    root = DumpTree::newNode(Tree::ATTR_NAME_DIAGNOSTIC_DATA, AttributeMap());
    auto& array = dynamic_cast<Schema::ArrayController&>(*controller);
    reader.GetFeaturePagesData(array, array, root);
    // One pause, then the repeated read answers.
    EXPECT_EQ(sim.Sleeps(), std::vector<std::uint32_t>{2000});
    // The page comes from the repeated read, and no SENSE_FEATURE record of the first answer
    // stands next to it.
    EXPECT_EQ(sectionNames(), Lines{"SENSE_FEATURE_PAGE_3_BACKUP_SUB_PAGE_1"});
}

// ---- The page walk ---------------------------------------------------------------

TEST_F(FeaturePageDump, TheWalkStaysInsideTheTotalLengthAndTheFirst512Bytes)
{
    // The walk ends at the smaller of the reported total length and 512 bytes, and a page counts
    // only if its header and its whole reported body lie before that end.
    struct Case {
        char const* label;
        std::vector<Sim::FeaturePage> pages;
        // A case with 0 reports a total length of zero; it does not mean that none was given,
        // since an optional holding 0 differs from nullopt.
        std::optional<std::uint16_t> totalLength;
        Lines sections;
    };
    // This page takes 5 bytes, 4 of header and 1 of body, while the empty one below takes 4.
    // Behind the 4-byte reply header they end at 9 and 8, so a total length of 8 admits only the
    // empty one.
    Sim::FeaturePage const backup{3, 1, {0x01}, {}};
    Sim::FeaturePage const emptyBackup{3, 1, {}, {}};
    Lines const found = {"SENSE_FEATURE_PAGE_3_BACKUP_SUB_PAGE_1"};
    // At 508 the empty page ends exactly at 512 and is found, while a body byte would be byte 512
    // and is not. In the last case the filler claims FFF0h bytes, so the next entry would start at
    // 4 + 4 + 65520 = 65528; the walk stops, although page 3/1 really lies at byte 8.
    std::vector<Case> const cases = {
        {"total length 0", {backup}, 0, {}},
        {"total length 3", {backup}, 3, {}},
        {"total length 4", {backup}, 4, {}},
        {"total length 7", {emptyBackup}, 7, {}},
        {"total length 8, empty page", {emptyBackup}, 8, found},
        {"total length 8, body past it", {backup}, 8, {}},
        {"total length 600", placedAt(500, backup), 600, found},
        {"total length FFFFh", placedAt(500, backup), 0xFFFF, found},
        {"page header at 508, empty", placedAt(508, emptyBackup), 0xFFFF, found},
        {"page body past byte 511", placedAt(508, backup), 0xFFFF, {}},
        {"length running past the end", {{0x7F, 0x7F, {}, 0xFFF0}, backup}, 0xFFFF, {}},
    };
    for (Case const& each : cases) {
        SCOPED_TRACE(each.label);
        fetch(each.pages, each.totalLength);
        EXPECT_EQ(sectionNames(), each.sections);
    }
}

TEST_F(FeaturePageDump, ALargerRecordedReadSizeAddsNothingPastByte511)
{
    // The reply grows to the 600 bytes recorded for the opcode; the entries
    // beyond the first 512 bytes are not looked at.
    Bytes reply = Sim::FeaturePagesImage(placedAt(508, {7, 1, {}, {}}), 600);
    // The image so far ends at 512: filler up to 508, then the 4 header bytes of an empty page
    // 7/1. Growing it to 600 leaves zeros for the extra entry to be written into.
    reply.resize(600, 0);
    // The length field has its low byte first, so 1, 0 means one body byte. The entry starts
    // exactly where the walk arrives after page 7/1, since 508 + 4 = 512.
    Bytes const beyond = {3, 1, 1, 0, 0x01};  // page 3/1 at 512
    std::copy(beyond.begin(), beyond.end(), reply.begin() + 512);
    newController();
    // Set after newController(), so that this hand-made reply is the one that answers, in place of
    // the image from the description.
    ciss->SetAnswer(Sim::SENSE_FEATURE_PAGES_KEY, reply);
    auto& array = dynamic_cast<Schema::ArrayController&>(*controller);
    BMICDevice& bmic = array;
    // Records 600 bytes as the size for opcode 61h on the very object that sends the read; the
    // transfer length checked below shows that the size is taken up.
    bmic.WriteSizeToCacheFor(0x61, 600);
    root = DumpTree::newNode(Tree::ATTR_NAME_DIAGNOSTIC_DATA, AttributeMap());
    reader.GetFeaturePagesData(array, array, root);
    ASSERT_EQ(commandsOf(0x61).size(), 1u);
    EXPECT_EQ(commandsOf(0x61).front().transferLength, 600);
    // Page 3/1 is inside both the transferred bytes and the reported total length of 600, so the
    // limit of 512 bytes alone keeps it out.
    EXPECT_EQ(sectionNames(), Lines{"SENSE_FEATURE_PAGE_7_ENCRYPTION_SUB_PAGE_1"});
    // Only the page header is dumped. The flags of page 7/1 would be byte 512, so the member is
    // missing altogether and not shown with a value from beyond the limit.
    EXPECT_EQ(childLines(children(root).front()),
              (Lines{"MEMBER_STRUCTURE {NAME=t:PageHeader, OFFSET=u64:0, SIZE=u64:4, TYPE=t:SENSE_FEATURE_PAGE_HEADER}",
                     "  MEMBER_STRUCTURE_INSTANCE {OFFSET=u64:0, SIZE=u64:4}",
                     "    MEMBER {NAME=t:bPageCode, OFFSET=u64:0, SIZE=u64:1, TYPE=t:BYTE, VALUE=t:0x07}",
                     "    MEMBER {NAME=t:bSubPageCode, OFFSET=u64:1, SIZE=u64:1, TYPE=t:BYTE, VALUE=t:0x01}",
                     "    MEMBER {NAME=t:wPageLength, OFFSET=u64:2, SIZE=u64:2, TYPE=t:WORD, VALUE=t:0x0000}"}));
}

// ---- The pages -----------------------------------------------------------------

TEST_F(FeaturePageDump, Page1Subpage1Cache)
{
    // 21h sets bit 0, which is known, and bit 5, which is not. With length 0 the flags are still
    // dumped as a member, but its bits are not explained, even though the byte in the reply is
    // FFh.
    expectPageCases(1, 1, "SENSE_FEATURE_PAGE_1_CACHE_SUBPAGE_1",
                    {{"21h", 1, {0x21}, {{"bFlags", bits({0, 1, 2, 3, 4}, "10000") + unknown({5})}}},
                     {"FFh", 1, {0xFF}, {{"bFlags", bits({0, 1, 2, 3, 4}, "11111") + unknown({5, 6, 7})}}},
                     {"length 0", 0, {0xFF}, {{"bFlags", {}}}}});
}

TEST_F(FeaturePageDump, Page1Subpage2LUCache)
{
    // Builds the 20 body bytes with the flags in the first and the cache line sizes in the last,
    // so one helper can show the length gate for each.
    auto const body = [](std::uint8_t flags, std::uint8_t sizes) {
        Bytes page(20, 0);
        page[0] = flags;
        page[19] = sizes;
        return page;
    };
    Lines const flags80 = bits(BYTE_BITS, "00000001");
    // The sizes are the 20th body byte: length 19 leaves them without nodes although the byte
    // holds 0Ah, and length 20 brings bit 1 as known and bit 3 as unknown. F8h sets none of the
    // three known sizes, which still get their nodes with state 0.
    expectPageCases(1, 2, "SENSE_FEATURE_PAGE_1_CACHE_SUBPAGE_2_LU_CACHE",
                    {{"length 19", 19, body(0x80, 0x0A), {{"bFlags", flags80}}},
                     {"length 20, 0Ah", 20, body(0x80, 0x0A),
                      {{"bFlags", flags80}, {"bSupportedCacheLineSizes", bits({0, 1, 2}, "010") + unknown({3})}}},
                     {"F8h", 20, body(0x80, 0xF8),
                      {{"bFlags", flags80}, {"bSupportedCacheLineSizes", bits({0, 1, 2}, "000") + unknown({3, 4, 5, 6, 7})}}},
                     {"length 0", 0, body(0xFF, 0xFF), {}}});
    // The section keeps its own name over the layout's members; the reserved
    // byte has no member.
    fetch({{1, 2, body(0x01, 0x00), 1}});
    Lines const lines = canonicalTree(children(root).front());
    // The size is that of the layout, 4 header bytes plus 20 body bytes, even though this page
    // reports a length of 1. The length decides which members are annotated, not which are dumped.
    EXPECT_EQ(lines.front(), "STRUCTURE {NAME=t:SENSE_FEATURE_PAGE_1_CACHE_SUBPAGE_2_LU_CACHE, SIZE=u64:24}");
    EXPECT_EQ(childNames(children(root).front()),
              (Lines{"PageHeader", "bFlags", "bLUCacheVersion", "dwMaxStripSize", "dwMinStripSize", "dwMaxStripeSize",
                     "dwMinStripeSize", "bSupportedCacheLineSizes"}));
}

TEST_F(FeaturePageDump, Page1Subpage3Cache)
{
    // All eight bits are set but only bit 0 gives a node: this page does not report unknown bits,
    // unlike 1/1 with the same byte.
    expectPageCases(1, 3, "SENSE_FEATURE_PAGE_1_CACHE_SUBPAGE_3",
                    {{"FFh", 1, {0xFF}, {{"bFlags", bits({0}, "1")}}}});
}

TEST_F(FeaturePageDump, Page2Subpage1RAID)
{
    Bytes const allSet(8, 0xFF);
    Lines const flagsSet = bits(BYTE_BITS, "11111111");
    // Bit 1 is missing on purpose. It is neither known nor reported as unknown, which the case
    // with spares 02h shows again: that byte yields just the two known bits, both clear.
    Lines const sparesSet = bits({0, 2}, "11") + unknown({3, 4, 5, 6, 7});
    std::vector<int> const levels = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    Lines const levelsSet = bits(levels, "11111111111") +
                            unknown({11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31});
    // Flags, second flags and spares need lengths 1, 2 and 3. Length 4 adds only the byte in front
    // of the map, which has no nodes. Length 5 reaches the map's first byte and is enough for all
    // 32 bits to be read. In the RAID 60 case the map bytes 00 01 00 00, low byte first, are 100h,
    // so bit 8 alone is set. The 29 nodes are 8 + 8 + 2 + 11.
    expectPageCases(
        2, 1, "SENSE_FEATURE_PAGE_2_RAID_SUB_PAGE_1",
        {{"length 0", 0, allSet, {}},
         {"length 1", 1, allSet, {{"bFlags", flagsSet}}},
         {"length 2", 2, allSet, {{"bFlags", flagsSet}, {"bFlags2", flagsSet}}},
         {"length 3", 3, allSet, {{"bFlags", flagsSet}, {"bFlags2", flagsSet}, {"bFlagsForSpares", sparesSet}}},
         {"length 4", 4, allSet, {{"bFlags", flagsSet}, {"bFlags2", flagsSet}, {"bFlagsForSpares", sparesSet}}},
         {"length 5: the map read whole", 5, allSet,
          {{"bFlags", flagsSet}, {"bFlags2", flagsSet}, {"bFlagsForSpares", sparesSet},
           {"dwRAIDLevelSupportBitmap", levelsSet}}},
         {"length 7", 7, allSet,
          {{"bFlags", flagsSet}, {"bFlags2", flagsSet}, {"bFlagsForSpares", sparesSet},
           {"dwRAIDLevelSupportBitmap", levelsSet}}},
         {"80h, spares 02h, RAID 60 alone", 8, {0x80, 0x00, 0x02, 0xFF, 0x00, 0x01, 0x00, 0x00},
          {{"bFlags", bits(BYTE_BITS, "00000001")},
           {"bFlags2", bits(BYTE_BITS, "00000000")},
           {"bFlagsForSpares", bits({0, 2}, "00")},
           {"dwRAIDLevelSupportBitmap", bits(levels, "00000000100")}}},
         {"all clear: 29 nodes", 8, Bytes(8, 0),
          {{"bFlags", bits(BYTE_BITS, "00000000")},
           {"bFlags2", bits(BYTE_BITS, "00000000")},
           {"bFlagsForSpares", bits({0, 2}, "00")},
           {"dwRAIDLevelSupportBitmap", bits(levels, "00000000000")}}}});
}

TEST_F(FeaturePageDump, Page3Subpage1Backup)
{
    // FEh leaves the one known bit clear, and it still gets its node ahead of the seven unknown
    // ones. With length 0 no member is listed, so any node would fail the case.
    expectPageCases(3, 1, "SENSE_FEATURE_PAGE_3_BACKUP_SUB_PAGE_1",
                    {{"00h", 1, {0x00}, {{"bFlags", bits({0}, "0")}}},
                     {"81h", 1, {0x81}, {{"bFlags", bits({0}, "1") + unknown({7})}}},
                     {"FEh", 1, {0xFE}, {{"bFlags", bits({0}, "0") + unknown({1, 2, 3, 4, 5, 6, 7})}}},
                     {"length 0", 0, {0xFF}, {}}});
}

TEST_F(FeaturePageDump, Page4Subpage1Background)
{
    Bytes const allSet(4, 0xFF);
    Lines const monitoringSet = bits({0, 1, 2, 3}, "1111") + unknown({4, 5, 6, 7});
    // Byte 6 counts from the page's start, which makes it the third body byte: FFh there gives no
    // nodes. The second flags are the fourth body byte and need length 4, so length 3 stops after
    // the monitoring flags. 50h sets bits 4 and 6, both unknown.
    expectPageCases(4, 1, "SENSE_FEATURE_PAGE_4_BACKGROUND_SUB_PAGE_1",
                    {{"length 1", 1, allSet, {{"bFlags1", bits(BYTE_BITS, "11111111")}}},
                     {"length 3", 3, allSet, {{"bFlags1", bits(BYTE_BITS, "11111111")}, {"bMonitoringFlags", monitoringSet}}},
                     {"length 4, byte 6 ignored", 4, {0x00, 0x00, 0xFF, 0x00},
                      {{"bFlags1", bits(BYTE_BITS, "00000000")},
                       {"bMonitoringFlags", bits({0, 1, 2, 3}, "0000")},
                       {"bFlags2", bits({0, 1}, "00")}}},
                     {"80h, 50h", 4, {0x80, 0x50, 0x00, 0xFF},
                      {{"bFlags1", bits(BYTE_BITS, "00000001")},
                       {"bMonitoringFlags", bits({0, 1, 2, 3}, "0000") + unknown({4, 6})},
                       {"bFlags2", bits({0, 1}, "11") + unknown({2, 3, 4, 5, 6, 7})}}}});
}

TEST_F(FeaturePageDump, Page4Subpage2BackgroundErase)
{
    Lines const allSet = bits({0, 1, 2}, "111") + unknown({3, 4, 5, 6, 7});
    // With length 1 the second byte stays without nodes although it is FFh. With length 3 both
    // support bytes give 3 known and 5 unknown nodes, 16 together, and the third byte, also FFh,
    // gives none.
    expectPageCases(4, 2, "SENSE_FEATURE_PAGE_4_BACKGROUND_SUB_PAGE_2_ERASE",
                    {{"length 1, 0Ah", 1, {0x0A, 0xFF, 0xFF}, {{"bWriteEraseSupport", bits({0, 1, 2}, "010") + unknown({3})}}},
                     {"16 nodes, lock byte not annotated", 3, {0xFF, 0xFF, 0xFF},
                      {{"bWriteEraseSupport", allSet}, {"bSanitizeEraseSupport", allSet}}}});
}

TEST_F(FeaturePageDump, Page5Subpage1Connectivity)
{
    std::vector<int> const rates = {2, 3, 4};
    Lines const clear = bits(BYTE_BITS, "00000000");
    // The rate map is the fourth body byte, yet length 2 already brings its nodes along with those
    // of the second flags. Its bits 5 to 7 are never reported: E0h sets exactly these and leaves
    // only the three known rates, all clear. 1Ch sets the rates 2, 3 and 4, for 8 + 4 + 3 = 15
    // nodes; with everything set bits 0 and 1 join as unknown, for 8 + 8 + 3 + 2 = 21.
    expectPageCases(5, 1, "SENSE_FEATURE_PAGE_5_CONNECTIVITY_SUB_PAGE_1",
                    {{"length 1", 1, {0xFF, 0xFF, 0xFF, 0xFF}, {{"bFlags", bits(BYTE_BITS, "11111111")}}},
                     {"length 2: the rate map too, E0h", 2, {0x00, 0xF0, 0xFF, 0xE0},
                      {{"bFlags", clear},
                       {"bFlags2", bits({0, 1, 2, 3}, "0000") + unknown({4, 5, 6, 7})},
                       {"bSupportedHighRateBitmap", bits(rates, "000")}}},
                     {"03h", 2, {0x00, 0x00, 0x00, 0x03},
                      {{"bFlags", clear},
                       {"bFlags2", bits({0, 1, 2, 3}, "0000")},
                       {"bSupportedHighRateBitmap", bits(rates, "000") + unknown({0, 1})}}},
                     {"length 3, 1Ch: 15 nodes", 3, {0x00, 0x00, 0x00, 0x1C},
                      {{"bFlags", clear},
                       {"bFlags2", bits({0, 1, 2, 3}, "0000")},
                       {"bSupportedHighRateBitmap", bits(rates, "111")}}},
                     {"all set: 21 nodes", 4, {0xFF, 0xFF, 0xFF, 0xFF},
                      {{"bFlags", bits(BYTE_BITS, "11111111")},
                       {"bFlags2", bits({0, 1, 2, 3}, "1111") + unknown({4, 5, 6, 7})},
                       {"bSupportedHighRateBitmap", bits(rates, "111") + unknown({0, 1})}}}});
}

TEST_F(FeaturePageDump, Page6Subpage1Drive)
{
    Lines const clear = bits(BYTE_BITS, "00000000");
    // Length 1 annotates the first flags only, although the other two bytes are FFh as well. In
    // the third flags just bits 0 and 1 are known: 02h shows bit 1 set without any unknown node,
    // and FCh shows both clear with the six remaining bits unknown.
    expectPageCases(6, 1, "SENSE_FEATURE_PAGE_6_DRIVE_SUB_PAGE_1",
                    {{"length 1", 1, {0xFF, 0xFF, 0xFF}, {{"bFlags1", bits(BYTE_BITS, "11111111")}}},
                     {"length 3, 80h", 3, {0x80, 0x00, 0x00},
                      {{"bFlags1", bits(BYTE_BITS, "00000001")}, {"bFlags2", clear}, {"bFlags3", bits({0, 1}, "00")}}},
                     {"02h", 3, {0x00, 0x00, 0x02},
                      {{"bFlags1", clear}, {"bFlags2", clear}, {"bFlags3", bits({0, 1}, "01")}}},
                     {"FCh", 3, {0x00, 0x00, 0xFC},
                      {{"bFlags1", clear}, {"bFlags2", clear}, {"bFlags3", bits({0, 1}, "00") + unknown({2, 3, 4, 5, 6, 7})}}}});
}

TEST_F(FeaturePageDump, Page7Subpage1Encryption)
{
    // All eight bits are known here, so no unknown nodes can arise. With length 0 the byte FFh
    // must stay without annotations.
    expectPageCases(7, 1, "SENSE_FEATURE_PAGE_7_ENCRYPTION_SUB_PAGE_1",
                    {{"80h", 1, {0x80}, {{"bFlags1", bits(BYTE_BITS, "00000001")}}}, {"length 0", 0, {0xFF}, {}}});
}

// ---- The reply's end -------------------------------------------------------------

TEST_F(FeaturePageDump, APageRunningPastTheReplysEndKeepsTheMembersInsideIt)
{
    struct Case {
        char const* label;
        std::size_t offset;
        std::uint16_t length;
        std::vector<std::pair<std::string, Lines>> members;
    };
    Lines const set = bits(BYTE_BITS, "11111111");
    Lines const spares = bits({0, 2}, "11") + unknown({3, 4, 5, 6, 7});
    // At 504 the header fills 504 to 507 and the body 508 to 511, so the map would begin at 512,
    // outside. At 503 the body begins at 507 and the map at 511, which leaves one of its four
    // bytes inside.
    std::vector<Case> const cases = {
        {"at 504, length 4", 504, 4, {{"bFlags", set}, {"bFlags2", set}, {"bFlagsForSpares", spares}}},
        // The map's gate opens, but the map is not wholly inside.
        {"at 503, length 5", 503, 5, {{"bFlags", set}, {"bFlags2", set}, {"bFlagsForSpares", spares}}},
    };
    for (Case const& each : cases) {
        SCOPED_TRACE(each.label);
        // The page's own bytes all lie within the first 512; what runs past the end is its layout,
        // which is longer than the length it reports.
        fetch(placedAt(each.offset, {2, 1, Bytes(each.length, 0xFF), {}}), 0xFFFF);
        ASSERT_EQ(sectionNames(), Lines{"SENSE_FEATURE_PAGE_2_RAID_SUB_PAGE_1"});
        NodePtr const section = children(root).front();
        // The map is absent as a member, not merely without nodes. Elsewhere a member beyond the
        // reported length is still dumped, so here it is the end of the reply that drops it.
        EXPECT_EQ(childNames(section), (Lines{"PageHeader", "bFlags", "bFlags2", "bFlagsForSpares"}));
        for (auto const& [member, expected] : each.members) {
            EXPECT_EQ(shortBits(Operations::ReadDeviceDiagnosticInfo::findComposite(section, member.c_str())), expected)
                << member;
        }
    }
    // Its body past the end: no page.
    fetch(placedAt(504, {2, 1, Bytes(8, 0xFF), {}}), 0xFFFF);
    // With length 8 the body would run from 508 to 515. A page whose reported body crosses the end
    // is not taken in part, so not even its flags appear.
    EXPECT_EQ(sectionNames(), Lines{});
}

// ---- Through the controller dump -------------------------------------------------

TEST_F(FeaturePageDump, TheControllerDumpPutsThePagesRightAfterIdentifyController)
{
    description.information.yetMoreFlags = 1u << 20;
    description.fixedStructureLength = 1024;
    description.information.evenMoreFlags = 1u << 31;
    // Page 5/1 is placed before 1/1 so that the order expected below can come only from the
    // decoders.
    description.featurePages = Sim::FeaturePagesImage({{5, 1, {0x01, 0x00}, {}}, {1, 1, {0x04}, {}}});
    newController();
    // Goes through visit(), the way a whole controller is dumped, so the pages are seen among the
    // other sections and the tree is taken from the operation's result.
    Core::OperationReturn const result = reader.visit(dynamic_cast<Schema::ArrayController&>(*controller));
    Lines const names = childNames(result.getPublicValueFor(Tree::ATTR_NAME_DIAGNOSTIC_DATA).getAs<NodePtr>());
    // Needed before the range of four names is formed, as begin() + 4 would otherwise run past the
    // end of a shorter list. Sections after the fourth are left open.
    ASSERT_GE(names.size(), 4u);
    EXPECT_EQ(Lines(names.begin(), names.begin() + 4),
              (Lines{"IDENTIFY_CONTROLLER", "SENSE_FEATURE_PAGE_1_CACHE_SUBPAGE_1",
                     "SENSE_FEATURE_PAGE_5_CONNECTIVITY_SUB_PAGE_1", "CACHE_CONFIG_STATUS"}));
}

}  // namespace
