// Runs inside the test guest: what the report reads from every SCSI disk's
// own pages, on a drive made from the disk's volume as drive discovery
// makes it (its commands go through the volume's node). One JSON object
// per line, each with the disk's "node" (/dev/sd...):
//
//   - the drive dump's three SCSI readers ("command": "vpd-80", "vpd-83",
//     "mode-sense"): "nodes", every node the reader appended, in pre-order,
//     as "<depth> <kind> <size>\t<name>\t<value>" (kind the node's name
//     without "ATTR_NAME_"; size, name and value "-" when absent);
//   - the drive usage-log read ("command": "usage-logs"), performed on the
//     drive with the protocol its vendor names (vendor "ATA": SATA, else
//     SAS): "protocol", "trace" (the CDBs it sent) and "attributes", every
//     usage-log value it published as "NAME=VALUE".
//
// Exits 0 when everything was attempted; the host-side checks judge.
#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "CommandTrace.h"
#include "GuestSupport.h"
#include "command/CommandMod.h"
#include "command/iterators/StorageVolumeIterator.h"
#include "core/attributes/AttributePublisher.h"
#include "core/MIRTMod.h"
#include "diagnostics/DiagnosticsVocabulary.h"
#include "diagnostics/frame/DumpTree.h"
#include "diagnostics/ReadDeviceDiagnosticInfo.h"
#include "diagnostics/reads/ReadPhysicalDriveExtInfo.h"
#include "storage/devices/drives/NonVelaArrayPhysicalDrive.h"
#include "storage/StorageMod.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"

namespace {

using DevicePtr = Common::shared_ptr<Core::Device>;
using DumpTree::NodePtr;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace Tree = Interface::DiagnosticMod::AttributeComposite;

std::string WithoutPrefix(const std::string& name)
{
    const std::string prefix = "ATTR_NAME_";
    return name.compare(0, prefix.size(), prefix) == 0 ? name.substr(prefix.size()) : name;
}

std::string AttributeText(const DumpTree::AttributeMap& attributes, const char* key)
{
    const auto found = attributes.find(key);
    return found == attributes.end() ? std::string("-") : found->second.value.toString();
}

// Every node below `node`, in pre-order, as "<depth> <kind> <size>\t<name>\t<value>".
void Flatten(const NodePtr& node, std::size_t depth, std::vector<std::string>& lines)
{
    for (auto child = node->beginChild(); child != node->endChild(); ++child) {
        const DumpTree::AttributeMap attributes = DumpTree::attributesOf(**child);
        lines.push_back(std::to_string(depth) + " " + WithoutPrefix((*child)->first) + " " +
                        AttributeText(attributes, Tree::ATTR_NAME_SIZE) + "\t" +
                        AttributeText(attributes, Tree::ATTR_NAME_NAME) + "\t" +
                        AttributeText(attributes, Tree::ATTR_NAME_VALUE));
        Flatten(*child, depth + 1, lines);
    }
}

template <class Read>
void Dump(const std::string& node, const char* command, Read read)
{
    DumpTree::AttributeMap attributes;
    attributes[Tree::ATTR_NAME_NAME] = Core::AttributeValue(std::string("guest"));
    const NodePtr parent = DumpTree::newNode(Tree::ATTR_NAME_STRUCTURE, attributes);
    read(parent);
    std::vector<std::string> lines;
    Flatten(parent, 0, lines);
    Guest::JsonLine().Text("node", node).Text("command", command).Texts("nodes", lines).Print();
}

void UsageLogs(const std::string& node, Schema::NonVelaArrayPhysicalDrive& drive, bool ata)
{
    const char* const protocol = ata ? PD::ATTR_VALUE_PROTOCOL_SATA : PD::ATTR_VALUE_PROTOCOL_SAS;
    Core::AttributePublisher::Publish(drive, Core::Attribute(PD::ATTR_NAME_PROTOCOL, Core::AttributeValue(protocol)));
    std::string cdbs;
    {
        Guest::CommandTrace trace;
        drive.perform(Common::shared_ptr<Core::DeviceOperation>(new Operations::ReadPhysicalDriveExtInfo()));
        cdbs = trace.Cdbs();
    }
    std::vector<std::string> published;
    for (auto it = drive.beginAttribute(); it != drive.endAttribute(); ++it) {
        const std::string& name = it->first;
        if (name.find("_WLL_") != std::string::npos || name.find("_INDUSTRY_STANDARD_") != std::string::npos) {
            published.push_back(name + "=" + it->second.value.toString());
        }
    }
    Guest::JsonLine()
        .Text("node", node)
        .Text("command", "usage-logs")
        .Text("protocol", protocol)
        .Text("trace", cdbs)
        .Texts("attributes", published)
        .Print();
}

// The sysfs folder of the SCSI device under a volume's block device
// ("/sys/.../host0/target0:0:0/0:0:0:0"); "" when it is not a SCSI disk.
std::string ScsiDeviceFolder(const std::string& volume)
{
    const std::string base = Guest::Fields(volume)[Core::SysMod::DEVICE_INFO_BASE_ID];
    const std::size_t block = base.rfind("/block/");
    return block == std::string::npos ? std::string() : base.substr(0, block);
}

}  // namespace

int main()
{
    Interface::MIRTMod::InitializeModule(false, false);
    Interface::CommandMod::InitializeModule(false);
    Interface::StorageMod::InitializeModule();
    Operations::ReadDeviceDiagnosticInfo reader;

    // A disk is listed below its PCI function's adapter and its SCSI
    // host's: each is read once.
    std::set<std::string> read;
    for (const auto& [list, adapter] : Guest::DiscoverAdapters().All()) {
        for (const std::string& volume : StorageVolumeIterator(adapter).volumes) {
            const std::string node = Guest::Fields(volume)[Core::SysMod::DEVICE_INFO_NODE];
            const std::string folder = ScsiDeviceFolder(volume);
            if (node.compare(0, 7, "/dev/sd") != 0 || folder.empty() || !read.insert(node).second) {
                continue;
            }
            const Common::shared_ptr<Schema::NonVelaArrayPhysicalDrive> drive(
                new Schema::NonVelaArrayPhysicalDrive(volume, adapter));
            SCSIDevice& scsi = static_cast<ConcreteSCSIDevice&>(*drive);
            Dump(node, "vpd-80", [&](const NodePtr& parent) { reader.GetVPDPage80(scsi, parent); });
            Dump(node, "vpd-83", [&](const NodePtr& parent) { reader.GetVPDPage83(scsi, parent); });
            Dump(node, "mode-sense", [&](const NodePtr& parent) { reader.GetModeSense(scsi, parent); });
            UsageLogs(node, *drive, Guest::ReadAttribute(folder + "/vendor") == "ATA");
        }
    }
    return 0;
}
