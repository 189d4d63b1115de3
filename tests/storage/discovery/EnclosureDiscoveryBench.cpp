#include "EnclosureDiscoveryBench.h"

#include "FeatureFlagPages.h"

#include <algorithm>

#include "core/MIRTModVocabulary.h"
#include "core/operations/DeviceOperationCreator.h"
#include "core/operations/DeviceOperationRegistration.h"
#include "core/operations/DeviceOperationRegistry.h"
#include "core/operations/FilterReturn.h"
#include "storage/devices/controllers/ArrayController.h"
#include "storage/devices/controllers/HostBusAdapter.h"
#include "storage/devices/enclosures/StorageEnclosure.h"
#include "storage/discovery/DiscoverDriveCage.h"
#include "storage/discovery/DiscoverExpander.h"
#include "storage/discovery/DiscoverSEP.h"
#include "storage/discovery/DiscoverStorageEnclosure.h"
#include "storage/vocabulary/HostBusAdapterVocabulary.h"
#include "storage/vocabulary/StorageEnclosureVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerDiscoveryVocabulary.h"
#include "storage/vocabulary/controller/ControllerModelVocabulary.h"
#include "sysmod/discovery/DeviceInfo.h"

namespace StorageTest {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace HBA = Interface::StorageMod::HostBusAdapter;
namespace SE = Interface::StorageMod::StorageEnclosure;
using ControllerOperations = DeviceOperationRegistry<Schema::ArrayController>;
using EnclosureOperations = DeviceOperationRegistry<Schema::StorageEnclosure>;
using AdapterOperations = DeviceOperationRegistry<Schema::HostBusAdapter>;
using OperationPtr = Common::shared_ptr<Core::DeviceOperation>;

// The controller operations that run after storage enclosure discovery.
bool runsAfterEnclosures(OperationPtr const& operation)
{
    static char const* const later[] = {
        AC::OPERATION_DISCOVER_PHYSICAL_DRIVES, AC::OPERATION_DISCOVER_TAPE_DRIVES,
        AC::OPERATION_DISCOVER_REMOTE_VOLUMES,  AC::OPERATION_DISCOVER_SEPS,
        AC::OPERATION_DISCOVER_EXPANDERS,
    };
    std::string const name = operation->name();
    return std::any_of(std::begin(later), std::end(later), [&name](char const* text) { return name == text; });
}

} // namespace

EnclosureDiscoveryBench::EnclosureDiscoveryBench()
    : m_savedControllerOperations(ControllerOperations::sm_operations),
      m_savedEnclosureOperations(EnclosureOperations::sm_operations),
      m_savedAdapterOperations(AdapterOperations::sm_operations)
{
    auto& controllerList = ControllerOperations::sm_operations;
    auto const later = std::find_if(controllerList.begin(), controllerList.end(), runsAfterEnclosures);
    controllerList.insert(later, OperationPtr(new Operations::DiscoverStorageEnclosure()));
    EnclosureOperations::sm_operations.clear();
    EnclosureOperations::sm_operations.push_back(OperationPtr(new Operations::DiscoverDriveCage()));

    // SEP and expander discovery are permitted without automatic
    // attachment and enabled by name after the automatic ones, SEPs first.
    RegisterSchema(AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, &ControllerOperations::sm_operations);
    RegisterSchema(SE::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE, &EnclosureOperations::sm_operations);
    for (char const* type : {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, SE::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE}) {
        RegisterOperation(type, Common::shared_ptr<DeviceOperationCreatorBase>(
                                    new DeviceOperationCreator<Operations::DiscoverSEP>()), false);
        RegisterOperation(type, Common::shared_ptr<DeviceOperationCreatorBase>(
                                    new DeviceOperationCreator<Operations::DiscoverExpander>()), false);
        Core::Device::RegisterOperation(type, AC::OPERATION_DISCOVER_SEPS);
        Core::Device::RegisterOperation(type, AC::OPERATION_DISCOVER_EXPANDERS);
    }

    AdapterOperations::sm_operations.clear();
    AdapterOperations::sm_operations.push_back(OperationPtr(new Operations::DiscoverStorageEnclosure()));
}

EnclosureDiscoveryBench::~EnclosureDiscoveryBench()
{
    ControllerOperations::sm_operations = m_savedControllerOperations;
    EnclosureOperations::sm_operations = m_savedEnclosureOperations;
    AdapterOperations::sm_operations = m_savedAdapterOperations;
}

Sim::ArrayControllerDescription EnclosureDiscoveryBench::controllerDescription()
{
    Sim::ArrayControllerDescription description =
        ControllerDiscoveryBench::model(AC::ATTR_VALUE_CONTROLLER_NAME_KESH_8I);
    description.maxLogicalUnits = 64;
    description.maxPhysicalUnits = 128;
    return description;
}

std::shared_ptr<Sim::CissController> EnclosureDiscoveryBench::addController(
    Sim::ArrayControllerDescription const& description, FakeFeaturePublishers::Attributes const& attributes)
{
    Sim::ArrayControllerDescription described = description;
    FakeFeaturePublishers::Attributes const others = describeFeatureFlags(described, attributes);
    FakeFeaturePublishers::Attributes& published = bench.info()[""];
    published = {{AC::ATTR_NAME_STATUS, AC::ATTR_VALUE_STATUS_OK}};
    published.insert(published.end(), others.begin(), others.end());
    return bench.add(described);
}

std::string adapterHandle()
{
    using namespace Core::SysMod;
    DeviceInfoArray fields;
    fields[DEVICE_INFO_BASE_ID] = "/sys/devices/pci0000:00/0000:05:00.0";
    fields[DEVICE_INFO_NODE] = "/dev/mpt2ctl:CSMIDEVID:0";
    fields[DEVICE_INFO_PROTOCOL_TYPE] = "3";
    fields[DEVICE_INFO_DEVICE_TYPE] = "CSMI_HBA";
    return toDeviceInfo(fields);
}

EnclosureDiscoveryBench::DevicePtr EnclosureDiscoveryBench::addAdapter(std::shared_ptr<Sim::SasAdapterNode> node,
                                                                       std::string const& adapterType)
{
    bench.sim.AddDeviceNode("/dev/mpt2ctl", std::move(node));
    adapter = DevicePtr(new Schema::HostBusAdapter(adapterHandle()));
    adapter->Receive(Core::Attribute(HBA::ATTR_NAME_ADAPTER_TYPE, Core::AttributeValue(adapterType)));
    adapter->Receive(Core::Attribute(HBA::ATTR_NAME_PCI_BUS, Core::AttributeValue("5")));
    bench.root->receive(adapter);
    return adapter;
}

Core::Device::ResultList EnclosureDiscoveryBench::reenumerateAdapter()
{
    return adapter->Reenumerate(Core::Device::ReenumeratePredicate());
}

BoxesPass::BoxesPass(std::vector<Sim::BoxDescription> const& boxes,
                     std::vector<Sim::PhysicalUnitDescription> const& seps,
                     std::vector<Sim::PhysicalUnitDescription> const& expanders,
                     FakeFeaturePublishers::Attributes const& attributes)
{
    Sim::ArrayControllerDescription description = EnclosureDiscoveryBench::controllerDescription();
    description.drives.enclosureCount = static_cast<std::uint8_t>(boxes.size());
    description.drives.boxes = boxes;
    description.drives.seps = seps;
    description.drives.expanders = expanders;
    controller = bench.addController(description, attributes);
    results = bench.bench.reenumerate();
}

Common::shared_ptr<Core::Device> BoxesPass::enclosure(unsigned position) const
{
    std::vector<Common::shared_ptr<Core::Device>> const found =
        childrenOfType(bench.controller(), SE::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE);
    return position < found.size() ? found[position] : Common::shared_ptr<Core::Device>();
}

std::vector<Common::shared_ptr<Core::Device>> childrenOfType(Common::shared_ptr<Core::Device> const& parent,
                                                             std::string const& type)
{
    std::vector<Common::shared_ptr<Core::Device>> found;
    if (!parent) {
        return found;
    }
    for (Common::shared_ptr<Core::Device> const& child : parent->childSnapshot()) {
        if (child->hasAttributeAndIs(Interface::MIRTMod::Device::ATTR_NAME_TYPE, type)) {
            found.push_back(child);
        }
    }
    return found;
}

std::vector<std::string> entriesOf(Storage::FindingFailures const& failures)
{
    std::vector<std::string> found;
    for (Storage::FindingFailures::Entry const& entry : failures.entries()) {
        found.push_back(entry.structure + " " + entry.unit);
    }
    return found;
}

Common::shared_ptr<Core::Device> onlyChild(Common::shared_ptr<Core::Device> const& parent, std::string const& type)
{
    std::vector<Common::shared_ptr<Core::Device>> const found = childrenOfType(parent, type);
    EXPECT_EQ(found.size(), 1u) << type;
    return found.size() == 1 ? found.front() : Common::shared_ptr<Core::Device>();
}

Core::OperationReturn resultOf(Core::Device::ResultList const& results, Common::shared_ptr<Core::Device> const& device,
                               std::string const& operation)
{
    namespace Names = Interface::MIRTMod::OperationReturn;
    for (Core::OperationReturn const& result : results) {
        if (result.hasAttributeAndIs(Names::ATTR_NAME_OPERATION_NAME, operation) &&
            result.hasAttributeAndIs(Names::ATTR_NAME_UNIQUE_ID, device->toString())) {
            return result;
        }
    }
    Core::OperationReturn none;
    none.Clear();
    return none;
}

std::string resultStatus(Core::Device::ResultList const& results, Common::shared_ptr<Core::Device> const& device,
                         std::string const& operation)
{
    Core::OperationReturn const result = resultOf(results, device, operation);
    namespace Names = Interface::MIRTMod::OperationReturn;
    return result.hasAttribute(Names::ATTR_NAME_STATUS) ? result.getValueFor(Names::ATTR_NAME_STATUS) : "<none>";
}

std::string refusalOf(Common::shared_ptr<Core::Device> const& device, std::string const& operation)
{
    Core::Device::ReasonPtr const reason = device->getUnavailableOperationReason(operation);
    if (!reason) {
        return "";
    }
    std::string text = reason->getValueFor(Interface::MIRTMod::UnavailableOperationReason::ATTR_NAME_UNAVAILABLE_REASON);
    if (reason->hasAttribute(Core::FilterReturn::ATTR_NAME_UNAVAILABLE_REASON_COMMENT)) {
        text += "|" + reason->getValueFor(Core::FilterReturn::ATTR_NAME_UNAVAILABLE_REASON_COMMENT);
    }
    return text;
}

} // namespace StorageTest
