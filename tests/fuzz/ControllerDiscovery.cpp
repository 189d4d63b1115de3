// Discovery below the module root over hostile controller answers: the
// array controller and its information read, its ports, sensors, remote
// volumes, tape drives and external controllers, arrays, logical drives
// and their information read, parity and mirror groups, storage
// enclosures and their drive cages, and physical drives on the controller
// and on the cages, with the operations the storage module registers. The
// adapter (one RAID controller in sysfs) is found once and its list kept,
// and each of three configurations is discovered once, the simulated
// controller answering, with a copy of its tree for each step. An input
// picks the whole discovery below a new module root or one discover step
// (or a drive's information read) on one device of that step's copy, taken
// back to its discovered attributes and without children; every run starts
// from an empty command cache, and the controller's node answers every
// request through the stand-in driver.
//
// Promises checked: arrays never share a data drive or a logical drive,
// and no holder has two physical drives of one number.

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "FreshCommandCache.h"
#include "FuzzSupport.h"
#include "RestoreAttributes.h"
#include "SimulatedControllerFixture.h"
#include "StandInDriver.h"
#include "command/controller/BmicCommandCatalogue.h"
#include "command/cache/CommandCache.h"
#include "command/CommandMod.h"
#include "command/iterators/StorageAdapterIterator.h"
#include "core/operations/DeviceOperationRegistry.h"
#include "core/tree/ModRoot.h"
#include "core/tree/ReenumeratePredicate.h"
#include "storage/devices/logical/Array.h"
#include "storage/devices/controllers/ArrayController.h"
#include "storage/devices/enclosures/DriveCage.h"
#include "storage/devices/logical/LogicalDrive.h"
#include "storage/devices/drives/PhysicalDrive.h"
#include "storage/devices/enclosures/StorageEnclosure.h"
#include "storage/StorageMod.h"
#include "storage/discovery/DiscoverArray.h"
#include "storage/discovery/DiscoverArrayController.h"
#include "storage/discovery/DiscoverDriveCage.h"
#include "storage/discovery/DiscoverExternalArrayController.h"
#include "storage/discovery/DiscoverLogicalDrive.h"
#include "storage/discovery/DiscoverMirrorGroup.h"
#include "storage/discovery/DiscoverParityGroup.h"
#include "storage/discovery/DiscoverPhysicalDrive.h"
#include "storage/discovery/DiscoverPorts.h"
#include "storage/discovery/DiscoverRemoteVolumes.h"
#include "storage/discovery/DiscoverSensors.h"
#include "storage/discovery/DiscoverStorageEnclosure.h"
#include "storage/discovery/DiscoverTapeDrive.h"
#include "storage/drive/ReadPhysicalDriveInfo.h"
#include "storage/models/WriteAllowedControllerDiscovery.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/controller/ControllerModelVocabulary.h"
#include "storage/vocabulary/ModRootVocabulary.h"
#include "sim/controllers/SimulatedArrayController.h"
#include "sysmod/transport/CISSPassthruRecords.h"
#include "sysmod/transport/IoctlRequests.h"

namespace ControllerDiscovery {

using namespace Fuzz;

namespace {

using DevicePtr = Common::shared_ptr<Core::Device>;

const char* const NODE = CONTROLLER_NODE;

// A run passes through thousands of branches, and libFuzzer keeps every
// feature hit fewer times than this threshold (255 by default) in a list it
// searches for each feature of each run: at a few hundred runs a second most
// features of a campaign stay below 255 for minutes and that search costs
// more than the run itself. Sixteen hits still mark a feature as rare.
// The whole discovery costs ten times one step: the schedule is weighed by
// each input's time, so that most runs go to the cheaper steps.
const DefaultFlags FLAGS{"-entropic_feature_frequency_threshold=16", "-entropic_scale_per_exec_time=1"};

// What an input drives: the whole discovery below a new module root, or
// one discover step (or the drive information read) on one device of a
// configuration discovered once, so that a run costs that one step's
// commands and parse.
enum Step : std::uint8_t {
    WHOLE, CONTROLLERS, PORTS, SENSORS, ARRAYS, ENCLOSURES, PHYSICAL_DRIVES, TAPE_DRIVES, EXTERNAL_CONTROLLERS,
    REMOTE_VOLUMES, LOGICAL_DRIVES, DRIVE_CAGES, CAGE_DRIVES, PARITY_GROUPS, MIRROR_GROUPS, DRIVE_INFORMATION, STEPS
};

std::vector<Sim::ArrayControllerDescription> Configurations();

// A controller found afresh (the whole discovery, the controller step)
// takes its unit counts from its Identify Controller answer, and discovery
// then works through every unit: with 65535 of them a run takes seconds,
// and the fuzzer, once it has such an input, keeps mutating it. The counts
// are folded into a range that still passes the limits where the larger
// maps and commands begin (32 logical, 128 physical units); the discovery
// of a controller of 65535 units is a unit test of its own.
constexpr std::uint16_t LOGICAL_UNITS_BOUND = 48;
constexpr std::uint16_t PHYSICAL_UNITS_BOUND = 160;

class BoundedUnits : public Sim::Device {
public:
    explicit BoundedUnits(Sim::Device& driver) : m_driver(driver) {}

protected:
    int Answer(std::uint32_t request, void* argument) override
    {
        const int result = m_driver.HandleIoctl(request, argument);
        if (result >= 0 && argument != nullptr) {
            if (request == Core::SysMod::REQUEST_TLRIX_PASSTHRU) {
                const auto& record = *static_cast<Core::SysMod::CISSPassthruRecord*>(argument);
                Bound(record.cdb, record.buffer, record.bufferSize);
            } else if (request == Core::SysMod::REQUEST_TLRIX_BIG_PASSTHRU) {
                const auto& record = *static_cast<Core::SysMod::CISSBigPassthruRecord*>(argument);
                Bound(record.cdb, record.buffer, record.bufferSize);
            }
        }
        return result;
    }

private:
    // The unit counts of an Identify Controller answer (a BMIC read of
    // command 11h) folded below their bounds.
    static void Bound(const std::uint8_t* cdb, std::uint64_t address, std::size_t size)
    {
        auto* buffer = reinterpret_cast<std::uint8_t*>(static_cast<std::uintptr_t>(address));
        if (buffer == nullptr || cdb[0] != 0x26 || cdb[6] != IdentifyControllerTrait::Opcode) {
            return;
        }
        Fold(buffer, size, offsetof(_IDENTIFY_CONTROLLER, wMaximumLogicalDevicesSupported), LOGICAL_UNITS_BOUND);
        Fold(buffer, size, offsetof(_IDENTIFY_CONTROLLER, wMaximumPhysicalDevicesSupported), PHYSICAL_UNITS_BOUND);
    }
    static void Fold(std::uint8_t* buffer, std::size_t size, std::size_t offset, std::uint16_t bound)
    {
        if (offset + sizeof(std::uint16_t) > size) {
            return;
        }
        std::uint16_t count = 0;
        std::memcpy(&count, buffer + offset, sizeof count);
        count = static_cast<std::uint16_t>(count % (bound + 1u));
        std::memcpy(buffer + offset, &count, sizeof count);
    }

    Sim::Device& m_driver;
};

struct Fixture {
    Nodes nodes;
    AdapterListCache adapters;
    std::vector<std::string> handles;
    std::vector<Sim::ArrayControllerDescription> configurations = Configurations();
    // Per configuration and step, a copy of the discovered tree that only
    // that step changes: the device the step is performed on (null when the
    // configuration has none) and that device's attributes as discovered.
    struct Prepared {
        DevicePtr root;
        DevicePtr target;
        KeptAttributes attributes;
    };
    std::vector<std::vector<Prepared>> prepared;
    std::shared_ptr<BoundedUnits> bounded = std::make_shared<BoundedUnits>(nodes.Driver());
};

DevicePtr TargetOf(Step step, const DevicePtr& root);
void Restore(Fixture::Prepared& tree, Step step);

// A program whose cache holds nothing of the controller.
void FreshCache(const Fixture& fixture)
{
    FreshCommandCache(fixture.handles, &fixture.adapters);
}

Fixture& Fixed()
{
    static Fixture* fixture = [] {
        auto* made = new Fixture;
        SetUpControllerTree(made->nodes, made->adapters);
        made->handles.assign(made->adapters.raidControllers.begin(), made->adapters.raidControllers.end());
        for (const Sim::ArrayControllerDescription& described : made->configurations) {
            DevicePtr const root = DiscoveredTree(made->nodes, made->handles, made->adapters, described);
            FUZZ_CHECK(root->childSnapshot().size() == 1, "the simulated configuration was not discovered");
            made->prepared.emplace_back();
            for (unsigned step = 0; step < STEPS; ++step) {
                Fixture::Prepared tree;
                if (step != WHOLE && step != CONTROLLERS) {
                    tree.root = root->clone();
                    tree.target = TargetOf(static_cast<Step>(step), tree.root);
                    if (tree.target) {
                        tree.attributes = KeptAttributes(*tree.target);
                        Restore(tree, static_cast<Step>(step));
                    }
                }
                made->prepared.back().push_back(std::move(tree));
            }
        }
        return made;
    }();
    return *fixture;
}

// The first device of type T at or below `device`, depth first.
template <class T>
DevicePtr FirstBelow(const DevicePtr& device)
{
    if (dynamic_cast<const T*>(device.get()) != nullptr) {
        return device;
    }
    for (const DevicePtr& child : device->childSnapshot()) {
        if (DevicePtr found = FirstBelow<T>(child)) {
            return found;
        }
    }
    return DevicePtr();
}

// The device a step is performed on.
DevicePtr TargetOf(Step step, const DevicePtr& root)
{
    switch (step) {
    case LOGICAL_DRIVES: return FirstBelow<Schema::Array>(root);
    case DRIVE_CAGES: return FirstBelow<Schema::StorageEnclosure>(root);
    case CAGE_DRIVES: return FirstBelow<Schema::DriveCage>(root);
    case PARITY_GROUPS:
    case MIRROR_GROUPS: return FirstBelow<Schema::LogicalDrive>(root);
    case DRIVE_INFORMATION: return FirstBelow<Schema::PhysicalDrive>(root);
    case CONTROLLERS:
    case WHOLE: return root;
    default: return FirstBelow<Schema::ArrayController>(root);
    }
}

Core::DeviceOperation* OperationOf(Step step)
{
    switch (step) {
    case CONTROLLERS: return new Operations::DiscoverArrayController();
    case PORTS: return new Operations::DiscoverPorts();
    case SENSORS: return new Operations::DiscoverSensors();
    case ARRAYS: return new Operations::DiscoverArray();
    case ENCLOSURES: return new Operations::DiscoverStorageEnclosure();
    case PHYSICAL_DRIVES:
    case CAGE_DRIVES: return new Operations::DiscoverPhysicalDrive();
    case TAPE_DRIVES: return new Operations::DiscoverTapeDrive();
    case EXTERNAL_CONTROLLERS: return new Operations::DiscoverExternalArrayController();
    case REMOTE_VOLUMES: return new Operations::DiscoverRemoteVolumes();
    case LOGICAL_DRIVES: return new Operations::DiscoverLogicalDrive();
    case DRIVE_CAGES: return new Operations::DiscoverDriveCage();
    case PARITY_GROUPS: return new Operations::DiscoverParityGroup();
    case MIRROR_GROUPS: return new Operations::DiscoverMirrorGroup();
    default: return new Operations::ReadPhysicalDriveInfo();
    }
}

void ExpectConsistent(const DevicePtr& root)
{
    for (const DevicePtr& controller : root->childSnapshot()) {
        std::vector<const Schema::Array*> arrays;
        std::vector<DevicePtr> holders{controller};
        for (const DevicePtr& child : controller->childSnapshot()) {
            if (const auto* array = dynamic_cast<const Schema::Array*>(child.get())) {
                for (const Schema::Array* other : arrays) {
                    FUZZ_CHECK(!array->dataDriveList().sharesADriveWith(other->dataDriveList()),
                               "two arrays share a data drive");
                    FUZZ_CHECK(!array->logicalDriveMap().sharesADriveWith(other->logicalDriveMap()),
                               "two arrays share a logical drive");
                }
                arrays.push_back(array);
            }
            if (dynamic_cast<const Schema::StorageEnclosure*>(child.get()) != nullptr) {
                for (const DevicePtr& cage : child->childSnapshot()) {
                    holders.push_back(cage);
                }
            }
        }
        for (const DevicePtr& holder : holders) {
            std::set<unsigned> numbers;
            for (const DevicePtr& child : holder->childSnapshot()) {
                if (const auto* drive = dynamic_cast<const Schema::PhysicalDrive*>(child.get())) {
                    FUZZ_CHECK(numbers.insert(drive->physicalDriveNumber()).second,
                               "two physical drives of number " + std::to_string(drive->physicalDriveNumber()));
                }
            }
        }
    }
}

// The step's own tree as discovered: the target's attributes back, its
// children gone (a re-enumeration removes those a step does not hand over
// again). Most steps leave the target's attributes as they were: those are
// only compared.
void Restore(Fixture::Prepared& tree, Step step)
{
    tree.attributes.Restore(*tree.target);
    tree.target->ClearUnavailableOperationReasons();
    if (step != DRIVE_INFORMATION) {
        tree.target->ClearChildrenFor(tree.target);
    }
}

void Run(Input& input, bool fuzzing, Seed* recording)
{
    Fixture& fixture = Fixed();
    const unsigned configuration = input.Pick(static_cast<unsigned>(fixture.configurations.size()));
    const auto step = static_cast<Step>(input.Pick(STEPS));
    FreshCache(fixture);
    if (recording != nullptr) {
        fixture.nodes.Record(NODE, SimulatedControllerNode(fixture.configurations[configuration]), *recording);
    }
    if (fuzzing) {
        fixture.nodes.Driver().Script(&input);
        if (step == WHOLE || step == CONTROLLERS) {
            fixture.bounded->ClearRecords();
            FixedTree().Attach(FixedTree().NodeNumber(NODE), fixture.bounded);
        }
    }
    DevicePtr root;
    if (step == WHOLE) {
        root = (new Schema::ModRoot())->getDevicePtr();
        root->Reenumerate(Core::Device::ReenumeratePredicate());
    } else if (step == CONTROLLERS) {
        root = (new Schema::ModRoot())->getDevicePtr();
        root->perform(Common::shared_ptr<Core::DeviceOperation>(OperationOf(step)));
    } else {
        // The step's tree as the last run (or the fixture) left it.
        Fixture::Prepared& tree = fixture.prepared[configuration][step];
        root = tree.root;
        if (tree.target) {
            tree.target->perform(Common::shared_ptr<Core::DeviceOperation>(OperationOf(step)));
        }
    }
    ExpectConsistent(root);
    fixture.nodes.Reset();
    // What the run made goes with it: a run that leaves its devices and
    // cached answers until the next one counts more allocations than
    // releases, and libFuzzer runs it again for a leak check.
    if (step != WHOLE && step != CONTROLLERS && fixture.prepared[configuration][step].target) {
        Restore(fixture.prepared[configuration][step], step);
    }
    SetCommandCacheState(false);
    ClearModRootCache();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Input input(data, size);
    Run(input, true, nullptr);
    return 0;
}

namespace {

std::vector<Sim::ArrayControllerDescription> Configurations()
{
    std::vector<Sim::ArrayControllerDescription> described;
    // The simulator's realistic controller: two logical drives (one being
    // transformed), spares, a box with drives and a tape, a tape-class
    // disk, ports, sensors, an external controller and a volume of it.
    described.push_back(DescribedController());
    // More than 128 units: the extended drive maps.
    described.push_back(ExtendedController());
    // Fault-tolerant logical drives: parity and mirror groups.
    Sim::ArrayControllerDescription tolerant = DescribedController();
    tolerant.drives.logicalDrives[0].faultToleranceMode = 3;  // RAID 5
    tolerant.drives.logicalDrives[0].distributionMode = 2;
    tolerant.drives.logicalDrives[1].faultToleranceMode = 2;  // RAID 1
    described.push_back(tolerant);
    return described;
}

}  // namespace

std::vector<std::string> Fuzz::Seeds()
{
    Fixture& fixture = Fixed();
    std::vector<std::string> seeds;
    for (std::uint16_t configuration = 0; configuration < fixture.configurations.size(); ++configuration) {
        for (std::uint16_t step = 0; step < STEPS; ++step) {
            Seed prefix;
            prefix.Put(configuration).Put(step);
            Seed recording;
            Input input(reinterpret_cast<const std::uint8_t*>(prefix.Bytes().data()), prefix.Bytes().size());
            Run(input, false, &recording);
            seeds.push_back(prefix.Bytes() + recording.Bytes());
        }
    }
    return seeds;
}

}  // namespace ControllerDiscovery
