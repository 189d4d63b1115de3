#include "core/AttributePublisher.h"

namespace Core {

void AttributePublisher::Publish(AttributeSubscriber& subscriber, Attribute const& attribute,
                                 bool allowEmpty)
{
    if (!allowEmpty && attribute.second.value.toString().empty()) {
        return;
    }
    subscriber.Receive(attribute);
}

} // namespace Core
