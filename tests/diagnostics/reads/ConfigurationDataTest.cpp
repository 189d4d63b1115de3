// The configuration metadata read: drives behind a simulated controller, each
// an image disk whose reserved-information-sector region the controller's
// Identify Physical Drive places; the tree it returns, the commands it sends
// and its filter.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "diagnostics/CommandCacheOn.h"
#include "diagnostics/DriveDumpBench.h"
#include "command/cache/CommandCache.h"
#include "common/text/Concat.h"
#include "diagnostics/SimulatedControllerSetup.h"
#include "core/MIRTModVocabulary.h"
#include "diagnostics/DiagnosticsVocabulary.h"
#include "diagnostics/reads/ReadConfigurationData.h"
#include "sim/drivers/Bytes.h"
#include "sim/controllers/DriveIdentifyAnswers.h"
#include "sim/targets/ImageDisk.h"
#include "sim/controllers/BmicController.h"

namespace ConfigurationDataTest {

namespace {

using namespace DiagnosticsTest;
namespace MIRT = Interface::MIRTMod;
using Bytes = std::vector<std::uint8_t>;
using Operations::ReadConfigurationData;

constexpr std::uint8_t IDENTIFY_CONTROLLER = 0x11;
constexpr std::uint8_t SENSE_CONFIGURATION = 0x50;
constexpr std::uint8_t SENSE_STATUS = 0x12;
constexpr std::uint32_t REGION_BLOCKS = 16;  // 8 KiB at 512 bytes a block
constexpr std::uint64_t REGION_START = 0x100;

// A region image: a signature, a creation id at 4192 and a marker byte.
Bytes regionImage(char const* signature, std::size_t at, char const* creationId, std::uint8_t marker,
                  std::size_t size = REGION_BLOCKS * 512)
{
    Bytes image(size, 0);
    std::memcpy(image.data() + at, signature, std::strlen(signature));
    std::memcpy(image.data() + ReadConfigurationData::CREATION_ID_OFFSET, creationId, 16);
    image[100] = marker;
    return image;
}

struct ConfigurationBench {
    explicit ConfigurationBench(unsigned short maxPhysicalUnits = 128, std::uint8_t logicalDrives = 0)
        : node(bench.addController(maxPhysicalUnits))
    {
        identify[0] = logicalDrives;
        answerIdentify();
        node.bmic->SetReadData(SENSE_STATUS, Bytes(1024, 0));
        // Logical drive numbers without a configuration of their own name no drive.
        node.bmic->SetReadData(SENSE_CONFIGURATION, Bytes(1024, 0));
    }

    void answerIdentify() { node.bmic->SetReadData(IDENTIFY_CONTROLLER, identify); }

    // Marks drive `number` present in the 16-byte map.
    void present(std::uint16_t number)
    {
        identify[54 + number / 8] |= static_cast<std::uint8_t>(1u << (number % 8));
        answerIdentify();
    }

    // Identify fields placing a region of `blocks` blocks at `start`.
    static Sim::DriveIdentifyFields regionFields(std::uint32_t blocks = REGION_BLOCKS, std::uint64_t start = REGION_START)
    {
        Sim::DriveIdentifyFields fields;
        fields.risStart = start;
        fields.risBlocks = blocks;
        return fields;
    }

    // A present drive in the tree whose region (at REGION_START unless
    // `fields` say otherwise) holds `image`.
    std::shared_ptr<Sim::ImageDisk> addDrive(std::uint16_t number, Bytes const& image,
                                             Sim::DriveIdentifyFields fields = regionFields())
    {
        present(number);
        auto disk = std::make_shared<Sim::ImageDisk>(0x200000000ull, fields.logicalBlockSize);
        disk->Put(fields.risStart, image);
        node.bmic->SetAnswer(identifyKey(number), Sim::IdentifyPhysicalDriveImage(fields));
        bench.drive(node, number, disk);
        return disk;
    }

    Core::OperationReturn read()
    {
        ReadConfigurationData operation;
        return operation.visit(dynamic_cast<Schema::ArrayController&>(*node.controller));
    }

    static NodePtr treeOf(Core::OperationReturn const& result)
    {
        if (!result.hasAttribute(Tree::ATTR_NAME_DIAGNOSTIC_DATA)) {
            return NodePtr();
        }
        return result.getPublicValueFor(Tree::ATTR_NAME_DIAGNOSTIC_DATA).getAs<NodePtr>();
    }

    unsigned count(std::uint8_t opcode) const { return static_cast<unsigned>(DriveDumpBench::cdbs(node, opcode).size()); }

    DriveDumpBench bench;
    SimulatedNode& node;
    Bytes identify = Bytes(1024, 0);
};

// One line per structure: "CREATED_BY_DATA 3=ID... 4=ID..." or
// "CONFIGURATION_DATA [3,4] KVSD_RIS 8192 m=AA" (the marker byte at 100 of
// the image, "-" for an empty image).
std::vector<std::string> outline(NodePtr const& root)
{
    std::vector<std::string> lines;
    for (NodePtr const& structure : children(root)) {
        std::string line = text(structure, Tree::ATTR_NAME_NAME);
        if (line == "CREATED_BY_DATA") {
            for (NodePtr const& member : children(structure)) {
                std::string const name = text(member, Tree::ATTR_NAME_NAME);
                Common::Append(line,
                               {" ", name.substr(std::string("DeviceNumber ").size(), name.find(" controller") - 13),
                                "=", text(member, Tree::ATTR_NAME_VALUE)});
            }
            lines.push_back(line);
            continue;
        }
        std::vector<NodePtr> const members = children(structure);
        line += " [";
        for (NodePtr const& index : children(members.front())) {
            Common::Append(line, {(line.back() == '[' ? "" : ","), text(index, Tree::ATTR_NAME_VALUE)});
        }
        line += "]";
        for (NodePtr const& member : members) {
            if (text(member, Tree::ATTR_NAME_NAME) == "sRISSignature") {
                line += " " + text(member, Tree::ATTR_NAME_VALUE);
            }
        }
        NodePtr const buffer = members.back();
        std::string const hex = text(buffer, Tree::ATTR_NAME_VALUE);
        line += " " + text(buffer, Tree::ATTR_NAME_SIZE);
        line += " m=" + (hex.empty() ? std::string("-") : hex.substr(100 * 5 + 2, 2));
        lines.push_back(line);
    }
    return lines;
}

TEST(ConfigurationData, DrivesAreGroupedByImageInByteOrderWithTheirCreationIds)
{
    ConfigurationBench c;
    Bytes const shared = regionImage("KVSD_RIS", 8, "CREATORAAAAAAAA1", 0xAA);
    Bytes differentEnds = shared;
    differentEnds[0] = 0x77;
    differentEnds[differentEnds.size() - 1] = 0x55;
    differentEnds[differentEnds.size() - 2] = 0x44;
    c.addDrive(3, shared);
    c.addDrive(4, differentEnds);
    c.addDrive(5, regionImage("BRISLO", 1, "CREATORBBBBBBBB2", 0x01));
    c.addDrive(6, regionImage("TAMBRIK", 1, "CREATORCCCCCCCC3", 0x02));
    c.present(7);                                                            // not in the tree
    c.node.bmic->FailAnswer(identifyKey(9));
    c.addDrive(9, shared);                                                   // identify fails: unread, no image
    Sim::DriveIdentifyFields external = ConfigurationBench::regionFields();
    external.externalArray = 5;
    c.addDrive(10, shared, external);                                        // bXRBSupport 5
    c.addDrive(11, regionImage("XXXXXXXX", 8, "CREATORDDDDDDDD4", 0x03));   // no signature character
    c.addDrive(12, shared)->FailRead(REGION_START + 8);                      // a later read fails
    c.addDrive(13, shared)->FailRead(REGION_START);                          // the first read fails
    // The first character alone passes the first-block test: dumped without
    // a signature.
    c.addDrive(14, regionImage("KXXXXXXX", 8, "CREATOREEEEEEEE5", 0x04));

    Core::OperationReturn const result = c.read();
    EXPECT_TRUE(static_cast<bool>(result));
    NodePtr const root = ConfigurationBench::treeOf(result);
    ASSERT_TRUE(root);
    EXPECT_TRUE(keys(root).empty());
    // Images in byte order, not by drive: the empty one, then by the first
    // differing byte (byte 1: 00 < 'B' < 'T'; byte 9: 'V' < 'X').
    EXPECT_EQ(outline(root), (std::vector<std::string>{
                                 "CREATED_BY_DATA 3=CREATORAAAAAAAA1 4=CREATORAAAAAAAA1 5=CREATORBBBBBBBB2 "
                                 "6=CREATORCCCCCCCC3 14=CREATOREEEEEEEE5",
                                 "CONFIGURATION_DATA [7,10] 0 m=-",
                                 "CONFIGURATION_DATA [3,4] KVSD_RIS 8192 m=AA",
                                 "CONFIGURATION_DATA [14] 8192 m=04",
                                 "CONFIGURATION_DATA [5] BRISLO 8192 m=01",
                                 "CONFIGURATION_DATA [6] TAMBRIK 8192 m=02",
                             }));

    // The shared image's structure whole: the list as words with its index
    // nodes, the signature, the patched bytes.
    NodePtr const sharedImage = children(root)[2];
    std::vector<std::string> const lines = canonicalTree(sharedImage);
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[0], "STRUCTURE {NAME=t:CONFIGURATION_DATA}");
    EXPECT_EQ(lines[1], "  MEMBER {NAME=t:wDeviceNumber, SIZE=u64:4, TYPE=t:WORD [], VALUE=t:0x0003 0x0004}");
    EXPECT_EQ(lines[2], "    INDEX {ASSOCIATION={DEVICE_NUMBER=u16:3}, VALUE=u16:3}");
    EXPECT_EQ(lines[3], "    INDEX {ASSOCIATION={DEVICE_NUMBER=u16:4}, VALUE=u16:4}");
    EXPECT_EQ(lines[4], "  MEMBER {NAME=t:sRISSignature, SIZE=u64:8, TYPE=t:char [], VALUE=t:KVSD_RIS}");
    std::string const hex = text(children(sharedImage)[2], Tree::ATTR_NAME_VALUE);
    EXPECT_EQ(hex.substr(0, 14), "0x00 0x00 0x00");
    EXPECT_EQ(hex.substr(hex.size() - 9), "0x00 0x00");
    EXPECT_EQ(text(children(sharedImage)[2], Tree::ATTR_NAME_TYPE), "BYTE []");

    // The creation id keeps zero bytes and has the plain decimal name.
    NodePtr const createdBy = children(root)[0];
    EXPECT_EQ(canonicalTree(children(createdBy)[0])[0],
              "MEMBER {NAME=t:DeviceNumber 3 controller creation ID, SIZE=u64:16, TYPE=t:char [], "
              "VALUE=t:CREATORAAAAAAAA1}");
}

TEST(ConfigurationData, AFailedReadStaysOnTheDriveForItsDumpUntilAReadSucceeds)
{
    // The cache is on, as in a report, and off again however the test ends.
    CommandCacheOn const cacheOn(false);
    ConfigurationBench c;
    Bytes const image = regionImage("KVSD_RIS", 8, "CREATORAAAAAAAA1", 0xAA);
    std::vector<std::shared_ptr<Sim::ImageDisk>> const disks = {
        c.addDrive(2, image),
        c.addDrive(3, image),
        c.addDrive(4, image),
        c.addDrive(5, regionImage("XXXXXXXX", 8, "CREATORDDDDDDDD4", 0x03)),
        c.addDrive(6, image),
    };
    disks[1]->FailRead(REGION_START);      // the first read
    disks[2]->FailRead(REGION_START + 8);  // a later one
    // The identify that says where the region lies: the metadata is unread,
    // its record the identify's failure.
    c.node.bmic->FailAnswer(identifyKey(6));
    for (std::uint16_t number = 2; number <= 6; ++number) {
        InsertCacheState(DriveDumpBench::deviceInfo(c.node, number, "PHYSICAL_DRIVE", nullptr));
    }
    auto const driveDump = [&c](std::uint16_t number) {
        for (DevicePtr const& child : c.node.controller->childSnapshot()) {
            auto const* drive = dynamic_cast<Schema::PhysicalDrive const*>(child.get());
            if (drive != nullptr && drive->physicalDriveNumber() == number) {
                return c.bench.dump<Schema::PhysicalDrive>(child);
            }
        }
        ADD_FAILURE() << "no drive " << number;
        return NodePtr();
    };
    // The drive's failure records of the read.
    auto const records = [&driveDump](std::uint16_t number) {
        std::vector<NodePtr> found;
        for (NodePtr const& section : children(driveDump(number))) {
            if (text(section, Tree::ATTR_NAME_NAME) == "CONFIGURATION_DATA") {
                found.push_back(section);
            }
        }
        return found;
    };
    std::vector<std::string> const mediumError = {"wCommandStatus=0x0001", "bScsiStatus=0x02", "bSenseKey=0x03",
                                                  "bASC=0x11", "bASCQ=0x00"};
    std::vector<std::string> const invalidField = {"wCommandStatus=0x0001", "bScsiStatus=0x02", "bSenseKey=0x05",
                                                     "bASC=0x24", "bASCQ=0x00"};
    // Read twice: each drive whose read failed carries one record, the good
    // drive and the one dropped for its first block none.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        ASSERT_TRUE(ConfigurationBench::treeOf(c.read()));
        for (std::uint16_t number : {2, 5}) {
            EXPECT_TRUE(records(number).empty()) << number;
        }
        for (std::uint16_t number : {3, 4, 6}) {
            std::vector<NodePtr> const found = records(number);
            ASSERT_EQ(found.size(), 1u) << number;
            EXPECT_EQ(memberValues(found[0]), number == 6 ? invalidField : mediumError) << number;
        }
    }
    // Read again with every block good: no record of a read is left; the
    // failed identify's stands, as its answer does for the whole report.
    for (auto const& disk : disks) {
        disk->HealReads();
    }
    ASSERT_TRUE(ConfigurationBench::treeOf(c.read()));
    for (std::uint16_t number = 2; number <= 5; ++number) {
        EXPECT_TRUE(records(number).empty()) << number;
    }
    EXPECT_EQ(records(6).size(), 1u);
}

TEST(ConfigurationData, ReadsAreEightBlocksOrOneAndReadSixteenPast32Bits)
{
    struct Case {
        char const* what;
        std::uint32_t blocks;
        std::uint64_t start;
        unsigned reads10;
        unsigned reads16;
    };
    std::vector<Case> const cases = {
        {"16 blocks: two reads of 8", 16, 0x100, 2, 0},
        {"9 blocks: nine reads of 1", 9, 0x100, 9, 0},
        {"start past 32 bits", 16, 0x100000000ull, 0, 2},
    };
    for (Case const& c : cases) {
        ConfigurationBench bench;
        auto const disk = bench.addDrive(2, regionImage("KVSD_RIS", 8, "CREATORAAAAAAAA1", 1, c.blocks * 512),
                                         ConfigurationBench::regionFields(c.blocks, c.start));
        NodePtr const root = ConfigurationBench::treeOf(bench.read());
        ASSERT_TRUE(root) << c.what;
        unsigned reads10 = 0;
        unsigned reads16 = 0;
        for (Sim::ScsiCommand const& command : disk->Commands()) {
            reads10 += command.cdb[0] == 0x28 ? 1 : 0;
            reads16 += command.cdb[0] == 0x88 ? 1 : 0;
        }
        EXPECT_EQ(reads10, c.reads10) << c.what;
        EXPECT_EQ(reads16, c.reads16) << c.what;
        EXPECT_EQ(outline(root)[1].substr(0, 28), "CONFIGURATION_DATA [2] KVSD_") << c.what;
    }
}

TEST(ConfigurationData, RegionsTooSmallOrTooLargeAreNotReadAndTheOffsetSixteenSignatureCounts)
{
    struct Case {
        char const* what;
        std::uint32_t blocks;
        std::uint16_t blockSize;
        std::size_t signatureAt;
        std::string expected;
    };
    std::string const empty = "CONFIGURATION_DATA [2] 0 m=-";
    std::vector<Case> const cases = {
        {"no region", 0, 512, 8, empty},
        {"4,207 bytes", 4207, 1, 8, empty},
        {"17 MiB", 17 * 2048, 512, 8, empty},
        // Blocks times block size beyond 32 bits: no wrap to 8 KiB.
        {"4 GiB and 8 KiB", 8388624, 512, 8, empty},
        {"4,208 bytes", 263, 16, 8, "CONFIGURATION_DATA [2] KVSD_RIS 4208 m=09"},
        {"signature at 16", 16, 512, 16, "CONFIGURATION_DATA [2] KVSD_RIS 8192 m=09"},
    };
    for (Case const& c : cases) {
        ConfigurationBench bench;
        Sim::DriveIdentifyFields fields = ConfigurationBench::regionFields(c.blocks);
        fields.logicalBlockSize = c.blockSize;
        std::size_t const size = std::min<std::uint64_t>(std::uint64_t{c.blocks} * c.blockSize, 8192);
        auto const disk = bench.addDrive(
            2, regionImage("KVSD_RIS", c.signatureAt, "CREATORAAAAAAAA1", 9, std::max<std::size_t>(size, 4208)), fields);
        NodePtr const root = ConfigurationBench::treeOf(bench.read());
        ASSERT_TRUE(root) << c.what;
        EXPECT_EQ(outline(root).back(), c.expected) << c.what;
        if (c.expected == empty) {
            EXPECT_TRUE(disk->Commands().empty()) << c.what;
        }
    }
}

TEST(ConfigurationData, SignaturesAreSoughtInTheFirstTwentyBytesOfLongerImages)
{
    struct Case {
        Bytes image;
        char const* signature;
    };
    auto with = [](char const* text, std::size_t at, std::size_t size) {
        Bytes image(size, 0);
        std::memcpy(image.data() + at, text, std::strlen(text));
        return image;
    };
    std::vector<Case> const cases = {
        {with("KVSD_RIS", 8, 21), "KVSD_RIS"},  {with("KVSD_RIS", 8, 20), ""},
        {with("KVSD_RIS", 16, 24), "KVSD_RIS"},
        {with("BRISLO", 1, 21), "BRISLO"},      {with("TAMBRIK", 1, 21), "TAMBRIK"},
        {with("BRISL", 1, 21), ""},             {with("KVSD_RIX", 8, 21), ""},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(ReadConfigurationData::signatureOf(c.image), c.signature) << c.image.size();
    }
}

TEST(ConfigurationData, LogicalDriveScan)
{
    // A logical drive at `number`: its configuration names a drive
    // (wAssignedDrives, offset 10); the other numbers' name none.
    auto configure = [](ConfigurationBench& c, std::uint16_t number) {
        Bytes configuration(1024, 0);
        configuration[10] = 1;
        c.node.bmic->SetAnswer(Sim::BmicKey{SENSE_CONFIGURATION, 0, number}, configuration);
    };
    // No logical drive: no logical-drive command; drives are read.
    {
        ConfigurationBench c(128, 0);
        c.addDrive(1, regionImage("KVSD_RIS", 8, "CREATORAAAAAAAA1", 1));
        EXPECT_EQ(outline(ConfigurationBench::treeOf(c.read())).size(), 2u);
        EXPECT_EQ(c.count(SENSE_CONFIGURATION) + c.count(SENSE_STATUS), 0u);
    }
    // Two logical drives, 0 and 3: the configurations up to the second, the
    // status of those two. A count above the drives there: every number
    // below the controller's 32, and no further.
    for (bool const both : {true, false}) {
        ConfigurationBench c(128, 2);
        c.addDrive(1, regionImage("KVSD_RIS", 8, "CREATORAAAAAAAA1", 1));
        configure(c, 0);
        if (both) {
            configure(c, 3);
        }
        EXPECT_TRUE(static_cast<bool>(c.read()));
        EXPECT_EQ(c.count(SENSE_CONFIGURATION), both ? 4u : 32u);
        EXPECT_EQ(c.count(SENSE_STATUS), both ? 2u : 1u);
    }
    // 0xFF: the extended count decides.
    {
        ConfigurationBench c(128, 0xFF);
        c.identify[154] = 0;
        c.answerIdentify();
        c.read();
        EXPECT_EQ(c.count(SENSE_CONFIGURATION), 0u);
    }
    // Rapid parity initialisation (unit status 18) on logical drive 1: the
    // scan stops and no drive is read.
    {
        ConfigurationBench c(128, 2);
        auto const disk = c.addDrive(1, regionImage("KVSD_RIS", 8, "CREATORAAAAAAAA1", 1));
        configure(c, 0);
        configure(c, 1);
        Bytes status(1024, 0);
        status[0] = 18;
        c.node.bmic->SetAnswer(Sim::BmicKey{SENSE_STATUS, 0, 1}, status);
        Core::OperationReturn const result = c.read();
        EXPECT_TRUE(static_cast<bool>(result));
        EXPECT_EQ(outline(ConfigurationBench::treeOf(result)), std::vector<std::string>{"CREATED_BY_DATA"});
        EXPECT_EQ(c.count(SENSE_STATUS), 2u);
        EXPECT_TRUE(disk->Commands().empty());
        EXPECT_EQ(c.count(IDENTIFY_PHYSICAL_DRIVE), 0u);
    }
    // A failing status read: the failure stays in the result beside a
    // complete tree.
    {
        ConfigurationBench c(128, 2);
        c.addDrive(1, regionImage("KVSD_RIS", 8, "CREATORAAAAAAAA1", 1));
        configure(c, 0);
        c.node.bmic->FailAnswer(Sim::BmicKey{SENSE_STATUS, 0, 0});
        Core::OperationReturn const result = c.read();
        EXPECT_FALSE(static_cast<bool>(result));
        EXPECT_EQ(result.getValueFor(MIRT::OperationReturn::ATTR_NAME_STATUS),
                  MIRT::OperationReturn::ATTR_VALUE_STATUS_FAILURE);
        EXPECT_EQ(c.count(SENSE_STATUS), 1u);
        EXPECT_EQ(outline(ConfigurationBench::treeOf(result)).size(), 2u);
    }
    // Identify Controller failing: its failure and no tree.
    {
        ConfigurationBench c;
        c.node.bmic->FailAnswer(Sim::BmicKey{IDENTIFY_CONTROLLER, 0, 0});
        Core::OperationReturn const result = c.read();
        EXPECT_FALSE(static_cast<bool>(result));
        EXPECT_FALSE(ConfigurationBench::treeOf(result));
    }
}

TEST(ConfigurationData, TheDriveMapIsTheBigMapUpTo128UnitsAndTheExtendedMapBeyond)
{
    Bytes const image = regionImage("KVSD_RIS", 8, "CREATORAAAAAAAA1", 1);
    // 128 units: the 16-byte map; the extended map is not read.
    {
        ConfigurationBench c(128);
        c.addDrive(127, image);
        c.identify[162] = 0x00;
        c.identify[163] = 0x02;  // an extended map at 512 naming drive 0
        c.identify[512] = 0x01;
        c.answerIdentify();
        EXPECT_EQ(outline(ConfigurationBench::treeOf(c.read())),
                  (std::vector<std::string>{"CREATED_BY_DATA 127=CREATORAAAAAAAA1",
                                            "CONFIGURATION_DATA [127] KVSD_RIS 8192 m=01"}));
    }
    // 129 units: 17 bytes at the offset word 162 holds; the big map is not read.
    {
        ConfigurationBench c(129);
        c.addDrive(5, image);  // in the big map only
        c.addDrive(128, image);
        c.identify[162] = 0x00;
        c.identify[163] = 0x02;
        c.identify[512 + 16] = 0x01;
        c.answerIdentify();
        EXPECT_EQ(outline(ConfigurationBench::treeOf(c.read())),
                  (std::vector<std::string>{"CREATED_BY_DATA 128=CREATORAAAAAAAA1",
                                            "CONFIGURATION_DATA [128] KVSD_RIS 8192 m=01"}));
    }
    // An extended map running past the reply: only bytes inside it count.
    {
        ConfigurationBench c(512);
        c.addDrive(9, image);
        c.identify[162] = 0xFE;
        c.identify[163] = 0x03;  // 1022: two bytes inside, 62 beyond
        c.identify[1023] = 0x02;
        c.answerIdentify();
        Core::OperationReturn const result = c.read();
        EXPECT_EQ(outline(ConfigurationBench::treeOf(result)),
                  (std::vector<std::string>{"CREATED_BY_DATA 9=CREATORAAAAAAAA1",
                                            "CONFIGURATION_DATA [9] KVSD_RIS 8192 m=01"}));
    }
}

TEST(ConfigurationData, Filter)
{
    SimulatedControllerSetup setup;
    namespace UR = MIRT::UnavailableOperationReason;
    char const* const countZero =
        Interface::DiagnosticMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_PHYSICAL_DRIVE_COUNT_ZERO;
    struct Case {
        char const* family;
        char const* ofa;
        char const* count;  // null: none
        char const* reason;
    };
    std::vector<Case> const cases = {
        {AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GRUNVEL, nullptr, "3", nullptr},
        {AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GRUNVEL, nullptr, "0", countZero},
        {AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GRUNVEL, nullptr, nullptr, UR::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE},
        {AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_XRB_BELSKO, nullptr, "3", UR::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE},
        // The activation is asked first; a pending one lets the read through.
        {AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_XRB_BELSKO, AC::ATTR_VALUE_OFA_STATUS_FLUSHING, "0",
         "ATTR_VALUE_UNAVAILABLE_REASON_OFA_ACTIVE"},
        {AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GRUNVEL, AC::ATTR_VALUE_OFA_STATUS_INITIATE_PENDING, "1", nullptr},
    };
    ReadConfigurationData const operation;
    for (Case const& c : cases) {
        AttributeList attributes;
        if (c.ofa != nullptr) {
            attributes.push_back({AC::ATTR_NAME_OFA_STATUS, c.ofa});
        }
        if (c.count != nullptr) {
            attributes.push_back({AC::ATTR_NAME_PHYSICAL_DRIVE_COUNT, c.count});
        }
        DevicePtr const controller = setup.newController(c.family, attributes);
        Core::FilterReturn const answer = operation.pFilter()->applyImpl(controller);
        std::string const where = std::string(c.family) + " " + (c.ofa ? c.ofa : "") + " " + (c.count ? c.count : "-");
        EXPECT_EQ(answer.isAllowed(), c.reason == nullptr) << where;
        EXPECT_EQ(answer.getValueFor(UR::ATTR_NAME_UNAVAILABLE_REASON), c.reason ? c.reason : "") << where;
    }
    EXPECT_EQ(operation.name(), "OPERATION_READ_CONFIGURATION_DATA");
    EXPECT_EQ(operation.eType(), 0);
}

} // namespace

}  // namespace ConfigurationDataTest
