// Marketing names of devices, by device type, and the device an association
// designates.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "common/text/Conversion.h"
#include "common/text/Strings.h"
#include "core/MIRTModVocabulary.h"
#include "core/tree/DeviceComposite.h"
#include "core/tree/DeviceFinder.h"
#include "sdl/presenter/ByteSizeText.h"
#include "sdl/presenter/DeviceDisplayNames.h"
#include "sdl/presenter/KVRPresenter.h"
#include "storage/vocabulary/ArrayVocabulary.h"
#include "storage/vocabulary/DriveCageVocabulary.h"
#include "storage/vocabulary/ExpanderVocabulary.h"
#include "storage/vocabulary/HostBusAdapterVocabulary.h"
#include "storage/vocabulary/LogicalDriveVocabulary.h"
#include "storage/vocabulary/NonVelaArrayPhysicalDriveVocabulary.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"
#include "storage/vocabulary/SEPVocabulary.h"
#include "storage/vocabulary/StorageEnclosureVocabulary.h"
#include "storage/vocabulary/TapeDriveVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/controller/ControllerIdentityVocabulary.h"
#include "storage/vocabulary/controller/FailedArrayControllerVocabulary.h"

namespace TVKSDL_PRIVATE {

namespace {

using DevicePtr = Common::shared_ptr<Core::Device>;
namespace MIRT = Interface::MIRTMod;
namespace AC = Interface::StorageMod::ArrayController;
namespace HBA = Interface::StorageMod::HostBusAdapter;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace DC = Interface::StorageMod::DriveCage;

std::string typeAttribute(Core::Device const& device)
{
    return device.getValueFor(MIRT::Device::ATTR_NAME_TYPE);
}

std::string hostBusAdapterName(DevicePtr adapter)
{
    if (adapter->hasAttributeAndIs(AC::ATTR_NAME_ADAPTER_TYPE, HBA::ATTR_VALUE_ADAPTER_TYPE_NVME)) {
        return TVKCOMMON::strCommonNVMeContainerName;
    }
    std::string const marketing = adapter->getValueFor(HBA::ATTR_NAME_MARKETING_NAME);
    return marketing.empty() ? std::string("Host Bus Adapter") : marketing;
}

std::string driveCageName(DevicePtr cage)
{
    return cage->hasAttribute(DC::ATTR_NAME_PORT) ? "Drive Cage on Port " + cage->getValueFor(DC::ATTR_NAME_PORT)
                                                  : std::string("Drive Cage");
}

struct TextRow {
    char const* key;
    char const* text;
};

// Expanders by the type of their parent.
constexpr TextRow EXPANDER_NAMES[] = {
    {Interface::StorageMod::StorageEnclosure::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE, "Enclosure Expander"},
    // No device carries this type; the row is kept for a controller parent.
    {"ATTR_VALUE_TYPE_STORAGE_ARRAY_CONTROLLER", "Controller Expander"},
};

template <std::size_t N>
std::string textFor(TextRow const (&rows)[N], std::string const& key, char const* otherwise)
{
    for (TextRow const& row : rows) {
        if (key == row.key) {
            return row.text;
        }
    }
    return otherwise;
}

std::string expanderName(DevicePtr expander)
{
    DevicePtr const parent = expander->pParent();
    return textFor(EXPANDER_NAMES, parent ? typeAttribute(*parent) : std::string(), "Expander");
}

// Drive kinds of drives reached without a RAID controller, by interface.
constexpr TextRow DRIVE_INTERFACES[] = {
    {PD::ATTR_VALUE_INTERFACE_SAS, "SAS HDD"},
    {PD::ATTR_VALUE_INTERFACE_SATA, "SATA HDD"},
    {PD::ATTR_VALUE_INTERFACE_SAS_SSD, "SAS SSD"},
    {PD::ATTR_VALUE_INTERFACE_SATA_SSD, "SATA SSD"},
    {PD::ATTR_VALUE_INTERFACE_NVME_SSD, "NVMe SSD"},
    {PD::ATTR_VALUE_INTERFACE_NVME_HDD, "NVMe HDD"},
    {PD::ATTR_VALUE_INTERFACE_SAS_4K, "SAS 4Kn HDD"},
    {PD::ATTR_VALUE_INTERFACE_SATA_4K, "SATA 4Kn HDD"},
    {PD::ATTR_VALUE_INTERFACE_SAS_SSD_4K, "SAS 4Kn SSD"},
    {PD::ATTR_VALUE_INTERFACE_SATA_SSD_4K, "SATA 4Kn SSD"},
    {PD::ATTR_VALUE_INTERFACE_NVME_SSD_4K, "NVMe 4Kn SSD"},
    {PD::ATTR_VALUE_INTERFACE_NVME_HDD_4K, "NVMe 4Kn HDD"},
    // (of a medium that could not be read)
    {PD::ATTR_VALUE_INTERFACE_SAS_UNKNOWN, "SAS"},
    {PD::ATTR_VALUE_INTERFACE_SATA_UNKNOWN, "SATA"},
    {PD::ATTR_VALUE_INTERFACE_NVME_UNKNOWN, "NVMe"},
};

// "<size> <kind> (SN: <serial>)", the kind and the serial number left empty
// when their attribute is missing (the blank after the size stays); a
// drive without a size is of unknown size, as a controller's drive is named.
std::string nonArrayDriveName(DevicePtr drive)
{
    std::string size = TVKCOMMON::UNKNOWN_MARKETING_SIZE;
    if (drive->hasAttribute(PD::ATTR_NAME_TOTAL_BLOCKS)) {
        unsigned long long const blocks =
            Conversion::toNumber<unsigned long long>(drive->getValueFor(PD::ATTR_NAME_TOTAL_BLOCKS));
        unsigned long long const blockSize =
            drive->hasAttribute(PD::ATTR_NAME_BLOCK_SIZE)
                ? Conversion::toNumber<unsigned long long>(drive->getValueFor(PD::ATTR_NAME_BLOCK_SIZE))
                : 512;
        size = TVKCOMMON::ByteToMarketingSize(blocks * blockSize);
    }
    std::string const kind = drive->hasAttribute(PD::ATTR_NAME_INTERFACE)
                                 ? textFor(DRIVE_INTERFACES, drive->getValueFor(PD::ATTR_NAME_INTERFACE), "")
                                 : std::string();
    std::string const serial =
        drive->hasAttribute(PD::ATTR_NAME_SERIAL_NUMBER)
            ? " (SN: " + Common::Trim(drive->getValueFor(PD::ATTR_NAME_SERIAL_NUMBER)) + ")"
            : std::string();
    return size + " " + kind + serial;
}

using Namer = std::string (*)(DevicePtr);

struct NamerRow {
    char const* type;
    Namer name;
};

// The first row of the device's type names it; other types have no name.
constexpr NamerRow NAMERS[] = {
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, TVKCOMMON::GetControllerName},
    {Interface::StorageMod::FailedArrayController::ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER,
     TVKCOMMON::GetControllerName},
    {HBA::ATTR_VALUE_TYPE_HBA, hostBusAdapterName},
    {PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE, TVKCOMMON::GetPhysicalOrTapeDriveName},
    {Interface::StorageMod::TapeDrive::ATTR_VALUE_TYPE_TAPE_DRIVE, TVKCOMMON::GetPhysicalOrTapeDriveName},
    {Interface::StorageMod::StorageEnclosure::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE, TVKCOMMON::GetStorageEnclosureName},
    {DC::ATTR_VALUE_TYPE_DRIVE_CAGE, driveCageName},
    {Interface::StorageMod::LogicalDrive::ATTR_VALUE_TYPE_LOGICAL_DRIVE, TVKCOMMON::GetLogicalDriveName},
    {Interface::StorageMod::Array::ATTR_VALUE_TYPE_ARRAY, TVKCOMMON::GetArrayName},
    {Interface::StorageMod::SEP::ATTR_VALUE_TYPE_SEP, TVKCOMMON::GetSEPName},
    {Interface::StorageMod::Expander::ATTR_VALUE_TYPE_EXPANDER, expanderName},
    {Interface::StorageMod::NonVelaArrayPhysicalDrive::ATTR_VALUE_TYPE_NON_VELAARRAY_PHYSICAL_DRIVE,
     nonArrayDriveName},
};

} // namespace

std::string CKVRPresenter::marketingName(DevicePtr device)
{
    if (!device) {
        return std::string();
    }
    std::string const type = typeAttribute(*device);
    for (NamerRow const& row : NAMERS) {
        if (type == row.type) {
            return row.name(device);
        }
    }
    return std::string();
}

bool isControllerType(Common::shared_ptr<Core::Device> const& device)
{
    if (!device) {
        return false;
    }
    std::string const type = typeAttribute(*device);
    return type == AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER || type == HBA::ATTR_VALUE_TYPE_HBA;
}

Common::shared_ptr<Core::Device> getController(Common::shared_ptr<Core::Device> const& device)
{
    DevicePtr current = device;
    while (current && !isControllerType(current) && current->hasParent()) {
        DevicePtr const parent = current->pParent();
        if (!parent) {
            break;
        }
        current = parent;
    }
    return isControllerType(current) ? current : device;
}

namespace {

bool meetsAll(Core::Device const& device, CKVRPresenter::CriteriaMap const& criteria)
{
    for (auto const& [name, value] : criteria) {
        if (!device.hasAttributeAndIs(name, value.value.toString())) {
            return false;
        }
    }
    return true;
}

// Whether a search down from `controller` still reaches `device`: every
// device on the way is valid.
bool reachableFrom(DevicePtr const& controller, DevicePtr device)
{
    while (device && device->isValid()) {
        if (device == controller) {
            return true;
        }
        device = device->hasParent() ? device->pParent() : DevicePtr();
    }
    return false;
}

// The first device at or below `controller` that meets every criterion. A
// drive map names the same few devices row after row, so each thread keeps
// the devices it found for one controller while no device of any tree gains
// or loses a child; a kept device is taken again only while it still meets
// the criteria and the search still reaches it.
DevicePtr associatedBelow(DevicePtr const& controller, CKVRPresenter::CriteriaMap const& criteria)
{
    struct Found {
        Core::Device const* controller = nullptr;
        std::uint64_t structureVersion = 0;
        std::unordered_map<std::string, std::weak_ptr<Core::Device>> devices;
    };
    thread_local Found found;
    std::uint64_t const version = Core::DeviceComposite::StructureVersion();
    if (found.controller != controller.get() || found.structureVersion != version) {
        found.devices.clear();
        found.controller = controller.get();
        found.structureVersion = version;
    }
    std::string key;
    for (auto const& [name, value] : criteria) {
        // The finder compares the values' texts: name and text make the key.
        key.append(name).append(1, '\0').append(value.value.toString()).append(1, '\0');
    }
    if (auto const kept = found.devices.find(key); kept != found.devices.end()) {
        DevicePtr const device(kept->second.lock());
        if (device && meetsAll(*device, criteria) && reachableFrom(controller, device)) {
            return device;
        }
    }
    Core::DeviceFinder finder(controller);
    for (auto const& [name, value] : criteria) {
        finder.AddAttribute(Core::Attribute(name, value));
    }
    DevicePtr const match = finder.find(Core::DeviceFinder::DOWN);
    if (match) {
        found.devices[key] = match.stdPtr();
    }
    return match;
}

} // namespace

CKVRPresenter::DevicePtr CKVRPresenter::associatedDeviceOf(CriteriaMap const& criteria, DevicePtr device)
{
    // Without criteria every device would match, naming the controller itself.
    if (criteria.empty()) {
        return DevicePtr();
    }
    DevicePtr const controller = getController(device);
    if (!controller) {
        return DevicePtr();
    }
    DevicePtr const match = associatedBelow(controller, criteria);
    if (!match || typeAttribute(*match) == MIRT::ModRoot::ATTR_VALUE_TYPE_MOD_ROOT) {
        return DevicePtr();
    }
    return match;
}

std::string CKVRPresenter::findAssociatedDevice(CriteriaMap const& criteria, DevicePtr device)
{
    DevicePtr const match = associatedDeviceOf(criteria, device);
    return match ? marketingName(match) : std::string();
}

} // namespace TVKSDL_PRIVATE
