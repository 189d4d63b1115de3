// The controller information read and the logical drive information read
// over hostile controller answers: each of a few simulated configurations
// is discovered once below a module root of its own (the simulated
// controller answering), and every run takes one of them back to the state
// discovery left it in (each device's attributes), empties the
// controller's command cache, and then performs both reads, top-down and
// bottom-up, on the controller and on every logical drive with the
// controller's node answering through the stand-in driver: identify
// controller (11h) and its feature pages (61h), the subsystem, cache,
// parameter, health and reboot structures (66h, C1h, 64h, 70h, 72h, 80h and
// the rest, the cache memory and power reads C1h, EDh and EEh, the I2C,
// encryption and managed-SED reads 80h, 1Eh and E8h of the feature and
// encryption publishers; the cache status feeds the cache module, backup
// power, cache size and ratio publishers, and the bottom-up pass counts the
// drives), and for each logical drive its configuration, status, identify,
// erase progress, surface and cache answers (E5h, 70h, 12h, C1h, 10h, 50h);
// then the array information read of every array in both passes (12h and
// 50h of its logical drives, 15h of its drives) and the on-demand progress
// read of every logical drive (12h). An input picks that whole sequence or
// one read of one device in one pass.
//
// Promises checked: the controller's status is OK or not OK, with a
// controller state exactly when not OK, and its read fails exactly when
// the state is a communication error; the logical drives' percentages of
// completion lie in 0..100 and the cache flush progress in 0..1; an
// array's space percentages lie in 0..100 and add up to 100.

#include <memory>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "FreshCommandCache.h"
#include "RestoreAttributes.h"
#include "SimulatedControllerFixture.h"
#include "StandInDriver.h"
#include "command/cache/CommandCache.h"
#include "command/CommandMod.h"
#include "command/iterators/StorageAdapterIterator.h"
#include "common/text/Conversion.h"
#include "core/operations/DeviceOperationRegistry.h"
#include "core/tree/ModRoot.h"
#include "core/operations/OperationContext.h"
#include "core/tree/ReenumeratePredicate.h"
#include "storage/devices/logical/Array.h"
#include "storage/devices/controllers/ArrayController.h"
#include "storage/devices/logical/LogicalDrive.h"
#include "storage/controller/ReadArrayControllerInfo.h"
#include "storage/logical/ReadArrayInfo.h"
#include "storage/logical/ReadExpandRebuildInfo.h"
#include "storage/logical/ReadLogicalDriveInfo.h"
#include "storage/StorageMod.h"
#include "storage/models/WriteAllowedControllerDiscovery.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/ArrayVocabulary.h"
#include "storage/vocabulary/controller/ControllerModelVocabulary.h"
#include "storage/vocabulary/LogicalDriveVocabulary.h"
#include "storage/vocabulary/ModRootVocabulary.h"
#include "sim/controllers/SimulatedArrayController.h"

namespace ControllerInformation {

using namespace Fuzz;

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace AR = Interface::StorageMod::Array;
using DevicePtr = Common::shared_ptr<Core::Device>;
using OperationPtr = Common::shared_ptr<Core::DeviceOperation>;

const char* const NODE = CONTROLLER_NODE;

// Features rare below 16 hits, not 255: libFuzzer searches its list of rare
// features for every feature of every run (README.md). The whole sequence
// costs several times one read: the schedule is weighed by each input's
// time, so that most runs go to the single reads.
const DefaultFlags FLAGS{"-entropic_feature_frequency_threshold=16", "-entropic_scale_per_exec_time=1"};

// The configurations discovered: the standard one (two logical drives, one
// being transformed), one with more than 128 units and a third logical
// drive, and one that answers the feature-pages command with every page
// the feature publishers read (SSD caching, power modes and their reads,
// the command subpages, encryption and managed self-encrypting drives).
std::vector<Sim::ArrayControllerDescription> Configurations()
{
    std::vector<Sim::ArrayControllerDescription> described{DescribedController(), ExtendedController(),
                                                           DescribedController()};
    Sim::ArrayControllerDescription& pages = described[2];
    pages.evenMoreFlagsValid = true;
    pages.fixedStructureLength = 300;
    pages.senseFeaturePages = true;
    pages.featurePages = Sim::FeaturePagesImage({
        {1, 1, {0x17}},
        {1, 2, std::vector<std::uint8_t>(20, 0xA5)},
        {1, 3, {0x01}},
        {2, 1, {0xD3, 0x74, 0x01, 0x00, 0x90, 0x05, 0x00, 0x00}},
        {3, 1, {0x01}},
        {4, 1, {0xFE, 0x02, 0x00, 0x03}},
        {4, 2, {0x07, 0x07, 0x01}},
        {5, 1, {0x1B, 0x13, 0x0A, 0x0E}},
        {6, 1, {0xFF, 0xFF, 0xFF}},
        {8, 1, {0x0B}},
        {9, 1, {0x07, 0x07, 0x08}},
        {10, 1, {0x00}},
        {7, 1, {0x41}},
        {11, 1, {0x01}},
        {12, 1, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {13, 1, {0x03, 0x00, 0x00, 0x04}},
        {14, 2, {0x00, 0x01, 0x00, 0x00, 0x00}},
        {14, 3, {0x00, 0x1F, 0x03, 0x00, 0x00}},
        {14, 4, {0x06, 0x00, 0x00, 0x00}},
        {14, 5, {0x0F}},
        {14, 6, {0x00, 0x03, 0x02}},
        {14, 7, std::vector<std::uint8_t>(19, 0x0F)},
        {14, 8, {0x01}},
        {14, 13, {0x1F}},
        {17, 1, {0x07}},
    });
    // Encryption on with local keys and recovery parameters set, managed
    // self-encrypting drives on with a controller password: every
    // encryption (1Eh) and managed-SED (E8h) read is sent.
    pages.diagnostics.encryptionStatus = 0x00030005;
    pages.information.managedSedModeStatus = 0x09;
    pages.information.cacheRamValidLength = 37;
    pages.information.totalBoardPower = 25;
    pages.diagnostics.powerMode = {4, 0, 0, 0, 2, 0, 0, 0, 0x06, 0, 0, 0};
    pages.diagnostics.defaultPowerMode = 2;
    // Activation supported and enabled (page 14/6) but not running: the
    // initiate status (D4h/3) answers FFh, or the configuration's
    // discovery would be refused as during an activation.
    pages.diagnostics.firmwareActivation[3] = {{0, {0xFF}}};
    return described;
}

// What an input drives: both passes of every read, as a re-enumeration
// performs them, or one read of one device in one pass (a run then costs
// that one parse).
enum Read : std::uint8_t {
    WHOLE, CONTROLLER_TOP_DOWN, CONTROLLER_BOTTOM_UP, DRIVE_TOP_DOWN, DRIVE_BOTTOM_UP, ARRAY_TOP_DOWN,
    ARRAY_BOTTOM_UP, PROGRESS, READS
};

// A configuration as discovery left it: its tree and every device's
// attributes then.
struct Discovered {
    DevicePtr root;
    DevicePtr controller;
    std::vector<DevicePtr> arrays;
    std::vector<DevicePtr> logicalDrives;
    std::vector<std::pair<DevicePtr, KeptAttributes>> attributes;
};

struct Fixture {
    Nodes nodes;
    AdapterListCache adapters;
    std::vector<std::string> handles;
    std::vector<Sim::ArrayControllerDescription> configurations = Configurations();
    std::vector<Discovered> discovered;
};

void Collect(const DevicePtr& device, DevicePtr& controller, std::vector<DevicePtr>& arrays,
             std::vector<DevicePtr>& logicalDrives);

void Remember(const DevicePtr& device, Discovered& discovered)
{
    discovered.attributes.emplace_back(device, KeptAttributes(*device));
    for (const DevicePtr& child : device->childSnapshot()) {
        Remember(child, discovered);
    }
}

// Discovers the configuration as a fresh program finds it, the simulated
// controller answering.
Discovered Discover(Fixture& fixture, const Sim::ArrayControllerDescription& described)
{
    Discovered discovered;
    discovered.root = DiscoveredTree(fixture.nodes, fixture.handles, fixture.adapters, described);
    Collect(discovered.root, discovered.controller, discovered.arrays, discovered.logicalDrives);
    FUZZ_CHECK(discovered.controller && !discovered.logicalDrives.empty(),
               "the simulated configuration was not discovered");
    Remember(discovered.root, discovered);
    return discovered;
}

Fixture& Fixed()
{
    static Fixture* fixture = [] {
        auto* made = new Fixture;
        SetUpControllerTree(made->nodes, made->adapters);
        made->handles.assign(made->adapters.raidControllers.begin(), made->adapters.raidControllers.end());
        for (const Sim::ArrayControllerDescription& described : made->configurations) {
            made->discovered.push_back(Discover(*made, described));
        }
        return made;
    }();
    return *fixture;
}

void Collect(const DevicePtr& device, DevicePtr& controller, std::vector<DevicePtr>& arrays,
             std::vector<DevicePtr>& logicalDrives)
{
    for (const DevicePtr& child : device->childSnapshot()) {
        if (dynamic_cast<Schema::ArrayController*>(child.get()) != nullptr && !controller) {
            controller = child;
        }
        if (dynamic_cast<Schema::Array*>(child.get()) != nullptr) {
            arrays.push_back(child);
        }
        if (dynamic_cast<Schema::LogicalDrive*>(child.get()) != nullptr) {
            logicalDrives.push_back(child);
        }
        Collect(child, controller, arrays, logicalDrives);
    }
}

double Fraction(const DevicePtr& device, const char* name)
{
    return Conversion::toNumber<double>(device->getValueFor(name));
}

void ExpectFractions(const DevicePtr& drive)
{
    for (const char* name : {LD::ATTR_NAME_REBUILD_PERCENT_COMPLETE, LD::ATTR_NAME_EXPAND_PERCENT_COMPLETE,
                             LD::ATTR_NAME_REBUILD_FAULT_TOLERANCE_PERCENT_COMPLETE}) {
        if (drive->hasAttribute(name)) {
            const double value = Fraction(drive, name);
            FUZZ_CHECK(value >= 0.0 && value <= 100.0, std::string(name) + " " + drive->getValueFor(name));
        }
    }
    if (drive->hasAttribute(LD::ATTR_NAME_CACHE_FLUSH_PROGRESS_PERCENT)) {
        const double value = Fraction(drive, LD::ATTR_NAME_CACHE_FLUSH_PROGRESS_PERCENT);
        FUZZ_CHECK(value >= 0.0 && value <= 1.0, "a cache flush progress of " + std::to_string(value));
    }
}

// An array's space percentages: both "0" (no size known), or two
// percentages in 0..100 that add up to 100.
void ExpectSpace(const DevicePtr& array)
{
    if (!array->hasAttribute(AR::ATTR_NAME_PERCENT_USED)) {
        return;
    }
    const double used = Fraction(array, AR::ATTR_NAME_PERCENT_USED);
    const double unused = Fraction(array, AR::ATTR_NAME_PERCENT_FREE);
    const std::string texts = array->getValueFor(AR::ATTR_NAME_PERCENT_USED) + " " +
                              array->getValueFor(AR::ATTR_NAME_PERCENT_FREE);
    FUZZ_CHECK(used >= 0.0 && used <= 100.0 && unused >= 0.0 && unused <= 100.0, "space percentages " + texts);
    FUZZ_CHECK((used == 0.0 && unused == 0.0) || (used + unused > 99.99 && used + unused < 100.01),
               "space percentages " + texts);
}

void ExpectHealth(const DevicePtr& controller, bool read)
{
    const std::string status = controller->getValueFor(AC::ATTR_NAME_STATUS);
    FUZZ_CHECK(status == AC::ATTR_VALUE_STATUS_OK || status == AC::ATTR_VALUE_STATUS_NOT_OK, "a status of " + status);
    const bool stated = controller->hasAttribute(AC::ATTR_NAME_CONTROLLER_STATE);
    FUZZ_CHECK(stated == (status == AC::ATTR_VALUE_STATUS_NOT_OK), "a controller state that does not follow the status");
    FUZZ_CHECK(read == (!stated || controller->getValueFor(AC::ATTR_NAME_CONTROLLER_STATE) !=
                                       AC::ATTR_VALUE_CONTROLLER_STATE_CONTROLLER_COMMUNICATION_ERROR),
               "a read whose result does not follow the controller state");
}

// Takes every device back to its attributes as discovered. A run changes
// few devices: only those are read and copied back.
void Restore(Discovered& discovered)
{
    for (auto& [device, attributes] : discovered.attributes) {
        attributes.Restore(*device);
        device->ClearUnavailableOperationReasons();
    }
}

void Run(Input& input, bool fuzzing, Seed* recording)
{
    Fixture& fixture = Fixed();
    const unsigned configuration = input.Pick(static_cast<unsigned>(fixture.configurations.size()));
    const auto read = static_cast<Read>(input.Pick(READS));
    const unsigned which = input.Pick(16);
    Discovered& discovered = fixture.discovered[configuration];
    // The tree as discovery left it (each run restores it at its end), and a
    // program whose cache holds nothing of the controller.
    FreshCommandCache(fixture.handles, &fixture.adapters);
    const DevicePtr& controller = discovered.controller;
    const std::vector<DevicePtr>& arrays = discovered.arrays;
    const std::vector<DevicePtr>& logicalDrives = discovered.logicalDrives;

    // The reads, with answers from the input (or, for a seed, from the same
    // simulated controller, recorded).
    if (recording != nullptr) {
        fixture.nodes.Record(NODE, SimulatedControllerNode(fixture.configurations[configuration]), *recording);
    } else {
        fixture.nodes.Reset();
    }
    if (fuzzing) {
        fixture.nodes.Driver().Script(&input);
    }
    const OperationPtr controllerRead(new Operations::ReadArrayControllerInfo());
    const OperationPtr driveRead(new Operations::ReadLogicalDriveInfo());
    const OperationPtr arrayRead(new Operations::ReadArrayInfo());
    const OperationPtr progressRead(new Operations::ReadExpandRebuildInfo());
    const auto readController = [&](bool topDown) {
        const Core::OperationReturn read = controller->perform(controllerRead);
        if (topDown) {
            ExpectHealth(controller, static_cast<bool>(read));
        }
    };
    const auto readDrive = [&](const DevicePtr& drive) {
        drive->perform(driveRead);
        ExpectFractions(drive);
    };
    const auto readArray = [&](const DevicePtr& array) {
        array->perform(arrayRead);
        ExpectSpace(array);
    };
    const auto inPass = [&](Core::OperationContext::EnOperationReenumerateContext pass) {
        const Common::shared_ptr<Core::OperationContext> context(new Core::OperationContext(pass));
        controllerRead->SetOperationContext(context);
        driveRead->SetOperationContext(context);
        arrayRead->SetOperationContext(context);
    };
    constexpr auto TOP_DOWN = Core::OperationContext::REENUMERATE_CONTEXT_TOP_DOWN;
    constexpr auto BOTTOM_UP = Core::OperationContext::REENUMERATE_CONTEXT_BOTTOM_UP;
    switch (read) {
    case WHOLE:
        for (const auto pass : {TOP_DOWN, BOTTOM_UP}) {
            inPass(pass);
            readController(pass == TOP_DOWN);
            for (const DevicePtr& drive : logicalDrives) {
                readDrive(drive);
            }
            for (const DevicePtr& array : arrays) {
                readArray(array);
            }
        }
        for (const DevicePtr& drive : logicalDrives) {
            drive->perform(progressRead);
            ExpectFractions(drive);
        }
        break;
    case CONTROLLER_TOP_DOWN:
    case CONTROLLER_BOTTOM_UP:
        inPass(read == CONTROLLER_TOP_DOWN ? TOP_DOWN : BOTTOM_UP);
        readController(read == CONTROLLER_TOP_DOWN);
        break;
    case DRIVE_TOP_DOWN:
    case DRIVE_BOTTOM_UP:
        inPass(read == DRIVE_TOP_DOWN ? TOP_DOWN : BOTTOM_UP);
        readDrive(logicalDrives[which % logicalDrives.size()]);
        break;
    case ARRAY_TOP_DOWN:
    case ARRAY_BOTTOM_UP:
        inPass(read == ARRAY_TOP_DOWN ? TOP_DOWN : BOTTOM_UP);
        if (!arrays.empty()) {
            readArray(arrays[which % arrays.size()]);
        }
        break;
    default:
        logicalDrives[which % logicalDrives.size()]->perform(progressRead);
        ExpectFractions(logicalDrives[which % logicalDrives.size()]);
        break;
    }
    fixture.nodes.Driver().Script(nullptr);
    fixture.nodes.Reset();
    // What the run made goes with it: a run that leaves its answers cached
    // and its attributes in place until the next one counts more
    // allocations than releases, and libFuzzer runs it again for a leak
    // check.
    Restore(discovered);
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

std::vector<std::string> Fuzz::Seeds()
{
    Fixture& fixture = Fixed();
    std::vector<std::string> seeds;
    for (std::uint16_t configuration = 0; configuration < fixture.configurations.size(); ++configuration) {
        for (std::uint16_t read = 0; read < READS; ++read) {
            Seed prefix;
            prefix.Put(configuration).Put(read).Put(std::uint16_t{1});
            Seed recording;
            Input input(reinterpret_cast<const std::uint8_t*>(prefix.Bytes().data()), prefix.Bytes().size());
            Run(input, false, &recording);
            seeds.push_back(prefix.Bytes() + recording.Bytes());
        }
    }
    return seeds;
}

}  // namespace ControllerInformation
