#pragma once

// Installed as the controller information read's test seam: at the end of
// the feature publishing it publishes the attributes a test listed for the
// controller:
// first those under the key "" (every controller), then those under the PCI
// address of the controller's adapter ("0000:03:00.0").

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "command/scsi/ConcreteSCSIDevice.h"
#include "core/attributes/AttributePublisher.h"
#include "storage/controller/features/ControllerFeaturePublishers.h"
#include "storage/devices/controllers/ArrayController.h"
#include "sysmod/discovery/DeviceInfo.h"

namespace StorageTest {

class FakeFeaturePublishers : public Operations::ControllerFeaturePublishers {
public:
    // Attribute names and values, published in order.
    using Attributes = std::vector<std::pair<std::string, std::string>>;
    using Table = std::map<std::string, Attributes>;

    explicit FakeFeaturePublishers(std::shared_ptr<Table> table = std::make_shared<Table>()) : m_table(std::move(table))
    {
    }

    Table& table() { return *m_table; }
    // At the end of the feature publishing: publishes the listed
    // attributes, so they stand after every page publisher's own.
    void afterFeaturePages(Schema::ArrayController& controller) override
    {
        publishEntry(controller, "");
        publishEntry(controller, pciAddressOf(controller));
    }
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
            Core::AttributePublisher::Publish(controller, Core::Attribute(name, Core::AttributeValue(value)));
        }
    }

    std::shared_ptr<Table> m_table;
};

// Installs a fake for as long as it lives, then the default publishers again.
class FeaturePublishersInstalled {
public:
    explicit FeaturePublishersInstalled(std::shared_ptr<FakeFeaturePublishers> fake = std::make_shared<FakeFeaturePublishers>())
        : m_fake(std::move(fake))
    {
        Operations::ControllerFeaturePublishers::install(m_fake);
    }
    ~FeaturePublishersInstalled() { Operations::ControllerFeaturePublishers::install(nullptr); }
    FeaturePublishersInstalled(FeaturePublishersInstalled const&) = delete;
    FeaturePublishersInstalled& operator=(FeaturePublishersInstalled const&) = delete;

    FakeFeaturePublishers& fake() { return *m_fake; }

private:
    std::shared_ptr<FakeFeaturePublishers> m_fake;
};

} // namespace StorageTest
