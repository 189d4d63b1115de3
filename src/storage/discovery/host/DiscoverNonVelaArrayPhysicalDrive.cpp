/*
 * Finds the drives below a host bus adapter or an enclosure and hands over those whose identity
 * could be read. For a CSMI adapter the drives come first from the CSMI records; the system's
 * volume list then adds only disks that no drive already found accounts for. Other adapters use
 * the volume list alone, with the bus type choosing the reader. Failed reads are collected on the
 * adapter under a unit text, and move to the drive when it is later reached by another road. The
 * adapter's failure list is rebuilt on each visit, so the order of the steps matters.
 */
#include "storage/discovery/host/DiscoverNonVelaArrayPhysicalDrive.h"

#include <algorithm>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "command/iterators/PhysicalDeviceIterator.h"
#include "command/iterators/StorageVolumeIterator.h"
#include "command/scsi/SenseData.h"
#include "common/text/Strings.h"
#include "storage/association/DriveBacksVolume.h"
#include "storage/devices/DeviceFinders.h"
#include "storage/devices/RecordFindingFailure.h"
#include "storage/devices/drives/NonVelaArrayPhysicalDrive.h"
#include "storage/vocabulary/HostBusAdapterDiscoveryVocabulary.h"
#include "storage/vocabulary/HostBusAdapterVocabulary.h"
#include "storage/vocabulary/PhysicalDriveIdentityVocabulary.h"
#include "storage/vocabulary/UnavailableOperationReasonVocabulary.h"
#include "sysmod/csmi/CSMIRequestFailures.h"
#include "sysmod/discovery/DeviceInfo.h"
#include "sysmod/discovery/DiscoveryFailures.h"
#include "sysmod/discovery/PhysicalDeviceDiscovery.h"
#include "sysmod/discovery/VolumeSasUnit.h"

namespace Operations {

namespace {

namespace HBA = Interface::StorageMod::HostBusAdapter;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace Reason = Interface::StorageMod::UnavailableOperationReason;
namespace Discovery = Interface::SysMod::Discovery;

using DrivePtr = Common::shared_ptr<Core::Device>;

DrivePtr newDrive(std::string const& deviceInfo, std::string const& nvmeDeviceInfo)
{
    return DrivePtr(new Schema::NonVelaArrayPhysicalDrive(deviceInfo, nvmeDeviceInfo));
}

// The drives that the adapter's enclosures list, from the enclosures handed
// in again in this pass (a stale one stands for a processor no longer
// answering, whose drives the adapter then takes).
std::set<std::string> drivesOfCurrentEnclosures(Schema::HostBusAdapter& adapter)
{
    std::set<std::string> listed;
    for (Common::shared_ptr<Core::Device> const& child : adapter.childSnapshot()) {
        auto const* enclosure = dynamic_cast<Schema::StorageEnclosure const*>(child.get());
        if (enclosure != nullptr && enclosure->isValid()) {
            // Whole device-info records are collected, not addresses, so a drive matches later
            // only when its CSMI record is exactly the same text.
            listed.insert(enclosure->m_deviceInfoList.begin(), enclosure->m_deviceInfoList.end());
        }
    }
    return listed;
}

// What the adapter keeps for the drive at `address` (its walk's and its
// CSMI reads' failures) goes to that drive, now in the tree by another road.
void moveUnitFailures(Schema::HostBusAdapter& adapter, Core::Device& drive, std::string const& address)
{
    // This text is the only link between a failure and its drive. It must be built exactly as
    // noteUnfoundDrive builds it, or the entries stay with the adapter.
    std::string const unit = "SAS address " + address;
    auto& records = dynamic_cast<Schema::NonVelaArrayPhysicalDrive&>(drive).identityFailures();
    for (Storage::FindingFailures::Entry const& entry : adapter.findingFailures().entries()) {
        if (entry.unit == unit) {
            records.add(entry.structure, "", entry.failure);
            adapter.findingFailures().forget(entry.structure, entry.unit);
        }
    }
}

// A drive left out, or kept without the world wide name the report knows
// it by: its failed identity reads go to the adapter, named by the drive's
// SAS address.
void noteUnfoundDrive(Schema::HostBusAdapter& adapter, Core::Device const& drive, std::string const& record, bool kept)
{
    auto const& failures = dynamic_cast<Schema::NonVelaArrayPhysicalDrive const&>(drive).identityFailures();
    // A drive that is kept and has its world wide name carries its own failures. One that was left
    // out goes on even if it has the name, since its own list will not be seen in the tree.
    if (kept && drive.hasAttribute(PD::ATTR_NAME_WWID)) {
        return;
    }
    std::string const unit = "SAS address " + PhysicalDeviceIterator::getSasAddress(record);
    for (Storage::FindingFailures::Entry const& entry : failures.entries()) {
        adapter.findingFailures().add(entry.structure, unit, entry.failure);
    }
}

// A volume whose page list would have told its bus type: what its
// discovery could not read goes to the adapter, named by its node.
void noteVolumeFailures(Core::Device& adapter, std::string const& node)
{
    // The caller passes a plain device; one that is not a host bus adapter has no list to hold
    // these failures, so nothing is noted.
    auto* hostAdapter = dynamic_cast<Schema::HostBusAdapter*>(&adapter);
    if (hostAdapter == nullptr) {
        return;
    }
    for (Interface::SysMod::Discovery::DiscoveryFailure const& noted :
         Interface::SysMod::Discovery::DiscoveryFailuresOf(node)) {
        hostAdapter->findingFailures().add(noted.structure, "Node " + node, Storage::failureOf(noted));
    }
}

// The CSMI requests that failed when the adapter and its SAS topology were
// last discovered.
void noteAdapterRequests(Schema::HostBusAdapter& adapter)
{
    for (Core::SysMod::CSMIRequestFailure const& failed :
         Core::SysMod::CSMIRequestFailuresOf(Core::SysMod::getDeviceUniqueKey(adapter.handle()))) {
        // The failed request keeps raw sense bytes, while a failure entry holds the decoded key
        // and codes. The entry below is filled by position, so its values must follow the order of
        // the structure's fields.
        SenseFields const sense =
            DecodeSenseData(failed.sense.data(), static_cast<std::uint32_t>(failed.sense.size()));
        adapter.findingFailures().add(failed.request, failed.unit,
                                      Storage::FindingFailures::Failure{failed.lowLevelStatus, 0, failed.scsiStatus,
                                                                        sense.senseKey, sense.asc, sense.ascq,
                                                                        failed.bytesReceived, failed.bytesNeeded});
    }
}

} // namespace

Core::FilterReturn DiscoverNonVelaArrayPhysicalDriveFilter::applyImpl(Common::shared_ptr<Core::Device> device) const
{
    Core::FilterReturn answer;
    Common::shared_ptr<Core::Device> const storageSystem = storageSystemFinder(device);
    // Without a storage system or its marketing name there is nothing to judge by, and the
    // operation stays available; the id tests below are then not reached either.
    if (!storageSystem || !storageSystem->hasAttribute(HBA::ATTR_NAME_MARKETING_NAME)) {
        return answer;
    }
    // Raising the name to capitals makes the searches below ignore case, so "MegaRAID" and
    // "megaraid" both match.
    std::string const marketingName = Common::UpperCase(storageSystem->getValueFor(HBA::ATTR_NAME_MARKETING_NAME));
    char const* comment = nullptr;
    if (marketingName.find("MEGARAID") != std::string::npos) {
        comment = "MIRTAPI doesn't know how to talk to MegaRAID controllers";
    } else if (marketingName.find("PERC") != std::string::npos) {
        comment = "MIRTAPI doesn't know how to talk to PERC controllers";
    } else if (device->hasAttributeAndIs(HBA::ATTR_NAME_SUBSYSTEM_ID, "0") ||
               device->hasAttributeAndIs(HBA::ATTR_NAME_DEVICE_ID, "0")) {
        // The adapter discovery publishes "0" for a PCI id field that is empty or over-long. These
        // ids are read from the device itself, the marketing name from its storage system.
        comment = "The HBA was not correctly discovered";
    }
    if (comment != nullptr) {
        answer = Reason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED;
        answer.Comment(comment);
    }
    return answer;
}

std::string DiscoverNonVelaArrayPhysicalDrive::nameImpl() const
{
    return HBA::OPERATION_DISCOVER_NON_VELAARRAY_PHYSICAL_DRIVES;
}

Common::shared_ptr<Core::Filter> DiscoverNonVelaArrayPhysicalDrive::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new DiscoverNonVelaArrayPhysicalDriveFilter());
}

Core::OperationReturn DiscoverNonVelaArrayPhysicalDrive::visit(Schema::HostBusAdapter& adapter)
{
    // Emptied before anything is noted, so that a repeated discovery reports the failures of this
    // pass alone and does not pile them up.
    adapter.findingFailures() = Storage::FindingFailures();
    // (what the enclosure discovery before this one could not read)
    for (Storage::FindingFailures::Entry const& entry : adapter.enclosureFailures().entries()) {
        adapter.findingFailures().add(entry.structure, entry.unit, entry.failure);
    }
    if (adapter.hasAttributeAndIs(HBA::ATTR_NAME_ADAPTER_TYPE, HBA::ATTR_VALUE_ADAPTER_TYPE_CSMI_HBA)) {
        // Relies on the enclosures having been discovered before this visit; a drive they list is
        // left for the enclosure's own visit to publish.
        std::set<std::string> const inEnclosures = drivesOfCurrentEnclosures(adapter);
        PhysicalDeviceIterator devices(static_cast<ConcreteSCSIDevice&>(adapter));
        noteAdapterRequests(adapter);
        std::set<std::string> reached;  // the SAS addresses of the drives CSMI gives
        std::vector<DrivePtr> found;
        for (auto record = devices.begin(Discovery::PHYSICAL_DEVICE_DRIVE); record != devices.end(Discovery::PHYSICAL_DEVICE_DRIVE);
             ++record) {
            if (inEnclosures.count(*record) != 0) {
                // The drive is not published here, but its address still counts as reached.
                // Otherwise discoverListedDisks could meet its volume and add the same drive again
                // directly below the adapter.
                reached.insert(PhysicalDeviceIterator::getSasAddress(*record));
                continue;
            }
            DrivePtr const drive = newDrive(*record, *record);
            bool const kept = ReadSASDeviceInfo(drive, false, false);
            // Called for both outcomes, because a kept drive may still lack the name the report
            // knows it by.
            noteUnfoundDrive(adapter, *drive, *record, kept);
            // A drive that is not kept stays out of both collections, so its volume, if the system
            // lists one, still gets a chance in discoverListedDisks.
            if (kept) {
                reached.insert(PhysicalDeviceIterator::getSasAddress(*record));
                found.push_back(drive);
                adapter.receive(drive);
            }
        }
        // Runs after the loop because it needs the complete set of addresses and drives to tell
        // which volumes are new.
        discoverListedDisks(adapter, reached, found);
        return Core::OperationReturn();
    }
    // An adapter that the CSMI control node did not pair keeps what failed.
    noteAdapterRequests(adapter);
    // From here on the adapter's handle doubles as the device-info string that selects its
    // volumes.
    bool const nvme = adapter.hasAttributeAndIs(HBA::ATTR_NAME_ADAPTER_TYPE, HBA::ATTR_VALUE_ADAPTER_TYPE_NVME);
    return discover(adapter, adapter.handle(), nvme);
}

Core::OperationReturn DiscoverNonVelaArrayPhysicalDrive::visit(Schema::StorageEnclosure& enclosure)
{
    // Iterates over a copy, so the loop does not depend on the enclosure's own list while children
    // are being handed to it.
    Common::list<std::string> const drives = enclosure.m_deviceInfoList;
    for (std::string const& record : drives) {
        DrivePtr const drive = newDrive(record, record);
        if (ReadSASDeviceInfo(drive, false, false)) {
            enclosure.receive(drive);
        }
    }
    return Core::OperationReturn();
}

Core::OperationReturn DiscoverNonVelaArrayPhysicalDrive::discover(Core::Device& adapter, std::string const& adapterInfo,
                                                                   bool nvmeAdapter)
{
    StorageVolumeIterator const volumes(adapterInfo);
    for (std::string const& volume : volumes.volumes) {
        doPublish(adapter, volume, nvmeAdapter, adapterInfo);
    }
    return Core::OperationReturn();
}

void DiscoverNonVelaArrayPhysicalDrive::discoverListedDisks(Schema::HostBusAdapter& adapter,
                                                            std::set<std::string> const& reached,
                                                            std::vector<DrivePtr> const& found)
{
    std::string const adapterInfo = adapter.handle();
    // The drives CSMI gave, by the keys a volume they back shares with them.
    std::unordered_map<std::string, std::vector<Core::Device const*>> foundByKey;
    std::vector<std::string> keys;
    for (DrivePtr const& drive : found) {
        // The vector is shared by all rounds. It must be emptied each time, as the strings of the
        // previous round have been moved out of it.
        keys.clear();
        DriveKeys(*drive, keys);
        for (std::string& key : keys) {
            // A drive may stand under several keys and a key may lead to several drives. The plain
            // pointers stay valid because the found list holds the drives for the whole call.
            foundByKey[std::move(key)].push_back(drive.get());
        }
    }
    StorageVolumeIterator const volumes(adapterInfo);
    for (std::string const& volume : volumes.volumes) {
        Discovery::VolumeSasUnit const unit = Discovery::VolumeSasUnitOf(volume);
        // The quick test: logical unit 0 at a reached address is a drive already dealt with. A
        // volume with another unit number or without an address goes on to the comparison by
        // identity.
        if (!unit.address.empty() && unit.lun == 0 && reached.count(unit.address) != 0) {
            continue;
        }
        Core::SysMod::DeviceInfoArray fields;
        Core::SysMod::toPropertyTable(volume, fields);
        std::string const& model = fields[Core::SysMod::DEVICE_INFO_DEVICE_MODEL];
        std::string const& serial = fields[Core::SysMod::DEVICE_INFO_SERIAL_NUMBER];
        std::string const& identifier = fields[Core::SysMod::DEVICE_INFO_VOLUME_UNIQUE_ID];
        keys.clear();
        VolumeKeys(model, serial, identifier, keys);
        // A shared key only narrows down the candidates; DriveBacksVolume makes the decision. A
        // volume that merely has a key in common with a found drive is therefore not dropped.
        bool const backedByFound = std::any_of(keys.begin(), keys.end(), [&](std::string const& key) {
            auto const drives = foundByKey.find(key);
            return drives != foundByKey.end() &&
                   std::any_of(drives->second.begin(), drives->second.end(), [&](Core::Device const* drive) {
                       return DriveBacksVolume(*drive, model, serial, identifier);
                   });
        });
        if (backedByFound) {
            continue;
        }
        DrivePtr const drive = readVolume(adapter, volume, false, adapterInfo);
        if (drive) {
            if (!unit.address.empty()) {
                // A drive that failed through CSMI left its failures on the adapter under this
                // address. Now that its volume could be read, they belong to the drive, and they
                // are moved before it is handed over.
                moveUnitFailures(adapter, *drive, unit.address);
            }
            adapter.receive(drive);
        }
    }
}

void DiscoverNonVelaArrayPhysicalDrive::doPublish(Core::Device& adapter, std::string const& volumeInfo,
                                                  bool nvmeAdapter, std::string const& adapterInfo)
{
    // A null result needs no handling here, since readVolume has already noted on the adapter what
    // failed.
    if (DrivePtr const drive = readVolume(adapter, volumeInfo, nvmeAdapter, adapterInfo)) {
        adapter.receive(drive);
    }
}

Common::shared_ptr<Core::Device> DiscoverNonVelaArrayPhysicalDrive::readVolume(Core::Device& adapter,
                                                                              std::string const& volumeInfo,
                                                                              bool nvmeAdapter,
                                                                              std::string const& adapterInfo)
{
    Core::SysMod::DeviceInfoArray fields;
    Core::SysMod::toPropertyTable(volumeInfo, fields);
    std::string const& busType = fields[Core::SysMod::DEVICE_INFO_BUS_TYPE];
    enum class Reader { NONE, NVME, SAS, SATA } reader = Reader::NONE;
    // On an NVMe adapter the bus type is not consulted. On others it decides: "NVME", "SCSI", and
    // "SCSIPT" or "ATA" each lead to a reader, and everything else to none.
    if (nvmeAdapter || busType == "NVME") {
        reader = Reader::NVME;
    } else if (busType == "SCSI") {
        reader = Reader::SAS;
    } else if (busType == "SCSIPT" || busType == "ATA") {
        reader = Reader::SATA;
    }
    // Without a reader no drive object is made and no identity read is tried.
    if (reader == Reader::NONE) {
        noteVolumeFailures(adapter, fields[Core::SysMod::DEVICE_INFO_NODE]);
        return DrivePtr();
    }
    DrivePtr const drive = newDrive(volumeInfo, adapterInfo);
    bool keep = false;
    switch (reader) {
    case Reader::NVME:
        // The three reads are tried in turn and the first success ends the chain, so the kernel's
        // identity is asked for only when both reads before it have failed.
        keep = ReadNVMEDeviceInfo(adapter.getDevicePtr(), drive, volumeInfo) || ReadSASDeviceInfo(drive, true, false) ||
               ReadNVMEKernelIdentity(drive, volumeInfo);
        break;
    case Reader::SAS:
        keep = ReadSASDeviceInfo(drive, false, false);
        break;
    // An "ATA" volume has the SATA read alone; if that fails, the drive is left out.
    case Reader::SATA:
        // A "SCSIPT" volume answered SCSI INQUIRY: a SCSI disk refuses ATA
        // IDENTIFY and is read as one.
        keep = ReadSATADeviceInfo(drive) || (busType == "SCSIPT" && ReadSASDeviceInfo(drive, false, false));
        break;
    // Already returned above; the case is here so that the switch names every reader.
    case Reader::NONE:
        break;
    }
    if (keep) {
        return drive;
    }
    // A drive left out: its failed reads go to the adapter, named by its node.
    if (auto* hostAdapter = dynamic_cast<Schema::HostBusAdapter*>(&adapter)) {
        // The failures are stored in the drive object, which is not returned, so they are copied
        // to the adapter before it is given up.
        auto const& failures = dynamic_cast<Schema::NonVelaArrayPhysicalDrive const&>(*drive).identityFailures();
        for (Storage::FindingFailures::Entry const& entry : failures.entries()) {
            hostAdapter->findingFailures().add(entry.structure, "Node " + fields[Core::SysMod::DEVICE_INFO_NODE],
                                               entry.failure);
        }
    }
    return DrivePtr();
}

std::uint32_t DiscoverNonVelaArrayPhysicalDrive::namespaceOf(std::string const& node)
{
    // Without a slash rfind gives npos, and adding 1 wraps it to 0, so the whole text is taken as
    // the name.
    std::string const name = node.substr(node.rfind('/') + 1);
    std::string::size_type const n = name.rfind('n');
    // "/dev/nvme1n12" gives 12, while "/dev/sda" has no n and gives 1. Ten digits are as many as
    // the largest 32-bit number has, and the limit also keeps the 64-bit sum below from
    // overflowing.
    if (n == std::string::npos || n + 1 == name.size() || name.size() - (n + 1) > 10) {
        return 1;
    }
    std::uint64_t value = 0;
    for (std::string::size_type i = n + 1; i < name.size(); ++i) {
        // For "/dev/nvme0" the last n is the first letter, so the rest is "vme0" and the answer is
        // 1.
        if (name[i] < '0' || name[i] > '9') {
            return 1;
        }
        value = value * 10 + static_cast<std::uint64_t>(name[i] - '0');
    }
    // Ten digits can still exceed 32 bits: 4294967296 falls back to 1, as does 0, so the result is
    // at least 1.
    return value == 0 || value > 0xFFFFFFFFu ? 1 : static_cast<std::uint32_t>(value);
}

} // namespace Operations
