// The logical drive dump through a simulated controller behind the RAID
// driver's node: the sections in order, failures, and the annotations of
// the identify, configuration, status and mirror pair structures, compared
// as lines ("bit 0 NAME=VALUE STATUS", "index 4 ->4 NAME=VALUE").

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "diagnostics/DumpTestSupport.h"
#include "core/MIRTModVocabulary.h"
#include "diagnostics/ReadDeviceDiagnosticInfo.h"
#include "sim/controllers/BmicController.h"
#include "sim/drivers/RaidDriverDevice.h"
#include "sim/targets/SasDrive.h"
#include "sim/controllers/SimulatedArrayController.h"
#include "sim/targets/ScsiTarget.h"
#include "sim/platform/SimulatedPlatform.h"
#include "storage/LogicalTree.h"
#include "storage/vocabulary/LogicalDriveVocabulary.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"
#include "sysmod/CommandTestSupport.h"

namespace LogicalDriveDumpTest {

namespace {

using namespace DiagnosticsTest;
using Bytes = std::vector<std::uint8_t>;
using Lines = std::vector<std::string>;
namespace LD = Interface::StorageMod::LogicalDrive;

// The opcodes under which the simulated controller keeps its answers. The tests also use them in
// the keys that make an answer fail, together with the logical drive's number as the last part.
constexpr std::uint8_t IDENTIFY = 0x10, CONFIG = 0x50, STATUS = 0x12, PAIRS = 0x5D;

// Stores the low byte first: 300 becomes 0x2C, 0x01. Bits above the sixteenth are dropped, and the
// image must reach to offset + 1.
void putWord(Bytes& image, std::size_t offset, unsigned value)
{
    image[offset] = static_cast<std::uint8_t>(value);
    image[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

// Sets one bit of a drive map, lowest bit first: drive 150 in a map at 3600 is bit 6 of byte 3618.
// Drives set before stay set, so calls add up until the image is assigned anew.
void setDrive(Bytes& image, std::size_t mapOffset, unsigned n)
{
    image[mapOffset + n / 8] |= static_cast<std::uint8_t>(1u << (n % 8));
}

// The device number inside a selector, or "?" when the selector has none. The value must hold a
// DumpTree::Selector.
std::string associated(Core::AttributeValue const& value)
{
    DumpTree::Selector const map = value.getAs<DumpTree::Selector>();
    auto const found = map.find(Interface::StorageMod::PhysicalDrive::ATTR_NAME_DEVICE_NUMBER);
    return found == map.end() ? "?" : found->second.value.toString();
}

// One line per annotation node: kind, value, association, meta pair, status.
std::string line(NodePtr const& node)
{
    AttributeMap const attributes = DumpTree::attributesOf(*node);
    // Any node that is not an index node is written as "bit", a member node too. memberMeta()
    // relies on that prefix of four characters.
    std::string text = node->first == Tree::ATTR_NAME_INDEX ? "index " : "bit ";
    text += attributes.find(Tree::ATTR_NAME_VALUE) != attributes.end()
                ? attributes.find(Tree::ATTR_NAME_VALUE)->second.value.toString()
                : "?";
    if (auto const found = attributes.find(Tree::ATTR_NAME_ASSOCIATION); found != attributes.end()) {
        text += " ->" + associated(found->second);
    }
    if (auto const found = attributes.find(Tree::ATTR_NAME_META_VALUE); found != attributes.end()) {
        // The meta value is itself a pair of name and value. Its value can be a plain one or a
        // selector for another drive, and the selector is written with an arrow:
        // "ATTR_NAME_ASSOCIATION=->2".
        Core::Attribute const pair = found->second.getAs<Core::Attribute>();
        text += " " + pair.first + "=" +
                (pair.second.value.type() == typeid(DumpTree::Selector) ? "->" + associated(pair.second)
                                                                   : pair.second.value.toString());
    }
    if (auto const found = attributes.find(Tree::ATTR_NAME_STATUS); found != attributes.end()) {
        text += " " + found->second.value.toString();
    }
    return text;
}

// A test writes into the four answer images, calls dump() and compares texts of the returned tree.
// The images keep their content from one dump to the next within a test, so later cases build on
// earlier ones unless they assign an image again.
class LogicalDriveDump : public ::testing::Test {
protected:
    // Puts the controller behind the driver's node and fills the images with zeros. The node's
    // path must be the one that dump() gives the controller and the logical drive, or their
    // commands would not arrive here.
    LogicalDriveDump()
    {
        driver->SetController(bmic);
        sim.AddDeviceNode("/dev/tlrix/c0d0", driver);
        identify.assign(512, 0);
        config.assign(1024, 0);
        status.assign(3584, 0);
        pairs.assign(1536, 0);
    }

    // Dumps logical drive `number` of a controller of `units` physical
    // drives, at `raid` (none when null).
    NodePtr dump(char const* raid, unsigned short number = 0, unsigned short units = 128)
    {
        // Handed over again at each dump, so changes a test made to the images since the last one
        // take effect.
        bmic->SetReadData(IDENTIFY, identify);
        bmic->SetReadData(CONFIG, config);
        bmic->SetReadData(STATUS, status);
        bmic->SetReadData(PAIRS, pairs);
        // A new tree for each dump: without it a second dump in the same test would add another
        // controller and drive to the first one's tree.
        root = LogicalTree::newRoot();
        DevicePtr const controller(new Schema::ArrayController(
            CommandTest::DeviceInfo({"/dev/tlrix/c0d0", 0, "CISS:0000000000000000", "CISS:0000000000000000",
                                     "ARRAY_CONTROLLER"}),
            false, 32, units, "5"));
        root->receive(controller);
        DevicePtr const array = LogicalTree::addArray(controller, 0, {0});
        // The address the driver knows the drive's disk by. The address text below has to spell
        // the same bytes: drive 0 is 01 00 00 40 and zeros, written "CISS:0100004000000000".
        Sim::Lun const lun = {static_cast<std::uint8_t>(number + 1), 0, 0, 0x40, 0, 0, 0, 0};
        driver->Targets().Add(lun, disk);
        char address[32];
        std::snprintf(address, sizeof address, "CISS:%02X00004000000000", number + 1);
        drive = LogicalTree::addDrive(
            array, number,
            CommandTest::DeviceInfo({"/dev/tlrix/c0d0", 0, address, "CISS:0000000000000000", "LOCAL_LOGICAL_DRIVE"}));
        // The RAID attribute decides whether the mirror pairs are dumped and how their words are
        // read, so it must be set before the visit. With null the drive has no such attribute.
        if (raid != nullptr) {
            StorageTest::put(drive, LD::ATTR_NAME_RAID, raid);
        }
        Operations::ReadDeviceDiagnosticInfo reader;
        // The result stays in the fixture, so a test can look at the operation's status besides
        // the tree. The cast is to a reference and throws if the drive were of another type.
        result = reader.visit(dynamic_cast<Schema::LogicalDrive&>(*drive));
        // Without diagnostic data the caller gets a null node, which a test can assert on.
        return result.getValueFor(Tree::ATTR_NAME_DIAGNOSTIC_DATA).empty()
                   ? NodePtr()
                   : result.getPublicValueFor(Tree::ATTR_NAME_DIAGNOSTIC_DATA).getAs<NodePtr>();
    }

    // Unlike findComposite, this gives a null pointer for a missing name; the two line helpers
    // below turn that into "<no section>".
    static NodePtr section(NodePtr const& root, char const* name)
    {
        for (NodePtr const& child : children(root)) {
            if (text(child, Tree::ATTR_NAME_NAME) == name) {
                return child;
            }
        }
        return NodePtr();
    }

    // The annotation lines below one member of one section.
    static Lines annotations(NodePtr const& root, char const* structure, char const* member)
    {
        // An empty list means that the section is there but the member has no annotations, or that
        // the member is missing, since findComposite then answers with a node without children.
        Lines lines;
        NodePtr const found = section(root, structure);
        if (!found) {
            return {"<no section>"};
        }
        NodePtr const node = Operations::ReadDeviceDiagnosticInfo::findComposite(found, member);
        for (NodePtr const& child : children(node)) {
            lines.push_back(line(child));
        }
        return lines;
    }

    // The member node's own meta pair and status, as a line.
    static std::string memberMeta(NodePtr const& root, char const* structure, char const* member)
    {
        NodePtr const found = section(root, structure);
        if (!found) {
            return "<no section>";
        }
        // Cuts off the "bit " prefix and the member's value: the search starts at 4, behind the
        // prefix, and finds the space that ends the value. "bit V NAME=X STATUS" becomes "NAME=X
        // STATUS", and a line with nothing behind the value becomes empty. This holds for values
        // without spaces, so not for arrays.
        std::string const all = line(Operations::ReadDeviceDiagnosticInfo::findComposite(found, member));
        return all.substr(all.find(' ', 4) == std::string::npos ? all.size() : all.find(' ', 4) + 1);
    }

    // The members are initialised in the order written here and before the constructor's body,
    // which already uses sim, driver and bmic.
    Sim::SimulatedPlatform sim;
    std::shared_ptr<Sim::RaidDriverDevice> driver = std::make_shared<Sim::RaidDriverDevice>();
    std::shared_ptr<Sim::BmicController> bmic = std::make_shared<Sim::BmicController>();
    // Handed to the driver's targets by dump(), so a test that replaces it must do so before the
    // dump.
    std::shared_ptr<Sim::SasDrive> disk = std::make_shared<Sim::SasDrive>();
    DevicePtr root = LogicalTree::newRoot();
    DevicePtr drive;
    Core::OperationReturn result;
    Bytes identify, config, status, pairs;
};

TEST_F(LogicalDriveDump, SectionsInOrderAndEveryFailureRecordedInPlace)
{
    // A serial number page in the usual VPD form: page code in byte 1, length 4 in bytes 2 and 3,
    // then the text. The page 0x83 below it has length 0 and must still give a section with
    // content.
    disk->SetVpdPage(0x80, {0x00, 0x80, 0x00, 0x04, 'S', 'N', '0', '1'});
    disk->SetVpdPage(0x83, {0x00, 0x83, 0x00, 0x00});
    NodePtr const all = dump(LD::ATTR_VALUE_RAID_1);
    ASSERT_TRUE(all);
    EXPECT_EQ(result.getValueFor(Interface::MIRTMod::OperationReturn::ATTR_NAME_STATUS),
              Interface::MIRTMod::OperationReturn::ATTR_VALUE_STATUS_SUCCESS);
    Lines const order = {"IDENTIFY_LOGICAL_DRIVE", "LOGICAL_DRIVE_CONFIG", "LOGICAL_DRIVE_STATUS",
                         "MIRROR_DRIVE_PAIR_INFO", "VPD_PAGE_80",          "VPD_PAGE_83"};
    EXPECT_EQ(childNames(all), order);
    // With answers for all commands each section has members, and none of them is a failure
    // record.
    for (NodePtr const& child : children(all)) {
        EXPECT_FALSE(children(child).empty()) << text(child, Tree::ATTR_NAME_NAME);
        for (NodePtr const& member : children(child)) {
            EXPECT_NE(member->first, Tree::ATTR_NAME_ERROR);
        }
    }

    // Every controller command failing: error sections, same order; the
    // RAID 5 drive has no mirror section at all.
    for (auto const& [raid, names] : {std::pair{LD::ATTR_VALUE_RAID_1, order},
                                      std::pair{LD::ATTR_VALUE_RAID_5,
                                                Lines{"IDENTIFY_LOGICAL_DRIVE", "LOGICAL_DRIVE_CONFIG",
                                                      "LOGICAL_DRIVE_STATUS", "VPD_PAGE_80", "VPD_PAGE_83"}}}) {
        SCOPED_TRACE(raid);
        // The last 0 is the logical drive's number, the one dump() uses by default. The pairs
        // command fails in the RAID 5 round as well, where no section may come of it.
        for (std::uint8_t opcode : {IDENTIFY, CONFIG, STATUS, PAIRS}) {
            bmic->FailAnswer({opcode, 0, 0});
        }
        // A new disk does not have the two pages set above. It gets one failing reply for each of
        // the two page reads.
        disk = std::make_shared<Sim::SasDrive>();
        for (int page = 0; page < 2; ++page) {
            disk->QueueReply(Sim::CheckCondition(Sim::FixedSense(5, 0x24, 0)));
        }
        NodePtr const failed = dump(raid);
        EXPECT_EQ(childNames(failed), names);
        for (NodePtr const& child : children(failed)) {
            // An assertion, because front() on an empty list is undefined.
            ASSERT_FALSE(children(child).empty());
            EXPECT_EQ(children(child).front()->first, Tree::ATTR_NAME_ERROR) << text(child, Tree::ATTR_NAME_NAME);
        }
        // Takes the failures back, so the next round sets them on a controller that answers again.
        for (std::uint8_t opcode : {IDENTIFY, CONFIG, STATUS, PAIRS}) {
            bmic->ClearFailure({opcode, 0, 0});
        }
    }
}

TEST_F(LogicalDriveDump, LaterStepsRunAfterAFailedIdentifyAndAddressTheDriveNumber)
{
    // Only the identify of drive 300 fails; the configuration and status of the same drive keep
    // their answers.
    bmic->FailAnswer({IDENTIFY, 0, 300});
    NodePtr const all = dump(LD::ATTR_VALUE_RAID_5, 300);
    EXPECT_EQ(childNames(all), (Lines{"IDENTIFY_LOGICAL_DRIVE", "LOGICAL_DRIVE_CONFIG", "LOGICAL_DRIVE_STATUS",
                                      "VPD_PAGE_80", "VPD_PAGE_83"}));
    EXPECT_EQ(children(section(all, "IDENTIFY_LOGICAL_DRIVE")).front()->first, Tree::ATTR_NAME_ERROR);
    EXPECT_NE(children(section(all, "LOGICAL_DRIVE_STATUS")).front()->first, Tree::ATTR_NAME_ERROR);
    // Drive 300 travels in CDB bytes 1 (low) and 9 (high) of every command.
    unsigned sent = 0;
    for (Sim::ScsiCommand const& command : bmic->Commands()) {
        // Picks the 10-byte commands with this operation code out of all that reached the
        // controller.
        if (command.cdb.size() == 10 && command.cdb[0] == 0x26) {
            // 300 is 0x012C: byte 1 carries 0x2C and byte 9 carries 0x01. A number below 256 would
            // not show a lost high byte.
            EXPECT_EQ(command.cdb[1], 300 & 0xFF);
            EXPECT_EQ(command.cdb[9], 300 >> 8);
            ++sent;
        }
    }
    // At least the identify, configuration and status commands; the failing one counts as well,
    // since it was sent.
    EXPECT_GE(sent, 3u);
}

TEST_F(LogicalDriveDump, IdentifyBootBit)
{
    // The flag disables, so a clear bit reads as enabled. 0xFE sets all the other bits and must
    // give the same line as 0, because only bit 0 counts.
    for (auto const& [flag, expected] :
         {std::pair{0x00, "bit 0 ATTR_NAME_BOOT_SUPPORT=ATTR_VALUE_BOOT_SUPPORT_ENABLED"},
          std::pair{0x01, "bit 0 ATTR_NAME_BOOT_SUPPORT=ATTR_VALUE_BOOT_SUPPORT_DISABLED ATTR_VALUE_STATUS_INFORMATIONAL"},
          std::pair{0xFE, "bit 0 ATTR_NAME_BOOT_SUPPORT=ATTR_VALUE_BOOT_SUPPORT_ENABLED"}}) {
        identify[24] = static_cast<std::uint8_t>(flag);
        EXPECT_EQ(annotations(dump(nullptr), "IDENTIFY_LOGICAL_DRIVE", "bBIOSDisableFlag"), Lines{expected}) << flag;
    }
}

TEST_F(LogicalDriveDump, ConfigurationFlagsAndCodes)
{
    // Byte 7 is the surface analysis control, 57 the configuration flags, 269 the cache state and
    // 274 the cache write policy. 0x81 sets the first and the last bit of the cache state.
    config[7] = 0x00;
    config[57] = 0x00;
    config[269] = 0x81;
    config[274] = 0x00;
    NodePtr all = dump(nullptr);
    // Two senses in one byte: for bits 0 to 4 a clear bit means enabled, for the protect bits 5
    // and 7 it means disabled. Bit 6 has no line.
    EXPECT_EQ(annotations(all, "LOGICAL_DRIVE_CONFIG", "bSurfaceAnalysisControl"),
              (Lines{"bit 0 ATTR_NAME_SURFACE_ANALYSIS_CONSISTENCY=ATTR_VALUE_SURFACE_ANALYSIS_CONSISTENCY_ENABLED",
                     "bit 1 ATTR_NAME_SURFACE_ANALYSIS_CONSISTENCY_REPAIR=ATTR_VALUE_SURFACE_ANALYSIS_CONSISTENCY_REPAIR_ENABLED",
                     "bit 2 ATTR_NAME_SURFACE_ANALYSIS=ATTR_VALUE_SURFACE_ANALYSIS_ENABLED",
                     "bit 3 ATTR_NAME_QUICK_REBUILD=ATTR_VALUE_QUICK_REBUILD_ENABLED",
                     "bit 4 ATTR_NAME_SURFACE_ANALYSIS_SKIP_NEVER_ACCESSED_REGIONS=ATTR_VALUE_SURFACE_ANALYSIS_SKIP_NEVER_ACCESSED_REGIONS_ENABLED",
                     "bit 5 ATTR_NAME_READ_PROTECT=ATTR_VALUE_READ_PROTECT_DISABLED",
                     "bit 7 ATTR_NAME_WRITE_PROTECT=ATTR_VALUE_WRITE_PROTECT_DISABLED"}));
    // These flags give a line only when set, unlike the control byte above, whose clear bits are
    // reported too.
    EXPECT_EQ(annotations(all, "LOGICAL_DRIVE_CONFIG", "bConfigurationFlags"), Lines{});
    EXPECT_EQ(annotations(all, "LOGICAL_DRIVE_CONFIG", "bLUCacheState"),
              (Lines{"bit 0 ATTR_NAME_LU_CACHE_STATE=ATTR_VALUE_LU_CACHE_STATE_GOOD",
                     "bit 7 ATTR_NAME_LU_CACHE_STATE=ATTR_VALUE_LU_CACHE_STATE_CONFIG_FAILED"}));
    // The write policy gets no annotation, neither for 0 here nor for 6 below.
    EXPECT_EQ(memberMeta(all, "LOGICAL_DRIVE_CONFIG", "bLUCacheWritePolicy"), "");

    config[7] = 0xFF;
    config[57] = 0x01;
    config[274] = 0x06;
    all = dump(nullptr);
    Lines const surface = annotations(all, "LOGICAL_DRIVE_CONFIG", "bSurfaceAnalysisControl");
    // Seven lines for eight bits, as bit 6 is left out; that is why entry 6 below is bit 7.
    ASSERT_EQ(surface.size(), 7u);
    EXPECT_EQ(surface[0], "bit 0 ATTR_NAME_SURFACE_ANALYSIS_CONSISTENCY=ATTR_VALUE_SURFACE_ANALYSIS_CONSISTENCY_DISABLED");
    EXPECT_EQ(surface[5], "bit 5 ATTR_NAME_READ_PROTECT=ATTR_VALUE_READ_PROTECT_ENABLED ATTR_VALUE_STATUS_WARNING");
    EXPECT_EQ(surface[6], "bit 7 ATTR_NAME_WRITE_PROTECT=ATTR_VALUE_WRITE_PROTECT_ENABLED ATTR_VALUE_STATUS_WARNING");
    EXPECT_EQ(annotations(all, "LOGICAL_DRIVE_CONFIG", "bConfigurationFlags"),
              Lines{"bit 0 ATTR_NAME_STATE=ATTR_VALUE_STATE_POTENTIAL_STRIPE_SIZE_LOCK_UP ATTR_VALUE_STATUS_CRITICAL"});
    EXPECT_EQ(memberMeta(all, "LOGICAL_DRIVE_CONFIG", "bLUCacheWritePolicy"), "");
}

TEST_F(LogicalDriveDump, RaidLevelFromTheFaultToleranceCode)
{
    // The level follows from three fields of the configuration together: the code in byte 12, the
    // distribution in byte 6 and the word at 14.
    struct Case {
        unsigned code, distribution, consumed;
        std::string level;
    };
    // The same code gives two levels, depending on the last value: code 2 is RAID 1 with 1 and
    // RAID 10 with 2; code 6 with distribution 2 is the triple form of RAID 1 with 2 and of RAID
    // 10 with 3.
    for (Case const& c : {Case{6, 2, 2, LD::ATTR_VALUE_RAID_1TRIPLE}, Case{6, 2, 3, LD::ATTR_VALUE_RAID_10TRIPLE},
                          Case{6, 1, 2, ""}, Case{2, 0, 1, LD::ATTR_VALUE_RAID_1}, Case{2, 0, 2, LD::ATTR_VALUE_RAID_10}}) {
        config[12] = static_cast<std::uint8_t>(c.code);
        config[6] = static_cast<std::uint8_t>(c.distribution);
        putWord(config, 14, c.consumed);
        EXPECT_EQ(memberMeta(dump(nullptr), "LOGICAL_DRIVE_CONFIG", "wFaultToleranceMode"), "ATTR_NAME_RAID=" + c.level)
            << c.code << "/" << c.distribution << "/" << c.consumed;
    }
}

TEST_F(LogicalDriveDump, DriveMapsAndTheMirrorPairsOfTheAssignedDrives)
{
    // The map of data drives starts at 98 and that of the spares at 114. The 16 bytes between them
    // are room for 128 drives.
    for (unsigned n : {0, 1, 2}) {
        setDrive(config, 98, n);
    }
    setDrive(config, 114, 5);
    // The fixed array holds one word for each drive, at byte 2 * n: drive 0 is paired with 1,
    // drive 1 with 0, drive 2 with 9, and the spare 5, at byte 10, with 2.
    putWord(pairs, 0, 1);
    putWord(pairs, 2, 0);
    putWord(pairs, 4, 9);
    putWord(pairs, 10, 2);
    putWord(pairs, 2 * 128, 7);  // drive 128: never reported from the fixed array
    NodePtr all = dump(LD::ATTR_VALUE_RAID_1);
    // The pairs' words are not looked at here: the maps are annotated from the configuration
    // alone, and the pairs below then take their drives from these maps.
    EXPECT_EQ(annotations(all, "LOGICAL_DRIVE_CONFIG", "pbBigDriveAssignmentMap"),
              (Lines{"bit 0 ->0", "bit 1 ->1", "bit 2 ->2"}));
    EXPECT_EQ(annotations(all, "LOGICAL_DRIVE_CONFIG", "pbBigSpareAssignmentMap"), Lines{"bit 5 ->5"});
    // The assigned drives are the data and spare drives 0, 1, 2 and 5.
    EXPECT_EQ(annotations(all, "MIRROR_DRIVE_PAIR_INFO", "pwPairedDrive"),
              (Lines{"index 0 ->0 ATTR_NAME_ASSOCIATION=->1", "index 1 ->1 ATTR_NAME_ASSOCIATION=->0",
                     "index 2 ->2 ATTR_NAME_ASSOCIATION=->9", "index 5 ->5 ATTR_NAME_ASSOCIATION=->2"}));

    // The same words mean something else at RAID 50: the 2 of drive 5 is now its parity group and
    // not another drive.
    all = dump(LD::ATTR_VALUE_RAID_50);
    EXPECT_EQ(annotations(all, "MIRROR_DRIVE_PAIR_INFO", "pwPairedDrive").back(),
              "index 5 ->5 ATTR_NAME_PARITY_GROUP=2");

    // A failed configuration leaves no drive assigned.
    bmic->FailAnswer({CONFIG, 0, 0});
    // The empty list shows that the mirror section itself is still there, since a missing one
    // would read "<no section>". Only the drives to annotate are gone.
    EXPECT_EQ(annotations(dump(LD::ATTR_VALUE_RAID_1), "MIRROR_DRIVE_PAIR_INFO", "pwPairedDrive"), Lines{});
}

TEST_F(LogicalDriveDump, ExtendedPairedDrivesPastFiveHundredTwelve)
{
    // Drive 3 is the only one assigned, so it is the only one of the 200 words that gets a line.
    setDrive(config, 98, 3);
    // The word at 514 decides whether the extended array is dumped: 512 is the last value without
    // it, 513 below the first with it.
    putWord(pairs, 514, 512);
    NodePtr all = dump(LD::ATTR_VALUE_RAID_1, 0, 200);
    EXPECT_EQ(Operations::ReadDeviceDiagnosticInfo::findComposite(section(all, "MIRROR_DRIVE_PAIR_INFO"),
                                                                  "wExtendedPairedDrive")
                  ->first,
              "");
    putWord(pairs, 514, 513);
    putWord(pairs, 512, 1100);  // the extended array at 1100: 200 words
    // The word of drive 3, at 1100 + 6 = 1106. The array's 200 words take 400 bytes and end at
    // 1500, inside the 1536 bytes of the answer.
    putWord(pairs, 1100 + 2 * 3, 150);
    putWord(pairs, 516, static_cast<unsigned>(pairs.size()));
    all = dump(LD::ATTR_VALUE_RAID_1, 0, 200);
    NodePtr const extended = Operations::ReadDeviceDiagnosticInfo::findComposite(
        section(all, "MIRROR_DRIVE_PAIR_INFO"), "wExtendedPairedDrive");
    EXPECT_EQ(text(extended, Tree::ATTR_NAME_TYPE), "WORD []");
    // The size text counts words here: 200, where the array has 400 bytes.
    EXPECT_EQ(text(extended, Tree::ATTR_NAME_SIZE), "200");
    EXPECT_EQ(text(extended, Tree::ATTR_NAME_OFFSET), "1100");
    EXPECT_EQ(annotations(all, "MIRROR_DRIVE_PAIR_INFO", "wExtendedPairedDrive"),
              Lines{"index 3 ->3 ATTR_NAME_ASSOCIATION=->150"});
}

TEST_F(LogicalDriveDump, UnitStatusAndRebuildingDrive)
{
    struct Case {
        unsigned status;
        char const* severity;
    };
    // The code is repeated as a number whatever it is; of the codes tried only 13 and 15 carry a
    // severity.
    for (Case const& c : {Case{0, ""}, Case{2, ""}, Case{13, " ATTR_VALUE_STATUS_CRITICAL"},
                          Case{15, " ATTR_VALUE_STATUS_INFORMATIONAL"}, Case{40, ""}}) {
        status[0] = static_cast<std::uint8_t>(c.status);
        EXPECT_EQ(memberMeta(dump(nullptr), "LOGICAL_DRIVE_STATUS", "bUnitStatus"),
                  "ATTR_NAME_STATUS=" + std::to_string(c.status) + c.severity);
    }
    struct Rebuild {
        unsigned extended;
        std::string big, wide;
    };
    status[0] = 5;
    // The byte at 987 stays 7 through the three cases, only the word at 1002 changes. With 7 both
    // members name drive 7, with 300 only the wide one names a drive, and with 0xFFFF neither
    // does.
    status[987] = 7;
    for (Rebuild const& c : {Rebuild{7, "->7", "->7"}, Rebuild{300, "", "->300"}, Rebuild{0xFFFF, "", ""}}) {
        putWord(status, 1002, c.extended);
        NodePtr const all = dump(nullptr);
        auto const association = [&](char const* member) {
            std::string const all_ = line(Operations::ReadDeviceDiagnosticInfo::findComposite(
                section(all, "LOGICAL_DRIVE_STATUS"), member));
            // Takes the text from the arrow to the next space. When no space follows, find() gives
            // npos, and the very large count that results makes substr() go to the end of the
            // line.
            auto const arrow = all_.find("->");
            return arrow == std::string::npos ? std::string() : all_.substr(arrow, all_.find(' ', arrow) - arrow);
        };
        EXPECT_EQ(association("bBigDriveRebuilding"), c.big) << c.extended;
        EXPECT_EQ(association("wExtendedDriveRebuilding"), c.wide) << c.extended;
    }
}

TEST_F(LogicalDriveDump, StatusFlagMembers)
{
    struct Case {
        char const* member;
        std::size_t offset;
        unsigned value;
        Lines expected;
    };
    // The two members treat a clear bit differently: bMediaExchanged reports it as FALSE,
    // bSpareStatus leaves it out and so has no lines at all for 0x00.
    Case const cases[] = {
        {"bMediaExchanged", 535, 0x00, {"bit 0 ATTR_NAME_MEDIA_EXCHANGE_READY=ATTR_VALUE_MEDIA_EXCHANGE_READY_FALSE"}},
        {"bMediaExchanged", 535, 0x01,
         {"bit 0 ATTR_NAME_MEDIA_EXCHANGE_READY=ATTR_VALUE_MEDIA_EXCHANGE_READY_TRUE ATTR_VALUE_STATUS_INFORMATIONAL"}},
        {"bMediaExchanged", 535, 0xFE, {"bit 0 ATTR_NAME_MEDIA_EXCHANGE_READY=ATTR_VALUE_MEDIA_EXCHANGE_READY_FALSE"}},
        {"bSpareStatus", 498, 0x00, {}},
        {"bSpareStatus", 498, 0x3F,
         {"bit 0 ATTR_NAME_SPARE_STATUS=ATTR_VALUE_SPARE_STATUS_ONE_OR_MORE_SPARES_ASSIGNED",
          "bit 1 ATTR_NAME_SPARE_STATUS=ATTR_VALUE_SPARE_STATUS_ACTIVATED_SPARE_REBUILDING ATTR_VALUE_STATUS_WARNING",
          "bit 2 ATTR_NAME_SPARE_STATUS=ATTR_VALUE_SPARE_STATUS_ACTIVATED_SPARE_REBUILT",
          "bit 3 ATTR_NAME_SPARE_STATUS=ATTR_VALUE_SPARE_STATUS_ACTIVATED_SPARE_FAILED ATTR_VALUE_STATUS_CRITICAL",
          "bit 4 ATTR_NAME_SPARE_STATUS=ATTR_VALUE_SPARE_STATUS_ONE_OR_MORE_SPARES_ACTIVATED ATTR_VALUE_STATUS_INFORMATIONAL",
          "bit 5 ATTR_NAME_SPARE_STATUS=ATTR_VALUE_SPARE_STATUS_ONE_OR_MORE_SPARES_INACTIVE"}},
    };
    for (Case const& c : cases) {
        // Starts each case from zeros, so bits of the case before do not stay in another member.
        status.assign(3584, 0);
        status[c.offset] = static_cast<std::uint8_t>(c.value);
        EXPECT_EQ(annotations(dump(nullptr), "LOGICAL_DRIVE_STATUS", c.member), c.expected) << c.member << c.value;
    }
    // One code for the whole byte, not single bits, so the pair sits on the member's own node and
    // is read with memberMeta().
    for (auto const& [value, expected] :
         {std::pair{0x00u, "ATTR_NAME_EXPAND_FAILURE_REASON=ATTR_VALUE_EXPAND_FAILURE_REASON_SUCCESS"},
          std::pair{0x90u, "ATTR_NAME_EXPAND_FAILURE_REASON=ATTR_VALUE_EXPAND_FAILURE_REASON_ANY ATTR_VALUE_STATUS_CRITICAL"}}) {
        status[537] = static_cast<std::uint8_t>(value);
        EXPECT_EQ(memberMeta(dump(nullptr), "LOGICAL_DRIVE_STATUS", "bExpandFailure"), expected);
    }
}

TEST_F(LogicalDriveDump, SparesInUseAndRemapCounts)
{
    // 0x24 is 0010 0100 in binary, so bits 2 and 5 are set.
    status[494] = 0x24;  // spares 2 and 5 active
    // One byte for each spare from 499 on, read only for the active spares: byte 501 gives 0 for
    // spare 2, byte 504 gives 1 for spare 5.
    status[499 + 2] = 0;
    status[499 + 5] = 1;
    setDrive(config, 98, 0);
    setDrive(config, 98, 1);
    // The remap count of drive 1: one word for each drive from 555 on, so its word is at 557.
    // Drive 0 keeps a count of 0 and gets a line without a warning; drives that are not assigned
    // get no line.
    putWord(status, 555 + 2, 3);
    NodePtr const all = dump(nullptr);
    EXPECT_EQ(annotations(all, "LOGICAL_DRIVE_STATUS", "bSpareToReplaceMap"), (Lines{"index 2 ->0", "index 5 ->1"}));
    EXPECT_EQ(annotations(all, "LOGICAL_DRIVE_STATUS", "pwBigRemapCount"),
              (Lines{"index 0 ->0", "index 1 ->1 ATTR_VALUE_STATUS_WARNING"}));
}

TEST_F(LogicalDriveDump, ExtendedStatusFormsOnLargeControllers)
{
    // Up to 128 drives the fixed part is enough: the section ends with its last fixed member,
    // without an extended one.
    EXPECT_EQ(childNames(section(dump(nullptr, 0, 128), "LOGICAL_DRIVE_STATUS")).back(), "bCoalescingStatus");

    // 200 drives: maps of 25 bytes and word arrays of 200 words behind the
    // fixed part; the total length makes the command read them.
    status.assign(5000, 0);
    // The total length of the answer, equal to the size of the image.
    putWord(status, 1020, 5000);
    // Puts the five maps one behind the other: 25 bytes are 200 bits, so they start at 3600, 3625,
    // 3650, 3675 and 3700 and end at 3725.
    unsigned offset = 3600;
    for (std::size_t field : {1004, 1006, 1008, 1010, 1024}) {
        putWord(status, field, offset);
        offset += 25;
    }
    // The two word arrays take 400 bytes each: 4000 to 4400 and 4400 to 4800, behind the maps and
    // inside the 5000 bytes.
    putWord(status, 1012, 4000);
    putWord(status, 1014, 4400);
    // Bit 6 of byte 3618, a drive that a map of 128 drives could not show.
    setDrive(status, 3600, 150);
    setDrive(config, 98, 1);
    putWord(status, 4400 + 2 * 150, 9);  // never reported: past drive 127
    putWord(status, 4400 + 2 * 1, 4);
    NodePtr const all = dump(nullptr, 0, 200);
    NodePtr const found = section(all, "LOGICAL_DRIVE_STATUS");
    Lines pseudo;
    for (NodePtr const& member : children(found)) {
        // Collects the extended arrays by name and array type. The member for the rebuilding drive
        // also has "Extended" in its name but belongs to the fixed part, so it is taken out.
        if (text(member, Tree::ATTR_NAME_NAME).find("Extended") != std::string::npos &&
            !text(member, Tree::ATTR_NAME_TYPE).empty() && text(member, Tree::ATTR_NAME_TYPE).find("[]") != std::string::npos &&
            text(member, Tree::ATTR_NAME_NAME) != "wExtendedDriveRebuilding") {
            pseudo.push_back(text(member, Tree::ATTR_NAME_NAME) + " " + text(member, Tree::ATTR_NAME_TYPE) + " " +
                             text(member, Tree::ATTR_NAME_SIZE));
        }
    }
    // The order is that of the members and not of their offsets: the last map is named after the
    // word arrays although it lies before them. The size text gives 25 bytes for the maps but 200
    // words for the word arrays.
    EXPECT_EQ(pseudo, (Lines{"bExtendedDriveFailureMap BYTE [] 25", "bExtendedReplacementDriveMap BYTE [] 25",
                             "bExtendedActiveSpareMap BYTE [] 25", "bExtendedReplacedMarkedOKMap BYTE [] 25",
                             "wExtendedSpareToReplaceMap WORD [] 200", "wExtendedRemapCount WORD [] 200",
                             "bExtendedRedundantPathFailureMap BYTE [] 25"}));
    EXPECT_EQ(annotations(all, "LOGICAL_DRIVE_STATUS", "bExtendedDriveFailureMap"), Lines{"bit 150 ->150"});
    EXPECT_EQ(annotations(all, "LOGICAL_DRIVE_STATUS", "wExtendedRemapCount"),
              Lines{"index 1 ->1 ATTR_VALUE_STATUS_WARNING"});

    // Offsets past the answer: those arrays are left out, never read past.
    putWord(status, 1004, 4990);
    // Both arrays now begin inside the 5000 bytes but end behind them: the map at 4990 + 25 =
    // 5015, the words at 4900 + 400 = 5300. Testing the start alone would not be enough.
    putWord(status, 1014, 4900);
    Lines names = childNames(section(dump(nullptr, 0, 200), "LOGICAL_DRIVE_STATUS"));
    EXPECT_EQ(std::count(names.begin(), names.end(), "bExtendedDriveFailureMap"), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), "wExtendedRemapCount"), 0);
    // The map at 3650 still fits, so one bad offset does not take the other arrays with it.
    EXPECT_EQ(std::count(names.begin(), names.end(), "bExtendedActiveSpareMap"), 1);

    // An offset of 0 is read where it points: the first bytes of the answer.
    putWord(status, 1006, 0);
    // Byte 0 is now also the first byte of the map, so its bit 0 stands for drive 0.
    status[0] = 0x01;
    NodePtr const atStart = Operations::ReadDeviceDiagnosticInfo::findComposite(
        section(dump(nullptr, 0, 200), "LOGICAL_DRIVE_STATUS"), "bExtendedReplacementDriveMap");
    EXPECT_EQ(text(atStart, Tree::ATTR_NAME_OFFSET), "0");
    ASSERT_FALSE(children(atStart).empty());
    EXPECT_EQ(line(children(atStart).front()), "bit 0 ->0");
}

TEST_F(LogicalDriveDump, ExtendedConfigurationMapsFromOneHundredTwentyNineUnits)
{
    config.assign(1200, 0);
    // The word at 256 is the total length; those at 250 and 252 are where the data and spare maps
    // start.
    putWord(config, 256, 1200);
    putWord(config, 250, 1100);
    putWord(config, 252, 1120);
    // Drive 128 is the first one the fixed map has no room for; here it is bit 0 of byte 1116.
    setDrive(config, 1100, 128);
    NodePtr const all = dump(nullptr, 0, 129);
    NodePtr const member = Operations::ReadDeviceDiagnosticInfo::findComposite(section(all, "LOGICAL_DRIVE_CONFIG"),
                                                                             "bExtendedDriveAssignmentMap");
    // 129 drives need 17 whole bytes, and 17 * 8 = 136 is the size expected. Rounding down would
    // give 128 and lose the last drive.
    EXPECT_EQ(text(member, Tree::ATTR_NAME_SIZE), "136");
    EXPECT_EQ(text(member, Tree::ATTR_NAME_OFFSET), "1100");
    EXPECT_EQ(annotations(all, "LOGICAL_DRIVE_CONFIG", "bExtendedDriveAssignmentMap"), Lines{"bit 128 ->128"});
    EXPECT_EQ(text(Operations::ReadDeviceDiagnosticInfo::findComposite(section(all, "LOGICAL_DRIVE_CONFIG"),
                                                                       "bExtendedSpareAssignmentMap"),
                   Tree::ATTR_NAME_SIZE),
              "136");
    // The image still has its extended maps and their offsets; with 128 units they are not dumped,
    // so the number of units decides and not the answer.
    EXPECT_EQ(Operations::ReadDeviceDiagnosticInfo::findComposite(section(dump(nullptr, 0, 128), "LOGICAL_DRIVE_CONFIG"),
                                                                  "bExtendedDriveAssignmentMap")
                  ->first,
              "");
}

TEST_F(LogicalDriveDump, ADescribedControllersLogicalDrivesDumpTheirOwnDrives)
{
    // The controller answers every logical drive's commands under its own
    // number: each dump shows that drive's boot flag and data drives.
    Sim::ArrayControllerDescription description;
    // Only what differs between the two drives is set; the data drives 0 and 1 expected of the
    // first come from the description's defaults.
    description.drives.logicalDrives[0].biosDisableFlag = 0x01;
    description.drives.logicalDrives[1].data = {2, 3};
    description.drives.logicalDrives[1].spares = {};
    auto const described = std::make_shared<Sim::CissController>();
    Sim::AnswerDriveConfiguration(*described, description);
    // From here on the driver asks this controller. dump() still fills the fixture's own one, but
    // those images no longer reach the dump.
    driver->SetController(described);
    struct Case {
        unsigned short number;
        Lines boot, assigned;
    } const cases[] = {
        {0, {"bit 0 ATTR_NAME_BOOT_SUPPORT=ATTR_VALUE_BOOT_SUPPORT_DISABLED ATTR_VALUE_STATUS_INFORMATIONAL"},
         {"bit 0 ->0", "bit 1 ->1"}},
        {1, {"bit 0 ATTR_NAME_BOOT_SUPPORT=ATTR_VALUE_BOOT_SUPPORT_ENABLED"}, {"bit 2 ->2", "bit 3 ->3"}},
    };
    for (Case const& c : cases) {
        NodePtr const all = dump(LD::ATTR_VALUE_RAID_1, c.number);
        EXPECT_EQ(annotations(all, "IDENTIFY_LOGICAL_DRIVE", "bBIOSDisableFlag"), c.boot) << c.number;
        EXPECT_EQ(annotations(all, "LOGICAL_DRIVE_CONFIG", "pbBigDriveAssignmentMap"), c.assigned) << c.number;
        EXPECT_EQ(childNames(all).size(), 6u);
    }

    // 200 units: the extended arrays behind the fixed parts, their total
    // lengths learnt by the commands.
    description.maxPhysicalUnits = 200;
    // Drive 150 lies outside the fixed arrays, so it can show up only through the extended ones.
    description.drives.logicalDrives[0].data = {0, 1, 150};
    description.drives.logicalDrives[0].failed = {150};
    description.drives.logicalDrives[0].pairedWords = {{150, 1}};
    // One more than 512, the last value at which the extended pairs are left out.
    description.drives.logicalDrives[0].maximumPairedDrives = 513;
    // The description was changed after the first call, so the controller's answers are set up
    // again before the dump.
    Sim::AnswerDriveConfiguration(*described, description);
    NodePtr const all = dump(LD::ATTR_VALUE_RAID_1, 0, 200);
    EXPECT_EQ(annotations(all, "LOGICAL_DRIVE_CONFIG", "bExtendedDriveAssignmentMap"),
              (Lines{"bit 0 ->0", "bit 1 ->1", "bit 150 ->150"}));
    EXPECT_EQ(annotations(all, "LOGICAL_DRIVE_STATUS", "bExtendedDriveFailureMap"), Lines{"bit 150 ->150"});
    NodePtr const paired = Operations::ReadDeviceDiagnosticInfo::findComposite(section(all, "MIRROR_DRIVE_PAIR_INFO"),
                                                                             "wExtendedPairedDrive");
    EXPECT_EQ(text(paired, Tree::ATTR_NAME_SIZE), "200");
    // Each word takes 7 characters of the text, "0x0001" and a space, so the word of drive 150
    // starts at 150 * 7 = 1050.
    EXPECT_EQ(text(paired, Tree::ATTR_NAME_VALUE).substr(150 * 7, 6), "0x0001");
}

TEST_F(LogicalDriveDump, TheLargestControllerEnds)
{
    // 65535 units: every extended array lies past the answers and is left
    // out; the dump still ends with all its sections.
    putWord(status, 1004, 3000);
    // A map for 65535 drives takes 8192 bytes, so neither the one at 900 in the 1024 bytes of the
    // configuration nor the one at 3000 in the 3584 bytes of the status fits.
    putWord(config, 250, 900);
    // 65535 is the largest number an unsigned short holds: a 16-bit counter that has to pass it
    // would wrap to 0 and the dump would not end.
    NodePtr const all = dump(LD::ATTR_VALUE_RAID_1, 0, 65535);
    EXPECT_EQ(childNames(all).size(), 6u);
    Lines const names = childNames(section(all, "LOGICAL_DRIVE_STATUS"));
    EXPECT_EQ(std::count(names.begin(), names.end(), "bExtendedDriveFailureMap"), 0);
}

} // namespace

}  // namespace LogicalDriveDumpTest
