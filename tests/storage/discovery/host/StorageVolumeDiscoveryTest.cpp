// Storage volume and disk extent discovery: when each is available, what a
// volume and an extent carry, and that a second pass keeps both.

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "storage/discovery/ControllerDiscoveryBench.h"
#include "storage/HostDiscoveryTestSupport.h"
#include "storage/SchemaTestDevices.h"
#include "storage/TypedDevice.h"
#include "command/cache/CommandCache.h"
#include "command/iterators/StorageVolumeIterator.h"
#include "core/operations/FilterReturn.h"
#include "core/MIRTModVocabulary.h"
#include "sim/targets/DriveData.h"
#include "sim/targets/SasDrive.h"
#include "sim/targets/ScsiTarget.h"
#include "sim/drivers/ScsiDevice.h"
#include "sim/platform/SystemTree.h"
#include "storage/devices/logical/DiskExtent.h"
#include "storage/devices/drives/NonVelaArrayPhysicalDrive.h"
#include "storage/devices/logical/StorageVolume.h"
#include "storage/devices/controllers/HostBusAdapter.h"
#include "storage/discovery/host/DiscoverDiskExtent.h"
#include "storage/discovery/host/DiscoverStorageVolume.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/DiskExtentVocabulary.h"
#include "storage/vocabulary/HostBusAdapterVocabulary.h"
#include "storage/vocabulary/StorageVolumeDiscoveryVocabulary.h"
#include "storage/vocabulary/StorageVolumeVocabulary.h"
#include "sysmod/discovery/DeviceInfo.h"
#include "sysmod/discovery/StorageExtents.h"

namespace StorageVolumeDiscoveryTest {

namespace {

using namespace StorageTest;
using DevicePtr = ControllerDiscoveryBench::DevicePtr;
namespace AC = Interface::StorageMod::ArrayController;
namespace SV = Interface::StorageMod::StorageVolume;
namespace DE = Interface::StorageMod::DiskExtent;
namespace Reason = Interface::MIRTMod::UnavailableOperationReason;

// Expected answers are written in the form answerOf builds, reason then bar then comment, and are
// compared whole. A change to one word or space of the filter's comment text therefore fails the
// tests that use these constants.
std::string const OFA = "ATTR_VALUE_UNAVAILABLE_REASON_OFA_ACTIVE|The controller is performing Online Firmware "
                        "Activation or delay <= 1 minute, config changes are disabled.";
// The controller and adapter refusals share one reason and differ in the comment alone, so the
// exact text also shows which branch of the filter answered.
std::string const NO_CONTROLLER_DRIVES = "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE|No physical drives means no "
                                         "possible logical drives or storage volumes";
std::string const NO_ADAPTER_DRIVES =
    "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE|No physical drives means no possible storage volumes";

// "" when admitted without attributes, else the reason, a bar and the comment.
std::string answerOf(Core::FilterReturn const& answer)
{
    if (answer.isAllowed()) {
        // An admission that still carries attributes gets a text that matches none of the expected
        // answers, so it fails the comparison instead of passing as a plain admission.
        return answer.beginAttribute() == answer.endAttribute() ? "" : "admitted with attributes";
    }
    return answer.getValueFor(Reason::ATTR_NAME_UNAVAILABLE_REASON) + "|" +
           answer.getValueFor(Core::FilterReturn::ATTR_NAME_UNAVAILABLE_REASON_COMMENT);
}

// Builds a drive that is not yet in any tree; the caller attaches it where the case needs it. The
// same name goes into both device infos.
DevicePtr nonVelaDrive(std::string const& name)
{
    return DevicePtr(new Schema::NonVelaArrayPhysicalDrive(SchemaTest::deviceInfo(name, "", ""),
                                                          SchemaTest::deviceInfo(name, "", "")));
}

TEST(StorageVolumeFilter, ControllersByDriveCountAndActivation)
{
    struct Case {
        char const* what;
        // Null and "0" are separate inputs: null leaves the attribute off the controller, "0" sets
        // it. Both must lead to the same refusal.
        char const* driveCount;  // null: absent
        char const* ofaStatus;   // null: absent
        std::string answer;
    };
    // The rows fix the order of the filter's checks. With count 0 and flushing both refusals
    // apply, and the activation one is expected, so activation has to be tested before the drive
    // count. A pending activation does not refuse: count 2 with INITIATE_PENDING is admitted.
    std::vector<Case> const cases = {
        {"no drive count", nullptr, nullptr, NO_CONTROLLER_DRIVES},
        {"count 0", "0", nullptr, NO_CONTROLLER_DRIVES},
        {"count 2", "2", nullptr, ""},
        {"count 2, activation running", "2", AC::ATTR_VALUE_OFA_STATUS_FLUSHING, OFA},
        {"count 0, activation running: its refusal first", "0", AC::ATTR_VALUE_OFA_STATUS_FLUSHING, OFA},
        {"count 2, activation only pending", "2", AC::ATTR_VALUE_OFA_STATUS_INITIATE_PENDING, ""},
        {"count 2, activation not running", "2", AC::ATTR_VALUE_OFA_STATUS_NOT_RUNNING, ""},
    };
    Operations::DiscoverStorageVolumeFilter const filter;
    for (Case const& c : cases) {
        // Each row gets its own root and controller, so a count or status set for one row cannot
        // decide the answer of the next.
        DevicePtr const controller = SchemaTest::arrayController(SchemaTest::newRoot());
        if (c.driveCount != nullptr) {
            put(controller, AC::ATTR_NAME_PHYSICAL_DRIVE_COUNT, c.driveCount);
        }
        if (c.ofaStatus != nullptr) {
            put(controller, AC::ATTR_NAME_OFA_STATUS, c.ofaStatus);
        }
        EXPECT_EQ(answerOf(filter.applyImpl(controller)), c.answer) << c.what;
    }
}

TEST(StorageVolumeFilter, AdaptersByTheDrivesBelowThem)
{
    using SchemaTest::attach;
    Operations::DiscoverStorageVolumeFilter const filter;
    DevicePtr const root = SchemaTest::newRoot();
    // Hangs a new adapter below the shared root and returns it, so that each case can build its
    // own subtree under it.
    auto adapter = [&root](std::string const& name) {
        return attach(root, DevicePtr(new Schema::HostBusAdapter(SchemaTest::deviceInfo(name, "", "", "/dev/" + name))));
    };

    DevicePtr const empty = adapter("empty");
    EXPECT_EQ(answerOf(filter.applyImpl(empty)), NO_ADAPTER_DRIVES);
    // The same adapter is asked again after gaining a child, which shows that it is a drive that
    // counts and not just having something below the adapter.
    attach(empty, DevicePtr(new Schema::StorageEnclosure(1, "SN", "ENC")));
    EXPECT_EQ(answerOf(filter.applyImpl(empty)), NO_ADAPTER_DRIVES) << "an enclosure without drives";

    DevicePtr const direct = adapter("direct");
    attach(direct, nonVelaDrive("d1"));
    EXPECT_EQ(answerOf(filter.applyImpl(direct)), "");

    DevicePtr const enclosed = adapter("enclosed");
    // The inner attach returns the enclosure, so the drive lands two levels below the adapter. A
    // filter that looked at direct children alone would refuse here.
    attach(attach(enclosed, DevicePtr(new Schema::StorageEnclosure(1, "SN", "ENC"))), nonVelaDrive("d2"));
    EXPECT_EQ(answerOf(filter.applyImpl(enclosed)), "") << "the search covers the whole subtree";

    // Neither a controller nor an adapter.
    EXPECT_EQ(answerOf(filter.applyImpl(typed("ATTR_VALUE_TYPE_STORAGE_VOLUME", "v"))), "");
}

TEST(DiskExtentFilter, ByTheControllerAboveTheVolume)
{
    using SchemaTest::attach;
    Operations::DiscoverDiskExtentFilter const filter;
    DevicePtr const root = SchemaTest::newRoot();
    // Puts a volume below any parent, so the same kind of volume can be tried under a controller
    // and under an adapter.
    auto volumeBelow = [](DevicePtr const& parent, std::string const& name) {
        return attach(parent, DevicePtr(new Schema::StorageVolume(SchemaTest::deviceInfo(name, "", "", "/dev/" + name),
                                                                  name, "", "", "/dev/" + name)));
    };
    DevicePtr const controller = SchemaTest::arrayController(root);
    DevicePtr const controllerVolume = volumeBelow(controller, "sda");
    EXPECT_EQ(answerOf(filter.applyImpl(controllerVolume)), "");
    // The status is set on the controller while the volume stays as it was. The changed answer for
    // the same volume can therefore come just from the filter looking up the tree.
    put(controller, AC::ATTR_NAME_OFA_STATUS, AC::ATTR_VALUE_OFA_STATUS_HOST_CALMING);
    EXPECT_EQ(answerOf(filter.applyImpl(controllerVolume)), OFA);

    DevicePtr const adapter =
        attach(root, DevicePtr(new Schema::HostBusAdapter(SchemaTest::deviceInfo("hba", "", "", "/dev/hba"))));
    EXPECT_EQ(answerOf(filter.applyImpl(volumeBelow(adapter, "sdb"))), "") << "no controller above";
}

// --- Volumes and extents through the simulated system ---------------------------

// A generic adapter with a SATA disk per entry.
struct VolumeBench {
    // The adapter exists from construction on, but disks must be added before a reenumerate for
    // volumes() to show them.
    VolumeBench()
    {
        host = bench.hostAdapters.AddScsiAdapter(Sim::HostAdapterDescription());
    }

    // Returns the disk's block device node (`drive`: the disk).
    std::shared_ptr<Sim::ScsiDevice> addDisk(Sim::HostDiskDescription const& disk)
    {
        // Each call replaces `drive`. A test that needs an earlier disk's drive has to copy the
        // pointer before adding the next one.
        drive = std::make_shared<Sim::SasDrive>();
        Sim::AtaIdentity identity;
        // The sector count is repeated in the disk's own identify data, so that the disk and the
        // host's description of it report the same capacity.
        identity.sectors = disk.sectors;
        drive->SetIdentifyData(Sim::AtaIdentifyData(identity));
        return bench.hostAdapters.AddDisk(host, disk, drive);
    }

    // Reads the device tree as the last reenumerate left it; it starts no discovery itself.
    std::vector<DevicePtr> volumes() const { return childrenOfClass<Schema::StorageVolume>(bench.only()); }

    ControllerDiscoveryBench bench;
    // What AddScsiAdapter returned; addDisk passes it back to place each disk on this adapter.
    std::string host;
    std::shared_ptr<Sim::SasDrive> drive;  // the disk added last
};

TEST(StorageVolumeDiscovery, VolumesOfAGenericAdapterAndTheirExtents)
{
    VolumeBench setup;
    Sim::HostDiskDescription first;
    first.block = "sda";
    first.sectors = 1000;
    // The 4096 byte logical block size must not enter the capacity: sectors count 512 bytes each,
    // so 1000 sectors give 1000 * 512 = 512000 useable bytes, while the block size is still
    // reported as 4096.
    first.logicalBlockSize = 4096;
    setup.addDisk(first);
    Sim::HostDiskDescription second;
    // A target of its own keeps the second disk apart from the first, which stays at the default.
    second.target = 1;
    second.block = "sdb";
    second.sectors = 0x20000;
    // Each entry is number, first sector and sector count. Partition 1 covers sectors 2048 to 6143
    // and partition 2 covers 8192 to 24575, so they do not overlap and both fit in the 0x20000 =
    // 131072 sectors.
    second.partitions = {{1, 2048, 4096}, {2, 8192, 16384}};
    setup.addDisk(second);
    // The mount table decides which extents appear, so it must be in place before the pass.
    // Partition sdb1 is left out of it on purpose of the count below: an unmounted partition
    // yields no extent.
    Sim::SetMountTable(setup.bench.sim.Tree(), "/etc/mtab", {{"/dev/sdb2", "/srv/data"}, {"/dev/sda", "/whole"}});

    setup.bench.reenumerate();
    std::vector<DevicePtr> volumes = setup.volumes();
    // A fatal check, because the lines below index both elements.
    ASSERT_EQ(volumes.size(), 2u);
    expectAttributes(volumes[0],
                     {{SV::ATTR_NAME_DRIVE_ACCESS_NAME, "/dev/sda"},
                      {SV::ATTR_NAME_USEABLE_BLOCKS, "1000"},
                      {SV::ATTR_NAME_BLOCK_SIZE, "4096"},
                      {SV::ATTR_NAME_USEABLE_BYTES, "512000"}},
                     "sda");
    // No block size was given for this disk, so 512 is the default. The size is 131072 * 512 =
    // 67108864 bytes.
    expectAttributes(volumes[1],
                     {{SV::ATTR_NAME_DRIVE_ACCESS_NAME, "/dev/sdb"},
                      {SV::ATTR_NAME_USEABLE_BLOCKS, std::to_string(0x20000)},
                      {SV::ATTR_NAME_BLOCK_SIZE, "512"},
                      {SV::ATTR_NAME_USEABLE_BYTES, std::to_string(0x20000 * 512)}},
                     "sdb");

    // The whole of sda is mounted: extent 0; of sdb only the second
    // partition.
    std::vector<DevicePtr> const wholeDisk = childrenOfClass<Schema::DiskExtent>(volumes[0]);
    ASSERT_EQ(wholeDisk.size(), 1u);
    expectAttributes(wholeDisk[0],
                     {{DE::ATTR_NAME_DISK_EXTENT_NUMBER, "0"},
                      {DE::ATTR_NAME_DISK_EXTENT_OFFSET, "0"},
                      {DE::ATTR_NAME_DISK_EXTENT_MOUNT_POINT, "/whole"}},
                     "sda");
    std::vector<DevicePtr> const partitions = childrenOfClass<Schema::DiskExtent>(volumes[1]);
    ASSERT_EQ(partitions.size(), 1u);
    // Extent offset and size are in bytes: sector 8192 becomes 8192 * 512 = 4194304, and 16384
    // sectors become 8388608. The extent keeps the partition's own number 2 although it is the
    // single one found.
    expectAttributes(partitions[0],
                     {{DE::ATTR_NAME_DISK_EXTENT_NUMBER, "2"},
                      {DE::ATTR_NAME_DISK_EXTENT_OFFSET, std::to_string(8192 * 512)},
                      {DE::ATTR_NAME_DISK_EXTENT_SIZE, std::to_string(16384 * 512)},
                      {DE::ATTR_NAME_DISK_EXTENT_MOUNT_POINT, "/srv/data"},
                      {DE::ATTR_NAME_DISK_EXTENT_WINDOWS_DYNAMIC_DISK,
                       DE::ATTR_VALUE_DISK_EXTENT_WINDOWS_DYNAMIC_DISK_FALSE}},
                     "sdb2");
    EXPECT_TRUE(partitions[0]->hasAttribute(DE::ATTR_NAME_DISK_EXTENT_GUID)) << "published also when empty";
    EXPECT_TRUE(partitions[0]->hasAttribute(DE::ATTR_NAME_DISK_EXTENT_TYPE_GUID));

    // A second pass keeps the same objects and identities.
    std::string const volumeId = valueOf(volumes[1], Interface::MIRTMod::Device::ATTR_NAME_UNIQUE_ID);
    // The identities are copied as strings before the second pass, because that pass may write to
    // the very objects they are read from.
    std::string const extentId = valueOf(partitions[0], Interface::MIRTMod::Device::ATTR_NAME_UNIQUE_ID);
    setup.bench.reenumerate();
    std::vector<DevicePtr> const again = setup.volumes();
    ASSERT_EQ(again.size(), 2u);
    // `volumes` still holds the objects of the first pass, so an equal address means the object
    // was kept, not that a new one took over freed memory.
    EXPECT_EQ(again[1].get(), volumes[1].get());
    EXPECT_EQ(valueOf(again[1], Interface::MIRTMod::Device::ATTR_NAME_UNIQUE_ID), volumeId);
    std::vector<DevicePtr> const partitionsAgain = childrenOfClass<Schema::DiskExtent>(again[1]);
    ASSERT_EQ(partitionsAgain.size(), 1u);
    EXPECT_EQ(partitionsAgain[0].get(), partitions[0].get());
    EXPECT_EQ(valueOf(partitionsAgain[0], Interface::MIRTMod::Device::ATTR_NAME_UNIQUE_ID), extentId);
}

// Partitions sdb01 and sdb1 both carry number 1: one extent, holding what
// the later record says.
TEST(StorageVolumeDiscovery, TwoExtentsOfOneNumberAreOne)
{
    VolumeBench setup;
    Sim::HostDiskDescription disk;
    disk.block = "sdb";
    // The fourth field names the partition's node. Left empty, the name follows from disk and
    // number, here sdb1, which is the name the mount table uses for it.
    disk.partitions = {{1, 2048, 4096, "sdb01"}, {1, 8192, 16384, ""}};
    setup.addDisk(disk);
    // Both nodes are mounted, since an unmounted one would give no extent and the two records
    // would not meet.
    Sim::SetMountTable(setup.bench.sim.Tree(), "/etc/mtab", {{"/dev/sdb01", "/first"}, {"/dev/sdb1", "/second"}});
    Common::list<Interface::SysMod::Discovery::StorageExtentInfo> records;
    setup.bench.reenumerate();
    std::vector<DevicePtr> const volumes = setup.volumes();
    ASSERT_EQ(volumes.size(), 1u);
    // Asks for the records directly by the volume's handle, to learn the order in which they are
    // listed; the expected values are taken from that order.
    Interface::SysMod::Discovery::DiscoverStorageExtents(
        dynamic_cast<Schema::StorageVolume&>(*volumes[0]).handle(), records);
    // Without this check a single record would also end in a single extent, and the test would
    // pass without two records ever sharing a number.
    ASSERT_EQ(records.size(), 2u) << "two records of number 1";
    Interface::SysMod::Discovery::StorageExtentInfo later;
    // Each record overwrites the one before, so after the loop `later` holds the last of the list.
    for (auto const& record : records) {
        later = record;
    }
    std::vector<DevicePtr> const extents = childrenOfClass<Schema::DiskExtent>(volumes[0]);
    ASSERT_EQ(extents.size(), 1u);
    // Offset and mount point are both compared with the same record, so an extent mixed from the
    // two partitions fails. The test does not assume which partition is listed last.
    expectAttributes(extents[0],
                     {{DE::ATTR_NAME_DISK_EXTENT_NUMBER, "1"},
                      {DE::ATTR_NAME_DISK_EXTENT_OFFSET, std::to_string(later.offset)},
                      {DE::ATTR_NAME_DISK_EXTENT_MOUNT_POINT, later.mountPoint}},
                     "the later record");
}

// A page volume discovery could not read is on the volume, with the failed
// command's status, and what it alone would have told (its serial number,
// its identifier) is not shown, not shown empty; a later discovery whose
// reads answer leaves none. One that leaves the volume's bus type unknown
// (its page list) leaves its drive unread, and so no volume: the adapter
// records it, by the node.
TEST(StorageVolumeDiscovery, PagesItsDiscoveryCouldNotRead)
{
    // The text for the sense data the responder returns below: status 0x02 is a check condition,
    // the sense key is byte 2, and ASC and ASCQ are bytes 12 and 13 of the fixed format.
    std::string const NOT_READY = "SCSI Status 0x02, Sense Key 0x02, ASC 0x04, ASCQ 0x01";
    struct Case {
        char const* what;
        bool transportError;  // the page list's; else page `page` answers not ready
        std::uint8_t page;
        // Left empty, it means that no volume at all is expected, and the volume count is checked
        // against that.
        Expected onVolume;
        std::vector<std::string> onAdapter;
    };
    // In both not ready rows the other page still gives its value, so one failed page must not
    // cost the volume what a readable page tells. In the last row the failure moves to the
    // adapter, as there is no volume to carry it.
    std::vector<Case> const cases = {
        {"the serial number page not ready", false, 0x80,
         {{SV::ATTR_NAME_VOLUME_SERIAL_NUMBER_PAGE_FAILURE, NOT_READY},
          {SV::ATTR_NAME_VOLUME_SERIAL_NUMBER, ABSENT},
          {SV::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER, "500C0F0000000077"},
          {SV::ATTR_NAME_VOLUME_PAGE_LIST_FAILURE, ABSENT},
          {SV::ATTR_NAME_VOLUME_IDENTIFICATION_PAGE_FAILURE, ABSENT}},
         {}},
        {"the identification page not ready", false, 0x83,
         {{SV::ATTR_NAME_VOLUME_IDENTIFICATION_PAGE_FAILURE, NOT_READY},
          {SV::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER, ABSENT},
          {SV::ATTR_NAME_VOLUME_SERIAL_NUMBER, "SIMSN0001"},
          {SV::ATTR_NAME_VOLUME_SERIAL_NUMBER_PAGE_FAILURE, ABSENT}},
         {}},
        {"the page list does not go through", true, 0x00, {}, {"VPD_PAGE_00 Node /dev/sda"}},
    };
    for (Case const& c : cases) {
        VolumeBench setup;
        std::shared_ptr<Sim::ScsiDevice> const node = setup.addDisk(Sim::HostDiskDescription());
        std::shared_ptr<Sim::SasDrive> const drive = setup.drive;
        drive->SetVpdPage(0x80, Sim::UnitSerialNumberPage("SIMSN0001"));
        // A binary NAA designator for the logical unit. Its eight bytes 50 0C 0F 00 00 00 00 77
        // are the identifier 500C0F0000000077 that the volume must show.
        drive->SetVpdPage(0x83, Sim::DeviceIdentificationPage({{1, 3, 0, {0x50, 0x0C, 0x0F, 0, 0, 0, 0, 0x77}}}));
        if (c.transportError) {
            node->FailAlways(EIO);  // nothing reaches the disk: only volume discovery asks it
        } else {
            std::uint8_t const page = c.page;
            // The responder outlives this block, so it holds its own copies of the drive pointer
            // and the page number instead of references to locals.
            node->SetResponder([drive, page](Sim::ScsiCommand const& command) {
                // Matches an INQUIRY (0x12) with the EVPD bit set for the page under test. Other
                // commands, including those for other pages, go on to the drive.
                if (command.cdb[0] == 0x12 && command.cdb[1] == 0x01 && command.cdb[2] == page) {
                    return Sim::CheckCondition({0x70, 0, 0x02, 0, 0, 0, 0, 10, 0, 0, 0, 0, 0x04, 0x01});
                }
                return drive->Execute(command);
            });
        }
        setup.bench.reenumerate();
        std::vector<DevicePtr> volumes = setup.volumes();
        ASSERT_EQ(volumes.size(), c.onVolume.empty() ? 0u : 1u) << c.what;
        if (!volumes.empty()) {
            expectAttributes(volumes[0], c.onVolume, c.what);
        }
        std::vector<std::string> adapter;
        for (auto const& entry :
             dynamic_cast<Schema::HostBusAdapter&>(*setup.bench.only()).findingFailures().entries()) {
            adapter.push_back(entry.structure + " " + entry.unit);
        }
        // The not ready rows expect an empty list here: a failure recorded on the volume must not
        // be recorded on the adapter as well.
        EXPECT_EQ(adapter, c.onAdapter) << c.what;

        // Both kinds of fault are undone whichever the row used: the permanent transport error is
        // cleared, and the responder is replaced by one that passes each command to the drive.
        node->ClearFaults();
        node->SetResponder([drive](Sim::ScsiCommand const& command) { return drive->Execute(command); });
        setup.bench.reenumerate();
        volumes = setup.volumes();
        ASSERT_EQ(volumes.size(), 1u) << c.what << ": answered since";
        // One expectation serves all rows, including the one that had no volume before, so the
        // outcome of a good pass must not depend on what failed earlier.
        expectAttributes(volumes[0],
                         {{SV::ATTR_NAME_VOLUME_SERIAL_NUMBER_PAGE_FAILURE, ABSENT},
                          {SV::ATTR_NAME_VOLUME_PAGE_LIST_FAILURE, ABSENT},
                          {SV::ATTR_NAME_VOLUME_IDENTIFICATION_PAGE_FAILURE, ABSENT},
                          {SV::ATTR_NAME_VOLUME_SERIAL_NUMBER, "SIMSN0001"},
                          {SV::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER, "500C0F0000000077"}},
                         std::string(c.what) + ": answered since");
    }
}

// The volume records the adapter's volume list gives, substituted in the
// command cache's copy of that list after the disk's own record (which
// keeps the adapter's drive, and so volume discovery available).
TEST(StorageVolumeDiscovery, FieldsOfTheVolumeRecord)
{
    using namespace Core::SysMod;
    VolumeBench setup;
    setup.addDisk(Sim::HostDiskDescription());
    setup.bench.cacheOn();
    setup.bench.reenumerate();
    DevicePtr const adapter = setup.bench.only();
    std::string const handle = dynamic_cast<Schema::HostBusAdapter&>(*adapter).handle();
    InsertCacheState(handle);
    StorageVolumeIterator const listed(handle);
    ASSERT_EQ(listed.volumes.size(), 1u);
    DeviceInfoArray original;
    // The disk's real record serves as a template. Fields that a substituted record does not set
    // keep the values of this disk.
    toPropertyTable(*listed.volumes.begin(), original);

    struct Record {
        std::string node;
        std::string busType;
        std::string inUse;
        std::string uniqueId;
        std::string serial;
    };
    // Returns all matches and not the first, so that callers can check that a node has exactly one
    // volume.
    auto volumeNamed = [&setup](std::string const& node) {
        std::vector<DevicePtr> found;
        for (DevicePtr const& volume : setup.volumes()) {
            if (valueOf(volume, SV::ATTR_NAME_DRIVE_ACCESS_NAME) == node) {
                found.push_back(volume);
            }
        }
        return found;
    };
    // A fatal assertion in here leaves the lambda and not the test, which is also why the lambda
    // returns nothing.
    auto substitute = [&](std::vector<Record> const& records) {
        // Held while the cached list is rebuilt and released on return, so the discovery pass that
        // follows runs without this lock being held here.
        std::lock_guard<std::mutex> const lock(CommandCacheMutex());
        _CACHE_STATE* const state = EnabledCacheStateFor(handle);
        ASSERT_NE(state, nullptr);
        // Cleared first, so that records substituted for the previous case do not remain. The
        // disk's own record then goes back in ahead of the new ones.
        state->storageVolumes.clear();
        state->storageVolumes.push_back(toDeviceInfo(original));
        for (Record const& record : records) {
            DeviceInfoArray fields = original;
            fields[DEVICE_INFO_NODE] = record.node;
            // Node and OS name get the same text; volumeNamed later finds the volume by that text
            // as its access name.
            fields[DEVICE_INFO_VOLUME_OS_NAME] = record.node;
            fields[DEVICE_INFO_BUS_TYPE] = record.busType;
            fields[DEVICE_INFO_VOLUME_IN_USE] = record.inUse;
            fields[DEVICE_INFO_VOLUME_UNIQUE_ID] = record.uniqueId;
            fields[DEVICE_INFO_SERIAL_NUMBER] = record.serial;
            state->storageVolumes.push_back(toDeviceInfo(fields));
        }
    };

    struct Case {
        Record record;
        std::string busType;
        std::string inUse;
        std::string key;  // the end of the volume's unique id
    };
    // The rows also walk through the choice of key. A unique id is used as it is; without one, the
    // serial number follows VSN_ with its outer blanks removed, so " SN 7 " gives "VSN_SN 7"; with
    // neither, the key starts with CHK_. SCSIPT counts as SCSI, an empty bus type as OTHER, and an
    // in-use value other than YES or NO leaves the attribute out.
    std::vector<Case> const cases = {
        {{"/dev/sdz", "RAID", "YES", "600A0B80", ""}, SV::ATTR_VALUE_VOLUME_BUS_TYPE_RAID,
         SV::ATTR_VALUE_VOLUME_IN_USE_TRUE, ",SV:600A0B80"},
        {{"/dev/sdz", "SCSI", "NO", "600A0B80", ""}, SV::ATTR_VALUE_VOLUME_BUS_TYPE_SCSI,
         SV::ATTR_VALUE_VOLUME_IN_USE_FALSE, ",SV:600A0B80"},
        {{"/dev/sdz", "SCSIPT", "UNKNOWN", "600A0B80", ""}, SV::ATTR_VALUE_VOLUME_BUS_TYPE_SCSI, ABSENT,
         ",SV:600A0B80"},
        {{"/dev/sdz", "ATA", "", "", " SN 7 "}, SV::ATTR_VALUE_VOLUME_BUS_TYPE_ATA, ABSENT, ",SV:VSN_SN 7"},
        {{"/dev/sdz", "NVME", "", "", ""}, SV::ATTR_VALUE_VOLUME_BUS_TYPE_NVME, ABSENT, ",SV:CHK_"},
        {{"/dev/sdz", "", "", "600A0B80", ""}, SV::ATTR_VALUE_VOLUME_BUS_TYPE_OTHER, ABSENT, ",SV:600A0B80"},
    };
    for (Case const& c : cases) {
        std::string const what = c.record.busType + "/" + c.record.inUse;
        // The list must be replaced before the pass, which then reads the substituted record from
        // the cache.
        substitute({c.record});
        setup.bench.reenumerate();
        std::vector<DevicePtr> const volumes = volumeNamed("/dev/sdz");
        ASSERT_EQ(volumes.size(), 1u) << what;
        expectAttributes(volumes[0],
                         {{SV::ATTR_NAME_VOLUME_BUS_TYPE, c.busType},
                          {SV::ATTR_NAME_VOLUME_IN_USE, c.inUse},
                          {SV::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER, c.record.uniqueId},
                          {SV::ATTR_NAME_USEABLE_BLOCKS, ABSENT}},
                         what + ": a node that does not open has no size");
        std::string const id = valueOf(volumes[0], Interface::MIRTMod::Device::ATTR_NAME_UNIQUE_ID);
        // Searched for anywhere in the id, because the CHK_ row fixes just the prefix and leaves
        // open what follows it.
        EXPECT_NE(id.find(c.key), std::string::npos) << what << ": " << id;
    }

    // One unique id, two access names: two volumes.
    substitute({{"/dev/sdz", "SCSI", "", "600A0B80", ""}, {"/dev/sdq", "SCSI", "", "600A0B80", ""}});
    setup.bench.reenumerate();
    // Each node is looked up on its own: if the shared unique id merged the two records, one of
    // these lookups would come back empty.
    EXPECT_EQ(volumeNamed("/dev/sdz").size(), 1u);
    EXPECT_EQ(volumeNamed("/dev/sdq").size(), 1u);
}

} // namespace

}  // namespace StorageVolumeDiscoveryTest
