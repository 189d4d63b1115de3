// Runs inside the test guest: the drive-level readers on real nodes, and
// server discovery on the real firmware tables. One JSON object per line:
//   - every SCSI disk, through its sg node ("node"): the sanitize
//     capability reader and status reader of its protocol, SAS or (the ATA
//     disks) SATA ("command": "sas-capability", "sas-status",
//     "sata-capability", "sata-status"). Each line carries the capability
//     flags or the four status outputs, and "trace": the CDBs the reader
//     sent, as the command trace logged them;
//   - the reserved information sector areas listed in /bed/config.sh
//     (RIS_AREAS='<first block>:<blocks> ...'), read from the disk whose
//     model in sysfs is RIS_DISK_PRODUCT ("command": "ris"): validity, drive
//     index, box, bay, controller serial, and the reads' CDBs;
//   - server discovery attached by name to the root and slot discovery to
//     servers, then a re-enumeration of the root ("command": "server" and
//     "slot"): the attributes found.
// Exits 0 when everything was attempted; the host-side checks judge.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "CommandTrace.h"
#include "GuestSupport.h"
#include "command/ata/ATASanitize.h"
#include "command/CommandMod.h"
#include "command/ata/ConcreteATADevice.h"
#include "command/scsi/ConcreteSCSIDevice.h"
#include "core/MIRTMod.h"
#include "core/MIRTModVocabulary.h"
#include "core/tree/ModRoot.h"
#include "core/tree/ReenumeratePredicate.h"
#include "storage/StorageMod.h"
#include "storage/drive/DriveSanitize.h"
#include "storage/drive/RIS.h"
#include "storage/drive/RISRecord.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"
#include "storage/vocabulary/ServerVocabulary.h"
#include "storage/vocabulary/SlotVocabulary.h"
#include "sysmod/discovery/StorageVolumeDiscovery.h"

using Core::SysMod::DeviceInfoArray;
using Guest::JsonLine;
namespace PD = Interface::StorageMod::PhysicalDrive;

namespace {

using Trace = Guest::CommandTrace;

std::string Flags(const DriveSanitize::Capability& c)
{
    std::string flags;
    for (bool flag : {c.mEraseSupported, c.mCryptoScrambleSupported, c.mBlockEraseSupported, c.mOverwriteSupported,
                      c.mWhitelisted, c.mUnrestrictedSupported}) {
        flags += flag ? '1' : '0';
    }
    return flags;
}

void Capability(const std::string& node, const char* command, const DriveSanitize::Capability& capability,
                Trace& trace)
{
    JsonLine()
        .Text("node", node)
        .Text("command", command)
        .Text("flags", Flags(capability))
        .Number("estimatedTime", capability.mEstimatedEraseTime)
        .Number("cryptoTime", capability.mCryptoScrambleEraseTime)
        .Text("trace", trace.Cdbs())
        .Print();
}

// A status reader's outputs, from marks that show what it left alone.
template <class Reader>
void Status(const std::string& node, const char* command, Reader read)
{
    std::string status = "-", eraseStatus = "-", pattern = "-";
    unsigned short percent = 999;
    Trace trace;
    read(DriveSanitize::EraseStatus{status, eraseStatus, pattern, percent});
    JsonLine()
        .Text("node", node)
        .Text("command", command)
        .Text("status", status)
        .Text("eraseStatus", eraseStatus)
        .Text("pattern", pattern)
        .Number("percent", percent)
        .Text("trace", trace.Cdbs())
        .Print();
}

// The readers of the disk's protocol, as Sanitize chooses them.
void Readers(const std::string& node, const std::string& handle, bool ata)
{
    ConcreteSCSIDevice scsi(handle);
    ConcreteATADevice atad(handle);
    if (!ata) {
        DriveSanitize::Capability capability;
        Trace trace;
        DriveSanitize::ReadSAS(scsi, PD::ATTR_VALUE_INTERFACE_SAS, capability);
        Capability(node, "sas-capability", capability, trace);
        Status(node, "sas-status", [&](DriveSanitize::EraseStatus out) { DriveSanitize::ReadStatusSAS(scsi, out); });
        return;
    }
    {
        DriveSanitize::Capability capability;
        Trace trace;
        DriveSanitize::ReadSATA(atad, PD::ATTR_VALUE_INTERFACE_SATA, capability);
        Capability(node, "sata-capability", capability, trace);
    }
    Status(node, "sata-status", [&](DriveSanitize::EraseStatus out) { DriveSanitize::ReadStatusSATA(atad, out); });
    // The registers the status reader decoded, for the host to compare.
    ATAGetSanitizeStatus status;
    status(atad);
    JsonLine()
        .Text("node", node)
        .Text("command", "sata-status-registers")
        .Text("registers", status.ResultRegisters())
        .Number("senseResponseCode", status.Request().senseResponseCode)
        .Print();
}

// A value of /bed/config.sh (KEY=VALUE or KEY='VALUE'); "" when absent.
std::string ConfigValue(const std::string& key)
{
    std::ifstream config("/bed/config.sh");
    std::string line;
    while (std::getline(config, line)) {
        if (line.compare(0, key.size() + 1, key + "=") == 0) {
            std::string value = line.substr(key.size() + 1);
            if (value.size() >= 2 && value.front() == '\'' && value.back() == '\'') {
                value = value.substr(1, value.size() - 2);
            }
            return value;
        }
    }
    return "";
}

void ReservedAreas(const std::string& node, const std::string& handle)
{
    ConcreteSCSIDevice scsi(handle);
    std::istringstream areas(ConfigValue("RIS_AREAS"));
    std::string area;
    while (areas >> area) {
        const std::size_t colon = area.find(':');
        const std::uint64_t first = std::stoull(area.substr(0, colon));
        const std::uint64_t blocks = std::stoull(area.substr(colon + 1));
        std::vector<std::uint8_t> bytes;
        Trace trace;
        const bool read = RIS::ReadArea(scsi, first, blocks, 512, bytes);
        const RISRecord record(bytes.data(), bytes.size());
        const std::uint8_t index = record.DriveIndex();
        JsonLine()
            .Text("node", node)
            .Text("command", "ris")
            .Number("first", first)
            .Number("blocks", blocks)
            .Bool("read", read)
            .Bool("valid", record.IsValid())
            .Number("index", index)
            .Number("box", static_cast<unsigned>(record.BoxIndex(index)))
            .Number("bay", static_cast<unsigned>(record.BayInBox(index)))
            .Text("serial", record.CtrlSerialNumber())
            .Text("trace", trace.Cdbs())
            .Print();
    }
}

void Servers()
{
    Interface::MIRTMod::InitializeModule(false, false);
    Interface::CommandMod::InitializeModule(false);
    Interface::StorageMod::InitializeModule();
    Core::Device::RegisterOperation(Interface::MIRTMod::ModRoot::ATTR_VALUE_TYPE_MOD_ROOT,
                                    Interface::StorageMod::Server::OPERATION_DISCOVER_SERVER);
    Core::Device::RegisterOperation(Interface::StorageMod::Server::ATTR_VALUE_TYPE_SERVER,
                                    Interface::StorageMod::Slot::OPERATION_DISCOVER_SLOTS);
    const Common::shared_ptr<Core::Device> root = (new Schema::ModRoot())->getDevicePtr();
    root->Reenumerate(Core::Device::ReenumeratePredicate());
    namespace SV = Interface::StorageMod::Server;
    namespace SL = Interface::StorageMod::Slot;
    for (const Common::shared_ptr<Core::Device>& child : root->childSnapshot()) {
        if (!child->hasAttributeAndIs(Interface::MIRTMod::Device::ATTR_NAME_TYPE, SV::ATTR_VALUE_TYPE_SERVER)) {
            continue;
        }
        JsonLine line;
        line.Text("command", "server").Text("identity", child->toString());
        for (const char* name : {SV::ATTR_NAME_SMBIOS_VERSION, SV::ATTR_NAME_BIOS_VENDOR, SV::ATTR_NAME_BIOS_VERSION,
                                 SV::ATTR_NAME_BIOS_RELEASE_DATE, SV::ATTR_NAME_PRODUCT_MANUFACTURER,
                                 SV::ATTR_NAME_PRODUCT_NAME, SV::ATTR_NAME_PRODUCT_VERSION,
                                 SV::ATTR_NAME_PRODUCT_SERIAL_NUMBER, SV::ATTR_NAME_PRODUCT_SKU,
                                 SV::ATTR_NAME_PRODUCT_FAMILY, SV::ATTR_NAME_PROCESSOR_SOCKETS}) {
            if (child->hasAttribute(name)) {
                line.Text(name, child->getValueFor(name));
            }
        }
        line.Print();
        for (const Common::shared_ptr<Core::Device>& slot : child->childSnapshot()) {
            JsonLine slotLine;
            slotLine.Text("command", "slot").Text("identity", slot->toString());
            for (const char* name : {SL::ATTR_NAME_SLOT_TYPE, SL::ATTR_NAME_SLOT_IN_USE, SL::ATTR_NAME_SLOT_ID,
                                     SL::ATTR_NAME_SLOT_BUS, SL::ATTR_NAME_SLOT_DEVICE_FUNCTION}) {
                if (slot->hasAttribute(name)) {
                    slotLine.Text(name, slot->getValueFor(name));
                }
            }
            slotLine.Print();
        }
    }
    std::printf("server discovery done\n");
}

}  // namespace

int main()
{
    const std::string risProduct = ConfigValue("RIS_DISK_PRODUCT");
    const Guest::Adapters adapters = Guest::DiscoverAdapters();
    // A disk belongs to its PCI function's adapter and to its SCSI host's:
    // each is read once, through its sg node.
    std::set<std::string> done;
    for (const auto& [list, adapter] : adapters.All()) {
        Common::list<std::string> volumes;
        Interface::SysMod::Discovery::DiscoverStorageVolumes(adapter, volumes);
        for (const std::string& volume : volumes) {
            DeviceInfoArray fields = Guest::Fields(volume);
            const std::string& base = fields[Core::SysMod::DEVICE_INFO_BASE_ID];
            const std::size_t block = base.rfind("/block/");
            if (fields[Core::SysMod::DEVICE_INFO_BUS_TYPE] == "NVME" || block == std::string::npos ||
                !done.insert(fields[Core::SysMod::DEVICE_INFO_NODE]).second) {
                continue;
            }
            for (const std::string& sg : Guest::ListDirectory(base.substr(0, block) + "/scsi_generic")) {
                fields[Core::SysMod::DEVICE_INFO_NODE] = "/dev/" + sg;
                fields[Core::SysMod::DEVICE_INFO_PROTOCOL_TYPE] = std::string("5");
                const std::string handle = Core::SysMod::toDeviceInfo(fields);
                const std::string device = base.substr(0, block);
                Readers("/dev/" + sg, handle, Guest::ReadAttribute(device + "/vendor") == "ATA");
                if (!risProduct.empty() && Guest::ReadAttribute(device + "/model") == risProduct) {
                    ReservedAreas("/dev/" + sg, handle);
                }
            }
        }
    }
    Servers();
    return 0;
}
