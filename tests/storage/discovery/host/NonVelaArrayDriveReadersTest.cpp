// The three drive readers of host-side drive discovery, each through the
// road that reaches it in a re-enumeration of the root: SATA disks on a
// generic adapter, SAS drives behind a CSMI adapter, NVMe controllers.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "storage/HostDiscoveryTestSupport.h"
#include "sim/targets/DriveData.h"
#include "sim/targets/SasDrive.h"
#include "storage/vocabulary/HostBusAdapterDiscoveryVocabulary.h"
#include "storage/vocabulary/HostBusAdapterVocabulary.h"
#include "storage/vocabulary/NonVelaArrayPhysicalDriveVocabulary.h"
#include "storage/vocabulary/PhysicalDriveIdentityVocabulary.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"

namespace NonVelaArrayDriveReadersTest {

namespace {

using namespace StorageTest;
using DevicePtr = ControllerDiscoveryBench::DevicePtr;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace HBA = Interface::StorageMod::HostBusAdapter;
namespace NonVAPD = Interface::StorageMod::NonVelaArrayPhysicalDrive;

// Compares the attributes published for simulated drives with tables of expected values. A row
// alters a drive that works by default, all rows of a table share one bench and one enumeration,
// and results are matched by position, so rows have to stand in the order in which discovery lists
// the drives. Rows name just the attributes they are about, with ABSENT for one that must be
// missing. This helper gives the expected size and multiplies before it divides, because 512 /
// 1024 alone would be 0: 2000 blocks of 512 bytes give 1000.
std::string kb(unsigned long long blocks, unsigned long long length)
{
    return std::to_string(blocks * length / 1024);
}

// --- SATA ---------------------------------------------------------------------

TEST(SataDriveReader, IdentifyDataOfDisksOnAGenericAdapter)
{
    struct Case {
        char const* what;
        Sim::AtaIdentity identity;
        Expected expected;
    };
    // The base of most rows: ssd4k, hdd and nulPadded are copied from it and hdd4k from ssd4k, so
    // a change here reaches all of them. The blank identity starts from the defaults instead.
    Sim::AtaIdentity ssd;
    ssd.model = "SIM SSD 480";
    ssd.serial = "SIMSER0001";
    ssd.firmware = "AB12";
    ssd.worldWideName = 0x5000C500A0000001ull;
    ssd.sectors = 976773168;  // a size of the marketed-size table
    // In ATA identify data a rate of 1 means a medium that does not rotate. The other values used
    // below, 7200, 0 and 0xFFFF, are all expected to read as rotating.
    ssd.rotationRate = 1;
    Sim::AtaIdentity ssd4k = ssd;
    ssd4k.longLogicalSectors = true;
    ssd4k.sectors = 1000;
    Sim::AtaIdentity hdd = ssd;
    hdd.rotationRate = 7200;
    Sim::AtaIdentity hdd4k = ssd4k;
    hdd4k.rotationRate = 0;
    Sim::AtaIdentity blank;  // blank texts, zero name and capacity, rotation 0xFFFF
    // This text fills the eight-character firmware field and is expected back as its last four
    // characters, EFGH. The seven characters of nulPadded come back whole, leading blanks
    // included.
    blank.firmware = "ABCDEFGH";
    blank.rotationRate = 0xFFFF;
    Sim::AtaIdentity nulPadded = ssd;  // fields padded with NUL bytes
    nulPadded.pad = '\0';
    nulPadded.firmware = "  12345";

    // A capacity of zero counts as known: blocks and kilobytes are published as 0 and the
    // marketing figure as 10. A zero world wide name or a blank text is left out instead. In the
    // first row 976773168 blocks of 512 bytes make 488386584 KB.
    std::vector<Case> const cases = {
        {"solid state, 512-byte blocks", ssd,
         {{PD::ATTR_NAME_WWID, "5000C500A0000001"},
          {PD::ATTR_NAME_INTERFACE, PD::ATTR_VALUE_INTERFACE_SATA_SSD},
          {PD::ATTR_NAME_PROTOCOL, PD::ATTR_VALUE_PROTOCOL_SATA},
          {PD::ATTR_NAME_MEDIA_TYPE, PD::ATTR_VALUE_MEDIA_TYPE_SSD},
          {PD::ATTR_NAME_TOTAL_BLOCKS, "976773168"},
          {PD::ATTR_NAME_BLOCK_SIZE, "512"},
          {PD::ATTR_NAME_TOTAL_KB, kb(976773168, 512)},
          {PD::ATTR_NAME_MARKETING_BLOCKS, "1048576000"},
          {PD::ATTR_NAME_DRIVE_MODEL, "SIM SSD 480"},
          {PD::ATTR_NAME_SERIAL_NUMBER, "SIMSER0001"},
          {PD::ATTR_NAME_FIRMWARE_REVISION, "AB12"}}},
        {"solid state, 4096-byte blocks", ssd4k,
         {{PD::ATTR_NAME_INTERFACE, PD::ATTR_VALUE_INTERFACE_SATA_SSD_4K},
          {PD::ATTR_NAME_MEDIA_TYPE, PD::ATTR_VALUE_MEDIA_TYPE_SSD},
          {PD::ATTR_NAME_BLOCK_SIZE, "4096"},
          {PD::ATTR_NAME_TOTAL_KB, kb(1000, 4096)}}},
        {"rotating, 512-byte blocks", hdd,
         {{PD::ATTR_NAME_INTERFACE, PD::ATTR_VALUE_INTERFACE_SATA},
          {PD::ATTR_NAME_MEDIA_TYPE, PD::ATTR_VALUE_MEDIA_TYPE_HDD}}},
        {"rotating (rate 0), 4096-byte blocks", hdd4k,
         {{PD::ATTR_NAME_INTERFACE, PD::ATTR_VALUE_INTERFACE_SATA_4K},
          {PD::ATTR_NAME_MEDIA_TYPE, PD::ATTR_VALUE_MEDIA_TYPE_HDD}}},
        {"blank texts and a zero name", blank,
         {{PD::ATTR_NAME_WWID, ABSENT},
          {PD::ATTR_NAME_DRIVE_MODEL, ABSENT},
          {PD::ATTR_NAME_SERIAL_NUMBER, ABSENT},
          {PD::ATTR_NAME_FIRMWARE_REVISION, "EFGH"},
          {PD::ATTR_NAME_INTERFACE, PD::ATTR_VALUE_INTERFACE_SATA},
          {PD::ATTR_NAME_TOTAL_BLOCKS, "0"},
          {PD::ATTR_NAME_TOTAL_KB, "0"},
          {PD::ATTR_NAME_MARKETING_BLOCKS, "10"}}},
        {"fields cut at NUL, leading blanks of the firmware kept", nulPadded,
         {{PD::ATTR_NAME_DRIVE_MODEL, "SIM SSD 480"},
          {PD::ATTR_NAME_SERIAL_NUMBER, "SIMSER0001"},
          {PD::ATTR_NAME_FIRMWARE_REVISION, "  12345"}}},
    };

    ControllerDiscoveryBench bench;
    Sim::HostAdapterDescription description;
    std::string const host = bench.hostAdapters.AddScsiAdapter(description);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        auto drive = std::make_shared<Sim::SasDrive>("ATA", cases[i].identity.model);
        drive->SetIdentifyData(Sim::AtaIdentifyData(cases[i].identity));
        Sim::HostDiskDescription disk;
        // Target numbers and block names both rise with the row index, which keeps the drives in
        // row order for the comparison by index below.
        disk.target = static_cast<unsigned>(i);
        // Gives sda, sdb and so on. The name sdz is taken by the SCSI disk added afterwards, so
        // the table has room for 25 rows.
        disk.block = std::string("sd") + static_cast<char>('a' + i);
        bench.hostAdapters.AddDisk(host, disk, drive);
    }
    // A SCSI disk on the same adapter refuses the pass-through: read with
    // SCSI commands instead (no designator: its identity all the same).
    Sim::HostDiskDescription scsiOnly;
    // One past the last row's target, so this disk is listed last and can be checked as
    // drives.back().
    scsiOnly.target = static_cast<unsigned>(cases.size());
    scsiOnly.block = "sdz";
    bench.hostAdapters.AddDisk(host, scsiOnly, std::make_shared<Sim::ScsiDisk>());
    bench.reenumerate();
    std::vector<DevicePtr> const drives = drivesOf(bench.only());
    // Has to stop the test on a mismatch: the loop below indexes by row, and a missing drive would
    // shift the rest.
    ASSERT_EQ(drives.size(), cases.size() + 1);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        expectAttributes(drives[i], cases[i].expected, cases[i].what);
    }
    expectAttributes(drives.back(),
                     {{PD::ATTR_NAME_INTERFACE, PD::ATTR_VALUE_INTERFACE_SAS},
                      {PD::ATTR_NAME_WWID, ABSENT},
                      {PD::ATTR_NAME_TOTAL_BLOCKS, std::to_string(0x100000)}},
                     "the SCSI disk");
}

// --- SAS ----------------------------------------------------------------------

Sim::SasAddress sasAddress(std::uint8_t n)
{
    // Used for the place of a drive on the adapter, whereas naa below makes the names that a drive
    // reports about itself.
    return {0x50, 0x0C, 0x0F, 0, 0, 0, 0, n};
}

// The same bytes as sasAddress but as a vector, the form a designator takes; naa(0x02) is
// published as 500C0F0000000002.
std::vector<std::uint8_t> naa(std::uint8_t first)
{
    return {0x50, 0x0C, 0x0F, 0x00, 0x00, 0x00, 0x00, first};
}

// A drive listing pages 80h, 83h (one logical-unit NAA designator) and the
// mode page of a 15000 rpm disk.
std::shared_ptr<Sim::SasDrive> sasDrive(std::uint64_t blocks = 0x100000)
{
    // The default of 0x100000 is 1048576 blocks, or 524288 KB at 512 bytes each.
    auto drive = std::make_shared<Sim::SasDrive>("SIM", "SAS DRIVE", blocks);
    // The blanks on both sides are there to be trimmed: the reader is expected to publish SN0001.
    drive->SetVpdPage(0x80, Sim::UnitSerialNumberPage("  SN0001  "));
    // Every drive made here reports the same name, so most rows expect 500C0F0000000001 whatever
    // phy they sit on. The WWID thus comes from this page and not from the SAS address.
    drive->SetVpdPage(0x83, Sim::DeviceIdentificationPage({{1, 3, 0, naa(0x01)}}));
    drive->SetModeData(Sim::RigidDiskGeometryModeData(15000));
    return drive;
}

// Drives on the phys of a CSMI adapter, in address order.
struct CsmiBench {
    ControllerDiscoveryBench bench;
    std::shared_ptr<Sim::SasAdapterNode> node;

    explicit CsmiBench(std::vector<std::shared_ptr<Sim::SasDrive>> const& drives)
    {
        Sim::HostAdapterDescription description;
        description.pciAddress = "0000:0a:00.0";
        node = bench.hostAdapters.AddCsmiAdapter(description, 0);
        std::vector<Sim::AdapterPhy> phys;
        for (std::size_t i = 0; i < drives.size(); ++i) {
            // Addresses start at 1 while phys start at 0: the drive of row 0 is on phy 0 at an
            // address ending in 01. The rising address is what keeps the drives in row order.
            Sim::SasAddress const address = sasAddress(static_cast<std::uint8_t>(i + 1));
            phys.push_back({static_cast<std::uint8_t>(i), Sim::CSMI_END_DEVICE, Sim::CSMI_SSP, address});
            node->Targets().Add(address, drives[i]);
        }
        node->SetPhys(phys);
    }
};

TEST(SasDriveReader, DrivesOfACsmiAdapter)
{
    struct Case {
        char const* what;
        // May be left empty, in which case the drive stays as sasDrive made it; the loop below
        // tests for this before calling.
        std::function<void(Sim::SasDrive&)> prepare;
        Expected expected;  // empty: no drive
        // Last and with a default, so that only rows about large capacities need to give it.
        std::uint64_t blocks = 0x100000;
    };
    // The designators are captured by value because the function runs later, when the row's list
    // is gone. Their first three numbers are code set, type and association: {1, 3, 0} is a binary
    // NAA name of the logical unit, and a third number of 1 makes it the target port's.
    auto pages = [](std::vector<Sim::Designator> designators) {
        return [designators](Sim::SasDrive& drive) {
            drive.SetVpdPage(0x83, Sim::DeviceIdentificationPage(designators));
        };
    };
    // Padded with two NUL bytes to a length of eight; the WWID is expected to end before them, as
    // sim.d1.
    std::vector<std::uint8_t> const name = {'s', 'i', 'm', '.', 'd', '1', 0, 0};
    std::vector<std::uint8_t> const eui = {1, 2, 3, 4, 5, 6, 7, 8};
    // The rows separate what a drive refuses from what fails. A refusal can be an answer, as with
    // page B1h, after which the drive counts as rotating; a failure leaves the attribute out. For
    // the WWID, the second NAA name wins over the first and third, and a name string wins over a
    // later EUI-64. The capacity 0x100000005 is 4294967301, five more than 32 bits can count, so
    // READ CAPACITY (16) has to supply it.
    std::vector<Case> const cases = {
        {"SAS disk",
         {},
         {{PD::ATTR_NAME_WWID, "500C0F0000000001"},
          {PD::ATTR_NAME_INTERFACE, PD::ATTR_VALUE_INTERFACE_SAS},
          {PD::ATTR_NAME_PROTOCOL, PD::ATTR_VALUE_PROTOCOL_SAS},
          {PD::ATTR_NAME_MEDIA_TYPE, PD::ATTR_VALUE_MEDIA_TYPE_HDD},
          // The vendor field's blanks stay between vendor and product.
          {PD::ATTR_NAME_DRIVE_MODEL, "SIM     SAS DRIVE"},
          {PD::ATTR_NAME_SERIAL_NUMBER, "SN0001"},
          {PD::ATTR_NAME_FIRMWARE_REVISION, "0001"},
          {PD::ATTR_NAME_TOTAL_BLOCKS, std::to_string(0x100000)},
          {PD::ATTR_NAME_TOTAL_KB, kb(0x100000, 512)},
          {PD::ATTR_NAME_BLOCK_SIZE, "512"}}},
        {"SATA solid state disk (pages 89h, B1h)",
         [](Sim::SasDrive& drive) {
             drive.SetVpdPage(0x89, Sim::AtaInformationPage());
             // A rate of 1 here outweighs the 15000 rpm that sasDrive put in the mode page: the
             // drive is expected to be solid state.
             drive.SetVpdPage(0xB1, Sim::BlockDeviceCharacteristicsPage(1));
         },
         {{PD::ATTR_NAME_INTERFACE, PD::ATTR_VALUE_INTERFACE_SATA_SSD},
          {PD::ATTR_NAME_PROTOCOL, PD::ATTR_VALUE_PROTOCOL_SATA},
          {PD::ATTR_NAME_MEDIA_TYPE, PD::ATTR_VALUE_MEDIA_TYPE_SSD}}},
        {"SAS solid state disk of 4096-byte blocks",
         [](Sim::SasDrive& drive) {
             // No page B1h is set in this row, so the medium is taken from the mode page, where 1
             // again means solid state.
             drive.SetModeData(Sim::RigidDiskGeometryModeData(1));
             drive.SetBlockLength(4096);
         },
         {{PD::ATTR_NAME_INTERFACE, PD::ATTR_VALUE_INTERFACE_SAS_SSD_4K},
          {PD::ATTR_NAME_BLOCK_SIZE, "4096"},
          {PD::ATTR_NAME_TOTAL_KB, kb(0x100000, 4096)}}},
        {"64 KiB blocks",
         [](Sim::SasDrive& drive) { drive.SetBlockLength(65536); },
         {{PD::ATTR_NAME_BLOCK_SIZE, "65536"},
          {PD::ATTR_NAME_TOTAL_KB, kb(0x100000, 65536)},
          {PD::ATTR_NAME_INTERFACE, PD::ATTR_VALUE_INTERFACE_SAS}}},
        {"page B1h listed but refused: rotating, mode page not asked",
         [](Sim::SasDrive& drive) {
             drive.SetVpdPage(0xB1, {});
             // The mode page would now say solid state. The row expects a rotating disk, which
             // proves that the mode page was not consulted after the refusal of B1h.
             drive.SetModeData(Sim::RigidDiskGeometryModeData(1));
         },
         {{PD::ATTR_NAME_MEDIA_TYPE, PD::ATTR_VALUE_MEDIA_TYPE_HDD}}},
        {"logical-unit then target-port NAA: the second",
         pages({{1, 3, 0, naa(0x01)}, {1, 3, 1, naa(0x02)}, {1, 3, 1, naa(0x03)}}),
         {{PD::ATTR_NAME_WWID, "500C0F0000000002"}}},
        {"SCSI name string before an EUI-64", pages({{1, 1, 0, {9, 9}}, {3, 8, 0, name}, {1, 2, 0, eui}}),
         {{PD::ATTR_NAME_WWID, "sim.d1"}}},
        {"EUI-64 alone", pages({{1, 2, 0, eui}}), {{PD::ATTR_NAME_WWID, "0102030405060708"}}},
        {"no usable designator: the identity without a WWID", pages({{1, 1, 0, {9, 9}}}),
         {{PD::ATTR_NAME_WWID, ABSENT},
          {PD::ATTR_NAME_PROTOCOL, PD::ATTR_VALUE_PROTOCOL_SAS},
          {PD::ATTR_NAME_MEDIA_TYPE, PD::ATTR_VALUE_MEDIA_TYPE_HDD},
          {PD::ATTR_NAME_DRIVE_MODEL, "SIM     SAS DRIVE"},
          {PD::ATTR_NAME_SERIAL_NUMBER, "SN0001"},
          {PD::ATTR_NAME_FIRMWARE_REVISION, "0001"},
          {PD::ATTR_NAME_INTERFACE, PD::ATTR_VALUE_INTERFACE_SAS},
          {PD::ATTR_NAME_TOTAL_BLOCKS, std::to_string(0x100000)}}},
        {"no usable designator, no capacity: dropped",
         [](Sim::SasDrive& drive) {
             // An empty list leaves no name, and refusing 0x25, READ CAPACITY (10), leaves no
             // size. Either one alone still gives a drive, as other rows show; without both it is
             // not published.
             drive.SetVpdPage(0x83, Sim::DeviceIdentificationPage({}));
             drive.Refuse(0x25);
         },
         {}},
        {"capacity beyond 32 bits",
         {},
         {{PD::ATTR_NAME_TOTAL_BLOCKS, "4294967301"}, {PD::ATTR_NAME_BLOCK_SIZE, "512"}},
         0x100000005ull},
        // What a failed read alone would have told is unknown, not the
        // value of a drive that has none.
        {"capacity beyond 32 bits, READ CAPACITY (16) refused: no size",
         [](Sim::SasDrive& drive) { drive.Refuse(0x9E); },
         {{PD::ATTR_NAME_WWID, "500C0F0000000001"},
          {PD::ATTR_NAME_TOTAL_BLOCKS, ABSENT},
          {PD::ATTR_NAME_TOTAL_KB, ABSENT},
          {PD::ATTR_NAME_BLOCK_SIZE, ABSENT},
          {PD::ATTR_NAME_MARKETING_BLOCKS, ABSENT}},
         0x100000005ull},
        {"READ CAPACITY failing: no size, the interface without it",
         [](Sim::SasDrive& drive) { drive.Fail(0x25); },
         {{PD::ATTR_NAME_WWID, "500C0F0000000001"},
          {PD::ATTR_NAME_TOTAL_BLOCKS, ABSENT},
          {PD::ATTR_NAME_TOTAL_KB, ABSENT},
          {PD::ATTR_NAME_BLOCK_SIZE, ABSENT},
          {PD::ATTR_NAME_MARKETING_BLOCKS, ABSENT},
          {PD::ATTR_NAME_INTERFACE, PD::ATTR_VALUE_INTERFACE_SAS}}},
        {"page list failing: whether SATA unknown, its pages asked all the same",
         [](Sim::SasDrive& drive) {
             drive.SetVpdPage(0x89, Sim::AtaInformationPage());
             // Page 00h is the list of supported pages. Without it the presence of page 89h cannot
             // be told, so protocol and interface stay out although the drive is set up as SATA.
             // The serial number is still read from page 80h.
             drive.FailVpdPage(0x00);
         },
         {{PD::ATTR_NAME_WWID, "500C0F0000000001"},
          {PD::ATTR_NAME_SERIAL_NUMBER, "SN0001"},
          {PD::ATTR_NAME_PROTOCOL, ABSENT},
          {PD::ATTR_NAME_INTERFACE, ABSENT},
          {PD::ATTR_NAME_MEDIA_TYPE, PD::ATTR_VALUE_MEDIA_TYPE_HDD}}},
        {"page B1h listed but failing: the medium unknown",
         [](Sim::SasDrive& drive) {
             drive.SetVpdPage(0x89, Sim::AtaInformationPage());
             drive.SetVpdPage(0xB1, Sim::BlockDeviceCharacteristicsPage(1));
             // The page stays in the list but reading it fails. The protocol is still known from
             // page 89h, so the interface becomes the SATA one with unknown medium; the 15000 rpm
             // of the mode page are not used instead.
             drive.FailVpdPage(0xB1);
         },
         {{PD::ATTR_NAME_INTERFACE, PD::ATTR_VALUE_INTERFACE_SATA_UNKNOWN},
          {PD::ATTR_NAME_PROTOCOL, PD::ATTR_VALUE_PROTOCOL_SATA},
          {PD::ATTR_NAME_MEDIA_TYPE, ABSENT}}},
        {"the mode page failing without B1h: the medium unknown",
         [](Sim::SasDrive& drive) { drive.Fail(0x5A); },
         {{PD::ATTR_NAME_INTERFACE, PD::ATTR_VALUE_INTERFACE_SAS_UNKNOWN},
          {PD::ATTR_NAME_PROTOCOL, PD::ATTR_VALUE_PROTOCOL_SAS},
          {PD::ATTR_NAME_MEDIA_TYPE, ABSENT}}},
    };
    std::vector<std::shared_ptr<Sim::SasDrive>> drives;
    for (Case const& c : cases) {
        drives.push_back(sasDrive(c.blocks));
        if (c.prepare) {
            // Runs after sasDrive has set the defaults, so a row can overwrite a page or make a
            // command fail.
            c.prepare(*drives.back());
        }
    }
    CsmiBench csmi(drives);
    csmi.bench.reenumerate();
    std::vector<DevicePtr> const found = drivesOf(csmi.bench.only());
    // Counts published drives, not rows. The row expecting none does not advance it, so row 10 is
    // compared with found[9].
    std::size_t next = 0;
    for (Case const& c : cases) {
        if (c.expected.empty()) {
            continue;
        }
        ASSERT_LT(next, found.size()) << c.what;
        expectAttributes(found[next++], c.expected, c.what);
    }
    // Catches a drive published for the row that should have none, which the loop itself would not
    // count.
    EXPECT_EQ(next, found.size()) << "one drive per case that keeps one";
}

// Beside its WWID (the second NAA name: a disk's port's) the reader keeps
// the name of the drive's logical unit, which its volume is known by.
TEST(SasDriveReader, KeepsTheLogicalUnitsName)
{
    Sim::Designator const vendor{2, 1, 0, {'A', 'T', 'A', ' ', ' ', ' ', ' ', ' '}};
    Sim::Designator const port{1, 3, 1, naa(0x01), 6, true};
    // Sixteen bytes of 0x61 give 32 hexadecimal digits. The leading digit 6 marks the NAA format
    // whose names are this long.
    std::vector<std::uint8_t> const wide(16, 0x61);
    struct Case {
        char const* what;
        std::vector<Sim::Designator> designators;
        std::string wwid;
        std::string logicalUnit;
    };
    // The vendor designator is not an NAA name, so it does not change which name counts as the
    // second. A single NAA name serves as the WWID whatever it belongs to, but a port's name alone
    // leaves the logical unit's name empty.
    std::vector<Case> const cases = {
        {"a SAS disk: its own name, then its port's", {{1, 3, 0, naa(0x10)}, port}, "500C0F0000000001",
         "500C0F0000000010"},
        {"a translating layer naming the disk by vendor first", {vendor, {1, 3, 0, naa(0x10)}, port},
         "500C0F0000000001", "500C0F0000000010"},
        {"a logical unit's NAA 6 alone", {{1, 3, 0, wide}}, "61616161616161616161616161616161",
         "61616161616161616161616161616161"},
        {"a port's name alone", {vendor, port}, "500C0F0000000001", ""},
    };
    std::vector<std::shared_ptr<Sim::SasDrive>> drives;
    for (Case const& c : cases) {
        drives.push_back(sasDrive());
        // Replaces the page 83h that sasDrive installed, so the default name does not mix with the
        // row's designators.
        drives.back()->SetVpdPage(0x83, Sim::DeviceIdentificationPage(c.designators));
    }
    CsmiBench csmi(drives);
    csmi.bench.reenumerate();
    std::vector<DevicePtr> const found = drivesOf(csmi.bench.only());
    ASSERT_EQ(found.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(valueOf(found[i], PD::ATTR_NAME_WWID), cases[i].wwid);
        // The name is read from the object, not from an attribute, so the concrete class is
        // needed. A device of another class would make the cast throw and fail the test.
        EXPECT_EQ(dynamic_cast<Schema::NonVelaArrayPhysicalDrive&>(*found[i]).logicalUnitName(),
                  cases[i].logicalUnit);
    }
}

TEST(SasDriveReader, EveryCommandPastTheCacheWithFifteenSeconds)
{
    // Read through its volume's node: an NVMe namespace whose controller
    // does not answer Identify.
    ControllerDiscoveryBench bench;
    auto nvme = std::make_shared<Sim::NvmeDevice>();
    // With Identify Controller failing, the reader has to turn to the SCSI drive behind the
    // namespace's node, whose commands are recorded and examined below.
    nvme->FailIdentify(1, 0x02);
    std::shared_ptr<Sim::SasDrive> const drive = sasDrive();
    std::string const folder = bench.hostAdapters.AddNvmeAdapter(Sim::HostAdapterDescription(), 0, nvme);
    bench.hostAdapters.AddNamespaceDisk(folder, "nvme0n1", 2000, drive);
    // Switched on before both passes: if the cache answered READ CAPACITY in the second, the count
    // below would be 1 and not 2.
    bench.cacheOn();
    bench.reenumerate();
    bench.reenumerate();
    EXPECT_EQ(drivesOf(bench.only()).size(), 1u);
    unsigned capacities = 0;
    for (Sim::ScsiCommand const& command : drive->Commands()) {
        EXPECT_EQ(command.timeoutMilliseconds / 1000, 15u) << "operation code " << int(command.cdb[0]);
        // The comparison adds 1 for operation code 0x25, READ CAPACITY (10), and 0 for the rest.
        capacities += command.cdb[0] == 0x25;
    }
    EXPECT_EQ(capacities, 2u) << "one READ CAPACITY per pass, none answered by the cache";
}

// --- NVMe ---------------------------------------------------------------------

struct NvmeCase {
    char const* what;
    std::function<void(Sim::NvmeDevice&)> prepare;
    Expected drive;  // empty: no drive
    // Rows whose controller answers Identify leave this as it is; those where it fails have to
    // name the method NONE.
    std::string extraction = HBA::ATTR_VALUE_NVME_DATA_EXTRACTION_METHOD_NATIVE;
    // Null means that the namespace's node has no SCSI drive behind it.
    std::shared_ptr<Sim::SasDrive> scsi = nullptr;  // what the namespace's node answers
};

// The data size is an exponent of two, as in the NVMe format table: 9 stands for 512 bytes, 12 for
// 4096 and 16 for 65536. The default identifier is eight zero bytes.
Sim::NvmeNamespaceData space(std::uint64_t blocks, std::uint8_t lbaDataSize, std::array<std::uint8_t, 8> eui = {})
{
    Sim::NvmeNamespaceData data;
    data.blocks = blocks;
    data.lbaDataSize = lbaDataSize;
    // The format in use is number 1 and not 0, so the block size has to be looked up through the
    // index.
    data.formatIndex = 1;
    data.eui = eui;
    return data;
}

TEST(NvmeDriveReader, ControllersOfNvmeAdapters)
{
    std::shared_ptr<Sim::SasDrive> const rotating = sasDrive();
    std::shared_ptr<Sim::SasDrive> const notADisk = sasDrive();
    // The peripheral byte 0x20 holds device type 0 but a qualifier that is not 0. The row expects
    // the whole byte to be judged, so identity and interface are left out while the capacity is
    // still published.
    notADisk->SetStandardInquiry(Sim::StandardInquiryData(0x20, 6, "SIM", "NOT A DISK", "0001", 96));
    // An identifier of zeros is published as sixteen zeros, whereas a failed Identify Namespace
    // leaves the WWID out. The rows that expect /dev/nvme0n1 and /dev/nvme4n1 depend on their
    // position in the table, because the loop below numbers the controllers by row.
    std::vector<NvmeCase> const cases = {
        {"4096-byte namespace",
         [](Sim::NvmeDevice& nvme) {
             nvme.AddNamespace(1, space(1000, 12, {0xAC, 0xDE, 0x48, 0, 0, 0, 0, 1}));
             nvme.SetFirmware("FW 2.1");
             // 0x17 is 10111 in binary: bit 0 makes slot 1 read-only, bits 1 to 3 hold 011, three
             // slots, and bit 4 tells of activation without reset.
             nvme.SetFirmwareUpdates(0x17);  // activation without reset, 3 slots, slot 1 read-only
         },
         {{PD::ATTR_NAME_INTERFACE, PD::ATTR_VALUE_INTERFACE_NVME_SSD_4K},
          {PD::ATTR_NAME_PROTOCOL, PD::ATTR_VALUE_PROTOCOL_NVME},
          {PD::ATTR_NAME_MEDIA_TYPE, PD::ATTR_VALUE_MEDIA_TYPE_SSD},
          {PD::ATTR_NAME_SERIAL_NUMBER, "SIMNVME0001"},
          {PD::ATTR_NAME_DRIVE_MODEL, "SIM NVME CONTROLLER"},
          {PD::ATTR_NAME_FIRMWARE_REVISION, "FW 2.1"},
          {PD::ATTR_NAME_TOTAL_BLOCKS, "1000"},
          {PD::ATTR_NAME_TOTAL_KB, "4000"},
          {PD::ATTR_NAME_BLOCK_SIZE, "4096"},
          {PD::ATTR_NAME_WWID, "ACDE480000000001"},
          {HBA::ATTR_NAME_DEVICE_NODE_NAME, "/dev/nvme0n1"},
          {NonVAPD::ATTR_NAME_NVME_FW_SLOT_COUNT, "3"},
          {NonVAPD::ATTR_NAME_NVME_FW_SLOT_1_READ_ONLY, NonVAPD::ATTR_VALUE_NVME_FW_SLOT_1_READ_ONLY_TRUE},
          {NonVAPD::ATTR_NAME_NVME_FW_ACTIVATION_WITHOUT_RESET_SUPPORT,
           NonVAPD::ATTR_VALUE_NVME_FW_ACTIVATION_WITHOUT_RESET_SUPPORT_TRUE}}},
        {"512-byte namespace, firmware byte 0, no unique identifier",
         [](Sim::NvmeDevice& nvme) { nvme.AddNamespace(1, space(2000, 9)); },
         {{PD::ATTR_NAME_INTERFACE, PD::ATTR_VALUE_INTERFACE_NVME_SSD},
          {PD::ATTR_NAME_BLOCK_SIZE, "512"},
          {PD::ATTR_NAME_TOTAL_KB, "1000"},
          {PD::ATTR_NAME_WWID, "0000000000000000"},
          {NonVAPD::ATTR_NAME_NVME_FW_SLOT_COUNT, "0"},
          {NonVAPD::ATTR_NAME_NVME_FW_SLOT_1_READ_ONLY, NonVAPD::ATTR_VALUE_NVME_FW_SLOT_1_READ_ONLY_FALSE},
          {NonVAPD::ATTR_NAME_NVME_FW_ACTIVATION_WITHOUT_RESET_SUPPORT,
           NonVAPD::ATTR_VALUE_NVME_FW_ACTIVATION_WITHOUT_RESET_SUPPORT_FALSE}}},
        {"LBA data size 16",
         [](Sim::NvmeDevice& nvme) { nvme.AddNamespace(1, space(10, 16)); },
         {{PD::ATTR_NAME_BLOCK_SIZE, "65536"}, {PD::ATTR_NAME_TOTAL_KB, "640"}}},
        {"Identify Namespace failing: no capacity",
         [](Sim::NvmeDevice& nvme) {
             nvme.AddNamespace(1, space(10, 9));
             // The first argument picks the kind of Identify: 0 is the namespace, 1 the
             // controller. The controller still answers, so serial number and interface are known
             // while capacity and WWID are not.
             nvme.FailIdentify(0, 0x0B);
         },
         {{PD::ATTR_NAME_INTERFACE, PD::ATTR_VALUE_INTERFACE_NVME_SSD},
          {PD::ATTR_NAME_SERIAL_NUMBER, "SIMNVME0001"},
          {PD::ATTR_NAME_TOTAL_BLOCKS, ABSENT},
          {PD::ATTR_NAME_BLOCK_SIZE, ABSENT},
          {PD::ATTR_NAME_MARKETING_BLOCKS, ABSENT},
          {PD::ATTR_NAME_WWID, ABSENT}}},
        {"Identify Controller failing: read through SCSI as an NVMe drive",
         [](Sim::NvmeDevice& nvme) { nvme.FailIdentify(1, 0x02); },
         {{PD::ATTR_NAME_INTERFACE, PD::ATTR_VALUE_INTERFACE_NVME_HDD},
          {PD::ATTR_NAME_PROTOCOL, PD::ATTR_VALUE_PROTOCOL_NVME},
          {PD::ATTR_NAME_WWID, "500C0F0000000001"},
          {HBA::ATTR_NAME_DEVICE_NODE_NAME, "/dev/nvme4n1"}},
         HBA::ATTR_VALUE_NVME_DATA_EXTRACTION_METHOD_NONE,
         rotating},
        {"Identify Controller failing, SCSI peripheral byte not 0: capacity only",
         [](Sim::NvmeDevice& nvme) { nvme.FailIdentify(1, 0x02); },
         {{PD::ATTR_NAME_WWID, ABSENT},
          {PD::ATTR_NAME_INTERFACE, ABSENT},
          {PD::ATTR_NAME_TOTAL_BLOCKS, std::to_string(0x100000)},
          {PD::ATTR_NAME_TOTAL_KB, kb(0x100000, 512)},
          {PD::ATTR_NAME_BLOCK_SIZE, "512"}},
         HBA::ATTR_VALUE_NVME_DATA_EXTRACTION_METHOD_NONE,
         notADisk},
        {"Identify Controller failing, no SCSI: named from the kernel's copy of its identity",
         [](Sim::NvmeDevice& nvme) {
             nvme.AddNamespace(1, space(10, 9));
             // Identify Namespace still works, which is why the row expects 10 blocks and not the
             // 2000 given to the disk's node. The firmware slot count is part of the controller
             // data and has no other source here, so it is absent.
             nvme.FailIdentify(1, 0x02);
         },
         {{PD::ATTR_NAME_INTERFACE, PD::ATTR_VALUE_INTERFACE_NVME_SSD},
          {PD::ATTR_NAME_PROTOCOL, PD::ATTR_VALUE_PROTOCOL_NVME},
          {PD::ATTR_NAME_SERIAL_NUMBER, "SIMNVME0001"},
          {PD::ATTR_NAME_DRIVE_MODEL, "SIM NVME CONTROLLER"},
          {PD::ATTR_NAME_FIRMWARE_REVISION, "1.0"},
          {PD::ATTR_NAME_TOTAL_BLOCKS, "10"},
          {NonVAPD::ATTR_NAME_NVME_FW_SLOT_COUNT, ABSENT}},
         HBA::ATTR_VALUE_NVME_DATA_EXTRACTION_METHOD_NONE},
    };
    ControllerDiscoveryBench bench;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        auto nvme = std::make_shared<Sim::NvmeDevice>();
        cases[i].prepare(*nvme);
        Sim::HostAdapterDescription description;
        // The row index is the second digit of the bus, 40, 41 and so on, which keeps the adapters
        // in row order. That form has room for ten rows.
        description.pciAddress = "0000:4" + std::to_string(i) + ":00.0";
        std::string const folder = bench.hostAdapters.AddNvmeAdapter(description, static_cast<unsigned>(i), nvme);
        bench.hostAdapters.AddNamespaceDisk(folder, "nvme" + std::to_string(i) + "n1", 2000, cases[i].scsi);
    }
    bench.reenumerate();
    std::vector<DevicePtr> const adapters = bench.controllers();
    // Guards the indexing below, where adapter i is taken to belong to row i.
    ASSERT_EQ(adapters.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        NvmeCase const& c = cases[i];
        EXPECT_EQ(valueOf(adapters[i], HBA::ATTR_NAME_NVME_DATA_EXTRACTION_METHOD), c.extraction) << c.what;
        std::vector<DevicePtr> const drives = drivesOf(adapters[i]);
        ASSERT_EQ(drives.size(), c.drive.empty() ? 0u : 1u) << c.what;
        if (!drives.empty()) {
            expectAttributes(drives[0], c.drive, c.what);
        }
    }
}

TEST(NvmeDriveReader, EachNamespaceWithItsOwnSize)
{
    ControllerDiscoveryBench bench;
    auto nvme = std::make_shared<Sim::NvmeDevice>();
    nvme->AddNamespace(1, space(1000, 9));
    // 300 blocks of 4096 bytes are 2400 sectors of 512, the size given to this namespace's disk
    // below. The reader is expected to publish the 300 of the namespace's own format.
    nvme->AddNamespace(2, space(300, 12));
    std::string const folder = bench.hostAdapters.AddNvmeAdapter(Sim::HostAdapterDescription(), 1, nvme);
    // As native multipath names the disks of one path.
    bench.hostAdapters.AddNamespaceDisk(folder, "nvme1c1n1", 1000);
    bench.hostAdapters.AddNamespaceDisk(folder, "nvme1c1n2", 2400);
    bench.reenumerate();
    std::vector<DevicePtr> const drives = drivesOf(bench.only());
    ASSERT_EQ(drives.size(), 2u);
    expectAttributes(drives[0], {{PD::ATTR_NAME_TOTAL_BLOCKS, "1000"}, {PD::ATTR_NAME_BLOCK_SIZE, "512"}},
                     "namespace 1");
    expectAttributes(drives[1],
                     {{PD::ATTR_NAME_TOTAL_BLOCKS, "300"},
                      {PD::ATTR_NAME_BLOCK_SIZE, "4096"},
                      {PD::ATTR_NAME_INTERFACE, PD::ATTR_VALUE_INTERFACE_NVME_SSD_4K}},
                     "namespace 2");
    // Collects the namespace ids the reader asked for, to show that the second drive was not
    // filled from the data of the first namespace.
    std::vector<std::uint32_t> asked;
    for (std::vector<std::uint8_t> const& command : nvme->Commands()) {
        if (command[40] == 0) {  // CNS 0
            // The id is stored little-endian from byte 4. The shift binds before the or, and two
            // bytes are enough for the ids 1 and 2 used here.
            asked.push_back(command[4] | command[5] << 8);
        }
    }
    // One Identify Namespace per drive, in the order of the drives and without repeats.
    EXPECT_EQ(asked, (std::vector<std::uint32_t>{1, 2}));
}

} // namespace

}  // namespace NonVelaArrayDriveReadersTest
