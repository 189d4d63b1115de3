// Discovery below the module root over hostile controller answers: the
// array controller and its information read, its ports, sensors, remote
// volumes, tape drives and external controllers, arrays, logical drives
// and their information read, parity and mirror groups, storage
// enclosures and their drive cages, and physical drives on the controller
// and on the cages, with the operations the storage module registers. The
// adapter (one RAID controller in sysfs) is found once and its list kept;
// every run starts from an empty command cache and a new module root, and
// the controller's node answers every request through the stand-in driver.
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
#include "SimulatedControllerFixture.h"
#include "StandInDriver.h"
#include "command/cache/CommandCache.h"
#include "command/CommandMod.h"
#include "command/iterators/StorageAdapterIterator.h"
#include "core/DeviceOperationRegistry.h"
#include "core/ModRoot.h"
#include "core/ReenumeratePredicate.h"
#include "storage/devices/Array.h"
#include "storage/devices/ArrayController.h"
#include "storage/devices/DriveCage.h"
#include "storage/devices/LogicalDrive.h"
#include "storage/devices/PhysicalDrive.h"
#include "storage/devices/StorageEnclosure.h"
#include "storage/StorageMod.h"
#include "storage/models/WriteAllowedControllerDiscovery.h"
#include "storage/vocabulary/ArrayControllerVocabulary.h"
#include "storage/vocabulary/ControllerModelVocabulary.h"
#include "storage/vocabulary/ModRootVocabulary.h"
#include "sim/SimulatedArrayController.h"

using namespace Fuzz;

namespace {

using DevicePtr = Common::shared_ptr<Core::Device>;

const char* const NODE = CONTROLLER_NODE;

struct Fixture {
    Nodes nodes;
    AdapterListCache adapters;
};

Fixture& Fixed()
{
    static Fixture* fixture = [] {
        auto* made = new Fixture;
        SetUpControllerTree(made->nodes, made->adapters);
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
    // The simulator's realistic controller: two logical drives (one being
    // transformed), spares, a box with drives and a tape, a tape-class
    // disk, ports, sensors, an external controller and a volume of it.
    described.push_back(DescribedController());
    // More than 128 units: the extended drive maps.
    Sim::ArrayControllerDescription extended = DescribedController();
    extended.maxPhysicalUnits = 1024;
    extended.drives.present.push_back(700);
    extended.drives.logicalDrives.push_back({});
    extended.drives.logicalDrives.back().number = 2;
    extended.drives.logicalDrives.back().data = {3, 700};
    described.push_back(extended);
    // Fault-tolerant logical drives: parity and mirror groups.
    Sim::ArrayControllerDescription tolerant = DescribedController();
    tolerant.drives.logicalDrives[0].faultToleranceMode = 3;  // RAID 5
    tolerant.drives.logicalDrives[0].distributionMode = 2;
    tolerant.drives.logicalDrives[1].faultToleranceMode = 2;  // RAID 1
    described.push_back(tolerant);

    std::vector<std::string> seeds;
    for (const Sim::ArrayControllerDescription& description : described) {
        Seed recording;
        fixture.nodes.Record(NODE, SimulatedControllerNode(description), recording);
        seeds.push_back(fixture.nodes.Recorded(Seed(), recording, [](Input& input) { Run(input, false); }));
    }
    return seeds;
}
