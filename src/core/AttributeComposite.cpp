#include "core/AttributeComposite.h"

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

void AttributeComposite::Receive(Common::shared_ptr<AttributeComposite> child)
{
    children.push_back(std::move(child));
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
    return children.begin();
}

AttributeComposite::ChildIterator AttributeComposite::endChild() const
{
    return children.end();
}

} // namespace Core
