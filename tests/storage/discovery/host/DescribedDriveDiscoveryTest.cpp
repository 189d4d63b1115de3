// A drive built from its description answers every road discovery takes
// with the same facts: behind a generic adapter and behind a CSMI adapter
// (INQUIRY of the translating layer, the VPD pages, IDENTIFY DEVICE) it
// gives one serial number, one firmware revision, one capacity and one kind
// of medium.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "sim/targets/DriveData.h"
#include "sim/targets/SasDrive.h"
#include "storage/HostDiscoveryTestSupport.h"
#include "storage/vocabulary/NonVelaArrayPhysicalDriveVocabulary.h"
#include "storage/vocabulary/PhysicalDriveIdentityVocabulary.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"

namespace {

using namespace StorageTest;
using DevicePtr = ControllerDiscoveryBench::DevicePtr;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace NonVAPD = Interface::StorageMod::NonVelaArrayPhysicalDrive;

Sim::DriveFacts sataFacts(std::string serial, std::string firmware, bool ssd)
{
    Sim::DriveFacts facts;
    facts.vendor = "ATA";
    facts.model = "DRAVSIM SATA 480";
    facts.serial = std::move(serial);
    facts.firmware = std::move(firmware);
    facts.blocks = 937703088;
    facts.sata = true;
    facts.ssd = ssd;
    facts.rotationRate = ssd ? 1 : 7200;
    facts.powerOnHours = 9120;
    Sim::Realistic(facts, 3);
    return facts;
}

std::shared_ptr<Sim::SasDrive> describedDrive(Sim::DriveFacts const& facts)
{
    auto drive = std::make_shared<Sim::SasDrive>(facts.vendor, facts.model, facts.blocks);
    drive->Describe(facts);
    return drive;
}

TEST(DescribedDrive, IdentifyAndInquiryRoadsTellTheSameIdentity)
{
    std::vector<Sim::DriveFacts> const cases = {
        sataFacts("SATA0000B1", "S100", false),
        sataFacts("SATA0000B2", "S100", true),
        sataFacts("SATA0000B3", "5AB1", true),
    };
    ASSERT_FALSE(cases.empty());

    ControllerDiscoveryBench ataBench;
    std::string const host = ataBench.hostAdapters.AddScsiAdapter(Sim::HostAdapterDescription());
    ControllerDiscoveryBench scsiBench;
    Sim::HostAdapterDescription csmi;
    csmi.pciAddress = "0000:0a:00.0";
    std::shared_ptr<Sim::SasAdapterNode> const node = scsiBench.hostAdapters.AddCsmiAdapter(csmi, 0);
    std::vector<Sim::AdapterPhy> phys;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        Sim::HostDiskDescription disk;
        disk.target = static_cast<unsigned>(i);
        disk.block = std::string("sd") + static_cast<char>('a' + i);
        disk.sectors = cases[i].blocks;
        ataBench.hostAdapters.AddDisk(host, disk, describedDrive(cases[i]));
        Sim::SasAddress const address{0x50, 0x0C, 0x0F, 0, 0, 0, 0, static_cast<std::uint8_t>(i + 1)};
        phys.push_back({static_cast<std::uint8_t>(i), Sim::CSMI_END_DEVICE, Sim::CSMI_SATA, address});
        node->Targets().Add(address, describedDrive(cases[i]));
    }
    node->SetPhys(phys);
    ataBench.reenumerate();
    scsiBench.reenumerate();
    std::vector<DevicePtr> const byIdentify = drivesOf(ataBench.only());
    std::vector<DevicePtr> const byInquiry = drivesOf(scsiBench.only());
    ASSERT_EQ(byIdentify.size(), cases.size());
    ASSERT_EQ(byInquiry.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        Sim::DriveFacts const& facts = cases[i];
        std::string const interface =
            facts.ssd ? PD::ATTR_VALUE_INTERFACE_SATA_SSD : PD::ATTR_VALUE_INTERFACE_SATA;
        std::string const media = facts.ssd ? PD::ATTR_VALUE_MEDIA_TYPE_SSD : PD::ATTR_VALUE_MEDIA_TYPE_HDD;
        Expected const same = {{PD::ATTR_NAME_SERIAL_NUMBER, facts.serial},
                               {PD::ATTR_NAME_FIRMWARE_REVISION, facts.firmware},
                               {PD::ATTR_NAME_TOTAL_BLOCKS, std::to_string(facts.blocks)},
                               {PD::ATTR_NAME_INTERFACE, interface},
                               {PD::ATTR_NAME_MEDIA_TYPE, media}};
        expectAttributes(byIdentify[i], same, facts.serial + " by IDENTIFY");
        expectAttributes(byInquiry[i], same, facts.serial + " by INQUIRY");
        // Both read the model as the translating layer gives it: vendor "ATA", then the model.
        EXPECT_EQ(byIdentify[i]->getValueFor(PD::ATTR_NAME_DRIVE_MODEL), "ATA     " + facts.model) << facts.serial;
        EXPECT_EQ(byInquiry[i]->getValueFor(PD::ATTR_NAME_DRIVE_MODEL), "ATA     " + facts.model) << facts.serial;
    }
}

// Described NVMe controllers give each namespace a unique identifier of the
// simulated vendor (never zeros, none shared between controllers or
// namespaces) that discovery reads as the drive's WWID, and the firmware
// slots a controller in service reports.
TEST(DescribedDrive, NvmeNamespacesCarryTheirOwnUniqueIdentifiers)
{
    struct NvmeCase {
        std::string serial;
        std::uint32_t namespaceId;
    };
    std::vector<NvmeCase> const cases = {{"NVM0000C1", 1}, {"NVM0000C2", 1}, {"NVM0000C1", 2}};
    ASSERT_FALSE(cases.empty());
    ControllerDiscoveryBench bench;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        auto nvme = std::make_shared<Sim::NvmeDevice>(cases[i].serial, "DRAVSIM NVME 1600");
        nvme->Describe(Sim::NvmeControllerFacts());
        Sim::NvmeNamespaceData space;
        space.blocks = 500118192;
        space.eui = Sim::NvmeNamespaceEui(cases[i].serial, cases[i].namespaceId);
        space.nguid = Sim::NvmeNamespaceGuid(cases[i].serial, cases[i].namespaceId);
        nvme->AddNamespace(cases[i].namespaceId, space);
        Sim::HostAdapterDescription description;
        description.pciAddress = "0000:5" + std::to_string(i) + ":00.0";
        std::string const folder = bench.hostAdapters.AddNvmeAdapter(description, static_cast<unsigned>(i), nvme);
        bench.hostAdapters.AddNamespaceDisk(
            folder, "nvme" + std::to_string(i) + "n" + std::to_string(cases[i].namespaceId), space.blocks);
    }
    bench.reenumerate();
    std::vector<DevicePtr> const adapters = bench.controllers();
    ASSERT_EQ(adapters.size(), cases.size());
    std::set<std::string> seen;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        std::vector<DevicePtr> const drives = drivesOf(adapters[i]);
        ASSERT_EQ(drives.size(), 1u) << cases[i].serial;
        std::string const wwid = drives[0]->getValueFor(PD::ATTR_NAME_WWID);
        EXPECT_EQ(wwid.size(), 16u) << cases[i].serial;
        EXPECT_EQ(wwid.compare(0, 6, "000C0F"), 0) << wwid << ": the vendor's company identifier first";
        EXPECT_NE(wwid, "0000000000000000") << cases[i].serial;
        EXPECT_TRUE(seen.insert(wwid).second) << wwid << " given twice";
        expectAttributes(drives[0],
                         {{PD::ATTR_NAME_SERIAL_NUMBER, cases[i].serial},
                          {NonVAPD::ATTR_NAME_NVME_FW_SLOT_COUNT, "3"},
                          {NonVAPD::ATTR_NAME_NVME_FW_SLOT_1_READ_ONLY,
                           NonVAPD::ATTR_VALUE_NVME_FW_SLOT_1_READ_ONLY_FALSE},
                          {NonVAPD::ATTR_NAME_NVME_FW_ACTIVATION_WITHOUT_RESET_SUPPORT,
                           NonVAPD::ATTR_VALUE_NVME_FW_ACTIVATION_WITHOUT_RESET_SUPPORT_TRUE}},
                         cases[i].serial);
    }
    // The same controller and namespace always get the same identifiers.
    EXPECT_EQ(Sim::NvmeNamespaceEui("NVM0000C1", 1), Sim::NvmeNamespaceEui("NVM0000C1", 1));
}

}  // namespace
