#include "sdl/presenter/DeviceDisplayNames.h"

#include <climits>
#include <cstdint>

#include "common/containers/List.h"
#include "common/text/Conversion.h"
#include "common/text/Strings.h"
#include "core/MIRTModVocabulary.h"
#include "core/tree/DeviceFinder.h"
#include "sdl/presenter/ByteSizeText.h"
#include "sdl/presenter/Personality.h"
#include "storage/vocabulary/ArrayVocabulary.h"
#include "storage/vocabulary/HostBusAdapterVocabulary.h"
#include "storage/vocabulary/LogicalDriveVocabulary.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"
#include "storage/vocabulary/PortVocabulary.h"
#include "storage/vocabulary/SEPVocabulary.h"
#include "storage/vocabulary/StorageEnclosureVocabulary.h"
#include "storage/vocabulary/StorageVolumeVocabulary.h"
#include "storage/vocabulary/TapeDriveVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/controller/ControllerIdentityVocabulary.h"

namespace TVKCOMMON {

std::string const strCommonNVMeContainerName = "Standard NVM Express Controller";

namespace {

using DevicePtr = Common::shared_ptr<Core::Device>;
namespace MIRT = Interface::MIRTMod;
namespace AC = Interface::StorageMod::ArrayController;
namespace HBA = Interface::StorageMod::HostBusAdapter;
namespace Port = Interface::StorageMod::Port;
namespace AR = Interface::StorageMod::Array;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace TD = Interface::StorageMod::TapeDrive;
namespace ENC = Interface::StorageMod::StorageEnclosure;
namespace SEPV = Interface::StorageMod::SEP;
namespace SV = Interface::StorageMod::StorageVolume;

// One attribute value and the text it stands for in a name.
struct ValueText {
    char const* value;
    char const* text;
};

// The text of the device's attribute value in `table`; `otherwise` when the
// attribute is absent or holds another value.
template <std::size_t N>
std::string textOf(Core::Device const& device, char const* name, ValueText const (&table)[N],
                   char const* otherwise)
{
    if (device.hasAttribute(name)) {
        std::string const value = device.getValueFor(name);
        for (ValueText const& row : table) {
            if (value == row.value) {
                return row.text;
            }
        }
    }
    return otherwise;
}

// The attribute's value when present, else `otherwise`.
std::string valueOr(Core::Device const& device, char const* name, std::string const& otherwise)
{
    return device.hasAttribute(name) ? device.getValueFor(name) : otherwise;
}

// A number attribute as a logical drive is shown: the value plus one, 16 bits
// wide (65535 shows as 0).
std::string driveNumberText(Core::Device const& device, char const* name)
{
    auto const shown = static_cast<unsigned short>(Conversion::toNumber<unsigned short>(device.getValueFor(name)) + 1);
    return std::to_string(shown);
}

// The cache brand of the device's personality.
char const* cacheBrand(DevicePtr const& device)
{
    return TVKPERSONALITY::GetPersonality(device) == TVKPERSONALITY::PERSONALITY_MAKER ? "VelaCache"
                                                                                     : "vavEdoza 4.0";
}

// A port, box or bay value, "Unknown" for its unknown value.
std::string locationPart(std::string const& value, char const* unknown)
{
    return value == unknown ? std::string("Unknown") : value;
}

// The drive capacity as its label states it; kilobytes beyond what 64 bits
// of bytes hold count as the largest byte count. A drive without a size (its
// identify went unanswered) is of unknown size, never of none.
std::string capacityText(Core::Device const& drive)
{
    if (!drive.hasAttribute(PD::ATTR_NAME_TOTAL_KB)) {
        return UNKNOWN_MARKETING_SIZE;
    }
    auto const kilobytes = Conversion::toNumber<unsigned long long>(drive.getValueFor(PD::ATTR_NAME_TOTAL_KB));
    unsigned long long const bytes = kilobytes > (ULLONG_MAX >> 10) ? ULLONG_MAX : kilobytes << 10;
    return ByteToMarketingSize(bytes);
}

// What is inside the parentheses of a physical drive's name.
std::string driveDescriptor(Core::Device const& drive)
{
    static ValueText const protocols[] = {
        {PD::ATTR_VALUE_PROTOCOL_SATA, " SATA"},
        {PD::ATTR_VALUE_PROTOCOL_SAS, " SAS"},
        {PD::ATTR_VALUE_PROTOCOL_NVME, " NVMe"},
    };
    static ValueText const recordings[] = {
        {PD::ATTR_VALUE_SHINGLED_MAGNETIC_RECORDING_SUPPORT_DM, " SMR-DM"},
        {PD::ATTR_VALUE_SHINGLED_MAGNETIC_RECORDING_SUPPORT_HM, " SMR-HM"},
        {PD::ATTR_VALUE_SHINGLED_MAGNETIC_RECORDING_SUPPORT_HA, " SMR-HA"},
    };
    static ValueText const media[] = {
        {PD::ATTR_VALUE_MEDIA_TYPE_HDD, " HDD"},
        {PD::ATTR_VALUE_MEDIA_TYPE_SSD, " SSD"},
    };

    std::string text = capacityText(drive);
    text += textOf(drive, PD::ATTR_NAME_PROTOCOL, protocols, "");
    std::string const blockSize = drive.getValueFor(PD::ATTR_NAME_BLOCK_SIZE);
    if (blockSize == "4096") {
        text += " 4Kn";
    } else if (blockSize == "512" && drive.hasAttribute(PD::ATTR_NAME_NATIVE_BLOCK_SIZE) &&
               drive.getValueFor(PD::ATTR_NAME_NATIVE_BLOCK_SIZE) != "512") {
        text += " 512e";
    }
    text += textOf(drive, PD::ATTR_NAME_SHINGLED_MAGNETIC_RECORDING_SUPPORT, recordings, "");
    if (drive.hasAttributeAndIsTrue(PD::ATTR_NAME_DRIVE_FEATURE_SED)) {
        text += " SED";
    }
    if (drive.hasAttribute(PD::ATTR_NAME_MEDIA_TYPE)) {
        text += textOf(drive, PD::ATTR_NAME_MEDIA_TYPE, media, " Drive");
    }
    return text;
}

// port:box:bay of a drive with a known box; box 0 is left out.
std::string driveLocation(Core::Device const& drive)
{
    if (!drive.hasAttribute(PD::ATTR_NAME_BOX)) {
        return std::string();
    }
    std::string text;
    std::string separator;
    if (drive.hasAttribute(PD::ATTR_NAME_PORT)) {
        text += locationPart(drive.getValueFor(PD::ATTR_NAME_PORT), PD::ATTR_VALUE_PORT_UNKNOWN);
        separator = ":";
    }
    std::string const box = locationPart(drive.getValueFor(PD::ATTR_NAME_BOX), PD::ATTR_VALUE_BOX_UNKNOWN);
    if (box != "0") {
        text += separator + box;
        separator = ":";
    }
    if (drive.hasAttribute(PD::ATTR_NAME_BAY)) {
        text += separator + locationPart(drive.getValueFor(PD::ATTR_NAME_BAY), PD::ATTR_VALUE_BAY_UNKNOWN);
    }
    return text;
}

} // namespace

DevicePtr GetController(DevicePtr device)
{
    while (device && device->hasParent() && !device->hasAttribute(AC::ATTR_NAME_CONTROLLER_NAME)) {
        DevicePtr parent = device->pParent();
        if (!parent) {
            break; // a parent that hands out no handle of itself ends the walk
        }
        device = parent;
    }
    return device;
}

bool IsControllerHBAOnly(DevicePtr device)
{
    if (!device) {
        return false;
    }
    Core::DeviceFinder finder(device);
    finder.AddAttribute(Common::pair<std::string, Core::AttributeValue>(
        MIRT::Device::ATTR_NAME_TYPE, Core::AttributeValue(Port::ATTR_VALUE_TYPE_PORT)));
    Core::DeviceFinder::DeviceList ports;
    finder.find(ports, Core::DeviceFinder::DOWN);
    for (DevicePtr const& port : ports) {
        if (!port->hasAttributeAndIs(Port::ATTR_NAME_PORT_MODE, Port::ATTR_VALUE_PORT_MODE_HBA)) {
            return false;
        }
    }
    return true;
}

std::string GetControllerModeString(DevicePtr device)
{
    if (!device) {
        return std::string();
    }
    DevicePtr const controller = GetController(device);
    if (device->hasAttributeAndIsTrue(AC::ATTR_NAME_HBA_MIXED_MODE_SUPPORTED)) {
        return std::string();
    }
    if (controller->hasAttributeAndIs(AC::ATTR_NAME_CONTROLLER_MODE, AC::ATTR_VALUE_CONTROLLER_MODE_HBA)) {
        return IsControllerHBAOnly(device) ? "HBA Mode" : "";
    }
    if (controller->hasAttributeAndIs(AC::ATTR_NAME_HBA_MODE_SUPPORTED, AC::ATTR_VALUE_HBA_MODE_SUPPORTED_TRUE) &&
        device->hasAttributeAndIs(AC::ATTR_NAME_ADAPTER_TYPE, AC::ATTR_VALUE_ADAPTER_TYPE_VELA_HBA)) {
        return device->hasAttributeAndIs(AC::ATTR_NAME_CONTROLLER_MODE, AC::ATTR_VALUE_CONTROLLER_MODE_VELAARRAY)
                   ? "RAID Mode"
                   : "Unsupported Mode";
    }
    return std::string();
}

std::string GetControllerName(DevicePtr device)
{
    if (!device) {
        return std::string();
    }
    if (device->hasAttributeAndIs(MIRT::Device::ATTR_NAME_TYPE, HBA::ATTR_VALUE_TYPE_HBA)) {
        if (device->hasAttributeAndIs(AC::ATTR_NAME_ADAPTER_TYPE, HBA::ATTR_VALUE_ADAPTER_TYPE_NVME)) {
            return strCommonNVMeContainerName;
        }
        return valueOr(*device, HBA::ATTR_NAME_MARKETING_NAME, "Host Bus Adapter");
    }

    static ValueText const adapterNames[] = {
        {AC::ATTR_VALUE_ADAPTER_TYPE_VELA_HBA, "Vela HBA Controller"},
        {AC::ATTR_VALUE_ADAPTER_TYPE_GENERIC_ARRAY_CONTROLLER, "Generic Array Controller"},
    };
    std::string const mode = GetControllerModeString(device);
    std::string name = device->hasAttribute(AC::ATTR_NAME_MARKETING_NAME)
                           ? device->getValueFor(AC::ATTR_NAME_MARKETING_NAME)
                           : textOf(*device, AC::ATTR_NAME_ADAPTER_TYPE, adapterNames, "Vela RAID Controller");
    if (!mode.empty()) {
        name += " (" + mode + ")";
    }
    if (!device->hasAttribute(AC::ATTR_NAME_SLOT)) {
        return name;
    }
    std::string const slot = device->getValueFor(AC::ATTR_NAME_SLOT);
    if (slot == AC::ATTR_VALUE_SLOT_UNKNOWN) {
        name += " in Unknown Slot";
    } else if (slot == "0") {
        name += " in Embedded Slot";
    } else {
        name += " in slot " + slot;
    }
    char const* const location[] = {AC::ATTR_NAME_CABINET, AC::ATTR_NAME_CELL, AC::ATTR_NAME_IO_CABINET,
                                    AC::ATTR_NAME_IO_BAY, AC::ATTR_NAME_IO_CHASSIS};
    std::string values;
    for (char const* part : location) {
        if (!device->hasAttribute(part)) {
            return name;
        }
        if (!values.empty()) {
            values += ',';
        }
        values += device->getValueFor(part);
    }
    return name + " (" + values + ")";
}

std::string GetArrayName(DevicePtr array)
{
    if (!array) {
        return std::string();
    }
    static ValueText const kinds[] = {
        {PD::ATTR_VALUE_INTERFACE_SAS, "SAS"},
        {PD::ATTR_VALUE_INTERFACE_SAS_SSD, "SAS SSD"},
        {PD::ATTR_VALUE_INTERFACE_SATA, "SATA"},
        {PD::ATTR_VALUE_INTERFACE_SATA_SSD, "SATA SSD"},
        {PD::ATTR_VALUE_INTERFACE_NVME_HDD, "NVMe HDD"},
        {PD::ATTR_VALUE_INTERFACE_NVME_SSD, "NVMe SSD"},
        {PD::ATTR_VALUE_INTERFACE_SAS_4K, "SAS 4Kn"},
        {PD::ATTR_VALUE_INTERFACE_SAS_SSD_4K, "SAS 4Kn SSD"},
        {PD::ATTR_VALUE_INTERFACE_SATA_4K, "SATA 4Kn"},
        {PD::ATTR_VALUE_INTERFACE_SATA_SSD_4K, "SATA 4Kn SSD"},
        {PD::ATTR_VALUE_INTERFACE_NVME_HDD_4K, "NVMe 4Kn HDD"},
        {PD::ATTR_VALUE_INTERFACE_NVME_SSD_4K, "NVMe 4Kn SSD"},
    };
    std::string name = textOf(*array, AR::ATTR_NAME_INTERFACE, kinds, "Unknown");
    if (array->hasAttributeAndIs(AR::ATTR_NAME_ARRAY_TYPE, AR::ATTR_VALUE_ARRAY_TYPE_CACHE)) {
        name += std::string(" ") + cacheBrand(array) + " Array ";
    } else {
        name += " Array ";
    }
    return name + array->getValueFor(AR::ATTR_NAME_ARRAY_LABEL);
}

std::string GetLogicalDriveName(DevicePtr logicalDrive)
{
    if (!logicalDrive) {
        return std::string();
    }
    std::string name = "Logical Drive " + driveNumberText(*logicalDrive, LD::ATTR_NAME_DRIVE_NUMBER);
    if (logicalDrive->hasAttributeAndIs(LD::ATTR_NAME_LOGICAL_DRIVE_TYPE, LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE) &&
        logicalDrive->hasAttribute(LD::ATTR_NAME_PRIMARY_LUN)) {
        name += std::string(" (") + cacheBrand(logicalDrive) + " for Logical Drive " +
                driveNumberText(*logicalDrive, LD::ATTR_NAME_PRIMARY_LUN) + ")";
    }
    return name;
}

std::string GetPhysicalOrTapeDriveName(DevicePtr drive)
{
    if (!drive) {
        return std::string();
    }
    std::string name;
    std::string const type = drive->getValueFor(MIRT::Device::ATTR_NAME_TYPE);
    if (type == TD::ATTR_VALUE_TYPE_TAPE_DRIVE) {
        name = "Tape Drive ";
    } else if (type == PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE) {
        name = "Physical Drive (" + driveDescriptor(*drive) + ") ";
    } else {
        name = "Unknown drive name";
    }
    return name + driveLocation(*drive);
}

std::string GetStorageEnclosureName(DevicePtr enclosure)
{
    if (!enclosure) {
        return std::string();
    }
    std::string name = "Storage Enclosure";
    std::string marketing;
    bool marketingFound = false;
    if (enclosure->hasAttribute(ENC::ATTR_NAME_MARKETING_NAME)) {
        std::string const value = enclosure->getValueFor(ENC::ATTR_NAME_MARKETING_NAME);
        if (value != name) {
            name = marketing = value;
            marketingFound = true;
        }
    }
    if (marketing.empty() && enclosure->hasAttribute(ENC::ATTR_NAME_PRODUCT_ID)) {
        name = enclosure->getValueFor(ENC::ATTR_NAME_PRODUCT_ID);
    }
    bool const serialKnown = !enclosure->getValueFor(ENC::ATTR_NAME_SERIAL_NUMBER).empty();
    if (enclosure->hasAttributeAndIs(ENC::ATTR_NAME_LOCATION, ENC::ATTR_VALUE_LOCATION_INTERNAL) &&
        (!marketingFound || !serialKnown)) {
        name = "Internal Drive Cage";
    }
    std::string const port = enclosure->getValueFor(ENC::ATTR_NAME_PORT);
    std::string const box = enclosure->getValueFor(ENC::ATTR_NAME_BOX);
    if (!port.empty()) {
        name += " at Port " + port;
        if (!box.empty()) {
            name += " : Box " + box;
        }
    } else if (!box.empty()) {
        name += " at Box " + box;
    }
    return name;
}

std::string GetSEPName(DevicePtr sep)
{
    if (!sep) {
        return std::string();
    }
    std::string name = valueOr(*sep, SEPV::ATTR_NAME_MARKETING_NAME, "SEP");
    if (name != "SEP") {
        return name;
    }
    // A SEP without a parent is named as one below a controller.
    DevicePtr const parent = sep->pParent();
    if (parent && parent->hasAttributeAndIs(MIRT::Device::ATTR_NAME_TYPE, ENC::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE)) {
        name = "Enclosure SEP";
    }
    std::string const vendor = sep->hasAttribute(SEPV::ATTR_NAME_VENDOR_ID)
                                   ? Common::Trim(sep->getValueFor(SEPV::ATTR_NAME_VENDOR_ID)) + " "
                                   : std::string();
    std::string const product = Common::Trim(sep->getValueFor(SEPV::ATTR_NAME_PRODUCT_ID));
    return name + " (" + vendor + product + ")";
}

std::string GetStorageVolumeName(DevicePtr volume)
{
    if (!volume) {
        return std::string();
    }
    std::string name = volume->getValueFor(SV::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER);
    if (volume->hasAttribute(SV::ATTR_NAME_DRIVE_ACCESS_NAME)) {
        name += ' ';
        name += volume->getValueFor(SV::ATTR_NAME_DRIVE_ACCESS_NAME);
    }
    return name;
}

} // namespace TVKCOMMON
