#include "core/attributes/AttributePublisher.h"

#include <string>
#include <utility>

namespace Core {

namespace {

// The value's text is empty; a held text is tested where it is, not copied.
bool emptyText(AttributeValue const& value)
{
    std::string scratch;
    return value.text(scratch).empty();
}

} // namespace

void AttributePublisher::Publish(AttributeSubscriber& subscriber, Attribute const& attribute,
                                 bool allowEmpty)
{
    if (!allowEmpty && emptyText(attribute.second)) {
        return;
    }
    subscriber.Receive(attribute);
}

void AttributePublisher::Publish(AttributeSubscriber& subscriber, Attribute&& attribute, bool allowEmpty)
{
    if (!allowEmpty && emptyText(attribute.second)) {
        return;
    }
    subscriber.Receive(std::move(attribute));
}

void AttributePublisher::Publish(AttributeSource& source, std::string_view name, AttributeValue&& value,
                                 bool allowEmpty)
{
    if (!allowEmpty && emptyText(value)) {
        return;
    }
    source.Receive(name, std::move(value));
}

} // namespace Core
