// What a host bus adapter and its drives keep of the commands that failed
// while they were found and read: through a simulated CSMI adapter and a
// simulated NVMe controller, the command cache on as in a report, with one
// request failing at the transport (EIO) each time it is sent.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "sim/platform/ForwardingPlatform.h"
#include "sim/targets/DriveData.h"
#include "sim/drivers/NvmeDevice.h"
#include "sim/targets/SasDrive.h"
#include "storage/HostDiscoveryTestSupport.h"
#include "storage/devices/controllers/HostBusAdapter.h"
#include "storage/devices/drives/NonVelaArrayPhysicalDrive.h"
#include "storage/vocabulary/HostBusAdapterDiscoveryVocabulary.h"
#include "storage/vocabulary/HostBusAdapterVocabulary.h"
#include "storage/vocabulary/PhysicalDriveIdentityVocabulary.h"
#include "sysmod/csmi/CSMIRecords.h"
#include "sysmod/transport/IoctlRequests.h"

namespace HostAdapterFailureRecordsTest {

namespace {

using namespace StorageTest;
using DevicePtr = ControllerDiscoveryBench::DevicePtr;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace HBA = Interface::StorageMod::HostBusAdapter;
using Core::SysMod::CSMISSPPassthruBuffer;
using Core::SysMod::REQUEST_CSMI_SSP_PASSTHRU;
using Core::SysMod::REQUEST_NVME_ADMIN_CMD;

// A request as the platform sees it: its code, and for an SSP or NVMe
// pass-through the CDB (with the last byte of the SAS address it goes to)
// or the admin command's bytes.
struct Request {
    std::uint32_t code;
    std::vector<std::uint8_t> bytes;
    std::uint8_t target = 0;
};
using Failing = std::function<bool(Request const&)>;

// Fails every request `failing` picks with EIO before it reaches the device.
class FailingPlatform final : public Sim::ForwardingPlatform {
public:
    FailingPlatform(Core::SysMod::Platform& inner, Failing failing)
        : ForwardingPlatform(inner), m_failing(std::move(failing)), m_scope(*this)
    {
    }

    int Ioctl(int descriptor, unsigned long request, void* argument) override
    {
        Request seen{static_cast<std::uint32_t>(request), {}};
        if (seen.code == REQUEST_CSMI_SSP_PASSTHRU && argument != nullptr) {
            auto const& fixed = *static_cast<CSMISSPPassthruBuffer const*>(argument);
            seen.bytes.assign(fixed.cdb, fixed.cdb + std::min<std::size_t>(fixed.cdbLength, sizeof fixed.cdb));
            seen.target = fixed.destinationSASAddress[7];
        } else if (seen.code == REQUEST_NVME_ADMIN_CMD && argument != nullptr) {
            auto const* words = static_cast<std::uint8_t const*>(argument);
            seen.bytes.assign(words, words + 64);
        }
        if (m_failing(seen)) {
            errno = EIO;
            return -1;
        }
        return ForwardingPlatform::Ioctl(descriptor, request, argument);
    }

private:
    Failing m_failing;
    Core::SysMod::ScopedPlatform m_scope;
};

Sim::SasAddress address(std::uint8_t n)
{
    return {0x50, 0x0C, 0x0F, 0, 0, 0, 0, n};
}

std::shared_ptr<Sim::SasDrive> namedDrive(std::uint8_t n)
{
    auto drive = std::make_shared<Sim::SasDrive>();
    drive->SetVpdPage(0x83, Sim::DeviceIdentificationPage({{1, 3, 0, {0x50, 0x0C, 0x0F, 0, 0, 0, 0, n}}}));
    return drive;
}

// "STRUCTURE@UNIT" per entry ("STRUCTURE" for the device itself), each
// entry's low-level status `lowLevel` (the failing platform's EIO) unless
// it is 0.
std::vector<std::string> entriesOf(Storage::FindingFailures const& failures, int lowLevel = EIO)
{
    std::vector<std::string> texts;
    for (Storage::FindingFailures::Entry const& entry : failures.entries()) {
        texts.push_back(entry.unit.empty() ? entry.structure : entry.structure + "@" + entry.unit);
        if (lowLevel != 0) {
            EXPECT_EQ(entry.failure.lowLevelStatus, lowLevel) << texts.back();
        }
    }
    return texts;
}

// The SSP pass-through to drive `target` whose CDB `cdb` picks.
Failing ssp(std::uint8_t target, std::function<bool(std::vector<std::uint8_t> const&)> cdb)
{
    return [target, cdb = std::move(cdb)](Request const& request) {
        return request.code == REQUEST_CSMI_SSP_PASSTHRU && request.target == target && request.bytes.size() >= 6 &&
               cdb(request.bytes);
    };
}

Failing code(std::uint32_t failing)
{
    return [failing](Request const& request) { return request.code == failing; };
}

// A CSMI adapter on the bench with `drives` end devices (SSP), at the SAS
// addresses address(1), address(2), ... on phys 0, 1, ...
std::shared_ptr<Sim::SasAdapterNode> csmiAdapter(ControllerDiscoveryBench& bench, std::uint8_t drives)
{
    Sim::HostAdapterDescription description;
    description.pciAddress = "0000:0a:00.0";
    std::shared_ptr<Sim::SasAdapterNode> const node = bench.hostAdapters.AddCsmiAdapter(description, 0);
    std::vector<Sim::AdapterPhy> phys;
    for (std::uint8_t n = 1; n <= drives; ++n) {
        phys.push_back({static_cast<std::uint8_t>(n - 1), Sim::CSMI_END_DEVICE, Sim::CSMI_SSP, address(n)});
    }
    node->SetPhys(phys);
    return node;
}

std::string const DRIVE1 = "SAS address 500C0F0000000001";

} // namespace

// A CSMI adapter with two SAS drives: each failing request is kept by the
// drive it was for while the drive is in the tree with its world wide
// name, else by the adapter, named by the drive's SAS address; the
// adapter's own requests by the adapter.
TEST(HostAdapterFailureRecords, CsmiAdapterAndItsDrives)
{
    struct Case {
        char const* what;
        Failing failing;
        std::vector<std::string> drives;   // world wide names in the tree, in order
        std::vector<std::string> adapter;  // its records
        std::vector<std::string> records;  // those of the drives in the tree
    } const cases[] = {
        {"nothing fails", [](Request const&) { return false; }, {"500C0F0000000001", "500C0F0000000002"}, {}, {}},
        {"the walk's INQUIRY", ssp(1, [](auto const& cdb) { return cdb[0] == 0x12 && cdb[4] == 0x74; }),
         {"500C0F0000000002"}, {"INQUIRY@" + DRIVE1}, {}},
        {"the reader's INQUIRY", ssp(1, [](auto const& cdb) { return cdb[0] == 0x12 && cdb[1] == 0 && cdb[4] == 0x60; }),
         {"500C0F0000000002"}, {"INQUIRY@" + DRIVE1}, {}},
        {"page 83h: kept without its name", ssp(1, [](auto const& cdb) { return cdb[0] == 0x12 && cdb[2] == 0x83; }),
         {"", "500C0F0000000002"}, {"VPD_PAGE_83@" + DRIVE1}, {"VPD_PAGE_83"}},
        {"READ CAPACITY", ssp(1, [](auto const& cdb) { return cdb[0] == 0x25; }),
         {"500C0F0000000001", "500C0F0000000002"}, {}, {"READ_CAPACITY_10"}},
        {"phy information", code(0xCC770014u), {}, {"CSMI_PHY_INFO"}, {}},
        {"driver information", code(0xCC770001u), {"500C0F0000000001", "500C0F0000000002"}, {"CSMI_DRIVER_INFO"}, {}},
        {"controller status", code(0xCC770003u), {"500C0F0000000001", "500C0F0000000002"}, {"CSMI_CNTLR_STATUS"}, {}},
        {"controller configuration: not paired", code(0xCC770002u), {}, {"CSMI_CNTLR_CONFIG"}, {}},
    };
    for (Case const& c : cases) {
        ControllerDiscoveryBench bench;
        std::shared_ptr<Sim::SasAdapterNode> const node = csmiAdapter(bench, 2);
        node->Targets().Add(address(1), namedDrive(1));
        node->Targets().Add(address(2), namedDrive(2));
        FailingPlatform const failing(bench.sim, c.failing);
        bench.cacheOn();
        bench.reenumerate();

        DevicePtr const adapter = bench.only();
        auto const& hba = dynamic_cast<Schema::HostBusAdapter const&>(*adapter);
        std::vector<std::string> wwids;
        std::vector<std::string> records;
        for (DevicePtr const& drive : drivesOf(adapter)) {
            wwids.push_back(drive->hasAttribute(PD::ATTR_NAME_WWID) ? valueOf(drive, PD::ATTR_NAME_WWID) : "");
            for (std::string const& record :
                 entriesOf(dynamic_cast<Schema::NonVelaArrayPhysicalDrive const&>(*drive).identityFailures())) {
                records.push_back(record);
            }
        }
        EXPECT_EQ(wwids, c.drives) << c.what;
        EXPECT_EQ(entriesOf(hba.findingFailures()), c.adapter) << c.what;
        EXPECT_EQ(records, c.records) << c.what;
    }
}

// What the controller configuration alone tells of an adapter (its node,
// serial number, firmware and option ROM versions) is not shown when that
// request failed, though the adapter is still found, a plain one; any other
// failed request leaves them as the configuration gave them.
TEST(HostAdapterFailureRecords, AnUnpairedAdapterShowsNoConfiguration)
{
    char const* const configured[] = {HBA::ATTR_NAME_DEVICE_NODE_NAME, HBA::ATTR_NAME_SERIAL_NUMBER,
                                      HBA::ATTR_NAME_FIRMWARE_VERSION, HBA::ATTR_NAME_OPTION_ROM_VERSION};
    struct Case {
        char const* what;
        Failing failing;
        bool shown;
    } const cases[] = {
        {"nothing fails", [](Request const&) { return false; }, true},
        {"driver information", code(0xCC770001u), true},
        {"controller configuration", code(0xCC770002u), false},
    };
    for (Case const& c : cases) {
        ControllerDiscoveryBench bench;
        csmiAdapter(bench, 1)->Targets().Add(address(1), namedDrive(1));
        FailingPlatform const failing(bench.sim, c.failing);
        bench.cacheOn();
        bench.reenumerate();
        DevicePtr const adapter = bench.only();
        EXPECT_EQ(valueOf(adapter, HBA::ATTR_NAME_ADAPTER_TYPE),
                  c.shown ? HBA::ATTR_VALUE_ADAPTER_TYPE_CSMI_HBA : HBA::ATTR_VALUE_ADAPTER_TYPE_GENERIC_HBA)
            << c.what;
        for (char const* name : configured) {
            EXPECT_EQ(adapter->hasAttribute(name), c.shown) << c.what << ": " << name;
        }
        EXPECT_EQ(valueOf(adapter, HBA::ATTR_NAME_PCI_BUS), "10") << c.what << ": found all the same";
    }
}

// A CSMI adapter whose host lists two of its three drives as a real host's
// driver does (SCSI device with its SAS address, block device): each drive
// is in the tree once, known by its SAS address whichever road found it,
// and the block device of a drive CSMI gave is not read again; a failure of the
// CSMI requests keeps the drives the host lists and loses only the one CSMI
// alone reaches, and a drive the walk or its CSMI read missed is read as
// the host lists it and keeps that failure.
TEST(HostAdapterFailureRecords, CsmiAdapterWhoseHostListsItsDisks)
{
    struct Case {
        char const* what;
        Failing failing;
        std::vector<std::string> drives;   // world wide names in the tree, sorted
        std::vector<std::string> adapter;  // its records
        std::vector<std::string> records;  // those of the drive at address 1
        bool readOnHost;                   // that drive read through its block device
    } const cases[] = {
        {"nothing fails", [](Request const&) { return false; },
         {"500C0F0000000001", "500C0F0000000002", "500C0F0000000003"}, {}, {}, false},
        {"phy information", code(0xCC770014u), {"500C0F0000000001", "500C0F0000000002"}, {"CSMI_PHY_INFO"}, {}, true},
        {"controller configuration: a plain adapter", code(0xCC770002u), {"500C0F0000000001", "500C0F0000000002"},
         {"CSMI_CNTLR_CONFIG"}, {}, true},
        {"the walk's INQUIRY", ssp(1, [](auto const& cdb) { return cdb[0] == 0x12 && cdb[4] == 0x74; }),
         {"500C0F0000000001", "500C0F0000000002", "500C0F0000000003"}, {}, {"INQUIRY"}, true},
        {"the reader's INQUIRY", ssp(1, [](auto const& cdb) { return cdb[0] == 0x12 && cdb[1] == 0 && cdb[4] == 0x60; }),
         {"500C0F0000000001", "500C0F0000000002", "500C0F0000000003"}, {}, {"INQUIRY"}, true},
    };
    for (Case const& c : cases) {
        ControllerDiscoveryBench bench;
        std::shared_ptr<Sim::SasAdapterNode> const node = csmiAdapter(bench, 3);
        std::shared_ptr<Sim::ScsiDevice> sda;
        for (std::uint8_t n = 1; n <= 3; ++n) {
            std::shared_ptr<Sim::SasDrive> const drive = namedDrive(n);
            drive->Refuse(0x85);  // no ATA pass-through: a SAS drive
            drive->Refuse(0xA1);
            node->Targets().Add(address(n), drive);
            if (n <= 2) {
                Sim::HostDiskDescription disk;
                disk.target = n - 1u;
                disk.block = n == 1 ? "sda" : "sdb";
                disk.sasAddress = "0x500c0f000000000" + std::to_string(n);
                std::shared_ptr<Sim::ScsiDevice> const block =
                    bench.hostAdapters.AddDisk(bench.hostAdapters.LastHost(), disk, drive);
                sda = n == 1 ? block : sda;
            }
        }
        FailingPlatform const failing(bench.sim, c.failing);
        bench.cacheOn();
        bench.reenumerate();
        bench.reenumerate();  // each drive found again is the one in the tree

        DevicePtr const adapter = bench.only();
        auto const& hba = dynamic_cast<Schema::HostBusAdapter const&>(*adapter);
        std::vector<std::string> wwids;
        std::vector<std::string> records;
        for (DevicePtr const& drive : drivesOf(adapter)) {
            auto const& found = dynamic_cast<Schema::NonVelaArrayPhysicalDrive const&>(*drive);
            std::string const wwid = valueOf(drive, PD::ATTR_NAME_WWID);
            wwids.push_back(wwid);
            if (wwid == "500C0F0000000001") {
                records = entriesOf(found.identityFailures());
            }
        }
        std::sort(wwids.begin(), wwids.end());
        EXPECT_EQ(wwids, c.drives) << c.what;
        EXPECT_EQ(entriesOf(hba.findingFailures()), c.adapter) << c.what;
        EXPECT_EQ(records, c.records) << c.what;
        std::vector<Sim::ScsiCommand> const sent = sda->Commands();
        EXPECT_EQ(std::any_of(sent.begin(), sent.end(), [](Sim::ScsiCommand const& command) {
                      return !command.cdb.empty() && command.cdb[0] == 0x25;  // READ CAPACITY (10)
                  }),
                  c.readOnHost)
            << c.what;
    }
}

// A host that gives its disks no SAS address: a block device that a drive
// found through CSMI backs by model and serial number is that drive.
TEST(HostAdapterFailureRecords, CsmiDisksTheHostListsWithoutAddress)
{
    ControllerDiscoveryBench bench;
    std::shared_ptr<Sim::SasAdapterNode> const node = csmiAdapter(bench, 2);
    for (std::uint8_t n = 1; n <= 2; ++n) {
        auto const drive = std::make_shared<Sim::SasDrive>("SIMVEND", "SIM DISK", 0x100000);
        drive->SetVpdPage(0x80, Sim::UnitSerialNumberPage("SIMSN000" + std::to_string(n)));
        node->Targets().Add(address(n), drive);
        Sim::HostDiskDescription disk;
        disk.target = n - 1u;
        disk.block = n == 1 ? "sda" : "sdb";
        disk.vendor = "SIMVEND";
        disk.model = "SIM DISK";
        bench.hostAdapters.AddDisk(bench.hostAdapters.LastHost(), disk, drive);
    }
    bench.cacheOn();
    bench.reenumerate();

    std::vector<std::string> serials;
    for (DevicePtr const& drive : drivesOf(bench.only())) {
        serials.push_back(valueOf(drive, PD::ATTR_NAME_SERIAL_NUMBER));
    }
    EXPECT_EQ(serials, (std::vector<std::string>{"SIMSN0001", "SIMSN0002"}));
}

// A failure that has stopped: the next discovery (a new report operation)
// replaces what the adapter kept.
TEST(HostAdapterFailureRecords, RediscoveryForgetsAFailureThatStopped)
{
    ControllerDiscoveryBench bench;
    std::shared_ptr<Sim::SasAdapterNode> const node = csmiAdapter(bench, 1);
    node->Targets().Add(address(1), namedDrive(1));
    bool fail = true;
    FailingPlatform const failing(bench.sim, [&fail](Request const& request) {
        return fail && request.code == REQUEST_CSMI_SSP_PASSTHRU && request.bytes[0] == 0x12 && request.bytes[4] == 0x60;
    });
    bench.reenumerate();
    DevicePtr const adapter = bench.only();
    auto const& hba = dynamic_cast<Schema::HostBusAdapter const&>(*adapter);
    EXPECT_EQ(entriesOf(hba.findingFailures()), (std::vector<std::string>{"INQUIRY@" + DRIVE1}));
    EXPECT_TRUE(drivesOf(adapter).empty());

    fail = false;
    bench.reenumerate();
    EXPECT_TRUE(hba.findingFailures().entries().empty());
    ASSERT_EQ(drivesOf(adapter).size(), 1u);
    EXPECT_TRUE(
        dynamic_cast<Schema::NonVelaArrayPhysicalDrive const&>(*drivesOf(adapter)[0]).identityFailures().entries().empty());
}

// An NVMe controller whose Identify Controller fails stays in the tree,
// named by the kernel's copy of its identity, with the failure; a failing
// Identify Namespace leaves the drive whole but for its capacity.
TEST(HostAdapterFailureRecords, NvmeIdentifyReads)
{
    struct Case {
        char const* what;
        std::uint8_t cns;  // the Identify that fails
        std::vector<std::string> records;
    } const cases[] = {
        // The SCSI reading in its place finds no block node either.
        {"Identify Controller", 0x01, {"IDENTIFY_CONTROLLER", "INQUIRY"}},
        {"Identify Namespace", 0x00, {"IDENTIFY_NAMESPACE"}},
    };
    for (Case const& c : cases) {
        ControllerDiscoveryBench bench;
        auto const nvme = std::make_shared<Sim::NvmeDevice>("NVMSIM0042", "SIM NVME 800");
        nvme->AddNamespace(1, 0x200000);
        std::string const folder = bench.hostAdapters.AddNvmeAdapter(Sim::HostAdapterDescription(), 0, nvme);
        bench.hostAdapters.AddNamespaceDisk(folder, "nvme0n1", 0x200000);
        std::uint8_t const cns = c.cns;
        FailingPlatform const failing(bench.sim, [cns](Request const& request) {
            return request.code == REQUEST_NVME_ADMIN_CMD && request.bytes[0] == 0x06 && request.bytes[40] == cns;
        });
        bench.cacheOn();
        bench.reenumerate();

        std::vector<DevicePtr> const drives = drivesOf(bench.only());
        ASSERT_EQ(drives.size(), 1u) << c.what;
        EXPECT_EQ(valueOf(drives[0], PD::ATTR_NAME_SERIAL_NUMBER), "NVMSIM0042") << c.what;
        EXPECT_EQ(valueOf(drives[0], PD::ATTR_NAME_DRIVE_MODEL), "SIM NVME 800") << c.what;
        EXPECT_EQ(entriesOf(dynamic_cast<Schema::NonVelaArrayPhysicalDrive const&>(*drives[0]).identityFailures(), 0),
                  c.records)
            << c.what;
    }
}

}  // namespace HostAdapterFailureRecordsTest
