// The annotation forms every dump shares, on hand-made member nodes:
// bit nodes in their states, null constants, the member form, and the
// number texts. Compared as canonical tree text.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command/structures/TypeProxy.h"
#include "diagnostics/DumpTestSupport.h"
#include "diagnostics/frame/DumpAnnotation.h"

namespace DumpAnnotationTest {

namespace {

using namespace DiagnosticsTest;
using DumpAnnotation::BitRow;
using Lines = std::vector<std::string>;

// A member node as ProcessStructure writes one.
NodePtr member()
{
    // The map is built anew for each call, so a test can annotate its node without changing the
    // one another case starts from. Sizes and offsets are given as 64-bit values because the
    // canonical text shows the type, as in u64:7.
    AttributeMap attributes;
    attributes[Tree::ATTR_NAME_TYPE] = Core::AttributeValue("BYTE");
    attributes[Tree::ATTR_NAME_SIZE] = Core::AttributeValue(std::uint64_t{1});
    attributes[Tree::ATTR_NAME_OFFSET] = Core::AttributeValue(std::uint64_t{7});
    attributes[Tree::ATTR_NAME_NAME] = Core::AttributeValue("bFlags");
    attributes[Tree::ATTR_NAME_VALUE] = Core::AttributeValue("0x05");
    return DumpTree::newNode(Tree::ATTR_NAME_MEMBER, attributes);
}

// The attributes appear sorted by name here, not in the order in which member() sets them.
constexpr char MEMBER_LINE[] = "MEMBER {NAME=t:bFlags, OFFSET=u64:7, SIZE=u64:1, TYPE=t:BYTE, VALUE=t:0x05}";

TEST(DumpAnnotationForms, BitNodesFollowTheRowsAndTheBitsState)
{
    // After the bit number and the meta name come the value for a set bit, the value for a clear
    // bit, the status for a set bit and the status for a clear bit. The last flag adds the bit
    // itself as BIT_VALUE. A state that has neither a usable meta value nor a status produces no
    // node.
    BitRow const rows[] = {
        {0, "M", "ON", "OFF"},                             // two states
        {1, "M", "SET_ONLY", nullptr, Tree::ATTR_VALUE_STATUS_WARNING},  // bit 1 clear: nothing
        {2, nullptr, "NO_META", nullptr, Tree::ATTR_VALUE_STATUS_CRITICAL},  // status without meta name
        {3, "M", nullptr, "CLEAR_ONLY"},                   // set: null meta value, nothing
        {4, "M", "BIT_VALUE", "BIT_VALUE_CLEAR", nullptr, Tree::ATTR_VALUE_STATUS_INFORMATIONAL, true},
    };
    struct Case {
        std::uint64_t value;
        Lines expected;
    };
    // 0x05 is binary 00101: bit 1 is clear and its row has nothing for that, so four nodes remain.
    // 0x1A is binary 11010: bit 2 is clear without a status and bit 3 is set without a value, so
    // three remain.
    std::vector<Case> const cases = {
        {0x05,  // bits 0 and 2 set
         {MEMBER_LINE, "  BIT_POSITION {META_VALUE=(M, t:ON), VALUE=u8:0}",
          "  BIT_POSITION {STATUS=t:ATTR_VALUE_STATUS_CRITICAL, VALUE=u8:2}",
          "  BIT_POSITION {META_VALUE=(M, t:CLEAR_ONLY), VALUE=u8:3}",
          "  BIT_POSITION {BIT_VALUE=i32:0, META_VALUE=(M, t:BIT_VALUE_CLEAR), STATUS=t:ATTR_VALUE_STATUS_INFORMATIONAL, "
          "VALUE=u8:4}"}},
        {0x1A,  // bits 1, 3 and 4 set
         {MEMBER_LINE, "  BIT_POSITION {META_VALUE=(M, t:OFF), VALUE=u8:0}",
          "  BIT_POSITION {META_VALUE=(M, t:SET_ONLY), STATUS=t:ATTR_VALUE_STATUS_WARNING, VALUE=u8:1}",
          "  BIT_POSITION {BIT_VALUE=i32:1, META_VALUE=(M, t:BIT_VALUE), VALUE=u8:4}"}},
    };
    for (Case const& each : cases) {
        SCOPED_TRACE(each.value);
        NodePtr const node = member();
        // The bits come from the value passed in, not from the node's own VALUE text. With 0x1A
        // the member line still reads 0x05.
        DumpAnnotation::addBitNodes(node, each.value, rows);
        EXPECT_EQ(canonicalTree(node), each.expected);
    }
}

// Meta name and status can each be given or null, and the four cases cover the combinations. The
// entries already in the node must survive in all of them.
TEST(DumpAnnotationForms, MemberFormKeepsTheDumpEntries)
{
    struct Case {
        char const* metaName;
        char const* status;
        std::string expected;
    };
    std::vector<Case> const cases = {
        {"ATTR_NAME_MODE", Tree::ATTR_VALUE_STATUS_CRITICAL,
         "MEMBER {META_VALUE=(ATTR_NAME_MODE, t:CODE_TEXT), NAME=t:bFlags, OFFSET=u64:7, SIZE=u64:1, "
         "STATUS=t:ATTR_VALUE_STATUS_CRITICAL, TYPE=t:BYTE, VALUE=t:0x05}"},
        {"ATTR_NAME_MODE", nullptr,
         "MEMBER {META_VALUE=(ATTR_NAME_MODE, t:CODE_TEXT), NAME=t:bFlags, OFFSET=u64:7, SIZE=u64:1, TYPE=t:BYTE, "
         "VALUE=t:0x05}"},
        {nullptr, Tree::ATTR_VALUE_STATUS_WARNING,
         "MEMBER {NAME=t:bFlags, OFFSET=u64:7, SIZE=u64:1, STATUS=t:ATTR_VALUE_STATUS_WARNING, TYPE=t:BYTE, "
         "VALUE=t:0x05}"},
        {nullptr, nullptr, MEMBER_LINE},
    };
    for (Case const& each : cases) {
        NodePtr const node = member();
        // The text is passed in every case, but without a meta name it has nothing to attach to
        // and is dropped. With both null the node stays exactly as it was.
        DumpAnnotation::annotateMember(node, each.metaName, "CODE_TEXT", each.status);
        EXPECT_EQ(canonicalTree(node), Lines{each.expected});
    }
    // A node whose value holds no map starts from an empty one.
    NodePtr const bare = DumpTree::newNode(Tree::ATTR_NAME_MEMBER, AttributeMap());
    // Replaces the map that newNode stored with plain text. The annotation must discard that text
    // and not fail on it.
    bare->second = Core::AttributeValue("not a map");
    // The status argument is left out here, and the result has no STATUS entry.
    DumpAnnotation::annotateMember(bare, "ATTR_NAME_MODE", "X");
    EXPECT_EQ(canonicalTree(bare), Lines{"MEMBER {META_VALUE=(ATTR_NAME_MODE, t:X)}"});
}

TEST(DumpAnnotationForms, StructuresPseudoMembersAndNumberTexts)
{
    // The canonical text indents by two spaces per level, so the whole tree can be compared at
    // once: root, structure, then its members.
    NodePtr const root = DumpTree::newNode(Tree::ATTR_NAME_DIAGNOSTIC_DATA, AttributeMap());
    NodePtr const structure = DumpAnnotation::addStructure(root, "HAND_MADE");
    unsigned char const bytes[] = {0x01, 0x02, 0xFF};
    // An offset of nullopt leaves the OFFSET entry out. The three bytes become one text separated
    // by spaces, with two hex digits each.
    DumpAnnotation::addPseudoMember(structure, "BYTE []", 3, std::nullopt, "bNoOffset",
                                    toNumberTypeProxyWithSize<unsigned char>(bytes, 3));
    // The offset keeps the type it is passed with and prints as u16:9, unlike the u64 offset in
    // member(). The size of 24 is written as given and is not checked against the single byte in
    // the value text.
    DumpAnnotation::addPseudoMember(structure, "BYTE []", 24, std::uint16_t{9}, "bMap", "0x00");
    EXPECT_EQ(canonicalTree(root),
              (Lines{"DIAGNOSTIC_DATA {}", "  STRUCTURE {NAME=t:HAND_MADE}",
                     "    MEMBER {NAME=t:bNoOffset, SIZE=u64:3, TYPE=t:BYTE [], VALUE=t:0x01 0x02 0xFF}",
                     "    MEMBER {NAME=t:bMap, OFFSET=u16:9, SIZE=u64:24, TYPE=t:BYTE [], VALUE=t:0x00}"}));

    EXPECT_EQ(DumpAnnotation::decimalText(0), "0");
    EXPECT_EQ(DumpAnnotation::decimalText(65535), "65535");
    // The width of the type sets the number of digits: 2 as a 16-bit number gives four, and -1 as
    // a 32-bit number gives its two's complement form with eight.
    EXPECT_EQ(toNumberTypeProxy<std::uint16_t>(2), "0x0002");
    EXPECT_EQ(toNumberTypeProxy<std::int32_t>(-1), "0xFFFFFFFF");
}

} // namespace

}  // namespace DumpAnnotationTest
