#pragma once

// Controller discovery with the discovery of the RAID structure below the
// controller: arrays, logical drives, parity and mirror groups, and physical
// drives on the controller and its drive cages, attached to their types in
// the storage module's order among what the controller bench attaches.
//
// Stand-ins, each a small operation of this bench:
// - the logical drive information read, first on logical drives, publishes
//   ATTR_NAME_RAID from raid() (by logical drive number);
// - enclosure discovery, in its place on controllers, hands each enclosure
//   of cages() (one per box index named there) to the controller, and on
//   enclosures hands over the cages listed for that box, each with its
//   installed-drive map.
// The stand-in controller information read reports the controller's status
// as OK unless a test changes info().
//
// The bench also restores the operation lists of the array, logical drive,
// enclosure and drive cage classes when it goes.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ControllerDiscoveryBench.h"
#include "core/operations/OperationRegistry.h"

namespace StorageTest {

// A drive cage the enclosure stand-in places.
struct PlacedCage {
    std::uint8_t box = 0;       // the enclosure's box index
    std::uint8_t bus = 0;
    std::uint8_t target = 0;
    std::string port = "1I";
    std::vector<std::uint16_t> installed;
};

class DriveDiscoveryBench : public ControllerDiscoveryBench {
public:
    DriveDiscoveryBench();
    ~DriveDiscoveryBench();

    std::map<std::uint16_t, std::string>& raid() { return *m_raid; }
    std::vector<PlacedCage>& cages() { return *m_cages; }

    // The children of the device of the schema class T, in order.
    template <class T>
    static std::vector<DevicePtr> childrenOf(DevicePtr const& device);

    // The only controller's arrays, logical drives of its first array,
    // physical drives, enclosures' cages.
    std::vector<DevicePtr> arrays() const;
    std::vector<DevicePtr> drivesOf(DevicePtr const& device) const;
    std::vector<DevicePtr> cageDevices() const;

    // The result of the named operation on the device of that identity in
    // the last re-enumeration's list; a test failure when absent.
    static Core::OperationReturn resultOf(Core::Device::ResultList const& results, std::string const& operation,
                                          std::string const& identity);

private:
    std::shared_ptr<std::map<std::uint16_t, std::string>> m_raid = std::make_shared<std::map<std::uint16_t, std::string>>();
    std::shared_ptr<std::vector<PlacedCage>> m_cages = std::make_shared<std::vector<PlacedCage>>();
    Core::OperationRegistry::OperationList m_savedArray;
    Core::OperationRegistry::OperationList m_savedLogicalDrive;
    Core::OperationRegistry::OperationList m_savedEnclosure;
    Core::OperationRegistry::OperationList m_savedCage;
};

template <class T>
std::vector<ControllerDiscoveryBench::DevicePtr> DriveDiscoveryBench::childrenOf(DevicePtr const& device)
{
    std::vector<DevicePtr> found;
    if (device) {
        for (DevicePtr const& child : device->childSnapshot()) {
            if (dynamic_cast<T*>(child.get()) != nullptr) {
                found.push_back(child);
            }
        }
    }
    return found;
}

} // namespace StorageTest
