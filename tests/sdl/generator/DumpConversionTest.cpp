// Conversion of hand-built dump trees into report elements, compared with
// the indented dump of the elements made.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GeneratorFixtures.h"
#include "command/CommandMod.h"
#include "common/text/Concat.h"
#include "diagnostics/ReadDeviceDiagnosticInfo.h"
#include "sdl/presenter/KVRPresenter.h"

namespace DumpConversionTest {

namespace {

using namespace GeneratorFixtures;
using Core::AttributeValue;
using TVKSDL_PRIVATE::CKVRPresenter;

char const AC[] = "ATTR_VALUE_TYPE_ARRAY_CONTROLLER";
char const PD[] = "ATTR_VALUE_TYPE_PHYSICAL_DRIVE";

char const STRUCTURE[] = "ATTR_NAME_STRUCTURE";
char const MEMBER[] = "ATTR_NAME_MEMBER";
char const MEMBER_STRUCTURE[] = "ATTR_NAME_MEMBER_STRUCTURE";
char const INSTANCE[] = "ATTR_NAME_MEMBER_STRUCTURE_INSTANCE";
char const INDEX[] = "ATTR_NAME_INDEX";
char const BIT[] = "ATTR_NAME_BIT_POSITION";
char const ERROR_NODE[] = "ATTR_NAME_ERROR";

Node structure(std::string const& name, std::vector<Node> children)
{
    return Node{STRUCTURE, {{"ATTR_NAME_NAME", name}}, std::move(children)};
}

AttributeValue meaning(std::string const& name, std::string const& value)
{
    return AttributeValue(Core::Attribute(name, AttributeValue(value)));
}

// Criteria naming the drive with device number `number`.
AttributeValue driveNumber(std::string const& number)
{
    CKVRPresenter::CriteriaMap criteria;
    criteria["ATTR_NAME_DEVICE_NUMBER"] = AttributeValue(number);
    return AttributeValue(criteria);
}

class DumpConversion : public GeneratorFixtures::GeneratorTest {
protected:
    void SetUp() override
    {
        GeneratorFixtures::GeneratorTest::SetUp();
        useDevices({{"A1", AC, ""}, {"D5", PD, "A1", {{"ATTR_NAME_DEVICE_NUMBER", "5"}}}});
        generator.m_pCurrentDevice = devices.at("A1");
        driveName = CKVRPresenter::marketingName(devices.at("D5"));
    }

    // The elements `node` becomes below a device element of that display type.
    std::string convert(Node const& node, std::string const& deviceType = "ArrayController")
    {
        PropertyPtr const parent = newElement("Device");
        parent->attributes()["deviceType"] = deviceType;
        generator.ProcessAttribute(build(node), parent);
        return dumpChildren(parent);
    }

    std::string driveName;
};

TEST_F(DumpConversion, GenericStructureMembersAndMeanings)
{
    Node const section{
        STRUCTURE,
        {{"ATTR_NAME_NAME", "IDENTIFY_CONTROLLER"},
         {"ATTR_NAME_SIZE", "64"},
         {"ATTR_NAME_VARIATION", "Since Reset"},
         {"ATTR_NAME_ASSOCIATION", driveNumber("5")},
         {"ATTR_NAME_EXTRA_NOTE", "kept"}},
        {
            Node{MEMBER,
                 {{"ATTR_NAME_NAME", "bPercentReadCache"},
                  {"ATTR_NAME_TYPE", "BYTE"},
                  {"ATTR_NAME_SIZE", "1"},
                  {"ATTR_NAME_OFFSET", "4"},
                  {"ATTR_NAME_VALUE", "0x32"}},
                 {}},
            // A decoded meaning wins over the field's own formatting ...
            Node{MEMBER,
                 {{"ATTR_NAME_NAME", "bPercentWriteCache"},
                  {"ATTR_NAME_VALUE", "0x32"},
                  {"ATTR_NAME_META_VALUE", meaning("ATTR_NAME_CACHE_RATIO", "ATTR_VALUE_CACHE_RATIO_HIGH")}},
                 {}},
            // ... unless its text is empty.
            Node{MEMBER,
                 {{"ATTR_NAME_NAME", "bDefaultPercentReadCache"},
                  {"ATTR_NAME_VALUE", "0x0A"},
                  {"ATTR_NAME_META_VALUE", meaning("ATTR_NAME_CACHE_RATIO", "")}},
                 {}},
            // No name, no field formatting.
            Node{MEMBER, {{"ATTR_NAME_VALUE", "0x32"}}, {}},
            Node{MEMBER,
                 {{"ATTR_NAME_NAME", "wFlags"},
                  {"ATTR_NAME_VALUE", "0x0001"},
                  {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_WARNING"}},
                 {}},
            member("bQualifier", "0x01"),
            member("bSenseCode", "0x02"),
            // Index nodes without bit positions leave no trace.
            member("wDriveList", "0x0003",
                   {Node{INDEX, {{"ATTR_NAME_VALUE", "0"}}, {}}, Node{INDEX, {{"ATTR_NAME_VALUE", "1"}}, {}}}),
            Node{MEMBER_STRUCTURE,
                 {{"ATTR_NAME_NAME", "cacheInfo"}, {"ATTR_NAME_TYPE", "CACHE_INFO"}, {"ATTR_NAME_OFFSET", "8"}},
                 {Node{INSTANCE, {{"ATTR_NAME_OFFSET", "0"}, {"ATTR_NAME_SIZE", "2"}}, {member("wSize", "0x0010")}}}},
        }};
    EXPECT_EQ(convert(section), R"(MetaStructure ATTR_NAME_EXTRA_NOTE="kept" id="Identify Controller" size="64" variation="Since Reset"
  MetaProperty id="Percent Read Cache" metaValue="50%" size="1" type="BYTE" value="0x32"
  MetaProperty id="Percent Write Cache" metaValue="High" value="0x32"
  MetaProperty id="Default Percent Read Cache" metaValue="10%" value="0x0a"
  MetaProperty value="0x32"
  MetaProperty id="Flags" statusLevel="Warning" value="0x0001"
  MetaProperty id="ASC" value="0x02"
  MetaProperty id="ASCQ" value="0x01"
  MetaProperty id="Drive List" value="0x0003"
  MetaPropertyStructure id="Info" type="CACHE_INFO"
    MetaStructure size="2"
      MetaProperty id="Size" value="0x0010"
)");
}

TEST_F(DumpConversion, NumbersAmongAMembersAttributesAreReadAsTheirTexts)
{
    // Name, offset, size and value each held other than as a text: the
    // field's formatting sees the offset and value of this member, not the
    // text of an attribute read after them.
    std::string const address = "0x50 0x01 0x02 0x03 0x04 0x05 0x06 0x07";
    Node const section = structure(
        "IDENTIFY_CONTROLLER",
        {Node{MEMBER,
              {{"ATTR_NAME_NAME", "bPortName"},
               {"ATTR_NAME_OFFSET", AttributeValue(36u)},
               {"ATTR_NAME_SIZE", AttributeValue(8u)},
               {"ATTR_NAME_VALUE", address}},
              {}},
         Node{MEMBER,
              {{"ATTR_NAME_NAME", "bPortName"},
               {"ATTR_NAME_OFFSET", AttributeValue(37u)},
               {"ATTR_NAME_SIZE", AttributeValue(8u)},
               {"ATTR_NAME_VALUE", address}},
              {}},
         Node{MEMBER,
              {{"ATTR_NAME_NAME", "bPercentReadCache"},
               {"ATTR_NAME_OFFSET", "4"},
               {"ATTR_NAME_TYPE", AttributeValue(1u)},
               {"ATTR_NAME_VALUE", AttributeValue(50u)}},
              {}}});
    EXPECT_EQ(convert(section), R"(MetaStructure id="Identify Controller"
  MetaProperty id="Port Name" metaValue="5001020304050607" size="8" value="0x50 0x01 0x02 0x03 0x04 0x05 0x06 0x07"
  MetaProperty id="Port Name" size="8" value="0x50 0x01 0x02 0x03 0x04 0x05 0x06 0x07"
  MetaProperty id="Percent Read Cache" metaValue="80%" type="1" value="50"
)");
}

TEST_F(DumpConversion, StructuresChosenByNameAndFailedReads)
{
    Node const failed{ERROR_NODE,
                      {{"ATTR_NAME_TYPE", "WORD"},
                       {"ATTR_NAME_NAME", "wCommandStatus"},
                       {"ATTR_NAME_VALUE", "0x0004"},
                       {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_INFORMATIONAL"}},
                      {}};
    struct Case {
        char const* what;
        Node node;
        char const* deviceType;
        std::string elements;
    };
    Case const cases[] = {
        {"surface status under a RAID controller", structure("SURFACE_STATUS", {member("bState", "0x01")}),
         "ArrayController", "MetaStructure id=\"Surface Status\"\n  MetaProperty id=\"State\" value=\"0x01\"\n"},
        {"surface status under a drive", structure("SURFACE_STATUS", {member("bState", "0x01")}), "PhysicalDrive", ""},
        {"surface status without members under a drive", structure("SURFACE_STATUS", {}), "PhysicalDrive", ""},
        {"surface status that failed, under a drive", structure("SURFACE_STATUS", {failed}), "PhysicalDrive",
         "MetaStructure id=\"Surface Status\"\n"
         "  MetaProperty id=\"Command Status\" statusLevel=\"Critical\" type=\"WORD\" value=\"0x0004\"\n"},
        {"creation record", structure("CREATED_BY_DATA", {member("bState", "0x01")}), "ArrayController", ""},
        {"creation record without members", structure("CREATED_BY_DATA", {}), "ArrayController", ""},
        {"creation record that failed", structure("CREATED_BY_DATA", {failed, member("bState", "0x01")}),
         "ArrayController",
         "MetaStructure id=\"Created By Data\"\n"
         "  MetaProperty id=\"Command Status\" statusLevel=\"Critical\" type=\"WORD\" value=\"0x0004\"\n"
         "  MetaProperty id=\"State\" value=\"0x01\"\n"},
        {"error log that failed is converted generically",
         structure("SERIAL_SCSI_PHYSICAL_DRIVE_ERROR_LOG", {failed, member("wEntryCount", "0x0000")}),
         "PhysicalDrive",
         "MetaStructure id=\"Serial SCSI Physical Drive Error Log\"\n"
         "  MetaProperty id=\"Command Status\" statusLevel=\"Critical\" type=\"WORD\" value=\"0x0004\"\n"
         "  MetaProperty id=\"Entry Count\" metaValue=\"0\" value=\"0x0000\"\n"},
        {"error log without members", structure("PARALLEL_SCSI_PHYSICAL_DRIVE_ERROR_LOG", {}), "PhysicalDrive",
         "MetaStructure id=\"Parallel Scsi Physical Drive Error Log\"\n"},
        {"any other structure without members", structure("SENSE_CONFIGURATION", {}), "PhysicalDrive",
         "MetaStructure id=\"Sense Configuration\"\n"},
        {"a lone error node", failed, "PhysicalDrive",
         "MetaProperty id=\"Command Status\" statusLevel=\"Critical\" type=\"WORD\" value=\"0x0004\"\n"},
        {"qualifier last keeps its place",
         structure("SENSE_DATA", {member("bSenseCode", "0x02"), member("bQualifier", "0x01")}), "PhysicalDrive",
         "MetaStructure id=\"Sense Data\"\n  MetaProperty id=\"ASC\" value=\"0x02\"\n"
         "  MetaProperty id=\"ASCQ\" value=\"0x01\"\n"},
        {"qualifier before another member keeps its place",
         structure("SENSE_DATA", {member("bQualifier", "0x01"), member("bKey", "0x03"), member("bSenseCode", "0x02")}),
         "PhysicalDrive",
         "MetaStructure id=\"Sense Data\"\n  MetaProperty id=\"ASCQ\" value=\"0x01\"\n"
         "  MetaProperty id=\"Key\" value=\"0x03\"\n  MetaProperty id=\"ASC\" value=\"0x02\"\n"},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(convert(c.node, c.deviceType), c.elements) << c.what;
    }
}

TEST_F(DumpConversion, OnlyTheDumpRootGetsADeviceType)
{
    NodePtr const root = build(Node{DUMP_ROOT,
                                    {{"ATTR_NAME_TYPE", AC}, {"ATTR_NAME_ASSOCIATION", driveNumber("5")}},
                                    {}});
    EXPECT_EQ(dump(generator.createProperty(root, true)), "Device deviceType=\"ArrayController\"\n");
    EXPECT_EQ(dump(generator.createProperty(root, false)), "Device type=\"ArrayController\"\n");
}

TEST_F(DumpConversion, DecodedMembersBecomeTables)
{
    // Entry by entry: a bit with value and meaning; a bit with a status; a bit
    // without bit value; a meaning naming an association; an association
    // without meaning.
    Node const decoded = member(
        "dwControllerFlags", "0x00000009",
        {Node{BIT,
              {{"ATTR_NAME_VALUE", "3"},
               {"ATTR_NAME_BIT_VALUE", "1"},
               {"ATTR_NAME_META_VALUE", meaning("ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_CACHE_ON")}},
              {}},
         Node{BIT,
              {{"ATTR_NAME_VALUE", "0"},
               {"ATTR_NAME_BIT_VALUE", "1"},
               {"ATTR_NAME_META_VALUE", meaning("ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_DEGRADED")},
               {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_WARNING"}},
              {}},
         Node{BIT,
              {{"ATTR_NAME_VALUE", "12"},
               {"ATTR_NAME_META_VALUE", meaning("ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_QUIET")}},
              {}},
         Node{BIT, {{"ATTR_NAME_VALUE", "7"}, {"ATTR_NAME_META_VALUE", meaning("ATTR_NAME_ASSOCIATION", "spare")}}, {}},
         Node{BIT, {{"ATTR_NAME_VALUE", "5"}, {"ATTR_NAME_ASSOCIATION", driveNumber("5")}}, {}}});
    std::string const drive = "size=\"" + std::to_string(driveName.size()) + "\" type=\"char []\" value=\"" + driveName;
    EXPECT_EQ(convert(decoded), R"(MetaPropertyStructure id="Controller Flags" size="10" type="char []" value="0x00000009"
  MetaStructure
    MetaProperty id="Position" size="1" type="char []" value="3"
    MetaProperty id="Value" size="1" type="char []" value="1"
    MetaProperty id="Controller Flag" size="8" type="char []" value="Cache On"
    MetaProperty id="Status" size="13" type="char []" value="Informational"
  MetaStructure
    MetaProperty id="Position" size="1" type="char []" value="0"
    MetaProperty id="Value" size="1" type="char []" value="1"
    MetaProperty id="Controller Flag" size="8" type="char []" value="Degraded"
    MetaProperty id="Status" size="7" type="char []" value="Warning"
  MetaStructure
    MetaProperty id="Position" size="2" type="char []" value="12"
    MetaProperty id="Controller Flag" size="5" type="char []" value="Quiet"
    MetaProperty id="Status" size="13" type="char []" value="Informational"
  MetaStructure
    MetaProperty id="Association" size="5" type="char []" value="spare"
    MetaProperty id="Status" size="13" type="char []" value="Informational"
  MetaStructure
    MetaProperty id="Position" size="1" type="char []" value="5"
    MetaProperty id="Device" )" + drive + R"("
    MetaProperty id="Status" size="13" type="char []" value="Informational"
)");

    // Index nodes: every bit position a row repeating index and device; a
    // device that is not found is "None"; an index without bits gives none.
    Node const indexed = member(
        "wDriveFlags", "0x0001",
        {Node{INDEX,
              {{"ATTR_NAME_VALUE", "5"}, {"ATTR_NAME_ASSOCIATION", driveNumber("5")}},
              {Node{BIT, {{"ATTR_NAME_VALUE", "0"}, {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_CRITICAL"}}, {}},
               Node{BIT, {{"ATTR_NAME_VALUE", "1"}}, {}}}},
         Node{INDEX,
              {{"ATTR_NAME_VALUE", "9"}, {"ATTR_NAME_ASSOCIATION", driveNumber("9")}},
              {Node{BIT, {{"ATTR_NAME_VALUE", "2"}}, {}}}},
         Node{INDEX, {{"ATTR_NAME_VALUE", "3"}}, {}}});
    EXPECT_EQ(convert(indexed), R"(MetaPropertyStructure id="Drive Flags" size="6" type="char []" value="0x0001"
  MetaStructure
    MetaProperty id="Index" size="1" type="char []" value="5"
    MetaProperty id="Device" )" + drive + R"("
    MetaProperty id="Status" size="8" type="char []" value="Critical"
  MetaStructure
    MetaProperty id="Index" size="1" type="char []" value="5"
    MetaProperty id="Device" )" + drive + R"("
    MetaProperty id="Status" size="13" type="char []" value="Informational"
  MetaStructure
    MetaProperty id="Index" size="1" type="char []" value="9"
    MetaProperty id="Device" size="4" type="char []" value="None"
    MetaProperty id="Status" size="13" type="char []" value="Informational"
)");

    // One of the five named members: one row per child, whatever its kind.
    Node const paired = member("wDeviceNumber", "0x0002",
                               {Node{INDEX, {{"ATTR_NAME_VALUE", "2"}}, {}}, Node{INDEX, {{"ATTR_NAME_VALUE", "4"}}, {}}});
    EXPECT_EQ(convert(paired), R"(MetaPropertyStructure id="Device Number" size="6" type="char []" value="0x0002"
  MetaStructure
    MetaProperty id="Status" size="13" type="char []" value="Informational"
  MetaStructure
    MetaProperty id="Status" size="13" type="char []" value="Informational"
)");
}

Node portRecord(std::string const& offset, std::string const& size, std::string const& port)
{
    return Node{INSTANCE, {{"ATTR_NAME_OFFSET", offset}, {"ATTR_NAME_SIZE", size}}, {member("bPortNumber", port)}};
}

TEST_F(DumpConversion, PortRecordsAreNumberedAndCollapsedRecordsShowTheFirstOnly)
{
    Node const ports{MEMBER_STRUCTURE,
                     {{"ATTR_NAME_NAME", "internalPortInfo"}, {"ATTR_NAME_OFFSET", "16"}},
                     {portRecord("0", "24", "0x01"), portRecord("24", "24", "0x02"), portRecord("48", "24", "0x03"),
                      portRecord("72", "0", "0x04"), portRecord("", "", "0x05")}};
    EXPECT_EQ(convert(ports), R"(MetaPropertyStructure id="Internal Port Info" size="0" type="char []" value=""
  MetaStructure size="24"
    MetaProperty id="Index" size="1" type="char []" value="0"
    MetaProperty id="Port Number" value="0x01"
  MetaStructure size="24"
    MetaProperty id="Index" size="1" type="char []" value="1"
    MetaProperty id="Port Number" value="0x02"
  MetaStructure size="24"
    MetaProperty id="Index" size="1" type="char []" value="2"
    MetaProperty id="Port Number" value="0x03"
  MetaStructure size="0"
    MetaProperty id="Index" size="2" type="char []" value="72"
    MetaProperty id="Port Number" value="0x04"
  MetaStructure size=""
    MetaProperty id="Index" size="1" type="char []" value="0"
    MetaProperty id="Port Number" value="0x05"
)");

    Node const box{MEMBER_STRUCTURE,
                   {{"ATTR_NAME_NAME", "boxInquiryData"}},
                   {Node{INSTANCE, {}, {member("bBoxNumber", "0x01"), member("bBayCount", "0x08")}},
                    Node{INSTANCE, {}, {member("bBoxNumber", "0x02")}},
                    Node{INSTANCE, {}, {member("bBoxNumber", "0x03")}}}};
    EXPECT_EQ(convert(box), R"(MetaProperty id="Box Number" value="0x01"
MetaProperty id="Bay Count" metaValue="8" value="0x08"
)");
    Node const emptyFirst{MEMBER_STRUCTURE,
                          {{"ATTR_NAME_NAME", "alarmData"}},
                          {Node{INSTANCE, {}, {}}, Node{INSTANCE, {}, {member("bAlarm", "0x01")}}}};
    EXPECT_EQ(convert(emptyFirst), "");
    EXPECT_EQ(convert(Node{MEMBER_STRUCTURE, {{"ATTR_NAME_NAME", "alarmData"}}, {}}), "");
}

// The slots of an error log that the report shows, by the value of their
// only member.
TEST_F(DumpConversion, DriveErrorLogShowsValidEntriesOldestFirst)
{
    auto const log = [](std::string const& logged, std::string const& entries, int slots) {
        std::vector<Node> entryNodes;
        for (int slot = 0; slot < slots; ++slot) {
            entryNodes.push_back(Node{INSTANCE, {}, {member("bSlot", std::to_string(slot))}});
        }
        return structure("SERIAL_SCSI_PHYSICAL_DRIVE_ERROR_LOG",
                         {member("dwErrorsLogged", logged), member("wEntryCount", entries),
                          Node{MEMBER_STRUCTURE, {{"ATTR_NAME_NAME", "PhysicalDriveErrorLogEntries"}}, entryNodes}});
    };
    auto const range = [](int from, int to) {
        std::string text;
        for (int slot = from; slot < to; ++slot) {
            Common::Append(text, {" ", std::to_string(slot)});
        }
        return text;
    };
    struct Case {
        char const* logged;
        char const* entries;
        int slots;
        std::string shown;
    };
    Case const cases[] = {
        {"0x00000046", "0x0040", 64, range(6, 64) + range(0, 6)}, // 70 of 64: wrapped
        {"0x00000040", "0x0040", 64, range(0, 64)},
        {"0x0000000A", "0x0040", 64, range(0, 10)},
        {"0x00000000", "0x0040", 64, ""},
        {"0x00000005", "0x0000", 64, ""},                      // no entries: nothing, no division
        {"0x00000046", "0x0040", 3, " 0 1 2"},                 // oldest slot past those present
        {"0x00000042", "0x0040", 4, " 2 3 0 1"},              // oldest slot 2 of 4 present
        {"0x00000046", "0x0040", 0, ""},
        {"0x0000000A", "0x0040", 4, range(0, 4)},
        {"0x", "0x", 4, ""},                                   // counts too short: 0
        {"0", "", 4, ""},
        {"0x00000003", "0x1", 4, range(0, 4)},                 // 3 of 1: slot 0 first
    };
    for (Case const& c : cases) {
        PropertyPtr const parent = newElement();
        generator.ProcessAttribute(build(log(c.logged, c.entries, c.slots)), parent);
        PropertyPtr const element = *parent->beginChild();
        std::vector<PropertyPtr> const members(element->beginChild(), element->endChild());
        ASSERT_EQ(members.size(), 3u) << c.logged;
        EXPECT_EQ(members[0]->getAttribute("id"), "Errors Logged");
        EXPECT_EQ(members[1]->getAttribute("id"), "Entry Count");
        std::string shown;
        for (auto slot = members[2]->beginChild(); slot != members[2]->endChild(); ++slot) {
            shown += " " + (*(*slot)->beginChild())->getAttribute("value");
        }
        EXPECT_EQ(shown, c.shown) << c.logged << " / " << c.entries << " / " << c.slots;
    }
    // The entry array before the counting members finds both 0.
    Node const early = structure("PARALLEL_SCSI_PHYSICAL_DRIVE_ERROR_LOG",
                                 {Node{MEMBER_STRUCTURE,
                                       {{"ATTR_NAME_NAME", "PhysicalDriveErrorLogEntries"}},
                                       {Node{INSTANCE, {}, {member("bSlot", "0")}}}},
                                  member("dwErrorsLogged", "0x00000001"), member("wEntryCount", "0x0001")});
    EXPECT_EQ(convert(early), R"(MetaStructure id="Parallel Scsi Physical Drive Error Log"
  MetaPropertyStructure id="Physical Drive Error Log Entries"
  MetaProperty id="Errors Logged" metaValue="1" value="0x00000001"
  MetaProperty id="Entry Count" metaValue="1" value="0x0001"
)");
}

// A copy of `node` with every array kept raw replaced by its decoded elements.
NodePtr decodedCopy(NodePtr const& node)
{
    NodePtr const copy = DumpTree::newNode(node->first.c_str(), DumpTree::attributesOf(*node));
    for (NodePtr const& child : DumpTree::childrenOf(node)) {
        copy->Receive(decodedCopy(child));
    }
    return copy;
}

// Error-log entries read from the device's bytes show each its own values,
// as the same log decoded in full shows them: entries that differ in every
// member, in some, or not at all, and one that is all zeroes.
TEST_F(DumpConversion, RawErrorLogEntriesShowTheirOwnValues)
{
    std::vector<unsigned char> bytes(1536, 0);
    bytes[0] = 20;   // entry size
    bytes[1] = 0x40; // 64 entries
    bytes[4] = 0x46; // 70 logged: wrapped, every slot shown from slot 6
    for (std::size_t slot = 0; slot < 64; ++slot) {
        unsigned char* const entry = bytes.data() + 8 + slot * 20;
        if (slot == 9) {
            continue;
        }
        entry[0] = static_cast<unsigned char>(1 + slot % 3);
        entry[1] = slot < 32 ? 0x28 : 0x2A;
        entry[4] = static_cast<unsigned char>(slot % 16);
        entry[5] = static_cast<unsigned char>(slot);
        entry[6] = static_cast<unsigned char>(slot * 7);
        entry[7] = slot % 2;
        entry[8] = static_cast<unsigned char>(slot * 13);
        entry[10] = static_cast<unsigned char>(slot);
        entry[12] = static_cast<unsigned char>(slot * 29);
        entry[14] = slot > 40 ? 0x01 : 0x00;
        entry[16] = static_cast<unsigned char>(0xFF - slot);
    }
    Interface::CommandMod::InitializeModule(false); // the structure catalogue
    Operations::ReadDeviceDiagnosticInfo reader;
    NodePtr const log = build(structure("SERIAL_SCSI_PHYSICAL_DRIVE_ERROR_LOG", {}));
    reader.ProcessStructure("SERIAL_SCSI_PHYSICAL_DRIVE_ERROR_LOG", bytes.data(), bytes.size(), log, DevicePtr());
    NodePtr const entries = Operations::ReadDeviceDiagnosticInfo::findComposite(log, "PhysicalDriveErrorLogEntries");
    ASSERT_NE(DumpTree::rawElementsOf(*entries), nullptr);

    PropertyPtr const raw = newElement("Device");
    generator.ProcessAttribute(log, raw);
    PropertyPtr const decoded = newElement("Device");
    generator.ProcessAttribute(decodedCopy(log), decoded);
    std::string const shown = dumpChildren(raw);
    EXPECT_EQ(shown, dumpChildren(decoded));
}

TEST_F(DumpConversion, RawByteDumpsBecomeHexPairs)
{
    struct Case {
        char const* what;
        Node node;
        std::string element;
    };
    std::string const zeros = "0x00" + [] {
        std::string more;
        for (int i = 0; i < 15; ++i) {
            more += " 0x00";
        }
        return more;
    }();
    Case const cases[] = {
        {"configuration record", member("bBuffer", "0x00 0x1A 0x2B 0x3C"),
         "MetaProperty id=\"RIS Hex Dump\" value=\"00 1a 2b 3c\"\n"},
        {"NVRAM dump keeps its offset",
         Node{MEMBER,
              {{"ATTR_NAME_NAME", "bNVRAMRawHexDump"},
               {"ATTR_NAME_OFFSET", "12"},
               {"ATTR_NAME_TYPE", "BYTE [3]"},
               {"ATTR_NAME_VALUE", "0x0A 0xFF 0x10"}},
              {}},
         "MetaProperty ATTR_NAME_OFFSET=\"12\" id=\"NVRAM Raw Hex Dump\" type=\"BYTE [3]\" value=\"0a ff 10\"\n"},
        {"trailing blank", member("bBuffer", "0x00 0x1A 0x2B "),
         "MetaProperty id=\"RIS Hex Dump\" value=\"00 1a 2b\"\n"},
        {"one byte keeps its prefix", member("bBuffer", "0x1A"), "MetaProperty id=\"RIS Hex Dump\" value=\"0x1a\"\n"},
        {"two bytes keep their prefixes", member("bBuffer", "0x1A 0x2B"),
         "MetaProperty id=\"RIS Hex Dump\" value=\"0x1a 0x2b\"\n"},
        {"summarised zeros", member("bBuffer", zeros),
         "MetaProperty id=\"RIS Hex Dump\" value=\"All Zeroes (16 x [0x00])\"\n"},
        {"short words and stray text", member("bBuffer", "0x1 0xABC  junk 0x"),
         "MetaProperty id=\"RIS Hex Dump\" value=\"1 ab junk \"\n"},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(convert(c.node), c.element) << c.what;
    }
}

} // namespace

}  // namespace DumpConversionTest
