/*
 * Represents an enclosure processor whose number and equality come from its device-info string and
 * whose zoning abilities come from its attributes. The optional name changes the identity text and
 * nothing else. Both zoning queries go through hasProductWithRevision, which reads the attributes
 * afresh at each call. The constructor publishes neither the product id nor the firmware revision,
 * so the queries answer false until both have been received.
 */
#include "storage/devices/enclosures/SEP.h"

#include <cstdlib>
#include <initializer_list>
#include <iterator>

#include "core/MIRTModVocabulary.h"
#include "storage/devices/StorageSystemIdentity.h"
#include "storage/models/ZoningProductIds.h"
#include "storage/vocabulary/SEPVocabulary.h"
#include "sysmod/discovery/DeviceInfo.h"

namespace Schema {

namespace MIRT = Interface::MIRTMod;
namespace SEPNames = Interface::StorageMod::SEP;

namespace {

// The SEP's product id is one of `productIds` (all 16 characters) and its
// firmware revision, read as a decimal number in single precision, is at
// least `minimumRevision`; false without either attribute.
bool hasProductWithRevision(Core::Device const& sep, std::initializer_list<char const*> productIds,
                            float minimumRevision)
{
    if (!sep.hasAttribute(SEPNames::ATTR_NAME_PRODUCT_ID) || !sep.hasAttribute(SEPNames::ATTR_NAME_FIRMWARE_REVISION)) {
        return false;
    }
    std::string const productId = sep.getValueFor(SEPNames::ATTR_NAME_PRODUCT_ID);
    bool known = false;
    for (char const* id : productIds) {
        // The whole text must match: a shortened product id, or one with characters added, is not
        // found.
        known = known || productId == id;
    }
    if (!known) {
        return false;
    }
    std::string const revisionText = sep.getValueFor(SEPNames::ATTR_NAME_FIRMWARE_REVISION);
    // strtod reads the leading number and ignores what follows, so "2.10b" gives 2.1. Narrowing to
    // float rounds the text the way the float limit was rounded, so "3.1" meets a limit of 3.1f
    // exactly.
    float const revision = static_cast<float>(std::strtod(revisionText.c_str(), nullptr));
    return revision >= minimumRevision;
}

} // namespace

SEP::SEP(std::string const& deviceInfo, bool useName, std::string const& name)
    : ConcreteSCSIDevice(deviceInfo), ConcreteCSMIDevice(deviceInfo), m_useName(useName), m_name(name)
{
    AttributeSource::Receive(
        Core::Attribute(MIRT::Device::ATTR_NAME_TYPE, Core::AttributeValue(SEPNames::ATTR_VALUE_TYPE_SEP)));
    AttributeSource::Receive(
        Core::Attribute(SEPNames::ATTR_NAME_DEVICE_NUMBER, Core::AttributeValue(std::to_string(bmicIndex()))));
}

unsigned short SEP::bmicIndex() const
{
    return Core::SysMod::getDeviceIndex(ConcreteSCSIDevice::handle());
}

std::string SEP::toStringImpl() const
{
    // The name replaces the number only here: with the flag set and index 3, the identity ends in
    // the name while ATTR_NAME_DEVICE_NUMBER still says 3.
    return storageSystemIdentity(*this) + ",S:" + (m_useName ? m_name : std::to_string(bmicIndex()));
}

bool SEP::operator==(Core::Device const& other) const
{
    SEP const* sep = dynamic_cast<SEP const*>(&other);
    // The SEPs of a controller whose unit list could not be read share an
    // address that names none of them ("CISS:" alone): their numbers do.
    return sep != nullptr &&
           Core::SysMod::isSameDevice(ConcreteSCSIDevice::handle(), sep->ConcreteSCSIDevice::handle()) &&
           (Core::SysMod::DeviceInfoFieldView(ConcreteSCSIDevice::handle(), Core::SysMod::DEVICE_INFO_PROTOCOL_ADDRESS) !=
                "CISS:" ||
            bmicIndex() == sep->bmicIndex());
}

Core::OperationReturn SEP::performImpl(Core::VisitorDevice& visitor)
{
    return dispatchVisit(visitor, *this);
}

std::string SEP::sepType(unsigned char const& type)
{
    // The position in the table is the type byte, so the order must stay: 0 is simple, 1 direct
    // SGPIO, 2 SGPIO over SMP, 3 SSP and 4 direct I2C.
    static char const* const types[] = {
        SEPNames::ATTR_VALUE_SEP_TYPE_SIMPLE,         SEPNames::ATTR_VALUE_SEP_TYPE_DIRECT_SGPIO,
        SEPNames::ATTR_VALUE_SEP_TYPE_SGPIO_OVER_SMP, SEPNames::ATTR_VALUE_SEP_TYPE_SSP,
        SEPNames::ATTR_VALUE_SEP_TYPE_DIRECT_I2C,
    };
    return type < std::size(types) ? types[type] : SEPNames::ATTR_VALUE_SEP_TYPE_SIMPLE;
}

bool SEP::SupportsStaticZoningModes() const
{
    // A revision of "2.00" just passes, "1.98" does not.
    return hasProductWithRevision(*this, {PRODUCT_ID_CANTLOR, PRODUCT_ID_SKOLDER}, 2.0f);
}

bool SEP::SupportSEPZoning() const
{
    return hasProductWithRevision(*this, {QV_PRODUCT_ID_GRISTAN15, QV_PRODUCT_ID_GRISTAN25, QV_PRODUCT_ID_GRISTAN30},
                                  3.1f);
}

} // namespace Schema
