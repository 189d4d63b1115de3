#include "core/attributes/AttributeComposite.h"

#include <utility>

namespace Core {

AttributeComposite::AttributeComposite()
    : Common::pair<std::string, AttributeValue>(std::string(), AttributeValue())
{
}

AttributeComposite::AttributeComposite(std::string name, AttributeValue value)
    : Common::pair<std::string, AttributeValue>(std::move(name), std::move(value))
{
}

AttributeComposite::AttributeComposite(Common::pair<std::string, AttributeValue> const& attribute)
    : Common::pair<std::string, AttributeValue>(attribute)
{
}

AttributeComposite::ChildIterator::reference AttributeComposite::ChildIterator::operator*() const
{
    static value_type const none;
    return m_children != nullptr && m_index < m_children->size() ? (*m_children)[m_index] : none;
}

void AttributeComposite::Receive(Common::shared_ptr<AttributeComposite> child)
{
    // A few places before the first growth: most parents have few children,
    // and a list of them grown from one place would move them several times.
    if (children.capacity() == 0) {
        children.reserve(FIRST_CAPACITY);
    }
    children.push_back(std::move(child));
}

void AttributeComposite::reserveChildren(std::size_t count)
{
    children.reserve(children.size() + count);
}

void AttributeComposite::clear(Common::shared_ptr<AttributeComposite> child)
{
    for (auto it = children.begin(); it != children.end(); ++it) {
        if (*it == child) {
            children.erase(it);
            return;
        }
    }
}

AttributeComposite::ChildIterator AttributeComposite::beginChild() const
{
    return ChildIterator(&children, 0);
}

AttributeComposite::ChildIterator AttributeComposite::endChild() const
{
    return ChildIterator(&children, children.size());
}

} // namespace Core
