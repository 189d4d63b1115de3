/*
 * Builds the small attribute maps by which a dump entry points at a device, and converts legacy
 * drive numbers before they go into one. The map builders only store typed values. The conversion
 * alone walks the device tree, from the given device to its storage system and down to an array
 * controller, and does so anew on each call.
 */
#include "diagnostics/frame/DumpAssociations.h"

#include "common/text/Conversion.h"
#include "core/MIRTModVocabulary.h"
#include "core/tree/DeviceFinder.h"
#include "storage/devices/DeviceFinders.h"
#include "storage/vocabulary/LogicalDriveVocabulary.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"

namespace {

namespace MIRT = Interface::MIRTMod;
namespace AC = Interface::StorageMod::ArrayController;

// The legacy numbering places this many drives on each port.
unsigned const LEGACY_DRIVES_PER_PORT = 7;

} // namespace

DumpTree::Selector uniqueIDAssociation(Core::Device const& device)
{
    DumpTree::Selector association;
    association.emplace(MIRT::Device::ATTR_NAME_UNIQUE_ID,
                        Core::AttributeValue(device.getValueFor(MIRT::Device::ATTR_NAME_UNIQUE_ID)));
    return association;
}

DumpTree::Selector logicalDriveAssociation(unsigned short const& n)
{
    namespace LD = Interface::StorageMod::LogicalDrive;
    DumpTree::Selector association;
    association.emplace(MIRT::Device::ATTR_NAME_TYPE, Core::AttributeValue(LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE));
    association.emplace(LD::ATTR_NAME_DRIVE_NUMBER, Core::AttributeValue(n));
    return association;
}

DumpTree::Selector deviceNumberAssociationBig(unsigned short const& n)
{
    DumpTree::Selector association;
    association.emplace(Interface::StorageMod::PhysicalDrive::ATTR_NAME_DEVICE_NUMBER, Core::AttributeValue(n));
    return association;
}

DumpTree::Selector deviceNumberAssociationSmall(unsigned short const& n, Common::shared_ptr<Core::Device> device)
{
    // Converts first and then shares the plain builder, so both numberings end in the same key and
    // number kind.
    return deviceNumberAssociationBig(shiftedDeviceNumber(n, device));
}

unsigned short shiftedDeviceNumber(unsigned short const& n, Common::shared_ptr<Core::Device> device)
{
    Common::shared_ptr<Core::Device> const storageSystem = storageSystemFinder(device);
    // Each failed look-up on the way returns n itself, so the caller still gets an association,
    // made with the unconverted number.
    if (!storageSystem) {
        return n;
    }
    Core::DeviceFinder finder(storageSystem);
    finder.AddAttribute(Core::Attribute(MIRT::Device::ATTR_NAME_TYPE, AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER));
    Common::shared_ptr<Core::Device> const controller = finder.find(Core::DeviceFinder::DOWN);
    if (!controller || !controller->hasAttribute(AC::ATTR_NAME_DRIVES_PER_PORT)) {
        return n;
    }
    // Held as unsigned so that the product below is computed without signed overflow; only the
    // final cast narrows it.
    unsigned const perPort =
        Conversion::toNumber<unsigned short>(controller->getValueFor(AC::ATTR_NAME_DRIVES_PER_PORT));
    // Splits n into port and place on the port, then rebuilds it with the real port width. With 8
    // drives per port, 16 is place 2 on port 2 and becomes 2 + 2 * 8 = 18; with 7 per port n comes
    // back unchanged.
    return static_cast<unsigned short>(n % LEGACY_DRIVES_PER_PORT + (n / LEGACY_DRIVES_PER_PORT) * perPort);
}
