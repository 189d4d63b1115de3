#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "storage/SimulatedControllerTree.h"
#include "storage/StorageModuleLists.h"
#include "core/MIRTModVocabulary.h"
#include "core/tree/ModRoot.h"
#include "storage/devices/logical/LogicalDrive.h"
#include "storage/operations/WriteBusRescanType.h"
#include "storage/vocabulary/MaintenanceVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/LogicalDriveVocabulary.h"
#include "sim/controllers/BmicController.h"

namespace LogicalDriveDeletionTest {

namespace {

using Schema::LogicalDrive;
using namespace StorageTest;
using LogicalTree::put;  // the tree's, also where TypedDevice.h's is in view
namespace LD = Interface::StorageMod::LogicalDrive;
namespace AC = Interface::StorageMod::ArrayController;
namespace OR = Interface::MIRTMod::OperationReturn;

constexpr std::uint32_t RESCAN = 0x420Eu;

bool noRescan()
{
    return false;
}

// A test that sets a bus rescan rule of its own (useRule) gets back the rule
// that was installed before it (the module's start-up's, when it ran in this
// process) when it ends, however it ends.
class LogicalDriveDeletion : public SimulatedControllerTree {
protected:
    ~LogicalDriveDeletion() override
    {
        if (m_ruleChanged) {
            LogicalDrive::UseBusScanRule(m_ruleBefore);
        }
    }

    void useRule(LogicalDrive::BusScanRule rule)
    {
        LogicalDrive::BusScanRule const before = LogicalDrive::UseBusScanRule(rule);
        if (!m_ruleChanged) {
            m_ruleBefore = before;
            m_ruleChanged = true;
        }
    }

    Core::OperationReturn deleteAt(DevicePtr const& start, bool caching = false, bool cachingRemoved = false)
    {
        return LogicalDrive::deleteLuns(*start, dynamic_cast<BMICDevice&>(*controller), caching, cachingRemoved);
    }

    std::size_t rescans() const { return driver->RequestCount(RESCAN); }

    DevicePtr primary(DevicePtr const& parent, unsigned short number, std::uint64_t offset, unsigned short cacheLun)
    {
        DevicePtr const created = drive(parent, number, offset);
        put(created, LD::ATTR_NAME_CACHING_ASSOCIATION, LD::ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN);
        put(created, LD::ATTR_NAME_CACHE_LUN, std::to_string(cacheLun));
        return created;
    }

    DevicePtr cacheDrive(DevicePtr const& parent, unsigned short number, std::uint64_t offset, unsigned short primaryLun)
    {
        DevicePtr const created = drive(parent, number, offset);
        put(created, LD::ATTR_NAME_CACHING_ASSOCIATION, LD::ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN);
        put(created, LD::ATTR_NAME_PRIMARY_LUN, std::to_string(primaryLun));
        return created;
    }

    static Bytes invalidatedMBR()
    {
        Bytes block = mbr();
        block[510] = 0xDE;
        block[511] = 0xAD;
        return block;
    }

    static Bytes invalidatedGPT(std::uint64_t myLBA, std::uint64_t alternateLBA)
    {
        Bytes block = gptHeader(512, myLBA, alternateLBA);
        std::memcpy(block.data(), "DEADDEAD", 8);
        return block;
    }

private:
    bool m_ruleChanged = false;
    LogicalDrive::BusScanRule m_ruleBefore = nullptr;
};

TEST_F(LogicalDriveDeletion, DrivesGoHighestDataOffsetFirstWithTheirBootRecords)
{
    DevicePtr const a = array(0);
    DevicePtr const first = drive(a, 0, 0);
    DevicePtr const second = drive(a, 1, 4096, LD::ATTR_VALUE_STATUS_FAILED);
    DevicePtr const third = drive(a, 2, 1000);
    writeBlock(third, 0, mbr());
    writeBlock(third, 1, gptHeader(512, 1, 5000));
    writeBlock(third, 5000, gptHeader(512, 5000, 1));
    writeBlock(second, 0, mbr());

    Core::OperationReturn const result = deleteAt(a);
    EXPECT_TRUE(result);
    EXPECT_EQ((Trace{"R50:1", "W51:1", "R50:2", "W51:2", "R50:0", "W51:0"}), trace());
    // Each configuration goes back as read, with no assigned drives.
    Bytes expected = configImage;
    expected[10] = expected[11] = 0;
    for (Sent const& s : sent()) {
        if (s.write) {
            EXPECT_EQ(expected, Bytes(s.dataOut.begin(), s.dataOut.begin() + expected.size()));
        }
    }
    // Boot records of usable drives only.
    EXPECT_EQ(invalidatedMBR(), diskBlock(2, 0));
    EXPECT_EQ(invalidatedGPT(1, 5000), diskBlock(2, 1));
    EXPECT_EQ(invalidatedGPT(5000, 1), diskBlock(2, 5000));
    EXPECT_EQ(mbr(), diskBlock(1, 0));
    EXPECT_EQ(1u, rescans());
}

// The rule the storage module's start-up installs: the bus rescan setting
// performed on a root decides whether a deletion asks for a rescan.
TEST_F(LogicalDriveDeletion, TheBusRescanSettingDecidesTheRescan)
{
    namespace MR = Interface::StorageMod::ModRoot;
    startedLists();  // the start-up, its operation lists given back
    auto const setting = [](char const* value) {
        DevicePtr const modRoot = (new Schema::ModRoot())->getDevicePtr();
        Common::shared_ptr<Core::DeviceOperation> const operation(new Operations::WriteBusRescanType());
        operation->SetArgument(Core::DeviceOperation::ArgumentEntry(
            Core::DeviceOperation::ACTION_VALUE,
            Core::DeviceOperation::Argument(MR::ATTR_NAME_BUS_RESCAN_TYPE, Core::AttributeValue(value))));
        return static_cast<bool>(modRoot->perform(operation));
    };
    DevicePtr const a = array(0);
    DevicePtr const one = drive(a, 3, 0);
    DevicePtr const empty = array(1);
    ASSERT_TRUE(setting(MR::ATTR_VALUE_BUS_RESCAN_TYPE_ALL_DISABLED));
    EXPECT_TRUE(deleteAt(one));
    EXPECT_EQ(0u, rescans());
    ASSERT_TRUE(setting(MR::ATTR_VALUE_BUS_RESCAN_TYPE_DISCOVERY_DISABLED));
    EXPECT_TRUE(deleteAt(empty));
    EXPECT_EQ(1u, rescans());
    ASSERT_TRUE(setting(MR::ATTR_VALUE_BUS_RESCAN_TYPE_ALL_ENABLED));
}

TEST_F(LogicalDriveDeletion, OneDriveAndNothingToDelete)
{
    DevicePtr const a = array(0);
    DevicePtr const one = drive(a, 3, 0);
    DevicePtr const empty = array(1);
    useRule(noRescan);
    EXPECT_TRUE(deleteAt(one));
    EXPECT_EQ((Trace{"R50:3", "W51:3"}), trace());
    EXPECT_EQ(0u, rescans());

    useRule(nullptr);
    EXPECT_TRUE(deleteAt(empty));
    EXPECT_EQ((Trace{"R50:3", "W51:3"}), trace());
    EXPECT_EQ(1u, rescans());
}

struct FailureCase {
    char const* name;
    // Faults for the controller and the disk of the first drive deleted.
    void (*inject)(Sim::BmicController& bmic, Sim::ScsiDisk& disk, Bytes const& config);
    Trace expected;
    bool commandFailure; // else a failure of the deletion with its reason
};

void PrintTo(FailureCase const& c, std::ostream* out)
{
    *out << c.name;
}

class DeletionFailure : public LogicalDriveDeletion, public ::testing::WithParamInterface<FailureCase> {
};

TEST_P(DeletionFailure, AFailedStepFailsTheWholeDeletion)
{
    DevicePtr const a = array(0);
    drive(a, 0, 0);
    drive(a, 1, 512);
    GetParam().inject(*bmic, *disks.at(1), configImage);
    Core::OperationReturn const result = deleteAt(a);
    EXPECT_FALSE(result);
    EXPECT_EQ(GetParam().expected, trace());
    EXPECT_EQ(GetParam().commandFailure, result.hasAttribute(OR::ATTR_NAME_SCSI_SENSE_KEY));
    EXPECT_EQ(!GetParam().commandFailure, result.hasAttribute(OR::ATTR_NAME_OPERATION_FAILURE_REASON));
    // Commands were sent: the operating system is still asked to rescan.
    EXPECT_EQ(1u, rescans());
}

Sim::ScsiReply refused()
{
    return Sim::CheckCondition(Sim::FixedSense(0x05, 0x24, 0x00));
}

INSTANTIATE_TEST_SUITE_P(
    Steps, DeletionFailure,
    ::testing::Values(
        FailureCase{"ConfigurationReadOfTheSecondDrive",
                    [](Sim::BmicController& bmic, [[maybe_unused]] Sim::ScsiDisk& disk, [[maybe_unused]] Bytes const& config) {
                        bmic.QueueReply({0, config, {}, 0, 0});
                        bmic.QueueReply({});
                        bmic.QueueReply(refused());
                    },
                    {"R50:1", "W51:1", "R50:0"}, true},
        FailureCase{"ConfigurationWriteOfTheFirstDrive",
                    [](Sim::BmicController& bmic, [[maybe_unused]] Sim::ScsiDisk& disk, [[maybe_unused]] Bytes const& config) {
                        bmic.QueueReply({0, config, {}, 0, 0});
                        bmic.QueueReply(refused());
                    },
                    {"R50:1", "W51:1"}, true},
        FailureCase{"BootRecordWriteOfTheFirstDrive",
                    []([[maybe_unused]] Sim::BmicController& bmic, [[maybe_unused]] Sim::ScsiDisk& disk, [[maybe_unused]] Bytes const& config) {
                        disk.QueueReply({0, mbr(), {}, 0, 0});
                        disk.QueueReply(Sim::CheckCondition(Sim::FixedSense(0x03, 0x0C, 0x00)));
                    },
                    {}, false}),
    [](::testing::TestParamInfo<FailureCase> const& param) { return std::string(param.param.name); });

TEST_F(LogicalDriveDeletion, WithoutAnArrayControllerNothingIsSent)
{
    DevicePtr const a(newArray(0, {0}, {}));
    root->receive(a);
    drive(a, 0, 0);
    Core::OperationReturn const result = deleteAt(a);
    EXPECT_FALSE(result);
    EXPECT_TRUE(result.hasAttribute(OR::ATTR_NAME_OPERATION_FAILURE_REASON));
    EXPECT_TRUE(trace().empty());
    EXPECT_EQ(0u, rescans());
}

TEST_F(LogicalDriveDeletion, ControllerWithACacheArrayDeletesTheCacheDrivesFirst)
{
    DevicePtr const data = array(0);
    DevicePtr const cache = array(1, true);
    primary(data, 0, 0, 11);
    primary(data, 1, 2048, 10);
    cacheDrive(cache, 10, 0, 1);
    cacheDrive(cache, 11, 500, 0);
    EXPECT_TRUE(deleteAt(controller, true));
    EXPECT_EQ((Trace{// the cache array: its caching, then its drives
                     "WC0:1/2000B", "WC0:1/2000A", "R50:11", "W51:11", "R50:10", "W51:10",
                     // the other array, its caching taken as removed
                     "R50:1", "W51:1", "R50:0", "W51:0"}),
              trace());
    EXPECT_EQ(2u, rescans()); // one per nested deletion

    // A failed nested deletion fails the controller's and stops it.
    bmic->QueueReply(Sim::CheckCondition(Sim::FixedSense(0x05, 0x24, 0x00)));
    std::size_t const before = sent().size();
    EXPECT_FALSE(deleteAt(controller, false));
    std::vector<std::string> const after = trace();
    EXPECT_EQ((std::vector<std::string>(after.begin() + static_cast<long>(before), after.end())),
              (Trace{"WC0:1/3000B"}));
}

TEST_F(LogicalDriveDeletion, ArrayWithCachedDrivesGoesInTheOrderOfTheirCacheDrives)
{
    DevicePtr const data = array(0);
    DevicePtr const cache = array(1, true);
    primary(data, 0, 0, 11);
    primary(data, 1, 2048, 10);
    drive(data, 2, 1024);
    cacheDrive(cache, 9, 0, 7); // serves a drive of another array; not among the last
    cacheDrive(cache, 10, 500, 1);
    cacheDrive(cache, 11, 900, 0);
    EXPECT_TRUE(deleteAt(data));
    EXPECT_EQ((Trace{// caching pass: each primary's cache, then its cache drive
                     "WC0:1/3000B", "R50:11", "W51:11", "WC0:1/3000A", "R50:10", "W51:10",
                     // primaries in their cache drives' order, then the others
                     "R50:0", "W51:0", "R50:1", "W51:1", "R50:2", "W51:2"}),
              trace());
}

struct OrderCase {
    char const* name;
    unsigned short lastServes; // the primary the cache array's last drive names
    int nextServes;            // the primary the drive before it names; -1: no such drive
};

void PrintTo(OrderCase const& c, std::ostream* out)
{
    *out << c.name;
}

class CachedDriveOrder : public LogicalDriveDeletion, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(CachedDriveOrder, RefusedBeforeAnythingIsSent)
{
    DevicePtr const data = array(0);
    DevicePtr const cache = array(1, true);
    primary(data, 0, 0, 11);
    primary(data, 1, 2048, 10);
    cacheDrive(cache, 11, 900, GetParam().lastServes);
    if (GetParam().nextServes >= 0) {
        cacheDrive(cache, 10, 500, static_cast<unsigned short>(GetParam().nextServes));
    }
    Core::OperationReturn const result = deleteAt(data);
    EXPECT_FALSE(result);
    EXPECT_TRUE(result.hasAttribute(OR::ATTR_NAME_OPERATION_FAILURE_REASON));
    EXPECT_TRUE(trace().empty());
    EXPECT_EQ(0u, rescans());
}

INSTANTIATE_TEST_SUITE_P(Refusals, CachedDriveOrder,
                         ::testing::Values(OrderCase{"LastCacheDriveServesAnotherArray", 7, 1},
                                           OrderCase{"PrimaryServedByNoCacheDrive", 0, -1},
                                           OrderCase{"TwoCacheDrivesNameOnePrimary", 0, 0}),
                         [](::testing::TestParamInfo<OrderCase> const& param) { return std::string(param.param.name); });

TEST_F(LogicalDriveDeletion, NotConfiguredPrimaryKeepsItsCachingButIsDeleted)
{
    DevicePtr const data = array(0);
    DevicePtr const one = primary(data, 0, 0, 11);
    put(one, LD::ATTR_NAME_STATUS, LD::ATTR_VALUE_STATUS_NOT_CONFIGURED);
    EXPECT_TRUE(deleteAt(data));
    EXPECT_EQ((Trace{"R50:0", "W51:0"}), trace());
}

TEST_F(LogicalDriveDeletion, LastCacheDriveResetsTheCacheSplit)
{
    DevicePtr const cache = array(1, true);
    cacheDrive(cache, 10, 0, 1);
    // The cache settings and the drive's configuration the deletion reads
    // before it writes them back.
    bmic->SetReadData(0xC1, {0x01, 0x00, 0x0A});
    bmic->SetReadData(0x50, {0x10, 0x00, 0x01});
    EXPECT_TRUE(deleteAt(cache));
    EXPECT_EQ((Trace{"WC0:1/3000A", "RC1:0", "WC0:0", "R50:10", "W51:10"}), trace());
}

TEST_F(LogicalDriveDeletion, BootVolumeSettingsNamingTheDriveAreCleared)
{
    put(controller, AC::ATTR_NAME_BOOT_VOLUME_SUPPORTED, AC::ATTR_VALUE_BOOT_VOLUME_SUPPORTED_TRUE);
    std::string const id = "00112233445566778899AABBCCDDEEFF";
    Bytes parameters(512, 0x5A);
    for (int i = 0; i < 16; ++i) {
        parameters[156 + i] = parameters[172 + i] = static_cast<std::uint8_t>(i * 0x11);
    }
    bmic->SetReadData(0x64, parameters);
    DevicePtr const a = array(0);
    DevicePtr const named = drive(a, 0, 100);
    put(named, LD::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER, id);
    DevicePtr const other = drive(a, 1, 0);
    put(other, LD::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER, "FFEEDDCCBBAA99887766554433221100");
    DevicePtr const shortId = drive(a, 2, 0);
    put(shortId, LD::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER, "0011");

    EXPECT_TRUE(deleteAt(a));
    EXPECT_EQ((Trace{"R64:0", "W63:0", "R50:0", "W51:0", "R64:0", "R50:1", "W51:1", "R50:2", "W51:2"}), trace());
    Bytes expected = parameters;
    std::fill(expected.begin() + 156, expected.begin() + 188, 0);
    EXPECT_EQ(expected, sent()[1].dataOut);

    // A failed parameter read fails the deletion before the drive goes.
    bmic->QueueReply(Sim::CheckCondition(Sim::FixedSense(0x05, 0x24, 0x00)));
    std::size_t const before = sent().size();
    EXPECT_FALSE(deleteAt(named));
    EXPECT_EQ(before + 1, sent().size());
}

} // namespace

}  // namespace LogicalDriveDeletionTest
