/*
 * Runs real device discovery against simulated controllers, with the process-wide operation lists
 * and settings swapped for a known set while a bench lives. The constructor saves the static lists
 * and attaches its own; the destructor puts the saved ones back. A test typically picks a model,
 * adds it to the simulated adapters, calls reenumerate() and then examines the root's children.
 * Slot and status texts travel another way: they are written into the command cache's adapter list
 * just before the first enumeration, so the cache has to be on for them.
 */
#include "ControllerDiscoveryBench.h"

#include "command/cache/CommandCache.h"
#include "command/iterators/StorageAdapterIterator.h"
#include "core/operations/DeviceOperationCreator.h"
#include "core/operations/DeviceOperationRegistration.h"
#include "core/operations/DeviceOperationRegistry.h"
#include "storage/devices/controllers/ArrayController.h"
#include "storage/operations/GlobalCapabilityMaskClass.h"
#include "storage/controller/ReadArrayControllerInfo.h"
#include "storage/models/WriteAllowedControllerDiscovery.h"
#include "storage/operations/WriteCacheSettings.h"
#include "storage/devices/controllers/HostBusAdapter.h"
#include "storage/devices/enclosures/StorageEnclosure.h"
#include "storage/devices/logical/StorageVolume.h"
#include "storage/discovery/DiscoverArrayController.h"
#include "storage/discovery/host/DiscoverDiskExtent.h"
#include "storage/discovery/host/DiscoverHostBusAdapter.h"
#include "storage/discovery/host/DiscoverNonVelaArrayPhysicalDrive.h"
#include "storage/discovery/DiscoverRemoteVolumes.h"
#include "storage/discovery/DiscoverSensors.h"
#include "storage/discovery/host/DiscoverStorageVolume.h"
#include "storage/discovery/DiscoverTasks.h"
#include "storage/vocabulary/controller/ArrayControllerDiscoveryVocabulary.h"
#include "storage/vocabulary/HostBusAdapterVocabulary.h"
#include "storage/vocabulary/ModRootVocabulary.h"
#include "sysmod/csmi/CSMIRequestFailures.h"
#include "sysmod/discovery/DeviceInfo.h"
#include "sysmod/discovery/DiscoveryFailures.h"

namespace StorageTest {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace Root = Interface::StorageMod::ModRoot;
using RootOperations = DeviceOperationRegistry<Schema::ModRoot>;
using ControllerOperations = DeviceOperationRegistry<Schema::ArrayController>;
using AdapterOperations = DeviceOperationRegistry<Schema::HostBusAdapter>;
using EnclosureOperations = DeviceOperationRegistry<Schema::StorageEnclosure>;
using VolumeOperations = DeviceOperationRegistry<Schema::StorageVolume>;

// Arguments must be set before the operation is performed, since perform() takes nothing but the
// operation.
void setArgument(Common::shared_ptr<Core::DeviceOperation> const& operation, char const* name, char const* value)
{
    operation->SetArgument(Core::DeviceOperation::ArgumentEntry(
        Core::DeviceOperation::ACTION_VALUE, Core::DeviceOperation::Argument(name, Core::AttributeValue(value))));
}

// What the program starts with: cache off and empty, every model allowed,
// no generic controllers.
void resetDiscoverySettings()
{
    SetCommandCacheState(false);
    ClearModRootCache();
    // A throwaway root carries the operation, so the bench's own root is left alone when this runs
    // in the constructor and destructor.
    Common::shared_ptr<Core::Device> const root = (new Schema::ModRoot())->getDevicePtr();
    Common::shared_ptr<Core::DeviceOperation> const allowed(new Operations::WriteAllowedControllerDiscovery());
    setArgument(allowed, Root::ATTR_NAME_MASK_TYPE, Root::ATTR_VALUE_MASK_TYPE_DISABLED);
    root->perform(allowed);
    Interface::StorageMod::GlobalCapabilityMaskClass::m_EnableGenericControllerSupport = false;
    Operations::ReplaceHBAModelRows({});
    // What an earlier bench's discoveries could not read is not this one's,
    // as no report keeps another's.
    Interface::SysMod::Discovery::ForgetDiscoveryFailures();
    Core::SysMod::ForgetCSMIRequestFailures();
}

} // namespace

// The lists are copied in the initializers because attachOperations() clears the same static lists
// in the body; copying any later would save the bench's own set as the original.
ControllerDiscoveryBench::ControllerDiscoveryBench()
    : root((new Schema::ModRoot())->getDevicePtr()),
      m_savedRootOperations(RootOperations::sm_operations),
      m_savedControllerOperations(ControllerOperations::sm_operations),
      m_savedAdapterOperations(AdapterOperations::sm_operations),
      m_savedEnclosureOperations(EnclosureOperations::sm_operations),
      m_savedVolumeOperations(VolumeOperations::sm_operations)
{
    resetDiscoverySettings();
    attachOperations();
}

// Each bench writes back what it found, so benches that overlap must end in reverse order of
// creation. The settings are reset as well, so that a test's cache or model mask does not leak
// into the next one.
ControllerDiscoveryBench::~ControllerDiscoveryBench()
{
    RootOperations::sm_operations = m_savedRootOperations;
    ControllerOperations::sm_operations = m_savedControllerOperations;
    AdapterOperations::sm_operations = m_savedAdapterOperations;
    EnclosureOperations::sm_operations = m_savedEnclosureOperations;
    VolumeOperations::sm_operations = m_savedVolumeOperations;
    resetDiscoverySettings();
}

void ControllerDiscoveryBench::attachOperations()
{
    // Clearing first leaves just the operations named here, whatever the program or an earlier
    // test had attached. Array controllers are put ahead of host bus adapters.
    RootOperations::sm_operations.clear();
    RootOperations::sm_operations.push_back(OperationPtr(new Operations::DiscoverArrayController()));
    RootOperations::sm_operations.push_back(OperationPtr(new Operations::DiscoverHostBusAdapter()));

    ControllerOperations::sm_operations.clear();
    // Takes ownership of the raw pointer. Nothing is captured because the list is a static member.
    auto attach = [](Core::DeviceOperation* operation) {
        ControllerOperations::sm_operations.push_back(OperationPtr(operation));
    };
    // The storage module's order on controllers: the information read,
    // bootable status, ports, sensors, (tasks, by name only), arrays,
    // storage enclosures, (expanders, SEPs: by name), physical drives, tape
    // drives, external controllers, remote volumes, storage volumes.
    attach(new Operations::ReadArrayControllerInfo());
    // Of the order described above, the information read, sensors and remote volumes are attached
    // by default; tests that need ports, tape drives and the like add those operations themselves.
    attach(new Operations::DiscoverSensors());
    attach(new Operations::DiscoverRemoteVolumes());

    // On host bus adapters: (storage enclosures), drives, storage volumes.
    // On storage enclosures: (drive cages), drives, (expanders, SEPs: by
    // name). On storage volumes: disk extents.
    AdapterOperations::sm_operations.clear();
    AdapterOperations::sm_operations.push_back(OperationPtr(new Operations::DiscoverNonVelaArrayPhysicalDrive()));
    AdapterOperations::sm_operations.push_back(OperationPtr(new Operations::DiscoverStorageVolume()));
    EnclosureOperations::sm_operations.clear();
    // Enclosures get an instance of their own instead of sharing the one attached to the adapters.
    EnclosureOperations::sm_operations.push_back(OperationPtr(new Operations::DiscoverNonVelaArrayPhysicalDrive()));
    VolumeOperations::sm_operations.clear();
    VolumeOperations::sm_operations.push_back(OperationPtr(new Operations::DiscoverDiskExtent()));
}

// Inserts right before the drive discovery: drives, volumes becomes operation, drives, volumes. A
// second call lands between the first operation and the drives, so repeated calls keep their
// order. If no drive discovery is attached, the loop reaches the end and the operation is
// appended.
void ControllerDiscoveryBench::attachToAdaptersBeforeDrives(OperationPtr operation)
{
    auto& operations = AdapterOperations::sm_operations;
    auto drives = operations.begin();
    while (drives != operations.end() && (*drives)->name() != Interface::StorageMod::HostBusAdapter::
                                                                  OPERATION_DISCOVER_NON_VELAARRAY_PHYSICAL_DRIVES) {
        ++drives;
    }
    operations.insert(drives, operation);
}

void ControllerDiscoveryBench::attachTasks()
{
    // Permitted once per process without automatic attachment, as the
    // storage module registers it; attached here by name.
    RegisterSchema(AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, &ControllerOperations::sm_operations);
    // The final false is what keeps the operation from being attached automatically.
    RegisterOperation(AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER,
                      Common::shared_ptr<DeviceOperationCreatorBase>(
                          new DeviceOperationCreator<Operations::DiscoverTasks>()),
                      false);
    // Comes last because attaching by name relies on the schema and the operation having been
    // registered under these names.
    Core::Device::RegisterOperation(AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, AC::OPERATION_DISCOVER_TASKS);
}

// Fills in the four PCI identifiers of a named model from the program's own model table, so that
// discovery recognises the simulated controller as that model.
Sim::ArrayControllerDescription ControllerDiscoveryBench::model(std::string const& name, std::string const& pciAddress)
{
    Sim::ArrayControllerDescription description;
    description.pciAddress = pciAddress;
    // The table has no separate length; a row whose vendor ID is 0 ends it.
    for (Operations::ControllerModelRow const* row = Operations::WriteAllowedControllerDiscovery::staticControllerMap;
         row->pciVendorId != 0; ++row) {
        // The first row with this name wins, even if later rows carry it with other identifiers.
        if (name == row->controllerName) {
            description.vendor = row->pciVendorId;
            description.device = row->pciDeviceId;
            description.subsystemVendor = row->pciSubsystemVendorId;
            description.subsystemDevice = row->pciSubsystemDeviceId;
            return description;
        }
    }
    // Marks the test as failed without stopping it; the description returned then carries only the
    // PCI address the caller gave.
    ADD_FAILURE() << "no model " << name << " in the model table";
    return description;
}

std::shared_ptr<Sim::CissController> ControllerDiscoveryBench::add(Sim::ArrayControllerDescription const& description)
{
    // Kept as well as handed on, because reenumerate() later needs the slot and status texts of
    // every controller added.
    m_described.push_back(description);
    return adapters.Add(description);
}

// Call this before anything that substitutes adapter texts, including a first reenumerate() with a
// slot or status in a description.
void ControllerDiscoveryBench::cacheOn()
{
    Common::shared_ptr<Core::DeviceOperation> const settings(new Operations::WriteCacheSettings());
    setArgument(settings, Root::ATTR_NAME_COMMAND_CACHE, Root::ATTR_VALUE_COMMAND_CACHE_ENABLED);
    setArgument(settings, Root::ATTR_NAME_DEVICE_CACHE_DEFAULT, Root::ATTR_VALUE_DEVICE_CACHE_DEFAULT_ENABLED);
    EXPECT_TRUE(root->perform(settings));
}

// Replaces one field of an adapter's device information inside the command cache, so that later
// enumerations read the new text from there.
void ControllerDiscoveryBench::adapterText(std::string const& pciAddress, std::size_t field, std::string const& text)
{
    if (!GetCommandCacheState()) {
        ADD_FAILURE() << "adapter texts are substituted in the command cache's adapter list: switch the cache on";
        return;
    }
    // Constructing the iterator fills the adapter lists as a side effect; the object itself is not
    // used. A list that is already filled is left alone, which also preserves texts substituted
    // earlier.
    if (!ModRootCacheState().filled) {
        StorageAdapterIterator const fill;
    }
    std::string const base = Sim::SimulatedArrayControllers::BaseId(pciAddress);
    bool found = false;
    auto& cache = ModRootCacheState();
    // The adapter may stand in any of the four lists, so all are searched, and every entry with
    // the same base ID is changed rather than just the first.
    for (auto* list : {&cache.raidControllers, &cache.csmiAdapters, &cache.nvmeDevices, &cache.otherAdapters}) {
        // Taken by reference, since the rebuilt text must replace the entry in the cache itself.
        for (std::string& handle : *list) {
            Core::SysMod::DeviceInfoArray fields;
            // An entry is one packed text: it is split into fields, the wanted field is replaced,
            // and the whole is packed again. The field argument must therefore be a valid index
            // into that array.
            Core::SysMod::toPropertyTable(handle, fields);
            if (fields[Core::SysMod::DEVICE_INFO_BASE_ID] == base) {
                fields[field] = text;
                handle = Core::SysMod::toDeviceInfo(fields);
                found = true;
            }
        }
    }
    EXPECT_TRUE(found) << "no adapter at " << pciAddress;
}

Core::Device::ResultList ControllerDiscoveryBench::reenumerate(Core::Device::ReenumeratePredicate const& predicate)
{
    // Texts are substituted once, on the first call, so controllers with a slot or status must be
    // added before it. The flag is set ahead of the loop, so a failed substitution is reported
    // once and not tried again.
    if (!m_textsSubstituted) {
        m_textsSubstituted = true;
        for (Sim::ArrayControllerDescription const& description : m_described) {
            // Empty texts are skipped, which lets benches without a slot or status enumerate with
            // the cache off.
            if (!description.slot.empty()) {
                adapterText(description.pciAddress, Core::SysMod::DEVICE_INFO_SLOT, description.slot);
            }
            if (!description.status.empty()) {
                adapterText(description.pciAddress, Core::SysMod::DEVICE_INFO_CONTROLLER_STATUS, description.status);
            }
        }
    }
    return root->Reenumerate(predicate);
}

std::vector<ControllerDiscoveryBench::DevicePtr> ControllerDiscoveryBench::controllers() const
{
    // These are the root's direct children of any type, so host bus adapters found by discovery
    // are included too.
    return root->childSnapshot();
}

std::vector<std::string> ControllerDiscoveryBench::identities() const
{
    std::vector<std::string> texts;
    for (DevicePtr const& child : controllers()) {
        texts.push_back(child->toString());
    }
    return texts;
}

// Expects exactly one child. With none or several it records a failure and returns a null pointer,
// which callers must check before use. EXPECT is used because GoogleTest's fatal ASSERT macros do
// not compile in a function that returns a value.
ControllerDiscoveryBench::DevicePtr ControllerDiscoveryBench::only() const
{
    std::vector<DevicePtr> const children = controllers();
    EXPECT_EQ(children.size(), 1u);
    return children.size() == 1 ? children.front() : DevicePtr();
}

// A null device and a missing attribute both read as "<absent>", which keeps them distinct from an
// attribute that is present but empty.
std::string valueOf(Common::shared_ptr<Core::Device> const& device, std::string const& name)
{
    return device && device->hasAttribute(name) ? device->getValueFor(name) : std::string("<absent>");
}

} // namespace StorageTest
