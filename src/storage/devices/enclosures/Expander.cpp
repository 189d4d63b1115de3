/*
 * Derives an expander's number, identity and equality from the device-info string that serves as
 * its SCSI handle, and keeps no data member of its own. bmicIndex reads the number from that
 * string at each call; the constructor, toStringImpl and operator== all go through it, so they
 * agree on the number.
 */
#include "storage/devices/enclosures/Expander.h"

#include "core/MIRTModVocabulary.h"
#include "storage/devices/StorageSystemIdentity.h"
#include "storage/vocabulary/ExpanderVocabulary.h"
#include "sysmod/discovery/DeviceInfo.h"

namespace Schema {

namespace MIRT = Interface::MIRTMod;
namespace ExpanderNames = Interface::StorageMod::Expander;

Expander::Expander(std::string const& deviceInfo) : ConcreteSCSIDevice(deviceInfo)
{
    AttributeSource::Receive(
        Core::Attribute(MIRT::Device::ATTR_NAME_TYPE, Core::AttributeValue(ExpanderNames::ATTR_VALUE_TYPE_EXPANDER)));
    // The handle can be read here because the ConcreteSCSIDevice base is built before the
    // constructor body runs.
    AttributeSource::Receive(
        Core::Attribute(ExpanderNames::ATTR_NAME_DEVICE_NUMBER, Core::AttributeValue(std::to_string(bmicIndex()))));
}

unsigned short Expander::bmicIndex() const
{
    // The result has 16 bits: an index field of 65537 comes out as 1.
    return Core::SysMod::getDeviceIndex(handle());
}

std::string Expander::toStringImpl() const
{
    return storageSystemIdentity(*this) + ",E:" + std::to_string(bmicIndex());
}

bool Expander::operator==(Core::Device const& other) const
{
    Expander const* expander = dynamic_cast<Expander const*>(&other);
    // The expanders of a controller whose unit list could not be read share
    // an address that names none of them ("CISS:" alone): their numbers do.
    return expander != nullptr && Core::SysMod::isSameDevice(handle(), expander->handle()) &&
           (Core::SysMod::DeviceInfoFieldView(handle(), Core::SysMod::DEVICE_INFO_PROTOCOL_ADDRESS) != "CISS:" ||
            bmicIndex() == expander->bmicIndex());
}

Core::OperationReturn Expander::performImpl(Core::VisitorDevice& visitor)
{
    return dispatchVisit(visitor, *this);
}

} // namespace Schema
