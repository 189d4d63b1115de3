// The device iterators on a simulated system with a RAID controller, a CSMI
// host bus adapter and an NVMe adapter: what they list, where the commands
// sent to what they list arrive, and what the command cache saves.

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "command/SenderDevices.h"
#include "command/iterators/AllowedControllerQuestions.h"
#include "command/controller/BmicCommand.h"
#include "command/controller/BmicCommandCatalogue.h"
#include "command/controller/SenseControllerCommand.h"
#include "command/cache/CommandCache.h"
#include "command/sending/DeviceCommandReturn.h"
#include "command/iterators/LogicalDeviceIterator.h"
#include "command/nvme/NVMEIdentify.h"
#include "command/iterators/PhysicalDeviceIterator.h"
#include "command/scsi/ScsiInquiry.h"
#include "command/iterators/StorageAdapterIterator.h"
#include "command/iterators/StorageExtentIterator.h"
#include "command/iterators/StorageVolumeIterator.h"
#include "core/MIRTModVocabulary.h"
#include "sim/machines/DiscoveryTargets.h"
#include "sim/controllers/FakeAllowedControllers.h"
#include "sim/targets/NvmeController.h"
#include "sim/platform/SimulatedPlatform.h"
#include "sim/platform/SystemTree.h"
#include "sysmod/discovery/DeviceInfo.h"
#include "sim/controllers/BmicController.h"

namespace DeviceIteratorTest {

using namespace Interface::SysMod::Discovery;
using Core::SysMod::DeviceInfoArray;

namespace {

std::vector<std::string> Items(const Common::list<std::string>& list)
{
    return std::vector<std::string>(list.begin(), list.end());
}

std::string Field(const std::string& handle, std::size_t index)
{
    DeviceInfoArray fields;
    Core::SysMod::toPropertyTable(handle, fields);
    return fields[index];
}

// The allowed-controller answers of a small model table, installed for a
// test's scope.
class FakeAllowedControllerQuestions : public AllowedControllerQuestions {
public:
    FakeAllowedControllerQuestions()
    {
        table.models = {
            {0xD7A10E5A, 0xD7A10290, "Sim Array 9000", false},
            {0xD7A10E61, 0xD7A10291, "Sim Array 9100", true},
        };
        Install(this);
    }
    ~FakeAllowedControllerQuestions() override { Install(nullptr); }

    std::string controllerIDTostring(std::string const& subsystemID, std::string const& ids) const override
    {
        return table.controllerIDTostring(subsystemID, ids);
    }
    bool isControllerEnabled(std::string const& model) const override { return table.isControllerEnabled(model); }
    bool isControllerDriverMismatch(std::string const& model, EnStorageAdapterType const& mode) const override
    {
        return table.isControllerDriverMismatch(model, mode);
    }
    bool isControllerNodeDisallowedBSG(std::string const& model, std::string const& node) const override
    {
        return table.isControllerNodeDisallowedBSG(model, node);
    }

    Sim::FakeAllowedControllers table;
};

// The driver allow-list is filled by the first adapter discovery.
void FillDriverLists()
{
    Sim::SimulatedPlatform empty;
    Common::list<std::string> raid, csmi, nvme, other;
    StorageAdapterDiscoveryPredicate accept;
    DiscoverStorageAdapters(raid, csmi, nvme, other, accept);
}

TEST(IteratorDiscoveryPredicate, ModesFromTheDriverListsAndTheAllowedControllers)
{
    FillDriverLists();
    StorageAdapterDriverBlackList["blockeddrv"] = STORAGE_ADAPTER_GENERIC;
    FakeAllowedControllerQuestions allowed;
    allowed.table.enabled = {"Sim Array 9000", "Sim Array 9100"};
    struct Case {
        const char* what;
        const char* ids;
        const char* subsystem;
        const char* driver;
        const char* node;
        bool accepted;
        EnStorageAdapterType mode;
    } const cases[] = {
        {"enabled model", "D7A10290", "D7A10E5A", "kvsd", "/dev/sg0", true, STORAGE_ADAPTER_RAID},
        {"empty subsystem id", "D7A10290", "", "kvsd", "/dev/sg0", true, STORAGE_ADAPTER_GENERIC},
        {"id longer than 8 digits", "D7A102900", "D7A10E5A", "kvsd", "/dev/sg0", true, STORAGE_ADAPTER_GENERIC},
        {"id not hexadecimal", "D7A1029G", "D7A10E5A", "kvsd", "/dev/sg0", true, STORAGE_ADAPTER_GENERIC},
        {"unlisted driver", "D7A10290", "D7A10E5A", "ahci", "/dev/sg0", true, STORAGE_ADAPTER_GENERIC},
        {"unknown model", "D7A10299", "D7A10E5A", "kvsd", "/dev/sg0", true, STORAGE_ADAPTER_GENERIC},
        {"host bus adapter driver", "1F0E00A7", "1F0E3090", "mpt2sas", "", true, STORAGE_ADAPTER_CSMI},
        {"NVMe driver", "1E0F0011", "1E0F0001", "nvme", "", true, STORAGE_ADAPTER_NVME},
        {"PQI family under aacraid", "D7A10291", "D7A10E61", "aacraid", "", true, STORAGE_ADAPTER_PQI_SIS_DRIVER},
        {"bsg node of the other family", "D7A10290", "D7A10E5A", "kvsd", "/dev/bsg/3:0:0:0", true,
         STORAGE_ADAPTER_RAID_BSG_ONLY},
        {"bsg node of the PQI family", "D7A10291", "D7A10E61", "kvsd", "/dev/bsg/3:0:0:0", true,
         STORAGE_ADAPTER_RAID},
        {"blocked driver", "D7A10290", "D7A10E5A", "blockeddrv", "", false, STORAGE_ADAPTER_NVME},
    };
    for (const Case& c : cases) {
        DeviceInfoArray fields;
        fields[Core::SysMod::DEVICE_INFO_PCI_VENDOR_DEVICE_ID] = c.ids;
        fields[Core::SysMod::DEVICE_INFO_PCI_SUBSYSTEM_ID] = c.subsystem;
        fields[Core::SysMod::DEVICE_INFO_DRIVER_ID] = c.driver;
        fields[Core::SysMod::DEVICE_INFO_NODE] = c.node;
        EnStorageAdapterType mode = STORAGE_ADAPTER_NVME;
        StorageAdapterIterator::IteratorDiscoveryPredicate predicate;
        EXPECT_EQ(c.accepted, predicate.CanDiscoverStorageAdapter(fields, mode)) << c.what;
        EXPECT_EQ(c.mode, mode) << c.what;
    }

    // A model the list does not enable is a generic adapter, whatever else
    // is true of it; the host bus adapter and NVMe drivers do not ask.
    allowed.table.enabled.clear();
    for (const char* driver : {"kvsd", "mpt2sas", "nvme"}) {
        DeviceInfoArray fields;
        fields[Core::SysMod::DEVICE_INFO_PCI_VENDOR_DEVICE_ID] = "D7A10290";
        fields[Core::SysMod::DEVICE_INFO_PCI_SUBSYSTEM_ID] = "D7A10E5A";
        fields[Core::SysMod::DEVICE_INFO_DRIVER_ID] = driver;
        EnStorageAdapterType mode = STORAGE_ADAPTER_RAID;
        StorageAdapterIterator::IteratorDiscoveryPredicate predicate;
        EXPECT_TRUE(predicate.CanDiscoverStorageAdapter(fields, mode));
        EXPECT_EQ(std::string(driver) == "kvsd" ? STORAGE_ADAPTER_GENERIC : StorageAdapterDriverWhiteList[driver],
                  mode)
            << driver;
    }
    StorageAdapterDriverBlackList.erase("blockeddrv");
}

TEST(IteratorDiscoveryPredicate, WithoutModelDataNothingIsDrivenAsARaidController)
{
    FillDriverLists();
    DeviceInfoArray fields;
    fields[Core::SysMod::DEVICE_INFO_PCI_VENDOR_DEVICE_ID] = "D7A10290";
    fields[Core::SysMod::DEVICE_INFO_PCI_SUBSYSTEM_ID] = "D7A10E5A";
    fields[Core::SysMod::DEVICE_INFO_DRIVER_ID] = "kvsd";
    EnStorageAdapterType mode = STORAGE_ADAPTER_RAID;
    StorageAdapterIterator::IteratorDiscoveryPredicate predicate;
    EXPECT_TRUE(predicate.CanDiscoverStorageAdapter(fields, mode));
    EXPECT_EQ(STORAGE_ADAPTER_GENERIC, mode);
}

const std::string RAID_FUNCTION = "/sys/devices/pci0000:00/0000:03:00.0";
const Sim::Lun DRIVE_LUN = {0, 0, 0, 0, 0, 0, 3, 0x41};
const Sim::SasAddress SAS_DRIVE = {0x50, 0x00, 0x0C, 0x50, 0x00, 0x00, 0x00, 0x20};

// The CSMI controller configuration payload, as far as the pairing reads it.
std::vector<std::uint8_t> CsmiConfig(std::uint8_t bus)
{
    std::vector<std::uint8_t> config(180, 0);
    config[16] = 0xFF;
    config[17] = 0xFF;
    config[20] = bus;
    return config;
}

Sim::LunEntry PhysicalEntry(const Sim::Lun& lun, std::uint8_t code)
{
    Sim::LunEntry entry{};
    std::copy(lun.begin(), lun.end(), entry.begin());
    entry[16] = code;
    return entry;
}

Sim::LunEntry LogicalEntry(std::uint16_t number)
{
    Sim::LunEntry entry{};
    entry[0] = static_cast<std::uint8_t>(number);
    entry[3] = 0x40;
    return entry;
}

class SystemIterationTest : public ::testing::Test {
protected:
    SystemIterationTest()
    {
        ResetCache();
        // The controller's identify and subsystem information: short
        // answers, their contents unread here.
        controller->SetReadData(0x11, {0x01});
        controller->SetReadData(0x66, {0x00, 0x01});
        allowed.table.enabled = {"Sim Array 9000"};
        Sim::FileTree& tree = sim.Tree();
        tree.AddDirectory("/sys/bus/pci/devices");
        tree.AddDirectory("/sys/class/scsi_host");

        // The RAID controller, its disk as the operating system sees it
        // (one mounted partition), a drive and an enclosure processor behind
        // it, and logical drive 1.
        const std::string raid = AddFunction("0000:03:00.0", 0xd7a1, 0x0290, 0xd7a1, 0x0e5a, "kvsd", 0x010400);
        const std::string host = Sim::AddScsiHost(tree, raid, 0, "kvsd");
        Sim::ScsiUnit controllerUnit;
        controllerUnit.type = 0x0C;
        controllerUnit.genericName = "sg0";
        Sim::AddScsiDevice(tree, host, controllerUnit);
        Sim::ScsiUnit diskUnit;
        diskUnit.target = 1;
        diskUnit.vendor = "SIM";
        diskUnit.model = "LOGICAL VOLUME";
        const std::string disk = Sim::AddScsiDevice(tree, host, diskUnit);
        Sim::BlockDevice block;
        block.name = "sda";
        block.sectors = 4096;
        const std::string sda = Sim::AddBlockDevice(tree, disk, block);
        Sim::AddPartition(tree, sda, "sda1", 1, 2048, 1024);
        Sim::SetMountTable(tree, "/etc/mtab", {{"/dev/sda1", "/boot"}});
        Sim::SetMountTable(tree, "/etc/fstab", {});
        sim.AddDeviceNode("/dev/sda", std::make_shared<Sim::BlockNode>());
        controller->SetPhysicalLuns({PhysicalEntry(DRIVE_LUN, 0x00), PhysicalEntry({0, 0, 0, 0, 0, 0, 0x0A, 0x41}, 0x06)});
        controller->SetLogicalLuns({LogicalEntry(1)});
        raidNode->SetPciInfo(0x03, 0x00, 0x0000);
        raidNode->Driver().Targets().Add(DRIVE_LUN, raidDrive);
        sim.AddDeviceNode("/dev/sg0", raidNode);

        // The host bus adapter with one SAS drive on phy 0.
        AddFunction("0000:0a:00.0", 0x1f0e, 0x00a7, 0x1f0e, 0x3090, "mpt2sas", 0x010700);
        csmiNode->SetControllerPayload(0, 0xCC770002u, CsmiConfig(0x0A));
        csmiNode->SetControllerPayload(0, 0xCC770003u, std::vector<std::uint8_t>(36, 0));
        csmiNode->SetPayload(0xCC770001u, std::vector<std::uint8_t>(174, 0));
        Sim::AdapterPhy phy;
        phy.attachedDeviceType = Sim::CSMI_END_DEVICE;
        phy.attachedTargetBits = Sim::CSMI_SSP;
        phy.attached = SAS_DRIVE;
        csmiNode->SetPhys({phy});
        Sim::VpdData sasDrive;
        sasDrive.product = "SAS DRIVE";
        csmiNode->AddEndDevice(SAS_DRIVE, sasDrive);
        sim.AddDeviceNode("/dev/mpt2ctl", csmiNode);

        // The NVMe adapter.
        const std::string nvmeFunction = AddFunction("0000:41:00.0", 0x1e0f, 0x0011, 0x1e0f, 0x0001, "nvme", 0x010802);
        tree.AddDirectory(nvmeFunction + "/nvme/nvme0/nvme0n1");
        sim.AddDeviceNode("/dev/nvme0", nvme);
    }
    ~SystemIterationTest() override { ResetCache(); }

    static void ResetCache()
    {
        SetCommandCacheState(false);
        ClearModRootCache();
    }
    // What the front end does at start-up and before every enumeration.
    static void SwitchCacheOn()
    {
        SetCommandCacheState(true);
        SetDefaultCacheFlag(true);
    }

    std::string AddFunction(const std::string& address, std::uint16_t vendor, std::uint16_t device,
                            std::uint16_t subsystemVendor, std::uint16_t subsystemDevice, const std::string& driver,
                            std::uint32_t classCode)
    {
        return Sim::AddPciFunction(sim.Tree(), {.address = address,
                                                .vendor = vendor,
                                                .device = device,
                                                .subsystemVendor = subsystemVendor,
                                                .subsystemDevice = subsystemDevice,
                                                .classCode = classCode,
                                                .driver = driver});
    }

    // The requests of each kind that reached the RAID controller.
    std::size_t ControllerRequests(std::uint8_t firstCdbByte) const
    {
        std::size_t count = 0;
        for (const Sim::ScsiCommand& command : controller->Commands()) {
            count += command.cdb.at(0) == firstCdbByte ? 1 : 0;
        }
        return count;
    }

    // One enumeration as discovery runs it: the adapters, then what the RAID
    // controller has, then identify-controller twice (two operations
    // reading the same structure).
    struct Enumeration {
        std::vector<std::string> raid, csmi, nvme, other;
        std::vector<std::string> drives, seps, logicalDrives, volumes;
    };
    Enumeration Enumerate()
    {
        Enumeration seen;
        StorageAdapterIterator adapters;
        seen.raid = Items(adapters.raidControllers);
        seen.csmi = Items(adapters.csmiAdapters);
        seen.nvme = Items(adapters.nvmeDevices);
        seen.other = Items(adapters.otherAdapters);
        if (seen.raid.empty()) {
            return seen;
        }
        ConcreteSCSIDevice controllerPath(seen.raid[0]);
        PhysicalDeviceIterator physical(controllerPath);
        seen.drives.assign(physical.begin(0), physical.end(0));
        seen.seps.assign(physical.begin(6), physical.end(6));
        LogicalDeviceIterator logical(controllerPath);
        for (const auto& entry : logical.logicalDevicesByNumber) {
            seen.logicalDrives.push_back(entry.second);
        }
        StorageVolumeIterator volumes(seen.raid[0]);
        seen.volumes = Items(volumes.volumes);
        for (int operation = 0; operation < 2; ++operation) {
            ConcreteBMICDevice sender(seen.raid[0], 64, 256);
            SenseControllerCommand<IdentifyControllerTrait> identify;
            EXPECT_TRUE(identify(sender));
        }
        return seen;
    }

    FakeAllowedControllerQuestions allowed;
    Sim::SimulatedPlatform sim;
    std::shared_ptr<Sim::CissController> controller = std::make_shared<Sim::CissController>();
    std::shared_ptr<Sim::RaidAdapterNode> raidNode = std::make_shared<Sim::RaidAdapterNode>(controller);
    std::shared_ptr<Sim::ScsiDisk> raidDrive = std::make_shared<Sim::ScsiDisk>("SIMVEND", "RAID DRIVE");
    std::shared_ptr<Sim::SasAdapterNode> csmiNode = std::make_shared<Sim::SasAdapterNode>();
    std::shared_ptr<Sim::NvmeController> nvme = std::make_shared<Sim::NvmeController>();
};

TEST_F(SystemIterationTest, IteratorsListTheSystemAndCommandsReachWhatTheyList)
{
    const Enumeration seen = Enumerate();
    ASSERT_EQ(1u, seen.raid.size());
    ASSERT_EQ(1u, seen.csmi.size());
    ASSERT_EQ(1u, seen.nvme.size());
    EXPECT_TRUE(seen.other.empty());
    EXPECT_EQ(RAID_FUNCTION, Field(seen.raid[0], Core::SysMod::DEVICE_INFO_BASE_ID));
    ASSERT_EQ(1u, seen.drives.size());
    EXPECT_EQ("CISS:0000000000000341", Field(seen.drives[0], Core::SysMod::DEVICE_INFO_PROTOCOL_ADDRESS));
    ASSERT_EQ(1u, seen.seps.size());
    ASSERT_EQ(1u, seen.logicalDrives.size());
    ASSERT_EQ(1u, seen.volumes.size());
    EXPECT_EQ("/dev/sda", Field(seen.volumes[0], Core::SysMod::DEVICE_INFO_NODE));

    // Lookups by index and number, and the one volume's one extent.
    ConcreteSCSIDevice controllerPath(seen.raid[0]);
    PhysicalDeviceIterator physical(controllerPath);
    EXPECT_EQ(seen.drives[0], physical.find(3));
    EXPECT_EQ(seen.seps[0], physical.find(10));
    EXPECT_EQ("", physical.find(4));
    EXPECT_EQ(std::vector<std::string>({seen.drives[0], seen.seps[0]}),
              std::vector<std::string>(physical.begin(), physical.end()));
    LogicalDeviceIterator logical(controllerPath);
    ASSERT_NE(logical.logicalDevicesByNumber.end(), logical.findInternal(1));
    StorageExtentIterator extents(seen.volumes[0]);
    ASSERT_EQ(1u, extents.size());
    EXPECT_EQ("/dev/sda1", extents.beginExtent()->name);
    EXPECT_EQ("/boot", extents.beginExtent()->mountPoint);

    // The SAS drive behind the host bus adapter.
    ConcreteSCSIDevice hbaPath(seen.csmi[0]);
    PhysicalDeviceIterator hbaDevices(hbaPath);
    ASSERT_EQ(1u, hbaDevices.size(0));
    const std::string sasDrive = *hbaDevices.begin(0);

    // Commands to the devices listed, through the senders their device
    // classes carry: the drive's controller commands go up to the
    // controller, its SCSI commands to the drive itself.
    CommandTest::DevicePtr root(new CommandTest::FakeCage());
    auto controllerDevice = CommandTest::Attach(*root, new CommandTest::FakeController(seen.raid[0], 64, 256));
    auto drive = CommandTest::Attach(*controllerDevice, new CommandTest::FakePhysicalDrive(seen.drives[0]));
    const std::size_t identifiesBefore = ControllerRequests(0x26);
    SenseControllerCommand<IdentifyControllerTrait> identify;
    Core::OperationReturn result;
    EXPECT_TRUE(DeviceCommandReturn::executeCommand(identify, *drive, result));
    EXPECT_EQ(identifiesBefore + 1, ControllerRequests(0x26));
    std::uint8_t inquiry[96] = {};
    SCSIIdentify driveInquiry(inquiry, sizeof inquiry);
    EXPECT_TRUE(DeviceCommandReturn::executeCommand(driveInquiry, *drive, result));
    EXPECT_EQ("RAID DRI", std::string(inquiry + 16, inquiry + 24));
    ASSERT_EQ(1u, raidDrive->Commands().size());

    ConcreteSCSIDevice sasPath(sasDrive);
    SCSIIdentify sasInquiry(inquiry, sizeof inquiry);
    EXPECT_TRUE(sasInquiry(sasPath));
    EXPECT_EQ("SAS DRIV", std::string(inquiry + 16, inquiry + 24));

    ConcreteNVMEDevice nvmePath(seen.nvme[0]);
    NVMEIdentifyController nvmeIdentify;
    EXPECT_TRUE(DeviceCommandReturn::executeCommand(static_cast<NVMECommand&>(nvmeIdentify),
                                                    static_cast<NVMEDevice&>(nvmePath), result));
    EXPECT_EQ(1u, nvme->AdminCommands().size());
    EXPECT_EQ(Interface::MIRTMod::OperationReturn::ATTR_VALUE_STATUS_SUCCESS,
              result.getValueFor(Interface::MIRTMod::OperationReturn::ATTR_NAME_STATUS));
}

// Devices the first listing did not return are asked of discovery one by
// one and found by their number afterwards; what was listed is not asked
// again.
TEST_F(SystemIterationTest, LookupsAskDiscoveryOnlyForWhatTheListingLacks)
{
    const Enumeration seen = Enumerate();
    ConcreteSCSIDevice controllerPath(seen.raid[0]);
    PhysicalDeviceIterator physical(controllerPath);
    EXPECT_EQ(0u, physical.size(1));
    EXPECT_TRUE(physical.begin(1) == physical.end(1));
    EXPECT_EQ("", physical.find(9));
    const std::string masked = physical.GetDeviceInfo(controllerPath, 9, 0);
    EXPECT_EQ("9", Field(masked, Core::SysMod::DEVICE_INFO_DEVICE_INDEX));
    EXPECT_EQ(masked, physical.find(9));
    // The combined list and the index were rebuilt with the new drive.
    EXPECT_EQ(seen.drives[0], physical.find(3));
    EXPECT_EQ(std::vector<std::string>({seen.drives[0], masked, seen.seps[0]}),
              std::vector<std::string>(physical.begin(), physical.end()));

    LogicalDeviceIterator logical(controllerPath);
    const std::size_t listsBefore = ControllerRequests(0xC2);
    EXPECT_NE(logical.logicalDevicesByNumber.end(), logical.findInternal(1));
    EXPECT_EQ(1u, logical.logicalDevicesByNumber.size());
    const auto added = logical.findInternal(4);
    ASSERT_NE(logical.logicalDevicesByNumber.end(), added);
    EXPECT_EQ("BMIC:4", Field(added->second, Core::SysMod::DEVICE_INFO_PROTOCOL_ADDRESS));
    EXPECT_EQ(2u, logical.logicalDevicesByNumber.size());
    EXPECT_EQ(listsBefore, ControllerRequests(0xC2));
}

// The same enumeration twice, with the cache off and on: what the cache
// saves, and that a unit attention is still retried at the controller.
TEST_F(SystemIterationTest, CacheAnswersRepeatedReadsButNotTransientConditions)
{
    Enumerate();
    Enumerate();
    const std::size_t uncached = controller->Commands().size();
    const std::size_t uncachedLists = ControllerRequests(0xC3) + ControllerRequests(0xC2);
    const std::size_t uncachedIdentifies = ControllerRequests(0x26);
    EXPECT_EQ(4u, uncachedIdentifies);

    SwitchCacheOn();
    const std::size_t before = controller->Commands().size();
    const std::size_t listsBefore = ControllerRequests(0xC3) + ControllerRequests(0xC2);
    const Enumeration first = Enumerate();
    EXPECT_TRUE(IsValidDeviceHandle(first.raid[0]));
    const Enumeration second = Enumerate();
    EXPECT_EQ(first.drives, second.drives);
    EXPECT_EQ(first.volumes, second.volumes);
    // Two enumerations cost less than one without the cache: one adapter
    // discovery, one reading of each list, and one identify where one
    // enumeration sends two.
    EXPECT_EQ(uncached / 2 - 1, controller->Commands().size() - before);
    EXPECT_EQ(uncachedLists / 2, ControllerRequests(0xC3) + ControllerRequests(0xC2) - listsBefore);
    EXPECT_EQ(uncachedIdentifies + 1, ControllerRequests(0x26));

    // A unit attention is not kept: the retry after it reaches the controller.
    controller->QueueReply(Sim::CheckCondition(Sim::FixedSense(0x06, 0x29, 0x00)));
    sim.ClearSleeps();
    ConcreteBMICDevice sender(first.raid[0], 64, 256);
    SenseControllerCommand<SenseSubsystemInformationTrait> subsystem;
    const std::size_t readsBefore = ControllerRequests(0x26);
    EXPECT_TRUE(subsystem(sender));
    EXPECT_EQ(std::vector<std::uint32_t>{2000}, sim.Sleeps());
    EXPECT_EQ(readsBefore + 2, ControllerRequests(0x26));
    SenseControllerCommand<SenseSubsystemInformationTrait> again;
    EXPECT_TRUE(again(sender));
    EXPECT_EQ(readsBefore + 2, ControllerRequests(0x26));
}

// The front end turns the cache off and on before every enumeration: the
// adapter lists survive the toggle, the device states do not, and no state
// is made again, so from the second enumeration on nothing is cached.
TEST_F(SystemIterationTest, SecondEnumerationAfterTheToggleCachesNothing)
{
    SwitchCacheOn();
    const Enumeration first = Enumerate();
    const std::size_t inquiriesAfterFirst = ControllerRequests(0x12);
    const std::size_t listsAfterFirst = ControllerRequests(0xC3) + ControllerRequests(0xC2);
    const std::size_t identifiesAfterFirst = ControllerRequests(0x26);
    EXPECT_EQ(1u, identifiesAfterFirst);

    SetCommandCacheState(false);
    SwitchCacheOn();
    const Enumeration second = Enumerate();
    EXPECT_EQ(first.raid, second.raid);
    EXPECT_EQ(first.csmi, second.csmi);
    EXPECT_EQ(first.nvme, second.nvme);
    // No adapter discovery ran (it asks the controller for its serial
    // number)...
    EXPECT_EQ(inquiriesAfterFirst, ControllerRequests(0x12));
    // ...so no state exists, and every list and read goes to the controller.
    EXPECT_FALSE(IsValidDeviceHandle(second.raid[0]));
    EXPECT_EQ(2 * listsAfterFirst, ControllerRequests(0xC3) + ControllerRequests(0xC2));
    EXPECT_EQ(identifiesAfterFirst + 2, ControllerRequests(0x26));

    // Only clearing the adapter lists brings the cache back.
    ClearModRootCache();
    Enumerate();
    EXPECT_TRUE(IsValidDeviceHandle(second.raid[0]));
    EXPECT_EQ(identifiesAfterFirst + 3, ControllerRequests(0x26));
}

}  // namespace

}  // namespace DeviceIteratorTest
