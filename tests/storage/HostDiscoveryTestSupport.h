#pragma once

// What the host-side discovery tests share: the drives below a device,
// attribute tables checked against a device, and a stand-in for enclosure
// discovery on host bus adapters.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "storage/discovery/ControllerDiscoveryBench.h"
#include "command/iterators/PhysicalDeviceIterator.h"
#include "storage/devices/controllers/HostBusAdapter.h"
#include "storage/devices/drives/NonVelaArrayPhysicalDrive.h"
#include "storage/devices/enclosures/StorageEnclosure.h"
#include "storage/discovery/DiscoverOperation.h"
#include "storage/vocabulary/StorageEnclosureVocabulary.h"
#include "sysmod/discovery/PhysicalDeviceDiscovery.h"

namespace StorageTest {

using Expected = std::map<std::string, std::string>;
inline std::string const ABSENT = "<absent>";

// The children of `parent` of class T, in order.
template <class T>
std::vector<Common::shared_ptr<Core::Device>> childrenOfClass(Common::shared_ptr<Core::Device> const& parent)
{
    std::vector<Common::shared_ptr<Core::Device>> found;
    for (Common::shared_ptr<Core::Device> const& child : parent->childSnapshot()) {
        if (dynamic_cast<T const*>(child.get()) != nullptr) {
            found.push_back(child);
        }
    }
    return found;
}

inline std::vector<Common::shared_ptr<Core::Device>> drivesOf(Common::shared_ptr<Core::Device> const& parent)
{
    return childrenOfClass<Schema::NonVelaArrayPhysicalDrive>(parent);
}

// Each named attribute has the value given (ABSENT: the device lacks it).
inline void expectAttributes(Common::shared_ptr<Core::Device> const& device, Expected const& expected,
                             std::string const& what)
{
    for (auto const& [name, value] : expected) {
        EXPECT_EQ(valueOf(device, name), value) << what << ": " << name;
    }
}

// Stands in for enclosure discovery on host bus adapters: hands each adapter
// one enclosure per entry of the table, listing the drives of the adapter's
// physical-device list at the entry's SAS addresses.
class FakeAdapterEnclosures : public Schema::VisitorHostBusAdapter, public Operations::DiscoverOperation {
public:
    struct Enclosure {
        std::string identifier;
        std::vector<Sim::SasAddress> drives;
    };
    using Table = std::vector<Enclosure>;

    explicit FakeAdapterEnclosures(std::shared_ptr<Table> table) : m_table(std::move(table)) {}

    using Core::VisitorDevice::visit;
    Core::OperationReturn visit(Schema::HostBusAdapter& adapter) override
    {
        PhysicalDeviceIterator devices(static_cast<ConcreteSCSIDevice&>(adapter));
        for (Enclosure const& entry : *m_table) {
            auto* enclosure = new Schema::StorageEnclosure(1, "SN-" + entry.identifier, entry.identifier);
            for (auto record = devices.begin(Interface::SysMod::Discovery::PHYSICAL_DEVICE_DRIVE);
                 record != devices.end(Interface::SysMod::Discovery::PHYSICAL_DEVICE_DRIVE); ++record) {
                Sim::SasAddress address{};
                PhysicalDeviceIterator::getSasAddress(*record, address.data());
                for (Sim::SasAddress const& drive : entry.drives) {
                    if (drive == address) {
                        enclosure->m_deviceInfoList.push_back(*record);
                    }
                }
            }
            Operations::handOverChild(adapter, enclosure);
        }
        return Core::OperationReturn();
    }

    std::string nameImpl() const override { return "OPERATION_DISCOVER_STORAGE_ENCLOSURES"; }

private:
    std::shared_ptr<Table> m_table;
};

} // namespace StorageTest
