// The readers of drives on host bus adapters over the answers of the drive
// and the NVMe adapter: the SATA reader (IDENTIFY DEVICE through ATA
// PASS-THROUGH), the SAS reader (INQUIRY, vital product data pages 00h,
// 83h, 80h and B1h, MODE SENSE, READ CAPACITY (10) and (16)), for a SAS or
// an NVMe drive, and the NVMe reader (Identify Controller and Identify
// Namespace of the namespace the volume's node names), through the stand-in
// driver on the volume's and the adapter's nodes.
//
// The NVMe namespace's folder leads to a controller folder whose serial
// number, model and firmware revision files (the kernel's copy, read when
// Identify Controller fails) hold what the input gives.
//
// Promises checked: a SATA drive kept has a block size of 512 or 4096; a
// SAS drive not kept has no WWID; an NVMe block size is a power of two with
// a WWID of 16 digits; an NVMe drive kept after a failed Identify
// Controller has a serial number without control characters or surrounding
// blanks; a drive with total blocks has marketing blocks.

#include <memory>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "MemoryPlatform.h"
#include "FreshCommandCache.h"
#include "StandInDriver.h"
#include "command/cache/CommandCache.h"
#include "command/CommandMod.h"
#include "sim/targets/DriveData.h"
#include "sim/drivers/NvmeDevice.h"
#include "sim/targets/SasDrive.h"
#include "sim/drivers/ScsiDevice.h"
#include "sim/targets/ScsiTarget.h"
#include "storage/devices/controllers/HostBusAdapter.h"
#include "storage/devices/drives/NonVelaArrayPhysicalDrive.h"
#include "storage/StorageMod.h"
#include "storage/discovery/host/DiscoverNonVelaArrayPhysicalDrive.h"
#include "storage/vocabulary/PhysicalDriveIdentityVocabulary.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"
#include "sysmod/discovery/DeviceInfo.h"

namespace HostDrives {

using namespace Fuzz;

namespace {

namespace PD = Interface::StorageMod::PhysicalDrive;
using DevicePtr = Common::shared_ptr<Core::Device>;

const char* const DRIVE_NODE = "/dev/sdr";
const char* const ADAPTER_NODE = "/dev/nvme9";
// Volumes of the NVMe reader: namespace 1 and namespace 2.
const char* const NVME_VOLUMES[] = {"/dev/nvme9n1", "/dev/nvme9n2"};
const std::string NVME_CONTROLLER = "/sys/devices/pci0000:00/0000:00:09.0/nvme/nvme9";

enum Reader : std::uint16_t { SATA, SAS, SAS_NVME, NVME, READERS };

Nodes& Fixed()
{
    static Nodes* nodes = [] {
        Interface::CommandMod::InitializeModule(false);
        Interface::StorageMod::InitializeModule();
        FixedTree([](Sim::SimulatedPlatform& simulated) {
            simulated.AddDeviceNode(DRIVE_NODE, nullptr);
            simulated.AddDeviceNode(ADAPTER_NODE, nullptr);
        });
        auto* made = new Nodes;
        made->Add(DRIVE_NODE);
        made->Add(ADAPTER_NODE);
        return made;
    }();
    return *nodes;
}

std::string DeviceInfo(const std::string& node, const std::string& busType, const std::string& baseId = "")
{
    Core::SysMod::DeviceInfoArray fields;
    fields[Core::SysMod::DEVICE_INFO_BASE_ID] = baseId;
    fields[Core::SysMod::DEVICE_INFO_NODE] = node;
    fields[Core::SysMod::DEVICE_INFO_BUS_TYPE] = busType;
    return Core::SysMod::toDeviceInfo(fields);
}

// The namespace's folder and the controller's identity files, from the input.
std::string NvmeFolders(Input& input, const std::string& volume)
{
    MemoryPlatform& memory = FixedTree();
    const std::string space = NVME_CONTROLLER + volume.substr(volume.rfind('/'));
    memory.AddDirectory(space);
    memory.Link(space + "/device", NVME_CONTROLLER);
    for (const char* name : {"serial", "model", "firmware_rev"}) {
        memory.Write(NVME_CONTROLLER + "/" + name, input.Chunk());
    }
    return space;
}

bool HasControlOrEdgeBlank(const std::string& text)
{
    for (const char c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            return true;
        }
    }
    return !text.empty() && (text.front() == ' ' || text.back() == ' ');
}

bool IdentifyControllerFailed(const DevicePtr& drive)
{
    for (const auto& entry : dynamic_cast<Schema::NonVelaArrayPhysicalDrive&>(*drive).identityFailures().entries()) {
        if (entry.structure == "IDENTIFY_CONTROLLER") {
            return true;
        }
    }
    return false;
}

void Run(Input& input, bool fuzzing)
{
    Nodes& nodes = Fixed();
    const auto reader = static_cast<Reader>(input.Pick(READERS));
    const std::string nvmeVolume = NVME_VOLUMES[input.Pick(2)];
    const std::string adapterInfo = DeviceInfo(ADAPTER_NODE, "NVME");
    const std::string volumeInfo = reader == NVME ? DeviceInfo(nvmeVolume, "NVME", NvmeFolders(input, nvmeVolume))
                                                  : DeviceInfo(DRIVE_NODE, reader == SATA ? "SCSIPT" : "SCSI");
    FreshCommandCache({adapterInfo, volumeInfo});
    if (fuzzing) {
        nodes.Driver().Script(&input);
    }
    const DevicePtr adapter(new Schema::HostBusAdapter(adapterInfo));
    const DevicePtr drive(new Schema::NonVelaArrayPhysicalDrive(volumeInfo, adapterInfo));
    Operations::DiscoverNonVelaArrayPhysicalDrive discovery;
    switch (reader) {
    case SATA:
        if (discovery.ReadSATADeviceInfo(drive)) {
            const std::string size = drive->getValueFor(PD::ATTR_NAME_BLOCK_SIZE);
            FUZZ_CHECK(size == "512" || size == "4096", "a SATA block size of " + size);
        }
        break;
    case SAS:
    case SAS_NVME:
        if (!discovery.ReadSASDeviceInfo(drive, reader == SAS_NVME, false)) {
            FUZZ_CHECK(!drive->hasAttribute(PD::ATTR_NAME_WWID), "a drive not kept with a WWID");
        }
        break;
    default:
        if (discovery.ReadNVMEDeviceInfo(adapter, drive, volumeInfo) && IdentifyControllerFailed(drive)) {
            const std::string serial = drive->getValueFor(PD::ATTR_NAME_SERIAL_NUMBER);
            FUZZ_CHECK(!serial.empty() && !HasControlOrEdgeBlank(serial), "the kernel's serial number as " + serial);
        }
        if (drive->hasAttribute(PD::ATTR_NAME_BLOCK_SIZE)) {
            const std::string size = drive->getValueFor(PD::ATTR_NAME_BLOCK_SIZE);
            const unsigned long long bytes = std::stoull(size);
            FUZZ_CHECK(bytes != 0 && (bytes & (bytes - 1)) == 0, "an NVMe block size of " + size);
            FUZZ_CHECK(drive->getValueFor(PD::ATTR_NAME_WWID).size() == 16, "an NVMe WWID not of 16 digits");
        }
        break;
    }
    if (drive->hasAttribute(PD::ATTR_NAME_TOTAL_BLOCKS)) {
        FUZZ_CHECK(!drive->getValueFor(PD::ATTR_NAME_MARKETING_BLOCKS).empty(), "total blocks without marketing blocks");
    }
    nodes.Driver().Script(nullptr);
    SetCommandCacheState(false);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Input input(data, size);
    Run(input, true);
    return 0;
}

std::vector<std::string> Fuzz::Seeds()
{
    Nodes& nodes = Fixed();
    std::vector<std::string> seeds;
    for (std::uint16_t reader = SATA; reader < READERS; ++reader) {
        for (std::uint16_t variant = 0; variant < 2; ++variant) {
            // A drive with a WWID, a serial number and a rotation rate; an
            // NVMe adapter with two namespaces (512- and 4096-byte blocks).
            auto drive = std::make_shared<Sim::SasDrive>("SIMVEND", variant == 0 ? "SIM SAS DRIVE" : "SIM SATA SSD",
                                                         variant == 0 ? 0x200000 : 0x1FFFFFFFFull);
            drive->SetVpdPage(0x80, {0x00, 0x80, 0x00, 0x08, 'S', 'I', 'M', 'S', 'N', '0', '0', '7'});
            drive->SetVpdPage(0x83, {0x00, 0x83, 0x00, 0x0C, 0x01, 0x03, 0x00, 0x08,
                                     0x50, 0x00, 0xC5, 0x00, 0x12, 0x34, 0x56, 0x78});
            drive->SetVpdPage(0xB1, {0x00, 0xB1, 0x00, 0x3C, 0x00, static_cast<std::uint8_t>(variant == 0 ? 0x1C : 0x01)});
            if (variant == 1) {
                drive->SetBlockLength(4096);
            }
            Sim::AtaIdentity identity;
            identity.model = "SIM SATA DRIVE 1TB";
            identity.serial = "SIMSATA0001";
            identity.firmware = variant == 0 ? "SIMFW001" : "1.2";
            identity.worldWideName = 0x5000C50012345678ull;
            identity.sectors = 1953525168;
            identity.longLogicalSectors = variant == 1;
            identity.rotationRate = variant == 0 ? 7200 : 1;
            drive->SetIdentifyData(Sim::AtaIdentifyData(identity));
            auto node = std::make_shared<Sim::ScsiDevice>();
            Sim::Attach(*node, drive);
            auto nvme = std::make_shared<Sim::NvmeDevice>("SIMNVME0042", "SIM NVME DRIVE");
            nvme->AddNamespace(1, 2048);
            Sim::NvmeNamespaceData large;
            large.blocks = 0x100000;
            large.lbaDataSize = 12;
            large.eui = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77};
            nvme->AddNamespace(2, large);
            Seed recording;
            nodes.Record(DRIVE_NODE, node, recording);
            nodes.Record(ADAPTER_NODE, nvme, recording);
            Seed prefix;
            prefix.Put(reader).Put(variant);
            seeds.push_back(nodes.Recorded(prefix, recording, [](Input& input) { Run(input, false); }));
        }
    }
    return seeds;
}

}  // namespace HostDrives
