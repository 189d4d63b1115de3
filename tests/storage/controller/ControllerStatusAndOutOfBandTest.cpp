// The controller information read's surface-analysis, MNP and out-of-band
// publishers, called directly on a controller whose commands reach a
// simulated controller.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "storage/ControllerInfoTestSupport.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/controller/ControllerModelVocabulary.h"

namespace ControllerStatusAndOutOfBandTest {

namespace {

using namespace StorageTest;
using Attributes = std::map<std::string, std::string>;
namespace AC = Interface::StorageMod::ArrayController;

using Surface = StructureImage<_SURFACE_STATUS, 7168>;
using Mnp = StructureImage<_MNP_STATUS, 16>;

// Stands for an attribute the device does not hold. It is compared as text with what the bench's
// value() returns, so the spelling has to match what that call gives for a missing attribute.
std::string const ABSENT = "<absent>";

// Each case seeds all six attributes with a marker before the publisher runs, so the outcome tells
// three things apart: removed (ABSENT), rewritten (a new value) and left alone (the marker
// itself).
TEST(ControllerSurfaceStatus, DelayModeAndParallelScan)
{
    // Kept as strings because the same text serves twice, as the key in the expected map and as
    // the argument from which flag() builds the TRUE or FALSE value of that attribute.
    std::string const parallel = AC::ATTR_NAME_PARALLEL_SURFACE_SCAN_SUPPORTED;
    std::string const aggressive = AC::ATTR_NAME_SURFACE_ANALYSIS_MODE_AGGRESSIVE;
    struct Case {
        char const* what;
        Identify identify;
        Surface surface;
        // A case lists just the attributes it is about. "delay 25", for instance, says nothing of
        // the extended delay, so a change in an unlisted attribute has to be looked for in another
        // case.
        Attributes expected;
    };
    // The delay is the two bytes at 100. The extended attribute shows it as it is and the older
    // one a tenth, rounded down: 25 gives 2, 65535 gives 6553, and 1 gives 0 while also turning
    // the aggressive mode on. Parallel scan takes a reported length (at 1430) of 1448, as 1447 is
    // refused, and a maximum (byte 1446) above one drive; byte 1447 is the current count. With
    // identify bit 11 at 184 set, four attributes are removed and the other two keep their earlier
    // values.
    Case const cases[] = {
        {"delay 0", Identify(), Surface(),
         {{AC::ATTR_NAME_SURFACE_ANALYSIS_DELAY_EXTENDED, "0"},
          {AC::ATTR_NAME_SURFACE_ANALYSIS_DELAY, "0"},
          {aggressive, flag(aggressive, false)},
          {parallel, flag(parallel, false)},
          {AC::ATTR_NAME_CURRENT_PARALLEL_SURFACE_SCAN_COUNT, ABSENT}}},
        {"delay 1 is aggressive", Identify(), Surface().put(100, 1, 2),
         {{AC::ATTR_NAME_SURFACE_ANALYSIS_DELAY_EXTENDED, "1"},
          {AC::ATTR_NAME_SURFACE_ANALYSIS_DELAY, "0"},
          {aggressive, flag(aggressive, true)}}},
        {"delay 25", Identify(), Surface().put(100, 25, 2),
         {{AC::ATTR_NAME_SURFACE_ANALYSIS_DELAY, "2"}, {aggressive, flag(aggressive, false)}}},
        {"delay 65535", Identify(), Surface().put(100, 65535, 2),
         {{AC::ATTR_NAME_SURFACE_ANALYSIS_DELAY_EXTENDED, "65535"}, {AC::ATTR_NAME_SURFACE_ANALYSIS_DELAY, "6553"}}},
        {"limits beyond the reported length", Identify(), Surface().put(1430, 1447, 4).set(1446, 4).set(1447, 2),
         {{parallel, flag(parallel, false)}, {AC::ATTR_NAME_MAX_PARALLEL_SURFACE_SCAN_COUNT, ABSENT}}},
        {"one drive at most", Identify(), Surface().put(1430, 1448, 4).set(1446, 1),
         {{parallel, flag(parallel, false)}}},
        {"parallel scan", Identify(), Surface().put(1430, 1448, 4).set(1446, 2).set(1447, 1),
         {{parallel, flag(parallel, true)},
          {AC::ATTR_NAME_CURRENT_PARALLEL_SURFACE_SCAN_COUNT, "1"},
          {AC::ATTR_NAME_MAX_PARALLEL_SURFACE_SCAN_COUNT, "2"}}},
        {"alternate delay algorithm: only removals", Identify().bit(184, 11),
         Surface().put(100, 25, 2).put(1430, 1448, 4).set(1446, 2),
         {{AC::ATTR_NAME_SURFACE_ANALYSIS_DELAY, ABSENT},
          {parallel, ABSENT},
          {AC::ATTR_NAME_CURRENT_PARALLEL_SURFACE_SCAN_COUNT, ABSENT},
          {AC::ATTR_NAME_MAX_PARALLEL_SURFACE_SCAN_COUNT, ABSENT},
          {AC::ATTR_NAME_SURFACE_ANALYSIS_DELAY_EXTENDED, "earlier"},
          {aggressive, "earlier"}}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        // A new controller per case keeps attributes published by one case from satisfying, or
        // spoiling, the expectations of the next.
        ControllerOnSimulator bench;
        for (std::string const name :
             {AC::ATTR_NAME_SURFACE_ANALYSIS_DELAY, AC::ATTR_NAME_SURFACE_ANALYSIS_DELAY_EXTENDED,
              AC::ATTR_NAME_SURFACE_ANALYSIS_MODE_AGGRESSIVE, AC::ATTR_NAME_PARALLEL_SURFACE_SCAN_SUPPORTED,
              AC::ATTR_NAME_CURRENT_PARALLEL_SURFACE_SCAN_COUNT, AC::ATTR_NAME_MAX_PARALLEL_SURFACE_SCAN_COUNT}) {
            // The marker is a text the publisher has no reason to write, so finding it afterwards
            // proves that the attribute was not touched.
            bench.put(name, "earlier");
        }
        // The publisher gets the two images directly and no command is involved, so a case fully
        // decides its input through the bytes it sets; bytes it leaves out keep the image's
        // initial content.
        bench.operation.publishSurfaceStatusInfo(*bench.device, c.identify.buffer(), c.surface.buffer());
        expectAttributes(bench, c.expected);
    }
}

// The delay is published when the controller is either software RAID or VOD capable, and removed
// otherwise. With no logical drives the device's own figure is not used and 60 is published
// instead.
TEST(ControllerMonitoringStatus, MnpDelay)
{
    struct Case {
        char const* what;
        bool softwareRaid;
        bool vod;
        Identify identify;
        // Goes into the MNP image as two bytes at offset 4. A delay of 0 is a real value: with
        // three logical drives it is published as "0" and not replaced by 60.
        std::uint16_t delay;
        std::string expected;
    };
    // Identify byte 0 is the logical drive count, and FFh there sends the reader to the two-byte
    // extended count at 154. So FFh with an extended count of 0 means no drives and gives 60
    // although the delay is 5, while FFh with 300 gives the delay itself, 7.
    Case const cases[] = {
        {"neither software RAID nor VOD", false, false, Identify().set(0, 3), 5, ABSENT},
        {"software RAID, no logical drive", true, false, Identify(), 5, "60"},
        {"VOD, three logical drives", false, true, Identify().set(0, 3), 0, "0"},
        {"VOD, extended count 0", false, true, Identify().set(0, 0xFF), 5, "60"},
        {"VOD, extended count 300", false, true, Identify().set(0, 0xFF).put(154, 300, 2), 7, "7"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        ControllerOnSimulator bench;
        // Without this seed the first case could not tell a removed attribute from one that was
        // never written.
        bench.put(AC::ATTR_NAME_MNP_DELAY, "earlier");
        // Both flags are put on the device before the call because the publisher is handed no
        // other source for them: its arguments are the device and the two images.
        bench.put(AC::ATTR_NAME_IS_SOFTWARE_RAID, flag(AC::ATTR_NAME_IS_SOFTWARE_RAID, c.softwareRaid));
        bench.put(AC::ATTR_NAME_VOD_SUPPORTED, flag(AC::ATTR_NAME_VOD_SUPPORTED, c.vod));
        // The temporary image lives until the end of this full expression, so its buffer stays
        // usable for the whole call. Keeping the buffer for later use would need a named image.
        bench.operation.publishMNPStatusInfo(*bench.device, c.identify.buffer(), Mnp().put(4, c.delay, 2).buffer());
        EXPECT_EQ(bench.value(AC::ATTR_NAME_MNP_DELAY), c.expected);
    }
}

// --- Out-of-band management ---------------------------------------------------

constexpr Sim::BmicKey I2C_INFO_KEY = Sim::SENSE_I2C_INFO_KEY;
constexpr Sim::BmicKey MCTP_INFO_KEY = Sim::SENSE_MCTP_INFO_KEY;

// Pads a command answer with zeros to 256 bytes, so a case writes out just the leading bytes it
// cares about and the rest reads as 0. The head may hold at most 256 bytes, since the copy goes by
// the head's length.
std::vector<std::uint8_t> answer(std::vector<std::uint8_t> const& head)
{
    std::vector<std::uint8_t> bytes(256, 0);
    std::copy(head.begin(), head.end(), bytes.begin());
    return bytes;
}

// A controller with out-of-band messaging, I2C and MCTP all supported and
// enabled (unless a case says otherwise) and an earlier visit's attributes.
struct OutOfBandBench : ControllerOnSimulator {
    // The flags come first because the publisher decides from them which commands to send. The
    // second list holds attributes that should be either cleared or left alone. For a seeded
    // attribute ABSENT means that it was removed; for one not in the list, such as the I2C
    // address, it means just that nothing was written.
    OutOfBandBench()
    {
        for (std::string const name :
             {AC::ATTR_NAME_OOB_MESSAGING_INTERFACE_SUPPORTED, AC::ATTR_NAME_CONTROLLER_I2C_GET_SUPPORTED,
              AC::ATTR_NAME_CONTROLLER_I2C_ENABLED, AC::ATTR_NAME_CONTROLLER_MCTP_GET_SUPPORTED,
              AC::ATTR_NAME_CONTROLLER_MCTP_ENABLED}) {
            put(name, flag(name, true));
        }
        for (std::string const name :
             {AC::ATTR_NAME_OOB_ACTIVE_MESSAGING_INTERFACE, AC::ATTR_NAME_OOB_I2C_ACTIVE_SLAVE_ADDRESS,
              AC::ATTR_NAME_OOB_I2C_ACTIVE_PBSI_CLOCK_SPEED, AC::ATTR_NAME_OOB_I2C_PENDING_MCTP_USE_STATIC_EIDS,
              AC::ATTR_NAME_OOB_I2C_PENDING_SLAVE_ADDRESS, AC::ATTR_NAME_CONTROLLER_I2C_CLOCK_SPEED,
              AC::ATTR_NAME_CONTROLLER_MCTP_EID}) {
            put(name, "earlier");
        }
    }
    // Counts the commands that reached the simulator under this key, which separates "was not
    // asked" from "was asked, but nothing came of it".
    unsigned reads(Sim::BmicKey const& key) const { return sim->Count(key); }
};

// The active and the pending side are decoded by the same pattern from two four-byte groups of one
// answer, so the cases mix different interfaces on the two sides to show that neither influences
// the other.
TEST(ControllerOutOfBand, MessagingInterfaceSides)
{
    // The value texts of the two sides differ in this prefix alone, so a decoder that mixed up the
    // sides would be caught by the text.
    std::string const A = "ATTR_VALUE_OOB_I2C_ACTIVE_";
    std::string const P = "ATTR_VALUE_OOB_I2C_PENDING_";
    struct Case {
        char const* what;
        // Bytes 0 to 2 are the active side's interface code, settings and slave address, and bytes
        // 4 to 6 the same for the pending side. Bytes 3 and 7 carry values in one case (77h and
        // 99h) that must not show up anywhere.
        std::vector<std::uint8_t> interface;  // bytes 0-7
        Attributes expected;
    };
    // Codes are 1 for PBSI, 2 for MCTP and FFh for disabled. Details of a side are cleared before
    // its code is looked at: code 3 leaves the interface and address as they were, yet the clock
    // speed is gone. In a PBSI settings byte, 0Dh has bit 3 set and shows clock stretching while
    // 03h does not. In an MCTP one, notify and channel enabled are inverted: 00h gives TRUE for
    // both, 14h FALSE. Addresses come out in decimal, 80h as "128".
    Case const cases[] = {
        {"active code 3: nothing of the active side, details cleared", {3, 0x0D, 0x40, 0, 0xFF, 0, 0, 0},
         {{AC::ATTR_NAME_OOB_ACTIVE_MESSAGING_INTERFACE, "earlier"},
          {AC::ATTR_NAME_OOB_I2C_ACTIVE_SLAVE_ADDRESS, "earlier"},
          {AC::ATTR_NAME_OOB_I2C_ACTIVE_PBSI_CLOCK_SPEED, ABSENT},
          {AC::ATTR_NAME_OOB_I2C_PENDING_MCTP_USE_STATIC_EIDS, ABSENT},
          {AC::ATTR_NAME_OOB_PENDING_MESSAGING_INTERFACE, "ATTR_VALUE_OOB_PENDING_MESSAGING_INTERFACE_DISABLE"},
          {AC::ATTR_NAME_OOB_I2C_PENDING_SLAVE_ADDRESS, "earlier"}}},
        {"active PBSI 0Dh, pending MCTP 14h", {1, 0x0D, 0x80, 0x77, 2, 0x14, 0x22, 0x99},
         {{AC::ATTR_NAME_OOB_ACTIVE_MESSAGING_INTERFACE, "ATTR_VALUE_OOB_ACTIVE_MESSAGING_INTERFACE_PBSI"},
          {AC::ATTR_NAME_OOB_I2C_ACTIVE_PBSI_CLOCK_SPEED, A + "PBSI_CLOCK_SPEED_UNKNOWN"},
          {AC::ATTR_NAME_OOB_I2C_ACTIVE_PBSI_CLOCK_STRETCHING, A + "PBSI_CLOCK_STRETCHING_TRUE"},
          {AC::ATTR_NAME_OOB_I2C_ACTIVE_SLAVE_ADDRESS, "128"},
          {AC::ATTR_NAME_OOB_I2C_ACTIVE_MCTP_SMBUS_DEVICE_TYPE, ABSENT},
          {AC::ATTR_NAME_OOB_PENDING_MESSAGING_INTERFACE, "ATTR_VALUE_OOB_PENDING_MESSAGING_INTERFACE_MCTP"},
          {AC::ATTR_NAME_OOB_I2C_PENDING_MCTP_SMBUS_DEVICE_TYPE, P + "MCTP_SMBUS_DEVICE_TYPE_DEFAULT"},
          {AC::ATTR_NAME_OOB_I2C_PENDING_MCTP_VDM_DISCOVERY_NOTIFY, P + "MCTP_VDM_DISCOVERY_NOTIFY_FALSE"},
          {AC::ATTR_NAME_OOB_I2C_PENDING_MCTP_USE_STATIC_EIDS, P + "MCTP_USE_STATIC_EIDS_FALSE"},
          {AC::ATTR_NAME_OOB_I2C_PENDING_MCTP_SMBUS_CHANNEL_ENABLED, P + "MCTP_SMBUS_CHANNEL_ENABLED_FALSE"},
          {AC::ATTR_NAME_OOB_I2C_PENDING_SLAVE_ADDRESS, "34"}}},
        {"active MCTP 00h, pending PBSI 400 kHz", {2, 0x00, 0x10, 0, 1, 0x03, 0x11, 0},
         {{AC::ATTR_NAME_OOB_I2C_ACTIVE_PBSI_CLOCK_SPEED, ABSENT},
          {AC::ATTR_NAME_OOB_I2C_ACTIVE_MCTP_SMBUS_DEVICE_TYPE, A + "MCTP_SMBUS_DEVICE_TYPE_DEFAULT"},
          {AC::ATTR_NAME_OOB_I2C_ACTIVE_MCTP_VDM_DISCOVERY_NOTIFY, A + "MCTP_VDM_DISCOVERY_NOTIFY_TRUE"},
          {AC::ATTR_NAME_OOB_I2C_ACTIVE_MCTP_USE_STATIC_EIDS, A + "MCTP_USE_STATIC_EIDS_FALSE"},
          {AC::ATTR_NAME_OOB_I2C_ACTIVE_MCTP_SMBUS_CHANNEL_ENABLED, A + "MCTP_SMBUS_CHANNEL_ENABLED_TRUE"},
          {AC::ATTR_NAME_OOB_I2C_ACTIVE_SLAVE_ADDRESS, "16"},
          {AC::ATTR_NAME_OOB_I2C_PENDING_PBSI_CLOCK_SPEED, P + "PBSI_CLOCK_SPEED_400KHZ"},
          {AC::ATTR_NAME_OOB_I2C_PENDING_PBSI_CLOCK_STRETCHING, P + "PBSI_CLOCK_STRETCHING_FALSE"}}},
        {"both disabled", {0xFF, 0x0B, 0x10, 0, 0xFF, 0x0B, 0x10, 0},
         {{AC::ATTR_NAME_OOB_ACTIVE_MESSAGING_INTERFACE, "ATTR_VALUE_OOB_ACTIVE_MESSAGING_INTERFACE_DISABLE"},
          {AC::ATTR_NAME_OOB_I2C_ACTIVE_PBSI_CLOCK_SPEED, ABSENT},
          {AC::ATTR_NAME_OOB_I2C_ACTIVE_SLAVE_ADDRESS, "earlier"},
          {AC::ATTR_NAME_OOB_I2C_PENDING_SLAVE_ADDRESS, "earlier"}}},
        {"unknown interface", {0, 0x0B, 0x10, 0, 0, 0, 0, 0},
         {{AC::ATTR_NAME_OOB_ACTIVE_MESSAGING_INTERFACE, "ATTR_VALUE_OOB_ACTIVE_MESSAGING_INTERFACE_UNKNOWN"},
          {AC::ATTR_NAME_OOB_I2C_ACTIVE_SLAVE_ADDRESS, "earlier"}}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        OutOfBandBench bench;
        // The answer has to be in place before the publisher runs, because the publisher itself
        // sends the command and decodes whatever the simulator returns at that moment.
        bench.sim->SetAnswer(Sim::SENSE_OOB_MESSAGE_INTERFACE_KEY, answer(c.interface));
        bench.operation.publishOOBInfo(*bench.controller);
        expectAttributes(bench, c.expected);
    }
}

// The three reads run in a fixed order: messaging interface, I2C, MCTP. A read that fails ends the
// chain, while one that is merely unsupported or disabled is skipped and the later ones still take
// place.
TEST(ControllerOutOfBand, I2cAndMctpInformation)
{
    struct Case {
        char const* what;
        // Flags named here are turned off after the bench has turned them on, so a case states
        // just how it departs from a fully capable controller.
        std::vector<std::string> unsupported;  // flags set FALSE
        std::string name;                      // controller name
        std::optional<Sim::BmicKey> failing;
        // The failing command itself is counted: a failed interface read gives 1, 0, 0 and a
        // failed I2C read 1, 1, 0.
        unsigned interfaceReads, i2cReads, mctpReads;
        Attributes expected;
    };
    std::string const kesh = AC::ATTR_VALUE_CONTROLLER_NAME_KESH_8I;
    // The I2C answer 80h, 0Ah becomes address 128, 100 kHz and clock stretching enabled; the MCTP
    // answer 9, 1, 2, 3 becomes EID, bus, device and function in that order. A controller named
    // Kesh is asked for I2C data even with both I2C flags off, whereas for a controller without
    // that name the disabled flag alone is enough to skip the read.
    Case const cases[] = {
        {"everything read", {}, "", std::nullopt, 1, 1, 1,
         {{AC::ATTR_NAME_CONTROLLER_I2C_CLOCK_SPEED, "ATTR_VALUE_CONTROLLER_I2C_CLOCK_SPEED_100KHZ"},
          {AC::ATTR_NAME_CONTROLLER_I2C_ADDRESS, "128"},
          {AC::ATTR_NAME_CONTROLLER_I2C_CLOCK_STRETCHING, AC::ATTR_VALUE_CONTROLLER_I2C_CLOCK_STRETCHING_ENABLED},
          {AC::ATTR_NAME_CONTROLLER_MCTP_EID, "9"},
          {AC::ATTR_NAME_CONTROLLER_MCTP_BUS, "1"},
          {AC::ATTR_NAME_CONTROLLER_MCTP_DEVICE, "2"},
          {AC::ATTR_NAME_CONTROLLER_MCTP_FUNCTION, "3"}}},
        {"failed interface read suppresses the rest", {}, "", Sim::SENSE_OOB_MESSAGE_INTERFACE_KEY, 1, 0, 0,
         {{AC::ATTR_NAME_OOB_I2C_ACTIVE_PBSI_CLOCK_SPEED, "earlier"},
          {AC::ATTR_NAME_CONTROLLER_I2C_CLOCK_SPEED, "earlier"},
          {AC::ATTR_NAME_CONTROLLER_MCTP_EID, "earlier"}}},
        {"failed I2C read suppresses MCTP", {}, "", I2C_INFO_KEY, 1, 1, 0,
         {{AC::ATTR_NAME_CONTROLLER_I2C_ADDRESS, ABSENT}, {AC::ATTR_NAME_CONTROLLER_MCTP_EID, "earlier"}}},
        {"no messaging interface: I2C and MCTP only", {AC::ATTR_NAME_OOB_MESSAGING_INTERFACE_SUPPORTED}, "",
         std::nullopt, 0, 1, 1, {{AC::ATTR_NAME_OOB_I2C_ACTIVE_PBSI_CLOCK_SPEED, "earlier"}}},
        {"I2C disabled, not a Kesh", {AC::ATTR_NAME_CONTROLLER_I2C_ENABLED}, "", std::nullopt, 1, 0, 1,
         {{AC::ATTR_NAME_CONTROLLER_I2C_CLOCK_SPEED, "earlier"}}},
        {"I2C disabled on a Kesh", {AC::ATTR_NAME_CONTROLLER_I2C_ENABLED, AC::ATTR_NAME_CONTROLLER_I2C_GET_SUPPORTED},
         kesh, std::nullopt, 1, 1, 1, {{AC::ATTR_NAME_CONTROLLER_I2C_ADDRESS, "128"}}},
        {"MCTP get unsupported", {AC::ATTR_NAME_CONTROLLER_MCTP_GET_SUPPORTED}, "", std::nullopt, 1, 1, 0,
         {{AC::ATTR_NAME_CONTROLLER_MCTP_EID, "earlier"}}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        OutOfBandBench bench;
        for (std::string const& name : c.unsupported) {
            bench.put(name, flag(name, false));
        }
        // An empty name leaves the name attribute unset, so the other cases also cover a
        // controller whose name is not known.
        if (!c.name.empty()) {
            bench.put(AC::ATTR_NAME_CONTROLLER_NAME, c.name);
        }
        // All three answers are set for every case, including those that expect no read. A command
        // sent by mistake would then get a good answer and be noticed by the count and the
        // published values.
        bench.sim->SetAnswer(Sim::SENSE_OOB_MESSAGE_INTERFACE_KEY, answer({1, 0x0A, 0x20, 0, 1, 0x0A, 0x20, 0}));
        bench.sim->SetAnswer(I2C_INFO_KEY, answer({0x80, 0x0A}));
        bench.sim->SetAnswer(MCTP_INFO_KEY, answer({9, 1, 2, 3}));
        if (c.failing) {
            bench.sim->FailAnswer(*c.failing);
        }
        bench.operation.publishOOBInfo(*bench.controller);
        // The counts are checked along with the attributes, since an attribute that kept its
        // earlier value could also come from a read whose answer was dropped.
        EXPECT_EQ(bench.reads(Sim::SENSE_OOB_MESSAGE_INTERFACE_KEY), c.interfaceReads);
        EXPECT_EQ(bench.reads(I2C_INFO_KEY), c.i2cReads);
        EXPECT_EQ(bench.reads(MCTP_INFO_KEY), c.mctpReads);
        expectAttributes(bench, c.expected);
    }
}

// A speed code without a name leaves the clock speed as it was instead of removing it, while the
// rest of the same answer is still published: 05h, 05h gives address 5 and, with bit 3 clear,
// clock stretching disabled.
TEST(ControllerOutOfBand, I2cClockSpeedWithoutAName)
{
    OutOfBandBench bench;
    // Takes the messaging interface read out of the picture, so that what is seen here comes from
    // the I2C answer.
    bench.put(AC::ATTR_NAME_OOB_MESSAGING_INTERFACE_SUPPORTED, flag(AC::ATTR_NAME_OOB_MESSAGING_INTERFACE_SUPPORTED, false));
    bench.sim->SetAnswer(I2C_INFO_KEY, answer({0x05, 0x05}));
    bench.operation.publishOOBInfo(*bench.controller);
    expectAttributes(bench, {{AC::ATTR_NAME_CONTROLLER_I2C_CLOCK_SPEED, "earlier"},
                             {AC::ATTR_NAME_CONTROLLER_I2C_ADDRESS, "5"},
                             {AC::ATTR_NAME_CONTROLLER_I2C_CLOCK_STRETCHING,
                              AC::ATTR_VALUE_CONTROLLER_I2C_CLOCK_STRETCHING_DISABLED}});
}

} // namespace

}  // namespace ControllerStatusAndOutOfBandTest
