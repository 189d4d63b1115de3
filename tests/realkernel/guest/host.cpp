// Runs inside the test guest: the storage module started as the program
// starts it, one re-enumeration of the root, then every host bus adapter
// and every drive found below it, one JSON object per line:
//
//   {"kind":"adapter","k":<n>,"unique":"...",<attribute>:"value",...}
//   {"kind":"refused","k":<n>,"operation":"...","reason":"...","comment":"..."}
//   {"kind":"drive","k":<n>,"unique":"...",<attribute>:"value",...}
//
// adapters numbered in the root's order, drives carrying their adapter's
// number. Then the SAS reader run directly on every SCSI disk volume
// ("/dev/sd...") of every adapter:
//
//   {"kind":"sas","node":"/dev/sda","driver":"...","kept":true,<attribute>:"value",...}
//
// Exits 0 when everything ran.
#include <cstdio>
#include <set>
#include <string>

#include "GuestSupport.h"
#include "command/CommandMod.h"
#include "command/StorageVolumeIterator.h"
#include "core/FilterReturn.h"
#include "core/MIRTMod.h"
#include "core/MIRTModVocabulary.h"
#include "core/ModRoot.h"
#include "core/ReenumeratePredicate.h"
#include "storage/HostBusAdapter.h"
#include "storage/NonVelaArrayPhysicalDrive.h"
#include "storage/StorageMod.h"
#include "storage/discovery/DiscoverNonVelaArrayPhysicalDrive.h"

namespace {

using DevicePtr = Common::shared_ptr<Core::Device>;
namespace Reason = Interface::MIRTMod::UnavailableOperationReason;

void PrintDevice(const char* kind, std::size_t k, const Core::Device& device)
{
    Guest::JsonLine line;
    line.Text("kind", kind).Number("k", k).Text("unique", device.toString());
    for (auto it = device.beginAttribute(); it != device.endAttribute(); ++it) {
        line.Text(it->first.c_str(), it->second.value.toString());
    }
    line.Print();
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
            Guest::JsonLine line;
            line.Text("kind", "sas").Text("node", node).Text("driver",
                Guest::Fields(adapter)[Core::SysMod::DEVICE_INFO_DRIVER_ID]).Bool("kept", kept);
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
                PrintDevice("drive", k, *drive);
            }
        }
        ++k;
    }

    ReadEverySCSIDisk(Guest::DiscoverAdapters());
    return 0;
}
