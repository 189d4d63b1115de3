// The whole controller side of a realistic simulated controller (the
// simulator's default description) discovered by a re-enumeration of the
// root with the operations the storage module attaches and those the front
// end attaches by name: the tree it builds, what a second pass keeps, and
// the controller commands one pass sends with the command cache on and off.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ControllerDiscoveryBench.h"
#include "StorageModuleLists.h"
#include "command/CommandCache.h"
#include "core/MIRTModVocabulary.h"
#include "storage/vocabulary/ArrayControllerDiscoveryVocabulary.h"
#include "storage/vocabulary/ControllerIdentityVocabulary.h"
#include "storage/vocabulary/ControllerModelVocabulary.h"

namespace {

using namespace StorageTest;
namespace AC = Interface::StorageMod::ArrayController;
using DevicePtr = ControllerDiscoveryBench::DevicePtr;
using Lines = std::vector<std::string>;
using Counts = std::map<std::string, unsigned>;

// What the front end attaches by name besides the module's start-up, among
// the discover operations.
struct ByName {
    char const* type;
    char const* operation;
};
ByName const FRONT_END_DISCOVERY[] = {
    {"ATTR_VALUE_TYPE_STORAGE_ENCLOSURE", "OPERATION_DISCOVER_SEPS"},
    {"ATTR_VALUE_TYPE_STORAGE_ENCLOSURE", "OPERATION_DISCOVER_EXPANDERS"},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "OPERATION_DISCOVER_SEPS"},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "OPERATION_DISCOVER_EXPANDERS"},
    {"ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "OPERATION_DISCOVER_PHYS"},
    {"ATTR_VALUE_TYPE_TAPE_DRIVE", "OPERATION_DISCOVER_PHYS"},
};

// The controller bench with the program's operation lists in place of its
// own; every list is given back when it goes.
struct TreeBench {
    // `describe` changes the realistic description before the controller is
    // added.
    explicit TreeBench(bool cache, std::function<void(Sim::ArrayControllerDescription&)> const& describe = {})
    {
        restoreLists(started);
        for (ByName const& row : FRONT_END_DISCOVERY) {
            Core::Device::RegisterOperation(row.type, row.operation);
        }
        // What the feature reads (not part of this bench) would publish.
        bench.info()[""] = {{AC::ATTR_NAME_BMIC_SENSOR_SUPPORTED, AC::ATTR_VALUE_BMIC_SENSOR_SUPPORTED_TRUE}};
        if (cache) {
            bench.cacheOn();
        }
        Sim::ArrayControllerDescription description =
            ControllerDiscoveryBench::model(AC::ATTR_VALUE_CONTROLLER_NAME_KESH_8I);
        if (describe) {
            describe(description);
        }
        controller = bench.add(description);
    }

    ModuleListsSaved saved;
    // Taken before the bench attaches its own operations.
    ModuleLists const& started = startedLists();
    ControllerDiscoveryBench bench;
    std::shared_ptr<Sim::CissController> controller;
};

// Every device below the root, depth first in child order.
void collect(DevicePtr const& device, std::vector<DevicePtr>& found)
{
    for (DevicePtr const& child : device->childSnapshot()) {
        found.push_back(child);
        collect(child, found);
    }
}

std::vector<DevicePtr> treeOf(DevicePtr const& root)
{
    std::vector<DevicePtr> found;
    collect(root, found);
    return found;
}

// "<type> <unique id>" of each device, the type without its prefix.
Lines linesOf(std::vector<DevicePtr> const& devices)
{
    Lines lines;
    for (DevicePtr const& device : devices) {
        std::string type = valueOf(device, Interface::MIRTMod::Device::ATTR_NAME_TYPE);
        if (type.rfind("ATTR_VALUE_TYPE_", 0) == 0) {
            type.erase(0, 16);
        }
        lines.push_back(type + " " + device->toString());
    }
    return lines;
}

// The commands the controller received: controller commands as "R11" (a
// read of 11h) or "W11", the others by their SCSI opcode ("C3").
Counts countsOf(Sim::CissController const& controller)
{
    Counts counts;
    for (Sim::ScsiCommand const& command : controller.Commands()) {
        std::vector<std::uint8_t> const& cdb = command.cdb;
        char key[8];
        if (cdb.size() == 10 && (cdb[0] == 0x26 || cdb[0] == 0x27)) {
            std::snprintf(key, sizeof key, "%c%02X", cdb[0] == 0x27 ? 'W' : 'R', cdb[6]);
        } else {
            std::snprintf(key, sizeof key, "%02X", cdb.empty() ? 0 : cdb[0]);
        }
        ++counts[key];
    }
    return counts;
}

std::string const AC0 = "AC:1961633729";

TEST(ControllerTree, TheRealisticControllerTreeTwice)
{
    TreeBench tree(false);
    tree.bench.reenumerate();
    std::vector<DevicePtr> const first = treeOf(tree.bench.root);
    EXPECT_EQ(linesOf(first), (Lines{
                                  "ARRAY_CONTROLLER " + AC0,
                                  "PORT " + AC0 + ",Port:0",
                                  "PORT " + AC0 + ",Port:1",
                                  "PORT " + AC0 + ",Port:2",
                                  "SENSOR " + AC0 + ",Sensor:0",
                                  "SENSOR " + AC0 + ",Sensor:1",
                                  "SENSOR " + AC0 + ",Sensor:2",
                                  "STORAGE_ENCLOSURE " + AC0 + ",SE:" + AC0 + "00",
                                  "DRIVE_CAGE " + AC0 + ",DC:0:0:",
                                  "PHYSICAL_DRIVE " + AC0 + ",PD:2",
                                  "PHY " + AC0 + ",PD:2,PY:0",
                                  "PHY " + AC0 + ",PD:2,PY:1",
                                  "PHYSICAL_DRIVE " + AC0 + ",PD:3",
                                  "PHY " + AC0 + ",PD:3,PY:0",
                                  "PHY " + AC0 + ",PD:3,PY:1",
                                  "TAPE_DRIVE " + AC0 + ",TD:7",
                                  "PHYSICAL_DRIVE " + AC0 + ",PD:0",
                                  "PHY " + AC0 + ",PD:0,PY:0",
                                  "PHY " + AC0 + ",PD:0,PY:1",
                                  "PHYSICAL_DRIVE " + AC0 + ",PD:1",
                                  "PHY " + AC0 + ",PD:1,PY:0",
                                  "PHY " + AC0 + ",PD:1,PY:1",
                                  "PHYSICAL_DRIVE " + AC0 + ",PD:4",
                                  "PHY " + AC0 + ",PD:4,PY:0",
                                  "PHY " + AC0 + ",PD:4,PY:1",
                                  "PHYSICAL_DRIVE " + AC0 + ",PD:5",
                                  "PHY " + AC0 + ",PD:5,PY:0",
                                  "PHY " + AC0 + ",PD:5,PY:1",
                                  "PHYSICAL_DRIVE " + AC0 + ",PD:6",
                                  "PHY " + AC0 + ",PD:6,PY:0",
                                  "PHY " + AC0 + ",PD:6,PY:1",
                                  "EXTERNAL_ARRAY_CONTROLLER " + AC0 + ",EAC:2002",
                                  "REMOTE_VOLUME RV:600CA000112233C80000000000000001,V:1",
                                  "ARRAY " + AC0 + ",A:0",
                                  "LOGICAL_DRIVE " + AC0 + ",LD:0",
                                  "LOGICAL_DRIVE " + AC0 + ",LD:1",
                              }));
    tree.bench.reenumerate();
    EXPECT_EQ(treeOf(tree.bench.root), first) << "a second pass keeps every object";
}

// Without the cache every reader asks the controller itself; with it, each
// controller structure (opcode, parameter, index) is read once, and each
// device list twice (its header, then the whole list).
TEST(ControllerTree, CommandsOfOnePass)
{
    struct Case {
        bool cache;
        Counts expected;
    };
    Case const cases[] = {
        {false,
         // R15: discovery's identify reads, one per physical drive (7)
         // from the drive information read, and the array read's two
         // passes over its data drives (2) and then data drives and
         // spare (3). R12, R50: the array read's one per logical drive. R80: the Kesh controller's I2C
         // information, read for its out-of-band support and information.
         // R11, R64, R66: port discovery once, then the information read of
         // each of the three ports.
         {{"12", 2}, {"C2", 4}, {"C3", 22}, {"R10", 2}, {"R11", 13}, {"R12", 48}, {"R15", 23}, {"R50", 14}, {"R55", 3},
          {"R64", 5}, {"R65", 9}, {"R66", 5}, {"R70", 3}, {"R72", 1}, {"R78", 1}, {"R80", 2}, {"R92", 4}, {"RC1", 4}}},
        {true,
         {{"12", 1}, {"C2", 2}, {"C3", 2}, {"R10", 2}, {"R11", 1}, {"R12", 32}, {"R15", 9}, {"R50", 2}, {"R55", 1},
          {"R64", 1}, {"R65", 1}, {"R66", 1}, {"R70", 1}, {"R72", 1}, {"R78", 1}, {"R80", 1}, {"R92", 2}, {"RC1", 1}}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.cache ? "cache on" : "cache off");
        TreeBench tree(c.cache);
        tree.bench.reenumerate();
        EXPECT_EQ(countsOf(*tree.controller), c.expected);
        if (c.cache) {
            std::map<Sim::BmicKey, unsigned> reads;
            for (Sim::BmicCommand const& command : tree.controller->BmicCommands()) {
                unsigned const times = ++reads[Sim::BmicKey{command.opcode, command.parameter, command.driveIndex}];
                EXPECT_EQ(times, 1u) << "opcode " << unsigned(command.opcode) << " parameter " << command.parameter
                                     << " index " << command.driveIndex << " read again";
            }
        }
    }
}

// The links of the association pass: the array's data, spare and
// transient drives (both ways), the controller's unassigned drives, logical
// drive 1's active spare 4 standing in for drive 0 (its spare-to-replace
// entry is 0), and the remote volume with the external controller that
// presents it. No drive names a port yet, and the box names no port.
TEST(ControllerTree, TheRealisticControllerLinks)
{
    TreeBench tree(false);
    tree.bench.reenumerate();
    Lines lines;
    for (DevicePtr const& device : treeOf(tree.bench.root)) {
        for (auto a = device->beginAssociation(); a != device->endAssociation(); ++a) {
            std::string line = device->toString() + " " + (*a)->name() + ":";
            for (auto d = (*a)->beginDevice(); d != (*a)->endDevice(); ++d) {
                line += " " + (*d)->toString();
            }
            lines.push_back(line);
        }
    }
    std::string const RV = "RV:600CA000112233C80000000000000001,V:1";
    EXPECT_EQ(lines, (Lines{
                         AC0 + " ASSOCIATION_UNASSIGNED_PHYSICAL_DRIVE: " + AC0 + ",PD:2 " + AC0 + ",PD:3",
                         AC0 + ",PD:0 ASSOCIATION_ACTIVE_SPARE: " + AC0 + ",PD:4",
                         AC0 + ",PD:0 ASSOCIATION_DATA_DRIVE: " + AC0 + ",A:0",
                         AC0 + ",PD:1 ASSOCIATION_DATA_DRIVE: " + AC0 + ",A:0",
                         AC0 + ",PD:4 ASSOCIATION_ACTIVE_SPARE: " + AC0 + ",PD:0",
                         AC0 + ",PD:4 ASSOCIATION_SPARE_DRIVE: " + AC0 + ",A:0",
                         AC0 + ",PD:5 ASSOCIATION_TRANSIENT_DATA_DRIVE: " + AC0 + ",A:0",
                         AC0 + ",EAC:2002 ASSOCIATION_REMOTE_VOLUME_EXTERNAL_CONTROLLER: " + RV,
                         RV + " ASSOCIATION_REMOTE_VOLUME_EXTERNAL_CONTROLLER: " + AC0 + ",EAC:2002",
                         AC0 + ",A:0 ASSOCIATION_DATA_DRIVE: " + AC0 + ",PD:0 " + AC0 + ",PD:1",
                         AC0 + ",A:0 ASSOCIATION_SPARE_DRIVE: " + AC0 + ",PD:4",
                         AC0 + ",A:0 ASSOCIATION_TRANSIENT_DATA_DRIVE: " + AC0 + ",PD:5",
                     }));
}

// "name=value" of every attribute of the device, in name order.
Lines attributesOf(DevicePtr const& device)
{
    Lines lines;
    for (auto it = device->beginAttribute(); it != device->endAttribute(); ++it) {
        lines.push_back(it->first + "=" + device->getValueFor(it->first));
    }
    return lines;
}

// The array, logical drive and drive information after two passes (the
// array read in both passes of each) of the realistic controller whose
// drives hold 2000000 blocks (2048 reserved) and whose two logical drives
// lie one behind the other on drives 0 and 1: the array's attributes, its
// logical drives' types and statuses, and the controller's drive-type
// counts matching the tree.
TEST(ControllerTree, TheRealisticArrayInformationTwice)
{
    TreeBench tree(false, [](Sim::ArrayControllerDescription& description) {
        for (Sim::DriveAnswers& drive : description.drives.driveAnswers) {
            drive.totalBlocks = 2000000;
            drive.reservedBlocks = 2048;
        }
        std::vector<Sim::LogicalDriveDescription>& logical = description.drives.logicalDrives;
        logical.at(0).blocksPerDrive = 500000;
        logical.at(1).dataOffset = 500000;
        logical.at(1).blocksPerDrive = 250000;
    });
    tree.bench.reenumerate();
    tree.bench.reenumerate();
    std::vector<DevicePtr> const devices = treeOf(tree.bench.root);
    Lines arrays;
    Lines logicalDrives;
    std::map<std::string, unsigned> driveTypes;
    unsigned dataLogicalDrives = 0;
    DevicePtr controller;
    for (DevicePtr const& device : devices) {
        std::string const type = valueOf(device, Interface::MIRTMod::Device::ATTR_NAME_TYPE);
        if (type == "ATTR_VALUE_TYPE_ARRAY_CONTROLLER") {
            controller = device;
        } else if (type == "ATTR_VALUE_TYPE_ARRAY") {
            arrays.push_back(device->toString());
            for (std::string const& line : attributesOf(device)) {
                arrays.push_back("  " + line);
            }
        } else if (type == "ATTR_VALUE_TYPE_LOGICAL_DRIVE") {
            std::string const ldType = valueOf(device, "ATTR_NAME_LOGICAL_DRIVE_TYPE");
            logicalDrives.push_back(device->toString() + " " + ldType + " " + valueOf(device, "ATTR_NAME_STATUS"));
            dataLogicalDrives += ldType == "ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA" ? 1u : 0u;
        } else if (type == "ATTR_VALUE_TYPE_PHYSICAL_DRIVE") {
            ++driveTypes[valueOf(device, "ATTR_NAME_DRIVE_TYPE")];
        }
    }
    // Used: 750000 of 1997952 usable blocks per drive; free on each of two.
    EXPECT_EQ(arrays, (Lines{
                          AC0 + ",A:0",
                          "  ATTR_NAME_ACCELERATION_MODE=ATTR_VALUE_ACCELERATION_MODE_INDEPENDENT",
                          "  ATTR_NAME_ALIGNMENT_LARGEST_GAP_BLOCKS=0",
                          "  ATTR_NAME_ALIGNMENT_SIZE=512",
                          "  ATTR_NAME_ARRAY_DRIVE=ATTR_VALUE_ARRAY_DRIVE_SAS_HDD",
                          "  ATTR_NAME_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES=ATTR_VALUE_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES_FALSE",
                          "  ATTR_NAME_ARRAY_LABEL=A",
                          "  ATTR_NAME_ARRAY_MANAGED_SED_TYPE=ATTR_VALUE_ARRAY_MANAGED_SED_TYPE_NONE",
                          "  ATTR_NAME_ARRAY_NUMBER=0",
                          "  ATTR_NAME_ARRAY_ON_BOOT_CONNECTOR=ATTR_VALUE_ARRAY_ON_BOOT_CONNECTOR_FALSE",
                          "  ATTR_NAME_ARRAY_TYPE=ATTR_VALUE_ARRAY_TYPE_DATA",
                          "  ATTR_NAME_FREE_BLOCKS=2495904",
                          "  ATTR_NAME_FREE_KB=1247952",
                          "  ATTR_NAME_INTERFACE=ATTR_VALUE_INTERFACE_SAS",
                          "  ATTR_NAME_LAST_DELETEABLE_LOGICAL_DRIVE=1",
                          "  ATTR_NAME_MAX_ALIGNED_PHYSICAL_DRIVE_BLOCK_SIZE=16384",
                          "  ATTR_NAME_NEXT_DATA_OFFSET=750000",
                          "  ATTR_NAME_PERCENT_FREE=62.46",
                          "  ATTR_NAME_PERCENT_USED=37.54",
                          "  ATTR_NAME_PHYSICAL_DRIVE_BLOCK_SIZE=512",
                          "  ATTR_NAME_RIS_BLOCKS_PER_PHYSICAL_DRIVE=2048",
                          "  ATTR_NAME_RIS_KB_PER_PHYSICAL_DRIVE=1024",
                          "  ATTR_NAME_SHINGLED_MAGNETIC_RECORDING_SUPPORT=ATTR_VALUE_SHINGLED_MAGNETIC_RECORDING_SUPPORT_NONE",
                          "  ATTR_NAME_SPARE_REBUILD_MODE=ATTR_VALUE_SPARE_REBUILD_MODE_DEDICATED",
                          "  ATTR_NAME_STATUS=ATTR_VALUE_STATUS_OK",
                          "  ATTR_NAME_TOTAL_BLOCKS_PER_PHYSICAL_DRIVE=2000000",
                          "  ATTR_NAME_TOTAL_KB=1997952",
                          "  ATTR_NAME_TOTAL_KB_PER_PHYSICAL_DRIVE=1000000",
                          "  ATTR_NAME_TYPE=ATTR_VALUE_TYPE_ARRAY",
                          "  ATTR_NAME_UNIQUE_ID=" + AC0 + ",A:0",
                          "  ATTR_NAME_USED_KB=750000",
                      }));
    EXPECT_EQ(logicalDrives, (Lines{
                                 AC0 + ",LD:0 ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA ATTR_VALUE_STATUS_OK",
                                 AC0 + ",LD:1 ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA ATTR_VALUE_STATUS_OK",
                             }));
    ASSERT_TRUE(controller);
    EXPECT_EQ(valueOf(controller, "ATTR_NAME_ARRAY_COUNT"), "1");
    EXPECT_EQ(valueOf(controller, "ATTR_NAME_DATA_LOGICAL_DRIVE_COUNT"), std::to_string(dataLogicalDrives));
    EXPECT_EQ(valueOf(controller, "ATTR_NAME_DATA_PHYSICAL_DRIVE_COUNT"),
              std::to_string(driveTypes["ATTR_VALUE_DRIVE_TYPE_DATA"]));
    EXPECT_EQ(valueOf(controller, "ATTR_NAME_SPARE_PHYSICAL_DRIVE_COUNT"),
              std::to_string(driveTypes["ATTR_VALUE_DRIVE_TYPE_SPARE"]));
    EXPECT_EQ(valueOf(controller, "ATTR_NAME_UNASSIGNED_PHYSICAL_DRIVE_COUNT"),
              std::to_string(driveTypes["ATTR_VALUE_DRIVE_TYPE_UNASSIGNED"]));
    EXPECT_EQ(driveTypes, (std::map<std::string, unsigned>{{"ATTR_VALUE_DRIVE_TYPE_DATA", 3},
                                                           {"ATTR_VALUE_DRIVE_TYPE_SPARE", 1},
                                                           {"ATTR_VALUE_DRIVE_TYPE_UNASSIGNED", 2},
                                                           {"ATTR_VALUE_DRIVE_TYPE_UNSUPPORTED_FOR_RAID", 1}}));
}

// Whether the dump lists `id` below the association heading `name` (its
// name without "ASSOCIATION_", in words) of some device.
bool dumpLists(std::string const& text, std::string const& name, std::string const& id)
{
    std::string const heading = "\t\t" + name + "\n";
    for (std::size_t at = text.find(heading); at != std::string::npos; at = text.find(heading, at + 1)) {
        std::size_t line = at + heading.size();
        while (text.compare(line, 3, "\t\t\t") == 0) {
            std::size_t const end = text.find('\n', line);
            if (text.compare(line + 3, end - line - 3, id) == 0) {
                return true;
            }
            line = end + 1;
        }
    }
    return false;
}

// The operation dump of a controller that supports mixed mode: its ports
// carry connection numbers (all 0 here) and the simulated drives' connector
// entries are zero, so the ports list every drive.
TEST(ControllerTree, TheOperationDumpListsTheLinks)
{
    TreeBench tree(true);
    tree.bench.info()[""].push_back(
        {AC::ATTR_NAME_HBA_MIXED_MODE_SUPPORTED, AC::ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE});
    std::string const text = dynamic_cast<Schema::ModRoot&>(*tree.bench.root).DumpOperations();
    std::string const RV = "RV:600CA000112233C80000000000000001,V:1";
    struct Listed {
        char const* name;
        std::string id;
    };
    std::vector<Listed> const expected = {
        {"Port Device", AC0 + ",PD:0"},
        {"Port Device", AC0 + ",PD:6"},
        {"Port Device", AC0 + ",Port:0"},
        {"Unassigned Physical Drive", AC0 + ",PD:2"},
        {"Data Drive", AC0 + ",PD:1"},
        {"Data Drive", AC0 + ",A:0"},
        {"Spare Drive", AC0 + ",PD:4"},
        {"Transient Data Drive", AC0 + ",PD:5"},
        {"Active Spare", AC0 + ",PD:0"},
        {"Active Spare", AC0 + ",PD:4"},
        {"Remote Volume External Controller", RV},
        {"Remote Volume External Controller", AC0 + ",EAC:2002"},
    };
    for (Listed const& listed : expected) {
        EXPECT_TRUE(dumpLists(text, listed.name, listed.id)) << listed.name << ": " << listed.id;
    }
}

} // namespace

