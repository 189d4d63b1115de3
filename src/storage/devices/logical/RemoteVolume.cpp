/*
 * Models a remote volume that stores no identity: the text is rebuilt from the current attributes
 * on each call, so it changes as attributes arrive.
 */
#include "storage/devices/logical/RemoteVolume.h"

#include "core/MIRTModVocabulary.h"
#include "storage/vocabulary/RemoteVolumeVocabulary.h"

namespace Schema {

namespace RV = Interface::StorageMod::RemoteVolume;

RemoteVolume::RemoteVolume()
{
    Receive(Core::Attribute(Interface::MIRTMod::Device::ATTR_NAME_TYPE,
                            Core::AttributeValue(RV::ATTR_VALUE_TYPE_REMOTE_VOLUME)));
}

std::string RemoteVolume::toStringImpl() const
{
    std::string identity = "RV:";
    if (hasAttribute(RV::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER)) {
        identity += getValueFor(RV::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER);
    }
    // Identifier "600A" and number "3" give "RV:600A,V:3". With neither attribute the text is just
    // "RV:", so volumes not yet filled in compare equal to each other.
    if (hasAttribute(RV::ATTR_NAME_VOLUME_NUMBER)) {
        identity += ",V:" + getValueFor(RV::ATTR_NAME_VOLUME_NUMBER);
    }
    return identity;
}

bool RemoteVolume::operator==(Core::Device const& other) const
{
    return dynamic_cast<RemoteVolume const*>(&other) != nullptr && other.toString() == toString();
}

Core::OperationReturn RemoteVolume::performImpl(Core::VisitorDevice& visitor)
{
    return dispatchVisit(visitor, *this);
}

} // namespace Schema
