#pragma once

// Controller discovery on a simulated system: RAID controllers described
// as data (sim/controllers/SimulatedArrayController.h) and host bus adapters
// (sim/machines/SimulatedHostBusAdapters.h) on a simulated platform, a root, and the
// discover operations attached to the root, to controllers, to host bus
// adapters and to storage enclosures in the storage module's order, with
// the controller information read first on controllers (its feature
// publishers faked). Tests re-enumerate the root as the program does.
//
// The bench changes process-wide state (the operation lists of the root,
// controller, host bus adapter, storage enclosure and storage volume
// classes, the command cache, the allowed-controller list, the
// generic-controller switch, the feature publishers, the host bus adapter
// model rows) and restores or resets it when it goes, so benches may follow
// one another in one test, never overlap.
//
// When more discover operations exist, add them to attachOperations in the
// storage module's order.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "storage/FakeFeaturePublishers.h"
#include "common/containers/SharedPtr.h"
#include "core/tree/Device.h"
#include "core/operations/DeviceOperation.h"
#include "core/tree/ModRoot.h"
#include "core/operations/OperationRegistry.h"
#include "core/tree/ReenumeratePredicate.h"
#include "sim/controllers/SimulatedArrayController.h"
#include "sim/machines/SimulatedHostBusAdapters.h"
#include "sim/platform/SimulatedPlatform.h"

namespace StorageTest {

class ControllerDiscoveryBench {
public:
    using DevicePtr = Common::shared_ptr<Core::Device>;
    using OperationPtr = Common::shared_ptr<Core::DeviceOperation>;

    ControllerDiscoveryBench();
    ~ControllerDiscoveryBench();
    ControllerDiscoveryBench(ControllerDiscoveryBench const&) = delete;
    ControllerDiscoveryBench& operator=(ControllerDiscoveryBench const&) = delete;

    // A controller of the model of that name (PCI ids of its first row in
    // the model table) at that PCI address; the rest as Sim describes it.
    static Sim::ArrayControllerDescription model(std::string const& name, std::string const& pciAddress = "0000:03:00.0");

    // Adds the controller to the simulated system.
    std::shared_ptr<Sim::CissController> add(Sim::ArrayControllerDescription const& description);

    // Attaches the task discovery to controllers by name, as a caller that
    // wants tasks does (it is registered without automatic attachment).
    void attachTasks();

    // Attaches an operation to host bus adapters ahead of drive discovery,
    // where enclosure discovery runs (a test's stand-in for it).
    void attachToAdaptersBeforeDrives(OperationPtr operation);

    // The command cache on (and new devices cached), as the front end does
    // at start-up.
    void cacheOn();

    // Replaces one field of the adapter at that PCI address (of its PCI
    // function's entry, whichever list holds it) in the adapter lists
    // discovery reads: the command cache's copy, taken first when it has
    // not been yet. Needs the cache on.
    void adapterText(std::string const& pciAddress, std::size_t field, std::string const& text);

    // Re-enumerates the root. The first call first substitutes the slot and
    // status texts of the descriptions that set them (adapterText).
    Core::Device::ResultList reenumerate(
        Core::Device::ReenumeratePredicate const& predicate = Core::Device::ReenumeratePredicate());

    // The root's children in order, and their identities.
    std::vector<DevicePtr> controllers() const;
    std::vector<std::string> identities() const;
    // The one child of the root (a test failure when there is not exactly one).
    DevicePtr only() const;

    // The attributes the fake feature publishers publish during the
    // controller information read, by PCI address ("" for every controller).
    FakeFeaturePublishers::Table& info() { return m_features.fake().table(); }
    FakeFeaturePublishers& features() { return m_features.fake(); }

    Sim::SimulatedPlatform sim;
    Sim::SimulatedArrayControllers adapters{sim};
    Sim::SimulatedHostBusAdapters hostAdapters{sim};
    DevicePtr root;

private:
    void attachOperations();

    FeaturePublishersInstalled m_features;
    std::vector<Sim::ArrayControllerDescription> m_described;
    bool m_textsSubstituted = false;
    Core::OperationRegistry::OperationList m_savedRootOperations;
    Core::OperationRegistry::OperationList m_savedControllerOperations;
    Core::OperationRegistry::OperationList m_savedAdapterOperations;
    Core::OperationRegistry::OperationList m_savedEnclosureOperations;
    Core::OperationRegistry::OperationList m_savedVolumeOperations;
};

// The attribute's text on the device; "<absent>" when it has none.
std::string valueOf(Common::shared_ptr<Core::Device> const& device, std::string const& name);

} // namespace StorageTest
