// Discovery below the module root over hostile controller answers: the
// array controller and its information read, its sensors and remote
// volumes, arrays, logical drives, parity and mirror groups, storage
// enclosures and their drive cages, and physical drives on the controller
// and on the cages, with the operations the storage module registers. The
// adapter (one RAID controller in sysfs) is found once and its list kept;
// every run starts from an empty command cache and a new module root, and
// the controller's node answers every request through the stand-in driver.
// The logical drives' RAID levels, whose read is not part of this harness,
// come from the input through a small stand-in operation.
//
// Promises checked: arrays never share a data drive or a logical drive,
// and no holder has two physical drives of one number.

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "StandInDriver.h"
#include "command/CommandCache.h"
#include "command/CommandMod.h"
#include "command/StorageAdapterIterator.h"
#include "core/AttributePublisher.h"
#include "core/DeviceOperationRegistry.h"
#include "core/ModRoot.h"
#include "core/ReenumeratePredicate.h"
#include "storage/Array.h"
#include "storage/ArrayController.h"
#include "storage/DriveCage.h"
#include "storage/LogicalDrive.h"
#include "storage/PhysicalDrive.h"
#include "storage/StorageEnclosure.h"
#include "storage/StorageMod.h"
#include "storage/WriteAllowedControllerDiscovery.h"
#include "storage/vocabulary/ArrayControllerVocabulary.h"
#include "storage/vocabulary/ControllerModelVocabulary.h"
#include "storage/vocabulary/LogicalDriveVocabulary.h"
#include "storage/vocabulary/ModRootVocabulary.h"
#include "sim/SimulatedArrayController.h"

using namespace Fuzz;

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace LD = Interface::StorageMod::LogicalDrive;
using DevicePtr = Common::shared_ptr<Core::Device>;
using OperationPtr = Common::shared_ptr<Core::DeviceOperation>;

const char* const NODE = "/dev/sg0";
const char* const LEVELS[] = {LD::ATTR_VALUE_RAID_0,     LD::ATTR_VALUE_RAID_1,   LD::ATTR_VALUE_RAID_10,
                              LD::ATTR_VALUE_RAID_1ADM,  LD::ATTR_VALUE_RAID_10ADM, LD::ATTR_VALUE_RAID_5,
                              LD::ATTR_VALUE_RAID_50,    LD::ATTR_VALUE_RAID_6,   LD::ATTR_VALUE_RAID_60};
constexpr unsigned LEVEL_COUNT = sizeof LEVELS / sizeof LEVELS[0];
constexpr unsigned CHOSEN_LEVELS = 8;   // logical drives 0..7

// What the input chooses before the controller answers.
struct Choices {
    std::string levels[CHOSEN_LEVELS];
};

Choices& Chosen()
{
    static Choices choices;
    return choices;
}

// The logical drive information read's stand-in: the RAID level chosen.
class ChosenLevel : public Schema::VisitorLogicalDrive, public Core::DeviceOperation {
public:
    ChosenLevel() : Core::DeviceOperation(TYPE_MODIFIER_ALL) {}
    using Core::VisitorDevice::visit;
    Core::OperationReturn visit(Schema::LogicalDrive& drive) override
    {
        if (drive.logicalDriveNumber() < CHOSEN_LEVELS) {
            const std::string& level = Chosen().levels[drive.logicalDriveNumber()];
            Publish(drive, Core::Attribute(LD::ATTR_NAME_RAID, Core::AttributeValue(level)));
        }
        return Core::OperationReturn();
    }
    std::string nameImpl() const override { return "OPERATION_READ_LOGICAL_DRIVE_INFO"; }
    int eTypeImpl() const override { return OPERATION_TYPE_READ; }
};

Sim::ArrayControllerDescription Described()
{
    Sim::ArrayControllerDescription description;
    for (const Operations::ControllerModelRow* row = Operations::WriteAllowedControllerDiscovery::staticControllerMap;
         row->pciVendorId != 0; ++row) {
        if (std::string(row->controllerName) == AC::ATTR_VALUE_CONTROLLER_NAME_KESH_8I) {
            description.vendor = row->pciVendorId;
            description.device = row->pciDeviceId;
            description.subsystemVendor = row->pciSubsystemVendorId;
            description.subsystemDevice = row->pciSubsystemDeviceId;
        }
    }
    description.maxLogicalUnits = CHOSEN_LEVELS;
    description.maxPhysicalUnits = 128;
    return description;
}

// The node of a simulated controller answering as described.
std::shared_ptr<Sim::Device> SimulatedNode(const Sim::ArrayControllerDescription& description)
{
    auto controller = std::make_shared<Sim::CissController>();
    Sim::AnswerAsDescribed(*controller, description);
    auto node = std::make_shared<Sim::RaidAdapterNode>(controller);
    node->SetPciInfo(3, 0, 0);
    return node;
}

struct Fixture {
    Nodes nodes;
    AdapterListCache adapters;
};

Fixture& Fixed()
{
    static Fixture* fixture = [] {
        Interface::CommandMod::InitializeModule(false);
        Interface::StorageMod::InitializeModule();
        // Every model allowed, as a fresh installation has it.
        DevicePtr const root = (new Schema::ModRoot())->getDevicePtr();
        OperationPtr const allowed(new Operations::WriteAllowedControllerDiscovery());
        allowed->SetArgument(Core::DeviceOperation::ArgumentEntry(
            Core::DeviceOperation::ACTION_VALUE,
            Core::DeviceOperation::Argument(Interface::StorageMod::ModRoot::ATTR_NAME_MASK_TYPE,
                                            Core::AttributeValue(Interface::StorageMod::ModRoot::ATTR_VALUE_MASK_TYPE_DISABLED))));
        root->perform(allowed);

        Core::OperationRegistry::OperationList& logical = DeviceOperationRegistry<Schema::LogicalDrive>::sm_operations;
        logical.insert(logical.begin(), OperationPtr(new ChosenLevel()));

        auto* made = new Fixture;
        FixedTree([](Sim::SimulatedPlatform& simulated) {
            Sim::SimulatedArrayControllers(simulated).Add(Described());
        });
        // The adapter list, taken once from the simulated controller.
        made->nodes.Add(NODE);
        Seed unused;
        made->nodes.Record(NODE, SimulatedNode(Described()), unused);
        SetCommandCacheState(true);
        StorageAdapterIterator const fill;
        made->adapters = ModRootCacheState();
        made->nodes.Reset();
        FUZZ_CHECK(made->adapters.raidControllers.size() == 1, "the fixed tree's controller was not found");
        return made;
    }();
    return *fixture;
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

void Run(Input& input, bool fuzzing)
{
    Fixture& fixture = Fixed();
    Choices& chosen = Chosen();
    for (std::string& level : chosen.levels) {
        level = LEVELS[input.Pick(LEVEL_COUNT)];
    }
    // A fresh program: empty cache, the adapter list it found.
    SetCommandCacheState(false);
    ClearModRootCache();
    SetCommandCacheState(true);
    SetDefaultCacheFlag(true);
    ModRootCacheState() = fixture.adapters;
    for (const std::string& handle : fixture.adapters.raidControllers) {
        InsertCacheState(handle);
    }
    if (fuzzing) {
        fixture.nodes.Driver().Script(&input);
    }
    DevicePtr const root = (new Schema::ModRoot())->getDevicePtr();
    root->Reenumerate(Core::Device::ReenumeratePredicate());
    ExpectConsistent(root);
    fixture.nodes.Driver().Script(nullptr);
    SetCommandCacheState(false);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Input input(data, size);
    Run(input, true);
    return 0;
}

std::vector<std::string> Fuzz::Seeds()
{
    Fixture& fixture = Fixed();
    std::vector<Sim::ArrayControllerDescription> described;
    // The standard configuration: two logical drives (one being
    // transformed), spares, a box, a tape-class disk.
    described.push_back(Described());
    // More than 128 units: the extended drive maps.
    Sim::ArrayControllerDescription extended = Described();
    extended.maxPhysicalUnits = 1024;
    extended.drives.present.push_back(700);
    extended.drives.logicalDrives.push_back({});
    extended.drives.logicalDrives.back().number = 2;
    extended.drives.logicalDrives.back().data = {3, 700};
    described.push_back(extended);
    // Sensors, and volumes of another controller.
    Sim::ArrayControllerDescription sensed = Described();
    sensed.sensors = {{30, 1, 1, 70}, {41, 2, 0, 85}};
    Sim::LogicalUnit remote;
    remote.number = 5;
    remote.external = true;
    remote.uniqueId[0] = 0x60;
    sensed.logicalUnits = {remote};
    described.push_back(sensed);

    std::vector<std::string> seeds;
    for (const Sim::ArrayControllerDescription& description : described) {
        for (std::uint16_t levels = 0; levels < 3; ++levels) {
            Seed prefix;
            for (unsigned i = 0; i < CHOSEN_LEVELS; ++i) {
                prefix.Put<std::uint16_t>(static_cast<std::uint16_t>((levels * 3 + i) % LEVEL_COUNT));
            }
            Seed recording;
            fixture.nodes.Record(NODE, SimulatedNode(description), recording);
            seeds.push_back(fixture.nodes.Recorded(prefix, recording, [](Input& input) { Run(input, false); }));
        }
    }
    return seeds;
}
