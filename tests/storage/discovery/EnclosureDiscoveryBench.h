#pragma once

// Enclosure discovery on a simulated system: the controller bench
// (ControllerDiscoveryBench) with the enclosure, drive cage, SEP and
// expander discover operations attached where the program attaches them
// (storage enclosures among a controller's automatic operations, SEPs then
// expanders last, as the front end enables them by name; on enclosures
// drive cages, SEPs, expanders; storage enclosures on host bus adapters),
// and a CSMI host bus adapter placed on the root by hand, as adapter
// discovery will. The operation lists the bench changes are restored when
// it goes.

#include <memory>
#include <string>
#include <vector>

#include "ControllerDiscoveryBench.h"
#include "core/operations/OperationRegistry.h"
#include "storage/devices/FindingFailures.h"
#include "sim/machines/DiscoveryTargets.h"

namespace StorageTest {

class EnclosureDiscoveryBench {
public:
    using DevicePtr = Common::shared_ptr<Core::Device>;

    EnclosureDiscoveryBench();
    ~EnclosureDiscoveryBench();
    EnclosureDiscoveryBench(EnclosureDiscoveryBench const&) = delete;
    EnclosureDiscoveryBench& operator=(EnclosureDiscoveryBench const&) = delete;

    // A controller of the bench's model at 0000:03:00.0, whose controller
    // information read publishes ATTR_NAME_STATUS OK and `attributes`.
    std::shared_ptr<Sim::CissController> addController(Sim::ArrayControllerDescription const& description,
                                                       FakeFeaturePublishers::Attributes const& attributes = {});
    static Sim::ArrayControllerDescription controllerDescription();

    // The one controller after a pass.
    DevicePtr controller() const { return bench.only(); }

    // A CSMI host bus adapter on the root, its node answering as `node`
    // does; `adapterType` is its ATTR_NAME_ADAPTER_TYPE.
    DevicePtr addAdapter(std::shared_ptr<Sim::SasAdapterNode> node, std::string const& adapterType);
    // Re-enumerates the adapter alone (the root has no adapter discovery
    // yet that would hand it over again).
    Core::Device::ResultList reenumerateAdapter();

    ControllerDiscoveryBench bench;
    DevicePtr adapter;

private:
    Core::OperationRegistry::OperationList m_savedControllerOperations;
    Core::OperationRegistry::OperationList m_savedEnclosureOperations;
    Core::OperationRegistry::OperationList m_savedAdapterOperations;
};

// A controller with the boxes, SEPs and expanders given (its identify data
// counting every box), after one pass.
struct BoxesPass {
    BoxesPass(std::vector<Sim::BoxDescription> const& boxes, std::vector<Sim::PhysicalUnitDescription> const& seps,
              std::vector<Sim::PhysicalUnitDescription> const& expanders,
              FakeFeaturePublishers::Attributes const& attributes = {});

    // The controller's enclosure at that position; empty when there is none.
    Common::shared_ptr<Core::Device> enclosure(unsigned position = 0) const;

    EnclosureDiscoveryBench bench;
    std::shared_ptr<Sim::CissController> controller;
    Core::Device::ResultList results;
};

// The children of `parent` whose ATTR_NAME_TYPE is `type`, in order.
std::vector<Common::shared_ptr<Core::Device>> childrenOfType(Common::shared_ptr<Core::Device> const& parent,
                                                             std::string const& type);
// The entries of a finding failures list, as "STRUCTURE UNIT" each.
std::vector<std::string> entriesOf(Storage::FindingFailures const& failures);

// One child of that type (a test failure when there is not exactly one).
Common::shared_ptr<Core::Device> onlyChild(Common::shared_ptr<Core::Device> const& parent, std::string const& type);

// The status of the result of `operation` on `device` among `results`;
// "<none>" when it was not performed there.
std::string resultStatus(Core::Device::ResultList const& results, Common::shared_ptr<Core::Device> const& device,
                         std::string const& operation);
// The result itself (a success without attributes when absent).
Core::OperationReturn resultOf(Core::Device::ResultList const& results, Common::shared_ptr<Core::Device> const& device,
                               std::string const& operation);
// The unavailable reason the device keeps for the operation: "" when it
// was admitted, else the reason and, after a bar, the comment when there is
// one.
std::string refusalOf(Common::shared_ptr<Core::Device> const& device, std::string const& operation);

// The adapter's device-info string the bench uses.
std::string adapterHandle();

} // namespace StorageTest
