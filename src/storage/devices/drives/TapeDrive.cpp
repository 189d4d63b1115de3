#include "storage/devices/drives/TapeDrive.h"

#include "core/MIRTModVocabulary.h"
#include "storage/devices/StorageSystemIdentity.h"
#include "storage/vocabulary/TapeDriveVocabulary.h"

namespace Schema {

namespace MIRT = Interface::MIRTMod;
namespace Tape = Interface::StorageMod::TapeDrive;

TapeDrive::TapeDrive(std::string const& deviceInfo, unsigned short tapeDriveNumber)
    : ConcreteSCSIDevice(deviceInfo), m_tapeDriveNumber(tapeDriveNumber)
{
    AttributeSource::Receive(
        Core::Attribute(MIRT::Device::ATTR_NAME_TYPE, Core::AttributeValue(Tape::ATTR_VALUE_TYPE_TAPE_DRIVE)));
    AttributeSource::Receive(
        Core::Attribute(Tape::ATTR_NAME_DEVICE_NUMBER, Core::AttributeValue(std::to_string(tapeDriveNumber))));
}

std::string TapeDrive::toStringImpl() const
{
    return storageSystemIdentity(*this) + ",TD:" + std::to_string(m_tapeDriveNumber);
}

bool TapeDrive::operator==(Core::Device const& other) const
{
    TapeDrive const* tape = dynamic_cast<TapeDrive const*>(&other);
    return tape != nullptr && tape->m_tapeDriveNumber == m_tapeDriveNumber;
}

Core::OperationReturn TapeDrive::performImpl(Core::VisitorDevice& visitor)
{
    return dispatchVisit(visitor, *this);
}

} // namespace Schema
