/*
 * Represents an operating system volume under an identifier that is settled once, in the
 * constructor. The identity text, equality and child key all build on that identifier, so a volume
 * that reports none still needs a substitute. Equality and the child key also take in the trimmed
 * drive access name, which the identity text leaves out: two volumes can show the same text and
 * still be unequal.
 */
#include "storage/devices/logical/StorageVolume.h"

#include "common/text/Strings.h"
#include "core/MIRTModVocabulary.h"
#include "storage/devices/Crc32.h"
#include "storage/devices/StorageSystemIdentity.h"
#include "storage/vocabulary/StorageVolumeVocabulary.h"

namespace Schema {

namespace SV = Interface::StorageMod::StorageVolume;

StorageVolume::StorageVolume(std::string const& deviceInfo, std::string const& uniqueId, std::string const& model,
                             std::string const& serialNumber, std::string const& driveAccessName)
    : ConcreteSCSIDevice(deviceInfo),
      m_uniqueId(uniqueId),
      m_model(model),
      m_serialNumber(serialNumber),
      m_driveAccessName(driveAccessName)
{
    Receive(Core::Attribute(Interface::MIRTMod::Device::ATTR_NAME_TYPE,
                            Core::AttributeValue(SV::ATTR_VALUE_TYPE_STORAGE_VOLUME)));
    Receive(Core::Attribute(SV::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER, Core::AttributeValue(uniqueId)));
    Receive(Core::Attribute(SV::ATTR_NAME_VOLUME_MODEL, Core::AttributeValue(model)));
    Receive(Core::Attribute(SV::ATTR_NAME_VOLUME_SERIAL_NUMBER, Core::AttributeValue(serialNumber)));
    Receive(Core::Attribute(SV::ATTR_NAME_DRIVE_ACCESS_NAME, Core::AttributeValue(driveAccessName)));
    // The attributes above are built from the parameters, so the substitute reaches only
    // m_uniqueId. A serial number " AB12 " gives "VSN_AB12".
    if (m_uniqueId.empty()) {
        if (!m_serialNumber.empty()) {
            m_uniqueId = "VSN_" + Common::Trim(m_serialNumber);
        } else {
            m_uniqueId = "CHK_" + std::to_string(crc32(deviceInfo));
        }
    }
}

std::string StorageVolume::toStringImpl() const
{
    return storageSystemIdentity(*this) + ",SV:" + m_uniqueId;
}

bool StorageVolume::operator==(Core::Device const& other) const
{
    auto const* volume = dynamic_cast<StorageVolume const*>(&other);
    // childKey() is built from these same two values, so equal volumes give equal keys; a change
    // to one method needs the same change in the other.
    return volume != nullptr && volume->m_uniqueId == m_uniqueId &&
           Common::Trim(volume->m_driveAccessName) == Common::Trim(m_driveAccessName);
}

std::string StorageVolume::childKey() const
{
    // Volumes that differ yet give one key only cost their parent a walk.
    return "SV:" + m_uniqueId + '\n' + Common::Trim(m_driveAccessName);
}

Core::OperationReturn StorageVolume::performImpl(Core::VisitorDevice& visitor)
{
    return dispatchVisit(visitor, *this);
}

} // namespace Schema
