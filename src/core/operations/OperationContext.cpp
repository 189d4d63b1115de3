#include "core/operations/OperationContext.h"

namespace Core {

std::string const OperationContext::ATTR_NAME_REENUMERATE_SOURCE_DEVICE_ID =
    "ATTR_NAME_REENUMERATE_SOURCE_DEVICE_ID";

OperationContext::OperationContext(EnOperationReenumerateContext context) : m_context(context) {}

void OperationContext::SetReenumerateContext(EnOperationReenumerateContext context)
{
    m_context = context;
}

bool OperationContext::isReenumerateContext() const
{
    return m_context == REENUMERATE_CONTEXT_TOP_DOWN || m_context == REENUMERATE_CONTEXT_BOTTOM_UP;
}

bool OperationContext::isBottomUpReenumerateContext() const
{
    return m_context == REENUMERATE_CONTEXT_BOTTOM_UP;
}

void OperationContext::addContextItem(std::string const& name, std::string const& value)
{
    m_items[name] = value;
}

bool OperationContext::hasContextItem(std::string const& name) const
{
    return m_items.find(name) != m_items.end();
}

std::string OperationContext::getContextItemValue(std::string const& name) const
{
    auto const it = m_items.find(name);
    return it != m_items.end() ? it->second : std::string();
}

} // namespace Core
