// A drive built from its description answers every road discovery takes
// with the same facts: behind a generic adapter and behind a CSMI adapter
// (INQUIRY of the translating layer, the VPD pages, IDENTIFY DEVICE) it
// gives one serial number, one firmware revision, one capacity and one kind
// of medium.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "sim/targets/DriveData.h"
#include "sim/targets/SasDrive.h"
#include "storage/HostDiscoveryTestSupport.h"
#include "storage/vocabulary/PhysicalDriveIdentityVocabulary.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"

namespace {

using namespace StorageTest;
using DevicePtr = ControllerDiscoveryBench::DevicePtr;
namespace PD = Interface::StorageMod::PhysicalDrive;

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

}  // namespace
