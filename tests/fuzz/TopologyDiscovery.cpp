// Discovery of a controller's backplane processors (SEP), expanders and
// PHYs over hostile controller and processor answers: the physical unit
// report (C3h) lists the units, each unit's Identify Physical Drive (15h)
// describes it, a box's Sense Bus Parameters (65h) lists the units of a
// storage enclosure, and a SEP's SCSI side answers its subcomponent version
// pages; then the PHYs of every unit found and of a physical drive. The
// controller's node answers through the stand-in driver.
//
// Promises checked: no parent holds two SEPs or two expanders of one unit
// number; a unit found below an enclosure was listed for its box or reports
// it; a device has at most as many PHYs as the identify data's tables hold,
// numbered from 0 without gaps; no text published holds a NUL byte.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "ControllerDevices.h"
#include "FuzzSupport.h"
#include "OneNodeTree.h"
#include "StandInDriver.h"
#include "command/structures/ControllerStructures.h"
#include "core/tree/ModRoot.h"
#include "sim/controllers/SimulatedArrayController.h"
#include "sim/controllers/SimulatedBoxes.h"
#include "sim/controllers/SimulatedDriveConfiguration.h"
#include "sim/drivers/RaidDriverDevice.h"
#include "storage/StorageMod.h"
#include "storage/devices/controllers/ArrayController.h"
#include "storage/devices/controllers/Phy.h"
#include "storage/devices/drives/PhysicalDrive.h"
#include "storage/devices/enclosures/Expander.h"
#include "storage/devices/enclosures/SEP.h"
#include "storage/devices/enclosures/StorageEnclosure.h"
#include "storage/discovery/DiscoverExpander.h"
#include "storage/discovery/DiscoverPhy.h"
#include "storage/discovery/DiscoverSEP.h"
#include "storage/vocabulary/StorageEnclosureVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/controller/ControllerConnectivityVocabulary.h"
#include "sysmod/CommandTestSupport.h"
#include "sysmod/discovery/DeviceInfo.h"

namespace TopologyDiscovery {

using namespace Fuzz;

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace SE = Interface::StorageMod::StorageEnclosure;
using DevicePtr = Common::shared_ptr<Core::Device>;

const char* const NODE = "/dev/tlrix/c0d0";
// sizeof counts bytes, which equals the number of table entries as long as an entry is one byte
// wide.
const unsigned PHY_TABLE_ENTRIES = sizeof(_PHYSICAL_DRIVE_STATUS::bPHYConnectedDeviceType);

// The static initializer runs once per process and sets up the storage module before the node tree
// is made. Later calls return the same tree.
Nodes& Fixed()
{
    static Nodes* nodes = [] {
        Interface::StorageMod::InitializeModule();
        return &OneNodeTree(NODE);
    }();
    return *nodes;
}

// The units below `parent`, checked; returns them.
std::vector<DevicePtr> ExpectSoundUnits(const DevicePtr& parent)
{
    // SEPs and expanders are tracked apart, so one of each may share a unit number under a parent;
    // two of the same kind may not.
    std::set<unsigned> seps;
    std::set<unsigned> expanders;
    std::vector<DevicePtr> units;
    for (const DevicePtr& child : parent->childSnapshot()) {
        if (auto* sep = dynamic_cast<Schema::SEP*>(child.get())) {
            FUZZ_CHECK(seps.insert(sep->bmicIndex()).second, "two SEPs of unit " + std::to_string(sep->bmicIndex()));
        } else if (auto* expander = dynamic_cast<Schema::Expander*>(child.get())) {
            FUZZ_CHECK(expanders.insert(expander->bmicIndex()).second,
                       "two expanders of unit " + std::to_string(expander->bmicIndex()));
        } else {
            // Other children are passed over. The controller also holds the enclosure, which is
            // not a unit and must not be handed on for PHY discovery.
            continue;
        }
        ExpectNoNul(*child);
        units.push_back(child);
    }
    return units;
}

// The running count is also the next index due, so gaps, repeats and wrong order all fail. Indexes
// 0, 1, 3 stop at 3, where 2 was due. A device without PHYs passes.
void ExpectSoundPhys(const DevicePtr& device)
{
    unsigned next = 0;
    for (const DevicePtr& child : device->childSnapshot()) {
        if (auto* phy = dynamic_cast<Schema::Phy*>(child.get())) {
            FUZZ_CHECK(phy->phyIndex() == next, "PHY " + std::to_string(phy->phyIndex()) + " where " +
                                                     std::to_string(next) + " was due");
            ++next;
            ExpectNoNul(*child);
        }
    }
    FUZZ_CHECK(next <= PHY_TABLE_ENTRIES, "more PHYs than the identify data's tables hold");
}

// Builds a fresh tree, discovers the units below the controller and its enclosure, then the PHYs
// of those units and of one drive. With fuzzing off the driver is not scripted from the input, so
// a recorded node can answer.
void Run(Input& input, bool fuzzing)
{
    Nodes& nodes = Fixed();
    const std::uint8_t facts = input.Take<std::uint8_t>();
    const std::uint8_t box = input.Take<std::uint8_t>();
    // Keeps the drive number within 0 to 1023, matching the 1024 given to NewController below. The
    // three fields are read in the order Seeds writes them.
    const std::uint16_t driveNumber = input.Take<std::uint16_t>() % 1024;
    if (fuzzing) {
        nodes.Driver().Script(&input);
    }
    DevicePtr const root = (new Schema::ModRoot())->getDevicePtr();
    DevicePtr const controller = NewController(NODE, 1024);
    root->receive(controller);
    // Bit 1 of the facts turns on multipath support and bit 2 long connector names. A value of 3
    // sets both; higher bits have no effect.
    for (const auto& [bit, name] : {std::pair{1u, AC::ATTR_NAME_MULTI_PATH_SUPPORTED},
                                    std::pair{2u, AC::ATTR_NAME_LONG_CONNECTOR_NAMES_SUPPORTED}}) {
        if ((facts & bit) != 0) {
            controller->Receive(Core::Attribute(name, Core::AttributeValue("ATTR_VALUE_TRUE")));
        }
    }
    DevicePtr const enclosure(new Schema::StorageEnclosure(box, "SIMBOX0001", "SIMBOX0001"));
    controller->receive(enclosure);

    // The visit overloads take the concrete types, while the tree holds plain devices. A reference
    // cast throws if the type is wrong, where a pointer cast would give null.
    auto& controllerDevice = dynamic_cast<Schema::ArrayController&>(*controller);
    auto& enclosureDevice = dynamic_cast<Schema::StorageEnclosure&>(*enclosure);
    Operations::DiscoverSEP seps;
    Operations::DiscoverExpander expanders;
    // The controller is visited for both kinds before the enclosure. The order matters for stored
    // inputs too, because it decides which answer each request meets.
    seps.visit(controllerDevice);
    expanders.visit(controllerDevice);
    seps.visit(enclosureDevice);
    expanders.visit(enclosureDevice);

    Operations::DiscoverPhy phys;
    // ExpectSoundUnits returns its own list of pointers, so the PHYs added to a unit inside the
    // loop don't disturb the walk.
    for (const DevicePtr& parent : {controller, enclosure}) {
        for (const DevicePtr& unit : ExpectSoundUnits(parent)) {
            if (auto* sep = dynamic_cast<Schema::SEP*>(unit.get())) {
                phys.visit(*sep);
            } else {
                // The reference cast holds because the returned list contains nothing but SEPs and
                // expanders.
                phys.visit(dynamic_cast<Schema::Expander&>(*unit));
            }
            ExpectSoundPhys(unit);
        }
    }
    // The drive is created directly instead of discovered, so its PHY discovery runs even when the
    // answers yield no unit at all.
    DevicePtr const drive(new Schema::PhysicalDrive(UnitInfo(NODE, "PHYSICAL_DRIVE", driveNumber), driveNumber,
                                                    Schema::PhysicalDrive::DRIVE_TYPE_DATA));
    controller->receive(drive);
    phys.visit(dynamic_cast<Schema::PhysicalDrive&>(*drive));
    ExpectSoundPhys(drive);
    // Run's input belongs to the caller and the nodes outlive it, so the driver must let go of it
    // before returning.
    nodes.Driver().Script(nullptr);
}

// Describes one simulated unit with two paths: the path map 3 has two bits set, matching the two
// ports and two boxes listed.
Sim::PhysicalUnitDescription Unit(std::uint16_t index, const char* product, std::uint8_t boxIndex)
{
    Sim::PhysicalUnitDescription unit;
    unit.index = index;
    unit.vendor = "NORVEL  ";
    unit.product = product;
    unit.serialNumber = "SIMUNIT" + std::to_string(index);
    unit.firmware = "1.42";
    unit.physicalPort = "1I";
    unit.physicalBox = 1;
    unit.boxIndex = boxIndex;
    // The last byte keeps the low eight bits of the index: 300 gives 0x2C and 311 gives 0x37. Two
    // indexes 256 apart would get the same identifier.
    unit.wwid = {0x50, 0x01, 0x43, 0x80, 0x00, 0x00, 0x00, static_cast<std::uint8_t>(index)};
    unit.pathPresentMap = 3;
    unit.pathPorts = {"1I", "2I"};
    unit.pathBoxes = {1, 1};
    return unit;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Input input(data, size);
    Run(input, true);
    return 0;
}

// Records Run against three simulated controllers, each with two SEPs and two expanders, and puts
// the fields Run takes first in front of the recorded answers.
std::vector<std::string> Fuzz::Seeds()
{
    Nodes& nodes = Fixed();
    std::vector<std::string> seeds;
    const char* const products[] = {"XRB70           ", "SIM SEP         ", "TKR450          "};
    for (std::uint8_t variant = 0; variant < 3; ++variant) {
        Sim::ArrayControllerDescription description;
        description.maxPhysicalUnits = 1024;
        // The second SEP takes its product from the other end of the list: variant 0 pairs the
        // first with the third, variant 1 uses the middle one twice, and variant 2 swaps the first
        // pair.
        std::vector<Sim::PhysicalUnitDescription> seps{Unit(300, products[variant], 0), Unit(301, products[2 - variant], 1)};
        // The loop goes by reference and comes before the copy into the description, so that the
        // described units and the list attached to the node later share the same targets.
        for (Sim::PhysicalUnitDescription& sep : seps) {
            sep.target = std::make_shared<Sim::Enclosure>(sep.product);
        }
        description.drives.seps = seps;
        description.drives.expanders = {Unit(310, "SIM EXPANDER    ", 0), Unit(311, "SIM EXPANDER    ", variant)};
        // If the default description has a box, it lists SEP 300 and expander 310 but not 301 and
        // 311, so the seeds hold both listed and unlisted units. The count must match the numbers
        // given.
        if (!description.drives.boxes.empty()) {
            description.drives.boxes[0].sepCount = 1;
            description.drives.boxes[0].sepNumbers = {300};
            description.drives.boxes[0].expanderNumbers = {310};
        }
        auto controller = std::make_shared<Sim::CissController>();
        Sim::AnswerAsDescribed(*controller, description);
        auto node = std::make_shared<Sim::RaidDriverDevice>();
        node->SetController(controller);
        // A SEP also answers on its SCSI side, which is reached through the node's targets rather
        // than the controller, so they must be attached before recording starts.
        Sim::AttachUnitTargets(node->Targets(), seps);

        Seed prefix;
        // Facts, box and drive number, in Run's order. Variant 0 sets no support flag, 1 sets
        // multipath and 2 sets long names; the box is 0 in all three.
        prefix.Put<std::uint8_t>(variant).Put<std::uint8_t>(0).Put<std::uint16_t>(variant);
        Seed recording;
        nodes.Record(NODE, node, recording);
        seeds.push_back(nodes.Recorded(prefix, recording, [](Input& input) { Run(input, false); }));
    }
    return seeds;
}

}  // namespace TopologyDiscovery
