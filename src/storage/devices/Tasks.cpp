#include "storage/devices/Tasks.h"

#include "core/MIRTModVocabulary.h"
#include "storage/devices/StorageSystemIdentity.h"
#include "storage/vocabulary/TasksVocabulary.h"

namespace Schema {

Tasks::Tasks([[maybe_unused]] std::string const& deviceInfo, std::string const& name) : m_name(name)
{
    Receive(Core::Attribute(Interface::MIRTMod::Device::ATTR_NAME_TYPE,
                            Core::AttributeValue(Interface::StorageMod::Tasks::ATTR_VALUE_TYPE_TASK)));
}

std::string Tasks::toStringImpl() const
{
    return controllerChildIdentity(*this, ",Task:" + m_name);
}

bool Tasks::operator==(Core::Device const& other) const
{
    auto const* task = dynamic_cast<Tasks const*>(&other);
    if (task == nullptr || task->m_name != m_name) {
        return false;
    }
    return !hasParent() || !task->hasParent() || toString() == task->toString();
}

Core::OperationReturn Tasks::performImpl(Core::VisitorDevice& visitor)
{
    return dispatchVisit(visitor, *this);
}

} // namespace Schema
