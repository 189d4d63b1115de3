// Identify LEDs and their status on a simulated controller whose
// maintenance state the 16h writes change: which bytes the blink writes for
// each device kind and argument, which flag arrays it finds, the filter's
// refusals, and what the status read answers.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "storage/ControllerInfoTestSupport.h"
#include "command/cache/CommandCache.h"
#include "command/structures/LogicalDriveMap.h"
#include "core/MIRTModVocabulary.h"
#include "sim/controllers/MaintenanceState.h"
#include "storage/devices/logical/Array.h"
#include "storage/devices/enclosures/DriveCage.h"
#include "storage/devices/logical/LogicalDrive.h"
#include "storage/devices/drives/PhysicalDrive.h"
#include "storage/devices/controllers/Port.h"
#include "storage/operations/ReadDeviceLEDInfo.h"
#include "storage/devices/enclosures/StorageEnclosure.h"
#include "storage/operations/WriteDeviceBlink.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/AssociationVocabulary.h"
#include "storage/vocabulary/controller/ControllerFeatureVocabulary.h"
#include "storage/vocabulary/controller/ControllerIdentityVocabulary.h"
#include "storage/vocabulary/controller/ControllerModelVocabulary.h"
#include "storage/vocabulary/LogicalDriveVocabulary.h"
#include "storage/vocabulary/MaintenanceVocabulary.h"
#include "storage/vocabulary/PortVocabulary.h"
#include "storage/vocabulary/UnavailableOperationReasonVocabulary.h"
#include "core/tree/DeviceAssociation.h"

namespace IdentifyLedTest {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace PT = Interface::StorageMod::Port;
namespace OR = Interface::MIRTMod::OperationReturn;
using DevicePtr = Common::shared_ptr<Core::Device>;
using StorageTest::ControllerOnSimulator;
using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t BASE = 8;

// A controller of `units` drive numbers whose maintenance state the
// simulated controller keeps.
struct BlinkBench : ControllerOnSimulator {
    explicit BlinkBench(unsigned short units = 64) : ControllerOnSimulator(4, units), maintenance(*sim)
    {
        put(AC::ATTR_NAME_ADAPTER_TYPE, AC::ATTR_VALUE_ADAPTER_TYPE_VELA_ARRAY);
    }
    DevicePtr drive(unsigned short number, DevicePtr parent = DevicePtr())
    {
        DevicePtr drive(new Schema::PhysicalDrive("", number, Schema::PhysicalDrive::DRIVE_TYPE_DATA));
        (parent ? parent : device)->receive(drive);
        return drive;
    }
    Core::OperationReturn blink(DevicePtr target, std::map<std::string, std::string> const& arguments)
    {
        Common::shared_ptr<Core::DeviceOperation> blinking(new Operations::WriteDeviceBlink());
        for (auto const& argument : arguments) {
            blinking->SetArgument(Core::DeviceOperation::ArgumentEntry(
                Core::DeviceOperation::ACTION_VALUE,
                Core::DeviceOperation::Argument(argument.first, Core::AttributeValue(argument.second))));
        }
        return target->perform(blinking);
    }
    Bytes lastWritten() const
    {
        auto const written = maintenance.Written();
        return written.empty() ? Bytes() : written.back();
    }
    // The flag bytes of drives 0..count-1 at `offset` of the last write.
    Bytes flags(std::size_t count, std::size_t offset = BASE) const
    {
        Bytes const image = lastWritten();
        return image.size() < offset + count ? Bytes() : Bytes(image.begin() + offset, image.begin() + offset + count);
    }
    Sim::MaintenanceState maintenance;
};

Bytes only(std::size_t count, std::map<std::size_t, std::uint8_t> const& set)
{
    Bytes bytes(count, 0);
    for (auto const& entry : set) {
        bytes.at(entry.first) = entry.second;
    }
    return bytes;
}

TEST(IdentifyLeds, IntervalsAndTheBytesWritten)
{
    struct Case {
        char const* what;
        std::map<std::string, std::string> arguments;
        std::string status;
        std::uint32_t duration;  // written; 0: nothing written
    };
    std::vector<Case> const cases = {
        {"30 s", {{AC::ATTR_NAME_BLINK_INTERVAL, "30"}}, OR::ATTR_VALUE_STATUS_SUCCESS, 301},
        {"86400 s", {{AC::ATTR_NAME_BLINK_INTERVAL, "86400"}}, OR::ATTR_VALUE_STATUS_SUCCESS, 864001},
        {"absent: off", {}, OR::ATTR_VALUE_STATUS_SUCCESS, 1},
        {"a blank, 12, letters", {{AC::ATTR_NAME_BLINK_INTERVAL, " 12ab"}}, OR::ATTR_VALUE_STATUS_SUCCESS, 121},
        {"86401 refused", {{AC::ATTR_NAME_BLINK_INTERVAL, "86401"}}, OR::ATTR_VALUE_STATUS_ARGUMENT_INVALID, 0},
        {"-1 refused", {{AC::ATTR_NAME_BLINK_INTERVAL, "-1"}}, OR::ATTR_VALUE_STATUS_ARGUMENT_INVALID, 0},
        {"2^64 refused, not wrapped to a stop", {{AC::ATTR_NAME_BLINK_INTERVAL, "18446744073709551616"}},
         OR::ATTR_VALUE_STATUS_ARGUMENT_INVALID, 0},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        BlinkBench bench;
        DevicePtr const drive = bench.drive(5);
        Core::OperationReturn const result = bench.blink(drive, c.arguments);
        EXPECT_EQ(result.getValueFor(OR::ATTR_NAME_STATUS), c.status);
        if (c.duration == 0) {
            EXPECT_EQ(result.getValueFor(OR::ATTR_NAME_ARGUMENT_NAME), AC::ATTR_NAME_BLINK_INTERVAL);
            EXPECT_EQ(bench.count(0x17), 0u);
            EXPECT_EQ(bench.count(0x16), 0u);
            continue;
        }
        Bytes const written = bench.lastWritten();
        ASSERT_EQ(written.size(), 512u);
        EXPECT_EQ(Sim::Dword(written, 0), c.duration);
        EXPECT_EQ(Sim::Dword(written, 4), 0u);
        // A stop below an endless duration also marks the chosen drive.
        EXPECT_EQ(bench.flags(64), only(64, {{5, 1}}));
    }
}

TEST(IdentifyLeds, ConcatenateStopAndLoadTestBits)
{
    {
        SCOPED_TRACE("stop 2 and 3 while 2, 3 and 7 blink: 7 keeps blinking, times kept");
        BlinkBench bench;
        bench.maintenance.Reset(301, 50);
        for (std::size_t number : {2, 3, 7}) {
            bench.maintenance.SetFlag(BASE, number, 0x01);
        }
        bench.maintenance.SetFlag(BASE, 3, 0x05);  // load test B running too
        DevicePtr const cage(new Schema::DriveCage(0, 0, "1I", [&] {
            PhysicalDriveMap map(*bench.controller);
            map.set(2);
            map.set(3);
            return map;
        }()));
        bench.device->receive(cage);
        EXPECT_TRUE(static_cast<bool>(bench.blink(cage, {{AC::ATTR_NAME_BLINK_INTERVAL, "0"},
                                                          {AC::ATTR_NAME_CONCATENATE, AC::ATTR_VALUE_CONCATENATE_TRUE}})));
        EXPECT_EQ(bench.flags(64), only(64, {{3, 0x04}, {7, 0x01}}));
        EXPECT_EQ(Sim::Dword(bench.lastWritten(), 0), 301u);
        EXPECT_EQ(Sim::Dword(bench.lastWritten(), 4), 50u);
    }
    for (std::uint32_t sensed : {864001u, 301u}) {
        SCOPED_TRACE(sensed);
        BlinkBench bench;
        bench.maintenance.Reset(sensed, 9);
        bench.maintenance.SetFlag(BASE, 2, 0x01);
        bench.maintenance.SetFlag(BASE, 7, 0x03);  // load test A running too
        bench.blink(bench.drive(2), {{AC::ATTR_NAME_BLINK_INTERVAL, "0"}});
        if (sensed == 864001) {
            // Without end: only the chosen drive is stopped.
            EXPECT_EQ(bench.flags(64), only(64, {{7, 0x03}}));
            EXPECT_EQ(Sim::Dword(bench.lastWritten(), 0), 864001u);
            EXPECT_EQ(Sim::Dword(bench.lastWritten(), 4), 9u);
        } else {
            // A new duration 1 with the chosen drive marked; the others'
            // identify bits go, their load tests stay.
            EXPECT_EQ(bench.flags(64), only(64, {{2, 0x01}, {7, 0x02}}));
            EXPECT_EQ(Sim::Dword(bench.lastWritten(), 0), 1u);
            EXPECT_EQ(Sim::Dword(bench.lastWritten(), 4), 0u);
        }
    }
}

TEST(IdentifyLeds, WhereTheFlagArrayLies)
{
    {
        SCOPED_TRACE("200 units, extended offset 512, 712 bytes");
        BlinkBench bench(200);
        bench.maintenance.Reset(0, 0, 512, 712);
        bench.maintenance.SetFlag(BASE, 0, 0xEE);
        bench.blink(bench.drive(150), {{AC::ATTR_NAME_BLINK_INTERVAL, "1"}});
        Bytes const written = bench.lastWritten();
        ASSERT_EQ(written.size(), 712u);
        EXPECT_EQ(Bytes(written.begin() + 8, written.begin() + 264), Bytes(256, 0));
        EXPECT_EQ(bench.flags(200, 512), only(200, {{150, 1}}));
    }
    {
        SCOPED_TRACE("64 units with an extended offset: both places");
        BlinkBench bench(64);
        bench.maintenance.Reset(0, 0, 512, 600);
        bench.blink(bench.drive(9), {{AC::ATTR_NAME_BLINK_INTERVAL, "1"}});
        EXPECT_EQ(bench.flags(64), only(64, {{9, 1}}));
        EXPECT_EQ(bench.flags(64, 512), only(64, {{9, 1}}));
    }
    struct Broken {
        char const* what;
        unsigned short units;
        std::uint16_t offset;
        std::size_t length;
    };
    for (Broken const& c : std::vector<Broken>{{"200 units without an extended offset", 200, 0, 712},
                                                {"offset past the end", 200, 600, 712}}) {
        SCOPED_TRACE(c.what);
        BlinkBench bench(c.units);
        bench.maintenance.Reset(0, 0, c.offset, c.length);
        Core::OperationReturn const result = bench.blink(bench.drive(1), {{AC::ATTR_NAME_BLINK_INTERVAL, "1"}});
        EXPECT_EQ(result.getValueFor(OR::ATTR_NAME_STATUS), OR::ATTR_VALUE_STATUS_FAILURE);
        EXPECT_EQ(bench.count(0x16), 0u);
        Common::shared_ptr<Core::DeviceOperation> const status(new Operations::ReadDeviceLEDInfo());
        EXPECT_EQ(bench.device->perform(status).getValueFor(OR::ATTR_NAME_STATUS), OR::ATTR_VALUE_STATUS_FAILURE);
    }
}

TEST(IdentifyLeds, DriveSetsOfEachDevice)
{
    {
        SCOPED_TRACE("a SAS-family controller without drives still marks drive 0");
        BlinkBench bench;
        bench.put(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_SAS);
        bench.blink(bench.device, {{AC::ATTR_NAME_BLINK_INTERVAL, "5"}});
        EXPECT_EQ(bench.flags(64), only(64, {{0, 1}}));
    }
    for (char const* raid : {"", Interface::StorageMod::LogicalDrive::ATTR_VALUE_RAID_0,
                             Interface::StorageMod::LogicalDrive::ATTR_VALUE_RAID_5}) {
        SCOPED_TRACE(std::string("logical drive of RAID '") + raid + "'");
        BlinkBench bench;
        PhysicalDriveMap data(*bench.controller);
        data.set(1);
        data.set(2);
        PhysicalDriveMap spares(*bench.controller);
        spares.set(6);
        PhysicalDriveMap none(*bench.controller);
        DevicePtr const array(new Schema::Array(0, LogicalDriveMap(), data, none, spares, none, none, {},
                                                Schema::Array::ArraySpareType(), false));
        bench.device->receive(array);
        DevicePtr const logical(new Schema::LogicalDrive(0, ""));
        array->receive(logical);
        if (*raid != '\0') {
            logical->Receive(Core::Attribute(Interface::StorageMod::LogicalDrive::ATTR_NAME_RAID, Core::AttributeValue(raid)));
        }
        bench.blink(logical, {{AC::ATTR_NAME_BLINK_INTERVAL, "5"}});
        bool const spare = std::string(raid) == Interface::StorageMod::LogicalDrive::ATTR_VALUE_RAID_5;
        EXPECT_EQ(bench.flags(64), spare ? only(64, {{1, 1}, {2, 1}, {6, 1}}) : only(64, {{1, 1}, {2, 1}}));
        bench.blink(array, {{AC::ATTR_NAME_BLINK_INTERVAL, "5"}});
        EXPECT_EQ(bench.flags(64), only(64, {{1, 1}, {2, 1}, {6, 1}}));
    }
    {
        SCOPED_TRACE("an enclosure: every cage's drives");
        BlinkBench bench;
        DevicePtr const enclosure(new Schema::StorageEnclosure(1, "", "ENC"));
        bench.device->receive(enclosure);
        for (unsigned short number : {3, 40}) {
            PhysicalDriveMap installed(*bench.controller);
            installed.set(number);
            enclosure->receive(DevicePtr(new Schema::DriveCage(0, static_cast<unsigned char>(number), "1I", installed)));
        }
        bench.blink(enclosure, {{AC::ATTR_NAME_BLINK_INTERVAL, "5"}});
        EXPECT_EQ(bench.flags(64), only(64, {{3, 1}, {40, 1}}));
    }
}

std::string refusal(DevicePtr const& device)
{
    Operations::WriteDeviceBlink operation;
    Core::FilterReturn const answer = operation.pFilterImpl()->applyImpl(device);
    if (answer.isAllowed()) {
        return "";
    }
    return answer.getValueFor(Interface::MIRTMod::UnavailableOperationReason::ATTR_NAME_UNAVAILABLE_REASON) + "|" +
           answer.getValueFor("ATTR_NAME_UNAVAILABLE_REASON_COMMENT");
}

// A drive listed with the ports it is connected to.
void connect(DevicePtr const& drive, std::vector<DevicePtr> const& ports)
{
    Core::Device::AssociationPtr association(new Core::DeviceAssociation(PT::ASSOCIATION_PORT_DEVICE));
    for (DevicePtr const& port : ports) {
        association->receive(port);
    }
    drive->receive(association);
}

TEST(IdentifyLeds, TheNineRefusals)
{
    namespace R = Interface::StorageMod::UnavailableOperationReason;
    std::string const notApplicable = Interface::MIRTMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE;
    struct Case {
        char const* what;
        std::function<DevicePtr(BlinkBench&)> setUp;  // the device asked about
        std::string expected;
    };
    auto mixed = [](BlinkBench& b, char const* portMode) {
        b.put(AC::ATTR_NAME_HBA_MIXED_MODE_SUPPORTED, AC::ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE);
        DevicePtr port(new Schema::Port("", 0));
        b.device->receive(port);
        port->Receive(Core::Attribute(PT::ATTR_NAME_PORT_MODE, Core::AttributeValue(portMode)));
        return port;
    };
    std::vector<Case> const cases = {
        {"no controller above",
         [](BlinkBench&) { return DevicePtr(new Schema::StorageEnclosure(1, "", "LOOSE")); },
         notApplicable + "|Parent controller not found - probably an HBA."},
        {"activation running",
         [](BlinkBench& b) {
             b.put(AC::ATTR_NAME_OFA_STATUS, AC::ATTR_VALUE_OFA_STATUS_FLUSHING);
             return b.device;
         },
         "ATTR_VALUE_UNAVAILABLE_REASON_OFA_ACTIVE|The controller is performing Online Firmware Activation or delay <= 1 "
         "minute, config changes are disabled."},
        {"HBA-mode LEDs allow even in HBA mode",
         [](BlinkBench& b) {
             b.put(AC::ATTR_NAME_HBA_MODE_LED_SUPPORT, AC::ATTR_VALUE_HBA_MODE_LED_SUPPORT_TRUE);
             b.put(AC::ATTR_NAME_CONTROLLER_MODE, AC::ATTR_VALUE_CONTROLLER_MODE_HBA);
             return b.device;
         },
         ""},
        {"another adapter type",
         [](BlinkBench& b) {
             b.put(AC::ATTR_NAME_ADAPTER_TYPE, "ATTR_VALUE_ADAPTER_TYPE_OTHER");
             return b.device;
         },
         notApplicable + "|Top level device must be a Vela RAID/HBA controller or support HBA mode blinking."},
        {"HBA mode",
         [](BlinkBench& b) {
             b.put(AC::ATTR_NAME_CONTROLLER_MODE, AC::ATTR_VALUE_CONTROLLER_MODE_HBA);
             return b.device;
         },
         std::string(R::ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_IN_HBA_MODE) + "|Cannot blink LEDs in HBA mode"},
        {"HBA mode after the next reboot",
         [](BlinkBench& b) {
             b.put(AC::ATTR_NAME_PENDING_CONTROLLER_MODE, AC::ATTR_VALUE_PENDING_CONTROLLER_MODE_HBA);
             return b.device;
         },
         std::string(R::ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_IN_PENDING_HBA_MODE) +
             "|Cannot blink LEDs if the controller is scheduled to be in HBA mode after the next reboot"},
        {"mixed mode without ports",
         [](BlinkBench& b) {
             b.put(AC::ATTR_NAME_HBA_MIXED_MODE_SUPPORTED, AC::ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE);
             return b.device;
         },
         std::string(R::ATTR_VALUE_UNAVAILABLE_REASON_ALL_PORTS_IN_HBA_MODE) + "|Cannot blink LEDs if all ports are in HBA mode"},
        {"a drive without a port",
         [mixed](BlinkBench& b) {
             mixed(b, PT::ATTR_VALUE_PORT_MODE_VELAARRAY);
             return b.drive(3);
         },
         std::string(R::ATTR_VALUE_UNAVAILABLE_REASON_UNKNOWN_PORT_MODE) + "|Cannot determine mode for associated port."},
        {"a drive on an array port and an HBA port",
         [mixed](BlinkBench& b) {
             DevicePtr const arrayPort = mixed(b, PT::ATTR_VALUE_PORT_MODE_VELAARRAY);
             DevicePtr const hbaPort(new Schema::Port("", 1));
             b.device->receive(hbaPort);
             hbaPort->Receive(Core::Attribute(PT::ATTR_NAME_PORT_MODE, Core::AttributeValue(PT::ATTR_VALUE_PORT_MODE_HBA)));
             DevicePtr const drive = b.drive(3);
             connect(drive, {arrayPort, hbaPort});
             return drive;
         },
         std::string(R::ATTR_VALUE_UNAVAILABLE_REASON_PORT_IN_HBA_MODE) + "|Device is connected to HBA mode port"},
        {"a drive on an array port",
         [mixed](BlinkBench& b) {
             DevicePtr const drive = b.drive(3);
             connect(drive, {mixed(b, PT::ATTR_VALUE_PORT_MODE_MIXED)});
             return drive;
         },
         ""},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        BlinkBench bench;
        DevicePtr const device = c.setUp(bench);
        EXPECT_EQ(refusal(device), c.expected);
    }
}

TEST(IdentifyLeds, MixedModeLeavesOutDrivesBehindHbaPorts)
{
    BlinkBench bench;
    bench.put(AC::ATTR_NAME_HBA_MIXED_MODE_SUPPORTED, AC::ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE);
    DevicePtr const hbaPort(new Schema::Port("", 0));
    bench.device->receive(hbaPort);
    hbaPort->Receive(Core::Attribute(PT::ATTR_NAME_PORT_MODE, Core::AttributeValue(PT::ATTR_VALUE_PORT_MODE_HBA)));
    connect(bench.drive(2), {hbaPort});
    bench.drive(5);
    PhysicalDriveMap installed(*bench.controller);
    for (unsigned number : {2u, 5u, 9u}) {  // no drive carries number 9
        installed.set(number);
    }
    DevicePtr const cage(new Schema::DriveCage(0, 0, "1I", installed));
    bench.device->receive(cage);
    bench.blink(cage, {{AC::ATTR_NAME_BLINK_INTERVAL, "5"}});
    EXPECT_EQ(bench.flags(64), only(64, {{5, 1}, {9, 1}}));
}

TEST(IdentifyLeds, StatusRead)
{
    BlinkBench bench(300);
    bench.maintenance.Reset(301, 120, 512, 812);
    bench.maintenance.SetFlag(512, 3, 0x01);
    bench.maintenance.SetFlag(512, 10, 0x02);
    bench.maintenance.SetFlag(512, 290, 0x04);
    std::string const handle = static_cast<ConcreteSCSIDevice&>(*bench.controller).handle();
    SetCommandCacheState(true);
    SetDefaultCacheFlag(true);
    InsertCacheState(handle);
    Common::shared_ptr<Core::DeviceOperation> const status(new Operations::ReadDeviceLEDInfo());
    Core::OperationReturn const result = bench.device->perform(status);
    unsigned const first = bench.count(0x17);
    bench.device->perform(status);
    SetCommandCacheState(false);
    EXPECT_EQ(bench.count(0x17), first + 1) << "the status is never taken from the cache";
    EXPECT_EQ(result.getValueFor("ATTR_NAME_IDENTIFY_ORIGINAL_DURATION"), "301");
    EXPECT_EQ(result.getValueFor("ATTR_NAME_IDENTIFY_ELAPSED_DURATION"), "120");
    EXPECT_EQ(result.getValueFor("ATTR_NAME_NUM_DEVICES_IDENTIFYING"), "3");
    EXPECT_EQ(result.getValueFor("ATTR_NAME_IDENTIFYING_DEVICE_NUMBERS"), "3,10,290");

    BlinkBench quiet(16);
    Core::OperationReturn const none = quiet.device->perform(status);
    EXPECT_EQ(none.getValueFor("ATTR_NAME_IDENTIFY_ORIGINAL_DURATION"), "0");
    EXPECT_FALSE(none.hasAttribute("ATTR_NAME_IDENTIFY_ELAPSED_DURATION"));
    EXPECT_EQ(none.getValueFor("ATTR_NAME_NUM_DEVICES_IDENTIFYING"), "0");
    EXPECT_FALSE(none.hasAttribute("ATTR_NAME_IDENTIFYING_DEVICE_NUMBERS"));

    BlinkBench both(16);
    both.blink(both.drive(4), {{AC::ATTR_NAME_BLINK_INTERVAL, "30"}});
    Core::OperationReturn const after = both.device->perform(status);
    EXPECT_EQ(after.getValueFor("ATTR_NAME_IDENTIFY_ORIGINAL_DURATION"), "301");
    EXPECT_EQ(after.getValueFor("ATTR_NAME_IDENTIFYING_DEVICE_NUMBERS"), "4");
}

} // namespace

}  // namespace IdentifyLedTest
