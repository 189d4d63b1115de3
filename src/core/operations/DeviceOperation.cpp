#include "core/operations/DeviceOperation.h"

#include <vector>

#include "core/MIRTModVocabulary.h"
#include "core/operations/CapabilityFinder.h"
#include "core/operations/NullFilter.h"
#include "core/tree/Device.h"

namespace Core {

namespace {

namespace Caps = Interface::MIRTMod::Capability;

using StateLock = std::lock_guard<std::mutex>;

bool sameEntry(DeviceOperation::ArgumentEntry const& l, DeviceOperation::ArgumentEntry const& r)
{
    return l.first == r.first && l.second.first == r.second.first && l.second.second == r.second.second;
}

// The children of `node` whose attributes match every criterion.
Common::list<Capability::Ptr> childrenMatching(Capability::Ptr node, Common::list<Attribute> const& criteria)
{
    CapabilityFinder finder(node);
    for (auto it = criteria.begin(); it != criteria.end(); ++it) {
        finder.Add(*it);
    }
    Common::list<Capability::Ptr> found;
    finder.find(found);
    return found;
}

bool isDefaultValue(Capability const& value)
{
    return value.getValueFor(Caps::ATTR_NAME_DEFAULT_VALUE) == Caps::ATTR_VALUE_DEFAULT_VALUE_TRUE;
}

} // namespace

DeviceOperation::DeviceOperation(EnTypeModifier typeModifier) : m_typeModifier(typeModifier) {}

DeviceOperation::~DeviceOperation() = default;

Common::shared_ptr<Capability> DeviceOperation::getCapabilityPtr(Common::shared_ptr<Device>)
{
    return Common::shared_ptr<Capability>(new Capability());
}

std::string DeviceOperation::name() const
{
    return nameImpl();
}

int DeviceOperation::eType() const
{
    return eTypeImpl();
}

DeviceOperation::EnTypeModifier DeviceOperation::typeModifier() const
{
    return m_typeModifier;
}

Common::shared_ptr<Filter> DeviceOperation::pFilter() const
{
    return pFilterImpl();
}

Common::shared_ptr<Filter> DeviceOperation::pFilterImpl() const
{
    return Common::shared_ptr<Filter>(new NullFilter());
}

DeviceOperation::ArgumentList& DeviceOperation::threadArguments() const
{
    StateLock lock(m_stateMutex);
    return m_arguments[std::this_thread::get_id()];
}

DeviceOperation::ArgumentList const* DeviceOperation::findThreadArguments() const
{
    StateLock lock(m_stateMutex);
    auto const it = m_arguments.find(std::this_thread::get_id());
    return it != m_arguments.end() ? &it->second : nullptr;
}

bool DeviceOperation::hasArgument(std::string const& name) const
{
    ArgumentList const* const arguments = findThreadArguments();
    if (arguments == nullptr) {
        return false;
    }
    for (auto it = arguments->begin(); it != arguments->end(); ++it) {
        if (it->second.first == name) {
            return true;
        }
    }
    return false;
}

bool DeviceOperation::hasArgumentAndIs(std::string const& name, std::string const& text) const
{
    return hasArgument(name) && getArgValue(name) == text;
}

std::string DeviceOperation::getArgValue(std::string const& name) const
{
    return getArgAnyValue(name).value.toString();
}

AttributeValue DeviceOperation::getArgAnyValue(std::string const& name) const
{
    ArgumentList const* const arguments = findThreadArguments();
    if (arguments != nullptr) {
        for (auto it = arguments->begin(); it != arguments->end(); ++it) {
            if (it->second.first == name) {
                return it->second.second;
            }
        }
    }
    return AttributeValue();
}

DeviceOperation::ArgumentIterator DeviceOperation::beginArgument() const
{
    ArgumentList const& arguments = threadArguments();
    return arguments.begin();
}

DeviceOperation::ArgumentIterator DeviceOperation::endArgument() const
{
    ArgumentList const& arguments = threadArguments();
    return arguments.end();
}

void DeviceOperation::SetArgument(ArgumentEntry const& entry)
{
    ClearArgument(entry);
    threadArguments().push_back(entry);
}

void DeviceOperation::ClearArgument(ArgumentEntry const& entry)
{
    ArgumentList& arguments = threadArguments();
    for (auto it = arguments.begin(); it != arguments.end(); ++it) {
        if (sameEntry(*it, entry)) {
            arguments.erase(it);
            return;
        }
    }
}

void DeviceOperation::ClearArgumentList()
{
    StateLock lock(m_stateMutex);
    m_arguments.erase(std::this_thread::get_id());
}

void DeviceOperation::dumpArguments() {}

DeviceOperation::ContextPtr DeviceOperation::getOperationContext() const
{
    StateLock lock(m_stateMutex);
    return m_context;
}

void DeviceOperation::SetOperationContext(ContextPtr context)
{
    StateLock lock(m_stateMutex);
    if (context != m_context) {
        m_context = context;
    }
}

DeviceOperation::EnSetDefaultArguments DeviceOperation::setDefaultArguments(Common::shared_ptr<Device> device)
{
    EnSetDefaultArguments outcome = SET_DEFAULT_ARGUMENTS_OK;
    SetArgumentsFromCapabilityClassParent(outcome, getCapabilityPtr(device));
    return outcome;
}

void DeviceOperation::SetArgumentsFromCapabilityClassParent(EnSetDefaultArguments& outcome,
                                                            Common::shared_ptr<Capability> parent)
{
    if (!parent) {
        return;
    }
    for (auto c = parent->beginChild(); c != parent->endChild(); ++c) {
        Capability::Ptr const argumentClass = *c;
        std::string const name = argumentClass->getValueFor(Caps::ATTR_NAME_ATTRIBUTE_NAME);
        std::string const action = argumentClass->getValueFor(Caps::ATTR_NAME_ACTION);

        if (hasArgument(name)) {
            // Check every given value; the recursion may change the list, so
            // walk a copy of the values.
            std::vector<AttributeValue> given;
            for (auto it = beginArgument(); it != endArgument(); ++it) {
                if (it->second.first == name) {
                    given.push_back(it->second.second);
                }
            }
            for (AttributeValue const& value : given) {
                Common::list<Attribute> criteria;
                criteria.push_back(Attribute(name, value));
                Common::list<Capability::Ptr> const match = childrenMatching(argumentClass, criteria);
                if (match.empty()) {
                    outcome = SET_DEFAULT_ARGUMENTS_INVALID;
                } else {
                    SetArgumentsFromCapabilityClassParent(outcome, *match.begin());
                }
            }
            continue;
        }

        Common::list<Capability::Ptr> const values = childrenMatching(argumentClass, Common::list<Attribute>());
        if (action == Caps::ATTR_VALUE_ACTION_ABSOLUTE || action == Caps::ATTR_VALUE_ACTION_BOTH) {
            bool anyDefault = false;
            for (auto v = values.begin(); v != values.end(); ++v) {
                if (!isDefaultValue(**v)) {
                    continue;
                }
                anyDefault = true;
                SetArgument(ArgumentEntry(ACTION_VALUE, Argument(name, AttributeValue((*v)->getValueFor(name)))));
                SetArgumentsFromCapabilityClassParent(outcome, *v);
            }
            if (!anyDefault && outcome == SET_DEFAULT_ARGUMENTS_OK) {
                outcome = SET_DEFAULT_ARGUMENTS_NO_DEFAULT;
            }
        } else if (action == Caps::ATTR_VALUE_ACTION_RELATIVE) {
            for (auto v = values.begin(); v != values.end(); ++v) {
                EnAction const kind = isDefaultValue(**v) ? ACTION_RELATIVE_DEFAULT : ACTION_RELATIVE;
                SetArgument(ArgumentEntry(kind, Argument(name, AttributeValue((*v)->getValueFor(name)))));
                SetArgumentsFromCapabilityClassParent(outcome, *v);
            }
        } else {
            for (auto v = values.begin(); v != values.end(); ++v) {
                if (isDefaultValue(**v)) {
                    SetArgumentsFromCapabilityClassParent(outcome, *v);
                }
            }
        }
    }
}

bool DeviceOperation::operator==(DeviceOperation const& other) const
{
    return name() == other.name() && eType() == other.eType();
}

} // namespace Core
