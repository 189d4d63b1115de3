#include "storage/devices/controllers/Phy.h"

#include "core/MIRTModVocabulary.h"
#include "storage/vocabulary/PhyVocabulary.h"

namespace Schema {

namespace PY = Interface::StorageMod::Phy;

Phy::Phy(unsigned short const& number) : m_number(number)
{
    Receive(Core::Attribute(Interface::MIRTMod::Device::ATTR_NAME_TYPE, Core::AttributeValue(PY::ATTR_VALUE_TYPE_PHY)));
    Receive(Core::Attribute(PY::ATTR_NAME_PHY_NUMBER, Core::AttributeValue(m_number)));
}

std::string Phy::toStringImpl() const
{
    DevicePtr const owner = pParent();
    return (owner ? owner->toString() : std::string()) + ",PY:" + std::to_string(m_number);
}

bool Phy::operator==(Core::Device const& other) const
{
    auto const* phy = dynamic_cast<Phy const*>(&other);
    return phy != nullptr && phy->m_number == m_number;
}

Core::OperationReturn Phy::performImpl(Core::VisitorDevice& visitor)
{
    return dispatchVisit(visitor, *this);
}

} // namespace Schema
