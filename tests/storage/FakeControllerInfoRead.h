#pragma once

// A stand-in for the controller information read, which publishes the
// controller attributes that discover operations test (status, activation
// status, modes, support and connectivity flags). Registered first on
// controllers, it runs in both passes of a re-enumeration (type modifier
// 15) and publishes, on every pass, the attributes a test listed for the
// controller: first those under the key "" (every controller), then those
// under the PCI address of the controller's adapter ("0000:03:00.0"). A
// controller that discovery found again starts each pass without
// attributes of its own, so whatever the table no longer lists is gone.

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "command/ConcreteSCSIDevice.h"
#include "core/AttributePublisher.h"
#include "core/DeviceOperation.h"
#include "storage/ArrayController.h"
#include "sysmod/DeviceInfo.h"

namespace StorageTest {

class FakeControllerInfoRead : public Schema::VisitorArrayController, public Core::DeviceOperation {
public:
    // Attribute names and values, published in order.
    using Attributes = std::vector<std::pair<std::string, std::string>>;
    using Table = std::map<std::string, Attributes>;

    explicit FakeControllerInfoRead(std::shared_ptr<Table> table)
        : Core::DeviceOperation(TYPE_MODIFIER_ALL), m_table(std::move(table))
    {
    }

    using Core::VisitorDevice::visit;
    Core::OperationReturn visit(Schema::ArrayController& controller) override
    {
        publishEntry(controller, "");
        publishEntry(controller, pciAddressOf(controller));
        return Core::OperationReturn();
    }

    std::string nameImpl() const override { return "OPERATION_READ_ARRAY_CONTROLLER_INFO"; }
    int eTypeImpl() const override { return OPERATION_TYPE_READ; }

    // The last part of the adapter's Device Base ID: its PCI address.
    static std::string pciAddressOf(Schema::ArrayController const& controller)
    {
        std::string const base = Core::SysMod::getDeviceUniqueKey(static_cast<ConcreteSCSIDevice const&>(controller).handle());
        return base.substr(base.find_last_of('/') + 1);
    }

private:
    void publishEntry(Schema::ArrayController& controller, std::string const& key) const
    {
        auto const found = m_table->find(key);
        if (found == m_table->end()) {
            return;
        }
        for (auto const& [name, value] : found->second) {
            Publish(controller, Core::Attribute(name, Core::AttributeValue(value)));
        }
    }

    std::shared_ptr<Table> m_table;
};

} // namespace StorageTest
