// The power mode and subsystem information dumps and the board power
// section, through a simulated controller.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diagnostics/ReadDeviceDiagnosticInfo.h"
#include "diagnostics/SimulatedControllerSetup.h"
#include "sim/drivers/Bytes.h"

namespace PowerAndSubsystemDumpTest {

namespace {

using namespace DiagnosticsTest;
using Lines = std::vector<std::string>;
using Reader = Operations::ReadDeviceDiagnosticInfo;

// Fixture for tests that set up the simulated answers, run one reader method through run, and
// compare the resulting tree as lists of strings. Values in description and queued failures are
// put in place before run, because run both makes the controller and performs the reads.
// GoogleTest builds a new fixture for each TEST_F, but the cases looped over inside one test share
// the same fixture and reader.
class PowerAndSubsystemDump : public ::testing::Test, protected SimulatedControllerSetup {
protected:
    // Runs one dump member on the controller into a new root; answers the root.
    template <class Dump>
    NodePtr run(Dump const& dump)
    {
        // The controller is made before dump is called, so a callable has to fetch bmic() or
        // controller inside its own body; a pointer taken earlier would not refer to this
        // controller.
        newController(nullptr);
        NodePtr const root = DumpTree::newNode(Tree::ATTR_NAME_DIAGNOSTIC_DATA, AttributeMap());
        dump(root);
        return root;
    }

    // Builds the 17-byte power mode answer from four 32-bit fields and one closing byte, then runs
    // the power dump on it. The default mode is held separately because it is the answer to the
    // second read.
    NodePtr powerDump(std::uint32_t operational, std::uint32_t configured, std::uint32_t warnings,
                      std::uint32_t survival, std::uint8_t defaultMode)
    {
        // Four fields of 4 bytes plus one byte make 17. Assigning zeros each time keeps bytes of
        // an earlier call in the same test out of this answer.
        description.diagnostics.powerMode.assign(17, 0);
        std::uint32_t const fields[] = {operational, configured, warnings, survival};
        for (std::size_t i = 0; i < 4; ++i) {
            // The fields lie back to back in little-endian order: warnings, at index 2, fills
            // bytes 8 to 11.
            Sim::PutLE(description.diagnostics.powerMode.data(), 4 * i, fields[i], 4);
        }
        // A fixed nonzero marker in the last byte, right behind the four fields. The first test
        // expects it back as bSelectedSurvivalMode, which shows that the member is read from
        // offset 16.
        description.diagnostics.powerMode[16] = 0x5C;
        description.diagnostics.defaultPowerMode = defaultMode;
        return run([&](NodePtr const& root) { reader.GetPowerModeData(*bmic(), root); });
    }

    // The cast gives null for a controller that is not a BMICDevice. Callers dereference the
    // result at once, so call this only after newController has run, as the lambdas passed to run
    // do.
    BMICDevice* bmic() { return dynamic_cast<BMICDevice*>(controller.get()); }

    // The children of a member: "bit meta-name=meta-value" and " status" when
    // one is set.
    static Lines bitsOf(NodePtr const& structure, char const* member)
    {
        Lines lines;
        for (NodePtr const& child : children(Reader::findComposite(structure, member))) {
            // EXPECT rather than ASSERT, since an ASSERT macro returns void and cannot be used in
            // a function that returns Lines.
            EXPECT_EQ(child->first, Tree::ATTR_NAME_BIT_POSITION);
            AttributeMap attributes = DumpTree::attributesOf(*child);
            // Only the type prefix is checked here, so the bit position must be an 8-bit value;
            // the number itself ends up in the line that the caller compares.
            EXPECT_EQ(canonicalValue(attributes[Tree::ATTR_NAME_VALUE]).substr(0, 3), "u8:");
            // The meta value is itself a name and value pair, printed as "name=value".
            Core::Attribute const meta = attributes[Tree::ATTR_NAME_META_VALUE].getAs<Core::Attribute>();
            std::string line = text(child, Tree::ATTR_NAME_VALUE) + " " + meta.first + "=" + meta.second.value.toString();
            // Status is optional. For warning map 0x0E, bit 1 gets a line ending in
            // ATTR_VALUE_STATUS_WARNING, while bits 2 and 3 get none.
            if (attributes.find(Tree::ATTR_NAME_STATUS) != attributes.end()) {
                line += " " + text(child, Tree::ATTR_NAME_STATUS);
            }
            lines.push_back(line);
        }
        return lines;
    }

    // Answers the root child at index, or a placeholder node named "none" when there are too few,
    // so a missing structure shows up as a failed comparison instead of an out-of-range access.
    static NodePtr section(NodePtr const& root, std::size_t index)
    {
        std::vector<NodePtr> const all = children(root);
        return index < all.size() ? all[index] : DumpTree::newNode("none", AttributeMap());
    }

    // Root children by name, failure records marked.
    static Lines outline(NodePtr const& root)
    {
        Lines lines;
        for (NodePtr const& child : children(root)) {
            std::string line = text(child, Tree::ATTR_NAME_NAME);
            // A failure record is recognised by its first child alone; the empty check has to come
            // first because front() needs at least one element.
            if (!children(child).empty() && children(child).front()->first == Tree::ATTR_NAME_ERROR) {
                line += " (failed)";
            }
            lines.push_back(line);
        }
        return lines;
    }

    Reader reader;
};

// ---- Power mode -------------------------------------------------------------

TEST_F(PowerAndSubsystemDump, PowerModeStructuresAreDumpedWithoutBitNodesWhenAllIsZero)
{
    NodePtr const root = powerDump(0, 0, 0, 0, 0);
    EXPECT_EQ(outline(root), (Lines{"GET_POWER_MODE", "GET_DEFAULT_POWER_MODE"}));
    EXPECT_EQ(childNames(section(root, 0)), (Lines{"dwPowerModeOperational", "dwPowerModeConfigured", "dwWarningMap",
                                                   "dwSurvivalModeThresholds", "bSelectedSurvivalMode"}));
    EXPECT_EQ(text(Reader::findComposite(section(root, 0), "bSelectedSurvivalMode"), Tree::ATTR_NAME_VALUE), "0x5C");
    EXPECT_EQ(childNames(section(root, 1)), (Lines{"bDefaultPowerMode"}));
    // The marker 0x5C has bits set, so this also shows that bSelectedSurvivalMode is dumped as a
    // plain value and not broken down into bits.
    walk(root, [](NodePtr const& node) { EXPECT_NE(node->first, Tree::ATTR_NAME_BIT_POSITION); });

    // The two reads: EEh with parameters 1 and 3.
    std::vector<Sim::BmicCommand> const sent = commandsOf(0xEE);
    // ASSERT, because the next lines index both commands.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].parameter, 1u);
    EXPECT_EQ(sent[1].parameter, 3u);
}

TEST_F(PowerAndSubsystemDump, ModeMembersNameEachSetModeBit)
{
    // As bits: 3 sets 0 and 1, 8 sets only 3, 7 sets 0 to 2, and default mode 4 sets bit 2.
    NodePtr const root = powerDump(3, 8, 0, 7, 4);
    EXPECT_EQ(bitsOf(section(root, 0), "dwPowerModeOperational"),
              (Lines{"0 Pending Power Mode=ATTR_VALUE_POWER_MODE_LOW",
                     "1 Pending Power Mode=ATTR_VALUE_POWER_MODE_LOW_AUTOMATED"}));
    // Bit 3 is not a mode: the member keeps its dumped value only.
    EXPECT_EQ(bitsOf(section(root, 0), "dwPowerModeConfigured"), Lines{});
    EXPECT_EQ(text(Reader::findComposite(section(root, 0), "dwPowerModeConfigured"), Tree::ATTR_NAME_VALUE),
              "0x00000008");
    EXPECT_EQ(bitsOf(section(root, 0), "dwSurvivalModeThresholds"),
              (Lines{"0 Survival Mode Thresholds=sThresholdsEnabled",
                     "1 Survival Mode Thresholds=sWarningThresholdEnabled",
                     "2 Survival Mode Thresholds=sCriticalThresholdEnabled"}));
    EXPECT_EQ(bitsOf(section(root, 1), "bDefaultPowerMode"),
              (Lines{"2 Default Power Mode=ATTR_VALUE_POWER_MODE_PERFORMANT"}));

    // The first dump gave the configured member only an unnamed bit, so a second one with 6, bits
    // 1 and 2, covers its named modes.
    NodePtr const current = powerDump(0, 6, 0, 0, 0);
    EXPECT_EQ(bitsOf(section(current, 0), "dwPowerModeConfigured"),
              (Lines{"1 Current Power Mode=ATTR_VALUE_POWER_MODE_LOW_AUTOMATED",
                     "2 Current Power Mode=ATTR_VALUE_POWER_MODE_PERFORMANT"}));
}

TEST_F(PowerAndSubsystemDump, WarningMapBitSixPicksTheColdBootVariants)
{
    // Common middle part of the expected lines. The rows start with std::string because a literal
    // and a char pointer cannot be added.
    char const* const W = "Power Mode Warning Map=ATTR_VALUE_POWER_MODE_WARNING_";
    // Bit 6 yields no line of its own but changes the names of bits 0, 4 and 5: 0x31 gives
    // REBOOT_REQUIRED names, and 0x71, the same bits plus 0x40, gives REBOOT_COLD_REQUIRED ones.
    // Bit 31 has no name, so 0x80000000 expects an empty list.
    struct Case {
        std::uint32_t map;
        Lines bits;
    } const cases[] = {
        {0x40, {}},
        {0x41, {std::string("0 ") + W + "REBOOT_COLD_REQUIRED_NO_REASON"}},
        {0x31,
         {std::string("0 ") + W + "REBOOT_REQUIRED_NO_REASON", std::string("4 ") + W + "REBOOT_REQUIRED_POWER_SAVINGS",
          std::string("5 ") + W + "REBOOT_REQUIRED_PERFORMANCE"}},
        {0x71,
         {std::string("0 ") + W + "REBOOT_COLD_REQUIRED_NO_REASON",
          std::string("4 ") + W + "REBOOT_COLD_REQUIRED_POWER_SAVINGS",
          std::string("5 ") + W + "REBOOT_COLD_REQUIRED_PERFORMANCE"}},
        {0x0E,
         {std::string("1 ") + W + "TEMPERATURE_TRUE ATTR_VALUE_STATUS_WARNING",
          std::string("2 ") + W + "CHANGED_MODE_TRUE", std::string("3 ") + W + "CHANGED_DRIVE_TRUE"}},
        {0x80000000u, {}},
    };
    for (Case const& c : cases) {
        NodePtr const root = powerDump(0, 0, c.map, 0, 0);
        EXPECT_EQ(bitsOf(section(root, 0), "dwWarningMap"), c.bits) << std::hex << c.map;
    }
}

TEST_F(PowerAndSubsystemDump, AFailedPowerReadLeavesItsRecordAndTheOtherReadGoesOn)
{
    // failures tells how many entries of failing are in use; a row naming one key leaves the
    // second entry value-initialized, and the loop below must not queue it.
    struct Case {
        Sim::BmicKey failing[2];
        std::size_t failures;
        Lines outline;
    } const cases[] = {
        {{Sim::GET_POWER_MODE_KEY}, 1, {"GET_POWER_MODE (failed)", "GET_DEFAULT_POWER_MODE"}},
        {{Sim::GET_DEFAULT_POWER_MODE_KEY}, 1, {"GET_POWER_MODE", "GET_DEFAULT_POWER_MODE (failed)"}},
        {{Sim::GET_POWER_MODE_KEY, Sim::GET_DEFAULT_POWER_MODE_KEY},
         2,
         {"GET_POWER_MODE (failed)", "GET_DEFAULT_POWER_MODE (failed)"}},
    };
    for (Case const& c : cases) {
        for (std::size_t i = 0; i < c.failures; ++i) {
            // Queued before powerDump, since the reads happen inside that call.
            ciss->FailAnswer(c.failing[i], 1);
        }
        NodePtr const root = powerDump(1, 1, 1, 1, 1);
        EXPECT_EQ(outline(root), c.outline);
        // A failure record holds no members and no bit nodes.
        EXPECT_EQ(text(children(section(root, 0)).front(), Tree::ATTR_NAME_NAME),
                  c.outline[0].find("failed") != std::string::npos ? "wCommandStatus" : "dwPowerModeOperational");
    }
}

// ---- Subsystem information --------------------------------------------------

TEST_F(PowerAndSubsystemDump, RevisionTextsEndAtTheFirstNulInsideTheirMember)
{
    struct Case {
        std::string firmware;
        std::string optionRom;
        std::string firmwareText;
        std::string optionRomText;
    } const cases[] = {
        {"FW 4.02", "OR-7", "FW 4.02", "OR-7"},
        // Sixteen bytes without a NUL do not run on into the next member.
        {"ABCDEFGHIJKLMNOP", "B2", "ABCDEFGHIJKLMNOP", "B2"},
        {"", "", "", ""},
    };
    for (Case const& c : cases) {
        description.information.hbaFirmwareRevision = c.firmware;
        description.information.hbaOptionRomRevision = c.optionRom;
        NodePtr const root = run([&](NodePtr const& parent) { reader.GetSenseSubsystemInformation(*bmic(), parent); });
        // ASSERT ends the whole test, not just this case, before the members of a missing or
        // failed structure are looked up and dereferenced.
        ASSERT_EQ(outline(root), Lines{"SUBSYSTEM_PARAMETERS"});
        NodePtr const firmware = Reader::findComposite(section(root, 0), "sHBAFirmwareRev");
        NodePtr const optionRom = Reader::findComposite(section(root, 0), "sHBAModeOptionROMRev");
        EXPECT_EQ(canonicalValue(DumpTree::attributesOf(*firmware).at(Tree::ATTR_NAME_META_VALUE)),
                  "(ATTR_NAME_WOLDAX_HBA_FIRMWARE_REV, t:" + c.firmwareText + ")");
        EXPECT_EQ(canonicalValue(DumpTree::attributesOf(*optionRom).at(Tree::ATTR_NAME_META_VALUE)),
                  "(ATTR_NAME_WOLDAX_HBA_MODE_OPTION_ROM_REV, t:" + c.optionRomText + ")");
        // The member's own entries stay: its value is still the 16 bytes.
        EXPECT_EQ(keys(firmware), (Lines{Tree::ATTR_NAME_META_VALUE, Tree::ATTR_NAME_NAME, Tree::ATTR_NAME_OFFSET,
                                         Tree::ATTR_NAME_SIZE, Tree::ATTR_NAME_TYPE, Tree::ATTR_NAME_VALUE}));
        // The size is that of the fixed field, not of the text: "FW 4.02" has 7 characters and
        // still reports 16.
        EXPECT_EQ(text(firmware, Tree::ATTR_NAME_SIZE), "16");
    }
}

TEST_F(PowerAndSubsystemDump, AFailedSubsystemReadLeavesOnlyItsRecord)
{
    ciss->FailAnswer(Sim::SENSE_SUBSYSTEM_INFORMATION_KEY);
    NodePtr const root = run([&](NodePtr const& parent) { reader.GetSenseSubsystemInformation(*bmic(), parent); });
    EXPECT_EQ(outline(root), Lines{"SUBSYSTEM_PARAMETERS (failed)"});
}

// ---- Board power ------------------------------------------------------------

TEST_F(PowerAndSubsystemDump, BoardPowerIsOneTextMemberWhenTheControllerHasIt)
{
    // Without the power attribute the structure is still added, but with no member. Comparing the
    // canonical tree covers every node and attribute, so an unexpected extra one fails too.
    NodePtr root = run([&](NodePtr const& parent) { reader.GetTotalBoardPowerData(*controller, parent); });
    EXPECT_EQ(canonicalTree(root), (Lines{"DIAGNOSTIC_DATA {}", "  STRUCTURE {NAME=t:TOTAL_BOARD_POWER}"}));

    // The attribute is set inside the callable because run makes a new controller first; set
    // before run, it would not be on the controller the reader is given.
    root = run([&](NodePtr const& parent) {
        LogicalTree::put(controller, AC::ATTR_NAME_POWER_CONSUMPTION, Core::AttributeValue("25"));
        reader.GetTotalBoardPowerData(*controller, parent);
    });
    // SIZE here follows the text: "25" gives 2, with no terminating NUL counted.
    EXPECT_EQ(canonicalTree(root),
              (Lines{"DIAGNOSTIC_DATA {}", "  STRUCTURE {NAME=t:TOTAL_BOARD_POWER}",
                     "    MEMBER {NAME=t:PowerConsumption, SIZE=u64:2, TYPE=t:char [], VALUE=t:25}"}));
}

} // namespace

}  // namespace PowerAndSubsystemDumpTest
