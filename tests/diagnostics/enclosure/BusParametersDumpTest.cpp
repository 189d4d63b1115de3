// The bus parameters dump of a drive cage through a simulated controller:
// the connection flags read by the controller's SAS support, the SEP and
// expander numbers and types, the failure and zoning maps, the module area
// and the extended drive maps, each read only inside the bytes the answer
// brought.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diagnostics/DriveDumpBench.h"
#include "common/text/Concat.h"
#include "storage/devices/enclosures/DriveCage.h"

namespace BusParametersDumpTest {

namespace {

using namespace DiagnosticsTest;
using Lines = std::vector<std::string>;
using Bytes = std::vector<std::uint8_t>;

// Builds byte images of the bus parameters structure, lets a simulated controller answer with
// them, and checks the tree that the reader makes of each. A test patches bytes at fixed offsets
// with busImage; the fixture's read installs the image under the cage's key and calls the reader,
// and dumped hands back the one section expected. The helpers annotations and pseudoMembers then
// flatten that section into text lines, so that a whole result compares as a list. What the
// controller says of its SAS support and its unit limit steer the reader too, so tests set the
// first before reading and choose the second when the controller is made.
constexpr std::uint8_t IDENTIFY_CONTROLLER = 0x11;
constexpr std::uint8_t SENSE_BUS_PARAMETERS = 0x65;
// 1536 is 0x0600, which is why the first read's CDB shows "06 00" as its length.
constexpr std::size_t BUS_PARAMETERS_BYTES = 1536;

Sim::BmicKey busKey(std::uint8_t target, std::uint8_t bus)
{
    // The target takes the high byte and the bus the low one: target 5, bus 2 gives 5 * 256 + 2 =
    // 0x0502. An answer or failure set under swapped numbers would belong to another key.
    return Sim::BmicKey{SENSE_BUS_PARAMETERS, std::uint32_t{target} * 256u + bus, 0};
}

// A structure of the fixed size with its total length set.
Bytes busImage(Patches patches, std::uint32_t total = BUS_PARAMETERS_BYTES)
{
    // A total below the fixed size still gives a full 1536-byte image; a larger one extends it, so
    // patches past the fixed part have room. The template argument is spelled out because the two
    // sizes may differ in type.
    Bytes bytes = image(std::max<std::size_t>(total, BUS_PARAMETERS_BYTES), patches);
    for (std::size_t i = 0; i < 4; ++i) {
        // The length goes in low byte first, 1536 as 00 06 00 00. It is written after the patches,
        // so a patch on bytes 412 to 415 would be lost; pass `total` instead.
        bytes[412 + i] = static_cast<std::uint8_t>(total >> (8 * i));
    }
    return bytes;
}

Bytes word(std::uint16_t value)
{
    // Low byte first, as the structure's 16-bit fields are laid out: 1500 (0x05DC) becomes DC 05.
    return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)};
}

// "VALUE META[/STATUS]" of each child of a member, meta values without
// their constant's common prefix; association records as "#n".
Lines annotations(NodePtr const& member)
{
    Lines found;
    for (NodePtr const& child : children(member)) {
        auto const& map = child->second.getAs<AttributeMap>();
        // The value is dereferenced unchecked, so this suits only members whose children each
        // carry one. Meta value, association and status are optional and add text only when
        // present.
        std::string line = shortName(child->first) + " " + map.find(Tree::ATTR_NAME_VALUE)->second.value.toString();
        if (auto meta = map.find(Tree::ATTR_NAME_META_VALUE); meta != map.end()) {
            std::string value = meta->second.getAs<Core::Attribute>().second.value.toString();
            for (char const* prefix : {"ATTR_VALUE_CONNECTION_FLAG_", "ATTR_VALUE_ZONED_IN_ENCLOSURE_BAY_",
                                       "ATTR_VALUE_SEP_TYPE_", "ATTR_VALUE_FAN_MODULE_STATUS_",
                                       "ATTR_VALUE_POWER_SUPPLY_MODULE_STATUS_"}) {
                if (value.rfind(prefix, 0) == 0) {
                    // Only the listed prefixes are cut. A constant of another family stays at full
                    // length in the line, so a new kind of annotation needs its prefix added
                    // above.
                    value = value.substr(std::string(prefix).size());
                }
            }
            line += " " + value;
        }
        if (auto association = map.find(Tree::ATTR_NAME_ASSOCIATION); association != map.end()) {
            line += " #" + association->second.getAs<DumpTree::Selector>().begin()->second.value.toString();
        }
        if (auto status = map.find(Tree::ATTR_NAME_STATUS); status != map.end()) {
            // substr throws if the status text is shorter than the prefix, so a status of another
            // form ends the test instead of passing unnoticed.
            Common::Append(line,
                           {"/", status->second.value.toString().substr(std::string("ATTR_VALUE_STATUS_").size())});
        }
        found.push_back(line);
    }
    return found;
}

NodePtr member(NodePtr const& section, char const* name)
{
    return Operations::ReadDeviceDiagnosticInfo::findComposite(section, name);
}

// Holds one controller with one cage on it. GoogleTest builds a new fixture for each test, so
// answers and failures set in one test do not reach the next; within a test they stay until
// replaced or cleared.
class BusParameters : public ::testing::Test {
protected:
    // The default argument lets TEST_F construct the fixture without arguments, while a derived
    // fixture can ask for a controller with another unit limit.
    explicit BusParameters(unsigned short maxPhysicalUnits = 128) : node(bench.addController(maxPhysicalUnits))
    {
        // The cage takes its bus first and its target second, the reverse of busKey and the
        // reader's call: bus 2, target 5 here is busKey(5, 2) below.
        cage = DevicePtr(new Schema::DriveCage(2, 5, "1I", PhysicalDriveMap()));
        // EXPECT and not ASSERT, because a fatal assertion returns from the function and cannot be
        // used in a constructor.
        EXPECT_TRUE(node.controller->receive(cage));
    }

    // The controller speaks SAS or not (or fails Identify Controller).
    void sas(bool supported) { node.bmic->SetReadData(IDENTIFY_CONTROLLER, image(1024, {{145, {supported ? std::uint8_t{0x20} : std::uint8_t{0xDF}}}})); }

    // The cage's dump of `bytes` as the controller's answer: the parent
    // holding the section (or its failure record).
    NodePtr read(Bytes bytes)
    {
        node.bmic->SetAnswer(busKey(5, 2), std::move(bytes));
        NodePtr const parent = section("parent");
        // Target and bus must be those of the key answered above, or the reader's command would
        // not meet this image.
        bench.reader.GetSenseBusParameters(dynamic_cast<Schema::DriveCage&>(*cage), parent, 5, 2);
        return parent;
    }
    NodePtr dumped(Bytes bytes)
    {
        NodePtr const parent = read(std::move(bytes));
        // A non-void function cannot use ASSERT, so a wrong list is only recorded here; with no
        // child at all, the at(0) below throws.
        EXPECT_EQ(childNames(parent), Lines{"SENSE_BUS_PARAMETERS"});
        return children(parent).at(0);
    }

    // Must stay declared before `node`: members are initialised in declaration order, and `node`
    // refers to a controller that the bench adds.
    DriveDumpBench bench;
    SimulatedNode& node;
    DevicePtr cage;
};

TEST_F(BusParameters, ConnectionFlagsByTheControllersSasSupport)
{
    struct Case {
        char const* name;
        int sas;  // 1 yes, 0 no, -1 Identify Controller fails
        std::uint16_t flags;
        Lines expected;
    };
    // With SAS each of the eight high bits has a meaning. Without it only bits 12 and 15 do, and
    // bit 12 means something else, so the same 0xFF00 gives eight lines or two.
    Lines const highSas = {"BIT_POSITION 8 PSOC_OUT_OF_REVISION/CRITICAL",
                           "BIT_POSITION 9 PSOC_ERROR/CRITICAL",
                           "BIT_POSITION 10 PHY_ERRORS_DETECTED/WARNING",
                           "BIT_POSITION 11 SGPIO_ERROR/CRITICAL",
                           "BIT_POSITION 12 SINGLE_PORTED_DEVICE_WHERE_ONLY_IO_MODULE_2_PRESENT/CRITICAL",
                           "BIT_POSITION 13 REDUNDANT_IO_MODULES_NOT_CABLED_FOR_GOOD_FAULT_TOLERANCE/WARNING",
                           "BIT_POSITION 14 IO_MODULES_HAVE_MULTIPLE_PATHS_TO_CONTROLLER/WARNING",
                           "BIT_POSITION 15 BOX_FAILURE_DUE_TO_PRIMARY_IO_MODULE/CRITICAL"};
    Lines const highParallel = {"BIT_POSITION 12 TERMINATION_POWER_ERROR/CRITICAL",
                                "BIT_POSITION 15 CONNECTION_ERROR/CRITICAL"};
    // Bits 0 and 1 depend on each other: one connector in use is plain information, both at once
    // turn both lines critical. Hence 0x0001 and 0x0003 are separate cases.
    std::vector<Case> const cases = {
        {"external connector alone", 1, 0x0001, {"BIT_POSITION 0 EXTERNAL_CONNECTOR_IS_USED"}},
        {"both connectors", 1, 0x0003,
         {"BIT_POSITION 0 EXTERNAL_CONNECTOR_IS_USED/CRITICAL", "BIT_POSITION 1 INTERNAL_CONNECTOR_IS_USED/CRITICAL"}},
        {"low byte", 0, 0x00FC,
         {"BIT_POSITION 2 DOWNGRADED_FROM_WIDE_TO_NARROW/WARNING", "BIT_POSITION 3 STELMAR_STORAGE_DETECTED",
          "BIT_POSITION 4 UNSUPPORTED_BACKPLANE_ATTACHED_TO_BUS/WARNING",
          "BIT_POSITION 5 ENCLOSURE_INTERRUPT_TEST_FAILED/WARNING", "BIT_POSITION 6 PROTOCOL_CHIP_NOT_PRESENT/WARNING",
          "BIT_POSITION 7 BACKPLANE_SELECTION_ERROR/WARNING"}},
        {"high byte, SAS", 1, 0xFF00, highSas},
        {"high byte, no SAS", 0, 0xFF00, highParallel},
        {"high byte, Identify Controller failing", -1, 0xFF00, highParallel},
    };
    for (Case const& c : cases) {
        if (c.sas < 0) {
            // With the support unknown, the high byte is expected to read as without SAS.
            node.bmic->FailAnswer(Sim::BmicKey{IDENTIFY_CONTROLLER, 0, 0});
        } else {
            // A failure set earlier stays in force, so it is cleared before each answering case;
            // the table's order then does not matter.
            node.bmic->ClearFailure(Sim::BmicKey{IDENTIFY_CONTROLLER, 0, 0});
            // The "no" answer sets every bit of byte 145 except 0x20 (0xDF), so a reader looking
            // at a wrong bit of it would take it for a yes.
            sas(c.sas == 1);
        }
        NodePtr const parent = read(busImage({{128, word(c.flags)}}));
        // A failing Identify Controller leaves no trace.
        ASSERT_EQ(childNames(parent), Lines{"SENSE_BUS_PARAMETERS"}) << c.name;
        EXPECT_EQ(annotations(member(children(parent).at(0), "wConnectionFlags")), c.expected) << c.name;
    }
}

TEST_F(BusParameters, SectionCommandAndFailure)
{
    sas(true);
    NodePtr const section = dumped(busImage({{265, {0x04}}}));
    // No variation.
    EXPECT_EQ(canonicalValue(section->second), "{NAME=t:SENSE_BUS_PARAMETERS, SIZE=u64:1536}");
    // Target 5 in CDB byte 4, bus 2 in byte 5, 1536 bytes.
    EXPECT_EQ(DriveDumpBench::cdbs(node, SENSE_BUS_PARAMETERS).back(), "26 00 00 00 05 02 65 06 00 00");

    // The command failing: its failure record alone.
    node.bmic->FailAnswer(busKey(5, 2));
    // read sets a good answer again, but the failure set above wins over it, so the section holds
    // the status fields and no members.
    NodePtr const failed = read(busImage({}));
    ASSERT_EQ(childNames(failed), Lines{"SENSE_BUS_PARAMETERS"});
    // The five values differ from one another, so two swapped fields would show.
    EXPECT_EQ(memberValues(children(failed).at(0)),
              (Lines{"wCommandStatus=0x0001", "bScsiStatus=0x02", "bSenseKey=0x05", "bASC=0x24", "bASCQ=0x00"}));
}

TEST_F(BusParameters, ALongerStructureIsReadAgainAtItsLength)
{
    // The first read on the controller learns the length; the module area
    // past the fixed part is then inside the answer.
    sas(true);
    // The module area starts at 1900, past the first 1536 bytes. Its 16 count bytes end at 1915,
    // so the status of the one fan is byte 1916.
    NodePtr const section = dumped(busImage({{416, word(1900)}, {1900, {1, 0}}, {1916, {0x01}}}, 2048));
    // The two commands differ only in their length, 0x0600 and then 0x0800, the total of 2048
    // found in the first answer.
    EXPECT_EQ(DriveDumpBench::cdbs(node, SENSE_BUS_PARAMETERS),
              (Lines{"26 00 00 00 05 02 65 06 00 00", "26 00 00 00 05 02 65 08 00 00"}));
    EXPECT_EQ(annotations(member(section, "pbFanModuleStatus")), Lines{"INDEX 0 DEGRADED"});
}

TEST_F(BusParameters, MoreConnectionFlagsUnitsAndMaps)
{
    sas(true);
    // Bit 2 is reported set or clear, as a choice between two numberings; the other bits appear
    // only when set. An all-zero byte therefore still gives one line.
    EXPECT_EQ(annotations(member(dumped(busImage({})), "bMoreConnectionFlags")),
              Lines{"BIT_POSITION 2 USING_ID_NUMBERING"});
    EXPECT_EQ(annotations(member(dumped(busImage({{265, {0x04}}})), "bMoreConnectionFlags")),
              Lines{"BIT_POSITION 2 USING_BAY_NUMBERING"});
    EXPECT_EQ(annotations(member(dumped(busImage({{265, {0xFF}}})), "bMoreConnectionFlags")),
              (Lines{"BIT_POSITION 0 RUNNING_IN_LVD_MODE", "BIT_POSITION 1 DAUGHTERCARD_ATTACHED",
                     "BIT_POSITION 2 USING_BAY_NUMBERING", "BIT_POSITION 3 UNSUPPORTED_FLASH_ROM/CRITICAL",
                     "BIT_POSITION 4 U160_DISABLED/CRITICAL", "BIT_POSITION 5 BLINK_NOT_SUPPORTED/INFORMATIONAL",
                     "BIT_POSITION 6 INCORRECT_CABLING/CRITICAL", "BIT_POSITION 7 BOX_SUPPORTS_IO_MODULE_REDUNDANCY"}));

    // SEP counts 0, 2 and 20 (16 entries at most); expander numbers alike.
    Bytes numbers;
    // Each number has two different bytes, so a wrong byte order shows: 0x0102 must read 258, not
    // 513.
    for (std::uint16_t n : {0x0102, 0x0203, 0x0304}) {
        Bytes const w = word(n);
        numbers.insert(numbers.end(), w.begin(), w.end());
    }
    // The sixteen types fill bytes 325 to 340, right up to the SEP numbers at 341. Only the first
    // differs, which ties each type to its index.
    Bytes types(16, 9);
    types[0] = 4;
    // A count of 20 must stop at 16: the expander numbers start at 373, so sixteen of them end at
    // 404, and a seventeenth would be read from the map offsets at 405.
    for (std::uint8_t count : {0, 2, 20}) {
        NodePtr const section =
            dumped(busImage({{324, {count}}, {325, types}, {341, numbers}, {267, {count}}, {373, numbers}}));
        Lines const seps = annotations(member(section, "wSEPDeviceNumbers"));
        Lines const types_ = annotations(member(section, "bSEPDeviceTypes"));
        std::size_t const expected = std::min<std::size_t>(count, 16);
        EXPECT_EQ(seps.size(), expected) << int{count};
        EXPECT_EQ(types_.size(), expected) << int{count};
        EXPECT_EQ(annotations(member(section, "wExpanderDeviceNumbers")).size(), expected) << int{count};
        if (count == 2) {
            EXPECT_EQ(seps, (Lines{"INDEX 0 #258", "INDEX 1 #515"}));
            EXPECT_EQ(types_, (Lines{"INDEX 0 DIRECT_I2C", "INDEX 1 SIMPLE"}));
        }
    }

    // The failure maps mark the whole member; zoning gives 128 bays.
    NodePtr const marked = dumped(busImage({{422, {0x01}}, {450, {0x05}}, {466, {0xFF}}}));
    // The status sits on the member itself and not on its children, so it is read with text and
    // not with annotations.
    EXPECT_EQ(text(member(marked, "bIOModuleFailureMap"), Tree::ATTR_NAME_STATUS), "ATTR_VALUE_STATUS_CRITICAL");
    EXPECT_EQ(text(member(marked, "bIOModuleFailureMap"), Tree::ATTR_NAME_NAME), "bIOModuleFailureMap");
    // This map was left zero, and a member without the attribute reads as empty text.
    EXPECT_EQ(text(member(marked, "bRedundantPathFailureMap"), Tree::ATTR_NAME_STATUS), "");
    Lines const bays = annotations(member(marked, "pbZonedInEnclosureBayMap"));
    // The map is the 16 bytes from 450 to 465. The 0xFF patched at 466 lies just behind it, so
    // reading one byte too many would add bays marked TRUE.
    ASSERT_EQ(bays.size(), 128u);
    EXPECT_EQ(Lines(bays.begin(), bays.begin() + 4),
              (Lines{"BIT_POSITION 0 TRUE", "BIT_POSITION 1 FALSE", "BIT_POSITION 2 TRUE", "BIT_POSITION 3 FALSE"}));
    EXPECT_EQ(bays.back(), "BIT_POSITION 127 FALSE");
    EXPECT_EQ(canonicalValue(children(member(marked, "pbZonedInEnclosureBayMap")).at(0)->second),
              "{META_VALUE=(ATTR_NAME_ZONED_IN_ENCLOSURE_BAY, t:ATTR_VALUE_ZONED_IN_ENCLOSURE_BAY_TRUE), VALUE=u16:0}");
}

// The pseudo-members after the registry's members: name, then their
// canonical maps and annotations.
Lines pseudoMembers(NodePtr const& section)
{
    Lines found;
    for (NodePtr const& child : children(section)) {
        std::string const name = text(child, Tree::ATTR_NAME_NAME);
        // Other members are skipped, so an empty result means that none of these five was made,
        // not that the section is empty.
        if (name == "pbModuleCount" || name == "pbFanModuleStatus" || name == "pbPowerSupplyModuleStatus" ||
            name == "bExtendedInstalledDriveMap" || name == "bExtendedBusMap") {
            found.push_back(canonicalValue(child->second));
            for (std::string const& line : annotations(child)) {
                found.push_back("  " + line);
            }
        }
    }
    return found;
}

TEST_F(BusParameters, ModuleArea)
{
    sas(true);
    struct Case {
        char const* name;
        Bytes bytes;
        Lines expected;
    };
    // The counts take 16 bytes, then come the fan statuses, then the power supplies': counts at
    // 1400 with two fans put the fans at 1416 and the power supply at 1418. Zero fans still give a
    // member of size 0. Counts at 1510 end at 1526 and fit, but 200 fans would run to 1726, which
    // drops both status members; counts at 1530 would end at 1546 and are dropped themselves.
    std::vector<Case> const cases = {
        {"no module area", busImage({{416, word(0)}}), {}},
        {"module area at the total length", busImage({{416, word(1536)}}), {}},
        {"no fans, two power supplies", busImage({{416, word(1500)}, {1500, {0, 2}}, {1516, {0xFE, 0x07}}}),
         {"{NAME=t:pbModuleCount, OFFSET=u16:1500, SIZE=u8:16, TYPE=t:BYTE [], VALUE=t:0x00 0x02 0x00 0x00 0x00 0x00 "
          "0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00}",
          "  INDEX 0 0", "  INDEX 1 2",
          "{NAME=t:pbFanModuleStatus, OFFSET=u32:1516, SIZE=u8:0, TYPE=t:BYTE [], VALUE=t:}",
          "{NAME=t:pbPowerSupplyModuleStatus, OFFSET=u32:1516, SIZE=u8:2, TYPE=t:BYTE [], VALUE=t:0xFE 0x07}",
          "  INDEX 0 FAILED", "  INDEX 1 MISSING"}},
        {"fans and power supplies", busImage({{416, word(1400)}, {1400, {2, 1}}, {1416, {0x00, 0x01, 0x03}}}),
         {"{NAME=t:pbModuleCount, OFFSET=u16:1400, SIZE=u8:16, TYPE=t:BYTE [], VALUE=t:0x02 0x01 0x00 0x00 0x00 0x00 "
          "0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00}",
          "  INDEX 0 2", "  INDEX 1 1",
          "{NAME=t:pbFanModuleStatus, OFFSET=u32:1416, SIZE=u8:2, TYPE=t:BYTE [], VALUE=t:0x00 0x01}",
          "  INDEX 0 OK", "  INDEX 1 DEGRADED",
          "{NAME=t:pbPowerSupplyModuleStatus, OFFSET=u32:1418, SIZE=u8:1, TYPE=t:BYTE [], VALUE=t:0x03}",
          "  INDEX 0 MISSING"}},
        // Counts leading past the structure: the statuses are left out,
        // never padded.
        {"statuses past the end", busImage({{416, word(1510)}, {1510, {200, 1}}}),
         {"{NAME=t:pbModuleCount, OFFSET=u16:1510, SIZE=u8:16, TYPE=t:BYTE [], VALUE=t:0xC8 0x01 0x00 0x00 0x00 0x00 "
          "0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00}",
          "  INDEX 0 200", "  INDEX 1 1"}},
        {"counts past the end", busImage({{416, word(1530)}}), {}},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(pseudoMembers(dumped(c.bytes)), c.expected) << c.name;
    }
    // The counts' index nodes: 8-bit index, the count's meta name.
    NodePtr const counts = member(dumped(cases[2].bytes), "pbModuleCount");
    // Entry 0 of the tree is the member itself, so its children start at 1. The tree comes from
    // cases[2], so these values change if the table is reordered.
    EXPECT_EQ(canonicalTree(counts).at(1),
              "  INDEX {META_VALUE=(ATTR_NAME_FAN_MODULE_COUNT, u8:0), VALUE=u8:0}");
    EXPECT_EQ(canonicalTree(counts).at(2),
              "  INDEX {META_VALUE=(ATTR_NAME_POWER_SUPPLY_MODULE_COUNT, u8:2), VALUE=u8:1}");
}

TEST_F(BusParameters, AnAnswerCutShortKeepsItsModuleAreaOut)
{
    // The controller brings only 1520 of the 1536 bytes: the counts at 1510
    // did not all come back.
    sas(true);
    node.bmic->SetOpcodeHandler(SENSE_BUS_PARAMETERS, [](Sim::BmicCommand const&, Sim::ScsiCommand const&) {
        Sim::ScsiReply reply;
        // The image still declares 1536 bytes, which would cover counts ending at 1526. Only the
        // 1520 bytes received rule them out, so a limit taken from the declared length would fail
        // here.
        reply.data = busImage({{416, word(1510)}, {1510, {1, 1}}});
        reply.data.resize(1520);
        return reply;
    });
    // The empty answer set by this call is not used: the opcode handler replies instead.
    NodePtr const section = dumped(Bytes());
    EXPECT_TRUE(pseudoMembers(section).empty());
    // The short answer costs only the module area; the section keeps its other members.
    EXPECT_FALSE(children(section).empty());
}

class WideBusParameters : public BusParameters {
protected:
    // A map has one bit per unit, so 1024 units make 128 bytes; the base fixture's 128 units bring
    // no extended maps at all.
    WideBusParameters() : BusParameters(1024) {}
};

TEST_F(WideBusParameters, ExtendedMaps)
{
    sas(true);
    // Two 128-byte maps of 1024 bits: the installed map at 1200 (bits 0 and
    // 200), the bus map at offset 0, the structure's own first bytes.
    Bytes installed(128, 0);
    installed[0] = 0x01;
    // Byte 25, bit 0 is drive 25 * 8 + 0 = 200.
    installed[25] = 0x01;
    NodePtr const section = dumped(busImage({{405, word(1200)}, {407, word(0)}, {1200, installed}, {0, {0x02}}}));
    Lines const found = pseudoMembers(section);
    // The installed map with its two drives, then the bus map with one. Offset 0 is a real place
    // for a map, unlike the module area's offset, where 0 means none.
    ASSERT_EQ(found.size(), 5u);
    EXPECT_EQ(found[0].substr(0, found[0].find(", VALUE")),
              "{NAME=t:bExtendedInstalledDriveMap, OFFSET=u16:1200, SIZE=u64:1024, TYPE=t:BYTE []");
    EXPECT_EQ(Lines(found.begin() + 1, found.begin() + 3), (Lines{"  BIT_POSITION 0 #0", "  BIT_POSITION 200 #200"}));
    EXPECT_EQ(found[3].substr(0, found[3].find(", VALUE")),
              "{NAME=t:bExtendedBusMap, OFFSET=u16:0, SIZE=u64:1024, TYPE=t:BYTE []");
    EXPECT_EQ(found[4], "  BIT_POSITION 1 #1");

    // A map that would run past the answer is left out.
    NodePtr const cut = dumped(busImage({{405, word(1500)}, {407, word(0)}}));
    Lines const kept = pseudoMembers(cut);
    // 1500 + 128 = 1628 lies past 1536, so the installed map goes. The bus map stays, without
    // children because its bytes are zero.
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].find("bExtendedBusMap") != std::string::npos, true);
}

TEST(BusParametersLimits, NoExtendedMapsUpTo128UnitsAndAWholeMapOf65535)
{
    for (unsigned short units : {128, 65535}) {
        // The unit limit is fixed when the controller is added, so each round needs a bench of its
        // own.
        DriveDumpBench bench;
        SimulatedNode& node = bench.addController(units);
        DevicePtr const cage(new Schema::DriveCage(0, 0, "1I", PhysicalDriveMap()));
        ASSERT_TRUE(node.controller->receive(cage));
        // 8192 bytes per map for 65535 units: a structure long enough for
        // both, re-read at its length; every bit set in the installed map.
        std::uint32_t const total = 1536 + 2 * 8192;
        // The second offset, 1536 + 8192 = 9728, still fits its 16-bit field. The total of 17920
        // is exactly the end of the second map.
        Bytes bytes = busImage({{405, word(1536)}, {407, word(1536 + 8192)}}, total);
        std::fill(bytes.begin() + 1536, bytes.begin() + 1536 + 8192, 0xFF);
        node.bmic->SetAnswer(busKey(0, 0), bytes);
        NodePtr const parent = section("parent");
        bench.reader.GetSenseBusParameters(dynamic_cast<Schema::DriveCage&>(*cage), parent, 0, 0);
        Lines const found = pseudoMembers(children(parent).at(0));
        // The offsets and bytes are valid in this round too, so only the unit limit can keep the
        // maps out.
        if (units == 128) {
            EXPECT_TRUE(found.empty());
            continue;
        }
        // 65535 device numbers, the last 65535; the loop ends.
        ASSERT_EQ(found.size(), 1u + 65536u + 1u);
        EXPECT_EQ(found[65536], "  BIT_POSITION 65535 #65535");
    }
}

}  // namespace

}  // namespace BusParametersDumpTest
