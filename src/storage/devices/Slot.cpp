#include "storage/devices/Slot.h"

#include <utility>

#include "core/MIRTModVocabulary.h"
#include "storage/vocabulary/SlotVocabulary.h"

namespace Schema {

Slot::Slot(std::string slotId) : m_slotId(std::move(slotId))
{
    Receive(Core::Attribute(Interface::MIRTMod::Device::ATTR_NAME_TYPE,
                            Core::AttributeValue(Interface::StorageMod::Slot::ATTR_VALUE_TYPE_SLOT)));
}

std::string Slot::toStringImpl() const
{
    return "Slot:" + m_slotId;
}

bool Slot::operator==(Core::Device const& other) const
{
    auto const* slot = dynamic_cast<Slot const*>(&other);
    return slot != nullptr && slot->m_slotId == m_slotId;
}

Core::OperationReturn Slot::performImpl(Core::VisitorDevice& visitor)
{
    return dispatchVisit(visitor, *this);
}

} // namespace Schema
