// The drive readers of the diagnostic read, each called on one drive behind
// a simulated controller: the vital product data pages and the mode pages
// read from the drive's own target, the SSD wear gauge built from the
// drive's attributes, the extended drive data behind its two gates.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diagnostics/DriveDumpBench.h"
#include "storage/vocabulary/NonVelaArrayPhysicalDriveVocabulary.h"
#include "storage/vocabulary/PhysicalDriveInfoVocabulary.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"

namespace DriveReaderDumpTest {

namespace {

using namespace DiagnosticsTest;
using Lines = std::vector<std::string>;
using Bytes = std::vector<std::uint8_t>;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace NV = Interface::StorageMod::NonVelaArrayPhysicalDrive;

// Each test gives a simulated drive or controller its answers, calls one reader with an empty
// parent node and compares the nodes the reader appended, mostly as flattened text. For page and
// mode data the path runs from vpd() or modeSense() through readOn(), which makes the drive on the
// shared simulated controller and hands it to the reader. Extended drive data is answered by the
// controller itself, so its test sets BMIC answers keyed by drive number and also checks which
// commands were sent. The wear gauge test needs no fixture because it works from published
// attributes alone.
constexpr std::uint8_t EXTENDED_DRIVE_DATA = 0x84;

class DriveReaders : public ::testing::Test {
protected:
    // What `read` appends to a fresh parent for a drive answered by
    // `target`.
    template <class Read>
    NodePtr readOn(std::shared_ptr<Sim::ScsiTarget> target, Read read)
    {
        // The counter gives each drive of a test its own number, starting at 1. A test whose
        // answers are keyed by drive number sets `next` before the call, so that the drive made
        // here carries the number it expects.
        DevicePtr const drive = bench.drive(node, next++, std::move(target));
        NodePtr const parent = section("parent");
        // The cast is to a reference, so a device of another type throws std::bad_cast here
        // instead of passing a null drive to the reader.
        read(dynamic_cast<Schema::PhysicalDrive&>(*drive), parent);
        return parent;
    }

    // Answers one page on a new SAS drive and reads it back. Page 80h goes to its own reader and
    // any other value goes to the page 83h reader, so callers pass just those two.
    NodePtr vpd(std::uint8_t page, Bytes bytes)
    {
        auto target = std::make_shared<Sim::SasDrive>();
        target->SetVpdPage(page, std::move(bytes));
        // Capturing by reference is sound because readOn() runs the callable before it returns,
        // while `page` is still alive.
        return readOn(target, [&](Schema::PhysicalDrive& drive, NodePtr const& parent) {
            page == 0x80 ? bench.reader.GetVPDPage80(drive, parent) : bench.reader.GetVPDPage83(drive, parent);
        });
    }

    // Reads mode data given as raw bytes, header included. Empty data stands for a drive that
    // refuses MODE SENSE, which the refusal test relies on.
    NodePtr modeSense(Bytes data)
    {
        auto target = std::make_shared<Sim::SasDrive>();
        target->SetModeData(std::move(data));
        return readOn(target, [&](Schema::PhysicalDrive& drive, NodePtr const& parent) {
            bench.reader.GetModeSense(drive, parent);
        });
    }

    DriveDumpBench bench;
    // This is initialised from `bench`, so it has to stay declared after it: members are
    // initialised in declaration order.
    SimulatedNode& node = bench.addController();
    std::uint16_t next = 1;
};

// A page 83h of the descriptors given.
Bytes page83(std::vector<Bytes> const& descriptors)
{
    Bytes page = {0x00, 0x83, 0x00, 0x00};
    for (Bytes const& descriptor : descriptors) {
        page.insert(page.end(), descriptor.begin(), descriptor.end());
    }
    // The page length leaves out the 4-byte header. One designator of 8 identifier bytes takes 12
    // bytes, so the page is 16 long and this byte becomes 0x0C. Just the low length byte is
    // written, so the descriptors together must stay within 255 bytes.
    page[3] = static_cast<std::uint8_t>(page.size() - 4);
    return page;
}

// A designator: code set, protocol, PIV, association, type, identifier.
Bytes designator(std::uint8_t codeSet, std::uint8_t protocol, std::uint8_t piv, std::uint8_t association,
                 std::uint8_t type, Bytes const& identifier)
{
    // The fields are packed without masking, so each must fit its bits: protocol and code set 4
    // each, association 2, type 4. Protocol 6 with code set 1 gives 0x61; PIV 1, association 1 and
    // type 3 give 0x93. The identifier length is one byte as well.
    Bytes bytes = {static_cast<std::uint8_t>(protocol << 4 | codeSet),
                   static_cast<std::uint8_t>(piv << 7 | association << 4 | type), 0,
                   static_cast<std::uint8_t>(identifier.size())};
    bytes.insert(bytes.end(), identifier.begin(), identifier.end());
    return bytes;
}

// "NAME=VALUE" of each member of each instance of page 83h's entries.
std::vector<Lines> designators(NodePtr const& parent)
{
    std::vector<Lines> found;
    // The first child of the parent is the page structure, and its first child is the array of
    // entries. at() throws when either is absent, so a failure record in place of the page cannot
    // pass for an empty list.
    NodePtr const entries = children(children(parent).at(0)).at(0);
    for (NodePtr const& instance : children(entries)) {
        found.push_back(memberValues(instance));
    }
    return found;
}

TEST_F(DriveReaders, UnitSerialNumberAsItStands)
{
    struct Case {
        char const* name;
        Bytes page;
        std::string value;
        std::string size;
    };
    // The header takes 4 of the 255 bytes, which leaves 251 for the serial number although the
    // length byte claims 255.
    Bytes full = {0x00, 0x80, 0x00, 0xFF};
    full.resize(255, 'S');
    // The strings are compared byte for byte, so nothing may be trimmed, cut at a NUL or escaped.
    // The NUL case builds its expected string with an explicit length of 5, since a plain literal
    // would end after the "A".
    std::vector<Case> const cases = {
        {"blanks kept", Bytes{0x00, 0x80, 0x00, 20, ' ', ' ', 'S', 'I', 'M', '0', '0', '0', '0', '0', '0', '0', '0',
                              '0', '0', '0', '0', '0', '0', ' '},
         "  SIM00000000000000 ", "20"},
        {"empty", Bytes{0x00, 0x80, 0x00, 0x00}, "", "0"},
        {"NUL and markup kept", Bytes{0x00, 0x80, 0x00, 5, 'A', 0, '<', '&', 'B'}, std::string("A\0<&B", 5), "5"},
        // The page length says 255: the value holds the 251 bytes the page
        // has room for, the size says 255.
        {"longest", full, std::string(251, 'S'), "255"},
    };
    for (Case const& c : cases) {
        NodePtr const parent = vpd(0x80, c.page);
        // This stops the test on a wrong name, because the next line goes down into the structure
        // and would throw on a missing child.
        ASSERT_EQ(childNames(parent), Lines{"VPD_PAGE_80"}) << c.name;
        NodePtr const serial = children(children(parent).at(0)).at(0);
        EXPECT_EQ(text(serial, Tree::ATTR_NAME_VALUE), c.value) << c.name;
        // The canonical form carries the value's type, so the size has to be an unsigned 8-bit
        // number and not merely print the same. 255 is the largest length that type holds.
        EXPECT_EQ(canonicalValue(DumpTree::attributesOf(*serial).at(Tree::ATTR_NAME_SIZE)), "u8:" + c.size) << c.name;
        EXPECT_EQ(text(serial, Tree::ATTR_NAME_NAME), "bProductSerialNumber");
        EXPECT_EQ(text(serial, Tree::ATTR_NAME_TYPE), "char []");
    }
    // A drive that refuses the page: its failure record.
    NodePtr const failed = readOn(std::make_shared<Sim::SasDrive>(), [&](Schema::PhysicalDrive& drive, NodePtr const& parent) {
        // This drive was given no page 80h, so it answers with a check condition: sense key 05h is
        // illegal request, and additional sense code 24h is invalid field in CDB.
        bench.reader.GetVPDPage80(drive, parent);
    });
    // The controller passed the drive's CHECK CONDITION on: command status 1.
    EXPECT_EQ(memberValues(children(failed).at(0)),
              (Lines{"wCommandStatus=0x0001", "bScsiStatus=0x02", "bSenseKey=0x05", "bASC=0x24", "bASCQ=0x00"}));
}

TEST_F(DriveReaders, DeviceIdentificationDecoded)
{
    // Code set 1 marks the identifier as binary, so bIdentifier shows it as plain hex digits. The
    // string member holds the same bytes raw. They include a NUL, which is why the expected text
    // is built from iterators and not from a C string.
    Bytes const naa = {0x50, 0x00, 0xC5, 0x00, 0x12, 0x34, 0x56, 0x78};
    NodePtr const parent = vpd(0x83, page83({designator(1, 0, 0, 0, 3, naa)}));
    // The whole subtree is compared, with indentation showing depth, so an added, missing or
    // reordered member fails too. The protocol reads N/A here because the PIV bit is 0.
    EXPECT_EQ(canonicalTree(children(parent).at(0)),
              (Lines{"STRUCTURE {NAME=t:VPD_PAGE_83}",
                     "  MEMBER_STRUCTURE {NAME=t:Device Identification Entries, TYPE=t:DEVICE_IDENTIFICATION []}",
                     "    MEMBER_STRUCTURE_INSTANCE {OFFSET=u64:0}",
                     "      MEMBER {NAME=t:bCodeSet, SIZE=u8:1, TYPE=t:BYTE, VALUE=t:Binary}",
                     "      MEMBER {NAME=t:bProtocolIdentifier, SIZE=u8:1, TYPE=t:char [], VALUE=t:N/A}",
                     "      MEMBER {NAME=t:bIdentifierType, SIZE=u8:1, TYPE=t:char [], VALUE=t:Name Identifier}",
                     "      MEMBER {NAME=t:bAssociation, SIZE=u8:1, TYPE=t:char [], VALUE=t:Physical/Logical Device}",
                     "      MEMBER {NAME=t:bIdentifierLength, SIZE=u8:1, TYPE=t:BYTE, VALUE=t:0x08}",
                     "      MEMBER {NAME=t:bIdentifier, SIZE=u8:1, TYPE=t:char [], VALUE=t:5000C50012345678}",
                     "      MEMBER {NAME=t:bIdentifier (Hex), SIZE=u8:124, TYPE=t:BYTE [], "
                     "VALUE=t:0x50 0x00 0xC5 0x00 0x12 0x34 0x56 0x78}",
                     "      MEMBER {NAME=t:bIdentifier (as String), SIZE=u8:1, TYPE=t:char [], VALUE=t:" +
                         std::string(naa.begin(), naa.end()) + "}"}));

    // Field texts: (code set, protocol, PIV, association, type) -> the first
    // four members.
    struct Case {
        Bytes descriptor;
        Lines expected;
    };
    Bytes const port = {0x50, 0, 0, 0, 0, 0, 0, 1};
    // The first two rows differ just in the PIV bit: protocol 6 reads SAS when it is set and N/A
    // when it is clear. The later rows cover the SCSI Target association and the values shown as
    // Reserved: code set 3, protocol 9, type 8 and association 3.
    std::vector<Case> const cases = {
        {designator(1, 6, 1, 1, 3, port), {"bCodeSet=Binary", "bProtocolIdentifier=SAS", "bIdentifierType=Name Identifier", "bAssociation=Port"}},
        {designator(1, 6, 0, 1, 3, port), {"bCodeSet=Binary", "bProtocolIdentifier=N/A", "bIdentifierType=Name Identifier", "bAssociation=Port"}},
        {designator(1, 6, 1, 2, 3, port), {"bCodeSet=Binary", "bProtocolIdentifier=SAS", "bIdentifierType=Name Identifier", "bAssociation=SCSI Target"}},
        {designator(3, 9, 1, 1, 8, port), {"bCodeSet=Reserved", "bProtocolIdentifier=Reserved", "bIdentifierType=Reserved", "bAssociation=Port"}},
        {designator(2, 0, 0, 3, 5, {'S', 'I', 'M', '1'}), {"bCodeSet=ASCII", "bProtocolIdentifier=N/A", "bIdentifierType=Port Relative", "bAssociation=Reserved"}},
    };
    for (Case const& c : cases) {
        std::vector<Lines> const found = designators(vpd(0x83, page83({c.descriptor})));
        // Checked before at(0) is used. The association text in the message helps to tell the rows
        // apart.
        ASSERT_EQ(found.size(), 1u) << c.expected.at(3);
        Lines members = found.at(0);
        // Keeps the four decoded field texts and drops the identifier members, whose form the full
        // tree above already covers.
        members.resize(4);
        EXPECT_EQ(members, c.expected);
    }

    // A designator of no bytes, then one running past the 157 bytes read:
    // the first kept with empty texts, the second dropped.
    Bytes longer = designator(1, 0, 0, 0, 1, Bytes(200, 0x41));
    // The empty designator takes bytes 4 to 7 of the page. The next one starts at byte 8 and needs
    // 204 bytes, so it would end at byte 212, beyond what was read. It has to be dropped whole,
    // not shown with a shortened identifier.
    Lines const empty = designators(vpd(0x83, page83({designator(1, 0, 0, 0, 0, {}), longer}))).at(0);
    EXPECT_EQ(designators(vpd(0x83, page83({designator(1, 0, 0, 0, 0, {}), longer}))).size(), 1u);
    // Skipping the four field texts leaves the length and the three forms of the identifier. All
    // of them are still present for a length of 0, with empty values.
    EXPECT_EQ(Lines(empty.begin() + 4, empty.end()),
              (Lines{"bIdentifierLength=0x00", "bIdentifier=", "bIdentifier (Hex)=", "bIdentifier (as String)="}));
    // A page length of 7 or less: the structure and its empty entries.
    NodePtr const short83 = vpd(0x83, {0x00, 0x83, 0x00, 0x04, 0x01, 0x03, 0x00, 0x00});
    // The two lines are the structure and its empty array. The 4 bytes after the header have the
    // form of a designator without identifier, like the one kept above, but there the page length
    // was 208 and here it is 4, so no entry is decoded.
    EXPECT_EQ(canonicalTree(children(short83).at(0)).size(), 2u);
}

TEST_F(DriveReaders, ModePagesInPageOrder)
{
    // Header with one 8-byte block descriptor, pages 08h (saveable), 0Ah,
    // 01h, 0Ah again, one of 257 bytes, then a page cut by the mode data's
    // end.
    Bytes data = {0, 0, 0, 0, 0, 0, 0, 8, 1, 2, 3, 4, 5, 6, 7, 8};
    // The top bit of a page's first byte is the saveable flag and not part of its number: 0x88 is
    // page 08h. The pages are out of order and 0Ah comes twice, so that sorting and the treatment
    // of duplicates both show in the result.
    for (Bytes const& page : {Bytes{0x88, 0x02, 0xAA, 0xBB}, Bytes{0x0A, 0x01, 0x01}, Bytes{0x01, 0x01, 0x11},
                              Bytes{0x0A, 0x01, 0x02}}) {
        data.insert(data.end(), page.begin(), page.end());
    }
    // This is the longest page that a one-byte length allows: 2 bytes of page header and 255 of
    // parameters.
    Bytes longest(257, 0x77);
    longest[0] = 0x19;
    longest[1] = 0xFF;
    data.insert(data.end(), longest.begin(), longest.end());
    // This page announces 10 parameter bytes and brings one, so it must not appear in the dump.
    data.insert(data.end(), {0x1A, 0x0A, 0x00});
    // The length field leaves out its own two bytes and is filled in once all pages are appended.
    // The data is 16 + 13 + 257 + 3 = 289 bytes long, so the field holds 287, which is the 0x01
    // 0x1F in the expected header.
    data[0] = static_cast<std::uint8_t>((data.size() - 2) >> 8);
    data[1] = static_cast<std::uint8_t>(data.size() - 2);
    NodePtr const section = children(modeSense(data)).at(0);
    Lines const tree = canonicalTree(section);
    // Three lines for the structure, the header and the page array, then three for each of the
    // four pages: the instance, its number and its data. It is an ASSERT because the next check
    // takes the first six lines by iterator.
    ASSERT_EQ(tree.size(), 3u + 4u * 3u);
    EXPECT_EQ(Lines(tree.begin(), tree.begin() + 6),
              (Lines{"STRUCTURE {NAME=t:MODE_SENSE_10}",
                     "  MEMBER {NAME=t:bHeader, SIZE=u8:0, TYPE=t:BYTE [], "
                     "VALUE=t:0x01 0x1F 0x00 0x00 0x00 0x00 0x00 0x08 0x01 0x02 0x03 0x04 0x05 0x06 0x07 0x08}",
                     "  MEMBER_STRUCTURE {NAME=t:ModePage, TYPE=t:MODE_SENSE_PAGE []}",
                     "    MEMBER_STRUCTURE_INSTANCE {OFFSET=u64:0}",
                     "      MEMBER {NAME=t:bPageNumber, SIZE=u8:1, TYPE=t:BYTE, VALUE=t:0x01}",
                     "      MEMBER {NAME=t:bPageData, SIZE=u8:0, TYPE=t:BYTE [], VALUE=t:0x01 0x01 0x11}"}));
    NodePtr const pages = children(section).at(1);
    Lines numbers;
    for (NodePtr const& instance : children(pages)) {
        numbers.push_back(memberValues(instance).at(0));
    }
    // The pages come out in ascending order, 0Ah appears once, and the cut page 1Ah is missing.
    EXPECT_EQ(numbers, (Lines{"bPageNumber=0x01", "bPageNumber=0x08", "bPageNumber=0x0A", "bPageNumber=0x19"}));
    // The number has the saveable bit removed, while the data keeps the byte as the drive sent it,
    // 0x88.
    EXPECT_EQ(memberValues(children(pages).at(1)).at(1), "bPageData=0x88 0x02 0xAA 0xBB");
    // Of the two 0Ah pages the later one is shown: its parameter byte is 0x02, where the first had
    // 0x01.
    EXPECT_EQ(memberValues(children(pages).at(2)).at(1), "bPageData=0x0A 0x01 0x02");
    // Each byte prints as four characters and a separating blank, with no blank after the last:
    // 257 * 5 - 1 = 1284 characters. A page of full length is therefore not shortened.
    EXPECT_EQ(text(children(children(pages).at(3)).at(1), Tree::ATTR_NAME_VALUE).size(), 257u * 5 - 1);
}

TEST_F(DriveReaders, ModeDataWithoutPagesAndRefusedModeSense)
{
    // Mode data length 6: the header alone, shown with no page.
    EXPECT_EQ(canonicalTree(children(modeSense({0, 6, 0, 0, 0, 0, 0, 0})).at(0)),
              (Lines{"STRUCTURE {NAME=t:MODE_SENSE_10}",
                     "  MEMBER {NAME=t:bHeader, SIZE=u8:0, TYPE=t:BYTE [], "
                     "VALUE=t:0x00 0x06 0x00 0x00 0x00 0x00 0x00 0x00}",
                     "  MEMBER_STRUCTURE {NAME=t:ModePage, TYPE=t:MODE_SENSE_PAGE []}"}));
    // A drive that refuses the command: its failure record.
    NodePtr const refused = modeSense({});
    // A failure record takes the same name as a good read, so the name alone does not tell them
    // apart; the members checked next do.
    ASSERT_EQ(childNames(refused), Lines{"MODE_SENSE_10"});
    EXPECT_EQ(memberValues(children(refused).at(0)),
              (Lines{"wCommandStatus=0x0001", "bScsiStatus=0x02", "bSenseKey=0x05", "bASC=0x24", "bASCQ=0x00"}));
}

TEST(SSDWearGauge, MembersFollowTheDrivesWearAttributes)
{
    using Attributes = std::vector<std::pair<char const*, char const*>>;
    // The cases below change entries by position: index 1 is the supported flag and index 5 the
    // wearout trip. Inserting or reordering entries here means adjusting those indexes.
    Attributes const full = {
        {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"},
        {PD::ATTR_NAME_EXINFO_SUPPORTED, PD::ATTR_VALUE_EXINFO_SUPPORTED_TRUE},
        {PD::ATTR_NAME_EXINFO_LOG_FULL, PD::ATTR_VALUE_EXINFO_LOG_FULL_FALSE},
        {PD::ATTR_NAME_EXINFO_SSD_UTILIZATION, "96"},
        {PD::ATTR_NAME_EXINFO_POWER_ON_HOURS, "50000"},
        {PD::ATTR_NAME_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT, PD::ATTR_VALUE_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT_FALSE},
        {PD::ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT, "86"},
        {PD::ATTR_NAME_EXINFO_HAS_56DAY_WARNING, PD::ATTR_VALUE_EXINFO_HAS_56DAY_WARNING_FALSE},
        {PD::ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING, PD::ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_5PERCENT},
        {NV::ATTR_NAME_WARNING_MEDIA_IN_READ_ONLY_MODE, NV::ATTR_VALUE_WARNING_MEDIA_IN_READ_ONLY_MODE_TRUE},
    };
    Attributes tripped = full;
    tripped[5].second = PD::ATTR_VALUE_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT_TRUE;
    // The power cycles are published last but expected right after the power-on hours: the members
    // follow the reader's own order, not the order of publishing.
    tripped.push_back({PD::ATTR_NAME_EXINFO_POWER_CYCLES, "12"});
    Attributes unsupported = full;
    unsupported[1].second = PD::ATTR_VALUE_EXINFO_SUPPORTED_FALSE;
    struct Case {
        char const* name;
        Attributes attributes;
        Lines expected;
    };
    // The number in parentheses is the SIZE member, the length of the text shown: "50000" gives 5
    // and "5PERCENT" gives 8. Values lose their attribute prefix, so ATTR_VALUE_STATUS_OK shows as
    // OK. Without attributes the status is left out, yet Supported still appears as FALSE. An
    // unsupported drive shows nothing after that member, even with all the other attributes
    // published.
    std::vector<Case> const cases = {
        {"nothing known", {}, {"Supported=FALSE (5)"}},
        {"not supported", unsupported, {"Status=OK (2)", "Supported=FALSE (5)"}},
        {"supported",
         full,
         {"Status=OK (2)", "Supported=TRUE (4)", "LogFull=FALSE (5)", "Utilization=96 (2)", "PowerOnHours=50000 (5)",
          "HasSmartTripSSDWearout=FALSE (5)", "RemainingDaysUntilWearout=86 (2)", "Has56DayWarning=FALSE (5)",
          "HasUtilizationWarning=5PERCENT (8)", "HasMediaInReadOnlyModeWarning=TRUE (4)"}},
        // A tripped drive shows no estimate.
        {"tripped",
         tripped,
         {"Status=OK (2)", "Supported=TRUE (4)", "LogFull=FALSE (5)", "Utilization=96 (2)", "PowerOnHours=50000 (5)",
          "PowerCycles=12 (2)", "HasSmartTripSSDWearout=TRUE (4)", "HasMediaInReadOnlyModeWarning=TRUE (4)"}},
        // A value shorter than its prefix shows whole.
        {"short values",
         {{"ATTR_NAME_STATUS", "ODD"}, {PD::ATTR_NAME_EXINFO_SUPPORTED, "ATTR_VALUE_EXINFO_SUPPORTED_TRUE"},
          {PD::ATTR_NAME_EXINFO_LOG_FULL, "X"}},
         {"Status=ODD (3)", "Supported=TRUE (4)", "LogFull=X (1)"}},
    };
    for (Case const& c : cases) {
        // A new drive for each case keeps one case's attributes from showing up in the next.
        DevicePtr const drive(new Schema::PhysicalDrive("", 1, Schema::PhysicalDrive::DRIVE_TYPE_DATA));
        for (auto const& [name, value] : c.attributes) {
            DriveDumpBench::publish(drive, name, value);
        }
        Operations::ReadDeviceDiagnosticInfo reader;
        NodePtr const parent = section("parent");
        reader.GetVelaSSDWearGauge(*drive, parent);
        ASSERT_EQ(childNames(parent), Lines{"VELA_SSD_WEAR_GAUGE"}) << c.name;
        Lines found;
        for (NodePtr const& member : children(children(parent).at(0))) {
            // Checks the attribute names of each member as well, so a gauge member must not carry
            // an offset: the values come from attributes and have no place in a buffer.
            EXPECT_EQ(keys(member), (Lines{Tree::ATTR_NAME_NAME, Tree::ATTR_NAME_SIZE, Tree::ATTR_NAME_TYPE,
                                          Tree::ATTR_NAME_VALUE}));
            found.push_back(text(member, Tree::ATTR_NAME_NAME) + "=" + text(member, Tree::ATTR_NAME_VALUE) + " (" +
                            text(member, Tree::ATTR_NAME_SIZE) + ")");
        }
        EXPECT_EQ(found, c.expected) << c.name;
    }
}

TEST_F(DriveReaders, ExtendedDataBehindItsGates)
{
    // The number given to the reader is separate from the one readOn() assigns through `next`, so
    // the test keeps the two in step. The drive has no target because this data comes from the
    // controller.
    auto const extended = [&](std::uint16_t number) {
        return readOn(nullptr, [&](Schema::PhysicalDrive& drive, NodePtr const& parent) {
            bench.reader.GetExtendedData(drive, parent, number);
        });
    };
    // Each byte equals its own offset, so the expected text shows where the 26 bytes are split:
    // 0x00 to 0x0C in the first member, 0x0D to 0x19 in the second.
    Bytes sku(26, 0);
    for (std::size_t i = 0; i < 26; ++i) {
        sku[i] = static_cast<std::uint8_t>(i);
    }
    node.bmic->SetReadData(EXTENDED_DRIVE_DATA, sku);
    // Byte 2608 of the identify data is the drive's own gate, and 1 opens it. With this gate open
    // from the start, the empty result that follows can be due to the controller's gate alone.
    node.bmic->SetReadData(IDENTIFY_PHYSICAL_DRIVE, image(IDENTIFY_BYTES, {{2608, {0x01}}}));

    // The controller does not say it keeps extended data: nothing is sent.
    EXPECT_TRUE(children(extended(1)).empty());
    // The controller's gate is tested first, so not even the identify command that would read the
    // drive's gate goes out.
    EXPECT_TRUE(DriveDumpBench::cdbs(node, IDENTIFY_PHYSICAL_DRIVE).empty());

    DriveDumpBench::publish(node.controller, AC::ATTR_NAME_EXTENDED_DRIVE_DATA_SUPPORTED,
                            AC::ATTR_VALUE_EXTENDED_DRIVE_DATA_SUPPORTED_TRUE);
    // A number above 255 is needed to fill both number bytes of the CDB.
    next = 300;
    NodePtr const read = extended(300);
    EXPECT_EQ(canonicalTree(children(read).at(0)),
              (Lines{"STRUCTURE {NAME=t:EXTENDED_DRIVE_DATA, SIZE=u64:26}",
                     "  MEMBER {NAME=t:pSKU, OFFSET=u64:0, SIZE=u64:13, TYPE=t:BYTE [], "
                     "VALUE=t:0x00 0x01 0x02 0x03 0x04 0x05 0x06 0x07 0x08 0x09 0x0A 0x0B 0x0C}",
                     "  MEMBER {NAME=t:pPartNumber, OFFSET=u64:13, SIZE=u64:13, TYPE=t:BYTE [], "
                     "VALUE=t:0x0D 0x0E 0x0F 0x10 0x11 0x12 0x13 0x14 0x15 0x16 0x17 0x18 0x19}"}));
    // 300 is 0x012C: the low byte 2C stands in byte 2 and the high byte 01 in byte 9. Byte 6 is
    // the command 84h, and bytes 7 and 8 hold the length 0x001A, 26. Having a single entry also
    // shows that the closed gate above sent none.
    EXPECT_EQ(DriveDumpBench::cdbs(node, EXTENDED_DRIVE_DATA), Lines{"26 00 2C 00 00 01 84 00 1A 01"});

    // The drive's gate byte 0 or 2, or its identify data failing: nothing,
    // not even a failure record.
    next = 20;
    // These answers are keyed to single drives and take precedence over the general identify
    // answer set earlier. The value 2 shows that a gate byte that is merely non-zero does not open
    // the gate.
    node.bmic->SetAnswer(identifyKey(20), image(IDENTIFY_BYTES, {}));
    node.bmic->SetAnswer(identifyKey(21), image(IDENTIFY_BYTES, {{2608, {0x02}}}));
    node.bmic->FailAnswer(identifyKey(22));
    for (std::uint16_t number : {20, 21, 22}) {
        EXPECT_TRUE(children(extended(number)).empty()) << number;
    }
    // The one command is still that of drive 300, so none of these three drives was asked for
    // extended data.
    EXPECT_EQ(DriveDumpBench::cdbs(node, EXTENDED_DRIVE_DATA).size(), 1u);

    // The extended data command failing: its failure record.
    node.bmic->FailAnswer(Sim::BmicKey{EXTENDED_DRIVE_DATA, (23u << 24) | 1u, 0});
    NodePtr const failed = extended(23);
    EXPECT_EQ(childNames(failed), Lines{"EXTENDED_DRIVE_DATA"});
    EXPECT_EQ(memberValues(children(failed).at(0)).at(1), "bScsiStatus=0x02");

    // No array controller above the drive: nothing sent, nothing added.
    DevicePtr const alone(new Schema::PhysicalDrive(DriveDumpBench::deviceInfo(node, 40, "PHYSICAL_DRIVE", nullptr), 40,
                                                    Schema::PhysicalDrive::DRIVE_TYPE_DATA));
    // Placed directly below the root, the drive has no controller among its ancestors on which the
    // reader could find the supported attribute.
    bench.root->receive(alone);
    NodePtr const parent = section("parent");
    // Counts commands of every kind, so a stray identify read would be noticed as well as an
    // extended data read.
    std::size_t const sent = node.bmic->BmicCommands().size();
    bench.reader.GetExtendedData(dynamic_cast<Schema::PhysicalDrive&>(*alone), parent, 40);
    EXPECT_TRUE(children(parent).empty());
    EXPECT_EQ(node.bmic->BmicCommands().size(), sent);
}

}  // namespace

}  // namespace DriveReaderDumpTest
