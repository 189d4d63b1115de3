// A generic adapter's disks discovered by a re-enumeration of the root with
// the operations the storage module attaches: a SATA disk and SCSI disks
// side by side, the drives each becomes, their volumes, and the links
// between them as the operation dump lists them.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "storage/discovery/ControllerDiscoveryBench.h"
#include "storage/HostDiscoveryTestSupport.h"
#include "storage/StorageModuleLists.h"
#include "core/MIRTModVocabulary.h"
#include "sim/targets/DriveData.h"
#include "sim/targets/SasDrive.h"
#include "storage/devices/logical/StorageVolume.h"
#include "storage/vocabulary/PhysicalDriveIdentityVocabulary.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"
#include "storage/vocabulary/StorageVolumeDiscoveryVocabulary.h"
#include "storage/vocabulary/StorageVolumeVocabulary.h"

namespace AdapterTreeTest {

namespace {

using namespace StorageTest;
using DevicePtr = ControllerDiscoveryBench::DevicePtr;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace SV = Interface::StorageMod::StorageVolume;

// The bench with the storage module's operation lists in place of its own.
struct AdapterTree {
    AdapterTree()
    {
        restoreLists(started);
        host = bench.hostAdapters.AddScsiAdapter(Sim::HostAdapterDescription());
    }

    // A SCSI disk that refuses ATA pass-through, as SCSI disks do, with
    // the serial number page and, when `naa` is not 0, an 8-byte NAA
    // designator in page 83h.
    void addScsiDisk(unsigned target, std::string const& block, std::string const& serial, std::uint8_t naa,
                     std::uint64_t blocks)
    {
        auto drive = std::make_shared<Sim::SasDrive>("SIMVEND", "SIM SCSI DISK", blocks);
        drive->Refuse(0x85);
        drive->SetVpdPage(0x80, Sim::UnitSerialNumberPage(serial));
        if (naa != 0) {
            drive->SetVpdPage(0x83, Sim::DeviceIdentificationPage({{1, 3, 0, {0x50, 0, 0, 0, 0, 0, 0, naa}}}));
        }
        Sim::HostDiskDescription disk;
        disk.target = target;
        disk.block = block;
        disk.sectors = blocks;
        disk.vendor = "SIMVEND";
        disk.model = "SIM SCSI DISK";
        bench.hostAdapters.AddDisk(host, disk, drive);
    }

    ModuleListsSaved saved;
    ModuleLists const& started = startedLists();
    ControllerDiscoveryBench bench;
    std::string host;
};

DevicePtr withAttribute(std::vector<DevicePtr> const& devices, std::string const& name, std::string const& value)
{
    for (DevicePtr const& device : devices) {
        if (valueOf(device, name) == value) {
            return device;
        }
    }
    return DevicePtr();
}

std::string uniqueId(DevicePtr const& device)
{
    return valueOf(device, Interface::MIRTMod::Device::ATTR_NAME_UNIQUE_ID);
}

// Whether the operation dump lists `to` below the association heading
// `name` in the block of the device `from` (a block runs from one
// "Controller:" line to the next).
bool dumpLinks(std::string const& text, DevicePtr const& from, std::string const& name, DevicePtr const& to)
{
    std::size_t const at = text.find("\tUnique Id : " + uniqueId(from) + "\n");
    if (at == std::string::npos) {
        return false;
    }
    std::size_t const next = text.find("\nController:", at);
    std::string const block = text.substr(at, next == std::string::npos ? std::string::npos : next - at);
    std::size_t const heading = block.find("\t\t" + name + "\n");
    if (heading == std::string::npos) {
        return false;
    }
    for (std::size_t line = block.find('\n', heading) + 1; block.compare(line, 3, "\t\t\t") == 0;
         line = block.find('\n', line) + 1) {
        if (block.compare(line + 3, block.find('\n', line) - line - 3, uniqueId(to)) == 0) {
            return true;
        }
    }
    return false;
}

// On a generic adapter every volume answering SCSI INQUIRY is "SCSIPT":
// the SATA disk is read by ATA IDENTIFY, the SCSI disks, which refuse it,
// by SCSI commands, a SCSI disk without a designator too: its identity
// stands without a world wide name. Each volume is linked to the drive of
// the same model and serial.
TEST(AdapterTree, SataAndScsiDisksOfAGenericAdapter)
{
    AdapterTree tree;
    auto sata = std::make_shared<Sim::SasDrive>("ATA", "SIM SATA DISK", 2000);
    Sim::AtaIdentity identity;
    identity.model = "SIM SATA DISK";
    identity.serial = "SATA0001";
    identity.sectors = 2000;
    identity.worldWideName = 0x5000c500a0000001;
    sata->SetIdentifyData(Sim::AtaIdentifyData(identity));
    Sim::HostDiskDescription disk;
    disk.sectors = 2000;
    disk.model = "SIM SATA DISK";
    tree.bench.hostAdapters.AddDisk(tree.host, disk, sata);
    tree.addScsiDisk(1, "sdb", "SCSI0001", 0x42, 3000);
    tree.addScsiDisk(2, "sdc", "SCSI0002", 0, 4000);
    tree.bench.reenumerate();

    DevicePtr const adapter = tree.bench.only();
    std::vector<DevicePtr> const drives = drivesOf(adapter);
    ASSERT_EQ(drives.size(), 3u);
    expectAttributes(drives[0],
                     {{PD::ATTR_NAME_INTERFACE, PD::ATTR_VALUE_INTERFACE_SATA},
                      {PD::ATTR_NAME_SERIAL_NUMBER, "SATA0001"},
                      {PD::ATTR_NAME_TOTAL_BLOCKS, "2000"}},
                     "the SATA disk");
    expectAttributes(drives[1],
                     {{PD::ATTR_NAME_INTERFACE, PD::ATTR_VALUE_INTERFACE_SAS},
                      {PD::ATTR_NAME_PROTOCOL, PD::ATTR_VALUE_PROTOCOL_SAS},
                      {PD::ATTR_NAME_WWID, "5000000000000042"},
                      {PD::ATTR_NAME_DRIVE_MODEL, "SIMVEND SIM SCSI DISK"},
                      {PD::ATTR_NAME_SERIAL_NUMBER, "SCSI0001"},
                      {PD::ATTR_NAME_TOTAL_BLOCKS, "3000"},
                      {PD::ATTR_NAME_BLOCK_SIZE, "512"}},
                     "the SCSI disk");
    expectAttributes(drives[2],
                     {{PD::ATTR_NAME_INTERFACE, PD::ATTR_VALUE_INTERFACE_SAS},
                      {PD::ATTR_NAME_WWID, ABSENT},
                      {PD::ATTR_NAME_DRIVE_MODEL, "SIMVEND SIM SCSI DISK"},
                      {PD::ATTR_NAME_SERIAL_NUMBER, "SCSI0002"},
                      {PD::ATTR_NAME_TOTAL_BLOCKS, "4000"}},
                     "the SCSI disk without a designator");

    std::vector<DevicePtr> const volumes = childrenOfClass<Schema::StorageVolume>(adapter);
    ASSERT_EQ(volumes.size(), 3u);
    DevicePtr const scsiVolume = withAttribute(volumes, SV::ATTR_NAME_DRIVE_ACCESS_NAME, "/dev/sdb");
    ASSERT_TRUE(scsiVolume);
    expectAttributes(scsiVolume,
                     {{SV::ATTR_NAME_VOLUME_BUS_TYPE, SV::ATTR_VALUE_VOLUME_BUS_TYPE_SCSI},
                      {SV::ATTR_NAME_VOLUME_MODEL, "SIMVEND SIM SCSI DISK"},
                      {SV::ATTR_NAME_VOLUME_SERIAL_NUMBER, "SCSI0001"}},
                     "the SCSI disk's volume");

    // The dump lists the links both ways; the SATA disk's volume has no
    // matching drive (its model is preceded by its vendor "ATA" on the
    // volume) and lists none.
    DevicePtr const plainVolume = withAttribute(volumes, SV::ATTR_NAME_DRIVE_ACCESS_NAME, "/dev/sdc");
    ASSERT_TRUE(plainVolume);
    std::string const text = dynamic_cast<Schema::ModRoot&>(*tree.bench.root).DumpOperations();
    std::string const LINK = "Storage Volume Device";
    EXPECT_TRUE(dumpLinks(text, drives[1], LINK, scsiVolume)) << text;
    EXPECT_TRUE(dumpLinks(text, scsiVolume, LINK, drives[1]));
    EXPECT_TRUE(dumpLinks(text, drives[2], LINK, plainVolume));
    EXPECT_TRUE(dumpLinks(text, plainVolume, LINK, drives[2]));
    for (DevicePtr const& volume : volumes) {
        for (DevicePtr const& drive : drives) {
            if ((volume != scsiVolume || drive != drives[1]) && (volume != plainVolume || drive != drives[2])) {
                EXPECT_FALSE(dumpLinks(text, volume, LINK, drive)) << uniqueId(volume) << " " << uniqueId(drive);
            }
        }
    }
}

} // namespace

}  // namespace AdapterTreeTest
