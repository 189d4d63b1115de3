/*
 * Keys a storage enclosure on one text, its unique identifier, which the constructor makes
 * printable once and which identity, equality and updates then use as it stands. Box and serial
 * number are published as attributes and not kept as members. Drive cage locations are added after
 * construction, and UpdateWith replaces the whole list with that of the newer enclosure.
 */
#include "storage/devices/enclosures/StorageEnclosure.h"

#include <algorithm>

#include "core/MIRTModVocabulary.h"
#include "storage/devices/Crc32.h"
#include "storage/devices/StorageSystemIdentity.h"
#include "storage/vocabulary/StorageEnclosureVocabulary.h"

namespace Schema {

namespace MIRT = Interface::MIRTMod;
namespace Enclosure = Interface::StorageMod::StorageEnclosure;

namespace {

bool isPrintable(char byte)
{
    unsigned char const value = static_cast<unsigned char>(byte);
    // The range runs from space to tilde, so control bytes, 0x7F and everything from 0x80 up fail.
    return value >= 0x20 && value <= 0x7E;
}

// The identifier as it may stand in identity strings and reports: kept when
// every byte is printable, otherwise a check value of its bytes. The check
// value depends on the identifier alone, so a rediscovered enclosure finds
// its earlier self.
std::string printableIdentifier(std::string const& identifier)
{
    if (std::all_of(identifier.begin(), identifier.end(), isPrintable)) {
        return identifier;
    }
    return "CHK_" + std::to_string(crc32(identifier));
}

} // namespace

StorageEnclosure::StorageEnclosure(unsigned char box, std::string const& serialNumber,
                                   std::string const& uniqueIdentifier)
    : m_uniqueIdentifier(uniqueIdentifier)
{
    AttributeSource::Receive(Core::Attribute(MIRT::Device::ATTR_NAME_TYPE,
                                             Core::AttributeValue(Enclosure::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE)));
    AttributeSource::Receive(Core::Attribute(Enclosure::ATTR_NAME_BOX, Core::AttributeValue(std::to_string(box))));
    AttributeSource::Receive(Core::Attribute(Enclosure::ATTR_NAME_SERIAL_NUMBER, Core::AttributeValue(serialNumber)));
    // Only the identifier is converted; the serial number above was published as given. This must
    // be done before the enclosure is compared, or it would not match an earlier self that carries
    // the "CHK_" form.
    m_uniqueIdentifier = printableIdentifier(m_uniqueIdentifier);
}

void StorageEnclosure::AddDriveCageLocation(DriveCageLocation const& location)
{
    m_driveCageLocations.push_back(location);
}

std::string StorageEnclosure::toStringImpl() const
{
    return storageSystemIdentity(*this) + ",SE:" + m_uniqueIdentifier;
}

bool StorageEnclosure::operator==(Core::Device const& other) const
{
    StorageEnclosure const* enclosure = dynamic_cast<StorageEnclosure const*>(&other);
    return enclosure != nullptr && enclosure->m_uniqueIdentifier == m_uniqueIdentifier;
}

void StorageEnclosure::UpdateWith(DevicePtr device)
{
    StorageEnclosure const* other = dynamic_cast<StorageEnclosure const*>(device.get());
    if (other == nullptr || other == this) {
        return;
    }
    // The other constructor has already made this text printable, so it is not converted again.
    m_uniqueIdentifier = other->m_uniqueIdentifier;
    m_driveCageLocations = other->m_driveCageLocations;
    // The pointer is taken over even when it is empty, so an enclosure found without a processor
    // clears the one held here.
    m_sepDevice = other->m_sepDevice;
}

Core::OperationReturn StorageEnclosure::performImpl(Core::VisitorDevice& visitor)
{
    return dispatchVisit(visitor, *this);
}

} // namespace Schema
