// Storage adapter discovery over hostile sysfs files, /proc/devices, the PCI
// ID database and driver answers. The tree (two PCI functions, one with a
// SCSI host and an array controller unit, the other a SAS adapter, and a
// SCSI host of its own) is built once; every run rewrites the files the
// input supplies, binds the first function to a driver the input names,
// lets the input choose each adapter's mode, and answers the nodes' requests
// (driver version, PCI information, INQUIRY, aacraid adapter information,
// CSMI configuration) through the stand-in driver.
//
// Promise checked: every adapter string has exactly 28 fields.

#include <sys/sysmacros.h>

#include <string>

#include "FuzzSupport.h"
#include "StandInDriver.h"
#include "common/containers/List.h"
#include "sim/machines/DiscoveryTargets.h"
#include "sim/platform/SystemTree.h"
#include "sim/drivers/AacDevice.h"
#include "sysmod/csmi/CSMIRecords.h"
#include "sysmod/transport/IoctlRequests.h"
#include "sysmod/discovery/StorageAdapterDiscovery.h"

namespace AdapterDiscovery {

using namespace Core::SysMod;
using namespace Fuzz;
using namespace Interface::SysMod::Discovery;

namespace {

const char* const DRIVERS[] = {"tlrix", "kvsd", "smartpqi", "aacraid", "nvme", "mpt2sas", "ahci", "simx"};
constexpr unsigned DRIVER_COUNT = sizeof DRIVERS / sizeof DRIVERS[0];
constexpr unsigned AAC_MAJOR = 251;

struct Tree {
    std::string functions[2];
    std::string hostNames[2];  // proc_name files
    std::string unitType;
    Nodes nodes;
};

Tree& Fixed()
{
    static Tree* tree = [] {
        auto* made = new Tree;
        FixedTree([made](Sim::SimulatedPlatform& simulated) {
            Sim::FileTree& files = simulated.Tree();
            for (unsigned i = 0; i < 2; ++i) {
                Sim::PciFunction function;
                function.address = i == 0 ? "0000:03:00.0" : "0000:04:00.0";
                function.driver = i == 0 ? "simx" : "mpt2sas";
                made->functions[i] = Sim::AddPciFunction(files, function);
            }
            for (const char* driver : DRIVERS) {
                files.AddDirectory(std::string("/sys/bus/pci/drivers/") + driver);
            }
            const std::string host = Sim::AddScsiHost(files, made->functions[0], 0, "sim");
            made->hostNames[0] = host + "/scsi_host/host0/proc_name";
            Sim::ScsiUnit unit;
            unit.type = 12;  // storage array controller
            unit.genericName = "sg0";
            const std::string device = Sim::AddScsiDevice(files, host, unit);
            made->unitType = device + "/type";
            files.AddFile(made->functions[0] + "/disk0/block:tlrix!c0d0/dev", "104:0\n");
            files.AddDirectory(made->functions[0] + "/nvme/nvme0");
            const std::string virtualHost = Sim::AddScsiHost(files, "/sys/devices/platform/simvr", 7, "qvvr");
            made->hostNames[1] = virtualHost + "/scsi_host/host7/proc_name";
            files.AddFile("/proc/devices", "");
            files.AddFile("/usr/share/misc/pci.ids", "");
            for (const char* node : {"/dev/sg0", "/dev/tlrix/c0d0", "/dev/nvme0", "/dev/mpt2ctl"}) {
                simulated.AddDeviceNode(node, nullptr);
            }
        });
        for (const char* node : {"/dev/sg0", "/dev/tlrix/c0d0", "/dev/nvme0", "/dev/mpt2ctl"}) {
            made->nodes.Add(node);
        }
        // The node the aacraid lookup makes reaches the stand-in too.
        made->nodes.AddNumber("aac", makedev(AAC_MAJOR, 0));
        return made;
    }();
    return *tree;
}

// The mode of each candidate comes from the input, in the order of the
// calls (between the driver's answers). For a seed the choices are given
// and written into the recording at their place.
class ChosenModes : public StorageAdapterDiscoveryPredicate {
public:
    explicit ChosenModes(Fuzz::Input& input) : m_input(&input) {}
    ChosenModes(std::vector<std::uint8_t> choices, Fuzz::Seed& recording)
        : m_choices(std::move(choices)), m_recording(&recording)
    {
    }
    bool CanDiscoverStorageAdapter(const DeviceInfoArray&, EnStorageAdapterType& mode) override
    {
        static const EnStorageAdapterType modes[] = {STORAGE_ADAPTER_RAID,          STORAGE_ADAPTER_RAID_BSG_ONLY,
                                                     STORAGE_ADAPTER_AACRAID,       STORAGE_ADAPTER_PQI,
                                                     STORAGE_ADAPTER_PQI_SIS_DRIVER, STORAGE_ADAPTER_CSMI,
                                                     STORAGE_ADAPTER_NVME,          STORAGE_ADAPTER_GENERIC};
        std::uint8_t choice = 7;
        if (m_input != nullptr) {
            choice = m_input->Take<std::uint8_t>();
        } else {
            if (m_next < m_choices.size()) {
                choice = m_choices[m_next++];
            }
            m_recording->Put(choice);
        }
        mode = modes[choice % 8];
        return choice < 0xF0;
    }

private:
    Fuzz::Input* m_input = nullptr;
    std::vector<std::uint8_t> m_choices;
    std::size_t m_next = 0;
    Fuzz::Seed* m_recording = nullptr;
};

// One run: the files from the input, then discovery with the modes chosen
// by `predicate`.
void Run(Fuzz::Input& input, bool fuzzing, StorageAdapterDiscoveryPredicate* chosen = nullptr)
{
    Tree& tree = Fixed();
    MemoryPlatform& files = FixedTree();
    const char* const names[] = {"class", "vendor", "device", "subsystem_vendor", "subsystem_device"};
    for (const std::string& function : tree.functions) {
        for (const char* name : names) {
            Rewrite(function + "/" + name, input.Chunk());
        }
    }
    const std::string driver = DRIVERS[input.Pick(DRIVER_COUNT)];
    files.Link(tree.functions[0] + "/driver", "/sys/bus/pci/drivers/" + driver);
    for (const std::string& procName : tree.hostNames) {
        Rewrite(procName, input.Chunk());
    }
    Rewrite(tree.unitType, input.Chunk());
    Rewrite("/proc/devices", input.Chunk());
    Rewrite("/usr/share/misc/pci.ids", input.Chunk());
    // The aacraid lookup makes its node afresh every run.
    files.Unlink("/dev/aac0");
    if (fuzzing) {
        tree.nodes.Driver().Script(&input);
    }

    ChosenModes fromInput(input);
    Common::list<std::string> lists[4];
    DiscoverStorageAdapters(lists[0], lists[1], lists[2], lists[3], chosen != nullptr ? *chosen : fromInput);
    for (const Common::list<std::string>& list : lists) {
        for (const std::string& adapter : list) {
            FUZZ_CHECK(Separators(adapter) == 27, "an adapter string without 28 fields: " + adapter);
        }
    }
    tree.nodes.Driver().Script(nullptr);
}

std::vector<std::uint8_t> CsmiConfiguration(std::uint8_t bus)
{
    // The controller configuration: bus, device and function at 20..22,
    // slot at 16, serial at 52, firmware and BIOS revisions at 134 and 142.
    std::vector<std::uint8_t> payload(CSMI_CNTLR_CONFIG_BUFFER_SIZE - sizeof(CSMIIoctlHeader), 0);
    payload[16] = 3;
    payload[20] = bus;
    const std::string serial = "SIMSAS0001";
    std::copy(serial.begin(), serial.end(), payload.begin() + 52);
    payload[134] = 2;
    payload[142] = 7;
    return payload;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz::Input input(data, size);
    Run(input, true);
    return 0;
}

std::vector<std::string> Fuzz::Seeds()
{
    Tree& tree = Fixed();
    std::vector<std::string> seeds;
    const char* const database =
        "# PCI ID database\n9005  Sim Vendor\n\t028f  Sim RAID Controller\n\t\t9005 0800  Sim Board\n"
        "1000  Sim SAS\n\t0097  Sim SAS HBA\nC 01  Mass storage controller\n";
    // Each driver, each function in the mode that fits it.
    for (std::uint16_t driver = 0; driver < DRIVER_COUNT; ++driver) {
        Seed prefix;
        const char* const ids[2][5] = {{"0x010400\n", "0x9005\n", "0x028f\n", "0x9005\n", "0x0800\n"},
                                       {"0x010700\n", "0x1000\n", "0x0097\n", "0x1000\n", "0x3090\n"}};
        for (const auto& function : ids) {
            for (const char* text : function) {
                prefix.Chunk(text);
            }
        }
        prefix.Put<std::uint16_t>(driver).Chunk(driver == 3 ? "aacraid\n" : "sim\n").Chunk("qvvr\n").Chunk("12\n");
        prefix.Chunk("Character devices:\n  1 mem\n251 aac\n\nBlock devices:\n  8 sd\n").Chunk(database);

        Seed recording;
        auto controller = std::make_shared<Sim::CissController>(Sim::VpdData{0x0C, "SIMV", "RAID", "CTRLSERIAL01", {}});
        auto raidNode = std::make_shared<Sim::RaidAdapterNode>(controller);
        raidNode->SetDriverVersion(0x060F0B00);
        raidNode->SetPciInfo(3, 0, 0);
        tree.nodes.Record("/dev/sg0", raidNode, recording);
        tree.nodes.Record("/dev/tlrix/c0d0", raidNode, recording);
        auto sas = std::make_shared<Sim::SasAdapterNode>();
        sas->SetPayload(REQUEST_CSMI_GET_CNTLR_CONFIG, CsmiConfiguration(4));
        tree.nodes.Record("/dev/mpt2ctl", sas, recording);
        auto aac = std::make_shared<Sim::AacDevice>();
        aac->SetAdapterOptions(1u << 16);
        aac->SetVirtualDevice(0, 1, 0);
        tree.nodes.Record("aac", aac, recording);

        // The modes: RAID, aacraid, PQI, CSMI or generic by the driver; the
        // SAS function through CSMI; the qvvr host as a RAID controller.
        static const std::uint8_t modes[] = {0, 0, 3, 2, 6, 5, 7, 7};
        ChosenModes chosen({modes[driver], 5, 0}, recording);
        seeds.push_back(tree.nodes.Recorded(prefix, recording, [&](Input& input) { Run(input, false, &chosen); }));
    }
    return seeds;
}

}  // namespace AdapterDiscovery
