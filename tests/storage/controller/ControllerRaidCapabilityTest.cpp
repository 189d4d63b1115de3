// The controller information read's capability: RAID levels and strip
// sizes of a controller in RAID mode.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "storage/ControllerInfoTestSupport.h"
#include "common/text/Concat.h"
#include "core/MIRTModVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/controller/ControllerModelVocabulary.h"
#include "storage/vocabulary/LogicalDriveVocabulary.h"

namespace ControllerRaidCapabilityTest {

namespace {

using namespace StorageTest;
namespace AC = Interface::StorageMod::ArrayController;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace Caps = Interface::MIRTMod::Capability;
using CapabilityPtr = Common::shared_ptr<Core::Capability>;

// Builds the capability tree of a simulated controller and checks which RAID levels it offers,
// which strip sizes each level lists and which size is the default. CapabilityBench sets up the
// feature page and attributes, capability() produces the tree, and summary() and sizes() fold it
// into one short line that a table row can state. Attributes have to be put on the device before
// capability() is called, because the expected tree depends on them. Further tests call the strip
// walk directly, look at a controller outside RAID mode and compare the full printed tree.
std::string const F = "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_";

// An instance without the attribute counts as not default, just like one whose value is something
// else.
bool isDefault(Core::Capability const& instance)
{
    return instance.hasAttributeAndIs(Caps::ATTR_NAME_DEFAULT_VALUE, Caps::ATTR_VALUE_DEFAULT_VALUE_TRUE);
}

// One level's sizes as "first..last *default" ("-" without sizes, "*-"
// without a default), after checking that the sizes double from one to the
// next and that the KiB class lists their halves with the same marks.
std::string sizes(Core::Capability const& level)
{
    // A level is expected to hold two classes in fixed order: sizes in blocks first, then the same
    // sizes in KiB.
    std::vector<CapabilityPtr> const classes(level.beginChild(), level.endChild());
    EXPECT_EQ(classes.size(), 2u);
    // EXPECT_EQ does not stop the function, so this return keeps the indexing below within bounds.
    // The "?" matches no expected text.
    if (classes.size() != 2) {
        return "?";
    }
    EXPECT_EQ(classes[0]->getValueFor(Caps::ATTR_NAME_ATTRIBUTE_NAME), LD::ATTR_NAME_STRIPE_SIZE);
    EXPECT_EQ(classes[1]->getValueFor(Caps::ATTR_NAME_ATTRIBUTE_NAME), LD::ATTR_NAME_STRIPE_SIZE_KB);
    std::vector<CapabilityPtr> const blocks(classes[0]->beginChild(), classes[0]->endChild());
    std::vector<CapabilityPtr> const kilobytes(classes[1]->beginChild(), classes[1]->endChild());
    EXPECT_EQ(blocks.size(), kilobytes.size());
    // Both lists empty is a valid result and gives "-". Lists of different length have already
    // failed above and must not be walked in step.
    if (blocks.empty() || blocks.size() != kilobytes.size()) {
        return "-";
    }
    // Stays "-" when no listed size carries the mark, as when the default of 512 lies above a
    // maximum of 256: the text is then "16..256 *-".
    std::string defaultSize = "-";
    unsigned long long previous = 0;
    for (std::size_t index = 0; index < blocks.size(); ++index) {
        unsigned long long const size = std::stoull(blocks[index]->getValueFor(LD::ATTR_NAME_STRIPE_SIZE));
        // Strip sizes count 512-byte blocks, so the KiB figure is half: 16 blocks are 8 KiB and
        // 512 blocks are 256 KiB.
        EXPECT_EQ(std::stoull(kilobytes[index]->getValueFor(LD::ATTR_NAME_STRIPE_SIZE_KB)), size / 2);
        EXPECT_EQ(isDefault(*blocks[index]), isDefault(*kilobytes[index]));
        // The first size has no predecessor. From the second on, each must be twice the one
        // before, which is why printing only the first and last loses nothing.
        if (index > 0) {
            EXPECT_EQ(size, 2 * previous);
        }
        if (isDefault(*blocks[index])) {
            defaultSize = std::to_string(size);
        }
        previous = size;
    }
    return blocks.front()->getValueFor(LD::ATTR_NAME_STRIPE_SIZE) + ".." +
           blocks.back()->getValueFor(LD::ATTR_NAME_STRIPE_SIZE) + " *" + defaultSize;
}

// Every level of the tree, "RAID_5 16..128 *32", joined by ", ".
std::string summary(CapabilityPtr const& capability)
{
    // Stays empty for a capability without children, since the walk then adds nothing.
    std::string text;
    for (auto raid = capability->beginChild(); raid != capability->endChild(); ++raid) {
        EXPECT_EQ((*raid)->getValueFor(Caps::ATTR_NAME_ATTRIBUTE_NAME), LD::ATTR_NAME_RAID);
        for (auto level = (*raid)->beginChild(); level != (*raid)->endChild(); ++level) {
            // The default mark belongs to strip sizes; a level itself must not carry it.
            EXPECT_FALSE(isDefault(**level));
            // Dropping 11 characters removes "ATTR_VALUE_", so "ATTR_VALUE_RAID_5" becomes
            // "RAID_5".
            text += (text.empty() ? "" : ", ") + (*level)->getValueFor(LD::ATTR_NAME_RAID).substr(11) + " " +
                    sizes(**level);
        }
    }
    return text;
}

// A controller in RAID mode with RAID 5 and VUR support unless a case says
// otherwise.
struct CapabilityBench : ControllerOnSimulator {
    // Gives the controller its feature page first and then the VUR attribute. The three flags
    // steer which levels are offered: raid5 decides on RAID 5, nWayMirror on the two ADM levels
    // and vur on RAID 6.
    explicit CapabilityBench(bool raid5 = true, bool nWayMirror = false, bool vur = true)
    {
        // The RAID feature page: the level bitmap at page bytes 8-11 (RAID 5
        // bit 3, n-way mirrors bit 10).
        std::uint32_t const levels = (raid5 ? 1u << 3 : 0) | (nWayMirror ? 1u << 10 : 0);
        std::vector<std::uint8_t> body(8, 0);
        for (unsigned index = 0; index < 4; ++index) {
            // The bitmap is stored low byte first. Body byte 4 is page byte 8, so RAID 5 (bit 3)
            // puts 08h into body[4] and n-way mirrors (bit 10) put 04h into body[5].
            body[4 + index] = static_cast<std::uint8_t>(levels >> (8 * index));
        }
        controller->InitializeSupport(Identify().buffer(), featureBuffer({{2, 1, body, std::nullopt}}), true);
        put(AC::ATTR_NAME_IS_VUR_SUPPORTED, vur ? AC::ATTR_VALUE_IS_VUR_SUPPORTED_TRUE
                                                : AC::ATTR_VALUE_IS_VUR_SUPPORTED_FALSE);
    }
    // Puts a strip size on the device as a 16-bit number of blocks, unlike put, which the tests
    // use for names and text values.
    void size(std::string const& name, unsigned short blocks)
    {
        device->Receive(Core::Attribute(name, Core::AttributeValue(blocks)));
    }
    CapabilityPtr capability() { return operation.getCapabilityPtr(device); }
};

// With no strip limit reported, firmware family and, in rows 1 and 6, controller name select the
// defaults. The maximum is 512 blocks throughout, except for the parity levels in row 7, where
// neither is known: they end at 128 with default 32.
TEST(ControllerRaidCapability, DefaultsByControllerRow)
{
    struct Case {
        char const* what;
        std::string name;
        std::string family;
        std::string expected;
    };
    Case const cases[] = {
        {"row 1", AC::ATTR_VALUE_CONTROLLER_NAME_DURSKEL, F + "WOLDAX",
         "RAID_0 16..512 *256, RAID_1 16..512 *256, RAID_10 16..512 *256, RAID_5 16..512 *128, RAID_6 16..512 *32, "
         "RAID_50 16..512 *32, RAID_60 16..512 *32"},
        {"row 2", "", F + "TREVASK",
         "RAID_0 16..512 *512, RAID_1 16..512 *512, RAID_10 16..512 *512, RAID_5 16..512 *128, RAID_6 16..512 *128, "
         "RAID_50 16..512 *32, RAID_60 16..512 *32"},
        {"row 3", "", F + "KORRAT",
         "RAID_0 16..512 *512, RAID_1 16..512 *512, RAID_10 16..512 *512, RAID_5 16..512 *512, RAID_6 16..512 *512, "
         "RAID_50 16..512 *512, RAID_60 16..512 *512"},
        {"row 4", "", F + "OBRANTE",
         "RAID_0 16..512 *512, RAID_1 16..512 *512, RAID_10 16..512 *512, RAID_5 16..512 *512, RAID_6 16..512 *512, "
         "RAID_50 16..512 *512, RAID_60 16..512 *512"},
        {"row 5", "", F + "ZOBREL",
         "RAID_0 16..512 *256, RAID_1 16..512 *256, RAID_10 16..512 *256, RAID_5 16..512 *128, RAID_6 16..512 *32, "
         "RAID_50 16..512 *32, RAID_60 16..512 *32"},
        {"row 6", AC::ATTR_VALUE_CONTROLLER_NAME_KALVERN, F + "PLINDORX",
         "RAID_0 16..512 *256, RAID_1 16..512 *256, RAID_10 16..512 *256, RAID_5 16..512 *128, RAID_6 16..512 *32, "
         "RAID_50 16..512 *32, RAID_60 16..512 *32"},
        {"row 7", "", "",
         "RAID_0 16..512 *256, RAID_1 16..512 *256, RAID_10 16..512 *256, RAID_5 16..128 *32, RAID_6 16..128 *32, "
         "RAID_50 16..128 *32, RAID_60 16..128 *32"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        CapabilityBench bench;
        // An empty name or family means the attribute is not put at all, rather than put with an
        // empty value.
        if (!c.name.empty()) {
            bench.put(AC::ATTR_NAME_CONTROLLER_NAME, c.name);
        }
        if (!c.family.empty()) {
            bench.put(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, c.family);
        }
        EXPECT_EQ(summary(bench.capability()), c.expected);
    }
}

// Limits reported by the controller replace the built-in maxima. The RAID 0/1 limit governs RAID
// 0, 1 and 10, the RAID 4/5 limit RAID 5 and 50, and the RAID 6 limit RAID 6 and 60.
TEST(ControllerRaidCapability, ReportedStripLimits)
{
    struct Case {
        char const* what;
        std::string family;
        unsigned short raid01, raid45, raid6;
        bool minimumSupported;
        // Tells an absent attribute (nullopt) from one that is present with value 0; both are
        // expected to start at 16.
        std::optional<unsigned short> mirrorMinimum;
        std::string expected;
    };
    // A limit is also capped: 4096 ends at 2048 for GRUNVEL, but at 512 for the mirror levels of
    // WOLDAX. A limit of 0 depends on the family: with PLINDOR the RAID 4/5 levels list no sizes,
    // while without a family the maxima stay 512 and 128. Minimum 24 doubles through 48, 96 and
    // 192 to 384, as 768 would pass 512, and the default 256 is not among these. That minimum
    // leaves the parity levels at 16.
    Case const cases[] = {
        {"large mirror strips up to 2048", F + "GRUNVEL", 4096, 4096, 1024, false, std::nullopt,
         "RAID_0 16..2048 *512, RAID_1 16..2048 *512, RAID_10 16..2048 *512, RAID_5 16..2048 *512, "
         "RAID_6 16..1024 *512, RAID_50 16..2048 *512, RAID_60 16..1024 *512"},
        {"mirror strips up to 512", F + "WOLDAX", 4096, 256, 256, false, std::nullopt,
         "RAID_0 16..512 *512, RAID_1 16..512 *512, RAID_10 16..512 *512, RAID_5 16..256 *128, RAID_6 16..256 *128, "
         "RAID_50 16..256 *32, RAID_60 16..256 *32"},
        {"no RAID 4/5 limit: empty parity classes", F + "PLINDOR", 1024, 0, 256, false, std::nullopt,
         "RAID_0 16..1024 *512, RAID_1 16..1024 *512, RAID_10 16..1024 *512, RAID_5 -, RAID_6 16..256 *-, "
         "RAID_50 -, RAID_60 16..256 *-"},
        {"minimum 24: no default among the sizes", "", 0, 0, 0, true, 24,
         "RAID_0 24..384 *-, RAID_1 24..384 *-, RAID_10 24..384 *-, RAID_5 16..128 *32, RAID_6 16..128 *32, "
         "RAID_50 16..128 *32, RAID_60 16..128 *32"},
        {"minimum 0 counts as 16", "", 0, 0, 0, true, 0,
         "RAID_0 16..512 *256, RAID_1 16..512 *256, RAID_10 16..512 *256, RAID_5 16..128 *32, RAID_6 16..128 *32, "
         "RAID_50 16..128 *32, RAID_60 16..128 *32"},
        {"minimum attribute absent", "", 0, 0, 0, true, std::nullopt,
         "RAID_0 16..512 *256, RAID_1 16..512 *256, RAID_10 16..512 *256, RAID_5 16..128 *32, RAID_6 16..128 *32, "
         "RAID_50 16..128 *32, RAID_60 16..128 *32"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        CapabilityBench bench;
        if (!c.family.empty()) {
            bench.put(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, c.family);
        }
        // The three limits are put in each case, zeros included, so a 0 here is a reported zero
        // and not a missing attribute.
        bench.size(AC::ATTR_NAME_RAID_01_STRIPE_SIZE, c.raid01);
        bench.size(AC::ATTR_NAME_RAID_45_STRIPE_SIZE, c.raid45);
        bench.size(AC::ATTR_NAME_RAID_6_STRIPE_SIZE, c.raid6);
        if (c.minimumSupported) {
            bench.put(AC::ATTR_NAME_MIN_STRIP_SIZE_SUPPORTED, AC::ATTR_VALUE_MIN_STRIP_SIZE_SUPPORTED_TRUE);
        }
        // Tests for presence, not for the value, so the case with minimum 0 does put the
        // attribute.
        if (c.mirrorMinimum) {
            bench.size(AC::ATTR_NAME_MIN_RAID_0_1_STRIP_SIZE, *c.mirrorMinimum);
        }
        EXPECT_EQ(summary(bench.capability()), c.expected);
    }
}

// Calls the walk directly with limits near the top of 16 bits, where doubling could wrap and the
// loop might not end.
TEST(ControllerRaidCapability, StripWalkEndsWhateverTheArguments)
{
    CapabilityPtr raid(new Core::Capability());
    // Minimum 0 starts at 16. The last size is 32768, since the next, 65536, is above the maximum
    // and would be 0 in 16 bits.
    Operations::ReadArrayControllerInfo::publishStripInfo(raid, LD::ATTR_VALUE_RAID_0, 0, 65535, "32768");
    // 40000 doubled is 80000, past the maximum; in 16 bits it would wrap to 14464 and look like a
    // valid size. Only the first size may be listed.
    Operations::ReadArrayControllerInfo::publishStripInfo(raid, LD::ATTR_VALUE_RAID_1, 40000, 65535, "40000");
    // A minimum above the maximum lists no size, but the level with its two empty classes is still
    // added.
    Operations::ReadArrayControllerInfo::publishStripInfo(raid, LD::ATTR_VALUE_RAID_5, 600, 500, "600");
    std::vector<CapabilityPtr> const levels(raid->beginChild(), raid->endChild());
    // Has to be fatal, because the lines below index three levels.
    ASSERT_EQ(levels.size(), 3u);
    EXPECT_EQ(sizes(*levels[0]), "16..32768 *32768");
    EXPECT_EQ(sizes(*levels[1]), "40000..40000 *40000");
    EXPECT_EQ(sizes(*levels[2]), "-");
}

// Checks only which levels appear and in what order. RAID 50 and 60 are offered without RAID 5 and
// VUR as long as RAID 5 and 6 are allowed in general, and the ADM levels directly follow their
// plain counterparts.
TEST(ControllerRaidCapability, LevelsOffered)
{
    struct Case {
        char const* what;
        bool allowRaid56;
        bool raid5;
        bool nWayMirror;
        bool vur;
        std::string levels;
    };
    Case const cases[] = {
        {"RAID 5 and 6 not allowed", false, false, false, true, "RAID_0 RAID_1 RAID_10"},
        {"allowed, without RAID 5 and VUR", true, false, false, false, "RAID_0 RAID_1 RAID_10 RAID_50 RAID_60"},
        {"RAID 5 without VUR", true, true, false, false, "RAID_0 RAID_1 RAID_10 RAID_5 RAID_50 RAID_60"},
        {"n-way mirrors", true, true, true, true,
         "RAID_0 RAID_1 RAID_1ADM RAID_10 RAID_10ADM RAID_5 RAID_6 RAID_50 RAID_60"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        CapabilityBench bench(c.raid5, c.nWayMirror, c.vur);
        // Initializes support a second time, replacing what the bench constructor had set from the
        // feature page.
        if (!c.allowRaid56) {
            // Without feature pages, bit 0 of dwYetMoreControllerFlags
            // forbids RAID 5 and with it RAID 5 and 6 altogether.
            bench.controller->InitializeSupport(Identify().bit(184, 0).buffer(), noFeatures(), false);
        }
        std::string levels;
        CapabilityPtr const capability = bench.capability();
        // The tree must have exactly one child, the RAID class, before the next line dereferences
        // it.
        ASSERT_EQ(capability->size(), 1u);
        CapabilityPtr const raid = *capability->beginChild();
        for (auto level = raid->beginChild(); level != raid->endChild(); ++level) {
            Common::Append(levels, {(levels.empty() ? "" : " "), (*level)->getValueFor(LD::ATTR_NAME_RAID).substr(11)});
        }
        EXPECT_EQ(levels, c.levels);
    }
}

// Outside RAID mode the capability is an object without children, not a RAID class with no levels,
// and its printed text is empty. The same holds for a device that is not the controller.
TEST(ControllerRaidCapability, NothingOutsideRaidMode)
{
    CapabilityBench bench;
    bench.controller->InitializeSupport(Identify().filled(300).set(292, 1).buffer(), noFeatures(), false);
    // Without this check the empty tree could not be tied to the mode.
    ASSERT_FALSE(bench.controller->isVelaArrayMode());
    EXPECT_EQ(bench.capability()->size(), 0u);
    EXPECT_EQ(bench.capability()->getCapsTree(0), "");

    ControllerOnSimulator other;
    // The controller's parent stands in for a device of another kind; it is checked for null
    // before it is passed on.
    Common::shared_ptr<Core::Device> const root = other.device->pParent();
    ASSERT_TRUE(root);
    EXPECT_EQ(other.operation.getCapabilityPtr(root)->size(), 0u);
}

// Compares the printed tree character by character, including the blank after a class name and the
// tab that only default instances have.
TEST(ControllerRaidCapability, CapabilityTreeText)
{
    // With all three flags off, the levels left are RAID 0, 1, 10, 50 and 60, the five instances
    // in the text below.
    CapabilityBench bench(false, false, false);
    bench.put(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, F + "WOLDAX");
    bench.size(AC::ATTR_NAME_RAID_01_STRIPE_SIZE, 64);
    // Together with the parity minimum of 32 set below, this leaves RAID 50 a single size, 32
    // blocks or 16 KiB, which is also its default.
    bench.size(AC::ATTR_NAME_RAID_45_STRIPE_SIZE, 32);
    // For this family a reported 0 means no sizes, so RAID 60 prints its two class lines with no
    // instance under them.
    bench.size(AC::ATTR_NAME_RAID_6_STRIPE_SIZE, 0);
    bench.put(AC::ATTR_NAME_MIN_STRIP_SIZE_SUPPORTED, AC::ATTR_VALUE_MIN_STRIP_SIZE_SUPPORTED_TRUE);
    bench.size(AC::ATTR_NAME_MIN_RAID_0_1_STRIP_SIZE, 32);
    bench.size(AC::ATTR_NAME_MIN_PARITY_STRIP_SIZE, 32);
    // Row 2 defaults: no mirror default among 32 and 64; RAID 6 and 60 with
    // no reported maximum list no size.
    std::string const expected = "Class: ATTR_NAME_RAID \n"
                                 "   Instance: ATTR_VALUE_RAID_0\n"
                                 "      Class: ATTR_NAME_STRIPE_SIZE \n"
                                 "         Instance: 32\n"
                                 "         Instance: 64\n"
                                 "      Class: ATTR_NAME_STRIPE_SIZE_KB \n"
                                 "         Instance: 16\n"
                                 "         Instance: 32\n"
                                 "   Instance: ATTR_VALUE_RAID_1\n"
                                 "      Class: ATTR_NAME_STRIPE_SIZE \n"
                                 "         Instance: 32\n"
                                 "         Instance: 64\n"
                                 "      Class: ATTR_NAME_STRIPE_SIZE_KB \n"
                                 "         Instance: 16\n"
                                 "         Instance: 32\n"
                                 "   Instance: ATTR_VALUE_RAID_10\n"
                                 "      Class: ATTR_NAME_STRIPE_SIZE \n"
                                 "         Instance: 32\n"
                                 "         Instance: 64\n"
                                 "      Class: ATTR_NAME_STRIPE_SIZE_KB \n"
                                 "         Instance: 16\n"
                                 "         Instance: 32\n"
                                 "   Instance: ATTR_VALUE_RAID_50\n"
                                 "      Class: ATTR_NAME_STRIPE_SIZE \n"
                                 "         Instance:\t 32 (default)\n"
                                 "      Class: ATTR_NAME_STRIPE_SIZE_KB \n"
                                 "         Instance:\t 16 (default)\n"
                                 "   Instance: ATTR_VALUE_RAID_60\n"
                                 "      Class: ATTR_NAME_STRIPE_SIZE \n"
                                 "      Class: ATTR_NAME_STRIPE_SIZE_KB \n";
    EXPECT_EQ(bench.capability()->getCapsTree(0), expected);
}

} // namespace

}  // namespace ControllerRaidCapabilityTest
