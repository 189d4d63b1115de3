// The whole controller side of a realistic simulated controller (the
// simulator's default description) discovered by a re-enumeration of the
// root with the operations the storage module attaches and those the front
// end attaches by name: the tree it builds, what a second pass keeps, and
// the controller commands one pass sends with the command cache on and off.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ControllerDiscoveryBench.h"
#include "DriveDiscoveryTestSupport.h"
#include "common/text/Concat.h"
#include "storage/StorageModuleLists.h"
#include "command/cache/CommandCache.h"
#include "sim/controllers/DriveIdentifyAnswers.h"
#include "sim/drivers/Bytes.h"
#include "sim/drivers/ScsiDevice.h"
#include "core/MIRTModVocabulary.h"
#include "storage/devices/FindingFailures.h"
#include "storage/devices/controllers/ArrayController.h"
#include "storage/devices/logical/Array.h"
#include "storage/devices/logical/LogicalDrive.h"
#include "storage/vocabulary/controller/ArrayControllerDiscoveryVocabulary.h"
#include "storage/vocabulary/controller/ControllerIdentityVocabulary.h"
#include "storage/vocabulary/controller/ControllerModelVocabulary.h"

namespace ControllerTreeTest {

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
         // spare (3). R12, R50: the array read's one per logical drive, and
         // the information read's of the configured ones (none of the other
         // logical unit numbers). R80: the Kesh controller's I2C
         // information, read for its out-of-band support and information.
         // R11, R64, R66: port discovery once, then the information read of
         // each of the three ports.
         {{"12", 2}, {"C2", 4}, {"C3", 22}, {"R10", 2}, {"R11", 13}, {"R12", 18}, {"R15", 23}, {"R50", 16}, {"R55", 3},
          {"R64", 5}, {"R65", 9}, {"R66", 5}, {"R70", 3}, {"R72", 1}, {"R78", 1}, {"R80", 2}, {"R92", 4}, {"RC1", 4}}},
        {true,
         {{"12", 1}, {"C2", 2}, {"C3", 2}, {"R10", 2}, {"R11", 1}, {"R12", 2}, {"R15", 9}, {"R50", 2}, {"R55", 1},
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
                Common::Append(line, {" ", (*d)->toString()});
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

using Attributes = std::map<std::string, std::string>;

// "name=value" of `base` with `changes` laid over it, in name order.
Lines listing(Attributes base, Attributes const& changes = {})
{
    for (auto const& [name, value] : changes) {
        base[name] = value;
    }
    Lines lines;
    for (auto const& [name, value] : base) {
        lines.push_back(name + "=" + value);
    }
    return lines;
}

// The realistic controller's attributes after the two passes.
Attributes const CONTROLLER = {
    {"ATTR_NAME_4K_RAID_SUPPORTED", "ATTR_VALUE_4K_RAID_SUPPORTED_FALSE"},
    {"ATTR_NAME_ACE_ENABLED", "ATTR_VALUE_ACE_ENABLED_FALSE"},
    {"ATTR_NAME_ACE_SUPPORTED", "ATTR_VALUE_ACE_SUPPORTED_FALSE"},
    {"ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_VELA_ARRAY"},
    {"ATTR_NAME_ALL_RAID_RPI_SUPPORTED", "ATTR_VALUE_ALL_RAID_RPI_SUPPORTED_FALSE"},
    {"ATTR_NAME_ALTERNATE_XRB_CACHE_ALGORITHM", "ATTR_VALUE_ALTERNATE_XRB_CACHE_ALGORITHM_FALSE"},
    {"ATTR_NAME_ALTERNATE_XRB_PREFERRED_PATH_ALGORITHM", "ATTR_VALUE_ALTERNATE_XRB_PREFERRED_PATH_ALGORITHM_FALSE"},
    {"ATTR_NAME_ALTERNATE_XRB_SURFACE_DELAY_ALGORITHM", "ATTR_VALUE_ALTERNATE_XRB_SURFACE_DELAY_ALGORITHM_FALSE"},
    {"ATTR_NAME_ARRAY_COUNT", "1"},
    {"ATTR_NAME_BACKUP_POWER_AND_GREEN_BACKUP_STATUS_SUPPORTED",
     "ATTR_VALUE_BACKUP_POWER_AND_GREEN_BACKUP_STATUS_SUPPORTED_FALSE"},
    {"ATTR_NAME_BACKUP_POWER_TYPE", "ATTR_VALUE_BACKUP_POWER_TYPE_NONE"},
    {"ATTR_NAME_BIT14_MISCFLAGS_ID_PHYS_DRIVE_SUPPORT", "ATTR_VALUE_BIT14_MISCFLAGS_ID_PHYS_DRIVE_SUPPORT_FALSE"},
    {"ATTR_NAME_BMIC_SENSOR_SUPPORTED", "ATTR_VALUE_BMIC_SENSOR_SUPPORTED_TRUE"},
    {"ATTR_NAME_BOOT_CONNECTOR_SUPPORTED", "ATTR_VALUE_BOOT_CONNECTOR_SUPPORTED_FALSE"},
    {"ATTR_NAME_BOOT_VOLUME_SUPPORTED", "ATTR_VALUE_BOOT_VOLUME_SUPPORTED_FALSE"},
    {"ATTR_NAME_BUS_TYPE", "ATTR_VALUE_BUS_TYPE_PCI"},
    {"ATTR_NAME_CACHED_DATA_LOGICAL_DRIVE_COUNT", "2"},
    {"ATTR_NAME_CACHE_ARRAY_COUNT", "0"},
    {"ATTR_NAME_CACHE_BOARD_PRESENT", "ATTR_VALUE_CACHE_BOARD_PRESENT_FALSE"},
    {"ATTR_NAME_CACHE_LOGICAL_DRIVE_COUNT", "0"},
    {"ATTR_NAME_CACHE_MODULE_MEMORY_DATA_WIDTH", "0"},
    {"ATTR_NAME_CACHE_MODULE_MEMORY_TRANSFER_RATE", "0"},
    {"ATTR_NAME_CACHE_MODULE_TEMPERATURE", "38"},
    {"ATTR_NAME_CACHE_OPERATIONS_SUPPORTED", "ATTR_VALUE_CACHE_OPERATIONS_SUPPORTED_FALSE"},
    {"ATTR_NAME_CACHE_PHYSICAL_DRIVE_COUNT", "0"},
    {"ATTR_NAME_CACHE_READ_WRITE_OVERRIDDEN", "ATTR_VALUE_CACHE_READ_WRITE_OVERRIDDEN_FALSE"},
    {"ATTR_NAME_CACHE_READ_WRITE_OVERRIDE_SUPPORTED", "ATTR_VALUE_CACHE_READ_WRITE_OVERRIDE_SUPPORTED_FALSE"},
    {"ATTR_NAME_CLEAR_CONTROLLER_CONFIG_SUPPORTED", "ATTR_VALUE_CLEAR_CONTROLLER_CONFIG_SUPPORTED_FALSE"},
    {"ATTR_NAME_CLEAR_NVRAM_SUPPORTED", "ATTR_VALUE_CLEAR_NVRAM_SUPPORTED_FALSE"},
    {"ATTR_NAME_CONNECTOR_MODE_RUNTIME_CHANGE_SUPPORTED", "ATTR_VALUE_CONNECTOR_MODE_RUNTIME_CHANGE_SUPPORTED_FALSE"},
    {"ATTR_NAME_CONTROLLER_CACHE_SERIAL_NUMBER", ""},
    {"ATTR_NAME_CONTROLLER_COLD_REBOOT_REQUIRED", "ATTR_VALUE_CONTROLLER_COLD_REBOOT_REQUIRED_FALSE"},
    {"ATTR_NAME_CONTROLLER_DISABLED_CONFIG_STATUS", "ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_OK"},
    {"ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY", "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_PLINDOR"},
    {"ATTR_NAME_CONTROLLER_I2C_ADDRESS", "0"},
    {"ATTR_NAME_CONTROLLER_I2C_CLOCK_SPEED", "ATTR_VALUE_CONTROLLER_I2C_CLOCK_SPEED_DISABLED"},
    {"ATTR_NAME_CONTROLLER_I2C_CLOCK_STRETCHING", "ATTR_VALUE_CONTROLLER_I2C_CLOCK_STRETCHING_DISABLED"},
    {"ATTR_NAME_CONTROLLER_I2C_ENABLED", "ATTR_VALUE_CONTROLLER_I2C_ENABLED_TRUE"},
    {"ATTR_NAME_CONTROLLER_I2C_GET_SUPPORTED", "ATTR_VALUE_CONTROLLER_I2C_GET_SUPPORTED_TRUE"},
    {"ATTR_NAME_CONTROLLER_I2C_SET_SUPPORTED", "ATTR_VALUE_CONTROLLER_I2C_SET_SUPPORTED_TRUE"},
    {"ATTR_NAME_CONTROLLER_MANAGED_SED_SUPPORTED", "ATTR_VALUE_CONTROLLER_MANAGED_SED_SUPPORTED_FALSE"},
    {"ATTR_NAME_CONTROLLER_MANUFACTURING_DATA_FORMAT", "ATTR_VALUE_CONTROLLER_MANUFACTURING_DATA_FORMAT_DEFAULT"},
    {"ATTR_NAME_CONTROLLER_MCTP_ENABLED", "ATTR_VALUE_CONTROLLER_MCTP_ENABLED_FALSE"},
    {"ATTR_NAME_CONTROLLER_MCTP_GET_SUPPORTED", "ATTR_VALUE_CONTROLLER_MCTP_GET_SUPPORTED_FALSE"},
    {"ATTR_NAME_CONTROLLER_MCTP_SET_SUPPORTED", "ATTR_VALUE_CONTROLLER_MCTP_SET_SUPPORTED_FALSE"},
    {"ATTR_NAME_CONTROLLER_MEMORY_SIZE", "0"},
    {"ATTR_NAME_CONTROLLER_MEMORY_SIZE_KB", "0"},
    {"ATTR_NAME_CONTROLLER_NAME", "ATTR_VALUE_CONTROLLER_NAME_KESH_8I"},
    {"ATTR_NAME_CONTROLLER_OEM_ID", "ATTR_VALUE_CONTROLLER_OEM_ID_VUZ"},
    {"ATTR_NAME_CONTROLLER_OFA_SUPPORTED", "ATTR_VALUE_CONTROLLER_OFA_SUPPORTED_FALSE"},
    {"ATTR_NAME_CONTROLLER_PORT_RATE_LIMIT_SUPPORTED", "ATTR_VALUE_CONTROLLER_PORT_RATE_LIMIT_SUPPORTED_FALSE"},
    {"ATTR_NAME_CONTROLLER_PORT_SUPPORTS_HBA", "ATTR_VALUE_CONTROLLER_PORT_SUPPORTS_HBA_FALSE"},
    {"ATTR_NAME_CONTROLLER_PORT_SUPPORTS_MIXED", "ATTR_VALUE_CONTROLLER_PORT_SUPPORTS_MIXED_FALSE"},
    {"ATTR_NAME_CONTROLLER_PORT_SUPPORTS_RAID", "ATTR_VALUE_CONTROLLER_PORT_SUPPORTS_RAID_TRUE"},
    {"ATTR_NAME_CONTROLLER_REBOOT_STATUS", ""},
    {"ATTR_NAME_CONTROLLER_SANITIZE_SUPPORTED", "ATTR_VALUE_CONTROLLER_SANITIZE_SUPPORTED_FALSE"},
    {"ATTR_NAME_CONTROLLER_SUPPORTS_BP_DISCOVERY_PROTOCOL_CONFIG",
     "ATTR_VALUE_CONTROLLER_SUPPORTS_BP_DISCOVERY_PROTOCOL_CONFIG_FALSE"},
    {"ATTR_NAME_CONTROLLER_SUPPORTS_MARKETING_REV_MINOR_FIELD",
     "ATTR_VALUE_CONTROLLER_SUPPORTS_MARKETING_REV_MINOR_FIELD_FALSE"},
    {"ATTR_NAME_CONTROLLER_SUPPORTS_NVME", "ATTR_VALUE_CONTROLLER_SUPPORTS_NVME_FALSE"},
    {"ATTR_NAME_CONTROLLER_SUPPORTS_REBOOT_REASONS", "ATTR_VALUE_CONTROLLER_SUPPORTS_REBOOT_REASONS_FALSE"},
    {"ATTR_NAME_CONTROLLER_TEMPERATURE", "48"},
    {"ATTR_NAME_CONTROLLER_ZMR_MODE", "ATTR_VALUE_CONTROLLER_ZMR_MODE_FALSE"},
    {"ATTR_NAME_CPLD_REVISION", "0"},
    {"ATTR_NAME_CPU_REVISION", "0"},
    {"ATTR_NAME_DATA_LOGICAL_DRIVE_COUNT", "2"},
    {"ATTR_NAME_DATA_PHYSICAL_DRIVE_COUNT", "3"},
    {"ATTR_NAME_DCACHE_ERROR_HANDLING_SUPPORTED", "ATTR_VALUE_DCACHE_ERROR_HANDLING_SUPPORTED_FALSE"},
    {"ATTR_NAME_DEBUG_TOKEN_SUPPORTED", "ATTR_VALUE_DEBUG_TOKEN_SUPPORTED_FALSE"},
    {"ATTR_NAME_DEGRADED_PERFORMANCE_OPTIMIZATION_SUPPORTED",
     "ATTR_VALUE_DEGRADED_PERFORMANCE_OPTIMIZATION_SUPPORTED_TRUE"},
    {"ATTR_NAME_DEVICE_ID", "3617655298"},
    {"ATTR_NAME_DEVICE_ID_HEX", "D7A10A02"},
    {"ATTR_NAME_DIAGNOSTIC_MODE_ENABLED", "ATTR_VALUE_DIAGNOSTIC_MODE_ENABLED_FALSE"},
    {"ATTR_NAME_DRIVER_ENABLES_SPORVIN", "ATTR_VALUE_DRIVER_ENABLES_SPORVIN_FALSE"},
    {"ATTR_NAME_DRIVER_NAME", "kvsd"},
    {"ATTR_NAME_DRIVER_SUPPORTS_SPORVIN", "ATTR_VALUE_DRIVER_SUPPORTS_SPORVIN_FALSE"},
    {"ATTR_NAME_DRIVER_VERSION", "0.0.0"},
    {"ATTR_NAME_DRIVES_PER_PORT", "256"},
    {"ATTR_NAME_DRIVE_AND_CARRIER_AUTHENTICATION_SUPPORT", "ATTR_VALUE_DRIVE_AND_CARRIER_AUTHENTICATION_SUPPORT_FALSE"},
    {"ATTR_NAME_DRIVE_ERASE_ON_HBA", "ATTR_VALUE_DRIVE_ERASE_ON_HBA_FALSE"},
    {"ATTR_NAME_DRIVE_ERASE_ON_MIXED", "ATTR_VALUE_DRIVE_ERASE_ON_MIXED_FALSE"},
    {"ATTR_NAME_DRIVE_ERASE_ON_RAID", "ATTR_VALUE_DRIVE_ERASE_ON_RAID_TRUE"},
    {"ATTR_NAME_DRIVE_ERASE_SUPPORTED", "ATTR_VALUE_DRIVE_ERASE_SUPPORTED_FALSE"},
    {"ATTR_NAME_DRIVE_LONG_PRODUCT_ID_SUPPORT", "ATTR_VALUE_DRIVE_LONG_PRODUCT_ID_SUPPORT_FALSE"},
    {"ATTR_NAME_DRIVE_WRITE_CACHE", "ATTR_VALUE_DRIVE_WRITE_CACHE_DISABLED"},
    {"ATTR_NAME_DRIVE_WRITE_CACHE_POLICY_SUPPORT", "ATTR_VALUE_DRIVE_WRITE_CACHE_POLICY_SUPPORT_FALSE"},
    {"ATTR_NAME_DUAL_DOMAIN_ENABLED", "ATTR_VALUE_DUAL_DOMAIN_ENABLED_FALSE"},
    {"ATTR_NAME_DUAL_DOMAIN_SUPPORTED", "ATTR_VALUE_DUAL_DOMAIN_SUPPORTED_FALSE"},
    {"ATTR_NAME_DUZOVUVEZO_SUPPORTED", "ATTR_VALUE_DUZOVUVEZO_SUPPORTED_FALSE"},
    {"ATTR_NAME_ELEVATOR_SORT", "ATTR_VALUE_ELEVATOR_SORT_ENABLED"},
    {"ATTR_NAME_ENABLE_DISABLE_RIGHT_PHYS_SUPPORTED", "ATTR_VALUE_ENABLE_DISABLE_RIGHT_PHYS_SUPPORTED_FALSE"},
    {"ATTR_NAME_ENCRYPTED_DATA_LOGICAL_DRIVE_COUNT", "0"},
    {"ATTR_NAME_ENCRYPTION_SUPPORTED", "ATTR_VALUE_ENCRYPTION_SUPPORTED_FALSE"},
    {"ATTR_NAME_ENHANCED_RPI_SUPPORTED", "ATTR_VALUE_ENHANCED_RPI_SUPPORTED_FALSE"},
    {"ATTR_NAME_EXPANDER_MINIMUM_SPINUP_TIME_SUPPORTED", "ATTR_VALUE_EXPANDER_MINIMUM_SPINUP_TIME_SUPPORTED_FALSE"},
    {"ATTR_NAME_FAIL_DRIVES_WITH_SMART_ERRORS", "ATTR_VALUE_FAIL_DRIVES_WITH_SMART_ERRORS_DISABLED"},
    {"ATTR_NAME_FAMILY_ID_SUPPORTED", "ATTR_VALUE_FAMILY_ID_SUPPORTED_FALSE"},
    {"ATTR_NAME_FIRMWARE_ALLOWS_RECOVER_CACHE_MODULE", "ATTR_VALUE_FIRMWARE_ALLOWS_RECOVER_CACHE_MODULE_FALSE"},
    {"ATTR_NAME_FIRMWARE_CAN_WAIT_FOR_CACHE_ROOM", "ATTR_VALUE_FIRMWARE_CAN_WAIT_FOR_CACHE_ROOM_FALSE"},
    {"ATTR_NAME_FIRMWARE_REQUEST_COALESCING", "ATTR_VALUE_FIRMWARE_REQUEST_COALESCING_TRUE"},
    {"ATTR_NAME_FIRMWARE_SUPPORTS_CONFIGURING_RAID1_WRITE_BUFFERING",
     "ATTR_VALUE_FIRMWARE_SUPPORTS_CONFIGURING_RAID1_WRITE_BUFFERING_FALSE"},
    {"ATTR_NAME_FIRMWARE_SUPPORTS_INCONSISTENCY_EVENT_NOTIFICATION_CONTROL",
     "ATTR_VALUE_FIRMWARE_SUPPORTS_INCONSISTENCY_EVENT_NOTIFICATION_CONTROL_FALSE"},
    {"ATTR_NAME_FIRMWARE_SUPPORTS_NOBATTERY_WRITE_CACHE", "ATTR_VALUE_FIRMWARE_SUPPORTS_NOBATTERY_WRITE_CACHE_FALSE"},
    {"ATTR_NAME_FIRMWARE_SUPPORTS_RAID1_WRITE_BUFFERING", "ATTR_VALUE_FIRMWARE_SUPPORTS_RAID1_WRITE_BUFFERING_FALSE"},
    {"ATTR_NAME_FIRMWARE_SUPPORTS_REORDER_COMMAND", "ATTR_VALUE_FIRMWARE_SUPPORTS_REORDER_COMMAND_FALSE"},
    {"ATTR_NAME_FLASH_CONTROLLER_ONCE", "ATTR_VALUE_FLASH_CONTROLLER_ONCE_FALSE"},
    {"ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SUPPORTED", "ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SUPPORTED_FALSE"},
    {"ATTR_NAME_GASGAUGE_SUPPORTED", "ATTR_VALUE_GASGAUGE_SUPPORTED_FALSE"},
    {"ATTR_NAME_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED",
     "ATTR_VALUE_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED_FALSE"},
    {"ATTR_NAME_HARDWARE_REVISION", "ATTR_VALUE_HARDWARE_REVISION_UNKNOWN"},
    {"ATTR_NAME_HAS_SPLITCACHE", "ATTR_VALUE_HAS_SPLITCACHE_FALSE"},
    {"ATTR_NAME_HAS_SWAPPED_CABLE_FLAGS", "ATTR_VALUE_HAS_SWAPPED_CABLE_FLAGS_FALSE"},
    {"ATTR_NAME_HBA_MIXED_MODE_SUPPORTED", "ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_FALSE"},
    {"ATTR_NAME_HBA_MODE_LED_SUPPORT", "ATTR_VALUE_HBA_MODE_LED_SUPPORT_FALSE"},
    {"ATTR_NAME_HBA_MODE_PHYSICAL_DRIVE_COUNT", "0"},
    {"ATTR_NAME_HBA_MODE_SUPPORTED", "ATTR_VALUE_HBA_MODE_SUPPORTED_FALSE"},
    {"ATTR_NAME_HOTPLUG_SUPPORTED", "ATTR_VALUE_HOTPLUG_SUPPORTED_TRUE"},
    {"ATTR_NAME_ICACHE_ERROR_HANDLING_SUPPORTED", "ATTR_VALUE_ICACHE_ERROR_HANDLING_SUPPORTED_FALSE"},
    {"ATTR_NAME_INCONSISTENCY_REPAIR_POLICY_SUPPORTED", "ATTR_VALUE_INCONSISTENCY_REPAIR_POLICY_SUPPORTED_FALSE"},
    {"ATTR_NAME_IO_ACCEL_ADVANCED_WRITES_SUPPORTED", "ATTR_VALUE_IO_ACCEL_ADVANCED_WRITES_SUPPORTED_FALSE"},
    {"ATTR_NAME_IO_BYPASS_SUPPORTED", "ATTR_VALUE_IO_BYPASS_SUPPORTED_FALSE"},
    {"ATTR_NAME_IS_ROLLBACK_SUPPORTED", "ATTR_VALUE_IS_ROLLBACK_SUPPORTED_FALSE"},
    {"ATTR_NAME_IS_SOFTWARE_RAID", "ATTR_VALUE_IS_SOFTWARE_RAID_FALSE"},
    {"ATTR_NAME_IS_TOFU_SUPPORTED", "ATTR_VALUE_IS_TOFU_SUPPORTED_FALSE"},
    {"ATTR_NAME_IS_VUR_SUPPORTED", "ATTR_VALUE_IS_VUR_SUPPORTED_FALSE"},
    {"ATTR_NAME_LOGICAL_DRIVE_COUNT", "2"},
    {"ATTR_NAME_LOGICAL_DRIVE_ERASE_SUPPORTED", "ATTR_VALUE_LOGICAL_DRIVE_ERASE_SUPPORTED_FALSE"},
    {"ATTR_NAME_LONG_BOX_CONNECTOR_NAME_SUPPORTED", "ATTR_VALUE_LONG_BOX_CONNECTOR_NAME_SUPPORTED_FALSE"},
    {"ATTR_NAME_LONG_CONNECTOR_NAMES_SUPPORTED", "ATTR_VALUE_LONG_CONNECTOR_NAMES_SUPPORTED_FALSE"},
    {"ATTR_NAME_LUN_PROFILING_SUPPORTED", "ATTR_VALUE_LUN_PROFILING_SUPPORTED_FALSE"},
    {"ATTR_NAME_MARKETING_NAME", "Vela Array K8i"},
    {"ATTR_NAME_MAX_DRIVES_PER_ARRAY", "128"},
    {"ATTR_NAME_MAX_LOGICAL_VOLUMES", "32"},
    {"ATTR_NAME_MINIMUM_MEMORY_RAID", "ATTR_VALUE_MINIMUM_MEMORY_RAID_FALSE"},
    {"ATTR_NAME_MIN_STRIP_SIZE_SUPPORTED", "ATTR_VALUE_MIN_STRIP_SIZE_SUPPORTED_FALSE"},
    {"ATTR_NAME_MISSING_DRIVE_COUNT_SUPPORTED", "ATTR_VALUE_MISSING_DRIVE_COUNT_SUPPORTED_FALSE"},
    {"ATTR_NAME_MODIFY_REBUILD_MODE_SUPPORTED", "ATTR_VALUE_MODIFY_REBUILD_MODE_SUPPORTED_FALSE"},
    {"ATTR_NAME_MOVE_LUN_SUPPORTED", "ATTR_VALUE_MOVE_LUN_SUPPORTED_FALSE"},
    {"ATTR_NAME_MPG_SUPPORTED", "ATTR_VALUE_MPG_SUPPORTED_FALSE"},
    {"ATTR_NAME_MULTI_PATH_SUPPORTED", "ATTR_VALUE_MULTI_PATH_SUPPORTED_FALSE"},
    {"ATTR_NAME_NCQ_SUPPORTED", "ATTR_VALUE_NCQ_SUPPORTED_FALSE"},
    {"ATTR_NAME_NOTIFY_DRIVER_ON_EVENT_SUPPORTED", "ATTR_VALUE_NOTIFY_DRIVER_ON_EVENT_SUPPORTED_FALSE"},
    {"ATTR_NAME_NWAY_MIRRORING_SUPPORTED", "ATTR_VALUE_NWAY_MIRRORING_SUPPORTED_FALSE"},
    {"ATTR_NAME_ONLINE_SPLIT_MIRROR_SUPPORTED", "ATTR_VALUE_ONLINE_SPLIT_MIRROR_SUPPORTED_FALSE"},
    {"ATTR_NAME_OOB_MESSAGING_INTERFACE_SUPPORTED", "ATTR_VALUE_OOB_MESSAGING_INTERFACE_SUPPORTED_FALSE"},
    {"ATTR_NAME_OVERPROVISIONING_OPTIMIZATION_SUPPORTED", "ATTR_VALUE_OVERPROVISIONING_OPTIMIZATION_SUPPORTED_FALSE"},
    {"ATTR_NAME_PARALLEL_SURFACE_SCAN_SUPPORTED", "ATTR_VALUE_PARALLEL_SURFACE_SCAN_SUPPORTED_FALSE"},
    {"ATTR_NAME_PARITY_RAID_SUPPORTED", "ATTR_VALUE_PARITY_RAID_SUPPORTED_TRUE"},
    {"ATTR_NAME_PCIE_RELAXED_ORDERING_SUPPORTED", "ATTR_VALUE_PCIE_RELAXED_ORDERING_SUPPORTED_FALSE"},
    {"ATTR_NAME_PCI_BUS", "3"},
    {"ATTR_NAME_PCI_DEVICE", "0"},
    {"ATTR_NAME_PCI_DOMAIN", "0"},
    {"ATTR_NAME_PCI_FUNCTION", "0"},
    {"ATTR_NAME_PERSISTENT_EVENT_LOG_POLICY_CHANGE_SUPPORTED",
     "ATTR_VALUE_PERSISTENT_EVENT_LOG_POLICY_CHANGE_SUPPORTED_FALSE"},
    {"ATTR_NAME_PERSISTENT_EVENT_LOG_SUPPORTED", "ATTR_VALUE_PERSISTENT_EVENT_LOG_SUPPORTED_FALSE"},
    {"ATTR_NAME_PHYSICAL_DRIVE_COUNT", "8"},
    {"ATTR_NAME_PMS_RUNNING", "ATTR_VALUE_PMS_RUNNING_FALSE"},
    {"ATTR_NAME_PORTS", "3"},
    {"ATTR_NAME_PORTS_EXTERNAL", "1"},
    {"ATTR_NAME_PORTS_INTERNAL", "2"},
    {"ATTR_NAME_POST_PROMPT_TIMEOUT", "0"},
    {"ATTR_NAME_POWERLESS_TRANSFORMATION_SUPPORT", "ATTR_VALUE_POWERLESS_TRANSFORMATION_SUPPORT_FALSE"},
    {"ATTR_NAME_POWER_MODE_SUPPORTED", "ATTR_VALUE_POWER_MODE_SUPPORTED_FALSE"},
    {"ATTR_NAME_PREDICTIVE_SPARE_REBUILD_SUPPORTED", "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_SUPPORTED_FALSE"},
    {"ATTR_NAME_RAID_01_STRIPE_SIZE", "0"},
    {"ATTR_NAME_RAID_45_STRIPE_SIZE", "0"},
    {"ATTR_NAME_RAID_50_SUPPORTED", "ATTR_VALUE_RAID_50_SUPPORTED_FALSE"},
    {"ATTR_NAME_RAID_60_SUPPORTED", "ATTR_VALUE_RAID_60_SUPPORTED_FALSE"},
    {"ATTR_NAME_RAID_6_STRIPE_SIZE", "0"},
    {"ATTR_NAME_RAPID_PARITY_INITIALIZATION_SUPPORTED", "ATTR_VALUE_RAPID_PARITY_INITIALIZATION_SUPPORTED_FALSE"},
    {"ATTR_NAME_RAPID_REBUILD_SUPPORTED", "ATTR_VALUE_RAPID_REBUILD_SUPPORTED_FALSE"},
    {"ATTR_NAME_REBUILD_PRIORITY", "ATTR_VALUE_REBUILD_PRIORITY_LOW"},
    {"ATTR_NAME_RECOVERY_ROM_ACTIVE_IMAGE", "ATTR_VALUE_RECOVERY_ROM_ACTIVE_IMAGE_A"},
    {"ATTR_NAME_RECOVERY_ROM_SUPPORTED", "ATTR_VALUE_RECOVERY_ROM_SUPPORTED_TRUE"},
    {"ATTR_NAME_REDUNDANT_PATHS_TO_ALL_DRIVES", "ATTR_VALUE_REDUNDANT_PATHS_TO_ALL_DRIVES_FALSE"},
    {"ATTR_NAME_REDUNDANT_PATHS_TO_SOME_DRIVES", "ATTR_VALUE_REDUNDANT_PATHS_TO_SOME_DRIVES_FALSE"},
    {"ATTR_NAME_REQUERY_COMMAND_SUPPORTED", "ATTR_VALUE_REQUERY_COMMAND_SUPPORTED_TRUE"},
    {"ATTR_NAME_ROAMING_SPARES_SUPPORTED", "ATTR_VALUE_ROAMING_SPARES_SUPPORTED_FALSE"},
    {"ATTR_NAME_SLOT", "0"},
    {"ATTR_NAME_SMR_VIRTUALIZATION_SUPPORTED", "ATTR_VALUE_SMR_VIRTUALIZATION_SUPPORTED_FALSE"},
    {"ATTR_NAME_SPARE_PHYSICAL_DRIVE_COUNT", "1"},
    {"ATTR_NAME_SPDM_GET_CERT_CHAIN_SUPPORTED", "ATTR_VALUE_SPDM_GET_CERT_CHAIN_SUPPORTED_FALSE"},
    {"ATTR_NAME_SPDM_GET_CONTROLLER_INFO_SUPPORTED", "ATTR_VALUE_SPDM_GET_CONTROLLER_INFO_SUPPORTED_FALSE"},
    {"ATTR_NAME_SPDM_GET_SLOT_INFO_SUPPORTED", "ATTR_VALUE_SPDM_GET_SLOT_INFO_SUPPORTED_FALSE"},
    {"ATTR_NAME_SPDM_SET_INVALIDATE_SLOT_SUPPORTED", "ATTR_VALUE_SPDM_SET_INVALIDATE_SLOT_SUPPORTED_FALSE"},
    {"ATTR_NAME_SPDM_SET_SECURITY_CERT_SUPPORTED", "ATTR_VALUE_SPDM_SET_SECURITY_CERT_SUPPORTED_FALSE"},
    {"ATTR_NAME_SPLIT_MIRROR_SUPPORTED", "ATTR_VALUE_SPLIT_MIRROR_SUPPORTED_FALSE"},
    {"ATTR_NAME_SSD_CACHING_MAX_CACHEABLE_DATA_VOLUME_SIZE_KB", "0"},
    {"ATTR_NAME_SSD_CACHING_MIN_CACHEABLE_DATA_VOLUME_SIZE_KB", "16777216"},
    {"ATTR_NAME_SSD_CACHING_SUPPORTED", "ATTR_VALUE_SSD_CACHING_SUPPORTED_FALSE"},
    {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"},
    {"ATTR_NAME_SUBSYSTEM_ID", "3617657089"},
    {"ATTR_NAME_SUBSYSTEM_ID_HEX", "D7A11101"},
    {"ATTR_NAME_SURFACE_ANALYSIS_DELAY", "0"},
    {"ATTR_NAME_SURFACE_ANALYSIS_DELAY_EXTENDED", "0"},
    {"ATTR_NAME_SURFACE_ANALYSIS_MODE_AGGRESSIVE", "ATTR_VALUE_SURFACE_ANALYSIS_MODE_AGGRESSIVE_FALSE"},
    {"ATTR_NAME_SURFACE_SCAN_DATE_TIME_COMPLETION_SUPPORTED",
     "ATTR_VALUE_SURFACE_SCAN_DATE_TIME_COMPLETION_SUPPORTED_FALSE"},
    {"ATTR_NAME_SURVIVAL_MODE_SUPPORTED", "ATTR_VALUE_SURVIVAL_MODE_SUPPORTED_FALSE"},
    {"ATTR_NAME_TRANSFORMATION_CACHE_SIZE", "0"},
    {"ATTR_NAME_TRANSFORMATION_CACHE_SIZE_KB", "0"},
    {"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"},
    {"ATTR_NAME_UNASSIGNED_PHYSICAL_DRIVE_COUNT", "2"},
    {"ATTR_NAME_UNIQUE_ID", AC0},
    // Drive 6, in no role's count.
    {"ATTR_NAME_UNSUPPORTED_FOR_RAID_PHYSICAL_DRIVE_COUNT", "1"},
    {"ATTR_NAME_VELA_HBA_MODE_SUPPORTED", "ATTR_VALUE_VELA_HBA_MODE_SUPPORTED_FALSE"},
    {"ATTR_NAME_VOD_ENABLED", "ATTR_VALUE_VOD_ENABLED_FALSE"},
    {"ATTR_NAME_VOD_SUPPORTED", "ATTR_VALUE_VOD_SUPPORTED_FALSE"},
    {"ATTR_NAME_ZONING_ENABLED", "ATTR_VALUE_ZONING_ENABLED_FALSE"},
};

// What every physical drive of it shows (2000000 blocks, 2048 reserved).
Attributes const DRIVE = {
    {"ATTR_NAME_ARRAY_DRIVE", "ATTR_VALUE_ARRAY_DRIVE_SAS_HDD"},
    {"ATTR_NAME_BAY", "0"},
    {"ATTR_NAME_BLOCK_SIZE", "512"},
    {"ATTR_NAME_BOX", "0"},
    {"ATTR_NAME_DRIVE_EXPOSED_TO_OS", "ATTR_VALUE_DRIVE_EXPOSED_TO_OS_FALSE"},
    {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS"},
    {"ATTR_NAME_IS_MULTI_ACTUATOR_DRIVE", "ATTR_VALUE_IS_MULTI_ACTUATOR_DRIVE_FALSE"},
    {"ATTR_NAME_LAST_FAILURE_REASON", "ATTR_VALUE_LAST_FAILURE_REASON_NO_FAILURE"},
    {"ATTR_NAME_LOCATION_HINT", "ATTR_VALUE_LOCATION_HINT_NONE"},
    {"ATTR_NAME_MARKETING_BLOCKS", "2097160"},
    {"ATTR_NAME_MASKED_FROM_HBA_HAS_RIS", "ATTR_VALUE_MASKED_FROM_HBA_HAS_RIS_FALSE"},
    {"ATTR_NAME_MEDIA_TYPE", "ATTR_VALUE_MEDIA_TYPE_HDD"},
    {"ATTR_NAME_NATIVE_BLOCK_SIZE", "512"},
    {"ATTR_NAME_PHY_COUNT", "2"},
    {"ATTR_NAME_PROTOCOL", "ATTR_VALUE_PROTOCOL_SAS"},
    {"ATTR_NAME_RIS_BLOCKS", "2048"},
    {"ATTR_NAME_RIS_KB", "1024"},
    {"ATTR_NAME_SANITIZE_ERASE_SUPPORTED", "ATTR_VALUE_SANITIZE_ERASE_SUPPORTED_FALSE"},
    {"ATTR_NAME_SHINGLED_MAGNETIC_RECORDING_SUPPORT", "ATTR_VALUE_SHINGLED_MAGNETIC_RECORDING_SUPPORT_NONE"},
    {"ATTR_NAME_STAMPED", "ATTR_VALUE_STAMPED_NO"},
    {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"},
    {"ATTR_NAME_TOTAL_BLOCKS", "2000000"},
    {"ATTR_NAME_TOTAL_KB", "1000000"},
    {"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"},
    {"ATTR_NAME_UNSUPPORTED_CONFIG_MEMBER", "ATTR_VALUE_UNSUPPORTED_CONFIG_MEMBER_FALSE"},
};

// What both logical drives show.
Attributes const LOGICAL_DRIVE = {
    {"ATTR_NAME_ALIGNED", "ATTR_VALUE_ALIGNED_TRUE"},
    {"ATTR_NAME_ARRAY_ACCELERATOR", "ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED"},
    {"ATTR_NAME_BLOCK_SIZE", "0"},
    {"ATTR_NAME_BOOT_SUPPORT", "ATTR_VALUE_BOOT_SUPPORT_ENABLED"},
    {"ATTR_NAME_CACHING_ASSOCIATION", "ATTR_VALUE_CACHING_ASSOCIATION_NONE"},
    {"ATTR_NAME_CYLINDERS", "0"},
    {"ATTR_NAME_DRIVES_FOR_FAULT_TOLERANCE", "0"},
    {"ATTR_NAME_DRIVE_MIX", "ATTR_VALUE_DRIVE_MIX_FALSE"},
    {"ATTR_NAME_DRIVE_MIX_FLAG", "0"},
    {"ATTR_NAME_HEADS", "0"},
    {"ATTR_NAME_IS_VOLUME_HIDDEN", "ATTR_VALUE_IS_VOLUME_HIDDEN_FALSE"},
    {"ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR", "ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_CONTROLLER_CACHE"},
    {"ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA"},
    {"ATTR_NAME_RAID", "ATTR_VALUE_RAID_0"},
    {"ATTR_NAME_SECTORS", "0"},
    {"ATTR_NAME_SIGNATURE", "0"},
    {"ATTR_NAME_SIGNATURE_OTHER", "0"},
    {"ATTR_NAME_SPARE_REBUILD_MODE", "ATTR_VALUE_SPARE_REBUILD_MODE_DEDICATED"},
    {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"},
    {"ATTR_NAME_STRIPE_SIZE", "0"},
    {"ATTR_NAME_STRIPE_SIZE_FULL_VOLUME", "0"},
    {"ATTR_NAME_STRIPE_SIZE_FULL_VOLUME_KB", "0"},
    {"ATTR_NAME_STRIPE_SIZE_KB", "0"},
    {"ATTR_NAME_SURFACE_SCAN_LOGICAL_DRIVE_COMPLETED", "ATTR_VALUE_SURFACE_SCAN_LOGICAL_DRIVE_COMPLETED_FALSE"},
    {"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"},
    {"ATTR_NAME_USEABLE_BLOCKS", "0"},
    {"ATTR_NAME_VOLUME_SIZE_KB", "0"},
};

// The controller, array, logical drive and drive information after two
// passes (the array read in both passes of each) of the realistic
// controller whose drives hold 2000000 blocks (2048 reserved) and whose two
// logical drives lie one behind the other on drives 0 and 1: every
// attribute of each, and the controller's drive-type counts matching the
// tree.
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
    std::map<std::string, Lines> drives;  // logical and physical, by id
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
            drives[device->toString()] = attributesOf(device);
            std::string const ldType = valueOf(device, "ATTR_NAME_LOGICAL_DRIVE_TYPE");
            dataLogicalDrives += ldType == "ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA" ? 1u : 0u;
        } else if (type == "ATTR_VALUE_TYPE_PHYSICAL_DRIVE") {
            drives[device->toString()] = attributesOf(device);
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
    // The logical drives by number, offset and blocks on each drive; the
    // physical drives by number and type.
    auto const logicalDrive = [](char const* number, char const* offset, char const* perDrive, char const* blocks) {
        return listing(LOGICAL_DRIVE, {{"ATTR_NAME_DRIVE_NUMBER", number},
                                       {"ATTR_NAME_DATA_OFFSET", offset},
                                       {"ATTR_NAME_BLOCKS_PER_DRIVE", perDrive},
                                       {"ATTR_NAME_TOTAL_BLOCKS", blocks},
                                       {"ATTR_NAME_UNIQUE_ID", AC0 + ",LD:" + number}});
    };
    auto const physicalDrive = [](char const* number, std::string const& type, Attributes more = {}) {
        more["ATTR_NAME_DEVICE_NUMBER"] = number;
        more["ATTR_NAME_DRIVE_TYPE"] = "ATTR_VALUE_DRIVE_TYPE_" + type;
        more["ATTR_NAME_UNIQUE_ID"] = AC0 + ",PD:" + number;
        return listing(DRIVE, more);
    };
    std::map<std::string, Lines> const expected = {
        {AC0 + ",LD:0", logicalDrive("0", "0", "500000", "1000000")},
        {AC0 + ",LD:1", logicalDrive("1", "500000", "250000", "500000")},
        {AC0 + ",PD:0", physicalDrive("0", "DATA")},
        {AC0 + ",PD:1", physicalDrive("1", "DATA")},
        {AC0 + ",PD:2", physicalDrive("2", "UNASSIGNED")},
        {AC0 + ",PD:3", physicalDrive("3", "UNASSIGNED")},
        {AC0 + ",PD:4", physicalDrive("4", "SPARE", {{"ATTR_NAME_IS_ACTIVE_SPARE", "ATTR_VALUE_IS_ACTIVE_SPARE_TRUE"}})},
        {AC0 + ",PD:5", physicalDrive("5", "DATA",
                                      {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_TRANSIENT_DATA_DRIVE"},
                                       {"ATTR_NAME_TRANSIENT_DATA_DRIVE", "ATTR_VALUE_TRANSIENT_DATA_DRIVE_TRUE"}})},
        {AC0 + ",PD:6", physicalDrive("6", "UNSUPPORTED_FOR_RAID")},
    };
    for (auto const& [id, lines] : expected) {
        EXPECT_EQ(drives[id], lines) << id;
    }
    EXPECT_EQ(drives.size(), expected.size());
    ASSERT_TRUE(controller);
    EXPECT_EQ(attributesOf(controller), listing(CONTROLLER));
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

// How the configuration of the logical drive a case names answers: in
// full, failing, or with what cannot be a configuration (1000 drives).
enum class Unread { NONE, FAILS, IMPLAUSIBLE };

// Which drives a logical drive whose configuration went unread leaves
// without a role (those no read configuration names: drives 2 and 3, in the
// box, and the spare or the transient drive only it names), and what that
// leaves the controller counting and the drives saying of their exposure.
// The controller is in mixed mode without the drives' own exposure bit, its
// drives on mixed connectors: whether such a drive is exposed hangs on its
// role (an unassigned drive is, a data or spare drive is not), so a drive of
// unknown role says nothing of it, and it is counted as a drive of unknown
// role, in no other role's count. Known roles keep their counts and
// exposure.
TEST(ControllerTree, ADriveOfUnknownRoleIsCountedAsSuchAndItsExposureNotGuessed)
{
    struct Case {
        char const* name;
        std::uint16_t logicalDrive;
        Unread unread;
        Attributes counts;
        Attributes exposed;  // by drive number
    };
    std::string const T = "ATTR_VALUE_DRIVE_EXPOSED_TO_OS_TRUE";
    std::string const F = "ATTR_VALUE_DRIVE_EXPOSED_TO_OS_FALSE";
    std::string const ABSENT = "<absent>";
    auto const counts = [](char const* data, char const* spare, char const* unassigned, char const* hba,
                           std::string const& unknown) {
        return Attributes{{"ATTR_NAME_DATA_PHYSICAL_DRIVE_COUNT", data},
                          {"ATTR_NAME_SPARE_PHYSICAL_DRIVE_COUNT", spare},
                          {"ATTR_NAME_UNASSIGNED_PHYSICAL_DRIVE_COUNT", unassigned},
                          {"ATTR_NAME_HBA_MODE_PHYSICAL_DRIVE_COUNT", hba},
                          {"ATTR_NAME_UNKNOWN_ROLE_PHYSICAL_DRIVE_COUNT", unknown}};
    };
    std::vector<Case> const cases = {
        {"every configuration read", 0, Unread::NONE, counts("3", "1", "2", "2", ABSENT),
         {{"0", F}, {"1", F}, {"2", T}, {"3", T}, {"4", F}, {"5", F}, {"6", T}}},
        {"logical drive 1's configuration fails: the transient drive's role unknown", 1, Unread::FAILS,
         counts("2", "1", "0", "0", "3"),
         {{"0", F}, {"1", F}, {"2", ABSENT}, {"3", ABSENT}, {"4", F}, {"5", ABSENT}, {"6", T}}},
        {"logical drive 1's answer cannot be a configuration", 1, Unread::IMPLAUSIBLE, counts("2", "1", "0", "0", "3"),
         {{"0", F}, {"1", F}, {"2", ABSENT}, {"3", ABSENT}, {"4", F}, {"5", ABSENT}, {"6", T}}},
        {"logical drive 0's configuration fails: the spare's role unknown", 0, Unread::FAILS,
         counts("3", "0", "0", "0", "3"),
         {{"0", F}, {"1", F}, {"2", ABSENT}, {"3", ABSENT}, {"4", ABSENT}, {"5", F}, {"6", T}}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        TreeBench tree(true, [&c](Sim::ArrayControllerDescription& description) {
            for (Sim::DriveAnswers& drive : description.drives.driveAnswers) {
                drive.connectorMode = 2;
                drive.connectorInfo = {0xFF, 0xFF, 0xFF, 0xFF};
            }
            if (c.unread == Unread::IMPLAUSIBLE) {
                description.drives.logicalDrives.at(c.logicalDrive).assigned = 1000;
            }
        });
        tree.bench.info()[""].push_back(
            {AC::ATTR_NAME_HBA_MIXED_MODE_SUPPORTED, AC::ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE});
        if (c.unread == Unread::FAILS) {
            tree.controller->FailAnswer(Sim::LogicalDriveKey(0x50, c.logicalDrive));
        }
        tree.bench.reenumerate();
        Attributes counted;
        Attributes exposed;
        for (DevicePtr const& device : treeOf(tree.bench.root)) {
            std::string const type = valueOf(device, Interface::MIRTMod::Device::ATTR_NAME_TYPE);
            if (type == "ATTR_VALUE_TYPE_ARRAY_CONTROLLER") {
                for (auto const& [name, value] : c.counts) {
                    counted[name] = valueOf(device, name);
                }
            } else if (type == "ATTR_VALUE_TYPE_PHYSICAL_DRIVE") {
                exposed[valueOf(device, "ATTR_NAME_DEVICE_NUMBER")] = valueOf(device, "ATTR_NAME_DRIVE_EXPOSED_TO_OS");
            }
        }
        EXPECT_EQ(counted, c.counts);
        EXPECT_EQ(exposed, c.exposed);
    }
}

// A data drive whose identify fails stays the data drive its logical
// drive's configuration names: the controller counts what it counts when
// every identify answers, and the drive shows its failed status, not the
// interface, role, location or exposure an empty identify buffer would
// give it.
TEST(ControllerTree, ADriveWhoseIdentifyFailsKeepsTheRoleItsConfigurationGives)
{
    char const* const COUNTS[] = {"ATTR_NAME_DATA_PHYSICAL_DRIVE_COUNT", "ATTR_NAME_SPARE_PHYSICAL_DRIVE_COUNT",
                                  "ATTR_NAME_UNASSIGNED_PHYSICAL_DRIVE_COUNT", "ATTR_NAME_HBA_MODE_PHYSICAL_DRIVE_COUNT",
                                  "ATTR_NAME_UNKNOWN_ROLE_PHYSICAL_DRIVE_COUNT"};
    char const* const SHOWN[] = {"ATTR_NAME_DRIVE_TYPE", "ATTR_NAME_STATUS", "ATTR_NAME_INTERFACE",
                                 "ATTR_NAME_BOX", "ATTR_NAME_BAY", "ATTR_NAME_DRIVE_EXPOSED_TO_OS"};
    std::map<bool, Attributes> counts;  // by whether drive 1's identify fails
    Attributes shown;                  // drive 1's, when it fails
    for (bool const fails : {false, true}) {
        SCOPED_TRACE(fails ? "drive 1's identify fails" : "every identify answers");
        TreeBench tree(true);
        if (fails) {
            tree.controller->FailAnswer(Sim::IdentifyPhysicalDriveKey(1));
        }
        tree.bench.reenumerate();
        for (DevicePtr const& device : treeOf(tree.bench.root)) {
            std::string const type = valueOf(device, Interface::MIRTMod::Device::ATTR_NAME_TYPE);
            if (type == "ATTR_VALUE_TYPE_ARRAY_CONTROLLER") {
                for (char const* name : COUNTS) {
                    counts[fails][name] = device->hasAttribute(name) ? valueOf(device, name) : "<absent>";
                }
            } else if (fails && type == "ATTR_VALUE_TYPE_PHYSICAL_DRIVE" &&
                       valueOf(device, "ATTR_NAME_DEVICE_NUMBER") == "1") {
                for (char const* name : SHOWN) {
                    if (device->hasAttribute(name)) {
                        shown[name] = valueOf(device, name);
                    }
                }
            }
        }
    }
    ASSERT_EQ(counts[false].size(), std::size(COUNTS));
    EXPECT_EQ(counts[true], counts[false]);
    EXPECT_EQ(shown, (Attributes{{"ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_DATA"},
                                 {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"}}));
}

// Every walk over the logical drives (the controller information read's
// two, array discovery's, physical drive discovery's on the controller and
// on its box) is the same one: with the command cache on, each
// configuration and each status is sent once (a logical drive whose
// configuration went unread reads its own status below the controller),
// and none past the last configured logical drive while the
// configurations read make up the count: when a logical drive whose parity
// initialisation the controller cannot report on joins no array, and when
// a number between configured logical drives holds none (the cache forgets
// its answer, and no later walk asks again). A configuration that fails or
// cannot be one leaves the count short, so every walk reads on to the last
// of the 32 logical units, each number still sent once.
TEST(ControllerTree, EveryLogicalDriveWalkStopsAtTheSameNumber)
{
    using Sends = std::map<unsigned, unsigned>;  // times sent, by number
    struct Case {
        char const* name;
        std::function<void(Sim::ArrayControllerDescription&)> describe;
        bool fails = false;  // logical drive 1's configuration
        // A configuration goes unread: every number is sent once.
        bool toTheLast = false;
        Sends configurations = {{0, 1}, {1, 1}, {2, 1}};
        Sends statuses = {{0, 1}, {1, 1}, {2, 1}};
    };
    // A third logical drive, on drives 0 and 1 too.
    auto const three = [](Sim::ArrayControllerDescription& description) {
        Sim::LogicalDriveDescription third = description.drives.logicalDrives.at(0);
        third.number = 2;
        third.spares.clear();
        description.drives.logicalDrives.push_back(third);
    };
    std::vector<Case> const cases = {
        {"every configuration read", three},
        {"logical drive 1's configuration fails", three, true, true},
        {"logical drive 1's answer cannot be a configuration",
         [three](Sim::ArrayControllerDescription& description) {
             three(description);
             description.drives.logicalDrives.at(1).assigned = 1000;
         },
         false, true},
        {"logical drive 1 initialising its parity, which the controller cannot report on",
         [three](Sim::ArrayControllerDescription& description) {
             three(description);
             description.drives.logicalDrives.at(1).unitStatus = 18;
         }},
        {"number 1 deleted: logical drives 0, 2 and 3",
         [three](Sim::ArrayControllerDescription& description) {
             three(description);
             description.drives.logicalDrives.at(1).number = 2;
             description.drives.logicalDrives.at(2).number = 3;
         },
         false, false, {{0, 1}, {1, 1}, {2, 1}, {3, 1}}, {{0, 1}, {2, 1}, {3, 1}}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        TreeBench tree(true, c.describe);
        if (c.fails) {
            tree.controller->FailAnswer(Sim::LogicalDriveKey(0x50, 1));
        }
        tree.bench.reenumerate();
        std::map<unsigned, unsigned> configurations, statuses;
        for (Sim::BmicCommand const& command : tree.controller->BmicCommands()) {
            if (command.opcode == 0x50) {
                ++configurations[command.driveIndex];
            } else if (command.opcode == 0x12) {
                ++statuses[command.driveIndex];
            }
        }
        Sends expected = c.configurations;
        for (unsigned number = 0; c.toTheLast && number < 32; ++number) {
            expected[number] = 1;
        }
        EXPECT_EQ(configurations, expected);
        EXPECT_EQ(statuses, c.statuses);
    }
}

// How the configuration of a number goes unread in the cases below: its
// send fails, its answer comes short, or its answer cannot be one.
enum class Way { FAILS, SHORT, IMPLAUSIBLE };

// "A:1 of 0,2 on 0,1" for an array (its logical drives, its data drives),
// "LD:2 in A:1" for a logical drive in an array, "LD:1 below the
// controller" for one outside any, in tree order.
Lines logicalDrivesAndArraysOf(DevicePtr const& root)
{
    auto const local = [](DevicePtr const& device) {
        std::string const id = device->toString();
        return id.substr(id.rfind(',') + 1);
    };
    Lines lines;
    for (DevicePtr const& device : treeOf(root)) {
        if (auto const* array = dynamic_cast<Schema::Array const*>(device.get()); array != nullptr) {
            lines.push_back(local(device) + " of " + numbersOf(array->logicalDriveMap()) + " on " +
                            numbersOf(array->dataDriveList()));
        } else if (dynamic_cast<Schema::LogicalDrive const*>(device.get()) != nullptr) {
            DevicePtr const parent = device->pParent();
            lines.push_back(local(device) + (dynamic_cast<Schema::Array const*>(parent.get()) != nullptr
                                                 ? " in " + local(parent)
                                                 : std::string(" below the controller")));
        }
    }
    return lines;
}

// A number whose configuration goes unread is unknown: it may hold one of
// the configured logical drives or be a deleted one's number. The walks
// read on past it until the configurations read make up the controller's
// count, so no logical drive after it is lost, and it is shown as a
// logical drive (below the controller, outside any array) only where an
// answer shows one is there: the operating system lists it, or the count
// leaves the missing logical drives no other numbers (every other number
// up to the last logical unit answered). Its failure stays on the
// controller in any case, and with the command cache on no controller
// structure is read twice. The layouts are those of the e2e machines gaps
// (logical drives 0 and 2, number 1 deleted) and array8 (0 and 2 on drives
// 0 and 1, 1 on drives 2 to 4 with spare 5); each number of them that a
// clean pass reads goes unread in each way, and then two or three at once,
// with and without the operating system listing the layout's logical
// drives.
TEST(ControllerTree, AnUnreadConfigurationShowsOnlyTheLogicalDrivesTheAnswersSupport)
{
    using Layout = std::vector<Sim::LogicalDriveDescription>;
    auto const logical = [](std::uint16_t number, Sim::DriveNumbers data, Sim::DriveNumbers spares = {}) {
        Sim::LogicalDriveDescription drive;
        drive.number = number;
        drive.data = std::move(data);
        drive.spares = std::move(spares);
        return drive;
    };
    Layout const gaps = {logical(0, {0, 1}), logical(2, {2})};
    Layout const array8 = {logical(0, {0, 1}), logical(1, {2, 3, 4}, {5}), logical(2, {0, 1})};
    struct Case {
        char const* name;
        Layout const& layout;
        std::vector<std::uint16_t> unread;
        bool listed;  // the operating system lists the layout's logical drives
        Lines found;
    };
    std::vector<Case> const cases = {
        {"gaps, logical drive 0", gaps, {0}, false, {"LD:0 below the controller", "A:0 of 2 on 2", "LD:2 in A:0"}},
        {"gaps, the deleted number 1", gaps, {1}, false,
         {"A:0 of 0 on 0,1", "LD:0 in A:0", "A:1 of 2 on 2", "LD:2 in A:1"}},
        {"gaps, logical drive 2", gaps, {2}, false, {"LD:2 below the controller", "A:0 of 0 on 0,1", "LD:0 in A:0"}},
        {"array8, logical drive 0", array8, {0}, false,
         {"LD:0 below the controller", "A:0 of 1 on 2,3,4", "LD:1 in A:0", "A:1 of 2 on 0,1", "LD:2 in A:1"}},
        {"array8, logical drive 1", array8, {1}, false,
         {"LD:1 below the controller", "A:0 of 0,2 on 0,1", "LD:0 in A:0", "LD:2 in A:0"}},
        {"array8, logical drive 2", array8, {2}, false,
         {"LD:2 below the controller", "A:0 of 0 on 0,1", "LD:0 in A:0", "A:1 of 1 on 2,3,4", "LD:1 in A:1"}},
        {"gaps, logical drive 0 and the deleted number 1, none listed", gaps, {0, 1}, false,
         {"A:0 of 2 on 2", "LD:2 in A:0"}},
        {"gaps, logical drive 0 and the deleted number 1, listed", gaps, {0, 1}, true,
         {"LD:0 below the controller", "A:0 of 2 on 2", "LD:2 in A:0"}},
        {"gaps, the deleted number 1 and logical drive 2, none listed", gaps, {1, 2}, false,
         {"A:0 of 0 on 0,1", "LD:0 in A:0"}},
        {"gaps, the deleted number 1 and logical drive 2, listed", gaps, {1, 2}, true,
         {"LD:2 below the controller", "A:0 of 0 on 0,1", "LD:0 in A:0"}},
        {"array8, every logical drive, none listed", array8, {0, 1, 2}, false,
         {"LD:0 below the controller", "LD:1 below the controller", "LD:2 below the controller"}},
    };
    for (Case const& c : cases) {
        for (Way const way : {Way::FAILS, Way::SHORT, Way::IMPLAUSIBLE}) {
            SCOPED_TRACE(std::string(c.name) + (way == Way::FAILS ? ", failing" : way == Way::SHORT ? ", short" : ", random"));
            TreeBench tree(true, [&c](Sim::ArrayControllerDescription& description) {
                description.drives.logicalDrives = c.layout;
                if (c.listed) {
                    for (Sim::LogicalDriveDescription const& drive : c.layout) {
                        Sim::LogicalUnit unit;
                        unit.number = drive.number;
                        unit.uniqueId[0] = static_cast<std::uint8_t>(0xA0 + drive.number);
                        description.logicalUnits.push_back(unit);
                    }
                }
            });
            std::vector<std::string> records;
            for (std::uint16_t const number : c.unread) {
                Sim::BmicKey const key = Sim::LogicalDriveKey(0x50, number);
                if (way == Way::FAILS) {
                    tree.controller->FailAnswer(key);
                } else if (way == Way::SHORT) {
                    Sim::ScsiReply cut;
                    cut.data.assign(12, 0x5A);
                    tree.controller->FailAnswer(key, 0, cut);
                } else {
                    tree.controller->SetAnswer(key, Sim::GarbageBytes(1024));
                }
                records.push_back("LOGICAL_DRIVE_CONFIG Logical Drive " + std::to_string(number + 1));
            }
            tree.bench.reenumerate();
            EXPECT_EQ(logicalDrivesAndArraysOf(tree.bench.root), c.found);
            std::vector<std::string> recorded;
            auto const* owner = dynamic_cast<Schema::ArrayController const*>(tree.bench.only().get());
            ASSERT_NE(owner, nullptr);
            for (Storage::FindingFailures::Entry const& entry : owner->findingFailures().entries()) {
                recorded.push_back(entry.structure + " " + entry.unit);
            }
            EXPECT_EQ(recorded, records);
            std::map<Sim::BmicKey, unsigned> reads;
            for (Sim::BmicCommand const& command : tree.controller->BmicCommands()) {
                unsigned const times = ++reads[Sim::BmicKey{command.opcode, command.parameter, command.driveIndex}];
                EXPECT_EQ(times, 1u) << "opcode " << unsigned(command.opcode) << " parameter " << command.parameter
                                     << " index " << command.driveIndex << " read again";
            }
        }
    }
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

}  // namespace ControllerTreeTest
