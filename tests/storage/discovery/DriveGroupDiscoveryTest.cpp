// Parity and mirror group discovery below the logical drives, through the
// simulated controller: the RAID level the logical drive information read
// publishes, the array's data drives and the paired drive words (5Dh).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DriveDiscoveryBench.h"
#include "common/text/Concat.h"
#include "core/MIRTModVocabulary.h"
#include "core/operations/FilterReturn.h"
#include "core/tree/ModRoot.h"
#include "storage/devices/controllers/ArrayController.h"
#include "storage/devices/logical/DriveGroup.h"
#include "storage/devices/logical/LogicalDrive.h"
#include "storage/devices/logical/MirrorGroup.h"
#include "storage/devices/logical/ParityGroup.h"
#include "storage/discovery/DiscoverMirrorGroup.h"
#include "storage/discovery/DiscoverParityGroup.h"
#include "storage/vocabulary/LogicalDriveVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/controller/ControllerModelVocabulary.h"

namespace DriveGroupDiscoveryTest {

namespace {

using namespace StorageTest;
namespace AC = Interface::StorageMod::ArrayController;
namespace LD = Interface::StorageMod::LogicalDrive;
using DevicePtr = ControllerDiscoveryBench::DevicePtr;
using Lines = std::vector<std::string>;

// "PG0{0,1,2}", "MG1{9}": each group below the logical drive, in order.
Lines groupsOf(DevicePtr const& drive)
{
    Lines texts;
    for (DevicePtr const& child : drive->childSnapshot()) {
        auto list = [](Common::list<unsigned short> const& drives) {
            std::string text;
            for (unsigned short n : drives) {
                Common::Append(text, {(text.empty() ? "" : ","), std::to_string(n)});
            }
            return "{" + text + "}";
        };
        if (auto const* parity = dynamic_cast<Schema::ParityGroup const*>(child.get())) {
            texts.push_back("PG" + parity->getValueFor("ATTR_NAME_PARITY_GROUP_NUMBER") + list(parity->groupList()));
        } else if (auto const* mirror = dynamic_cast<Schema::MirrorGroup const*>(child.get())) {
            texts.push_back("MG" + mirror->getValueFor("ATTR_NAME_MIRROR_GROUP_NUMBER") + list(mirror->groupList()));
        }
    }
    return texts;
}

struct GroupCase {
    char const* name;
    char const* raid;
    Sim::DriveNumbers data;
    std::vector<std::uint16_t> words;  // word i of data drive data[i]
    Lines groups;                      // mirror groups first: they are discovered first
    std::uint16_t physicalUnits = 0;
};

TEST(DriveGroupDiscovery, GroupsFromThePairedDriveWords)
{
    std::vector<GroupCase> const cases = {
        {"RAID 50: group numbers", LD::ATTR_VALUE_RAID_50, {0, 1, 2, 3, 4, 5}, {0, 0, 0, 1, 1, 1},
         {"PG0{0,1,2}", "PG1{3,4,5}"}},
        {"RAID 10: mirror pairs and two copies", LD::ATTR_VALUE_RAID_10, {0, 1, 2, 3}, {1, 0, 3, 2},
         {"MG0{0,2}", "MG1{1,3}", "PG0{0,1}", "PG1{2,3}"}},
        {"RAID 1: two copies, no parity group", LD::ATTR_VALUE_RAID_1, {4, 9}, {9, 4}, {"MG0{4}", "MG1{9}"}},
        {"RAID 10 ADM: sets of three", LD::ATTR_VALUE_RAID_10ADM, {0, 1, 2, 3, 4, 5}, {0, 0, 0, 1, 1, 1},
         {"MG0{2,5}", "MG1{1,4}", "MG2{0,3}", "PG0{0,1,2}", "PG1{3,4,5}"}},
        {"RAID 1 ADM without data drives: three empty groups", LD::ATTR_VALUE_RAID_1ADM, {}, {},
         {"MG0{}", "MG1{}", "MG2{}"}},
        {"RAID 1 ADM with four data drives: none", LD::ATTR_VALUE_RAID_1ADM, {0, 1, 2, 3}, {0, 0, 0, 0}, {}},
        {"RAID 1 ADM, a set of two among two sets: none", LD::ATTR_VALUE_RAID_1ADM, {0, 1, 2, 3, 4, 5},
         {0, 0, 1, 1, 1, 1}, {}},
        {"RAID 1 ADM, set number 96: none", LD::ATTR_VALUE_RAID_1ADM, {0, 1, 2}, {96, 96, 96}, {}},
        {"RAID 1 ADM, set number 95", LD::ATTR_VALUE_RAID_1ADM, {0, 1, 2}, {95, 95, 95}, {}},
        {"RAID 60: only the word's low byte", LD::ATTR_VALUE_RAID_60, {0, 1}, {0x0000, 0x0101},
         {"PG0{0}", "PG1{1}"}},
        {"RAID 5: nothing", LD::ATTR_VALUE_RAID_5, {0, 1, 2}, {0, 0, 0}, {}},
        {"RAID 6: nothing", LD::ATTR_VALUE_RAID_6, {0, 1, 2, 3}, {0, 0, 0, 0}, {}},
        {"no RAID level: nothing", "", {0, 1}, {1, 0}, {}},
        {"a data drive of index 256 joins no group", LD::ATTR_VALUE_RAID_50, {0, 1, 256}, {0, 0, 0},
         {"PG0{0,1}"}, 512},
        {"RAID 10 whose mirror is drive 300", LD::ATTR_VALUE_RAID_10, {3, 300}, {300, 0},
         {"MG0{3}", "MG1{300}", "PG0{3,300}"}, 512},
    };
    for (GroupCase const& c : cases) {
        SCOPED_TRACE(c.name);
        DriveDiscoveryBench bench;
        Sim::ArrayControllerDescription description =
            ControllerDiscoveryBench::model(AC::ATTR_VALUE_CONTROLLER_NAME_KESH_8I);
        description.maxPhysicalUnits = c.physicalUnits;
        Sim::LogicalDriveDescription drive;
        drive.data = c.data;
        drive.assigned = static_cast<std::uint16_t>(c.data.size() + 1);
        for (std::size_t i = 0; i < c.words.size(); ++i) {
            drive.pairedWords[c.data[i]] = c.words[i];
        }
        description.drives.logicalDrives = {drive};
        if (*c.raid != '\0') {
            bench.raid()[0] = c.raid;
        }
        bench.add(description);
        bench.reenumerate();
        ASSERT_EQ(bench.arrays().size(), 1u);
        std::vector<DevicePtr> const drives = DriveDiscoveryBench::childrenOf<Schema::LogicalDrive>(bench.arrays()[0]);
        ASSERT_EQ(drives.size(), 1u);
        EXPECT_EQ(groupsOf(drives[0]), c.groups);
    }
}

TEST(DriveGroupDiscovery, GroupsFoundAgainStayAndGoWithTheirReadFailing)
{
    DriveDiscoveryBench bench;
    Sim::ArrayControllerDescription description =
        ControllerDiscoveryBench::model(AC::ATTR_VALUE_CONTROLLER_NAME_KESH_8I);
    Sim::LogicalDriveDescription drive;
    drive.data = {0, 1, 2, 3};
    drive.pairedWords = {{0, 1}, {1, 0}, {2, 3}, {3, 2}};
    description.drives.logicalDrives = {drive};
    bench.raid()[0] = LD::ATTR_VALUE_RAID_10;
    std::shared_ptr<Sim::CissController> const controller = bench.add(description);
    bench.reenumerate();
    auto logicalDrive = [&] { return DriveDiscoveryBench::childrenOf<Schema::LogicalDrive>(bench.arrays().at(0)).at(0); };
    std::vector<DevicePtr> const first = logicalDrive()->childSnapshot();
    ASSERT_EQ(first.size(), 4u);

    // The pairs change: the same group objects take the new members.
    description.drives.logicalDrives[0].pairedWords = {{0, 2}, {2, 0}, {1, 3}, {3, 1}};
    Sim::AnswerAsDescribed(*controller, description);
    bench.reenumerate();
    EXPECT_EQ(logicalDrive()->childSnapshot(), first);
    EXPECT_EQ(groupsOf(logicalDrive()), (Lines{"MG0{0,1}", "MG1{2,3}", "PG0{0,2}", "PG1{1,3}"}));

    controller->FailAnswer(Sim::LogicalDriveKey(0x5D, 0));
    Core::Device::ResultList const results = bench.reenumerate();
    EXPECT_TRUE(groupsOf(logicalDrive()).empty()) << "the earlier groups are stale";
    for (char const* operation : {LD::OPERATION_DISCOVER_MIRROR_GROUPS, LD::OPERATION_DISCOVER_PARITY_GROUPS}) {
        EXPECT_TRUE(DriveDiscoveryBench::resultOf(results, operation, logicalDrive()->toString()))
            << operation << ": a failed read is no failure of the operation";
    }
}

TEST(DriveGroupDiscovery, OnlyParityGroupDiscoveryWaitsForAnActivation)
{
    DevicePtr const root = (new Schema::ModRoot())->getDevicePtr();
    DevicePtr const controller(new Schema::ArrayController("h", false, 32, 128, "7"));
    ASSERT_TRUE(root->receive(controller));
    controller->Receive(Core::Attribute(AC::ATTR_NAME_OFA_STATUS, Core::AttributeValue(AC::ATTR_VALUE_OFA_STATUS_FLUSHING)));
    DevicePtr const drive(new Schema::LogicalDrive(0, ""));
    ASSERT_TRUE(controller->receive(drive));
    EXPECT_FALSE(Operations::DiscoverParityGroup().pFilterImpl()->applyImpl(drive).isAllowed());
    EXPECT_TRUE(Operations::DiscoverMirrorGroup().pFilterImpl()->applyImpl(drive).isAllowed());
}

} // namespace

}  // namespace DriveGroupDiscoveryTest
