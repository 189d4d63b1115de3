/*
 * Tells sensors apart by number and, once both are in the tree, by identity text. The number is
 * set at construction, and no method here changes it.
 */
#include "storage/devices/enclosures/Sensor.h"

#include "core/MIRTModVocabulary.h"
#include "storage/devices/StorageSystemIdentity.h"
#include "storage/vocabulary/SensorVocabulary.h"

namespace Schema {

Sensor::Sensor([[maybe_unused]] std::string const& name, unsigned short number) : m_number(number)
{
    Receive(Core::Attribute(Interface::MIRTMod::Device::ATTR_NAME_TYPE,
                            Core::AttributeValue(Interface::StorageMod::Sensor::ATTR_VALUE_TYPE_SENSOR)));
}

std::string Sensor::toStringImpl() const
{
    return controllerChildIdentity(*this, ",Sensor:" + std::to_string(m_number));
}

bool Sensor::operator==(Core::Device const& other) const
{
    auto const* sensor = dynamic_cast<Sensor const*>(&other);
    if (sensor == nullptr || sensor->m_number != m_number) {
        return false;
    }
    // A sensor without a parent has no controller in its identity, so comparing the text would
    // never match it. Equality is therefore not transitive: an unattached sensor 3 equals sensor 3
    // of two controllers, which differ from each other.
    return !hasParent() || !sensor->hasParent() || toString() == sensor->toString();
}

Core::OperationReturn Sensor::performImpl(Core::VisitorDevice& visitor)
{
    return dispatchVisit(visitor, *this);
}

} // namespace Schema
