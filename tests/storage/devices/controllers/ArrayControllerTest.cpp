/*
 * Tests the array controller device: how it derives its support flags from raw controller data,
 * and how it behaves as a node in the device tree. Helper functions write identify data and
 * feature pages byte by byte at fixed offsets, InitializeSupport reads them, and expectFlags
 * compares the resulting seven flags. The feature page walk is also tested directly, with lengths
 * that do not match the buffer's contents. The remaining tests cover identity, rediscovery,
 * cloning and child order, and then the functions that compute an answer from published
 * attributes, including their results for absent attributes and null devices.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/MIRTModVocabulary.h"
#include "core/tree/ModRoot.h"
#include "storage/devices/controllers/ArrayController.h"
#include "storage/devices/controllers/FailedArrayController.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/LogicalDriveVocabulary.h"
#include "storage/TypedDevice.h"

namespace ArrayControllerTest {

namespace {

using Schema::ArrayController;
using StorageTest::put;
using StorageTest::typed;
using DevicePtr = Common::shared_ptr<Core::Device>;
namespace AC = Interface::StorageMod::ArrayController;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace MIRT = Interface::MIRTMod;

// The limits 64 and 256 are returned later as the maximum of logical and physical units. Most
// tests don't care about the identifier, so it has a default.
Common::shared_ptr<ArrayController> controller(std::string const& uniqueId = "17")
{
    return Common::shared_ptr<ArrayController>(new ArrayController("handle", false, 64, 256, uniqueId));
}

// Writes the lowest byte first whatever the host's byte order: a 16-bit 0x1234 becomes 0x34, 0x12.
// Going byte by byte also allows odd addresses. The caller must provide sizeof(T) bytes.
template <class T>
void storeLE(unsigned char* at, T value)
{
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        at[i] = static_cast<unsigned char>(value >> (8 * i));
    }
}

// The fields default to zero, so a test names just the ones it sets and the rest mean "bit clear"
// or "length 0".
struct IdentifyFields {
    unsigned char featureByte5 = 0;      // byte 123
    unsigned char moreFlags = 0;         // byte 145
    std::uint32_t yetMoreFlags = 0;      // byte 184
    std::uint32_t fixedLength = 0;       // byte 240
    unsigned char controllerMode = 0;    // byte 292
};

// Places the values at absolute byte offsets instead of going through the structure's members. A
// member that moved would then be noticed, because the flags read from it would no longer match.
Common::copy_ptr<_IDENTIFY_CONTROLLER> identify(IdentifyFields const& fields)
{
    // A default-constructed copy_ptr already owns a structure, which is why get() can be written
    // through at once.
    Common::copy_ptr<_IDENTIFY_CONTROLLER> buffer;
    auto* bytes = reinterpret_cast<unsigned char*>(buffer.get());
    bytes[123] = fields.featureByte5;
    bytes[145] = fields.moreFlags;
    storeLE(bytes + 184, fields.yetMoreFlags);
    storeLE(bytes + 240, fields.fixedLength);
    bytes[292] = fields.controllerMode;
    return buffer;
}

// One page as it lies in the buffer: a 4-byte header made of page, subpage and a 16-bit length,
// followed by the body. The reported length can be set apart from the body to build headers that
// claim too much or too little.
struct Page {
    unsigned char page;
    unsigned char subpage;
    std::vector<unsigned char> body;
    int reportedLength = -1; // the body's size unless set
};

// A feature buffer holding the pages one after the other; total length as
// given, or the real one when negative.
Common::copy_ptr<_SENSE_FEATURE> features(std::vector<Page> const& pages, int totalLength = -1)
{
    Common::copy_ptr<_SENSE_FEATURE> buffer;
    auto* bytes = reinterpret_cast<unsigned char*>(buffer.get());
    // The first 4 bytes belong to the buffer's own header, whose bytes 2 and 3 hold the total
    // length.
    std::size_t at = 4;
    for (Page const& page : pages) {
        bytes[at] = page.page;
        bytes[at + 1] = page.subpage;
        // The length counts the body without the 4 header bytes, so a page with an 8-byte body
        // reports 8 and takes up 12.
        auto const length = static_cast<std::uint16_t>(page.reportedLength < 0 ? page.body.size() : page.reportedLength);
        storeLE(bytes + at + 2, length);
        if (!page.body.empty()) {
            std::memcpy(bytes + at + 4, page.body.data(), page.body.size());
        }
        // Moves on by the real body size, not by the reported length. A false length therefore
        // misleads only the code that reads the buffer, not the layout built here.
        at += 4 + page.body.size();
    }
    // The total includes the 4-byte buffer header: no pages give 4, and one page without a body
    // gives 8.
    storeLE(bytes + 2, static_cast<std::uint16_t>(totalLength < 0 ? at : totalLength));
    return buffer;
}

// The body of page 2 subpage 1 (8 bytes after its header).
std::vector<unsigned char> raidPageBody(unsigned char flags, unsigned char flags2, std::uint32_t raidLevels)
{
    // Bytes 2 and 3 stay zero and the RAID level bits start at byte 4, lowest byte first. Level
    // bit 3 thus becomes 0x08 in byte 4, and bit 10 becomes 0x04 in byte 5.
    std::vector<unsigned char> body(8, 0);
    body[0] = flags;
    body[1] = flags2;
    storeLE(body.data() + 4, raidLevels);
    return body;
}

// The tables below fill this structure by position, so reordering the members would silently
// change the meaning of each expected row.
struct Flags {
    bool raid56, nway, raid5, extended, over2TB, split, raidMode;
};

// The getters must stand in the order of the members of Flags, since the result is filled by
// position.
Flags flagsOf(ArrayController const& c)
{
    return {c.allowRAID56(),           c.allowNWayMirror(),    c.RAID5Supported(), c.extendedDrivemapSupport(),
            c.over2TBSupport(),        c.splitMirrorSupport(), c.isVelaArrayMode()};
}

// Compares flag by flag, so that a failure names the flag and the table row and not just two
// unequal structures.
void expectFlags(ArrayController const& c, Flags expected, std::string const& label)
{
    Flags const actual = flagsOf(c);
    EXPECT_EQ(actual.raid56, expected.raid56) << label << ": RAID 5/6 allowed";
    EXPECT_EQ(actual.nway, expected.nway) << label << ": N-way mirroring";
    EXPECT_EQ(actual.raid5, expected.raid5) << label << ": RAID 5";
    EXPECT_EQ(actual.extended, expected.extended) << label << ": extended drive maps";
    EXPECT_EQ(actual.over2TB, expected.over2TB) << label << ": over 2 TB";
    EXPECT_EQ(actual.split, expected.split) << label << ": split mirrors";
    EXPECT_EQ(actual.raidMode, expected.raidMode) << label << ": RAID mode";
}

TEST(ArrayControllerDevice, NewControllerHasItsTypeAndDefaultFlags)
{
    auto c = controller();
    EXPECT_EQ(c->getValueFor(MIRT::Device::ATTR_NAME_TYPE), "ATTR_VALUE_TYPE_ARRAY_CONTROLLER");
    // The type is the only attribute of a new controller; the unique id is added once a parent has
    // received it.
    EXPECT_EQ(std::distance(c->beginAttribute(), c->endAttribute()), 1);
    // Before any data has been read, only "RAID 5/6 allowed" and RAID mode are on.
    expectFlags(*c, {true, false, false, false, false, false, true}, "new");
    EXPECT_FALSE(c->hasTransformationMemory());
    EXPECT_FALSE(c->getPowerlessTransformSupport());
}

// Each row sets one bit, or all the bits that should not matter, with the feature pages switched
// off by the last argument of InitializeSupport.
TEST(ArrayControllerDevice, SupportFlagsFromIdentifyData)
{
    struct Case {
        char const* label;
        IdentifyFields fields;
        Flags expected;
    };
    // The RAID 5 bit is a prohibition: all-zero data switches RAID 5 on, and setting bit 0 of byte
    // 184 switches off both RAID 5 and "RAID 5/6 allowed". The masks 0xFD and 0x2F are the
    // complements of the tested bits, which are 0x02 in byte 123 and 0xD0 in byte 145.
    Case const cases[] = {
        {"nothing set", {}, {true, false, true, false, false, false, true}},
        {"RAID 5 not allowed (byte 184 bit 0)", {.yetMoreFlags = 1}, {false, false, false, false, false, false, true}},
        {"N-way mirroring (byte 123 bit 1)", {.featureByte5 = 0x02}, {true, true, true, false, false, false, true}},
        {"other byte 123 bits", {.featureByte5 = 0xFD}, {true, false, true, false, false, false, true}},
        {"split mirrors (byte 145 bit 4)", {.moreFlags = 0x10}, {true, false, true, false, false, true, true}},
        {"extended maps (byte 145 bit 6)", {.moreFlags = 0x40}, {true, false, true, true, false, false, true}},
        {"over 2 TB (byte 145 bit 7)", {.moreFlags = 0x80}, {true, false, true, false, true, false, true}},
        {"other byte 145 bits", {.moreFlags = 0x2F}, {true, false, true, false, false, false, true}},
    };
    for (Case const& item : cases) {
        auto c = controller();
        c->InitializeSupport(identify(item.fields), features({}), false);
        expectFlags(*c, item.expected, item.label);
    }
}

// The same flags, now taken from page 2 subpage 1, where they sit at other bits.
TEST(ArrayControllerDevice, SupportFlagsFromFeaturePage)
{
    struct Case {
        char const* label;
        unsigned char flags, flags2;
        std::uint32_t raidLevels;
        Flags expected;
    };
    // Here RAID 5 needs its level bit set, so an empty page leaves it off, unlike empty identify
    // data. "RAID 5/6 allowed" stays on throughout. In the last row 0x9F leaves out bits 5 and 6,
    // and 0xF7 leaves out bit 3.
    Case const cases[] = {
        {"nothing set", 0, 0, 0, {true, false, false, false, false, false, true}},
        {"extended maps (flags2 bit 3)", 0, 0x08, 0, {true, false, false, true, false, false, true}},
        {"over 2 TB (flags bit 5)", 0x20, 0, 0, {true, false, false, false, true, false, true}},
        {"split mirrors (flags bit 6)", 0x40, 0, 0, {true, false, false, false, false, true, true}},
        {"RAID 5 (levels bit 3)", 0, 0, 1u << 3, {true, false, true, false, false, false, true}},
        {"N-way mirroring (levels bit 10)", 0, 0, 1u << 10, {true, true, false, false, false, false, true}},
        {"other bits", 0x9F, 0xF7, ~((1u << 3) | (1u << 10)), {true, false, false, false, false, false, true}},
    };
    for (Case const& item : cases) {
        auto c = controller();
        // The identify data would say otherwise: with feature pages it is not read for the flags.
        c->InitializeSupport(identify({.featureByte5 = 0x02, .moreFlags = 0xD0, .yetMoreFlags = 1}),
                             features({{2, 1, raidPageBody(item.flags, item.flags2, item.raidLevels)}}), true);
        expectFlags(*c, item.expected, item.label);
    }
}

// The second call asks for feature pages, but the buffer has just page 2 subpage 2. The flags from
// the first call must survive, while RAID mode is still worked out anew from the identify data.
TEST(ArrayControllerDevice, MissingFeaturePageKeepsFlagsButRecomputesRaidMode)
{
    auto c = controller();
    // 0xD0 sets bits 4, 6 and 7 together: split mirrors, extended maps and over 2 TB. This gives
    // the second call something to lose.
    c->InitializeSupport(identify({.moreFlags = 0xD0}), features({}), false);
    expectFlags(*c, {true, false, true, true, true, true, true}, "from identify");

    IdentifyFields hbaMode{.yetMoreFlags = 1u << 20, .fixedLength = 293, .controllerMode = 1};
    c->InitializeSupport(identify(hbaMode), features({{2, 2, raidPageBody(0, 0, 0)}}), true);
    expectFlags(*c, {true, false, true, true, true, true, false}, "page absent");
}

// The mode byte counts only if bit 20 of the flags at byte 184 is set and the reported length
// reaches it. Without either, the controller is taken to be in RAID mode.
TEST(ArrayControllerDevice, RaidModeFollowsAValidControllerModeField)
{
    struct Case {
        std::uint32_t yetMoreFlags;
        std::uint32_t fixedLength;
        unsigned char mode;
        bool raidMode;
    };
    // The mode byte is at offset 292, so a length of 293 just includes it and 292 just misses it.
    // Modes 1 and 3 turn RAID mode off, 0 and 2 leave it on.
    Case const cases[] = {
        {1u << 20, 293, 1, false}, {1u << 20, 293, 3, false}, {1u << 20, 293, 0, true},
        {1u << 20, 293, 2, true},  {1u << 20, 292, 1, true},  {0, 293, 1, true},
    };
    for (Case const& item : cases) {
        // Both sources of the support flags are tried, because the mode comes from the identify
        // data in either case.
        for (bool useFeaturePages : {false, true}) {
            auto c = controller();
            c->InitializeSupport(identify({.yetMoreFlags = item.yetMoreFlags, .fixedLength = item.fixedLength,
                                           .controllerMode = item.mode}),
                                 features({}), useFeaturePages);
            EXPECT_EQ(c->isVelaArrayMode(), item.raidMode)
                << "flags " << item.yetMoreFlags << " length " << item.fixedLength << " mode " << int(item.mode);
        }
    }
    // A mode field that says HBA mode clears RAID mode; a later valid RAID mode sets it again.
    auto c = controller();
    c->InitializeSupport(identify({.yetMoreFlags = 1u << 20, .fixedLength = 400, .controllerMode = 1}), features({}),
                         false);
    c->InitializeSupport(identify({.yetMoreFlags = 1u << 20, .fixedLength = 400, .controllerMode = 0}), features({}),
                         false);
    EXPECT_TRUE(c->isVelaArrayMode());
}

// Turns the returned pointer into a distance from the start of the buffer, which a table can hold,
// and a null pointer into -1. The pointer leads into the buffer, so it is not kept beyond this
// call.
std::ptrdiff_t pageOffset(Common::copy_ptr<_SENSE_FEATURE> const& buffer, unsigned char page, unsigned char subpage)
{
    auto const* found = ArrayController::getSenseFeaturePage(buffer, page, subpage);
    if (found == nullptr) {
        return -1;
    }
    return reinterpret_cast<unsigned char const*>(found) - reinterpret_cast<unsigned char const*>(buffer.get());
}

TEST(ArrayControllerDevice, FeaturePageWalk)
{
    // Page 2 subpage 1 occurs twice, to show that the walk stops at the first match. With the
    // second one's header the real total is 27.
    std::vector<Page> const three = {{1, 1, {1, 2, 3}}, {2, 1, raidPageBody(0, 0, 0)}, {2, 1, {}}};
    // Offsets: page (1,1) at 4 (7 bytes), (2,1) at 11 (12 bytes), second (2,1) at 23.
    struct Case {
        char const* label;
        std::vector<Page> pages;
        int totalLength;
        unsigned char page, subpage;
        std::ptrdiff_t offset;
    };
    // A page counts only if the reported total covers its header and its body. The first header
    // occupies bytes 4 to 7, so a total of 8 is enough and 7 is not. The page at 11 has 12 bytes
    // and ends at 23, so 22 is too short. A total of 13 cuts into its header, and 11 ends just
    // before it.
    Case const cases[] = {
        {"first page", three, -1, 1, 1, 4},
        {"first match wins", three, -1, 2, 1, 11},
        {"absent page", three, -1, 3, 1, -1},
        {"subpage must match too", three, -1, 1, 2, -1},
        {"total 7: no page", {{2, 1, {}}}, 7, 2, 1, -1},
        {"total 8: one header of length 0", {{2, 1, {}}}, 8, 2, 1, 4},
        {"total 3: no page", {{2, 1, {}}}, 3, 2, 1, -1},
        {"total 0: no page", {{2, 1, {}}}, 0, 2, 1, -1},
        {"total ends inside the second header", three, 13, 2, 1, -1},
        {"total ends inside the matching page", three, 22, 2, 1, -1},
        {"total exactly covers the matching page", three, 23, 2, 1, 11},
        {"oversized total is cut to the buffer", three, 0xFFFF, 2, 1, 11},
        {"page past the reported total", three, 11, 2, 1, -1},
    };
    for (Case const& item : cases) {
        EXPECT_EQ(pageOffset(features(item.pages, item.totalLength), item.page, item.subpage), item.offset)
            << item.label;
    }
}

TEST(ArrayControllerDevice, FeaturePageWalkStaysInsideTheBuffer)
{
    // A page length that steps past the end ends the walk.
    auto buffer = features({{1, 1, {}, 0xFFF0}, {2, 1, {}}}, 0xFFFF);
    EXPECT_EQ(pageOffset(buffer, 2, 1), -1);

    // A wrong total with pages packed up to the last byte: every header lies inside.
    Common::copy_ptr<_SENSE_FEATURE> full;
    auto* bytes = reinterpret_cast<unsigned char*>(full.get());
    storeLE(bytes + 2, static_cast<std::uint16_t>(0xFFFF));
    // Fills the 512-byte buffer with empty pages at 4, 8 and so on up to 508, where the last
    // 4-byte header just fits. The walk has to pass each of them and stop at the end despite the
    // total of 0xFFFF.
    for (std::size_t at = 4; at + 4 <= 512; at += 4) {
        bytes[at] = 9; // page 9 subpage 0, length 0
    }
    EXPECT_EQ(pageOffset(full, 2, 1), -1);
    // Turns the last header into the wanted page. Its length is still 0, so it fits exactly and
    // must be found.
    bytes[508] = 2;
    bytes[509] = 1;
    EXPECT_EQ(pageOffset(full, 2, 1), 508);

    // The RAID page at the last header of the buffer: only its header is there,
    // and its length claims more, so it does not count.
    storeLE(bytes + 510, static_cast<std::uint16_t>(8));
    EXPECT_EQ(pageOffset(full, 2, 1), -1);
    auto c = controller();
    c->InitializeSupport(identify({}), full, true);
    // RAID 5 stays off, although the zeroed identify fields would have switched it on. A cut page
    // is treated as absent and does not lead back to the identify data.
    expectFlags(*c, {true, false, false, false, false, false, true}, "cut page");
}

TEST(ArrayControllerDevice, ShortRaidPageReadsOnlyItsReportedBytes)
{
    // Length 2: flags and flags2 only; the RAID level bits after it are not part of the page.
    Page shortPage{2, 1, raidPageBody(0x60, 0x08, (1u << 3) | (1u << 10)), 2};
    auto c = controller();
    c->InitializeSupport(identify({}), features({shortPage}, 4 + 4 + 8), true);
    // 0x60 gives over 2 TB and split mirrors, and 0x08 in the second byte gives extended maps.
    // Both lie within the two reported bytes.
    expectFlags(*c, {true, false, false, true, true, true, true}, "short page");
}

// "12" is the beginning of "123", so a comparison that stopped at the shorter text would wrongly
// call them equal. It is tried from both sides for that reason.
TEST(ArrayControllerDevice, IdentityAndEquality)
{
    auto c12 = controller("12");
    auto c123 = controller("123");
    auto again12 = controller("12");
    Schema::FailedArrayController failed12("12");

    EXPECT_EQ(c12->toString(), "AC:12");
    EXPECT_EQ(c123->toString(), "AC:123");
    EXPECT_TRUE(*c12 == *again12);
    EXPECT_FALSE(*c12 == *c123);
    EXPECT_FALSE(*c123 == *c12);
    // A failed controller with the same identifier is still a different device, whichever side is
    // asked.
    EXPECT_FALSE(c12->operator==(failed12));
    EXPECT_FALSE(failed12.operator==(*c12));

    // The identity does not depend on the parent.
    DevicePtr root = (new Schema::ModRoot())->getDevicePtr();
    ASSERT_TRUE(root->receive(c12));
    EXPECT_EQ(c12->toString(), "AC:12");
    EXPECT_EQ(c12->getValueFor(MIRT::Device::ATTR_NAME_UNIQUE_ID), "AC:12");
}

// Runs a rediscovery through the root: the second controller "7" is not added, but its flags,
// memory size and attributes move into the first.
TEST(ArrayControllerDevice, RediscoveryRefreshesFlagsAndReplacesAttributes)
{
    DevicePtr root = (new Schema::ModRoot())->getDevicePtr();
    auto existing = controller("7");
    // Set before the rediscovery and missing from the new object, so it has to disappear: the
    // attributes are replaced as a whole, not merged one by one.
    put(existing, "ATTR_NAME_FROM_INFO_READ", "old");
    ASSERT_TRUE(root->receive(existing));

    auto rediscovered = controller("7");
    // Picks values that differ from the defaults: bit 0 of byte 184 turns RAID 5 and "RAID 5/6
    // allowed" off, and 0x40 turns extended maps on.
    rediscovered->InitializeSupport(identify({.moreFlags = 0x40, .yetMoreFlags = 1}), features({}), false);
    rediscovered->setTransformationMemorySize(4096);
    rediscovered->setPowerlessTransformSupport(true);
    put(rediscovered, "ATTR_NAME_SLOT", "3");

    EXPECT_FALSE(root->receive(rediscovered));
    expectFlags(*existing, {false, false, false, true, false, false, true}, "refreshed");
    EXPECT_EQ(existing->getTransformationMemorySize(), 4096u);
    EXPECT_TRUE(existing->getPowerlessTransformSupport());
    EXPECT_FALSE(existing->hasAttribute("ATTR_NAME_FROM_INFO_READ"));
    EXPECT_EQ(existing->getValueFor("ATTR_NAME_SLOT"), "3");
    EXPECT_EQ(existing->getValueFor(MIRT::Device::ATTR_NAME_UNIQUE_ID), "AC:7");

    // Another class refreshes nothing.
    existing->UpdateWith(DevicePtr(new Schema::FailedArrayController("7")));
    EXPECT_EQ(existing->getValueFor("ATTR_NAME_SLOT"), "3");
    EXPECT_TRUE(existing->extendedDrivemapSupport());
}

// Gives the fields values that differ from those of a new controller, so that a field left out of
// the copy would show its default.
TEST(ArrayControllerDevice, CloneCopiesEveryField)
{
    auto c = controller("9");
    // Byte 123 bit 1 is N-way mirroring, and 0x90 is over 2 TB plus split mirrors. RAID 5 comes on
    // because its prohibiting bit is clear.
    c->InitializeSupport(identify({.featureByte5 = 2, .moreFlags = 0x90}), features({}), false);
    c->setTransformationMemorySize(12);
    DevicePtr copy = c->clone();
    auto const* clone = dynamic_cast<ArrayController const*>(copy.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->toString(), "AC:9");
    expectFlags(*clone, {true, true, true, false, true, true, true}, "clone");
    EXPECT_EQ(clone->getTransformationMemorySize(), 12u);
    EXPECT_EQ(clone->maxLogicalUnits(), 64);
    EXPECT_EQ(clone->maxPhysicalUnits(), 256);
    // The controller has two senders, and both must have been given the handle again in the clone.
    EXPECT_EQ(clone->ConcreteBMICDevice::handle(), "handle");
    EXPECT_EQ(clone->ConcreteSCSIDevice::handle(), "handle");
}

// Children arrive mixed, but arrays must end up behind the others. Within both groups the order of
// arrival is kept.
TEST(ArrayControllerDevice, ArraysStayAfterEveryOtherChild)
{
    auto c = controller();
    // The type of "X" begins with the same text as the array type, so a test for the beginning of
    // the name would sort it among the arrays.
    DevicePtr const children[] = {typed("ATTR_VALUE_TYPE_ARRAY", "A"), typed("ATTR_VALUE_TYPE_PORT", "P"),
                                  typed("ATTR_VALUE_TYPE_ARRAY", "B"), typed("ATTR_VALUE_TYPE_SENSOR", "S"),
                                  typed("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "X")};
    for (DevicePtr const& child : children) {
        EXPECT_TRUE(c->receive(child));
    }
    std::vector<std::string> order;
    for (auto it = c->beginChild(); it != c->endChild(); ++it) {
        order.push_back((*it)->toString());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"P", "S", "X", "A", "B"}));
    EXPECT_FALSE(Schema::isLogical(DevicePtr()));
}

// The backed share is (total - unbacked) / total in percent. For 1000 and 333 that is 66.7 and
// comes out as 65, which fits rounding down to a multiple of 5; 999 leaves 0.1 and gives 0.
TEST(ArrayControllerDevice, MaxWritePercent)
{
    struct Case {
        char const* total;
        char const* unbacked;
        char const* noBatteryCache; // nullptr: absent
        ArrayController::NBWCAction action;
        double percent;
    };
    using A = ArrayController;
    // The action decides whether the share is used at all. NBWC_FULL_CACHE gives 100 even for a
    // total of 0, NBWC_UNLESS_ENABLED gives 100 only when the attribute says enabled, and
    // NBWC_BACKED_SHARE ignores that attribute.
    Case const cases[] = {
        {"1024", "0", nullptr, A::NBWC_BACKED_SHARE, 100},
        {"1000", "333", nullptr, A::NBWC_BACKED_SHARE, 65},
        {"1000", "500", nullptr, A::NBWC_BACKED_SHARE, 50},
        {"1000", "999", nullptr, A::NBWC_BACKED_SHARE, 0},
        {"1000", "333", nullptr, A::NBWC_FULL_CACHE, 100},
        {"0", "0", nullptr, A::NBWC_FULL_CACHE, 100},
        {"1000", "333", LD::ATTR_VALUE_NO_BATTERY_WRITE_CACHE_ENABLED, A::NBWC_UNLESS_ENABLED, 100},
        {"1000", "333", LD::ATTR_VALUE_NO_BATTERY_WRITE_CACHE_DISABLED, A::NBWC_UNLESS_ENABLED, 65},
        {"1000", "333", nullptr, A::NBWC_UNLESS_ENABLED, 65},
        {"1000", "333", LD::ATTR_VALUE_NO_BATTERY_WRITE_CACHE_ENABLED, A::NBWC_BACKED_SHARE, 65},
        // No cache, or no backed cache: 0, never a division by zero or a wrapped difference.
        {"0", "0", nullptr, A::NBWC_BACKED_SHARE, 0},
        {nullptr, nullptr, nullptr, A::NBWC_BACKED_SHARE, 0},
        {"100", "100", nullptr, A::NBWC_BACKED_SHARE, 0},
        {"100", "4000", nullptr, A::NBWC_BACKED_SHARE, 0},
        {"100", "4000", nullptr, A::NBWC_UNLESS_ENABLED, 0},
        {"4294967295", "0", nullptr, A::NBWC_BACKED_SHARE, 100},
    };
    for (Case const& item : cases) {
        auto c = controller();
        // A nullptr in the table leaves the attribute out entirely, which is a different case from
        // the value "0" but must give the same result.
        if (item.total != nullptr) {
            put(c, AC::ATTR_NAME_CACHE_SIZE_TOTAL, item.total);
        }
        if (item.unbacked != nullptr) {
            put(c, AC::ATTR_NAME_CACHE_SIZE_TOTAL_NON_BBBWC, item.unbacked);
        }
        if (item.noBatteryCache != nullptr) {
            put(c, LD::ATTR_NAME_NO_BATTERY_WRITE_CACHE, item.noBatteryCache);
        }
        // The percentages are whole numbers, which a double holds exactly, so comparing without a
        // tolerance is sound.
        EXPECT_EQ(ArrayController::calculateMaxWritePercent(c, item.action), item.percent)
            << "total " << (item.total ? item.total : "-") << " unbacked " << (item.unbacked ? item.unbacked : "-")
            << " action " << item.action;
    }
    EXPECT_EQ(ArrayController::calculateMaxWritePercent(DevicePtr(), ArrayController::NBWC_BACKED_SHARE), 0);
}

// The two questions are independent: a delayed start is not yet running, while a pending one
// counts as both running and pending.
TEST(ArrayControllerDevice, OnlineFirmwareActivationStates)
{
    struct Case {
        char const* status; // nullptr: absent
        bool running;
        bool delayedOrPending;
    };
    // Running is decided by exclusion. An absent status, the four "not running" kinds and the
    // delayed start say no, and other texts say yes, among them an empty one and one that merely
    // begins like a "not running" value.
    Case const cases[] = {
        {nullptr, false, false},
        {AC::ATTR_VALUE_OFA_STATUS_NOT_RUNNING, false, false},
        {AC::ATTR_VALUE_OFA_STATUS_NOT_RUNNING_LAST_ATTEMPT_FAILED, false, false},
        {AC::ATTR_VALUE_OFA_STATUS_NOT_RUNNING_LAST_ATTEMPT_ABORTED, false, false},
        {AC::ATTR_VALUE_OFA_STATUS_NOT_ENABLED, false, false},
        {AC::ATTR_VALUE_OFA_STATUS_INITIATE_DELAYING, false, true},
        {AC::ATTR_VALUE_OFA_STATUS_INITIATE_PENDING, true, true},
        {AC::ATTR_VALUE_OFA_STATUS_PAUSING_BKGND, true, false},
        {AC::ATTR_VALUE_OFA_STATUS_FLUSHING, true, false},
        {AC::ATTR_VALUE_OFA_STATUS_HOST_CALMING, true, false},
        {AC::ATTR_VALUE_OFA_STATUS_METADATA_PREP, true, false},
        {AC::ATTR_VALUE_OFA_STATUS_FINAL_CHECK, true, false},
        {AC::ATTR_VALUE_OFA_STATUS_RESETTING, true, false},
        {AC::ATTR_VALUE_OFA_STATUS_UNKNOWN, true, false},
        {"", true, false},
        {"ATTR_VALUE_OFA_STATUS_NOT_RUNNING_X", true, false},
    };
    for (Case const& item : cases) {
        auto c = controller();
        if (item.status != nullptr) {
            put(c, AC::ATTR_NAME_OFA_STATUS, item.status);
        }
        char const* label = item.status ? item.status : "(absent)";
        EXPECT_EQ(ArrayController::IsOFARunning(c), item.running) << label;
        EXPECT_EQ(ArrayController::IsOFADelayedOrPending(c), item.delayedOrPending) << label;
    }
    EXPECT_FALSE(ArrayController::IsOFARunning(DevicePtr()));
    EXPECT_FALSE(ArrayController::IsOFADelayedOrPending(DevicePtr()));
}

// Names are matched in two ways, and the rows near each name show where the match ends.
TEST(ArrayControllerDevice, ControllerFamilyTests)
{
    struct Case {
        char const* name; // nullptr: absent
        bool kesh;
    };
    // KESH is found anywhere in the name, with extra text before or after it, but in capitals
    // only. MORVIK has to match as a whole, so the name with "_2" appended is refused.
    Case const cases[] = {
        {"ATTR_VALUE_CONTROLLER_NAME_KESH", true},
        {"ATTR_VALUE_CONTROLLER_NAME_KESH_816I", true},
        {"X_ATTR_VALUE_CONTROLLER_NAME_KESH", true},
        {"ATTR_VALUE_CONTROLLER_NAME_KES", false},
        {"attr_value_controller_name_kesh", false},
        {AC::ATTR_VALUE_CONTROLLER_NAME_OSPREL, true},
        {AC::ATTR_VALUE_CONTROLLER_NAME_MORVIK, true},
        {"ATTR_VALUE_CONTROLLER_NAME_MORVIK_2", false},
        {nullptr, false},
    };
    for (Case const& item : cases) {
        auto c = controller();
        if (item.name != nullptr) {
            put(c, AC::ATTR_NAME_CONTROLLER_NAME, item.name);
        }
        EXPECT_EQ(ArrayController::isKeshController(c), item.kesh) << (item.name ? item.name : "(absent)");
    }

    auto c = controller();
    // Without the attributes both questions are answered with no; the values set below then switch
    // them on.
    EXPECT_FALSE(c->isBlornController());
    EXPECT_FALSE(c->supportsAllRAIDRPI());
    put(c, AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_FLENDRO);
    put(c, AC::ATTR_NAME_ALL_RAID_RPI_SUPPORTED, AC::ATTR_VALUE_ALL_RAID_RPI_SUPPORTED_TRUE);
    EXPECT_TRUE(c->isBlornController());
    EXPECT_TRUE(c->supportsAllRAIDRPI());
    put(c, AC::ATTR_NAME_ALL_RAID_RPI_SUPPORTED, AC::ATTR_VALUE_ALL_RAID_RPI_SUPPORTED_FALSE);
    EXPECT_FALSE(c->supportsAllRAIDRPI());
}

// The key is put together from parts: interface, SSD or HDD, encryption, shingled recording and 4K
// blocks. Parts that do not apply are left out.
TEST(ArrayControllerDevice, DriveKindKey)
{
    struct Case {
        char const* interface;
        bool managedSED;      // the controller manages self-encrypting drives
        char const* sedKind;  // "OPAL", "ENTERPRISE", "BOTH" or ""
        char const* smr;
        char const* blockSize;
        char const* key;
    };
    // An interface that is not recognised leaves its part empty, hence the double underscore. NVMe
    // wins over the SAS in the same name, and OPAL wins when both encryption kinds are set.
    // Encryption appears only if the controller manages it, "DM" recording is named while "HA" is
    // not, and only 4096 adds "4K".
    Case const cases[] = {
        {"ATTR_VALUE_INTERFACE_SAS_SSD", false, "", "", "512", "ATTR_VALUE_ARRAY_DRIVE_SAS_SSD"},
        {"ATTR_VALUE_INTERFACE_SAS", false, "", "", "512", "ATTR_VALUE_ARRAY_DRIVE_SAS_HDD"},
        {"ATTR_VALUE_INTERFACE_SATA_SSD", true, "OPAL", "", "4096", "ATTR_VALUE_ARRAY_DRIVE_SATA_SSD_OPAL_SED_4K"},
        {"ATTR_VALUE_INTERFACE_NVME_SAS_SSD", false, "", "", "", "ATTR_VALUE_ARRAY_DRIVE_NVME_SSD"},
        {"ATTR_VALUE_INTERFACE_PARALLEL_SCSI", false, "", "", "", "ATTR_VALUE_ARRAY_DRIVE__HDD"},
        {"SSD", false, "", "", "", "ATTR_VALUE_ARRAY_DRIVE__SSD"},
        {"", false, "", "", "", "ATTR_VALUE_ARRAY_DRIVE__HDD"},
        {"SAS", true, "ENTERPRISE", "", "", "ATTR_VALUE_ARRAY_DRIVE_SAS_HDD_ENTERPRISE_SED"},
        {"SAS", true, "BOTH", "", "", "ATTR_VALUE_ARRAY_DRIVE_SAS_HDD_OPAL_SED"},
        {"SAS", false, "OPAL", "", "", "ATTR_VALUE_ARRAY_DRIVE_SAS_HDD"},
        {"SAS", true, "", "", "", "ATTR_VALUE_ARRAY_DRIVE_SAS_HDD"},
        {"SATA", false, "", "ATTR_VALUE_SHINGLED_MAGNETIC_RECORDING_SUPPORT_DM", "4096",
         "ATTR_VALUE_ARRAY_DRIVE_SATA_HDD_SMR_DM_4K"},
        {"SATA", false, "", "ATTR_VALUE_SHINGLED_MAGNETIC_RECORDING_SUPPORT_HA", "", "ATTR_VALUE_ARRAY_DRIVE_SATA_HDD"},
    };
    for (Case const& item : cases) {
        DevicePtr root = (new Schema::ModRoot())->getDevicePtr();
        auto c = controller();
        put(c, AC::ATTR_NAME_CONTROLLER_MANAGED_SED_ENABLED,
            item.managedSED ? AC::ATTR_VALUE_CONTROLLER_MANAGED_SED_ENABLED_TRUE
                            : AC::ATTR_VALUE_CONTROLLER_MANAGED_SED_ENABLED_FALSE);
        // The cage sits between controller and drive, so the search for the controller has to
        // climb more than one level.
        DevicePtr cage = typed("ATTR_VALUE_TYPE_DRIVE_CAGE", "cage");
        DevicePtr drive = typed("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "drive");
        ASSERT_TRUE(root->receive(c));
        ASSERT_TRUE(c->receive(cage));
        ASSERT_TRUE(cage->receive(drive));
        put(drive, "ATTR_NAME_INTERFACE", item.interface);
        // Copied into a string so that the comparisons below look at the text. Comparing two char
        // pointers would compare addresses.
        std::string const sed = item.sedKind;
        if (sed == "OPAL" || sed == "BOTH") {
            put(drive, "ATTR_NAME_DRIVE_MANAGED_SED_IS_OPAL", "ATTR_VALUE_DRIVE_MANAGED_SED_IS_OPAL_TRUE");
        }
        if (sed == "ENTERPRISE" || sed == "BOTH") {
            put(drive, "ATTR_NAME_DRIVE_MANAGED_SED_IS_ENTERPRISE", "ATTR_VALUE_DRIVE_MANAGED_SED_IS_ENTERPRISE_TRUE");
        }
        put(drive, "ATTR_NAME_SHINGLED_MAGNETIC_RECORDING_SUPPORT", item.smr);
        put(drive, "ATTR_NAME_BLOCK_SIZE", item.blockSize);
        EXPECT_EQ(ArrayController::CreateArrayDriveString(drive), item.key) << item.interface << " " << sed;
    }

    // Without a controller above it a drive has no encryption part.
    DevicePtr loose = typed("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "loose");
    // The drive is marked as OPAL, yet with no controller to confirm that it manages encryption
    // the key ends after "HDD".
    put(loose, "ATTR_NAME_INTERFACE", "SAS");
    put(loose, "ATTR_NAME_DRIVE_MANAGED_SED_IS_OPAL", "ATTR_VALUE_DRIVE_MANAGED_SED_IS_OPAL_TRUE");
    EXPECT_EQ(ArrayController::CreateArrayDriveString(loose), "ATTR_VALUE_ARRAY_DRIVE_SAS_HDD");
    EXPECT_EQ(ArrayController::CreateArrayDriveString(DevicePtr()), "");
}

// Calls the setter twice to show that the second state takes the place of the first and that the
// earlier OK status does not survive.
TEST(ArrayControllerDevice, StatusNotOkReplacesStatusAndState)
{
    auto c = controller();
    put(c, AC::ATTR_NAME_STATUS, AC::ATTR_VALUE_STATUS_OK);
    c->SetControllerStatusNotOk(AC::ATTR_VALUE_CONTROLLER_STATE_CACHE_PROBLEM);
    c->SetControllerStatusNotOk(AC::ATTR_VALUE_CONTROLLER_STATE_UNSUPPORTED_CONTROLLER_MODE);
    EXPECT_EQ(c->getValueFor(AC::ATTR_NAME_STATUS), AC::ATTR_VALUE_STATUS_NOT_OK);
    EXPECT_EQ(c->getValueFor(AC::ATTR_NAME_CONTROLLER_STATE), AC::ATTR_VALUE_CONTROLLER_STATE_UNSUPPORTED_CONTROLLER_MODE);
}

} // namespace

}  // namespace ArrayControllerTest
