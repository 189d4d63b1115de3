#include "core/events/EventDelta.h"

#include <map>
#include <vector>

#include "common/time/Time.h"
#include "core/MIRTModVocabulary.h"
#include "core/tree/Device.h"

namespace {

namespace Event = Interface::MIRTMod::Event;

std::vector<EventDelta::DevicePtr> childrenOf(EventDelta::DevicePtr const& device)
{
    return device ? device->childSnapshot() : std::vector<EventDelta::DevicePtr>();
}

} // namespace

void EventDelta::GenerateEventDeltas(SubscriberPtr subscriber, DevicePtr oldDevice, DevicePtr newDevice)
{
    if (!oldDevice && !newDevice) {
        return;
    }
    if (oldDevice && newDevice) {
        if (oldDevice->operator==(*newDevice)) {
            GenerateChangeEventDeltas(subscriber, oldDevice, newDevice);
        }
    } else {
        GenerateNewOrDeleteEventDeltas(subscriber, oldDevice, newDevice);
    }

    std::vector<DevicePtr> unpaired = childrenOf(newDevice);
    for (DevicePtr const& oldChild : childrenOf(oldDevice)) {
        DevicePtr match;
        for (auto it = unpaired.begin(); it != unpaired.end(); ++it) {
            if (oldChild->operator==(**it)) {
                match = *it;
                unpaired.erase(it);
                break;
            }
        }
        GenerateEventDeltas(subscriber, oldChild, match);
    }
    for (DevicePtr const& newChild : unpaired) {
        GenerateEventDeltas(subscriber, DevicePtr(), newChild);
    }
}

void EventDelta::GenerateChangeEventDeltas(SubscriberPtr subscriber, DevicePtr oldDevice, DevicePtr newDevice)
{
    if (!oldDevice || !newDevice) {
        return;
    }
    std::map<std::string, Core::AttributeValue> remaining;
    for (auto it = newDevice->beginAttribute(); it != newDevice->endAttribute(); ++it) {
        remaining.emplace(it->first, it->second);
    }
    for (auto it = oldDevice->beginAttribute(); it != oldDevice->endAttribute(); ++it) {
        auto const found = remaining.find(it->first);
        if (found == remaining.end()) {
            CreateEventDelta(subscriber, oldDevice, Event::ATTR_VALUE_EVENT_QUALIFIER_CHANGED_DEVICE, it->first,
                             it->second, Core::AttributeValue(""));
            continue;
        }
        if (!(it->second == found->second)) {
            CreateEventDelta(subscriber, oldDevice, Event::ATTR_VALUE_EVENT_QUALIFIER_CHANGED_DEVICE, it->first,
                             it->second, found->second);
        }
        remaining.erase(found);
    }
    for (auto const& [name, value] : remaining) {
        CreateEventDelta(subscriber, newDevice, Event::ATTR_VALUE_EVENT_QUALIFIER_CHANGED_DEVICE, name,
                         Core::AttributeValue(""), value);
    }
}

void EventDelta::GenerateNewOrDeleteEventDeltas(SubscriberPtr subscriber, DevicePtr oldDevice, DevicePtr newDevice)
{
    if (oldDevice && !newDevice) {
        CreateEventDelta(subscriber, oldDevice, Event::ATTR_VALUE_EVENT_QUALIFIER_DELETED_DEVICE, "",
                         Core::AttributeValue(""), Core::AttributeValue(""));
    } else if (!oldDevice && newDevice) {
        CreateEventDelta(subscriber, newDevice, Event::ATTR_VALUE_EVENT_QUALIFIER_NEW_DEVICE, "", Core::AttributeValue(""),
                         Core::AttributeValue(""));
    }
}

void EventDelta::CreateEventDelta(SubscriberPtr subscriber, DevicePtr device, std::string const& qualifier,
                                  std::string const& attributeName, Core::AttributeValue const& oldValue,
                                  Core::AttributeValue const& newValue)
{
    if (!subscriber || !device) {
        return;
    }
    Core::AttributeSource record;
    if (attributeName.empty()) {
        for (auto it = device->beginAttribute(); it != device->endAttribute(); ++it) {
            Publish(record, Core::Attribute(it->first, it->second));
        }
    }
    Publish(record, Core::Attribute(Event::ATTR_NAME_EVENT_TIME_STAMP, Core::AttributeValue(Common::time().toString())));
    Publish(record, Core::Attribute(Event::ATTR_NAME_TYPE, Core::AttributeValue(device->getValueFor(Event::ATTR_NAME_TYPE))));
    Publish(record, Core::Attribute(Event::ATTR_NAME_EVENT_QUALIFIER, Core::AttributeValue(qualifier)));
    Publish(record, Core::Attribute(Event::ATTR_NAME_UNIQUE_ID, Core::AttributeValue(device->getValueFor(Event::ATTR_NAME_UNIQUE_ID))));
    Publish(record, Core::Attribute(Event::ATTR_NAME_ATTR_NAME, Core::AttributeValue(attributeName)));
    Publish(record, Core::Attribute(Event::ATTR_NAME_OLD_VALUE, oldValue));
    Publish(record, Core::Attribute(Event::ATTR_NAME_NEW_VALUE, newValue));
    subscriber->ReceiveEvent(record);
}
