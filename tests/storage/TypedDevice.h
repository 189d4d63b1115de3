#pragma once

// A stand-in for the device classes that other modules define (drives,
// enclosures, arrays, logical drives, host bus adapters): a composite known
// only by its ATTR_NAME_TYPE and a name, which is also its identity.

#include <string>

#include "common/containers/CloneableInherit.h"
#include "common/containers/SharedPtr.h"
#include "core/MIRTModVocabulary.h"
#include "core/operations/DeviceOperation.h"
#include "core/tree/DeviceComposite.h"

namespace StorageTest {

using DevicePtr = Common::shared_ptr<Core::Device>;

class TypedDevice
    : public Common::CloneableInherit<Core::DeviceComposite, Common::shared_ptr<Core::Device>, TypedDevice> {
public:
    TypedDevice(std::string const& type, std::string const& name) : m_name(name)
    {
        Receive(Core::Attribute(Interface::MIRTMod::Device::ATTR_NAME_TYPE, Core::AttributeValue(type)));
    }

    std::string toStringImpl() const override { return m_name; }

    bool operator==(Core::Device const& other) const override
    {
        auto const* same = dynamic_cast<TypedDevice const*>(&other);
        return same != nullptr && same->m_name == m_name;
    }

    Core::OperationReturn performImpl(Core::VisitorDevice&) override
    {
        return Core::OperationReturn(Interface::MIRTMod::OperationReturn::ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE);
    }

    // Marks the device deleted, as re-enumeration does with a vanished one.
    void markDeleted() { deleted = true; }

    // Adds an operation to the device's list, as registration would.
    void offer(Common::shared_ptr<Core::DeviceOperation> const& operation) { operations.push_back(operation); }

private:
    std::string m_name;
};

inline DevicePtr typed(std::string const& type, std::string const& name)
{
    return DevicePtr(new TypedDevice(type, name));
}

inline void put(DevicePtr const& device, std::string const& name, std::string const& value)
{
    device->Receive(Core::Attribute(name, Core::AttributeValue(value)));
}

} // namespace StorageTest
