#pragma once

// Status-message cases for the presenter: a small device tree, the device
// whose messages are asked for, and the whole message map expected back.
// Beside the text attributes of the tree rows, a case can give list-valued
// attributes, operations a device offers and devices marked deleted.

#include <gtest/gtest.h>

#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "sdl/PresenterTrees.h"
#include "core/attributes/AttributeValue.h"
#include "core/operations/DeviceOperation.h"
#include "sdl/presenter/KVRPresenter.h"

namespace StatusTest {

using Messages = std::map<std::string, std::string>;

struct ListAttribute {
    std::string device;
    std::string name;
    std::vector<std::string> elements;
};

struct StatusCase {
    std::string name;
    std::vector<PresenterTest::DeviceRow> tree;
    // The row whose messages are checked.
    std::string device;
    Messages expected;
    std::vector<ListAttribute> lists = {};
    // (device, operation name): the device offers an operation of that name.
    std::vector<std::pair<std::string, std::string>> offers = {};
    std::vector<std::string> deleted = {};
    // Entries the caller's map holds before the call.
    Messages before = {};
};

inline char const C[] = "Critical";
inline char const W[] = "Warning";
inline char const I[] = "Info";

// An operation known only by its name.
class NamedOperation : public Core::DeviceOperation {
public:
    explicit NamedOperation(std::string name) : DeviceOperation(TYPE_MODIFIER_DEFAULT), m_name(std::move(name)) {}
    std::string nameImpl() const override { return m_name; }
    int eTypeImpl() const override { return OPERATION_TYPE_WRITE; }

private:
    std::string m_name;
};

inline StorageTest::TypedDevice& typedDevice(std::map<std::string, PresenterTest::DevicePtr> const& devices,
                                             std::string const& id)
{
    return dynamic_cast<StorageTest::TypedDevice&>(*devices.at(id));
}

inline Messages copied(TVKSDL_PRIVATE::CKVRPresenter::TextMap const& messages)
{
    Messages result;
    for (auto it = messages.begin(); it != messages.end(); ++it) {
        result[it->first] = it->second;
    }
    return result;
}

// The message map displayStatus leaves for the case's device.
inline Messages statusOf(StatusCase const& c)
{
    auto const devices = PresenterTest::buildTree(c.tree);
    for (ListAttribute const& list : c.lists) {
        Common::list<Core::AttributeValue> elements;
        for (std::string const& element : list.elements) {
            elements.push_back(Core::AttributeValue(element));
        }
        devices.at(list.device)->Receive(Core::Attribute(list.name, Core::AttributeValue(elements)));
    }
    for (auto const& [device, operation] : c.offers) {
        typedDevice(devices, device).offer(Common::shared_ptr<Core::DeviceOperation>(new NamedOperation(operation)));
    }
    for (std::string const& device : c.deleted) {
        typedDevice(devices, device).markDeleted();
    }
    TVKSDL_PRIVATE::CKVRPresenter::TextMap messages;
    for (auto const& [text, severity] : c.before) {
        messages[text] = severity;
    }
    TVKSDL_PRIVATE::CKVRPresenter::displayStatus(devices.at(c.device), messages);
    return copied(messages);
}

inline void expectCases(std::span<StatusCase const> cases)
{
    for (StatusCase const& c : cases) {
        EXPECT_EQ(statusOf(c), c.expected) << c.name;
    }
}

} // namespace StatusTest
