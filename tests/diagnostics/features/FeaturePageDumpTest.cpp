// The feature page dumps through a simulated controller: the one Sense
// Feature Pages read and its failures, the dispatch order, the bounded page
// walk, each page's annotations and the reply's end. Subtrees are compared
// as canonical text.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <typeinfo>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "diagnostics/DiagnosticsVocabulary.h"
#include "diagnostics/DumpTestSupport.h"
#include "diagnostics/ReadDeviceDiagnosticInfo.h"
#include "diagnostics/SimulatedControllerSetup.h"
#include "sim/controllers/SimulatedArrayController.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"

namespace FeaturePageDumpTest {

namespace {

using namespace DiagnosticsTest;
using Lines = std::vector<std::string>;
using Bytes = std::vector<std::uint8_t>;
namespace DM = Interface::DiagnosticMod::ArrayController;

// ---- Expected annotations ----------------------------------------------------

// A known bit's node in canonical text.
std::string known(int bit, int state, char const* meta, char const* value)
{
    // The text has to match canonicalTree character for character. Attribute keys appear there
    // without their ATTR_NAME_ prefix and in alphabetical order, values carry a type tag (i32, u8,
    // t), and the meaning is a pair of name and text. For example known(0, 1, "ATTR_NAME_FLAG1",
    // "ATTR_VALUE_FLAG1_OFA_SUPPORTED") puts i32:1 under BIT_VALUE, that pair under META_VALUE and
    // u8:0 under VALUE. A known bit gets a node whether it is set or clear, which is why the state
    // is a parameter.
    return "BIT_POSITION {BIT_VALUE=i32:" + std::to_string(state) + ", META_VALUE=(" + meta + ", t:" + value +
           "), VALUE=u8:" + std::to_string(bit) + "}";
}

// An unknown set bit's node in canonical text.
std::string unknownBit(int bit)
{
    // The state is fixed at 1 because a clear bit without a meaning gets no node at all. The
    // STATUS attribute and the UNKNOWN text set this form apart from known(), and shortBits relies
    // on that difference to choose between "b?" and "b=s".
    return "BIT_POSITION {BIT_VALUE=i32:1, META_VALUE=(ATTR_NAME_FLAG, t:ATTR_VALUE_FLAG_UNKNOWN), "
           "STATUS=t:ATTR_VALUE_STATUS_UNKNOWN_BIT_SET, VALUE=u8:" +
           std::to_string(bit) + "}";
}

// The canonical lines of a node's children (the node's own line left out,
// one indentation level less).
Lines childLines(NodePtr const& node)
{
    Lines lines = canonicalTree(node);
    // canonicalTree puts the node's own line first, so there is a line to erase even for a node
    // without children, and such a node yields an empty list.
    lines.erase(lines.begin());
    for (std::string& line : lines) {
        // Canonical text indents two spaces per level. After the node's own line is gone, the
        // remaining lines belong to descendants and start with at least those two spaces, so the
        // cut takes indentation and no text. Bit nodes then compare equal to the output of known()
        // and unknownBit(), which carry no indentation.
        line.erase(0, 2);
    }
    return lines;
}

// Short form of a member's bit nodes: "b=s" for a known bit b in state s,
// "b?" for an unknown set bit; a node of another form shows as its text.
Lines shortBits(NodePtr const& member)
{
    Lines found;
    // Nodes are listed in the order they were added, so a comparison against bits() and unknown()
    // checks the order of annotation as well as its content.
    for (NodePtr const& node : children(member)) {
        std::string const line = canonicalTree(node).front();
        std::string const bit = text(node, Tree::ATTR_NAME_VALUE);
        // The number is read back from the node itself and the whole line is rebuilt from it, so a
        // single comparison covers type tags, meaning and status. std::stoi throws if the node's
        // value is not a number, which ends the test with an exception instead of a mismatch.
        if (line == unknownBit(std::stoi(bit))) {
            found.push_back(bit + "?");
            continue;
        }
        std::string const state = text(node, "ATTR_NAME_BIT_VALUE");
        // Head and tail pin down everything except the meaning between them, which the short form
        // does not check. The tests that compare childLines against known() check meanings. A node
        // that strays in any pinned part, such as the u32 bit number on page E/2 or the SPDM nodes
        // without BIT_VALUE, falls through and shows as its full line.
        std::string const head = "BIT_POSITION {BIT_VALUE=i32:" + state + ", META_VALUE=(";
        std::string const tail = "VALUE=u8:" + bit + "}";
        // The size test has to come before the tail comparison: line.size() - tail.size() is
        // unsigned and would wrap for a shorter line, and compare throws for a start position past
        // the end. The search for STATUS= keeps a node with a status from passing as a plain known
        // bit.
        bool const knownForm = line.compare(0, head.size(), head) == 0 && line.size() > tail.size() &&
                               line.compare(line.size() - tail.size(), tail.size(), tail) == 0 &&
                               line.find("STATUS=") == std::string::npos;
        found.push_back(knownForm ? bit + "=" + state : line);
    }
    return found;
}

// "b=s" for the bits given, in order, s the matching character of `states`.
Lines bits(std::vector<int> const& numbers, std::string const& states)
{
    Lines lines;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        // The two arguments run in parallel: bits({0, 2}, "10") gives "0=1" and "2=0". The index
        // into the string is the position in the list, not the bit number, which matters for
        // members whose known bits have gaps. A string shorter than the list makes at() throw;
        // characters beyond the list are not read.
        lines.push_back(std::to_string(numbers[i]) + "=" + states.at(i));
    }
    return lines;
}

// Short forms of set bits without a meaning. They are normally appended behind bits(), because a
// decoder writes its known bits first and then sweeps the rest; on page 5/1 that puts bits 0 and 1
// behind bits 2 to 4.
Lines unknown(std::vector<int> const& numbers)
{
    Lines lines;
    for (int number : numbers) {
        lines.push_back(std::to_string(number) + "?");
    }
    return lines;
}

// Joins two lists, keeping their order. Lines is only an alias for a standard vector, so this
// operator is found through the enclosing namespace and not through its argument types; code
// outside this namespace would not see it. The left side is taken by value, so neither operand
// changes and sums can be chained.
Lines operator+(Lines left, Lines const& right)
{
    left.insert(left.end(), right.begin(), right.end());
    return left;
}

// Known-bit list for members in which each of the eight bits has a meaning. Such members never get
// an unknown node, so their expectations are a plain bits() call with eight state characters.
std::vector<int> const BYTE_BITS = {0, 1, 2, 3, 4, 5, 6, 7};

// `body` followed by zeros up to `size` bytes: a page whose length reaches
// past its body is not looked at.
Bytes padded(Bytes body, std::size_t size)
{
    // The body is a copy, so the caller's bytes stay as they are. resize would also cut a body
    // longer than the size; both callers go the other way and stretch 3 and 8 bytes to 256.
    body.resize(size, 0);
    return body;
}

// ---- The bench ---------------------------------------------------------------

// A page entry at `offset` of the reply: a filler entry (page 7Fh/7Fh)
// before it steps the walk there.
std::vector<Sim::FeaturePage> placedAt(std::size_t offset, Sim::FeaturePage const& page)
{
    // The 8 bytes subtracted are the reply's 4-byte header and the filler's own 4-byte page
    // header. For offset 508 the filler body is 500 bytes, and 4 + 4 + 500 puts the next page
    // header at 508. The offset must be at least 8, or the unsigned subtraction wraps and asks for
    // an enormous body.
    return {{0x7F, 0x7F, Bytes(offset - 8, 0), {}}, page};
}

// Fixture that turns a list of feature pages into a dumped tree. A test fills the inherited
// description, a new simulated controller is built from it, and the reader appends one section per
// recognised page to a fresh root. Tests then look at the root, or hand a table of cases to
// expectPageCases, which repeats that cycle for each case. Tests that must arm a fault or change
// the answer between building and reading do the steps by hand instead of calling fetch.
class FeaturePageDump : public ::testing::Test, protected SimulatedControllerSetup {
protected:
    // Fetches the pages the controller answers as `description` says into a
    // new root; answers the root.
    NodePtr fetch()
    {
        // Building the controller comes after the description is filled and before the read, so
        // each fetch starts from a new device with no commands or faults left from the case
        // before.
        newController();
        // A new root each time keeps the sections of one fetch out of the next. The reader adds to
        // the node it is given, so reusing the old root would accumulate sections over a table of
        // cases.
        root = DumpTree::newNode(Tree::ATTR_NAME_DIAGNOSTIC_DATA, AttributeMap());
        // The cast is to a reference, so a controller of another type throws std::bad_cast here
        // instead of passing a null pointer on to the reader.
        auto& array = dynamic_cast<Schema::ArrayController&>(*controller);
        reader.GetFeaturePagesData(array, array, root);
        return root;
    }

    // Shortcut for the common case. The optional total length replaces the one written in the
    // reply header, which lets a test announce more or less than the pages really take; without it
    // the image states its own length.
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
        // Written into the page header independently of the body's size. A length of 5 over an
        // 8-byte body, for example, shows which members the length opens while the bytes behind it
        // still hold data that a decoder may read.
        std::uint16_t length;
        Bytes body;
        // An entry with an empty list is not the same as no entry: {"bFlags", {}} demands that the
        // member is dumped and has no nodes, whereas a missing entry only demands that the member,
        // if dumped, has none.
        std::vector<std::pair<std::string, Lines>> members;
    };

    // `companions` go into the reply before the page; its section is the
    // last.
    void expectPageCases(std::uint8_t page, std::uint8_t subpage, char const* name, std::vector<PageCase> const& cases,
                         std::vector<Sim::FeaturePage> const& companions = {})
    {
        for (PageCase const& each : cases) {
            SCOPED_TRACE(each.label);
            std::vector<Sim::FeaturePage> reply = companions;
            // The fourth value overrides the length derived from the body. The page goes last, but
            // sections follow the dispatch order, so companions must belong to pages dispatched
            // earlier for the section to be the last one.
            reply.push_back({page, subpage, each.body, each.length});
            fetch(reply);
            // A fatal assertion returns from this helper only. That skips the remaining cases of
            // this call, while the test that called it goes on with its next statement. The count
            // comes first so that back() has an element to refer to.
            ASSERT_EQ(sectionNames().size(), companions.size() + 1);
            ASSERT_EQ(sectionNames().back(), name);
            NodePtr const section = children(root).back();
            for (auto const& [member, expected] : each.members) {
                // This check is needed because the loop below visits only members that are
                // present: a listed member missing from the dump would otherwise go unnoticed. A
                // member that was found holds an AttributeMap as its value, and that type is what
                // is tested here.
                EXPECT_TRUE(Operations::ReadDeviceDiagnosticInfo::findComposite(section, member.c_str())->second.value.type() ==
                            typeid(AttributeMap))
                    << member << " is not dumped";
            }
            for (NodePtr const& child : children(section)) {
                // The page header is a MEMBER_STRUCTURE with an instance as its child, not bit
                // nodes, so it is left out of the comparison.
                if (child->first != Tree::ATTR_NAME_MEMBER) {
                    continue;
                }
                std::string const member = text(child, Tree::ATTR_NAME_NAME);
                // The list starts empty and is filled only if the case names this member. That is
                // how annotations on an unlisted member, such as one whose length gate should have
                // stayed shut, turn into a failure.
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

    Operations::ReadDeviceDiagnosticInfo reader;
    // Belongs to the latest fetch. A node taken from an earlier fetch is not part of this tree, so
    // tests look their sections up again after each fetch.
    NodePtr root;
};

// ---- The fetch -----------------------------------------------------------------

TEST_F(FeaturePageDump, OneReadOfTheFeaturePagesFeedsEveryDecoderInDispatchOrder)
{
    // Every page of 1/1 to 7/1 in reverse order, each byte A5h (the RAID
    // level map 800004A5h), a page no decoder knows, then 3/1 again with
    // other flags: the first 3/1 counts.
    Bytes const cacheSizes = {0xA5, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0xA5};
    // The reverse order shows that the order of the sections comes from the dispatch and not from
    // the reply. A5h is binary 1010 0101, so bits 0, 2, 5 and 7 are set and 1, 3, 4 and 6 are
    // clear, which exercises both states of the known bits and the unknown sweep with one value.
    // The map bytes A5 04 00 80 are low byte first and make 800004A5h, with bits 0, 2, 5, 7, 10
    // and 31 set.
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
    // Byte 6 carries the 61h by which the command was found, and bytes 7 and 8 ask for 0200h, high
    // byte first, which is 512 bytes. The page walk has that same bound.
    EXPECT_EQ(sent.front().cdb, (Bytes{0x26, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x61, 0x02, 0x00, 0x00}));
    // Counts the BMIC commands of every kind, so a decoder that issued some other command of its
    // own would fail here even though the count for 61h stays at one.
    EXPECT_EQ(ciss->BmicCommands().size(), 1u);

    // Twelve entries went in and ten sections come out: page 7Fh/7Fh has no decoder, and the
    // second 3/1 is not looked at once the first is found. The flags of 3/1 further down, with bit
    // 0 set, confirm that the A5h entry was used and not the 00h one.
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
    // Rows are looked up by page and member name, so their order is free; the order of nodes
    // inside a row is not. Known bits come first, then unknown set bits in ascending order. Some
    // set bits have no row entry on purpose: 1/3 shows bit 0 alone, the spares byte has no node
    // for bit 1, and the rate map of 5/1 sweeps bits 0 and 1 but not 5 to 7.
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
    // Translates a section's index into the short label used in the table. It must list the pages
    // in the same order as the section names expected above; the size check after it protects the
    // indexing in the loop.
    std::vector<std::string> const pageOrder = {"1/1", "1/2", "1/3", "2/1", "3/1", "4/1", "4/2", "5/1", "6/1", "7/1"};
    std::vector<NodePtr> const sections = children(all);
    ASSERT_EQ(sections.size(), pageOrder.size());
    std::size_t annotated = 0;
    for (std::size_t index = 0; index < sections.size(); ++index) {
        for (NodePtr const& child : children(sections[index])) {
            // Members without nodes are passed over here. If one of them should have had nodes,
            // the count after the loop comes out too low.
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
            // Catches nodes on a member that no row mentions, such as annotations on a reserved
            // byte.
            EXPECT_TRUE(listed) << pageOrder[index] << " " << name << " has nodes";
        }
    }
    // The other direction: a row that met no annotated member leaves the count short. Together
    // with the check inside the loop, table and dump must agree on exactly which members carry
    // nodes.
    EXPECT_EQ(annotated, members.size());
}

// A failed read must add one SENSE_FEATURE structure holding its error fields and nothing else.
// The first case fails below the command level and yields a single field, EINVAL being 22 or 16h.
// The second gets an answer with a check condition, so the record holds command status, SCSI
// status and the sense triple 05h/24h/00h, which SCSI defines as illegal request, invalid field in
// CDB.
TEST_F(FeaturePageDump, AFailedReadLeavesOnlyItsRecord)
{
    struct Case {
        char const* label;
        // Takes the setup so that each case can reach either the driver or the simulated
        // controller. The conversion from the test object works although the fixture inherits the
        // setup as protected, because the call is made from inside a class derived from it.
        std::function<void(SimulatedControllerSetup&)> fail;
        Lines record;
    };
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
        // A valid page is on offer in both cases. Without the fault a backup section would appear,
        // so its absence can be put down to the failed read.
        description.featurePages = Sim::FeaturePagesImage({{3, 1, {0x01}, {}}});
        newController();
        // The fault is armed after the controller is built and right before the read. fetch() does
        // both in one go and leaves no room for this, so its steps are written out here.
        each.fail(*this);
        root = DumpTree::newNode(Tree::ATTR_NAME_DIAGNOSTIC_DATA, AttributeMap());
        auto& array = dynamic_cast<Schema::ArrayController&>(*controller);
        reader.GetFeaturePagesData(array, array, root);
        // A single child means that no page section was added next to the record. It also makes
        // front() valid in the comparison that follows.
        ASSERT_EQ(children(root).size(), 1u);
        EXPECT_EQ(canonicalTree(children(root).front()), each.record);
        ciss->ClearFailure(Sim::SENSE_FEATURE_PAGES_KEY);
    }
}

// Sense key 6 is unit attention, and 29h with qualifier 0 reports a power-on or reset. The
// condition is passing, so the command layer pauses and repeats the read; the dump must show the
// page and no error record.
TEST_F(FeaturePageDump, AUnitAttentionIsWaitedOutByTheCommand)
{
    description.featurePages = Sim::FeaturePagesImage({{3, 1, {0x01}, {}}});
    newController();
    // Queued behind the construction of the controller, so that the feature page read is what
    // meets the check condition and the repeat gets the normal answer.
    ciss->QueueReply(Sim::CheckCondition(Sim::FixedSense(6, 0x29, 0)));
    // Drops pauses recorded up to this point, so the comparison below sees those of the read
    // alone.
    sim.ClearSleeps();
    root = DumpTree::newNode(Tree::ATTR_NAME_DIAGNOSTIC_DATA, AttributeMap());
    auto& array = dynamic_cast<Schema::ArrayController&>(*controller);
    reader.GetFeaturePagesData(array, array, root);
    // One pause, then the repeated read answers.
    EXPECT_EQ(sim.Sleeps(), std::vector<std::uint32_t>{2000});
    EXPECT_EQ(sectionNames(), Lines{"SENSE_FEATURE_PAGE_3_BACKUP_SUB_PAGE_1"});
}

// ---- The page walk ---------------------------------------------------------------

TEST_F(FeaturePageDump, TheWalkStaysInsideTheTotalLengthAndTheFirst512Bytes)
{
    struct Case {
        char const* label;
        std::vector<Sim::FeaturePage> pages;
        std::optional<std::uint16_t> totalLength;
        Lines sections;
    };
    Sim::FeaturePage const backup{3, 1, {0x01}, {}};
    // Without a body the page takes just its 4 header bytes, one byte less than the page above.
    // The pair places the limit exactly between "header fits" and "body fits".
    Sim::FeaturePage const emptyBackup{3, 1, {}, {}};
    Lines const found = {"SENSE_FEATURE_PAGE_3_BACKUP_SUB_PAGE_1"};
    // The reply header fills bytes 0 to 3, so the first page header ends at byte 7: a total of 7
    // is too short, 8 admits the empty page, and the one-byte body would need 9. Larger totals are
    // cut to 512: an empty page at 508 ends exactly there, one with a body would need 513. The
    // filler with length FFF0h moves the walk from 4 to FFF8h, far beyond the limit, so the backup
    // page behind it is never reached.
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
        // The total length goes into the reply header as given, even where it contradicts the
        // pages, since the walk has to cope with what a controller announces.
        fetch(each.pages, each.totalLength);
        EXPECT_EQ(sectionNames(), each.sections);
    }
}

// Keeps the 512-byte bound of the walk apart from the size of the read. Here both the transfer and
// the announced total are 600, so neither of them is what stops the walk before the entry at 512.
TEST_F(FeaturePageDump, ALargerRecordedReadSizeAddsNothingPastByte511)
{
    // The reply grows to the 600 bytes recorded for the opcode; the entries
    // beyond the first 512 bytes are not looked at.
    Bytes reply = Sim::FeaturePagesImage(placedAt(508, {7, 1, {}, {}}), 600);
    // The reply must really have 600 bytes before the next step, which writes into bytes 512 to
    // 516 without extending the vector.
    reply.resize(600, 0);
    Bytes const beyond = {3, 1, 1, 0, 0x01};  // page 3/1 at 512
    std::copy(beyond.begin(), beyond.end(), reply.begin() + 512);
    newController();
    // Replaces the answer of the controller just built. The image is patched by hand here, so it
    // is not supplied through the description.
    ciss->SetAnswer(Sim::SENSE_FEATURE_PAGES_KEY, reply);
    auto& array = dynamic_cast<Schema::ArrayController&>(*controller);
    BMICDevice& bmic = array;
    // The recorded size decides how much the next command with this opcode asks for; the transfer
    // length of 600 checked below is the proof.
    bmic.WriteSizeToCacheFor(0x61, 600);
    root = DumpTree::newNode(Tree::ATTR_NAME_DIAGNOSTIC_DATA, AttributeMap());
    reader.GetFeaturePagesData(array, array, root);
    ASSERT_EQ(commandsOf(0x61).size(), 1u);
    // Without this check the test would also pass for an ordinary 512-byte read, in which the
    // entry at 512 never arrives and nothing about the walk is shown.
    EXPECT_EQ(commandsOf(0x61).front().transferLength, 600);
    EXPECT_EQ(sectionNames(), Lines{"SENSE_FEATURE_PAGE_7_ENCRYPTION_SUB_PAGE_1"});
    // The page at 508 ends with its header at byte 511. Its flag byte would lie at 512, so the
    // header structure is the one thing dumped, and the flag member is missing altogether rather
    // than shown without nodes.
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
    // 21h sets bits 0 and 5, one known and one unknown. With length 0 the member is still dumped
    // from the byte that lies there, but the gate of at least 1 keeps the annotations away, hence
    // the empty list in place of no entry.
    expectPageCases(1, 1, "SENSE_FEATURE_PAGE_1_CACHE_SUBPAGE_1",
                    {{"21h", 1, {0x21}, {{"bFlags", bits({0, 1, 2, 3, 4}, "10000") + unknown({5})}}},
                     {"FFh", 1, {0xFF}, {{"bFlags", bits({0, 1, 2, 3, 4}, "11111") + unknown({5, 6, 7})}}},
                     {"length 0", 0, {0xFF}, {{"bFlags", {}}}}});
}

TEST_F(FeaturePageDump, Page1Subpage2LUCache)
{
    // Sets the first and last byte of the 20-byte body and leaves the rest zero. Those two hold
    // the annotated members: flags at index 0 and supported line sizes at index 19.
    auto const body = [](std::uint8_t flags, std::uint8_t sizes) {
        Bytes page(20, 0);
        page[0] = flags;
        page[19] = sizes;
        return page;
    };
    Lines const flags80 = bits(BYTE_BITS, "00000001");
    // The sizes byte is the twentieth of the body, so length 19 leaves it without nodes and length
    // 20 opens it. 0Ah sets bits 1 and 3: bit 1 is known and gives "1=1", bit 3 gives "3?". F8h
    // sets bits 3 to 7 and leaves the three known bits clear.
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
    // The page reports a length of 1, yet the section has its full 24 bytes (4 of header, 20 of
    // body) and lists all its members. What is dumped follows the layout; the reported length
    // decides only about annotations.
    Lines const lines = canonicalTree(children(root).front());
    EXPECT_EQ(lines.front(), "STRUCTURE {NAME=t:SENSE_FEATURE_PAGE_1_CACHE_SUBPAGE_2_LU_CACHE, SIZE=u64:24}");
    EXPECT_EQ(childNames(children(root).front()),
              (Lines{"PageHeader", "bFlags", "bLUCacheVersion", "dwMaxStripSize", "dwMinStripSize", "dwMaxStripeSize",
                     "dwMinStripeSize", "bSupportedCacheLineSizes"}));
}

TEST_F(FeaturePageDump, Page1Subpage3Cache)
{
    // All eight bits are set and a single node is expected: this decoder has no sweep, so bits 1
    // to 7 leave no trace.
    expectPageCases(1, 3, "SENSE_FEATURE_PAGE_1_CACHE_SUBPAGE_3",
                    {{"FFh", 1, {0xFF}, {{"bFlags", bits({0}, "1")}}}});
}

TEST_F(FeaturePageDump, Page2Subpage1RAID)
{
    Bytes const allSet(8, 0xFF);
    Lines const flagsSet = bits(BYTE_BITS, "11111111");
    // Bit 1 is set as well but has neither a meaning nor an unknown node, since the sweep starts
    // at bit 3.
    Lines const sparesSet = bits({0, 2}, "11") + unknown({3, 4, 5, 6, 7});
    std::vector<int> const levels = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    Lines const levelsSet = bits(levels, "11111111111") +
                            unknown({11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31});
    // Lengths 1, 2 and 3 each open one more flag byte, and 4 adds nothing because the fourth byte
    // is reserved. Length 5 reaches just the first byte of the map, yet the decoder reads all
    // four. In the "RAID 60 alone" case the map bytes 00 01 00 00, low byte first, make 0100h,
    // which is bit 8. The 29 nodes of the last case are 8 + 8 + 2 + 11.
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
    // FEh is the counterpart of 81h: the known bit is clear and each other bit is set, so the
    // sweep must report bits 1 to 7 while bit 0 still gets its node with state 0.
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
    // The body holds bFlags1, bMonitoringFlags, an unannotated byte and bFlags2. Length 3 covers
    // the unannotated byte but not bFlags2, which opens at 4. In the last case 50h sets bits 4 and
    // 6, both outside the four known monitoring bits, so four clear nodes are followed by two
    // unknown ones.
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
    // Length 1 opens the first member alone. With length 3 the two annotated members give eight
    // nodes each, three known and five unknown, and the third byte, also FFh, gives none.
    expectPageCases(4, 2, "SENSE_FEATURE_PAGE_4_BACKGROUND_SUB_PAGE_2_ERASE",
                    {{"length 1, 0Ah", 1, {0x0A, 0xFF, 0xFF}, {{"bWriteEraseSupport", bits({0, 1, 2}, "010") + unknown({3})}}},
                     {"16 nodes, lock byte not annotated", 3, {0xFF, 0xFF, 0xFF},
                      {{"bWriteEraseSupport", allSet}, {"bSanitizeEraseSupport", allSet}}}});
}

TEST_F(FeaturePageDump, Page5Subpage1Connectivity)
{
    std::vector<int> const rates = {2, 3, 4};
    Lines const clear = bits(BYTE_BITS, "00000000");
    // The rate map is the fourth body byte but shares the gate of bFlags2, so length 2 already
    // annotates it from beyond the reported length. Its known bits are 2 to 4 and its sweep covers
    // bits 0 and 1; E0h sets bits 5 to 7 and therefore adds nothing. The counts in the labels are
    // 8 + 4 + 3 = 15 for 1Ch and 8 + 8 + 5 = 21 with all bits set.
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
    // Each flag byte is tried with the others clear, so a decoder that took its bits from a
    // neighbouring byte would show. 02h in the third byte sets its known bit 1, and FCh sets just
    // the six bits that have no meaning.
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
    // At length 0 the FFh behind the header must not be annotated. The case lists no member, and
    // the helper then demands that whatever is dumped has no nodes.
    expectPageCases(7, 1, "SENSE_FEATURE_PAGE_7_ENCRYPTION_SUB_PAGE_1",
                    {{"80h", 1, {0x80}, {{"bFlags1", bits(BYTE_BITS, "00000001")}}}, {"length 0", 0, {0xFF}, {}}});
}

TEST_F(FeaturePageDump, Page8SubpagesIO)
{
    Sim::FeaturePage const io{8, 1, {0x00}, {}};
    // The four support bytes come first, followed by three 16-bit transfer sizes, which makes the
    // 10 bytes that the layout adds to the header.
    Sim::FeaturePage const aio{8, 2, {0x0F, 0x0F, 0x0F, 0x0F, 0, 0, 0, 0, 0, 0}, {}};
    // Subpage 2 is looked for only behind subpage 1.
    fetch({aio});
    // The reply contains a valid 8/2 page, so the empty result shows that the lookup of subpage 2
    // depends on subpage 1 being there.
    EXPECT_EQ(sectionNames(), Lines{});
    fetch({io});
    EXPECT_EQ(sectionNames(), Lines{"SENSE_FEATURE_PAGE_8_IO_SUB_PAGE_1"});
    // Subpage 1 comes second in the reply and reports length 0, so it has no annotations. That is
    // still enough for subpage 2 to be looked for, and the sections appear in dispatch order with
    // subpage 1 first.
    fetch({aio, {8, 1, {0xFF}, 0}});
    EXPECT_EQ(sectionNames(), (Lines{"SENSE_FEATURE_PAGE_8_IO_SUB_PAGE_1", "SENSE_FEATURE_PAGE_8_IO_SUB_PAGE_2"}));
    EXPECT_TRUE(children(Operations::ReadDeviceDiagnosticInfo::findComposite(children(root).front(), "bFlags")).empty());
    // Section IO, layout AIO.
    EXPECT_EQ(canonicalTree(children(root).back()).front(),
              "STRUCTURE {NAME=t:SENSE_FEATURE_PAGE_8_IO_SUB_PAGE_2, SIZE=u64:14}");
    EXPECT_EQ(childNames(children(root).back()),
              (Lines{"PageHeader", "bFWAIOReadSupport", "bDriverAIOReadSupport", "bFWAIOWriteSupport",
                     "bDriverAIOWriteSupport", "wMaxAIOTransferSizeWithCryptoToSASSata",
                     "wMaxAIOTransferSizeWithCryptoToNVME", "wMaxAIOTransferSizeWithCryptoToRAID550660"}));

    std::vector<int> const flagBits = {0, 1, 2, 3, 5};
    // Bit 4 belongs to neither the known bits nor the sweep. With FFh that leaves five known and
    // two unknown nodes, and 10h, which sets bit 4 alone, looks the same as 00h.
    expectPageCases(8, 1, "SENSE_FEATURE_PAGE_8_IO_SUB_PAGE_1",
                    {{"00h", 1, {0x00}, {{"bFlags", bits(flagBits, "00000")}}},
                     {"FFh: 7 nodes, none for bit 4", 1, {0xFF}, {{"bFlags", bits(flagBits, "11111") + unknown({6, 7})}}},
                     {"10h", 1, {0x10}, {{"bFlags", bits(flagBits, "00000")}}}});

    std::vector<int> const levels = {0, 1, 2, 3};
    Lines const allLevels = bits(levels, "1111");
    Bytes const fourF(10, 0x0F);
    // Each length opens the support bytes it covers, one by one. 05h sets bits 0 and 2 and gives
    // "1010"; F0h leaves the four levels clear and gives four unknown nodes. The six FFh bytes of
    // the 16-node case fill the transfer sizes and must stay without annotations. Page 8/1 goes
    // along as companion, since 8/2 would not be found without it.
    expectPageCases(8, 2, "SENSE_FEATURE_PAGE_8_IO_SUB_PAGE_2",
                    {{"length 0", 0, fourF, {}},
                     {"length 2", 2, fourF, {{"bFWAIOReadSupport", allLevels}, {"bDriverAIOReadSupport", allLevels}}},
                     {"length 3", 3, fourF,
                      {{"bFWAIOReadSupport", allLevels}, {"bDriverAIOReadSupport", allLevels},
                       {"bFWAIOWriteSupport", allLevels}}},
                     {"length 10, four 0Fh: 16 nodes", 10, {0x0F, 0x0F, 0x0F, 0x0F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
                      {{"bFWAIOReadSupport", allLevels}, {"bDriverAIOReadSupport", allLevels},
                       {"bFWAIOWriteSupport", allLevels}, {"bDriverAIOWriteSupport", allLevels}}},
                     {"05h, F0h", 4, {0x05, 0xF0, 0x00, 0x00},
                      {{"bFWAIOReadSupport", bits(levels, "1010")},
                       {"bDriverAIOReadSupport", bits(levels, "0000") + unknown({4, 5, 6, 7})},
                       {"bFWAIOWriteSupport", bits(levels, "0000")},
                       {"bDriverAIOWriteSupport", bits(levels, "0000")}}}},
                    {io});
}

TEST_F(FeaturePageDump, Page9Subpage1PowerManagement)
{
    Bytes const allSet = {0xFF, 0xFF, 0xFF};
    Lines const modesSet = bits({0, 1, 2}, "111") + unknown({3, 4, 5, 6, 7});
    // Sub-command bits 0 to 2 are neither known nor swept.
    Lines const subCommandsSet = bits({3}, "1") + unknown({4, 5, 6, 7});
    // Length 256 is 0100h, whose low byte is zero: a gate that looked at the low byte alone would
    // treat it as length 0. The body is padded to that size because the walk refuses a page that
    // runs past the reply. In the case with 07h three bits of the sub-command byte are set, and
    // still a single node for the clear bit 3 is expected.
    expectPageCases(9, 1, "SENSE_FEATURE_PAGE_9_POWER_MANAGEMENT_SUB_PAGE_1",
                    {{"length 0", 0, allSet, {}},
                     {"length 1", 1, allSet, {{"bPowerModeSupportBitmap", modesSet}}},
                     {"length 2", 2, allSet, {{"bPowerModeSupportBitmap", modesSet}, {"bSurvivalModeFlag", modesSet}}},
                     {"length 256", 256, padded(allSet, 256),
                      {{"bPowerModeSupportBitmap", modesSet},
                       {"bSurvivalModeFlag", modesSet},
                       {"bPowerModeSubCommandSupportBitmap", subCommandsSet}}},
                     {"00h, survival 05h, sub-commands 07h", 3, {0x00, 0x05, 0x07},
                      {{"bPowerModeSupportBitmap", bits({0, 1, 2}, "000")},
                       {"bSurvivalModeFlag", bits({0, 1, 2}, "101")},
                       {"bPowerModeSubCommandSupportBitmap", bits({3}, "0")}}},
                     {"sub-commands F8h", 3, {0x00, 0x00, 0xF8},
                      {{"bPowerModeSupportBitmap", bits({0, 1, 2}, "000")},
                       {"bSurvivalModeFlag", bits({0, 1, 2}, "000")},
                       {"bPowerModeSubCommandSupportBitmap", subCommandsSet}}}});
}

TEST_F(FeaturePageDump, PagesA1B1AndD1)
{
    // For these small pages one known bit is followed by a sweep over the other seven. The three
    // groups below are independent calls, each building its own controllers, so their order does
    // not matter.
    expectPageCases(0x0A, 1, "SENSE_FEATURE_PAGE_A_SOFTWARE_RAID_SUB_PAGE_1",
                    {{"00h", 1, {0x00}, {{"bFlags1", bits({0}, "0")}}},
                     {"FFh", 1, {0xFF}, {{"bFlags1", bits({0}, "1") + unknown({1, 2, 3, 4, 5, 6, 7})}}},
                     {"length 0", 0, {0xFF}, {}}});
    expectPageCases(0x0B, 1, "SENSE_FEATURE_PAGE_B_KLOMBAR_SUB_PAGE_1",
                    {{"81h", 1, {0x81}, {{"bFlags1", bits({0}, "1") + unknown({7})}}}});
    // The reserved byte and the strip size are only rendered.
    expectPageCases(0x0D, 1, "SENSE_FEATURE_PAGE_D_NVME_SUB_PAGE_1",
                    {{"02h", 4, {0x02, 0xFF, 0xFF, 0xFF}, {{"bNVMeFlags", bits({0, 1}, "01")}}},
                     {"84h", 1, {0x84, 0xFF, 0xFF, 0xFF}, {{"bNVMeFlags", bits({0, 1}, "00") + unknown({2, 7})}}}});
}

TEST_F(FeaturePageDump, PageC1Misc)
{
    Bytes const clear(8, 0x00);
    // The known bits of the first three flag bytes have gaps, and the gaps produce nothing even
    // when set: bits 2, 3 and 5 to 7 in bFlags1, bit 2 in bFlags2 and bit 0 in bFlags3. bFlags4
    // has a meaning for each bit.
    Lines const flags1 = bits({0, 1, 4}, "000");
    Lines const flags2 = bits({0, 1, 3, 4, 5, 6, 7}, "0000000");
    Lines const flags3 = bits({1, 2, 3, 4, 5, 6, 7}, "0000000");
    Lines const flags4 = bits(BYTE_BITS, "00000000");
    // No sweeps; the reserved byte and the bytes at 8 to 10 change nothing.
    Bytes const others = {0x00, 0x00, 0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0x00};
    // The flag bytes sit at body positions 0, 1, 3 and 7 and open at lengths 1, 2, 4 and 8. The 25
    // nodes are 3 + 7 + 7 + 8. Length 0100h again guards against a gate on the low byte. In the
    // last case 04h and 01h hit the gaps of bFlags2 and bFlags3, so both look clear, while 02h
    // sets bit 1 of bFlags4.
    expectPageCases(0x0C, 1, "SENSE_FEATURE_PAGE_C_MISC_SUB_PAGE_1",
                    {{"length 0", 0, Bytes(8, 0xFF), {}},
                     {"length 1", 1, clear, {{"bFlags1", flags1}}},
                     {"length 2", 2, clear, {{"bFlags1", flags1}, {"bFlags2", flags2}}},
                     {"length 4", 4, clear, {{"bFlags1", flags1}, {"bFlags2", flags2}, {"bFlags3", flags3}}},
                     {"length 8, all zero: 25 nodes", 8, others,
                      {{"bFlags1", flags1}, {"bFlags2", flags2}, {"bFlags3", flags3}, {"bFlags4", flags4}}},
                     {"length 0100h", 0x0100, padded(clear, 0x0100),
                      {{"bFlags1", flags1}, {"bFlags2", flags2}, {"bFlags3", flags3}, {"bFlags4", flags4}}},
                     {"FFh, 04h, 01h, 02h", 8, {0xFF, 0x04, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02},
                      {{"bFlags1", bits({0, 1, 4}, "111")},
                       {"bFlags2", flags2},
                       {"bFlags3", flags3},
                       {"bFlags4", bits(BYTE_BITS, "01000000")}}}});
    // Bit 1 of bFlags4 takes the report-variant pair.
    for (std::uint8_t const flags4Byte : {0x02, 0xFD}) {
        // FDh is the complement of 02h: first bit 1 is the only one set, then the only one clear.
        // A meaning tied to the wrong bit would show in one of the two rounds.
        fetch({{0x0C, 1, {0, 0, 0, 0, 0, 0, 0, flags4Byte}, {}}});
        std::vector<NodePtr> const nodes =
            children(Operations::ReadDeviceDiagnosticInfo::findComposite(children(root).front(), "bFlags4"));
        // Nodes follow the bit order, so index 1 is bit 1. The fatal check keeps the access below
        // within the list.
        ASSERT_EQ(nodes.size(), 8u);
        bool const set = flags4Byte == 0x02;
        EXPECT_EQ(canonicalTree(nodes[1]),
                  Lines{known(1, set ? 1 : 0, DM::ATTR_NAME_FLAG4,
                              set ? "ATTR_VALUE_FLAG4_PERSISTENT_REPORT_VARIANT_ID_SUPPORTED_TRUE"
                                  : "ATTR_VALUE_FLAG4_PERSISTENT_REPORT_VARIANT_ID_SUPPORTED_FALSE")});
    }
}

TEST_F(FeaturePageDump, PageE2PerformDeviceMgmt)
{
    // Its one known bit's number is held as unsigned 32-bit.
    auto const requery = [](int state) {
        // The u32 tag makes this node differ from the form shortBits recognises, so it comes back
        // as its full line and the expectation has to be the full line too. The unknown bits of
        // the same member keep the u8 form and are shortened as usual.
        return "BIT_POSITION {BIT_VALUE=i32:" + std::to_string(state) + ", META_VALUE=(ATTR_NAME_SUPPORTED_DETAIL_BITS, t:" +
               (state == 1 ? "ATTR_VALUE_SUPPORTED_DETAIL_BITS_REQUERY_SUPPORTED"
                           : "ATTR_VALUE_SUPPORTED_DETAIL_BITS_REQUERY_NOT_SUPPORTED") +
               "), VALUE=u32:0}";
    };
    std::vector<int> upper;
    for (int bit = 1; bit < 32; ++bit) {
        upper.push_back(bit);
    }
    Bytes const allSet = {0x42, 0xFF, 0xFF, 0xFF, 0xFF};
    // The first body byte, 42h here, has no annotation, and the 32-bit word follows it. Length 1
    // covers just that byte. Length 2 opens the word, and all four of its bytes are read. The
    // bytes 01 00 00 80, low byte first, make 80000001h: the known bit 0 and the unknown bit 31.
    expectPageCases(0x0E, 2, "SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_2_PERFORM_DEVICE_MGMT",
                    {{"length 1", 1, allSet, {}},
                     {"length 2, the word read whole", 2, allSet,
                      {{"dwDetailBitsSupported", Lines{requery(1)} + unknown(upper)}}},
                     {"0", 5, {0x42, 0, 0, 0, 0}, {{"dwDetailBitsSupported", {requery(0)}}}},
                     {"01 00 00 80", 5, {0x42, 0x01, 0x00, 0x00, 0x80},
                      {{"dwDetailBitsSupported", Lines{requery(1)} + unknown({31})}}}});
}

TEST_F(FeaturePageDump, PageE3OutOfBandMessaging)
{
    std::vector<int> const subCommands = {0, 1, 2, 3, 4};
    // One gate, a length above 1, for all three members.
    Bytes const body = {0x99, 0x10, 0x03, 0x01, 0xFF};
    // The member called "reserved" has no known bits, only a sweep, so 01h gives the single entry
    // "0?". With 00h it has no nodes at all, which is why the last case does not list it.
    std::vector<std::pair<std::string, Lines>> const annotated = {
        {"bSubcommandsSupported", bits(subCommands, "00001")},
        {"bInterfacesEnabled", bits({0, 1}, "11")},
        {"reserved", unknown({0})}};
    // 10h sets bit 4, the last of the five known sub-commands. E0h sets bits 5 to 7 and FCh bits 2
    // to 7, so in both members the known bits are clear and the sweep starts right behind them.
    expectPageCases(0x0E, 3, "SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_3_OOB_COMMAND",
                    {{"length 1", 1, body, {}},
                     {"length 2: all three", 2, body, annotated},
                     {"E0h, FCh, reserved 00h", 5, {0x99, 0xE0, 0xFC, 0x00, 0x00},
                      {{"bSubcommandsSupported", bits(subCommands, "00000") + unknown({5, 6, 7})},
                       {"bInterfacesEnabled", bits({0, 1}, "00") + unknown({2, 3, 4, 5, 6, 7})}}}});
}

TEST_F(FeaturePageDump, PageE4E5AndE6)
{
    // Collects bits 3 to 15. The word of page E/4 is 32 bits wide: 08 00 01 00 makes 00010008h,
    // and its bit 16 must not appear. With all bits set the count is therefore 3 + 13 = 16 and not
    // 32.
    std::vector<int> sweep;
    for (int bit = 3; bit < 16; ++bit) {
        sweep.push_back(bit);
    }
    // Swept up to bit 15 only.
    expectPageCases(0x0E, 4, "SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_4_ID_CONTROLLER",
                    {{"length 0", 0, Bytes(4, 0xFF), {}},
                     {"08 00 01 00", 1, {0x08, 0x00, 0x01, 0x00}, {{"bFlags1", bits({0, 1, 2}, "000") + unknown({3})}}},
                     {"all set: 16 nodes", 4, Bytes(4, 0xFF), {{"bFlags1", bits({0, 1, 2}, "111") + unknown(sweep)}}}});
    expectPageCases(0x0E, 5, "SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_5_CONTROLLER_PARAMETERS",
                    {{"length 0", 0, {0xFF}, {}},
                     {"F8h", 1, {0xF8}, {{"bFlags1", bits({0, 1, 2}, "000") + unknown({3, 4, 5, 6, 7})}}}});
    // The first and third bytes hold FFh in both cases and must not be annotated. The support byte
    // is the second one and needs a length of 2; 02h sets its bit 1.
    expectPageCases(0x0E, 6, "SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_6_OFA",
                    {{"length 1", 1, {0xFF, 0xFF, 0xFF}, {}},
                     {"02h", 2, {0xFF, 0x02, 0xFF}, {{"bOFASupport", bits({0, 1, 2}, "010")}}}});
}

TEST_F(FeaturePageDump, PageE7BackplaneDiscoveryProtocol)
{
    // Per entry: bits 0 to 2, its unknown bits 3 to 5, bits 6 and 7.
    auto const entry = [](std::string const& low, std::vector<int> const& odd, std::string const& high) {
        // The unknown bits of an entry stand between its own known bits, not behind the whole
        // member as elsewhere, so each of the sixteen entries has to be assembled separately and
        // then joined in order.
        return bits({0, 1, 2}, low) + unknown(odd) + bits({6, 7}, high);
    };
    // Builds the 19 bytes of the page: sixteen protocol entries, then sub-commands, flags and link
    // widths. The first entry is set apart from the fill value. F0h leaves the four known
    // sub-commands clear and sets four unknown bits, FEh sets everything except the one known
    // flag, and 05h sets link-width bits 0 and 2.
    auto const body = [](std::uint16_t first, std::uint8_t fill) {
        Bytes page(19, fill);
        page[0] = static_cast<std::uint8_t>(first);
        page[16] = 0xF0;
        page[17] = 0xFE;
        page[18] = 0x05;
        return page;
    };
    // Five known bits for each of sixteen entries make the 80 nodes that one member carries in the
    // all-zero case.
    Lines allClear;
    for (int i = 0; i < 16; ++i) {
        allClear = allClear + entry("000", {}, "00");
    }
    Lines entry5 = {};
    for (int i = 0; i < 16; ++i) {
        entry5 = entry5 + entry("000", i == 5 ? std::vector<int>{3, 4, 5} : std::vector<int>{}, "00");
    }
    Bytes entry5Body = body(0, 0);
    // 38h sets bits 3, 4 and 5, the three that have no meaning in an entry. They must appear
    // within the nodes of entry 5, which checks that the sweep is done per entry.
    entry5Body[5] = 0x38;
    Lines entry0 = entry("111", {}, "11");
    for (int i = 1; i < 16; ++i) {
        entry0 = entry0 + entry("000", {}, "00");
    }
    // C7h is binary 1100 0111: the five known bits are set and the three unknown ones clear, the
    // reverse of 38h. In the link widths 88h sets bits 3 and 7 and leaves the three known bits
    // clear.
    Bytes links88 = body(0xC7, 0);
    links88[18] = 0x88;
    Lines const subCommands = bits({0, 1, 2, 3}, "0000") + unknown({4, 5, 6, 7});
    // The length gates the entries alone.
    expectPageCases(0x0E, 7, "SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_7_BP_DISCOVERY_PROTOCOL",
                    {{"length 0", 0, body(0xFF, 0xFF),
                      {{"bSupportedSubCommands", subCommands},
                       {"bFlags", bits({0}, "0")},
                       {"bLinkWidthSupport", bits({0, 1, 2}, "101")}}},
                     {"sixteen zero entries: 80 nodes", 1, body(0, 0),
                      {{"bAllowedProtocols", allClear},
                       {"bSupportedSubCommands", subCommands},
                       {"bFlags", bits({0}, "0")},
                       {"bLinkWidthSupport", bits({0, 1, 2}, "101")}}},
                     {"entry 5 = 38h", 16, entry5Body,
                      {{"bAllowedProtocols", entry5},
                       {"bSupportedSubCommands", subCommands},
                       {"bFlags", bits({0}, "0")},
                       {"bLinkWidthSupport", bits({0, 1, 2}, "101")}}},
                     {"entry 0 = C7h, link widths 88h", 19, links88,
                      {{"bAllowedProtocols", entry0},
                       {"bSupportedSubCommands", subCommands},
                       {"bFlags", bits({0}, "0")},
                       {"bLinkWidthSupport", bits({0, 1, 2}, "000") + unknown({3, 7})}}}});
}

TEST_F(FeaturePageDump, PageE8ManufacturingDataOnTheMemberItself)
{
    // For this page the meaning is an attribute of the member and not a child node, so
    // expectPageCases cannot check it and the full line is compared. A null meaning stands for a
    // member that must show no META_VALUE.
    struct Case {
        char const* label;
        std::uint16_t length;
        std::uint8_t id;
        char const* meaning;
    };
    // 0 and 1 have meanings of their own; 2 and 255 both take the unknown text. The last case uses
    // the known value 1 with length 0, so it is the closed gate and not the value that keeps the
    // meaning away.
    std::vector<Case> const cases = {
        {"OEM 0", 1, 0, "ATTR_VALUE_MANUFACTURING_DATA_OEM_ID_DEFAULT"},
        {"OEM 1", 1, 1, "ATTR_VALUE_MANUFACTURING_DATA_OEM_ID_1"},
        {"OEM 2", 1, 2, "ATTR_VALUE_MANUFACTURING_DATA_OEM_ID_UNKNOWN"},
        {"OEM 255", 1, 255, "ATTR_VALUE_MANUFACTURING_DATA_OEM_ID_UNKNOWN"},
        {"length 0", 0, 1, nullptr},
    };
    for (Case const& each : cases) {
        SCOPED_TRACE(each.label);
        fetch({{0x0E, 8, {each.id}, each.length}});
        ASSERT_EQ(sectionNames(), Lines{"SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_8_MANUFACTURING_DATA_COMMAND"});
        // Four characters and the terminating zero are needed, for instance "0xFF", so eight bytes
        // are enough for any 8-bit value.
        char value[8];
        std::snprintf(value, sizeof(value), "0x%02X", each.id);
        std::string const rendered = std::string("NAME=t:bOEMID, OFFSET=u64:4, SIZE=u64:1, TYPE=t:BYTE, VALUE=t:") + value;
        // Attributes are in alphabetical order, so META_VALUE stands before NAME and can be put in
        // front of the rendered text, with its separator included. Without a meaning the prefix is
        // empty and the plain rendering remains.
        std::string const meta = each.meaning == nullptr
                                     ? std::string()
                                     : std::string("META_VALUE=(ATTR_NAME_MANUFACTURING_DATA_OEM_ID, t:") +
                                           each.meaning + "), ";
        // The member keeps its rendering and gains no child.
        EXPECT_EQ(canonicalTree(Operations::ReadDeviceDiagnosticInfo::findComposite(children(root).front(), "bOEMID")),
                  Lines{"MEMBER {" + meta + rendered + "}"});
    }
}

TEST_F(FeaturePageDump, PageE0DSpdmSetBitsOnly)
{
    // These nodes have no BIT_VALUE because they exist only for set bits. shortBits does not take
    // them for the known form and returns the whole line, so their meanings are compared here too.
    auto const setBit = [](int bit, char const* meta, char const* value) {
        return "BIT_POSITION {META_VALUE=(" + std::string(meta) + ", t:" + value + "), VALUE=u8:" + std::to_string(bit) +
               "}";
    };
    Lines const slotInfo = {setBit(1, "ATTR_NAME_SPDM_GET_SLOT_INFO_COMMAND_SUPPORTED",
                                   "ATTR_VALUE_SPDM_GET_SLOT_INFO_COMMAND_SUPPORTED_TRUE")};
    Lines const securityCertificate = {setBit(3, "ATTR_NAME_SPDM_SET_SECURITY_CERTIFICATE_COMMAND_SUPPORTED",
                                              "ATTR_VALUE_SPDM_SET_SECURITY_CERTIFICATE_COMMAND_SUPPORTED_TRUE")};
    Lines const all = Lines{setBit(0, "ATTR_NAME_SPDM_GET_CONTROLLER_INFO_COMMAND_SUPPORTED",
                                   "ATTR_VALUE_SPDM_GET_CONTROLLER_INFO_COMMAND_SUPPORTED_TRUE")} +
                      slotInfo +
                      Lines{setBit(2, "ATTR_NAME_SPDM_GET_SLOT_CERTIFICATE_COMMAND_SUPPORTED",
                                   "ATTR_VALUE_SPDM_GET_SLOT_CERTIFICATE_COMMAND_SUPPORTED_TRUE")} +
                      securityCertificate +
                      Lines{setBit(4, "ATTR_NAME_SPDM_SET_INVALIDATE_SLOT_COMMAND_SUPPORTED",
                                   "ATTR_VALUE_SPDM_SET_INVALIDATE_SLOT_COMMAND_SUPPORTED_TRUE")};
    // Page value 00h has no nodes even though the gate is open, unlike pages whose known bits also
    // show when clear. 0Ah sets bits 1 and 3 and gives those two nodes, and with FFh bits 5 to 7
    // add nothing.
    expectPageCases(0x0E, 0x0D, "SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_0D_SPDM_COMMAND",
                    {{"length 0", 0, {0xFF}, {}},
                     {"00h", 1, {0x00}, {}},
                     {"FFh: five, no sweep", 1, {0xFF}, {{"bFlags", all}}},
                     {"0Ah", 1, {0x0A}, {{"bFlags", slotInfo + securityCertificate}}}});
}

TEST_F(FeaturePageDump, Page10Subpage1PLDM)
{
    auto const body = [](std::uint8_t enabled, std::uint64_t flags) {
        Bytes page = {enabled};
        for (int i = 0; i < 8; ++i) {
            // The 64-bit word is laid out low byte first behind the enable byte, nine bytes in
            // all. 8000h therefore becomes 00h followed by 80h and must be read back as bit 15.
            page.push_back(static_cast<std::uint8_t>(flags >> (8 * i)));
        }
        return page;
    };
    std::vector<int> known19;
    for (int bit = 0; bit < 19; ++bit) {
        known19.push_back(bit);
    }
    // The same nineteen known bits serve all the cases: bits 19 to 63 have no meaning and no
    // unknown node, so even with all 64 bits set nineteen nodes are expected.
    Lines const flagsClear = bits(known19, std::string(19, '0'));
    // No sweeps; the word counts while any bit of the enable byte is set.
    expectPageCases(0x10, 1, "SENSE_FEATURE_PAGE_10_PLDM_SUB_PAGE_1",
                    {{"length 0", 0, body(0xFF, ~0ull), {}},
                     {"length 1, 01h", 1, body(0x01, ~0ull), {{"bPLDMEnabled", bits({0}, "1")}}},
                     {"enable 00h", 9, body(0x00, ~0ull), {{"bPLDMEnabled", bits({0}, "0")}}},
                     {"enable 02h", 2, body(0x02, 0), {{"bPLDMEnabled", bits({0}, "0")}, {"qwFlags", flagsClear}}},
                     {"all 64 bits", 9, body(0x01, ~0ull),
                      {{"bPLDMEnabled", bits({0}, "1")}, {"qwFlags", bits(known19, std::string(19, '1'))}}},
                     {"8000h", 9, body(0x01, 0x8000),
                      {{"bPLDMEnabled", bits({0}, "1")}, {"qwFlags", bits(known19, "0000000000000001000")}}}});
}

TEST_F(FeaturePageDump, Page11Subpage1ManagedSED)
{
    // 06h sets the second and third of the known bits and leaves the first clear, and 28h sets
    // bits 3 and 5, both unknown. The known bits do not depend on one another: bits 1 and 2 are
    // reported as set although bit 0 is clear.
    expectPageCases(0x11, 1, "SENSE_FEATURE_PAGE_11_COMMAND_SUB_PAGE_1_MANAGED_SED",
                    {{"length 0", 0, {0xFF}, {}},
                     {"06h", 1, {0x06}, {{"bFeatureFlags", bits({0, 1, 2}, "011")}}},
                     {"FFh", 1, {0xFF}, {{"bFeatureFlags", bits({0, 1, 2}, "111") + unknown({3, 4, 5, 6, 7})}}},
                     {"28h", 1, {0x28}, {{"bFeatureFlags", bits({0, 1, 2}, "000") + unknown({3, 5})}}}});
}

TEST_F(FeaturePageDump, EveryDecoderInOneReplyWithTheMeaningOfEveryBit)
{
    // All 26 decoders' pages (8/2 too) in reverse order.
    Bytes protocols(16, 0x82);
    // The first entry, 45h, sets bits 0, 2 and 6; the other fifteen, 82h, set bits 1 and 7. The
    // two are opposites in the five known bits, so both meanings of each bit are seen on one page,
    // and neither value sets an unknown bit.
    protocols[0] = 0x45;
    Bytes e7 = protocols;
    e7.insert(e7.end(), {0x05, 0x01, 0x02});
    // The values are picked so that neighbouring known bits mostly differ, which exposes swapped
    // meanings. The 27 pages take 123 body bytes and 108 header bytes, with the reply header 235
    // in all, so the 512-byte bound plays no part. Pages 1/1 to 7/1 are zero here because the
    // first test compares their meanings.
    NodePtr const all = fetch({{0x11, 1, {0x2D}, {}},
                               {0x10, 1, {0x01, 0xAA, 0xAA, 0x02, 0, 0, 0, 0, 0}, {}},
                               {0x0E, 0x0D, {0x15}, {}},
                               {0x0E, 8, {0x01}, {}},
                               {0x0E, 7, e7, {}},
                               {0x0E, 6, {0x77, 0x05, 0x01}, {}},
                               {0x0E, 5, {0x02}, {}},
                               {0x0E, 4, {0x05, 0, 0, 0}, {}},
                               {0x0E, 3, {0x99, 0x1A, 0x01, 0x00, 0x00}, {}},
                               {0x0E, 2, {0x42, 0x01, 0, 0, 0}, {}},
                               {0x0D, 1, {0x01, 0x00, 0x00, 0x10}, {}},
                               {0x0C, 1, {0x11, 0xA9, 0x00, 0x54, 0, 0, 0, 0x55}, {}},
                               {0x0B, 1, {0x00}, {}},
                               {0x0A, 1, {0x01}, {}},
                               {9, 1, {0x05, 0x02, 0x08}, {}},
                               {8, 2, {0x05, 0x0A, 0x00, 0x0F, 0, 0, 0, 0, 0, 0}, {}},
                               {8, 1, {0x2A}, {}},
                               {7, 1, {0x00}, {}},
                               {6, 1, {0, 0, 0}, {}},
                               {5, 1, {0, 0, 0, 0}, {}},
                               {4, 2, {0, 0, 0}, {}},
                               {4, 1, {0, 0, 0, 0}, {}},
                               {3, 1, {0x00}, {}},
                               {2, 1, Bytes(8, 0), {}},
                               {1, 3, {0x00}, {}},
                               {1, 2, Bytes(20, 0), {}},
                               {1, 1, {0x00}, {}}});
    EXPECT_EQ(sectionNames(), (Lines{"SENSE_FEATURE_PAGE_1_CACHE_SUBPAGE_1",
                                     "SENSE_FEATURE_PAGE_1_CACHE_SUBPAGE_2_LU_CACHE",
                                     "SENSE_FEATURE_PAGE_1_CACHE_SUBPAGE_3",
                                     "SENSE_FEATURE_PAGE_2_RAID_SUB_PAGE_1",
                                     "SENSE_FEATURE_PAGE_3_BACKUP_SUB_PAGE_1",
                                     "SENSE_FEATURE_PAGE_4_BACKGROUND_SUB_PAGE_1",
                                     "SENSE_FEATURE_PAGE_4_BACKGROUND_SUB_PAGE_2_ERASE",
                                     "SENSE_FEATURE_PAGE_5_CONNECTIVITY_SUB_PAGE_1",
                                     "SENSE_FEATURE_PAGE_6_DRIVE_SUB_PAGE_1",
                                     "SENSE_FEATURE_PAGE_7_ENCRYPTION_SUB_PAGE_1",
                                     "SENSE_FEATURE_PAGE_8_IO_SUB_PAGE_1",
                                     "SENSE_FEATURE_PAGE_8_IO_SUB_PAGE_2",
                                     "SENSE_FEATURE_PAGE_9_POWER_MANAGEMENT_SUB_PAGE_1",
                                     "SENSE_FEATURE_PAGE_A_SOFTWARE_RAID_SUB_PAGE_1",
                                     "SENSE_FEATURE_PAGE_B_KLOMBAR_SUB_PAGE_1",
                                     "SENSE_FEATURE_PAGE_C_MISC_SUB_PAGE_1",
                                     "SENSE_FEATURE_PAGE_D_NVME_SUB_PAGE_1",
                                     "SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_2_PERFORM_DEVICE_MGMT",
                                     "SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_3_OOB_COMMAND",
                                     "SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_4_ID_CONTROLLER",
                                     "SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_5_CONTROLLER_PARAMETERS",
                                     "SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_6_OFA",
                                     "SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_7_BP_DISCOVERY_PROTOCOL",
                                     "SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_8_MANUFACTURING_DATA_COMMAND",
                                     "SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_0D_SPDM_COMMAND",
                                     "SENSE_FEATURE_PAGE_10_PLDM_SUB_PAGE_1",
                                     "SENSE_FEATURE_PAGE_11_COMMAND_SUB_PAGE_1_MANAGED_SED"}));

    auto const k = [](int bit, int state, char const* meta, char const* value) { return known(bit, state, meta, value); };
    char const* const FLAG = "ATTR_NAME_FLAG";
    char const* const PROTOCOL = "ATTR_NAME_BP_DISCOVERY_PROTOCOL";
    // Gives the nodes of one protocol entry, with one argument per known bit in the order 0, 1, 2,
    // 6, 7. Each state picks both the number in the node and the matching text, so the two cannot
    // drift apart.
    auto const protocolEntry = [&](int autodetect, int ubm, int sgpio, int vpp, int direct) {
        return Lines{k(0, autodetect, PROTOCOL, autodetect ? "ATTR_VALUE_BP_DISCOVERY_PROTOCOL_AUTODETECT_SUPPORTED"
                                                           : "ATTR_VALUE_BP_DISCOVERY_PROTOCOL_AUTODETECT_NOT_SUPPORTED"),
                     k(1, ubm, PROTOCOL, ubm ? "ATTR_VALUE_BP_DISCOVERY_PROTOCOL_UBM_SAS_SATA_SUPPORTED"
                                             : "ATTR_VALUE_BP_DISCOVERY_PROTOCOL_UBM_SAS_SATA_NOT_SUPPORTED"),
                     k(2, sgpio, PROTOCOL, sgpio ? "ATTR_VALUE_BP_DISCOVERY_PROTOCOL_SGPIO_SUPPORTED"
                                                 : "ATTR_VALUE_BP_DISCOVERY_PROTOCOL_SGPIO_NOT_SUPPORTED"),
                     k(6, vpp, PROTOCOL, vpp ? "ATTR_VALUE_BP_DISCOVERY_PROTOCOL_VPP_SUPPORTED"
                                             : "ATTR_VALUE_BP_DISCOVERY_PROTOCOL_VPP_NOT_SUPPORTED"),
                     k(7, direct, PROTOCOL, direct ? "ATTR_VALUE_BP_DISCOVERY_PROTOCOL_DIRECT_ATTACH_SUPPORTED"
                                                   : "ATTR_VALUE_BP_DISCOVERY_PROTOCOL_DIRECT_ATTACH_NOT_SUPPORTED")};
    };
    Lines protocolLines = protocolEntry(1, 0, 1, 1, 0);
    for (int i = 1; i < 16; ++i) {
        protocolLines = protocolLines + protocolEntry(0, 1, 0, 0, 1);
    }
    // The four support bytes of page 8/2 share one set of meanings, so a string of four states
    // describes each of them: "1010" stands for 05h and "0101" for 0Ah.
    auto const raid = [&](std::string const& states) {
        char const* const supported[] = {"ATTR_VALUE_FLAG_RAID_0_SUPPORTED", "ATTR_VALUE_FLAG_RAID_1_10_1N_SUPPORTED",
                                         "ATTR_VALUE_FLAG_RAID_5_50_SUPPORTED", "ATTR_VALUE_FLAG_RAID_6_60_SUPPORTED"};
        char const* const missing[] = {"ATTR_VALUE_FLAG_RAID_0_NOT_SUPPORTED", "ATTR_VALUE_FLAG_RAID_1_10_1N_NOT_SUPPORTED",
                                       "ATTR_VALUE_FLAG_RAID_5_50_NOT_SUPPORTED", "ATTR_VALUE_FLAG_RAID_6_60_NOT_SUPPORTED"};
        Lines lines;
        for (int bit = 0; bit < 4; ++bit) {
            int const state = states.at(static_cast<std::size_t>(bit)) == '1' ? 1 : 0;
            lines.push_back(k(bit, state, FLAG, state ? supported[bit] : missing[bit]));
        }
        return lines;
    };
    // Rows are in bit order, with the enabled text first and the disabled text second. The loop
    // below therefore takes column 0 for a set bit and column 1 for a clear one.
    char const* const PLDM_FLAGS[][2] = {
        {"ATTR_VALUE_FLAG_BASIC_READ_ENABLED", "ATTR_VALUE_FLAG_BASIC_READ_DISABLED"},
        {"ATTR_VALUE_FLAG_STORAGE_CONTROLLER_COLLECTION_ENABLED", "ATTR_VALUE_FLAG_STORAGE_CONTROLLER_COLLECTION_DISABLED"},
        {"ATTR_VALUE_FLAG_STORAGE_DEVICE_REGISTRY_ALERTS_ENABLED", "ATTR_VALUE_FLAG_STORAGE_DEVICE_REGISTRY_ALERTS_DISABLED"},
        {"ATTR_VALUE_FLAG_DELETE_VOLUME_ENABLED", "ATTR_VALUE_FLAG_DELETE_VOLUME_DISABLED"},
        {"ATTR_VALUE_FLAG_CREATE_VOLUME_ENABLED", "ATTR_VALUE_FLAG_CREATE_VOLUME_DISABLED"},
        {"ATTR_VALUE_FLAG_SECURE_ERASE_ENABLED", "ATTR_VALUE_FLAG_SECURE_ERASE_DISABLED"},
        {"ATTR_VALUE_FLAG_PATCH_VOLUME_CACHE_POLICY_ENABLED", "ATTR_VALUE_FLAG_PATCH_VOLUME_CACHE_POLICY_DISABLED"},
        {"ATTR_VALUE_FLAG_SPARE_MANAGEMENT_ENABLED", "ATTR_VALUE_FLAG_SPARE_MANAGEMENT_DISABLED"},
        {"ATTR_VALUE_FLAG_CONTROLLER_RATES_ENABLED", "ATTR_VALUE_FLAG_CONTROLLER_RATES_DISABLED"},
        {"ATTR_VALUE_FLAG_RESET_TO_DEFAULT_ENABLED", "ATTR_VALUE_FLAG_RESET_TO_DEFAULT_DISABLED"},
        {"ATTR_VALUE_FLAG_CHASSIS_FABRIC_SUPPORT_ENABLED", "ATTR_VALUE_FLAG_CHASSIS_FABRIC_SUPPORT_DISABLED"},
        {"ATTR_VALUE_FLAG_UBM_FIRMWARE_UPDATE_ENABLED", "ATTR_VALUE_FLAG_UBM_FIRMWARE_UPDATE_DISABLED"},
        {"ATTR_VALUE_FLAG_DRIVE_FIRMWARE_UPDATE_ENABLED", "ATTR_VALUE_FLAG_DRIVE_FIRMWARE_UPDATE_DISABLED"},
        {"ATTR_VALUE_FLAG_HBA_DRIVES_AS_VOLUMES_ENABLED", "ATTR_VALUE_FLAG_HBA_DRIVES_AS_VOLUMES_DISABLED"},
        {"ATTR_VALUE_FLAG_REDFISH_RESOURCE_EVENTS_ENABLED", "ATTR_VALUE_FLAG_REDFISH_RESOURCE_EVENTS_DISABLED"},
        {"ATTR_VALUE_FLAG_ASYNC_SENSOR_EVENTS_ENABLED", "ATTR_VALUE_FLAG_ASYNC_SENSOR_EVENTS_DISABLED"},
        {"ATTR_VALUE_FLAG_SMBUS_SUPPORT_ENABLED", "ATTR_VALUE_FLAG_SMBUS_SUPPORT_DISABLED"},
        {"ATTR_VALUE_FLAG_REDFISH_METRICS_ENABLED", "ATTR_VALUE_FLAG_REDFISH_METRICS_DISABLED"},
        {"ATTR_VALUE_FLAG_PRIVELEGE_TOKEN_ENABLED", "ATTR_VALUE_FLAG_PRIVELEGE_TOKEN_DISABLED"},
    };
    Lines pldmLines;
    for (int bit = 0; bit < 19; ++bit) {
        // 2AAAAh is the flag word sent above as AA AA 02, low byte first. Its odd bits from 1 to
        // 17 are set, so the nineteen flags alternate, beginning and ending with a clear one.
        int const state = (0x2AAAA >> bit) & 1;
        pldmLines.push_back(k(bit, state, FLAG, PLDM_FLAGS[bit][state ? 0 : 1]));
    }
    auto const setOnly = [](int bit, char const* meta, char const* value) {
        return "BIT_POSITION {META_VALUE=(" + std::string(meta) + ", t:" + value + "), VALUE=u8:" + std::to_string(bit) +
               "}";
    };
    struct Member {
        char const* section;
        char const* member;
        Lines nodes;
    };
    // Compares full lines, which covers what the short form in the page tests leaves out: the name
    // and text of each meaning. The states follow from the bytes sent. For page C/1, 11h sets bits
    // 0 and 4, A9h bits 0, 3, 5 and 7, 54h bits 2, 4 and 6, and 55h bits 0, 2, 4 and 6. Page 11/1
    // received 2Dh and ends with two unknown bits, 3 and 5.
    std::vector<Member> const members = {
        {"SENSE_FEATURE_PAGE_8_IO_SUB_PAGE_1", "bFlags",
         {k(0, 0, FLAG, "ATTR_VALUE_FLAG_FLEXIBLE_LATENCY_SCHEDULER_NOT_SUPPORTED"),
          k(1, 1, FLAG, "ATTR_VALUE_FLAG_IO_BYPASS_SUPPORTED"),
          k(2, 0, FLAG, "ATTR_VALUE_FLAG_WRITE_VERIFY_SWITCH_NOT_SUPPORTED"),
          k(3, 1, FLAG, "ATTR_VALUE_FLAG_IO_ACCEL_ADVANCED_WRITES_SUPPORTED"),
          k(5, 1, FLAG, "ATTR_VALUE_FLAG_CBE_ON_NVME_SUPPORTED")}},
        {"SENSE_FEATURE_PAGE_8_IO_SUB_PAGE_2", "bFWAIOReadSupport", raid("1010")},
        {"SENSE_FEATURE_PAGE_8_IO_SUB_PAGE_2", "bDriverAIOReadSupport", raid("0101")},
        {"SENSE_FEATURE_PAGE_8_IO_SUB_PAGE_2", "bFWAIOWriteSupport", raid("0000")},
        {"SENSE_FEATURE_PAGE_8_IO_SUB_PAGE_2", "bDriverAIOWriteSupport", raid("1111")},
        {"SENSE_FEATURE_PAGE_9_POWER_MANAGEMENT_SUB_PAGE_1", "bPowerModeSupportBitmap",
         {k(0, 1, "ATTR_NAME_POWER_MODE_SUPPORT_MAP", "ATTR_VALUE_POWER_MODE_SUPPORT_MAP_MAX_PERFORMANCE_SUPPORTED"),
          k(1, 0, "ATTR_NAME_POWER_MODE_SUPPORT_MAP", "ATTR_VALUE_POWER_MODE_SUPPORT_MAP_MIN_POWER_NOT_SUPPORTED"),
          k(2, 1, "ATTR_NAME_POWER_MODE_SUPPORT_MAP", "ATTR_VALUE_POWER_MODE_SUPPORT_MAP_BALANCED_SUPPORTED")}},
        {"SENSE_FEATURE_PAGE_9_POWER_MANAGEMENT_SUB_PAGE_1", "bSurvivalModeFlag",
         {k(0, 0, "ATTR_NAME_SURVIVAL_MODE_FLAG", "ATTR_VALUE_SURVIVAL_MODE_FLAG_SURVIVAL_MODE_NOT_SUPPORTED"),
          k(1, 1, "ATTR_NAME_SURVIVAL_MODE_FLAG", "ATTR_VALUE_SURVIVAL_MODE_FLAG_SURVIVAL_MODE_CONFIGURABLE"),
          k(2, 0, "ATTR_NAME_SURVIVAL_MODE_FLAG", "ATTR_VALUE_SURVIVAL_MODE_FLAG_SURVIVAL_MODE_NOT_ALWAYS_ENABLED")}},
        {"SENSE_FEATURE_PAGE_9_POWER_MANAGEMENT_SUB_PAGE_1", "bPowerModeSubCommandSupportBitmap",
         {k(3, 1, "ATTR_NAME_POWER_MODE_SUB_CMD_GET_DEFAULT_MODE_FLAG",
            "ATTR_VALUE_POWER_MODE_SUB_CMD_GET_DEFAULT_MODE_FLAG_ENABLED")}},
        {"SENSE_FEATURE_PAGE_A_SOFTWARE_RAID_SUB_PAGE_1", "bFlags1",
         {k(0, 1, "ATTR_NAME_FLAG1", "ATTR_VALUE_FLAG1_CONTROLLER_IS_SOFTWARE_RAID")}},
        {"SENSE_FEATURE_PAGE_B_KLOMBAR_SUB_PAGE_1", "bFlags1",
         {k(0, 0, "ATTR_NAME_FLAG1", "ATTR_VALUE_FLAG1_SMR_VIRTUALIZATION_NOT_SUPPORTED")}},
        {"SENSE_FEATURE_PAGE_C_MISC_SUB_PAGE_1", "bFlags1",
         {k(0, 1, "ATTR_NAME_FLAG1", "ATTR_VALUE_FLAG1_DIAGNOSTIC_MODE_ENABLED"),
          k(1, 0, "ATTR_NAME_FLAG1", "ATTR_VALUE_FLAG1_32_MB_EXPAND_FIX_NOT_SUPPORTED"),
          k(4, 1, "ATTR_NAME_FLAG1", "ATTR_VALUE_FLAG1_INCONSISTENCY_EVENT_NOTIFICATION_CONTROL_SUPPORTED")}},
        {"SENSE_FEATURE_PAGE_C_MISC_SUB_PAGE_1", "bFlags2",
         {k(0, 1, "ATTR_NAME_FLAG2", "ATTR_VALUE_FLAG2_VOD_SUPPORTED"),
          k(1, 0, "ATTR_NAME_FLAG2", "ATTR_VALUE_FLAG2_ACE_NOT_SUPPORTED"),
          k(3, 1, "ATTR_NAME_FLAG2", "ATTR_VALUE_FLAG2_MOVE_LUN_SUPPORTED"),
          k(4, 0, "ATTR_NAME_FLAG2", "ATTR_VALUE_FLAG2_LUN_PROFILING_NOT_SUPPORTED"),
          k(5, 1, "ATTR_NAME_FLAG2", "ATTR_VALUE_FLAG2_SIGNED_FIRMWARE_REQUIRED_TRUE"),
          k(6, 0, "ATTR_NAME_FLAG2", "ATTR_VALUE_FLAG2_SUPPORTS_SETTING_DCACHE_ERROR_HANDLING_FALSE"),
          k(7, 1, "ATTR_NAME_FLAG2", "ATTR_VALUE_FLAG2_SUPPORTS_SETTING_ICACHE_ERROR_HANDLING_TRUE")}},
        {"SENSE_FEATURE_PAGE_C_MISC_SUB_PAGE_1", "bFlags3",
         {k(1, 0, "ATTR_NAME_FLAG3", "ATTR_VALUE_FLAG3_FAMILY_ID_SUPPORTED_FALSE"),
          k(2, 1, "ATTR_NAME_FLAG3", "ATTR_VALUE_FLAG3_MISSING_DRIVE_COUNT_SUPPORTED_TRUE"),
          k(3, 0, "ATTR_NAME_FLAG3", "ATTR_VALUE_FLAG3_CONTROLLER_SUPPORTS_SS_PERIOD_FALSE"),
          k(4, 1, "ATTR_NAME_FLAG3", "ATTR_VALUE_FLAG3_CONTROLLER_SUPPORTS_OFA_TRUE"),
          k(5, 0, "ATTR_NAME_FLAG3", "ATTR_VALUE_FLAG3_UEFI_CLI_UTILITY_AVAILABLE_FALSE"),
          k(6, 1, "ATTR_NAME_FLAG3", "ATTR_VALUE_FLAG3_CONTROLLER_SHOULD_BE_FLASHED_ONCE_TRUE"),
          k(7, 0, "ATTR_NAME_FLAG3", "ATTR_VALUE_FLAG3_DEBUG_TOKEN_SUPPORTED_FALSE")}},
        {"SENSE_FEATURE_PAGE_C_MISC_SUB_PAGE_1", "bFlags4",
         {k(0, 1, "ATTR_NAME_FLAG4", "ATTR_VALUE_FLAG4_PERSISTENT_EVENT_LOG_SUPPORTED_TRUE"),
          k(1, 0, "ATTR_NAME_FLAG4", "ATTR_VALUE_FLAG4_PERSISTENT_REPORT_VARIANT_ID_SUPPORTED_FALSE"),
          k(2, 1, "ATTR_NAME_FLAG4", "ATTR_VALUE_FLAG4_PERSISTENT_HANG_DETECTION_SUPPORTED_TRUE"),
          k(3, 0, "ATTR_NAME_FLAG4", "ATTR_VALUE_FLAG4_PERSISTENT_LOG_ACROSS_WARM_BOOT_SUPPORTED_FALSE"),
          k(4, 1, "ATTR_NAME_FLAG4", "ATTR_VALUE_FLAG4_PERSISTENT_LOG_ACROSS_COLD_BOOT_SUPPORTED_TRUE"),
          k(5, 0, "ATTR_NAME_FLAG4", "ATTR_VALUE_FLAG4_PERSISTENT_DRIVE_UNFAILING_SUPPORTED_FALSE"),
          k(6, 1, "ATTR_NAME_FLAG4", "ATTR_VALUE_FLAG4_PERSISTENT_EVENT_COALESCING_STATUS_REPORTING_TRUE"),
          k(7, 0, "ATTR_NAME_FLAG4", "ATTR_VALUE_FLAG4_PERSISTENT_LOG_POLICY_CHANGE_SUPPORTED_FALSE")}},
        {"SENSE_FEATURE_PAGE_D_NVME_SUB_PAGE_1", "bNVMeFlags",
         {k(0, 1, "ATTR_NAME_NVME_FLAG", "ATTR_VALUE_NVME_FLAG_NVME_SUPPORTED"),
          k(1, 0, "ATTR_NAME_NVME_FLAG", "ATTR_VALUE_NVME_FLAG_NVME_CONFIGURATION_NOT_SUPPORTED")}},
        {"SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_2_PERFORM_DEVICE_MGMT", "dwDetailBitsSupported",
         {"BIT_POSITION {BIT_VALUE=i32:1, META_VALUE=(ATTR_NAME_SUPPORTED_DETAIL_BITS, "
          "t:ATTR_VALUE_SUPPORTED_DETAIL_BITS_REQUERY_SUPPORTED), VALUE=u32:0}"}},
        {"SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_3_OOB_COMMAND", "bSubcommandsSupported",
         {k(0, 0, "ATTR_NAME_SUBCOMMAND_SUPPORTED", "ATTR_VALUE_SUBCOMMAND_SUPPORTED_PBSI_SET_NOT_SUPPORTED"),
          k(1, 1, "ATTR_NAME_SUBCOMMAND_SUPPORTED", "ATTR_VALUE_SUBCOMMAND_SUPPORTED_PBSI_GET_SUPPORTED"),
          k(2, 0, "ATTR_NAME_SUBCOMMAND_SUPPORTED", "ATTR_VALUE_SUBCOMMAND_SUPPORTED_MCTP_GET_NOT_SUPPORTED"),
          k(3, 1, "ATTR_NAME_SUBCOMMAND_SUPPORTED", "ATTR_VALUE_SUBCOMMAND_SUPPORTED_MCTP_SET_SUPPORTED"),
          k(4, 1, "ATTR_NAME_SUBCOMMAND_SUPPORTED", "ATTR_VALUE_SUBCOMMAND_SUPPORTED_SWITCH_OOB_MESSAGING_INTERFACE")}},
        {"SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_3_OOB_COMMAND", "bInterfacesEnabled",
         {k(0, 1, "ATTR_NAME_INTERFACES_ENABLED", "ATTR_VALUE_INTERFACES_ENABLED_PBSI_ENABLED"),
          k(1, 0, "ATTR_NAME_INTERFACES_ENABLED", "ATTR_VALUE_INTERFACES_ENABLED_MCTP_DISABLED")}},
        {"SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_4_ID_CONTROLLER", "bFlags1",
         {k(0, 1, "ATTR_NAME_ID_CONTROLLER_FLAG", "ATTR_VALUE_ID_CONTROLLER_FLAG_BOARD_CONFIG_HASH_SUPPORTED"),
          k(1, 0, "ATTR_NAME_ID_CONTROLLER_FLAG", "ATTR_VALUE_ID_CONTROLLER_FLAG_REBOOT_REASONS_FIELD_NOT_SUPPORTED"),
          k(2, 1, "ATTR_NAME_ID_CONTROLLER_FLAG", "ATTR_VALUE_ID_CONTROLLER_FLAG_MARKETING_REVISION_MINOR_SUPPORTED")}},
        {"SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_5_CONTROLLER_PARAMETERS", "bFlags1",
         {k(0, 0, "ATTR_NAME_FLAG1", "ATTR_VALUE_FLAG1_CONNECTOR_MODE_CHANGE_AT_RUNTIME_NOT_SUPPORTED"),
          k(1, 1, "ATTR_NAME_FLAG1", "ATTR_VALUE_FLAG1_CONTROLLER_DRIVER_EVENT_NOTIFICATION_SUPPORTED"),
          k(2, 0, "ATTR_NAME_FLAG1", "ATTR_VALUE_FLAG1_CONTROLLER_PCIE_RELAXED_ORDERING_NOT_SUPPORTED")}},
        {"SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_6_OFA", "bOFASupport",
         {k(0, 1, "ATTR_NAME_FLAG1", "ATTR_VALUE_FLAG1_OFA_SUPPORTED"),
          k(1, 0, "ATTR_NAME_FLAG1", "ATTR_VALUE_FLAG1_OFA_NOT_ENABLED"),
          k(2, 1, "ATTR_NAME_FLAG1", "ATTR_VALUE_FLAG1_OFA_KSR_SUPPORTED")}},
        {"SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_7_BP_DISCOVERY_PROTOCOL", "bAllowedProtocols", protocolLines},
        {"SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_7_BP_DISCOVERY_PROTOCOL", "bSupportedSubCommands",
         {k(0, 1, "ATTR_NAME_BP_DISCOVERY_PROTOCOL_SUPPORTED_SUB_COMMAND",
            "ATTR_VALUE_BP_DISCOVERY_PROTOCOL_SUPPORTED_SUB_COMMAND_GET_CURRENT_SUPPORTED"),
          k(1, 0, "ATTR_NAME_BP_DISCOVERY_PROTOCOL_SUPPORTED_SUB_COMMAND",
            "ATTR_VALUE_BP_DISCOVERY_PROTOCOL_SUPPORTED_SUB_COMMAND_GET_NEXT_REBOOT_NOT_SUPPORTED"),
          k(2, 1, "ATTR_NAME_BP_DISCOVERY_PROTOCOL_SUPPORTED_SUB_COMMAND",
            "ATTR_VALUE_BP_DISCOVERY_PROTOCOL_SUPPORTED_SUB_COMMAND_SET_NEXT_REBOOT_SUPPORTED"),
          k(3, 0, "ATTR_NAME_BP_DISCOVERY_PROTOCOL_SUPPORTED_SUB_COMMAND",
            "ATTR_VALUE_BP_DISCOVERY_PROTOCOL_SUPPORTED_SUB_COMMAND_GET_DEFAULTS_NOT_SUPPORTED")}},
        {"SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_7_BP_DISCOVERY_PROTOCOL", "bFlags",
         {k(0, 1, "ATTR_NAME_SUPPORTED_BACKPLANES_FOR_DIRECT_ATTACH",
            "ATTR_VALUE_SUPPORTED_BACKPLANES_FOR_DIRECT_ATTACH_TRUE")}},
        {"SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_7_BP_DISCOVERY_PROTOCOL", "bLinkWidthSupport",
         {k(0, 0, "ATTR_NAME_PORT_LINK", "ATTR_VALUE_PORT_LINK_WIDTH_1_SUPPORTED_FALSE"),
          k(1, 1, "ATTR_NAME_PORT_LINK", "ATTR_VALUE_PORT_LINK_WIDTH_2_SUPPORTED_TRUE"),
          k(2, 0, "ATTR_NAME_PORT_LINK", "ATTR_VALUE_PORT_LINK_WIDTH_4_SUPPORTED_FALSE")}},
        {"SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_0D_SPDM_COMMAND", "bFlags",
         {setOnly(0, "ATTR_NAME_SPDM_GET_CONTROLLER_INFO_COMMAND_SUPPORTED",
                  "ATTR_VALUE_SPDM_GET_CONTROLLER_INFO_COMMAND_SUPPORTED_TRUE"),
          setOnly(2, "ATTR_NAME_SPDM_GET_SLOT_CERTIFICATE_COMMAND_SUPPORTED",
                  "ATTR_VALUE_SPDM_GET_SLOT_CERTIFICATE_COMMAND_SUPPORTED_TRUE"),
          setOnly(4, "ATTR_NAME_SPDM_SET_INVALIDATE_SLOT_COMMAND_SUPPORTED",
                  "ATTR_VALUE_SPDM_SET_INVALIDATE_SLOT_COMMAND_SUPPORTED_TRUE")}},
        {"SENSE_FEATURE_PAGE_10_PLDM_SUB_PAGE_1", "bPLDMEnabled",
         {k(0, 1, "ATTR_NAME_PLDM_ENABLED", "ATTR_VALUE_PLDM_ENABLED_TRUE")}},
        {"SENSE_FEATURE_PAGE_10_PLDM_SUB_PAGE_1", "qwFlags", pldmLines},
        {"SENSE_FEATURE_PAGE_11_COMMAND_SUB_PAGE_1_MANAGED_SED", "bFeatureFlags",
         {k(0, 1, "ATTR_NAME_MANAGED_SED_SUPPORTED", "ATTR_VALUE_MANAGED_SED_SUPPORTED_TRUE"),
          k(1, 0, "ATTR_NAME_MANAGED_SED_SUPPORTED", "ATTR_VALUE_MANAGED_SED_LOCAL_MODE_SUPPORTED_FALSE"),
          k(2, 1, "ATTR_NAME_MANAGED_SED_SUPPORTED", "ATTR_VALUE_MANAGED_SED_REMOTE_MODE_SUPPORTED_TRUE"),
          unknownBit(3), unknownBit(5)}},
    };
    std::size_t annotated = 0;
    std::vector<NodePtr> const sections = children(all);
    // The first ten sections, 1/1 to 7/1, carry nodes as well but have no rows in this table, so
    // the loop starts at 8/1. A section added to the dispatch order before that point would shift
    // this index and also the fixed index 23 used for page E/8 below.
    for (std::size_t index = 10; index < sections.size(); ++index) {
        std::string const section = text(sections[index], Tree::ATTR_NAME_NAME);
        for (NodePtr const& child : children(sections[index])) {
            // The OEM member of page E/8 has a meaning but no children, so it is passed over here
            // and compared on its own after the loop.
            if (child->first != Tree::ATTR_NAME_MEMBER || children(child).empty()) {
                continue;
            }
            std::string const name = text(child, Tree::ATTR_NAME_NAME);
            bool listed = false;
            for (Member const& member : members) {
                if (section == member.section && name == member.member) {
                    EXPECT_EQ(childLines(child), member.nodes) << section << " " << name;
                    listed = true;
                    ++annotated;
                }
            }
            EXPECT_TRUE(listed) << section << " " << name << " has nodes";
        }
    }
    // As in the first test, the count finds rows that met no member, while the check in the loop
    // finds nodes without a row.
    EXPECT_EQ(annotated, members.size());
    // E/8: the OEM meaning on the member itself.
    EXPECT_EQ(canonicalTree(Operations::ReadDeviceDiagnosticInfo::findComposite(sections.at(23), "bOEMID")).front(),
              "MEMBER {META_VALUE=(ATTR_NAME_MANUFACTURING_DATA_OEM_ID, t:ATTR_VALUE_MANUFACTURING_DATA_OEM_ID_1), "
              "NAME=t:bOEMID, OFFSET=u64:4, SIZE=u64:1, TYPE=t:BYTE, VALUE=t:0x01}");
}

TEST_F(FeaturePageDump, LayoutsRunningPastByte511KeepTheMembersInside)
{
    // E/7 at 496 with an announced body of 12 bytes: its 16 protocol
    // entries run past byte 511, so that member is neither dumped nor
    // annotated, nor are the three bytes after it.
    fetch(placedAt(496, {0x0E, 7, Bytes(12, 0xFF), {}}), 0xFFFF);
    // The page itself is accepted: its header starts at 496, and 496 + 4 + 12 is exactly 512. The
    // announced length fits while the layout of 19 body bytes does not, so the decision has to be
    // made member by member.
    ASSERT_EQ(sectionNames(), Lines{"SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_7_BP_DISCOVERY_PROTOCOL"});
    // The entries would occupy bytes 500 to 515. A member that is only partly inside is left out
    // whole, not shortened, and its annotation goes with it even though the length gate is open.
    EXPECT_EQ(childNames(children(root).front()), Lines{"PageHeader"});
    for (NodePtr const& member : children(children(root).front())) {
        EXPECT_EQ(children(member).size(), 1u);  // the header's instance alone
    }
    // 10/1 at 500 with 8 bytes announced: the enable byte is inside, the
    // flag word (bytes 505 to 512) is not.
    fetch(placedAt(500, {0x10, 1, Bytes(8, 0xFF), {}}), 0xFFFF);
    ASSERT_EQ(sectionNames(), Lines{"SENSE_FEATURE_PAGE_10_PLDM_SUB_PAGE_1"});
    NodePtr const pldm = children(root).front();
    // The enable byte is at 504 and is dumped. Bit 0 is set, so the flag word would be annotated
    // if it were there, but it misses the end by one byte.
    EXPECT_EQ(childNames(pldm), (Lines{"PageHeader", "bPLDMEnabled"}));
    EXPECT_EQ(shortBits(Operations::ReadDeviceDiagnosticInfo::findComposite(pldm, "bPLDMEnabled")), bits({0}, "1"));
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
    // At 504 the three flag bytes lie at 508 to 510, the reserved byte at 511 and the map outside;
    // length 4 would not open the map anyway. At 503 all moves down by one, so the map begins at
    // 511 and needs bytes up to 514. Here the gate is open at length 5, and only the end of the
    // reply keeps the map out.
    std::vector<Case> const cases = {
        {"at 504, length 4", 504, 4, {{"bFlags", set}, {"bFlags2", set}, {"bFlagsForSpares", spares}}},
        // The map's gate opens, but the map is not wholly inside.
        {"at 503, length 5", 503, 5, {{"bFlags", set}, {"bFlags2", set}, {"bFlagsForSpares", spares}}},
    };
    for (Case const& each : cases) {
        SCOPED_TRACE(each.label);
        // The body is as long as the announced length, and in both cases offset + 4 + length is
        // 512, so the walk just accepts the page.
        fetch(placedAt(each.offset, {2, 1, Bytes(each.length, 0xFF), {}}), 0xFFFF);
        ASSERT_EQ(sectionNames(), Lines{"SENSE_FEATURE_PAGE_2_RAID_SUB_PAGE_1"});
        NodePtr const section = children(root).front();
        // The exact list shows that the map is absent from the section, not merely without nodes,
        // and that the members before it are unaffected.
        EXPECT_EQ(childNames(section), (Lines{"PageHeader", "bFlags", "bFlags2", "bFlagsForSpares"}));
        for (auto const& [member, expected] : each.members) {
            EXPECT_EQ(shortBits(Operations::ReadDeviceDiagnosticInfo::findComposite(section, member.c_str())), expected)
                << member;
        }
    }
    // Its body past the end: no page.
    fetch(placedAt(504, {2, 1, Bytes(8, 0xFF), {}}), 0xFFFF);
    // The announced 8 bytes would end at 516. Unlike a layout that is longer than its page, a page
    // whose own length leaves the reply is rejected as a whole, so not even its header is dumped.
    EXPECT_EQ(sectionNames(), Lines{});
}

// ---- Through the controller dump -------------------------------------------------

TEST_F(FeaturePageDump, TheControllerDumpPutsThePagesRightAfterIdentifyController)
{
    description.information.yetMoreFlags = 1u << 20;
    description.fixedStructureLength = 1024;
    description.information.evenMoreFlags = 1u << 31;
    // Given in reverse again, so that the order seen in the whole dump also comes from the
    // dispatch. The description has to be complete before the controller is built in the next
    // step.
    description.featurePages = Sim::FeaturePagesImage({{5, 1, {0x01, 0x00}, {}}, {1, 1, {0x04}, {}}});
    newController();
    // Goes through visit, the entry point for a complete controller dump, instead of calling the
    // page reader directly. That is what shows where in the dump the pages are placed.
    Core::OperationReturn const result = reader.visit(dynamic_cast<Schema::ArrayController&>(*controller));
    // The tree is returned as a public value of the operation's result, so this test does not use
    // the fixture's root.
    Lines const names = childNames(result.getPublicValueFor(Tree::ATTR_NAME_DIAGNOSTIC_DATA).getAs<NodePtr>());
    // Makes begin() + 4 valid in the comparison below. Just the first four names are compared, so
    // structures that follow in the dump do not affect this test.
    ASSERT_GE(names.size(), 4u);
    EXPECT_EQ(Lines(names.begin(), names.begin() + 4),
              (Lines{"IDENTIFY_CONTROLLER", "SENSE_FEATURE_PAGE_1_CACHE_SUBPAGE_1",
                     "SENSE_FEATURE_PAGE_5_CONNECTIVITY_SUB_PAGE_1", "CACHE_CONFIG_STATUS"}));
}

}  // namespace

}  // namespace FeaturePageDumpTest
