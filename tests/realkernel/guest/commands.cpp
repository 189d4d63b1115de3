// Runs inside the test guest: sends the command layer's identification
// commands to every volume and NVMe controller that discovery finds, through
// the device senders, the command cache and the system layer's entry points,
// and prints what came back, decoded, one JSON object per line:
//   - SCSI volumes, addressed by the volume's own device-info string and by
//     handles naming its sg and its bsg node: standard INQUIRY, the VPD
//     pages 00h, 80h and 83h, READ CAPACITY (10) and (16);
//   - SATA volumes: IDENTIFY DEVICE through ATA PASS-THROUGH;
//   - NVMe controllers: Identify Controller, the active namespace list,
//     Identify Namespace for each, the SMART / health log page, and a log
//     page the controller refuses;
//   - through each sg node: LOG SENSE of the supported pages, which some
//     targets refuse;
//   - the generic adapters themselves (node "adapter <sysfs path>"):
//     standard INQUIRY.
// Every line carries "ok" (the command's result), the statuses and the
// low-level status.
//
// Exits 0 when every command was attempted (failures are reported, not
// fatal: the host-side checks judge them).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "GuestSupport.h"
#include "command/ata/ATAIdentify.h"
#include "command/ata/ConcreteATADevice.h"
#include "command/nvme/ConcreteNVMEDevice.h"
#include "command/nvme/NVMEGetLogPage.h"
#include "command/nvme/NVMEIdentify.h"
#include "command/nvme/NVMEStructures.h"
#include "command/scsi/ConcreteSCSIDevice.h"
#include "command/scsi/ReadCapacity.h"
#include "command/scsi/ScsiInquiry.h"
#include "command/scsi/VPDPage83.h"
#include "common/text/Concat.h"
#include "sysmod/discovery/StorageVolumeDiscovery.h"

using Core::SysMod::DeviceInfoArray;
using Guest::JsonLine;

namespace {

constexpr unsigned TIMEOUT_SECONDS = 10;

// The three senders of one handle, as a drive found through a volume
// carries them.
struct Sender {
    explicit Sender(const std::string& handle) : scsi(handle), ata(handle), nvme(handle) {}
    ConcreteSCSIDevice scsi;
    ConcreteATADevice ata;
    ConcreteNVMEDevice nvme;
};

// One way of addressing a SCSI device: the node and a name for the road.
struct Target {
    std::string node;
    const char* via;  // "volume", "sg", "bsg" or "adapter"
    std::string deviceInfo;
};

JsonLine Line(const Target& target, const char* command, bool ok, const SCSIStatus& status)
{
    JsonLine line;
    line.Text("node", target.node)
        .Text("via", target.via)
        .Text("command", command)
        .Bool("ok", ok)
        .Number("status", status.bScsiStatus())
        .Number("lowLevelStatus", static_cast<std::uint32_t>(status.i32LowLevelStatus()));
    if (status.bScsiStatus() != 0) {
        line.Number("senseKey", status.bSenseKey()).Number("asc", status.bASC()).Number("ascq", status.bASCQ());
    }
    return line;
}

template <class Command, class Device>
bool Run(Command& command, Device& device)
{
    command.SetTimeout(TIMEOUT_SECONDS);
    return command(device);
}

void Inquiry(const Target& target, Sender& sender)
{
    _StandardInquiry data{};
    ReportStandardInquiry inquiry(data);
    const bool ok = Run(inquiry, sender.scsi);
    JsonLine line = Line(target, "inquiry", ok, inquiry);
    if (ok) {
        line.Number("peripheralType", data.bPeripheral & 0x1f)
            .Text("vendor", std::string(data.sVendorID, sizeof data.sVendorID))
            .Text("product", std::string(data.sProductID, sizeof data.sProductID))
            .Text("revision", std::string(data.sProductRevisionLevel, sizeof data.sProductRevisionLevel));
    }
    line.Print();
}

void VpdPages(const Target& target, Sender& sender)
{
    std::uint8_t list[255] = {};
    SCSIReadVPDPage supported(list, sizeof list, 0x00);
    bool ok = Run(supported, sender.scsi);
    JsonLine line = Line(target, "vpd-00", ok, supported);
    if (ok) {
        std::vector<unsigned> pages;
        for (std::size_t i = 0; i < list[3] && 4 + i < sizeof list; ++i) {
            pages.push_back(list[4 + i]);
        }
        line.Numbers("pages", pages);
    }
    line.Print();

    _VPD_PAGE_80 page80{};
    VPDPage80 serial(page80);
    ok = Run(serial, sender.scsi);
    line = Line(target, "vpd-80", ok, serial);
    if (ok) {
        line.Text("serial",
                  std::string(page80.sSerialNumber, std::min<std::size_t>(page80.bPageLength, sizeof page80.sSerialNumber)));
    }
    line.Print();

    // Every designator: "type:codeset:hex".
    VPDPage83 identification;
    ok = Run(identification, sender.scsi);
    line = Line(target, "vpd-83", ok, identification);
    if (ok) {
        std::string designators;
        for (const DEVICE_IDENTIFICATION& d : identification) {
            const auto* const identifier = reinterpret_cast<const std::uint8_t*>(d.identifier.data());
            Common::Append(designators, {designators.empty() ? "" : " ", std::to_string(d.identifierType), ":",
                                         std::to_string(d.codeSet), ":", Guest::Hex(identifier, d.identifier.size())});
        }
        line.Text("designators", designators);
    }
    line.Print();
}

void ReadCapacity(const Target& target, Sender& sender)
{
    READ_CAPACITY_10 data10{};
    SCSIReadCapacity10 capacity10(0, data10);
    bool ok = Run(capacity10, sender.scsi);
    JsonLine line = Line(target, "read-capacity-10", ok, capacity10);
    if (ok) {
        line.Number("lastBlock", data10.dwReturnedLogicalBlockAddress).Number("blockLength", data10.dwBlockLength);
    }
    line.Print();

    READ_CAPACITY_16 data16{};
    SCSIReadCapacity16 capacity16(0, data16);
    ok = Run(capacity16, sender.scsi);
    line = Line(target, "read-capacity-16", ok, capacity16);
    if (ok) {
        line.Number("lastBlock", data16.qwReturnedLogicalBlockAddress).Number("blockLength", data16.dwBlockLength);
    }
    line.Print();
}

// LOG SENSE of the supported log pages (cumulative values), as sg_logs
// asks for it: no command object of the project sends it yet. QEMU's own
// disks refuse it; scsi_debug answers.
class LogSense : public ScsiCommand {
public:
    bool sendCommand(SCSIDevice& device) override
    {
        std::uint8_t cdb[10] = {0x4d, 0, 0x40, 0, 0, 0, 0, 0, sizeof answer, 0};
        return SendCdb(device, cdb, sizeof cdb, Interface::SysMod::Command::TRANSFER_TYPE_IN, answer, sizeof answer);
    }
    std::uint8_t answer[255] = {};
};

void SupportedLogPages(const Target& target, Sender& sender)
{
    LogSense logSense;
    const bool ok = Run(logSense, sender.scsi);
    JsonLine line = Line(target, "log-sense", ok, logSense);
    if (ok) {
        std::vector<unsigned> pages;
        const std::size_t length = std::min<std::size_t>(Guest::BigEndian(&logSense.answer[2], 2), 251);
        for (std::size_t i = 0; i < length; ++i) {
            pages.push_back(logSense.answer[4 + i]);
        }
        line.Numbers("pages", pages);
    }
    line.Print();
}

void AtaIdentify(const Target& target, Sender& sender)
{
    ATAIdentify identify;
    const bool ok = Run(identify, sender.ata);
    JsonLine line;
    line.Text("node", target.node)
        .Text("via", target.via)
        .Text("command", "ata-identify")
        .Bool("ok", ok)
        .Number("status", identify.Request().scsiStatus)
        .Number("lowLevelStatus", static_cast<std::uint32_t>(identify.i32LowLevelStatus()))
        .Text("registers", identify.ResultRegisters());
    if (ok) {
        const auto* data = reinterpret_cast<const std::uint8_t*>(identify.result().get());
        std::uint64_t sectors;
        std::memcpy(&sectors, data + 200, sizeof sectors);
        line.Text("serial", Guest::Ascii(data + 20, 20))
            .Text("firmware", Guest::Ascii(data + 46, 8))
            .Text("model", Guest::Ascii(data + 54, 40))
            .Text("wwn", Guest::Hex(data + 216, 8))
            .Number("sectors48", sectors);
    }
    line.Print();
}

// The sg and bsg nodes of the SCSI device a volume belongs to: the volume's
// sysfs path ends in <h:c:t:l>/block/<name>.
std::vector<Target> NodesOf(const DeviceInfoArray& volume)
{
    std::vector<Target> targets;
    const std::string& base = volume[Core::SysMod::DEVICE_INFO_BASE_ID];
    const std::size_t block = base.rfind("/block/");
    if (block == std::string::npos) {
        return targets;
    }
    const std::string device = base.substr(0, block);
    auto handle = [&](const std::string& node) {
        DeviceInfoArray fields = volume;
        fields[Core::SysMod::DEVICE_INFO_NODE] = node;
        fields[Core::SysMod::DEVICE_INFO_PROTOCOL_TYPE] = std::string("5");
        return Core::SysMod::toDeviceInfo(fields);
    };
    for (const std::string& sg : Guest::ListDirectory(device + "/scsi_generic")) {
        targets.push_back({"/dev/" + sg, "sg", handle("/dev/" + sg)});
    }
    for (const std::string& bsg : Guest::ListDirectory(device + "/bsg")) {
        targets.push_back({"/dev/bsg/" + bsg, "bsg", handle("/dev/bsg/" + bsg)});
    }
    return targets;
}

void ScsiVolume(const DeviceInfoArray& volume, const std::string& deviceInfo)
{
    std::vector<Target> targets = {{volume[Core::SysMod::DEVICE_INFO_NODE], "volume", deviceInfo}};
    for (Target& target : NodesOf(volume)) {
        targets.push_back(std::move(target));
    }
    // SATA disks behind the kernel's SCSI-to-ATA translation.
    const bool ata = volume[Core::SysMod::DEVICE_INFO_DEVICE_MODEL].compare(0, 8, "ATA     ") == 0;
    for (const Target& target : targets) {
        Sender sender(target.deviceInfo);
        Inquiry(target, sender);
        VpdPages(target, sender);
        ReadCapacity(target, sender);
        if (ata) {
            AtaIdentify(target, sender);
        }
        if (std::string(target.via) == "sg") {
            SupportedLogPages(target, sender);
        }
    }
}

// Identify with any namespace and CNS value.
class Identify : public NVMEIdentify {
public:
    Identify(std::uint32_t namespaceId, std::uint8_t cns) : NVMEIdentify(namespaceId, cns) {}
};

using HealthLog = NVMEGetLogPage<_NVM_GET_LOG_PAGE_SMART_HEALTH_INFORMATION_LOG_ENTRY, 0x02>;

JsonLine NvmeLine(const std::string& node, const char* command, bool ok, const NVMECommand& sent)
{
    JsonLine line;
    line.Text("node", node)
        .Text("via", "nvme")
        .Text("command", command)
        .Bool("ok", ok)
        .Number("nvmeStatus", sent.wCommandStatus())
        .Number("lowLevelStatus", static_cast<std::uint32_t>(sent.i32LowLevelStatus()));
    return line;
}

void NvmeController(const std::string& deviceInfo)
{
    const std::string node = Guest::Fields(deviceInfo)[Core::SysMod::DEVICE_INFO_NODE];
    Sender sender(deviceInfo);

    NVMEIdentifyController controller;
    bool ok = Run(controller, sender.nvme);
    JsonLine line = NvmeLine(node, "identify-controller", ok, controller);
    if (ok) {
        const auto* d = reinterpret_cast<const std::uint8_t*>(controller.result().get());
        line.Number("vendor", Guest::LittleEndian(d, 2))
            .Number("subsystemVendor", Guest::LittleEndian(d + 2, 2))
            .Text("serial", Guest::Ascii(d + 4, 20))
            .Text("model", Guest::Ascii(d + 24, 40))
            .Text("firmware", Guest::Ascii(d + 64, 8))
            .Number("namespaces", Guest::LittleEndian(d + 516, 4));
    }
    line.Print();

    Identify list(0, 2);  // the active namespace list
    ok = Run(list, sender.nvme);
    line = NvmeLine(node, "active-namespaces", ok, list);
    std::vector<unsigned> active;
    if (ok) {
        const auto* d = reinterpret_cast<const std::uint8_t*>(list.result().get());
        for (std::size_t at = 0; at + 4 <= NVMEIdentify::DATA_BYTES; at += 4) {
            const auto nsid = static_cast<unsigned>(Guest::LittleEndian(d + at, 4));
            if (nsid == 0) {
                break;
            }
            active.push_back(nsid);
        }
        line.Numbers("nsids", active);
    }
    line.Print();

    for (const unsigned nsid : active) {
        Identify ns(nsid, 0);
        ok = Run(ns, sender.nvme);
        line = NvmeLine(node, "identify-namespace", ok, ns);
        line.Number("nsid", nsid);
        if (ok) {
            const auto* d = reinterpret_cast<const std::uint8_t*>(ns.result().get());
            const unsigned format = d[26] & 0x0f;
            line.Number("size", Guest::LittleEndian(d, 8))
                .Number("capacity", Guest::LittleEndian(d + 8, 8))
                .Number("utilization", Guest::LittleEndian(d + 16, 8))
                .Number("blockLength", 1ull << d[128 + 4 * format + 2]);
        }
        line.Print();
    }

    // A log page QEMU does not have: the refusal and its status as the
    // driver returns it.
    NVMEGetLogPage<_NVM_GET_LOG_PAGE_SMART_HEALTH_INFORMATION_LOG_ENTRY, 0xc0> vendorLog;
    ok = Run(vendorLog, sender.nvme);
    NvmeLine(node, "log-page-c0", ok, vendorLog).Print();

    HealthLog health;
    ok = Run(health, sender.nvme);
    line = NvmeLine(node, "health-log", ok, health);
    if (ok) {
        const auto& h = *health.result().get();
        line.Number("criticalWarning", h.bCriticalWarning)
            .Number("temperature", h.wCompositeTemperature)
            .Number("availableSpare", h.bAvailableSpare)
            .Number("spareThreshold", h.bAvailableSpareThreshold)
            .Number("percentageUsed", h.bPercentageUsed)
            .Number("powerOnHours", Guest::LittleEndian(h.bPowerOnHours, 8));
    }
    line.Print();
}

}  // namespace

int main()
{
    const Guest::Adapters adapters = Guest::DiscoverAdapters();
    for (const std::string& controller : adapters.nvme) {
        NvmeController(controller);
    }
    // A block device belongs to its PCI function's adapter and to its SCSI
    // host's: each volume is sent to once.
    std::set<std::string> done;
    for (const auto& [list, adapter] : adapters.All()) {
        Common::list<std::string> volumes;
        Interface::SysMod::Discovery::DiscoverStorageVolumes(adapter, volumes);
        for (const std::string& volume : volumes) {
            const DeviceInfoArray fields = Guest::Fields(volume);
            if (fields[Core::SysMod::DEVICE_INFO_BUS_TYPE] == "NVME" ||
                !done.insert(fields[Core::SysMod::DEVICE_INFO_NODE]).second) {
                continue;
            }
            ScsiVolume(fields, volume);
        }
    }
    // The generic adapters themselves: no node reaches them, so a command
    // addressed to one must be refused, not sent elsewhere.
    for (const std::string& adapter : adapters.other) {
        const DeviceInfoArray fields = Guest::Fields(adapter);
        const Target target{"adapter " + fields[Core::SysMod::DEVICE_INFO_BASE_ID], "adapter", adapter};
        Sender sender(adapter);
        Inquiry(target, sender);
    }
    return 0;
}
