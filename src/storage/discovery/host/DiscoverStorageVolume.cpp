#include "storage/discovery/host/DiscoverStorageVolume.h"

#include "command/iterators/StorageVolumeIterator.h"
#include "common/text/Strings.h"
#include "core/tree/DeviceFinder.h"
#include "core/MIRTModVocabulary.h"
#include "storage/filters/FilterOFAStatus.h"
#include "storage/filters/NotApplicable.h"
#include "storage/devices/logical/StorageVolume.h"
#include "storage/discovery/host/VolumePageFailures.h"
#include "storage/vocabulary/controller/ArrayControllerDiscoveryVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/HostBusAdapterVocabulary.h"
#include "storage/vocabulary/NonVelaArrayPhysicalDriveVocabulary.h"
#include "storage/vocabulary/StorageVolumeDiscoveryVocabulary.h"
#include "storage/vocabulary/StorageVolumeVocabulary.h"
#include "sysmod/discovery/DeviceInfo.h"
#include "sysmod/discovery/StorageExtents.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace HBA = Interface::StorageMod::HostBusAdapter;
namespace SV = Interface::StorageMod::StorageVolume;
namespace MIRT = Interface::MIRTMod;
namespace Discovery = Interface::SysMod::Discovery;
using namespace Core::SysMod;

bool hasDriveBelow(Common::shared_ptr<Core::Device> const& adapter)
{
    Core::DeviceFinder finder(adapter);
    finder.AddAttribute(MIRT::Device::ATTR_NAME_TYPE,
                        Interface::StorageMod::NonVelaArrayPhysicalDrive::ATTR_VALUE_TYPE_NON_VELAARRAY_PHYSICAL_DRIVE);
    Core::DeviceFinder::DeviceList found;
    finder.find(found, Core::DeviceFinder::DOWN);
    return !found.empty();
}

char const* busTypeOf(std::string const& field)
{
    if (field == "RAID") {
        return SV::ATTR_VALUE_VOLUME_BUS_TYPE_RAID;
    }
    if (field == "SCSI" || field == "SCSIPT") {
        return SV::ATTR_VALUE_VOLUME_BUS_TYPE_SCSI;
    }
    if (field == "ATA") {
        return SV::ATTR_VALUE_VOLUME_BUS_TYPE_ATA;
    }
    if (field == "NVME") {
        return SV::ATTR_VALUE_VOLUME_BUS_TYPE_NVME;
    }
    return SV::ATTR_VALUE_VOLUME_BUS_TYPE_OTHER;
}

void publishVolumeNumber(Core::Device& volume, char const* name, std::uint64_t value)
{
    publishNonEmpty(volume, name, Core::AttributeValue(std::to_string(value)));
}

// The size and geometry the system could read, each only when its valid bit
// is set.
void publishInformation(Core::Device& volume, std::string const& volumeInfo)
{
    Discovery::StorageVolumeInformation information;
    if (!Discovery::GetStorageVolumeInformation(volumeInfo, information)) {
        return;
    }
    auto const valid = [&information](std::uint16_t bits) { return (information.validFlags & bits) == bits; };
    if (valid(Discovery::StorageVolumeInformation::VALID_LOGICAL_BLOCK_SIZE)) {
        publishVolumeNumber(volume, SV::ATTR_NAME_BLOCK_SIZE, information.logicalBlockSize);
    }
    if (valid(Discovery::StorageVolumeInformation::VALID_CYLINDERS)) {
        publishVolumeNumber(volume, SV::ATTR_NAME_CYLINDERS, information.cylinders);
    }
    if (valid(Discovery::StorageVolumeInformation::VALID_HEADS)) {
        publishVolumeNumber(volume, SV::ATTR_NAME_HEADS, information.heads);
    }
    if (valid(Discovery::StorageVolumeInformation::VALID_SECTORS_PER_TRACK)) {
        publishVolumeNumber(volume, SV::ATTR_NAME_SECTORS, information.sectorsPerTrack);
    }
    if (valid(Discovery::StorageVolumeInformation::VALID_SIZE)) {
        publishVolumeNumber(volume, SV::ATTR_NAME_USEABLE_BLOCKS, information.size);
    }
    if (valid(Discovery::StorageVolumeInformation::VALID_SIZE | Discovery::StorageVolumeInformation::VALID_LOGICAL_BLOCK_SIZE)) {
        publishVolumeNumber(volume, SV::ATTR_NAME_USEABLE_BYTES, information.size * 512);
    }
    if (valid(Discovery::StorageVolumeInformation::VALID_PHYSICAL_BLOCK_SIZE)) {
        publishVolumeNumber(volume, SV::ATTR_NAME_NATIVE_BLOCK_SIZE, information.physicalBlockSize);
    }
}

} // namespace

Core::FilterReturn DiscoverStorageVolumeFilter::applyImpl(Common::shared_ptr<Core::Device> device) const
{
    if (device->hasAttributeAndIs(MIRT::Device::ATTR_NAME_TYPE, AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER)) {
        Core::FilterReturn const activation = FilterOFAStatus(0).applyImpl(device);
        if (!activation.isAllowed()) {
            return activation;
        }
        if (device->hasAttribute(AC::ATTR_NAME_PHYSICAL_DRIVE_COUNT) &&
            Common::toWord(device->getValueFor(AC::ATTR_NAME_PHYSICAL_DRIVE_COUNT)) != 0) {
            return activation;
        }
        return notApplicable("No physical drives means no possible logical drives or storage volumes");
    }
    if (device->hasAttributeAndIs(MIRT::Device::ATTR_NAME_TYPE, HBA::ATTR_VALUE_TYPE_HBA) && !hasDriveBelow(device)) {
        return notApplicable("No physical drives means no possible storage volumes");
    }
    return Core::FilterReturn();
}

std::string DiscoverStorageVolume::nameImpl() const
{
    return AC::OPERATION_DISCOVER_STORAGE_VOLUMES;
}

Common::shared_ptr<Core::Filter> DiscoverStorageVolume::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new DiscoverStorageVolumeFilter());
}

Core::OperationReturn DiscoverStorageVolume::visit(Schema::ArrayController& controller)
{
    return discover(controller, controller);
}

Core::OperationReturn DiscoverStorageVolume::visit(Schema::HostBusAdapter& adapter)
{
    return discover(adapter, adapter);
}

Core::OperationReturn DiscoverStorageVolume::discover(Core::Device& adapter, ConcreteSCSIDevice& commands)
{
    StorageVolumeIterator const volumes(commands.handle());
    for (std::string const& volumeInfo : volumes.volumes) {
        DeviceInfoArray fields;
        toPropertyTable(volumeInfo, fields);
        auto* volume = new Schema::StorageVolume(volumeInfo, fields[DEVICE_INFO_VOLUME_UNIQUE_ID],
                                                 fields[DEVICE_INFO_DEVICE_MODEL], fields[DEVICE_INFO_SERIAL_NUMBER],
                                                 fields[DEVICE_INFO_VOLUME_OS_NAME]);
        publishNonEmpty(*volume, SV::ATTR_NAME_DRIVE_ACCESS_NAME, Core::AttributeValue(fields[DEVICE_INFO_VOLUME_OS_NAME]));
        publishNonEmpty(*volume, SV::ATTR_NAME_VOLUME_BUS_TYPE, Core::AttributeValue(busTypeOf(fields[DEVICE_INFO_BUS_TYPE])));
        std::string const& inUse = fields[DEVICE_INFO_VOLUME_IN_USE];
        if (inUse == "YES" || inUse == "NO") {
            publishNonEmpty(*volume, SV::ATTR_NAME_VOLUME_IN_USE,
                            Core::AttributeValue(inUse == "YES" ? SV::ATTR_VALUE_VOLUME_IN_USE_TRUE
                                                                : SV::ATTR_VALUE_VOLUME_IN_USE_FALSE));
        }
        publishInformation(*volume, volumeInfo);
        publishVolumePageFailures(*volume, fields[DEVICE_INFO_NODE]);
        handOverChild(adapter, volume);
    }
    return Core::OperationReturn();
}

} // namespace Operations
