/*
 * Checks how layouts in the structure registry turn a device's bytes into nodes of the dump tree.
 * The fixture registers small invented layouts before each test, and its dump() runs
 * ProcessStructure over a byte image into a new section node. The tests then read that node: which
 * members appear, with what texts and offsets, what a short or null buffer leaves out, and how a
 * member is found again by name. Two tests go beyond the invented layouts: one decodes a drive
 * error log's entries on demand, the other feeds random bytes to the registered structures.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "command/structures/StructureProxy.h"
#include "command/structures/StructureRegistry.h"
#include "diagnostics/DumpTestSupport.h"
#include "diagnostics/ReadDeviceDiagnosticInfo.h"
#include "diagnostics/frame/CompositeIndex.h"

namespace ProcessStructureTest {

namespace {

using namespace DiagnosticsTest;
using Operations::ReadDeviceDiagnosticInfo;
using Bytes = std::vector<std::uint8_t>;

// Plain members of every kind, reserved ones and a type no proxy knows.
void registerFlat()
{
    // The members cover the 40 bytes without a gap, so each end is the next offset: wPair ends at
    // 9, sLabel at 25, xOdd at 30. The length cases further down count on these ends. wPair has an
    // odd size on purpose of the test: 5 bytes hold two words and one byte left over.
    registerStructure("DIAGTEST_FLAT", 40,
                      {{0, 4, "DWORD", "dOne"},
                       {4, 5, "WORD []", "wPair"},
                       {9, 16, "char []", "sLabel"},
                       {25, 3, "RESERVED []", "reserved"},
                       {28, 2, "DIAGTEST_NO_SUCH_TYPE", "xOdd"},
                       {30, 1, "RESERVED", "reservedByte"},
                       {31, 1, "BYTE", "bLast"},
                       {32, 8, "QWORD", "qTail"}});
}

// An image for DIAGTEST_FLAT with a recognisable value in each member that is shown. The reserved
// bytes 25 to 27 and 30 stay 0.
Bytes flatImage()
{
    Bytes image(40, 0);
    std::uint32_t const one = 1;
    std::memcpy(&image[0], &one, 4);
    std::uint16_t const words[] = {0x1234, 0x5678};
    std::memcpy(&image[4], words, 4);
    image[8] = 0x9A; // the fifth byte of the 5-byte word array
    // Copies the three letters without a terminator; the other 13 bytes of the 16-byte label are
    // already 0.
    std::memcpy(&image[9], "abc", 3);
    image[28] = 0xAB;
    image[29] = 0xCD;
    image[31] = 0x7F;
    std::uint64_t const tail = 0x0102030405060708ull;
    std::memcpy(&image[32], &tail, 8);
    return image;
}

// Arrays of an 8-byte element structure; each DWORD holds its own offset in
// the whole buffer, so a value shows which bytes were read.
void registerArrays()
{
    registerStructure("DIAGTEST_ELEMENT", 8, {{0, 4, "DWORD", "dFirst"}, {4, 4, "DWORD", "dSecond"}});
    // 24 + 20 + 8 = 52 bytes. The second array's 20 bytes are two and a half elements, which makes
    // the handling of an incomplete last element visible.
    registerStructure("DIAGTEST_ARRAYS", 52,
                      {{0, 24, "DIAGTEST_ELEMENT []", "first"},
                       {24, 20, "DIAGTEST_ELEMENT []", "second"},
                       {44, 8, "DIAGTEST_ELEMENT", "single"}});
}

// Writes each 4-byte step's own offset into it, so the DWORD at 32 reads 0x00000020. When size is
// not a multiple of 4, the last one to three bytes stay 0.
Bytes offsetImage(std::size_t size)
{
    Bytes image(size, 0);
    for (std::uint32_t at = 0; at + 4 <= size; at += 4) {
        std::memcpy(&image[at], &at, 4);
    }
    return image;
}

// The text expected for a DWORD: 32 gives "0x00000020". Ten characters and the terminator fit the
// 16-byte buffer.
std::string hex32(unsigned value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

// Holds the operation under test and the registration its tests need. Each test gets its own
// fixture object, while the registry is reached through free functions and is not a member here.
class StructureDump : public ::testing::Test {
protected:
    // Runs before each test, so the same names are registered again for each test run in one
    // process. The random test below skips records that a lookup by name does not reach.
    void SetUp() override
    {
        registerFlat();
        registerArrays();
        registerStructure("DIAGTEST_ZERO", 0, {});
        // An 8-byte array whose element has size 0: a count taken as 8 / 0 would divide by zero.
        // The DWORD behind it shows that the dump goes on past such a member.
        registerStructure("DIAGTEST_HOLDS_ZERO", 12, {{0, 8, "DIAGTEST_ZERO []", "none"}, {8, 4, "DWORD", "after"}});
    }

    // length may be smaller than the image, which plays a short answer, but must not exceed it,
    // since it is passed on as the readable size. The null device pointer means that no device
    // stands behind the bytes.
    NodePtr dump(char const* name, Bytes const& image, std::size_t length)
    {
        NodePtr const node = section(name);
        operation.ProcessStructure(name, image.data(), length, node, DevicePtr());
        return node;
    }
    NodePtr dump(char const* name, Bytes const& image) { return dump(name, image, image.size()); }

    ReadDeviceDiagnosticInfo operation;
};

TEST_F(StructureDump, PlainMembersInRegistryOrderWithTheirValueTexts)
{
    // The image is a temporary that is gone once dump() returns. The texts read below must
    // therefore not depend on the buffer any more.
    NodePtr const node = dump("DIAGTEST_FLAT", flatImage());
    EXPECT_EQ(text(node, Tree::ATTR_NAME_SIZE), "40");

    struct Expected {
        char const* name;
        char const* type;
        char const* size;
        char const* offset;
        // A std::string and not a char pointer, because the label's text holds 13 NUL characters;
        // a comparison of C strings would stop at the first of them.
        std::string value;
    };
    // Listed in registry order without the two reserved members, so entry i belongs to child i. A
    // type without a proxy is still dumped, as "[unknown]" with its bytes one by one.
    Expected const expected[] = {
        {"dOne", "DWORD", "4", "0", "0x00000001"},
        {"wPair", "WORD []", "5", "4", "0x1234 0x5678"}, // the fifth byte is not shown
        {"sLabel", "char []", "16", "9", std::string("abc", 3) + std::string(13, '\0')},
        {"xOdd", "[unknown]", "2", "28", "0xAB 0xCD"},
        {"bLast", "BYTE", "1", "31", "0x7F"},
        {"qTail", "QWORD", "8", "32", "0x0102030405060708"},
    };
    std::vector<NodePtr> const members = children(node);
    // Stops the test on a different count, because the loop uses one index for both lists and
    // would run past the end of the expected ones.
    ASSERT_EQ(members.size(), std::size(expected)) << "reserved members produce nothing";
    for (std::size_t i = 0; i < members.size(); ++i) {
        NodePtr const& member = members[i];
        Expected const& want = expected[i];
        EXPECT_EQ(member->first, Tree::ATTR_NAME_MEMBER) << want.name;
        EXPECT_EQ(text(member, Tree::ATTR_NAME_NAME), want.name);
        EXPECT_EQ(text(member, Tree::ATTR_NAME_TYPE), want.type) << want.name;
        EXPECT_EQ(text(member, Tree::ATTR_NAME_SIZE), want.size) << want.name;
        EXPECT_EQ(text(member, Tree::ATTR_NAME_OFFSET), want.offset) << want.name;
        EXPECT_EQ(text(member, Tree::ATTR_NAME_VALUE), want.value) << want.name;
        EXPECT_TRUE(children(member).empty()) << want.name;
    }
}

TEST_F(StructureDump, ArraysOfStructuresGiveOneInstancePerWholeElement)
{
    NodePtr const node = dump("DIAGTEST_ARRAYS", offsetImage(52));
    struct Expected {
        char const* name;
        char const* type;
        unsigned size;
        unsigned offset;
        unsigned instances;
    };
    Expected const expected[] = {
        {"first", "DIAGTEST_ELEMENT []", 24, 0, 3},
        {"second", "DIAGTEST_ELEMENT []", 20, 24, 2}, // 20 bytes hold two whole elements
        {"single", "DIAGTEST_ELEMENT", 8, 44, 1},
    };
    std::vector<NodePtr> const members = children(node);
    ASSERT_EQ(members.size(), std::size(expected));
    for (std::size_t m = 0; m < members.size(); ++m) {
        NodePtr const& member = members[m];
        Expected const& want = expected[m];
        EXPECT_EQ(member->first, Tree::ATTR_NAME_MEMBER_STRUCTURE) << want.name;
        // The exact set of keys: a member made of structures has no value text of its own, its
        // content lies in the instances below it.
        EXPECT_EQ(keys(member), (std::vector<std::string>{Tree::ATTR_NAME_NAME, Tree::ATTR_NAME_OFFSET,
                                                          Tree::ATTR_NAME_SIZE, Tree::ATTR_NAME_TYPE}));
        EXPECT_EQ(text(member, Tree::ATTR_NAME_NAME), want.name);
        EXPECT_EQ(text(member, Tree::ATTR_NAME_TYPE), want.type);
        EXPECT_EQ(text(member, Tree::ATTR_NAME_SIZE), std::to_string(want.size));
        EXPECT_EQ(text(member, Tree::ATTR_NAME_OFFSET), std::to_string(want.offset));

        std::vector<NodePtr> const instances = children(member);
        ASSERT_EQ(instances.size(), want.instances) << want.name;
        for (unsigned i = 0; i < instances.size(); ++i) {
            NodePtr const& instance = instances[i];
            EXPECT_EQ(instance->first, Tree::ATTR_NAME_MEMBER_STRUCTURE_INSTANCE);
            // Offsets restart at 0 for every member; the element's members count from the element.
            EXPECT_EQ(text(instance, Tree::ATTR_NAME_OFFSET), std::to_string(i * 8));
            EXPECT_EQ(text(instance, Tree::ATTR_NAME_SIZE), "8");
            EXPECT_EQ(childNames(instance), (std::vector<std::string>{"dFirst", "dSecond"}));
            std::vector<NodePtr> const fields = children(instance);
            // Where the element lies in the whole buffer, which is also the value of its first
            // DWORD. For the second array's element 1 that is 24 + 8 = 32, so dFirst reads
            // 0x00000020 and dSecond 0x00000024, although their offset texts are 0 and 4.
            unsigned const start = want.offset + i * 8;
            EXPECT_EQ(text(fields[0], Tree::ATTR_NAME_OFFSET), "0");
            EXPECT_EQ(text(fields[1], Tree::ATTR_NAME_OFFSET), "4");
            EXPECT_EQ(text(fields[0], Tree::ATTR_NAME_VALUE), hex32(start)) << want.name << " " << i;
            EXPECT_EQ(text(fields[1], Tree::ATTR_NAME_VALUE), hex32(start + 4)) << want.name << " " << i;
        }
    }
}

// A member appears only when its last byte lies within the given length; a member cut off by the
// end is left out whole. The size text comes from the registered layout, so it stays 40 even for a
// length of 0.
TEST_F(StructureDump, OnlyWhatLiesInsideTheBufferIsDumped)
{
    struct Case {
        char const* structure;
        std::size_t length;
        std::vector<std::string> members;
        char const* size;
    };
    // At length 39 only qTail is missing, since it needs bytes 32 to 39 and the last of these is
    // index 39, one past the end. A name that is not registered gives size 0 and no members.
    Case const cases[] = {
        {"DIAGTEST_FLAT", 40, {"dOne", "wPair", "sLabel", "xOdd", "bLast", "qTail"}, "40"},
        {"DIAGTEST_FLAT", 12, {"dOne", "wPair"}, "40"},      // sLabel would end at 25
        {"DIAGTEST_FLAT", 39, {"dOne", "wPair", "sLabel", "xOdd", "bLast"}, "40"},
        {"DIAGTEST_FLAT", 0, {}, "40"},
        {"DIAGTEST_ARRAYS", 30, {"first"}, "52"},            // second would end at 44
        {"DIAGTEST_HOLDS_ZERO", 12, {"none", "after"}, "12"}, // an element of size 0: no instances
        {"DIAGTEST_NOT_REGISTERED", 40, {}, "0"},
    };
    // Longer than the lengths tried, so a member dumped past the length would show up as an extra
    // name in the comparison and not depend on what lies behind the vector.
    Bytes const image = offsetImage(64);
    for (Case const& c : cases) {
        NodePtr const node = dump(c.structure, image, c.length);
        EXPECT_EQ(childNames(node), c.members) << c.structure << " " << c.length;
        EXPECT_EQ(text(node, Tree::ATTR_NAME_SIZE), c.size) << c.structure << " " << c.length;
        if (std::string(c.structure) == "DIAGTEST_ARRAYS") {
            // The first array ends at 24 and so lies wholly inside the 30 bytes: all three of its
            // elements are there.
            EXPECT_EQ(children(children(node)[0]).size(), 3u);
        }
        if (std::string(c.structure) == "DIAGTEST_HOLDS_ZERO") {
            EXPECT_TRUE(children(children(node)[0]).empty());
        }
    }

    NodePtr const node = section("DIAGTEST_FLAT");
    // The length still says 40, so the null pointer itself has to be noticed; checking the length
    // alone would let the members be read.
    operation.ProcessStructure("DIAGTEST_FLAT", nullptr, 40, node, DevicePtr());
    EXPECT_TRUE(children(node).empty()) << "a null buffer holds nothing";
}

TEST_F(StructureDump, TheCallersEntriesStayAndOnlyTheSizeIsSet)
{
    AttributeMap attributes;
    attributes[Tree::ATTR_NAME_NAME] = Core::AttributeValue("DIAGTEST_FLAT");
    attributes[Tree::ATTR_NAME_VARIATION] = Core::AttributeValue(Tree::ATTR_VALUE_VARIATION_MNP_SINCE_RESET);
    // Text under the size key, to show that both the value and its type are replaced; the last
    // check of this test asks for an unsigned long.
    attributes[Tree::ATTR_NAME_SIZE] = Core::AttributeValue(std::string("stale"));
    NodePtr const node = DumpTree::newNode(Tree::ATTR_NAME_STRUCTURE, attributes);
    Bytes const image = flatImage();
    operation.ProcessStructure("DIAGTEST_FLAT", image.data(), image.size(), node, DevicePtr());

    EXPECT_EQ(keys(node), (std::vector<std::string>{Tree::ATTR_NAME_NAME, Tree::ATTR_NAME_SIZE,
                                                    Tree::ATTR_NAME_VARIATION}));
    EXPECT_EQ(text(node, Tree::ATTR_NAME_NAME), "DIAGTEST_FLAT");
    EXPECT_EQ(text(node, Tree::ATTR_NAME_VARIATION), Tree::ATTR_VALUE_VARIATION_MNP_SINCE_RESET);
    EXPECT_EQ(text(node, Tree::ATTR_NAME_SIZE), "40");
    EXPECT_EQ(DumpTree::attributesOf(*node).at(Tree::ATTR_NAME_SIZE).value.type(), typeid(unsigned long));
}

// A drive error log's entries stay the device's bytes until asked for; each
// element decodes as the same element dumped on its own would, at its place.
TEST_F(StructureDump, ErrorLogEntriesKeptRawDecodeAsDumpedElements)
{
    char const* const log = "SERIAL_SCSI_PHYSICAL_DRIVE_ERROR_LOG";
    char const* const entry = "PHYSICAL_DRIVE_ERROR_LOG_ENTRY";
    Bytes const image = offsetImage(1536);
    NodePtr const node = dump(log, image);
    NodePtr const entries = ReadDeviceDiagnosticInfo::findComposite(node, "PhysicalDriveErrorLogEntries");
    ASSERT_EQ(entries->first, Tree::ATTR_NAME_MEMBER_STRUCTURE);
    // children() shows the nodes that exist already, while DumpTree::childrenOf below makes the
    // elements. The order matters: this check has to come before the first call that decodes.
    EXPECT_TRUE(children(entries).empty()) << "no element is decoded before it is asked for";

    // The member's offset and size are read from its node and not written down here, so the test
    // follows the registered layout of the log.
    unsigned long const start = std::stoul(text(entries, Tree::ATTR_NAME_OFFSET));
    unsigned long const size = std::stoul(text(entries, Tree::ATTR_NAME_SIZE));
    // Only the registered size is asked for, so the proxy gets no buffer.
    unsigned long const elementSize = StructureProxy(entry, nullptr).getStructureSize();
    ASSERT_GT(elementSize, 0u);
    // Integer division: an incomplete element at the end does not count.
    ASSERT_EQ(DumpTree::elementCount(*entries), size / elementSize);

    std::vector<NodePtr> const decoded = DumpTree::childrenOf(entries);
    ASSERT_EQ(decoded.size(), size / elementSize);
    // The first, the second and the last element: a wrong step between elements shows at index 1,
    // a wrong end at the last.
    for (std::size_t index : {std::size_t{0}, std::size_t{1}, decoded.size() - 1}) {
        AttributeMap offset;
        // ProcessStructure sets only the size on the node it is given, so the expected node needs
        // its offset beforehand. It counts from the start of the entries, while the bytes below
        // are taken from start + index * elementSize in the image.
        offset[Tree::ATTR_NAME_OFFSET] = Core::AttributeValue(static_cast<unsigned long>(index * elementSize));
        NodePtr const expected = DumpTree::newNode(Tree::ATTR_NAME_MEMBER_STRUCTURE_INSTANCE, offset);
        operation.ProcessStructure(entry, image.data() + start + index * elementSize, elementSize, expected,
                                   DevicePtr());
        EXPECT_EQ(canonicalTree(decoded[index]), canonicalTree(expected)) << index;
        EXPECT_EQ(canonicalTree(DumpTree::elementAt(entries, index)), canonicalTree(expected)) << index;
    }
}

TEST_F(StructureDump, FindCompositeAnswersTheFirstDirectChildOrADetachedNode)
{
    NodePtr const node = dump("DIAGTEST_ARRAYS", offsetImage(52));
    // A second child named "first", appended behind the dumped members, so that the search has two
    // candidates and must take the earlier one.
    NodePtr const twin = DumpTree::appendNode(node, Tree::ATTR_NAME_MEMBER, [] {
        AttributeMap attributes;
        attributes[Tree::ATTR_NAME_NAME] = Core::AttributeValue("first");
        return attributes;
    }());

    NodePtr const found = ReadDeviceDiagnosticInfo::findComposite(node, "first");
    EXPECT_EQ(found.get(), children(node)[0].get()) << "the first of two children of that name";
    EXPECT_NE(found.get(), twin.get());

    for (char const* absent : {"dFirst" /* inside an instance */, "nothing", ""}) {
        NodePtr const detached = ReadDeviceDiagnosticInfo::findComposite(node, absent);
        ASSERT_TRUE(detached) << absent;
        EXPECT_TRUE(detached->first.empty()) << absent;
        EXPECT_TRUE(children(detached).empty()) << absent;
        std::size_t const before = children(node).size();
        // Callers may annotate whatever findComposite returns without testing for a missing
        // member; the child count shows that the dumped tree is not touched by it.
        detached->Receive(section("annotation"));
        EXPECT_EQ(children(node).size(), before) << "an annotation of a missing member goes nowhere";
    }
    EXPECT_TRUE(ReadDeviceDiagnosticInfo::findComposite(NodePtr(), "first")) << "never empty";
}

// The index of a node's children answers as findComposite does: the first
// child of a name, a child named by a number, one without a name under the
// empty name, a detached node for a name no child has.
TEST_F(StructureDump, CompositeIndexAnswersAsFindComposite)
{
    NodePtr const node = dump("DIAGTEST_ARRAYS", offsetImage(52));
    DumpTree::appendNode(node, Tree::ATTR_NAME_MEMBER, [] {
        AttributeMap attributes;
        attributes[Tree::ATTR_NAME_NAME] = Core::AttributeValue("first");
        return attributes;
    }());
    DumpTree::appendNode(node, Tree::ATTR_NAME_MEMBER, [] {
        AttributeMap attributes;
        // A number as the name, not a text: it has to be found under "17", so the index needs a
        // text made from it.
        attributes[Tree::ATTR_NAME_NAME] = Core::AttributeValue(std::uint16_t{17});
        return attributes;
    }());
    // Built before the child without a name is added, so the empty name has no match yet and gives
    // a detached node.
    CompositeIndex const withoutUnnamed(node);
    EXPECT_TRUE(withoutUnnamed.find("")->first.empty());
    DumpTree::appendNode(node, Tree::ATTR_NAME_MEMBER, AttributeMap());
    // Built after the last append, so it covers the six children: first, second, single, the
    // second "first", 17 and the one without a name.
    CompositeIndex const index(node);
    std::vector<std::string> names = {"first", "17", "", "dFirst", "nothing"};
    for (NodePtr const& child : children(node)) {
        names.push_back(text(child, Tree::ATTR_NAME_NAME));
    }
    for (std::string const& name : names) {
        NodePtr const expected = ReadDeviceDiagnosticInfo::findComposite(node, name.c_str());
        NodePtr const found = index.find(name.c_str());
        ASSERT_TRUE(found) << name;
        if (expected->first.empty()) {
            EXPECT_TRUE(found->first.empty()) << name;
            EXPECT_TRUE(children(found).empty()) << name;
            // Both detached nodes are alive here, so different addresses mean two separate nodes:
            // an annotation on one missing member does not reach another.
            EXPECT_NE(found.get(), expected.get()) << name;
        } else {
            EXPECT_EQ(found.get(), expected.get()) << name;
        }
    }
    // 17 was appended last but one and the child without a name last, hence size() - 2 and back().
    EXPECT_EQ(index.find("17").get(), children(node)[children(node).size() - 2].get());
    EXPECT_EQ(index.find("").get(), children(node).back().get());
    EXPECT_TRUE(CompositeIndex(NodePtr()).find("first")) << "never empty";
    // A moved index keeps its keys, the texts it made for them included.
    CompositeIndex source(node);
    CompositeIndex const moved(std::move(source));
    EXPECT_EQ(moved.find("17").get(), children(node)[children(node).size() - 2].get());
    EXPECT_EQ(moved.find("first").get(), index.find("first").get());

    // Annotating the children found moves (and regrows) their attributes;
    // the index still answers as before.
    std::vector<std::pair<std::string, NodePtr>> before;
    // Keeps the nodes found before the change, so the comparison after it is by identity and not
    // by content.
    for (std::string const& name : names) {
        before.emplace_back(name, index.find(name.c_str()));
    }
    for (NodePtr const& child : children(node)) {
        for (char const* key : {"ATTR_NAME_A", "ATTR_NAME_B", "ATTR_NAME_C", Tree::ATTR_NAME_META_VALUE,
                                Tree::ATTR_NAME_STATUS, "ATTR_NAME_Z"}) {
            DumpTree::editAttributes(*child).insert_or_assign(key, Core::AttributeValue("annotation"));
        }
    }
    for (auto const& [name, found] : before) {
        // A name without a child gives a new detached node on each call, so there only the empty
        // key can be compared, not the address.
        if (found->first.empty()) {
            EXPECT_TRUE(index.find(name.c_str())->first.empty()) << name;
        } else {
            EXPECT_EQ(index.find(name.c_str()).get(), found.get()) << name;
        }
    }
}

// Controller answers of any length and content: every structure of the
// registry, the invented ones included, is dumped from a heap block of
// exactly the given length (the sanitizers watch every read), and no member
// node claims bytes beyond it.
TEST_F(StructureDump, RandomAnswersOfAnyLengthStayInsideTheirBuffer)
{
    // A fixed seed: a failing run can be repeated with the same bytes and lengths.
    std::mt19937 rng(20261101);
    // The distribution is over int because the standard does not allow character types here; each
    // value is cast to a byte when it is stored.
    std::uniform_int_distribution<int> byte(0, 255);
    std::uint64_t const structures = structureInstanceCount();
    ASSERT_GT(structures, 0u);
    for (std::uint64_t index = 0; index < structures; ++index) {
        StructureRecord const* record = structureInstance(index);
        std::uint64_t found = 0;
        if (!findStructure(record->name, found) || found != index) {
            continue; // a second record of a name that no lookup reaches
        }
        std::size_t const size = static_cast<std::size_t>(record->size);
        // Up to 8 bytes more than the structure, so answers longer than the layout are tried as
        // well.
        std::uniform_int_distribution<std::size_t> anyLength(0, size + 8);
        for (std::size_t length : {std::size_t(0), size / 2, size, anyLength(rng), anyLength(rng)}) {
            // At length 0 this still gives a pointer that is not null, so the empty buffer is
            // tried apart from the null one.
            std::unique_ptr<unsigned char[]> block(new unsigned char[length]);
            for (std::size_t i = 0; i < length; ++i) {
                block[i] = static_cast<unsigned char>(byte(rng));
            }
            NodePtr const node = section(record->name.c_str());
            operation.ProcessStructure(record->name.c_str(), block.get(), length, node, DevicePtr());
            for (NodePtr const& member : children(node)) {
                // Offset plus size is the first byte behind the member. For DIAGTEST_FLAT at half
                // its size, 20 bytes, wPair ends at 9 and may appear, sLabel would end at 25 and
                // may not.
                std::size_t const end = std::stoul(text(member, Tree::ATTR_NAME_OFFSET)) +
                                        std::stoul(text(member, Tree::ATTR_NAME_SIZE));
                ASSERT_LE(end, length) << record->name << " " << text(member, Tree::ATTR_NAME_NAME);
            }
        }
    }
}

} // namespace

}  // namespace ProcessStructureTest
