// Runs inside the test guest: the storage module started as the program
// starts it, one re-enumeration of the root, then every host bus adapter
// and every drive found below it, one JSON object per line:
//
//   {"kind":"adapter","k":<n>,"unique":"...",<attribute>:"value",...}
//   {"kind":"refused","k":<n>,"operation":"...","reason":"...","comment":"..."}
//   {"kind":"drive","k":<n>,"unique":"...","links":["..."],<attribute>:"value",...}
//
// adapters numbered in the root's order, drives carrying their adapter's
// number, then every storage volume below each adapter and the extents
// below each volume, with the identities each volume and drive is linked to
// by the storage volume association ("links"):
//
//   {"kind":"volume","k":<n>,"direct":false,"unique":"...","links":["..."],<attribute>:"value",...}
//   {"kind":"extent","k":<n>,"volume":"...",<attribute>:"value",...}
//
// ("direct":true: the adapter had no volume, as where no drive was found,
// and its volumes and their extents come from their discovery performed
// directly, past its filters).
// Then the SAS reader, and after it the SSD wear read, run directly
// on every SCSI disk volume ("/dev/sd...") of every adapter, with the
// supported-page list that the wear read's SAS log reader finds on a fresh
// drive of the same volume ("-": none):
//
//   {"kind":"sas","node":"/dev/sda","driver":"...","kept":true,"sasLogPages":"00 0d ",<attribute>:"value",...}
//
// Exits 0 when everything ran.
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "GuestSupport.h"
#include "command/CommandMod.h"
#include "command/iterators/StorageVolumeIterator.h"
#include "core/operations/FilterReturn.h"
#include "core/MIRTMod.h"
#include "core/MIRTModVocabulary.h"
#include "core/tree/ModRoot.h"
#include "core/tree/ReenumeratePredicate.h"
#include "storage/devices/logical/DiskExtent.h"
#include "storage/devices/controllers/HostBusAdapter.h"
#include "storage/devices/drives/NonVelaArrayPhysicalDrive.h"
#include "storage/drive/ReadExtendedInfo.h"
#include "storage/StorageMod.h"
#include "storage/devices/logical/StorageVolume.h"
#include "storage/discovery/host/DiscoverDiskExtent.h"
#include "storage/discovery/host/DiscoverNonVelaArrayPhysicalDrive.h"
#include "storage/discovery/host/DiscoverStorageVolume.h"
#include "storage/vocabulary/StorageVolumeVocabulary.h"

namespace {

using DevicePtr = Common::shared_ptr<Core::Device>;
namespace Reason = Interface::MIRTMod::UnavailableOperationReason;

// The identities the device's storage volume association lists.
std::vector<std::string> VolumeLinks(const Core::Device& device)
{
    std::vector<std::string> ids;
    const Core::Device::AssociationPtr association =
        device.getAssociation(Interface::StorageMod::StorageVolume::ASSOCIATION_STORAGE_VOLUME_DEVICE);
    if (association) {
        for (auto it = association->beginDevice(); it != association->endDevice(); ++it) {
            ids.push_back((*it)->toString());
        }
    }
    return ids;
}

// The line with every attribute of the device after what it holds.
void PrintAttributes(Guest::JsonLine& line, const Core::Device& device)
{
    for (auto it = device.beginAttribute(); it != device.endAttribute(); ++it) {
        line.Text(it->first.c_str(), it->second.value.toString());
    }
    line.Print();
}

void PrintDevice(const char* kind, std::size_t k, const Core::Device& device, bool links = false)
{
    Guest::JsonLine line;
    line.Text("kind", kind).Number("k", k).Text("unique", device.toString());
    if (links) {
        line.Texts("links", VolumeLinks(device));
    }
    PrintAttributes(line, device);
}

std::vector<DevicePtr> VolumesOf(const DevicePtr& adapter)
{
    std::vector<DevicePtr> volumes;
    for (const DevicePtr& child : adapter->childSnapshot()) {
        if (dynamic_cast<const Schema::StorageVolume*>(child.get()) != nullptr) {
            volumes.push_back(child);
        }
    }
    return volumes;
}

// The adapter's volumes and their extents. An adapter without volumes
// (their discovery is refused where no drive was found) gets them from the
// volume and extent discovery performed directly, past their filters, and
// its lines say "direct":true.
void PrintVolumes(std::size_t k, const DevicePtr& adapter)
{
    std::vector<DevicePtr> volumes = VolumesOf(adapter);
    const bool direct = volumes.empty();
    if (direct) {
        adapter->perform(Common::shared_ptr<Core::DeviceOperation>(new Operations::DiscoverStorageVolume()));
        volumes = VolumesOf(adapter);
        for (const DevicePtr& volume : volumes) {
            volume->perform(Common::shared_ptr<Core::DeviceOperation>(new Operations::DiscoverDiskExtent()));
        }
    }
    for (const DevicePtr& volume : volumes) {
        PrintAttributes(Guest::JsonLine()
                            .Text("kind", "volume")
                            .Number("k", k)
                            .Bool("direct", direct)
                            .Text("unique", volume->toString())
                            .Texts("links", VolumeLinks(*volume)),
                        *volume);
        for (const DevicePtr& extent : volume->childSnapshot()) {
            if (dynamic_cast<const Schema::DiskExtent*>(extent.get()) != nullptr) {
                Guest::JsonLine line;
                line.Text("kind", "extent").Number("k", k).Text("volume", volume->toString());
                PrintAttributes(line, *extent);
            }
        }
    }
}

void PrintRefusals(std::size_t k, const Core::Device& device)
{
    for (auto it = device.beginUnavailableOperationReason(); it != device.endUnavailableOperationReason(); ++it) {
        Guest::JsonLine()
            .Text("kind", "refused")
            .Number("k", k)
            .Text("operation", (*it)->getValueFor(Reason::ATTR_NAME_OPERATION_NAME))
            .Text("reason", (*it)->getValueFor(Reason::ATTR_NAME_UNAVAILABLE_REASON))
            .Text("comment", (*it)->getValueFor(Core::FilterReturn::ATTR_NAME_UNAVAILABLE_REASON_COMMENT))
            .Print();
    }
}

void ReadEverySCSIDisk(const Guest::Adapters& adapters)
{
    Operations::DiscoverNonVelaArrayPhysicalDrive discovery;
    std::set<std::string> read;
    for (const auto& [list, adapter] : adapters.All()) {
        for (const std::string& volume : StorageVolumeIterator(adapter).volumes) {
            const std::string node = Guest::Fields(volume)[Core::SysMod::DEVICE_INFO_NODE];
            if (node.compare(0, 7, "/dev/sd") != 0 || !read.insert(node).second) {
                continue;
            }
            const DevicePtr drive(new Schema::NonVelaArrayPhysicalDrive(volume, adapter));
            const bool kept = discovery.ReadSASDeviceInfo(drive, false, false);
            // Performed directly, past its filter: hard disks too.
            drive->perform(Common::shared_ptr<Core::DeviceOperation>(new Operations::ReadExtendedInfo()));
            Schema::NonVelaArrayPhysicalDrive logs(volume, adapter);
            Operations::ReadExtendedInfo().PublishLogInfoSAS(logs, static_cast<ConcreteSCSIDevice&>(logs));
            const char* const pages = "ATTR_NAME_EXINFO_SUPPORTED_LOG_PAGE_LIST";
            Guest::JsonLine line;
            line.Text("kind", "sas").Text("node", node).Text("driver",
                Guest::Fields(adapter)[Core::SysMod::DEVICE_INFO_DRIVER_ID]).Bool("kept", kept);
            line.Text("sasLogPages", logs.hasAttribute(pages) ? logs.getValueFor(pages) : std::string("-"));
            for (auto it = drive->beginAttribute(); it != drive->endAttribute(); ++it) {
                line.Text(it->first.c_str(), it->second.value.toString());
            }
            line.Print();
        }
    }
}

}  // namespace

int main()
{
    Interface::MIRTMod::InitializeModule(false, false);
    Interface::CommandMod::InitializeModule(false);
    Interface::StorageMod::InitializeModule();

    const DevicePtr root = (new Schema::ModRoot())->getDevicePtr();
    root->Reenumerate(Core::Device::ReenumeratePredicate());
    std::size_t k = 0;
    for (const DevicePtr& child : root->childSnapshot()) {
        if (dynamic_cast<const Schema::HostBusAdapter*>(child.get()) == nullptr) {
            continue;
        }
        PrintDevice("adapter", k, *child);
        PrintRefusals(k, *child);
        for (const DevicePtr& drive : child->childSnapshot()) {
            if (dynamic_cast<const Schema::NonVelaArrayPhysicalDrive*>(drive.get()) != nullptr) {
                PrintDevice("drive", k, *drive, true);
            }
        }
        PrintVolumes(k, child);
        ++k;
    }

    ReadEverySCSIDisk(Guest::DiscoverAdapters());
    return 0;
}
