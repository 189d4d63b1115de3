// The controller information read's subsystem and parameter publishers,
// with the drive write-cache policy, called directly on a controller whose
// commands reach a simulated controller.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "storage/ControllerInfoTestSupport.h"
#include "storage/vocabulary/controller/ArrayControllerDiscoveryVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/controller/ControllerIdentityVocabulary.h"

namespace ControllerSubsystemAndParametersTest {

namespace {

using namespace StorageTest;
using Attributes = std::map<std::string, std::string>;
namespace AC = Interface::StorageMod::ArrayController;

using Subsystem = StructureImage<_SUBSYSTEM_PARAMETERS, 2048>;
using Parameters = StructureImage<_CONTROLLER_PARAMETERS, 512>;

// What value() gives for an attribute that is missing. Where a test seeds a value first, it means
// removed; elsewhere it means not published.
std::string const ABSENT = "<absent>";
// The two lists adjoin: 708 + 8 * 32 = 964. A ninth internal entry would be the first external
// one, which is why some cases report nine ports.
constexpr std::size_t INTERNAL_PORTS = 708;  // 32-byte entries
constexpr std::size_t EXTERNAL_PORTS = 964;

// Ports of the two lists: the reported counts and one byte (at `field`) of
// each entry.
Subsystem ports(std::size_t field, std::vector<std::uint8_t> const& internal, std::vector<std::uint8_t> const& external,
                std::uint8_t internalCount, std::uint8_t externalCount)
{
    // Counts and entries are independent, so a case can report more ports than it fills in. Byte
    // 10 of the second internal port, for example, lands at 708 + 32 + 10 = 750. At most eight
    // internal values may be given, as further ones would fall into the external list.
    Subsystem image;
    image.set(492, internalCount).set(493, externalCount);
    for (std::size_t index = 0; index < internal.size(); ++index) {
        image.set(INTERNAL_PORTS + 32 * index + field, internal[index]);
    }
    for (std::size_t index = 0; index < external.size(); ++index) {
        image.set(EXTERNAL_PORTS + 32 * index + field, external[index]);
    }
    return image;
}

Subsystem ports(std::size_t field, std::vector<std::uint8_t> const& internal,
                std::vector<std::uint8_t> const& external = {})
{
    // The usual form: the reported counts are taken from the number of values given, so count and
    // entries agree.
    return ports(field, internal, external, static_cast<std::uint8_t>(internal.size()),
                 static_cast<std::uint8_t>(external.size()));
}

// Covers the fields whose presence depends on their content: blank or zero ones are removed or
// emptied by rules that differ from field to field.
TEST(ControllerSubsystemInformation, NamesSerialNumbersDriverAndCounts)
{
    struct Case {
        char const* what;
        Subsystem subsystem;
        // Attributes put on the controller before the call. The driver name matters here, because
        // it decides whether the driver version is published.
        Attributes before;
        Attributes expected;
    };
    // With one letter behind them these blanks fill the 32-byte host serial field from offset 4 up
    // to the port name at 36.
    std::string const blanks31(31, ' ');
    // The port name is shown byte by byte in the order it is stored, so the low byte 50h comes
    // first. A blank host serial gives no attribute, a blank cache serial an empty one; the cache
    // serial is trimmed at both ends, while the host serial keeps its leading blanks. The
    // 32-character driver version has no terminator and must still end at its field. Port counts
    // are summed in more than a byte: 200 and 100 give 300, not 44.
    Case const cases[] = {
        {"zero port name, blank serials, no driver", Subsystem().text(76, "    "), {},
         {{AC::ATTR_NAME_WWN_PORT, ABSENT},
          {AC::ATTR_NAME_HOST_SERIAL_NUMBER, ABSENT},
          {AC::ATTR_NAME_CONTROLLER_SERIAL_NUMBER, ABSENT},
          {AC::ATTR_NAME_CONTROLLER_CACHE_SERIAL_NUMBER, ""},
          {AC::ATTR_NAME_DRIVER_VERSION, ABSENT},
          {AC::ATTR_NAME_PORTS_INTERNAL, "0"},
          {AC::ATTR_NAME_PORTS, "0"}}},
        {"port name, serials, driver version filling its field",
         Subsystem()
             .put(36, 0x78563412'0C0B0A50ull, 8)
             .text(4, "AB")
             .text(44, "CTRL-SERIAL")
             .text(76, "  CACHE7  ")
             .text(1712, "0123456789abcdefghijklmnopqrstuv"),
         {{AC::ATTR_NAME_DRIVER_NAME, "smartpqi"}},
         {{AC::ATTR_NAME_WWN_PORT, "500A0B0C12345678"},
          {AC::ATTR_NAME_HOST_SERIAL_NUMBER, "AB"},
          {AC::ATTR_NAME_CONTROLLER_SERIAL_NUMBER, "CTRL-SERIAL"},
          {AC::ATTR_NAME_CONTROLLER_CACHE_SERIAL_NUMBER, "CACHE7"},
          {AC::ATTR_NAME_DRIVER_VERSION, "0123456789abcdefghijklmnopqrstuv"}}},
        {"last serial byte alone does not count", Subsystem().text(4, blanks31 + "Z"), {},
         {{AC::ATTR_NAME_HOST_SERIAL_NUMBER, ABSENT}}},
        {"blanks before a letter are kept", Subsystem().text(4, "  Q"), {},
         {{AC::ATTR_NAME_HOST_SERIAL_NUMBER, "  Q"}}},
        {"another driver", Subsystem().text(1712, "1.0"), {{AC::ATTR_NAME_DRIVER_NAME, "tlrix"}},
         {{AC::ATTR_NAME_DRIVER_VERSION, ABSENT}}},
        {"smartsamd driver with an empty version", Subsystem(), {{AC::ATTR_NAME_DRIVER_NAME, "SmartSamd"}},
         {{AC::ATTR_NAME_DRIVER_VERSION, ABSENT}}},
        {"counts 2 and 1", Subsystem().set(492, 2).set(493, 1), {},
         {{AC::ATTR_NAME_PORTS_INTERNAL, "2"}, {AC::ATTR_NAME_PORTS_EXTERNAL, "1"}, {AC::ATTR_NAME_PORTS, "3"}}},
        {"counts 200 and 100 add up beyond a byte", Subsystem().set(492, 200).set(493, 100), {},
         {{AC::ATTR_NAME_PORTS_INTERNAL, "200"}, {AC::ATTR_NAME_PORTS_EXTERNAL, "100"}, {AC::ATTR_NAME_PORTS, "300"}}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        ControllerOnSimulator bench;
        // Put before the call, since the publisher reads the driver name from the controller.
        for (auto const& [name, value] : c.before) {
            bench.put(name, value);
        }
        bench.operation.publishSubsystemSystemInfo(*bench.controller, c.subsystem.buffer());
        expectAttributes(bench, c.expected);
    }
}

// The firmware family decides which temperatures are shown, whether the cache status command is
// sent at all and whether the capacitor temperature depends on its answer.
TEST(ControllerSubsystemInformation, TemperaturesAndBackupPowerByFamily)
{
    std::string const F = "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_";
    struct Case {
        std::string family;
        std::uint8_t backupType;
        // Lets the command fail after its answer was set, to show which attributes depend on that
        // answer and which come from the subsystem image alone.
        bool cacheStatusFails;
        unsigned cacheStatusReads;
        Attributes expected;
    };
    // Woldax shows the controller temperature and its own two revisions, and sends no command.
    // Grunvel shows the capacitor's 42 degrees only when the command reports type 1, so type 2 and
    // a failed read both leave it out. Flendro shows 42 for type 2, and Marnox even after a failed
    // read. Type 9 is published as unknown. Quomby and a controller without a family publish none
    // of this.
    Case const cases[] = {
        {F + "WOLDAX", 1, false, 0,
         {{AC::ATTR_NAME_CONTROLLER_TEMPERATURE, "40"},
          {AC::ATTR_NAME_CACHE_MODULE_TEMPERATURE, ABSENT},
          {AC::ATTR_NAME_BACKUP_POWER_TYPE, ABSENT},
          {AC::ATTR_NAME_SUPERCAP_TEMPERATURE, ABSENT},
          {AC::ATTR_NAME_WOLDAX_HBA_FIRMWARE_REV, "HBA1"},
          {AC::ATTR_NAME_WOLDAX_HBA_MODE_OPTION_ROM_REV, "ROM2"}}},
        {F + "GRUNVEL", 2, false, 1,
         {{AC::ATTR_NAME_CONTROLLER_TEMPERATURE, "40"},
          {AC::ATTR_NAME_CACHE_MODULE_TEMPERATURE, "41"},
          {AC::ATTR_NAME_BACKUP_POWER_TYPE, AC::ATTR_VALUE_BACKUP_POWER_TYPE_BATTERY},
          {AC::ATTR_NAME_SUPERCAP_TEMPERATURE, ABSENT},
          {AC::ATTR_NAME_WOLDAX_HBA_FIRMWARE_REV, ABSENT}}},
        {F + "GRUNVEL", 1, false, 1,
         {{AC::ATTR_NAME_BACKUP_POWER_TYPE, AC::ATTR_VALUE_BACKUP_POWER_TYPE_SUPERCAP},
          {AC::ATTR_NAME_SUPERCAP_TEMPERATURE, "42"}}},
        {F + "GRUNVEL", 1, true, 1,
         {{AC::ATTR_NAME_CACHE_MODULE_TEMPERATURE, "41"},
          {AC::ATTR_NAME_BACKUP_POWER_TYPE, ABSENT},
          {AC::ATTR_NAME_SUPERCAP_TEMPERATURE, ABSENT}}},
        {F + "FLENDRO", 2, false, 1,
         {{AC::ATTR_NAME_BACKUP_POWER_TYPE, AC::ATTR_VALUE_BACKUP_POWER_TYPE_BATTERY},
          {AC::ATTR_NAME_SUPERCAP_TEMPERATURE, "42"}}},
        {F + "MARNOX", 3, true, 1, {{AC::ATTR_NAME_SUPERCAP_TEMPERATURE, "42"}}},
        {F + "PLINDOR", 3, false, 1,
         {{AC::ATTR_NAME_BACKUP_POWER_TYPE, AC::ATTR_VALUE_BACKUP_POWER_TYPE_QUEVAR_TORRIX}}},
        {F + "OEM1", 9, false, 1, {{AC::ATTR_NAME_BACKUP_POWER_TYPE, AC::ATTR_VALUE_BACKUP_POWER_TYPE_UNKNOWN}}},
        {F + "QUOMBY", 1, false, 0,
         {{AC::ATTR_NAME_CONTROLLER_TEMPERATURE, ABSENT}, {AC::ATTR_NAME_BACKUP_POWER_TYPE, ABSENT}}},
        {"", 1, false, 0, {{AC::ATTR_NAME_CONTROLLER_TEMPERATURE, ABSENT}}},
    };
    // One image serves all the cases, so every difference between them comes from the family and
    // from the cache status answer.
    Subsystem const subsystem =
        Subsystem().set(1220, 40).set(1221, 41).set(1222, 42).text(1224, "HBA1").text(1240, "ROM2");
    for (Case const& c : cases) {
        SCOPED_TRACE(c.family + " backup " + std::to_string(c.backupType));
        ControllerOnSimulator bench;
        if (!c.family.empty()) {
            bench.put(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, c.family);
        }
        std::vector<std::uint8_t> cacheStatus(512, 0);
        // The backup power type is byte 256 of the answer; everything else stays 0.
        cacheStatus[256] = c.backupType;
        bench.sim->SetAnswer(Sim::SENSE_CACHE_CONFIG_STATUS_KEY, cacheStatus);
        if (c.cacheStatusFails) {
            bench.sim->FailAnswer(Sim::SENSE_CACHE_CONFIG_STATUS_KEY);
        }
        bench.operation.publishSubsystemSystemInfo(*bench.controller, subsystem.buffer());
        // The count shows that families without this information are not asked, as opposed to
        // asked and ignored. A failed command counts as sent.
        EXPECT_EQ(bench.count(0xC1), c.cacheStatusReads);
        expectAttributes(bench, c.expected);
    }
}

// The source of the three flags depends on mixed mode: with it they are gathered from the ports,
// without it they follow from the controller's own flags.
TEST(ControllerSubsystemInformation, PortSupport)
{
    std::string const raid = AC::ATTR_NAME_CONTROLLER_PORT_SUPPORTS_RAID;
    std::string const hba = AC::ATTR_NAME_CONTROLLER_PORT_SUPPORTS_HBA;
    std::string const mixed = AC::ATTR_NAME_CONTROLLER_PORT_SUPPORTS_MIXED;
    struct Case {
        char const* what;
        bool mixedMode;
        bool hbaMode;
        Subsystem subsystem;
        bool raid, hba, mixed;
    };
    // In byte 10 of a port entry 01h stands for RAID, 02h for HBA and 04h for mixed, and a flag is
    // true as soon as one port of either list has its bit. With no ports all three are false, even
    // when the HBA mode flag is on. Without mixed mode the port bytes are ignored: RAID is true,
    // mixed is false and HBA follows the HBA mode flag, so 07h gives RAID alone.
    Case const cases[] = {
        {"mixed mode: RAID and HBA ports", true, false, ports(10, {0x01, 0x02}), true, true, false},
        {"mixed mode: external mixed port", true, false, ports(10, {0x01}, {0x04}), true, false, true},
        {"mixed mode, no ports", true, true, ports(10, {}), false, false, false},
        // Nine reported ports: the list holds eight; the ninth entry's bytes
        // (the first external entry's) are not taken for it.
        {"mixed mode, nine reported ports", true, false, ports(10, {0, 0, 0, 0, 0, 0, 0, 0}, {0x04}, 9, 0), false, false,
         false},
        {"no mixed mode, HBA mode", false, true, ports(10, {0x04}), true, true, false},
        {"no mixed mode", false, false, ports(10, {0x07}), true, false, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        ControllerOnSimulator bench;
        bench.put(AC::ATTR_NAME_HBA_MIXED_MODE_SUPPORTED, flag(AC::ATTR_NAME_HBA_MIXED_MODE_SUPPORTED, c.mixedMode));
        bench.put(AC::ATTR_NAME_HBA_MODE_SUPPORTED, flag(AC::ATTR_NAME_HBA_MODE_SUPPORTED, c.hbaMode));
        bench.operation.publishSubsystemSystemInfo(*bench.controller, c.subsystem.buffer());
        // The plain names are the attribute names from the top of the test, and the members of the
        // case with the same names are the expected truth values.
        expectAttributes(bench, {{raid, flag(raid, c.raid)}, {hba, flag(hba, c.hba)}, {mixed, flag(mixed, c.mixed)}});
    }
}

// --- Controller parameters ---------------------------------------------------

// A controller with the given support attributes, whose parameter publisher
// runs with these parameters and identify data (three logical drives unless
// the identify data says otherwise).
struct ParameterBench : ControllerOnSimulator {
    // The default of three logical drives is needed: with none the publisher falls back to fixed
    // values for many settings and the parameter bytes under test would not count. The other
    // defaults add neither ports nor feature pages.
    void run(Parameters const& parameters, Identify const& identify = Identify().set(0, 3),
             Subsystem const& subsystem = Subsystem(), Common::copy_ptr<_SENSE_FEATURE> const& pages = noFeatures(),
             bool senseFeatureSupported = false)
    {
        // The buffers belong to the caller's images. Those, temporaries and default arguments
        // included, live until the whole call to run() has ended.
        operation.publishParameterInfo(*device, identify.buffer(), parameters.buffer(), subsystem.buffer(),
                                       std::string(), pages, senseFeatureSupported);
    }
    // Has to be called before run(), because the publisher looks the support attributes up on the
    // device to decide what to publish.
    void support(std::string const& name, bool set = true) { put(name, flag(name, set)); }
};

// Two results are derived from the ports' current modes: whether they all agree, and one mode for
// the whole controller.
TEST(ControllerParameters, PortModesWithMixedModeSupport)
{
    std::string const match = AC::ATTR_NAME_ALL_PORTS_MATCH;
    struct Case {
        char const* what;
        Subsystem subsystem;
        bool match;
        char const* mode;
    };
    // Byte 9 of an entry is the port's mode: 0 gives the array mode and 1 the HBA mode when all
    // ports agree, and a disagreement gives mixed. An entry of 255 is passed over, so 255, 1 and
    // an external 1 still count as agreeing on HBA. With no ports, or with ports agreeing on 2 or
    // 5, the match flag stays true but the mode is mixed.
    Case const cases[] = {
        {"0 and 0", ports(9, {0, 0}), true, AC::ATTR_VALUE_CONTROLLER_MODE_VELAARRAY},
        {"1 and 1, external 1", ports(9, {1, 1}, {1}), true, AC::ATTR_VALUE_CONTROLLER_MODE_HBA},
        {"0, 1, 0: stops at the second", ports(9, {0, 1, 0}), false, AC::ATTR_VALUE_CONTROLLER_MODE_MIXED},
        {"0, 0, external 1", ports(9, {0, 0}, {1}), false, AC::ATTR_VALUE_CONTROLLER_MODE_MIXED},
        {"255 and 1, external 1", ports(9, {255, 1}, {1}), true, AC::ATTR_VALUE_CONTROLLER_MODE_HBA},
        {"no ports", ports(9, {}), true, AC::ATTR_VALUE_CONTROLLER_MODE_MIXED},
        {"2 and 2", ports(9, {2, 2}), true, AC::ATTR_VALUE_CONTROLLER_MODE_MIXED},
        {"5 and 5: nothing counted", ports(9, {5, 5}), true, AC::ATTR_VALUE_CONTROLLER_MODE_MIXED},
        {"external ports only", ports(9, {}, {0, 0}), true, AC::ATTR_VALUE_CONTROLLER_MODE_VELAARRAY},
        // Nine reported: only the eight entries the list holds are walked,
        // so the first external entry (mode 1) is not taken for the ninth.
        {"nine reported, eight held", ports(9, {0, 0, 0, 0, 0, 0, 0, 0}, {1}, 9, 0), true,
         AC::ATTR_VALUE_CONTROLLER_MODE_VELAARRAY},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        ParameterBench bench;
        bench.support(AC::ATTR_NAME_HBA_MIXED_MODE_SUPPORTED);
        bench.run(Parameters(), Identify().set(0, 3), c.subsystem);
        EXPECT_EQ(bench.value(match), flag(match, c.match));
        EXPECT_EQ(bench.value(AC::ATTR_NAME_CONTROLLER_MODE), c.mode);
    }
    // Without mixed mode support the port modes are not evaluated: the lone port in mode 1 would
    // give HBA, yet the earlier mode stays and no match flag appears.
    ParameterBench without;
    without.put(AC::ATTR_NAME_CONTROLLER_MODE, "as the mode publisher left it");
    without.run(Parameters(), Identify().set(0, 3), ports(9, {1}));
    EXPECT_EQ(without.value(match), ABSENT);
    EXPECT_EQ(without.value(AC::ATTR_NAME_CONTROLLER_MODE), "as the mode publisher left it");
}

// Most of these settings are published only when the matching support attribute is set; the POST
// prompt time-out is the exception and appears in the case that supports nothing.
TEST(ControllerParameters, SettingsOutsideRaidModePolicies)
{
    struct Case {
        char const* what;
        std::vector<std::string> supports;
        Parameters parameters;
        Attributes expected;
    };
    std::string const boot = "000102030405060708090A0B0C0D0E0F";
    // The two volume identifiers are 16 bytes each, at 156 and 172. Every byte is different, so a
    // wrong offset or a swapped order would show in the text.
    Parameters bootVolumes;
    for (std::uint8_t index = 0; index < 16; ++index) {
        bootVolumes.set(156 + index, index).set(172 + index, static_cast<std::uint8_t>(0xF0 | index));
    }
    // Bit 16 of the four bytes at 200 says that a more recent event occurred, and 290 holds the
    // current relaxed ordering, with the pending one left at 0 and so disabled. For the connector
    // mode just the two low bits count: FDh ends in 01b and reads as mode 1, changed without user
    // input, whereas 03h gives false for both the change and the conflict.
    Case const cases[] = {
        {"nothing supported", {}, Parameters().set(120, 0).set(279, 0x21).put(286, 30, 2),
         {{AC::ATTR_NAME_POST_PROMPT_TIMEOUT, "0"},
          {AC::ATTR_NAME_PERSISTENT_LOGGING_POLICY, ABSENT},
          {AC::ATTR_NAME_BOOT_VOLUME_PRIMARY, ABSENT},
          {AC::ATTR_NAME_SANITIZE_LOCK, ABSENT},
          {AC::ATTR_NAME_EXPANDER_MINIMUM_SCAN_DURATION_SECONDS, ABSENT},
          {AC::ATTR_NAME_PORT_MODE_CHANGED_WITHOUT_USER_INPUT, ABSENT},
          {AC::ATTR_NAME_PCIE_RELAXED_ORDERING_CURRENT, ABSENT}}},
        {"event log, time-out, expander timing, relaxed ordering",
         {AC::ATTR_NAME_PERSISTENT_EVENT_LOG_POLICY_CHANGE_SUPPORTED, AC::ATTR_NAME_EXPANDER_MINIMUM_SPINUP_TIME_SUPPORTED,
          AC::ATTR_NAME_PCIE_RELAXED_ORDERING_SUPPORTED},
         Parameters().set(120, 255).put(200, 1u << 16, 4).put(286, 30, 2).put(288, 65535, 2).set(290, 1),
         {{AC::ATTR_NAME_POST_PROMPT_TIMEOUT, "255"},
          {AC::ATTR_NAME_PERSISTENT_LOGGING_POLICY, AC::ATTR_VALUE_PERSISTENT_LOGGING_POLICY_MORE_RECENT_OCCURRED},
          {AC::ATTR_NAME_EXPANDER_MINIMUM_SCAN_DURATION_SECONDS, "30"},
          {AC::ATTR_NAME_EXPANDER_SCAN_TIMEOUT_SECONDS, "65535"},
          {AC::ATTR_NAME_PCIE_RELAXED_ORDERING_CURRENT, AC::ATTR_VALUE_PCIE_RELAXED_ORDERING_CURRENT_ENABLED},
          {AC::ATTR_NAME_PCIE_RELAXED_ORDERING_PENDING, AC::ATTR_VALUE_PCIE_RELAXED_ORDERING_PENDING_DISABLED}}},
        {"boot volumes in hex", {AC::ATTR_NAME_BOOT_VOLUME_SUPPORTED}, bootVolumes,
         {{AC::ATTR_NAME_BOOT_VOLUME_PRIMARY, boot},
          {AC::ATTR_NAME_BOOT_VOLUME_SECONDARY, "F0F1F2F3F4F5F6F7F8F9FAFBFCFDFEFF"}}},
        {"connector mode 03h", {AC::ATTR_NAME_CONNECTOR_MODE_RUNTIME_CHANGE_SUPPORTED}, Parameters().set(278, 0x03),
         {{AC::ATTR_NAME_PORT_MODE_CHANGED_WITHOUT_USER_INPUT,
           flag(AC::ATTR_NAME_PORT_MODE_CHANGED_WITHOUT_USER_INPUT, false)},
          {AC::ATTR_NAME_PORT_MODE_CONFLICT_USER_INPUT_REQUIRED,
           flag(AC::ATTR_NAME_PORT_MODE_CONFLICT_USER_INPUT_REQUIRED, false)}}},
        {"connector mode 01h", {AC::ATTR_NAME_CONNECTOR_MODE_RUNTIME_CHANGE_SUPPORTED}, Parameters().set(278, 0xFD),
         {{AC::ATTR_NAME_PORT_MODE_CHANGED_WITHOUT_USER_INPUT,
           flag(AC::ATTR_NAME_PORT_MODE_CHANGED_WITHOUT_USER_INPUT, true)}}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        ParameterBench bench;
        for (std::string const& name : c.supports) {
            bench.support(name);
        }
        // Uses the default identify data, so these settings are seen with logical drives present.
        bench.run(c.parameters);
        expectAttributes(bench, c.expected);
    }
}

// One byte holds two states, the current lock in the low hex digit and the pending one in the high
// digit.
TEST(ControllerParameters, SanitizeLock)
{
    struct Case {
        std::uint8_t policy;
        char const* lock;
        char const* pending;
        bool changed;
    };
    // Digit 1 is freeze, 2 is antifreeze, and both 0 and 3 read as none. So 21h is frozen now with
    // antifreeze pending. The changed flag compares the digits and not their meaning: 03h shows
    // none on both sides and still counts as changed, because 0 differs from 3.
    Case const cases[] = {
        {0x21, AC::ATTR_VALUE_SANITIZE_LOCK_FREEZE, AC::ATTR_VALUE_PENDING_SANITIZE_LOCK_ANTIFREEZE, true},
        {0x11, AC::ATTR_VALUE_SANITIZE_LOCK_FREEZE, AC::ATTR_VALUE_PENDING_SANITIZE_LOCK_FREEZE, false},
        {0x33, AC::ATTR_VALUE_SANITIZE_LOCK_NONE, AC::ATTR_VALUE_PENDING_SANITIZE_LOCK_NONE, false},
        {0x03, AC::ATTR_VALUE_SANITIZE_LOCK_NONE, AC::ATTR_VALUE_PENDING_SANITIZE_LOCK_NONE, true},
    };
    for (Case const& c : cases) {
        // Widened so that the trace prints a number and not a character.
        SCOPED_TRACE(unsigned{c.policy});
        ParameterBench bench;
        bench.support(AC::ATTR_NAME_SANITIZE_LOCK_FREEZE_SUPPORTED);
        bench.run(Parameters().set(279, c.policy));
        expectAttributes(bench, {{AC::ATTR_NAME_SANITIZE_LOCK, c.lock},
                                 {AC::ATTR_NAME_PENDING_SANITIZE_LOCK, c.pending},
                                 {AC::ATTR_NAME_SANITIZE_LOCK_CHANGED,
                                  flag(AC::ATTR_NAME_SANITIZE_LOCK_CHANGED, c.changed)}});
    }
}

// Checks three sources against each other: the logical drive count, the parameter bytes and the
// support attributes. Without logical drives fixed defaults win over the bytes.
TEST(ControllerParameters, RaidModePolicies)
{
    // All on in every case, so an attribute that is missing afterwards is missing for a reason the
    // case itself sets up.
    std::vector<std::string> const everySupport = {
        AC::ATTR_NAME_VOD_SUPPORTED,
        AC::ATTR_NAME_DEGRADED_PERFORMANCE_OPTIMIZATION_SUPPORTED,
        AC::ATTR_NAME_INCONSISTENCY_REPAIR_POLICY_SUPPORTED,
        AC::ATTR_NAME_FIRMWARE_SUPPORTS_INCONSISTENCY_EVENT_NOTIFICATION_CONTROL,
        AC::ATTR_NAME_ENABLE_DISABLE_RIGHT_PHYS_SUPPORTED,
        AC::ATTR_NAME_NOTIFY_DRIVER_ON_EVENT_SUPPORTED,
        AC::ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SUPPORTED,
        AC::ATTR_NAME_DCACHE_ERROR_HANDLING_SUPPORTED,
        AC::ATTR_NAME_ICACHE_ERROR_HANDLING_SUPPORTED,
    };
    struct Case {
        char const* what;
        Identify identify;
        Parameters parameters;
        // Whether the controller has transformation memory; without it no expand priority is
        // published.
        bool transformer;
        bool rapid;
        Attributes expected;
    };
    // In the first case a queue depth of 16 is present in the bytes but "automatic" is published,
    // since there are no drives. With FFh and an extended count of 300 the bytes do count and 16
    // is shown. A depth of 65535 means automatic, while 0 and 64 match no known depth and leave
    // the attribute alone. The rebuild mode flag at 196 is used with a reported length (at 188) of
    // 197 and ignored with 196, where the automatic mode is published.
    Case const cases[] = {
        {"no logical drives: defaults whatever the bytes say", Identify(),
         Parameters().set(5, 0xFF).put(6, 16, 2).set(10, 1).set(14, 0).set(15, 0), true, false,
         {{AC::ATTR_NAME_EXPAND_PRIORITY, AC::ATTR_VALUE_EXPAND_PRIORITY_MEDIUM},
          {AC::ATTR_NAME_REBUILD_PRIORITY, AC::ATTR_VALUE_REBUILD_PRIORITY_MEDIUM},
          {AC::ATTR_NAME_ELEVATOR_SORT, AC::ATTR_VALUE_ELEVATOR_SORT_ENABLED},
          {AC::ATTR_NAME_QUEUE_DEPTH, AC::ATTR_VALUE_QUEUE_DEPTH_AUTOMATIC},
          {AC::ATTR_NAME_DEGRADED_PERFORMANCE_OPTIMIZATION, AC::ATTR_VALUE_DEGRADED_PERFORMANCE_OPTIMIZATION_DISABLED},
          {AC::ATTR_NAME_INCONSISTENCY_REPAIR_POLICY, AC::ATTR_VALUE_INCONSISTENCY_REPAIR_POLICY_DISABLED},
          {AC::ATTR_NAME_FIRMWARE_REQUEST_COALESCING, flag(AC::ATTR_NAME_FIRMWARE_REQUEST_COALESCING, false)},
          {AC::ATTR_NAME_CURRENT_REBUILD_MODE, AC::ATTR_VALUE_CURRENT_REBUILD_MODE_AUTOMATIC}}},
        {"no logical drives, rapid rebuild", Identify().set(0, 0xFF), Parameters(), false, true,
         {{AC::ATTR_NAME_REBUILD_PRIORITY, AC::ATTR_VALUE_REBUILD_PRIORITY_RAPID_HIGH},
          {AC::ATTR_NAME_EXPAND_PRIORITY, ABSENT},
          {AC::ATTR_NAME_CURRENT_REBUILD_MODE, ABSENT}}},
        {"configured drives, every flag set", Identify().set(0, 0xFF).put(154, 300, 2),
         Parameters()
             .set(5, 0x5C)
             .put(6, 16, 2)
             .set(10, 1)
             .set(14, 118)
             .set(15, 0)
             .set(125, 0xC0)
             .put(188, 197, 4)
             .put(196, 0x04, 4)
             .put(200, (1u << 5) | (1u << 14), 4)
             .put(204, 6, 2)
             .set(256, 7)
             .set(257, 9),
         true, false,
         {{AC::ATTR_NAME_EXPAND_PRIORITY, AC::ATTR_VALUE_EXPAND_PRIORITY_LOW},
          {AC::ATTR_NAME_REBUILD_PRIORITY, AC::ATTR_VALUE_REBUILD_PRIORITY_HIGH},
          {AC::ATTR_NAME_ELEVATOR_SORT, AC::ATTR_VALUE_ELEVATOR_SORT_DISABLED},
          {AC::ATTR_NAME_QUEUE_DEPTH, AC::ATTR_VALUE_QUEUE_DEPTH_16},
          {AC::ATTR_NAME_DEGRADED_PERFORMANCE_OPTIMIZATION, AC::ATTR_VALUE_DEGRADED_PERFORMANCE_OPTIMIZATION_ENABLED},
          {AC::ATTR_NAME_INCONSISTENCY_REPAIR_POLICY, AC::ATTR_VALUE_INCONSISTENCY_REPAIR_POLICY_ENABLED},
          {AC::ATTR_NAME_SURFACE_ANALYSIS_INCONSISTENCY_EVENT_NOTIFICATION,
           flag(AC::ATTR_NAME_SURFACE_ANALYSIS_INCONSISTENCY_EVENT_NOTIFICATION, true)},
          {AC::ATTR_NAME_FIRMWARE_REQUEST_COALESCING, flag(AC::ATTR_NAME_FIRMWARE_REQUEST_COALESCING, true)},
          {AC::ATTR_NAME_FAIL_DRIVES_WITH_SMART_ERRORS, AC::ATTR_VALUE_FAIL_DRIVES_WITH_SMART_ERRORS_ENABLED},
          {AC::ATTR_NAME_RIGHT_PHYS_ENABLED, flag(AC::ATTR_NAME_RIGHT_PHYS_ENABLED, true)},
          {AC::ATTR_NAME_NOTIFY_DRIVER_ON_EVENT, flag(AC::ATTR_NAME_NOTIFY_DRIVER_ON_EVENT, true)},
          {AC::ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SETTING, AC::ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_DEFAULT},
          {AC::ATTR_NAME_DCACHE_ERROR_HANDLING_VALUE, "7"},
          {AC::ATTR_NAME_ICACHE_ERROR_HANDLING_VALUE, "9"},
          {AC::ATTR_NAME_CURRENT_REBUILD_MODE, AC::ATTR_VALUE_CURRENT_REBUILD_MODE_MANUAL}}},
        {"rebuild mode flag beyond the reported length", Identify().set(0, 1),
         Parameters().put(188, 196, 4).put(196, 0x04, 4).put(204, 3, 2), true, false,
         {{AC::ATTR_NAME_CURRENT_REBUILD_MODE, AC::ATTR_VALUE_CURRENT_REBUILD_MODE_AUTOMATIC},
          {AC::ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SETTING,
           AC::ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_MIDDLE_50}}},
        {"queue depth 65535", Identify().set(0, 1), Parameters().put(6, 65535, 2), false, false,
         {{AC::ATTR_NAME_QUEUE_DEPTH, AC::ATTR_VALUE_QUEUE_DEPTH_AUTOMATIC}}},
        {"queue depth 0 keeps the earlier value", Identify().set(0, 1), Parameters().put(6, 0, 2), false, false,
         {{AC::ATTR_NAME_QUEUE_DEPTH, "earlier"}}},
        {"queue depth 64 keeps the earlier value", Identify().set(0, 1), Parameters().put(6, 64, 2), false, false,
         {{AC::ATTR_NAME_QUEUE_DEPTH, "earlier"}}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        ParameterBench bench;
        for (std::string const& name : everySupport) {
            bench.support(name);
        }
        // Seeded because an unknown queue depth has to leave the earlier value in place, which an
        // unset attribute could not show.
        bench.put(AC::ATTR_NAME_QUEUE_DEPTH, "earlier");
        bench.put(AC::ATTR_NAME_RAPID_REBUILD_SUPPORTED, flag(AC::ATTR_NAME_RAPID_REBUILD_SUPPORTED, c.rapid));
        // The memory size is held by the controller object, not by an attribute. The tests need
        // just zero and non-zero, so 64 has no meaning of its own.
        bench.controller->setTransformationMemorySize(c.transformer ? 64 : 0);
        bench.run(c.parameters, c.identify);
        expectAttributes(bench, c.expected);
    }
}

// The same byte, at 14, is read by two different scales, depending on whether rapid rebuild is
// supported.
TEST(ControllerParameters, RebuildPriorityCodes)
{
    struct Case {
        bool rapid;
        std::uint8_t code;
        char const* expected;
    };
    // With rapid rebuild, 64 is low, 68 and 72 are medium, 76 is medium high, and 65, 117 and 118
    // are high. Without it 0 is low, 118 is high and the codes tried between them are medium, so
    // 117 is rapid high on one scale and medium on the other.
    Case const cases[] = {
        {true, 64, AC::ATTR_VALUE_REBUILD_PRIORITY_RAPID_LOW},      {true, 65, AC::ATTR_VALUE_REBUILD_PRIORITY_RAPID_HIGH},
        {true, 68, AC::ATTR_VALUE_REBUILD_PRIORITY_RAPID_MEDIUM},   {true, 72, AC::ATTR_VALUE_REBUILD_PRIORITY_RAPID_MEDIUM},
        {true, 76, AC::ATTR_VALUE_REBUILD_PRIORITY_RAPID_MEDIUM_HIGH},
        {true, 117, AC::ATTR_VALUE_REBUILD_PRIORITY_RAPID_HIGH},   {true, 118, AC::ATTR_VALUE_REBUILD_PRIORITY_RAPID_HIGH},
        {false, 0, AC::ATTR_VALUE_REBUILD_PRIORITY_LOW},            {false, 1, AC::ATTR_VALUE_REBUILD_PRIORITY_MEDIUM},
        {false, 117, AC::ATTR_VALUE_REBUILD_PRIORITY_MEDIUM},       {false, 118, AC::ATTR_VALUE_REBUILD_PRIORITY_HIGH},
    };
    for (Case const& c : cases) {
        ParameterBench bench;
        // In the other cases the attribute is not set at all, so a missing one has to be treated
        // like "not supported".
        if (c.rapid) {
            bench.put(AC::ATTR_NAME_RAPID_REBUILD_SUPPORTED, AC::ATTR_VALUE_RAPID_REBUILD_SUPPORTED_TRUE);
        }
        bench.run(Parameters().set(14, c.code));
        EXPECT_EQ(bench.value(AC::ATTR_NAME_REBUILD_PRIORITY), c.expected) << c.rapid << " " << unsigned{c.code};
    }
}

// Write buffering and predictive spare support come from feature page 2/1 when the controller
// supports sense feature and from the identify flags otherwise. The configuring support follows
// the identify flag either way.
TEST(ControllerParameters, WriteBufferingAndPredictiveSpareSupport)
{
    std::string const W = AC::ATTR_NAME_FIRMWARE_SUPPORTS_RAID1_WRITE_BUFFERING;
    std::string const C = AC::ATTR_NAME_FIRMWARE_SUPPORTS_CONFIGURING_RAID1_WRITE_BUFFERING;
    std::string const P = AC::ATTR_NAME_PREDICTIVE_SPARE_REBUILD_SUPPORTED;
    // Even-more flags valid, bits 5 (W), 6 (C) and 15 (P).
    Identify const identifyFlags = Identify().set(0, 1).filled(300).bit(268, 5).bit(268, 6).bit(268, 15);
    struct Case {
        char const* what;
        Identify identify;
        // The last member of a page is the length it reports; left out, the page's real size is
        // used. A reported 0 with three bytes behind it tests that the length is obeyed and not
        // the data.
        std::vector<Sim::FeaturePage> pages;
        bool senseFeatureSupported;
        bool w, c, p;
    };
    // On the page, 08h in byte 0 gives write buffering and 04h in byte 2 gives predictive spare. A
    // page of length 2 cannot reach byte 2, so the latter is false although the identify data has
    // its bit. With length 0 or no page both are false and the configuring flag stays true, as it
    // comes from identify bit 6. The last case sets the same bits without marking them valid, and
    // all three are false.
    Case const cases[] = {
        {"page 2/1 of length 2: W only", identifyFlags, {{2, 1, {0x08, 0x00}, std::nullopt}}, true, true, true, false},
        {"page 2/1 of length 3: W and P", Identify().set(0, 1), {{2, 1, {0x08, 0x00, 0x04}, std::nullopt}}, true, true,
         false, true},
        {"page 2/1 of length 0", identifyFlags, {{2, 1, {0x08, 0x00, 0x04}, 0}}, true, false, true, false},
        {"no page: identify bits ignored", identifyFlags, {}, true, false, true, false},
        {"identify flags", identifyFlags, {}, false, true, true, true},
        {"identify flags not valid", Identify().set(0, 1).bit(268, 5).bit(268, 6).bit(268, 15), {}, false, false,
         false, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        ParameterBench bench;
        bench.put(AC::ATTR_NAME_RAID1_WRITE_BUFFERING, "earlier");
        bench.put(AC::ATTR_NAME_PREDICTIVE_SPARE_REBUILD, "earlier");
        // Both settings are switched on in the parameters in every case, so whether they appear
        // depends on the support flags alone.
        bench.run(Parameters().set(5, 0x40).set(125, 0x80), c.identify, Subsystem(), featureBuffer(c.pages),
                  c.senseFeatureSupported);
        expectAttributes(bench, {{W, flag(W, c.w)}, {C, flag(C, c.c)}, {P, flag(P, c.p)}});
        // The two settings react differently to missing support: write buffering is removed, while
        // predictive spare rebuild below keeps whatever it held before.
        EXPECT_EQ(bench.value(AC::ATTR_NAME_RAID1_WRITE_BUFFERING),
                  c.w ? flag(AC::ATTR_NAME_RAID1_WRITE_BUFFERING, true) : ABSENT);
        EXPECT_EQ(bench.value(AC::ATTR_NAME_PREDICTIVE_SPARE_REBUILD),
                  c.p ? AC::ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED : "earlier");
    }
}

TEST(ControllerParameters, NotInRaidMode)
{
    ParameterBench bench;
    // Support is given and earlier values are seeded, so neither a lack of support nor an empty
    // start can explain what is missing afterwards.
    bench.support(AC::ATTR_NAME_FIRMWARE_SUPPORTS_INCONSISTENCY_EVENT_NOTIFICATION_CONTROL);
    bench.support(AC::ATTR_NAME_PCIE_RELAXED_ORDERING_SUPPORTED);
    bench.put(AC::ATTR_NAME_SURFACE_ANALYSIS_INCONSISTENCY_EVENT_NOTIFICATION, "earlier");
    bench.put(AC::ATTR_NAME_RAID1_WRITE_BUFFERING, "earlier");
    bench.put(AC::ATTR_NAME_FIRMWARE_REQUEST_COALESCING, "earlier");
    bench.put(AC::ATTR_NAME_ELEVATOR_SORT, "earlier");
    // A valid controller-mode field saying HBA mode.
    bench.controller->InitializeSupport(Identify().filled(300).set(292, 1).buffer(), noFeatures(), false);
    // The mode is taken from the identify data by the call before. If that had not worked, the run
    // would publish the RAID settings and the expectations would fail for a misleading reason.
    ASSERT_FALSE(bench.controller->isVelaArrayMode());
    bench.run(Parameters().set(120, 5).set(291, 1));
    // Outside RAID mode the settings fall into three groups. Three are removed, the elevator sort
    // is left as it was, and a rebuild priority is not published. The prompt time-out and relaxed
    // ordering do not depend on the mode and are still read from the parameters.
    expectAttributes(bench, {{AC::ATTR_NAME_SURFACE_ANALYSIS_INCONSISTENCY_EVENT_NOTIFICATION, ABSENT},
                             {AC::ATTR_NAME_RAID1_WRITE_BUFFERING, ABSENT},
                             {AC::ATTR_NAME_FIRMWARE_REQUEST_COALESCING, ABSENT},
                             {AC::ATTR_NAME_ELEVATOR_SORT, "earlier"},
                             {AC::ATTR_NAME_REBUILD_PRIORITY, ABSENT},
                             {AC::ATTR_NAME_POST_PROMPT_TIMEOUT, "5"},
                             {AC::ATTR_NAME_PCIE_RELAXED_ORDERING_PENDING,
                              AC::ATTR_VALUE_PCIE_RELAXED_ORDERING_PENDING_ENABLED}});
}

TEST(ControllerParameters, NoAttributeHoldsTheOptionRomPassword)
{
    ParameterBench bench;
    // Boot volumes are published as hex from bytes that lie shortly behind the password in the
    // same structure, so turning them on makes a wrong offset visible.
    bench.support(AC::ATTR_NAME_BOOT_VOLUME_SUPPORTED);
    // Recognisable bytes in the password member and nowhere else.
    bench.run(Parameters().text(136, "PwD!"));
    // Walks all attributes the device holds instead of a chosen few, so an attribute added later
    // is covered without changing this test.
    for (auto it = bench.device->beginAttribute(); it != bench.device->endAttribute(); ++it) {
        std::string const text = it->second.value.toString();
        EXPECT_EQ(text.find("PwD!"), std::string::npos) << it->first;
        // The same four bytes written in hex, the form in which the boot volumes are published.
        EXPECT_EQ(text.find("50774421"), std::string::npos) << it->first;
    }
}

// --- Drive write-cache policy ------------------------------------------------

TEST(DriveWriteCachePolicy, DecodesTheBitPairOfTheNamedClassAndUsage)
{
    // One byte per drive class, with two bits per usage: configured in bits 0-1, unconfigured in
    // bits 2-3 and HBA in bits 4-5. The first byte, 1Bh or 00 01 10 11b, therefore gives SAS HDD 3
    // (unchanged), 2 (disable) and 1 (enable).
    unsigned char policy[6] = {0x1B, 0x00, 0x00, 0x3C, 0x00, 0x00};
    struct Case {
        char const* name;
        char const* expected;
    };
    // The class and the usage are taken from the attribute's name, so the names choose both the
    // byte and the bit pair. A pair of 0 is the default policy.
    Case const cases[] = {
        {AC::ATTR_NAME_DWC_POLICY_SAS_HDD_CONFIGURED, AC::ATTR_VALUE_DWC_POLICY_DWC_UNCHANGED},
        {AC::ATTR_NAME_DWC_POLICY_SAS_HDD_UNCONFIGURED, AC::ATTR_VALUE_DWC_POLICY_DWC_DISABLE},
        {AC::ATTR_NAME_DWC_POLICY_SAS_HDD_HBA, AC::ATTR_VALUE_DWC_POLICY_DWC_ENABLE},
        {AC::ATTR_NAME_DWC_POLICY_SATA_SSD_CONFIGURED, AC::ATTR_VALUE_DWC_POLICY_DWC_DEFAULT},
        {AC::ATTR_NAME_DWC_POLICY_SATA_SSD_UNCONFIGURED, AC::ATTR_VALUE_DWC_POLICY_DWC_DEFAULT},
        {AC::ATTR_NAME_DWC_POLICY_SATA_SSD_HBA, AC::ATTR_VALUE_DWC_POLICY_DWC_DEFAULT},
        {AC::ATTR_NAME_DWC_POLICY_SAS_SSD_CONFIGURED, AC::ATTR_VALUE_DWC_POLICY_DWC_DEFAULT},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(DecodeDWCPolicy(c.name, policy), c.expected) << c.name;
    }
    // Puts 2, disable, into the HBA pair of the last byte and so checks the far end of both the
    // byte and the bit selection.
    policy[5] = 0x02 << 4;
    EXPECT_EQ(DecodeDWCPolicy(AC::ATTR_NAME_DWC_POLICY_NVME_SSD_HBA, policy), AC::ATTR_VALUE_DWC_POLICY_DWC_DISABLE);
}

// Checks two layers: the flags that tell which usages and classes have a policy, and the policy
// attributes that follow from them.
TEST(DriveWriteCachePolicy, SupportMatrix)
{
    std::string const S = "ATTR_NAME_DWC_POLICY_SUPPORTS_";
    struct Case {
        char const* what;
        // Put on the bench below as port support for RAID, mixed and HBA, as NVMe configuration
        // support and as mixed mode support.
        bool r, x, h, v, mixedMode;
        std::vector<std::string> supportsTrue;  // of CONFIGURED, UNCONFIGURED, HBA, NVME (SAS, SATA always)
        std::vector<std::string> published;     // policy attributes present afterwards
    };
    std::vector<std::string> const sasSata = {"SAS_HDD", "SAS_SSD", "SATA_HDD", "SATA_SSD"};
    // Joins every class with every usage into an attribute name, such as SAS_HDD and HBA into
    // ATTR_NAME_DWC_POLICY_SAS_HDD_HBA. The names are assembled as text, so they must follow the
    // vocabulary's spelling exactly.
    auto names = [](std::vector<std::string> const& classes, std::vector<std::string> const& usages) {
        std::vector<std::string> all;
        for (std::string const& usage : usages) {
            for (std::string const& driveClass : classes) {
                all.push_back("ATTR_NAME_DWC_POLICY_" + driveClass + "_" + usage);
            }
        }
        return all;
    };
    // RAID ports give the configured usage; mixed ports give configured and unconfigured. HBA
    // ports count only together with mixed mode, so the first case has no HBA policies although
    // its HBA port flag is on. NVMe adds two classes to each usage, but no usage of its own:
    // without port support its flag is true and nothing is published.
    Case const cases[] = {
        {"RAID only, HBA ports without mixed mode", true, false, true, false, false, {"CONFIGURED"},
         names(sasSata, {"CONFIGURED"})},
        {"mixed ports without RAID", false, true, false, false, true, {"CONFIGURED", "UNCONFIGURED"},
         names(sasSata, {"CONFIGURED", "UNCONFIGURED"})},
        {"HBA ports with NVMe", false, false, true, true, true, {"HBA", "NVME"},
         names({"SAS_HDD", "SAS_SSD", "SATA_HDD", "SATA_SSD", "NVME_HDD", "NVME_SSD"}, {"HBA"})},
        {"no port support", false, false, false, true, true, {"NVME"}, {}},
    };
    // All 18 names, six classes by three usages, so that the check below also finds policies that
    // should not be there.
    std::vector<std::string> const everyPolicy =
        names({"SAS_HDD", "SAS_SSD", "SATA_HDD", "SATA_SSD", "NVME_HDD", "NVME_SSD"}, {"CONFIGURED", "UNCONFIGURED", "HBA"});
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        ParameterBench bench;
        bench.support(AC::ATTR_NAME_DRIVE_WRITE_CACHE_POLICY_SUPPORT);
        bench.support(AC::ATTR_NAME_CONTROLLER_PORT_SUPPORTS_RAID, c.r);
        bench.support(AC::ATTR_NAME_CONTROLLER_PORT_SUPPORTS_MIXED, c.x);
        bench.support(AC::ATTR_NAME_CONTROLLER_PORT_SUPPORTS_HBA, c.h);
        bench.support(AC::ATTR_NAME_CONTROLLER_SUPPORTS_NVME_CONFIGURATION, c.v);
        bench.support(AC::ATTR_NAME_HBA_MIXED_MODE_SUPPORTED, c.mixedMode);
        // Gives the first policy byte a value other than 0. The values themselves are not checked
        // here, just which attributes exist.
        bench.run(Parameters().set(280, 0x1B));
        for (std::string const usage : {"CONFIGURED", "UNCONFIGURED", "HBA", "NVME", "SAS", "SATA"}) {
            // SAS and SATA are supported whatever the ports say, so no case lists them.
            bool const set = usage == "SAS" || usage == "SATA" ||
                             std::find(c.supportsTrue.begin(), c.supportsTrue.end(), usage) != c.supportsTrue.end();
            EXPECT_EQ(bench.value(S + usage), flag(S + usage, set)) << usage;
        }
        for (std::string const& name : everyPolicy) {
            bool const expected = std::find(c.published.begin(), c.published.end(), name) != c.published.end();
            EXPECT_EQ(bench.device->hasAttribute(name), expected) << name;
        }
        // The single attribute of older controllers must not appear next to the per-class
        // policies.
        EXPECT_EQ(bench.value(AC::ATTR_NAME_DRIVE_WRITE_CACHE), ABSENT);
    }
}

// Controllers without the per-class policy show one setting instead, and only if it is known that
// they lack the policy.
TEST(DriveWriteCachePolicy, SingleAttributeOfOlderControllers)
{
    struct Case {
        Identify identify;
        std::uint8_t driveFlags;
        std::string expected;
        bool supportKnown = true;  // false: the feature page that tells it went unread
    };
    // Bit 0 of parameter byte 125 enables the cache, but without logical drives it is published as
    // disabled whatever the bit says. Identify bit 14 at 184 suppresses the attribute, and so does
    // not knowing about policy support.
    Case const cases[] = {
        {Identify(), 0x01, AC::ATTR_VALUE_DRIVE_WRITE_CACHE_DISABLED},
        {Identify().set(0, 1), 0x01, AC::ATTR_VALUE_DRIVE_WRITE_CACHE_ENABLED},
        {Identify().set(0, 1), 0x00, AC::ATTR_VALUE_DRIVE_WRITE_CACHE_DISABLED},
        {Identify().set(0, 1).bit(184, 14), 0x01, ABSENT},
        {Identify().set(0, 1), 0x01, ABSENT, false},
    };
    for (Case const& c : cases) {
        ParameterBench bench;
        // Unknown is expressed by leaving the attribute off the device; setting it to false would
        // mean "known to be unsupported" and let the single setting be published.
        if (c.supportKnown) {
            bench.support(AC::ATTR_NAME_DRIVE_WRITE_CACHE_POLICY_SUPPORT, false);
        }
        bench.run(Parameters().set(125, c.driveFlags), c.identify);
        EXPECT_EQ(bench.value(AC::ATTR_NAME_DRIVE_WRITE_CACHE), c.expected);
        // The per-class support flags must stay away too, or the two schemes would be shown side
        // by side.
        EXPECT_EQ(bench.value(AC::ATTR_NAME_DWC_POLICY_SUPPORTS_SAS), ABSENT);
    }
}

} // namespace

}  // namespace ControllerSubsystemAndParametersTest
