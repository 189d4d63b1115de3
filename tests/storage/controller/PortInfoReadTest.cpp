// The port information read on a controller port of a simulated controller:
// which controller commands it sends, which connector entry it publishes
// from, and the connector's backplane discovery protocols (83h current,
// next-reboot and default sets, feature page 14/7).

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "storage/ControllerInfoTestSupport.h"
#include "core/MIRTModVocabulary.h"
#include "sim/controllers/SimulatedPorts.h"
#include "storage/devices/controllers/Port.h"
#include "storage/controller/ReadPortInfo.h"
#include "storage/vocabulary/controller/ControllerCommandFeatureVocabulary.h"
#include "storage/vocabulary/controller/ControllerConnectivityVocabulary.h"
#include "storage/vocabulary/controller/ControllerIdentityVocabulary.h"
#include "storage/vocabulary/controller/ControllerStatusReadVocabulary.h"
#include "storage/vocabulary/PortVocabulary.h"
#include "sim/controllers/BmicController.h"

namespace PortInfoReadTest {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace PT = Interface::StorageMod::Port;
namespace OR = Interface::MIRTMod::OperationReturn;
using StorageTest::ControllerOnSimulator;

// Sets up a simulated controller with one port below it, runs the port information read or just
// its protocol publisher on that port, then compares the published attributes and the commands the
// simulator counted. The bench's constructor prepares the 11h, 64h and 66h data; a test adds the
// port's id and location, the 83h answers and feature page 14/7 before it performs the read.
// Attributes live on the port device, so a second read on the same bench shows what gets cleared.
// ABSENT stands for a missing attribute, which lets a table of cases expect one.
std::string const ABSENT = "<absent>";
constexpr std::uint8_t IDENTIFY = 0x11;
constexpr std::uint8_t SUBSYSTEM = 0x66;
constexpr std::uint8_t PARAMETERS = 0x64;
constexpr std::uint8_t PROTOCOLS = 0x83;
constexpr std::uint8_t FEATURE_PAGES = 0x61;

// Three selectors are used below: 0 reads the current set, 1 the set for the next reboot and 3 the
// default set. Answers, failures and counts have to go through the same key, or a test would
// prepare one command and count another.
Sim::BmicKey protocolKey(std::uint32_t selector)
{
    return Sim::BmicKey{PROTOCOLS, selector, 0};
}

// A connector with the given connection number, address 5000...0n and rate code.
Sim::PortDescription connector(std::uint8_t connectionNumber, std::uint8_t rateLimit = 10)
{
    Sim::PortDescription port;
    port.connectionNumber = connectionNumber;
    port.rateLimit = rateLimit;
    // The last address byte repeats the connection number, so a published address tells which
    // entry it was taken from: connector(5) gives 5000000000000005.
    port.sasAddress = {0x50, 0, 0, 0, 0, 0, 0, connectionNumber};
    // Set on internal entries too, although the internal port is expected to publish no cable
    // attribute. That shows the location decides, not a missing cable state.
    port.cableState = 1;
    return port;
}

// A controller whose connectors are described, with one port below it.
struct PortReadBench : ControllerOnSimulator {
    // Without an argument the 66h data describes no connector, which is enough for tests that call
    // the protocol publisher directly with a connection number.
    explicit PortReadBench(Sim::PortsDescription const& ports = {})
    {
        // Copied because the total length has to match the 2048 bytes prepared here, whatever the
        // caller's description says.
        Sim::PortsDescription described = ports;
        described.totalLength = 2048;
        std::vector<std::uint8_t> subsystem(2048, 0);
        Sim::PutPorts(subsystem, described);
        sim->SetReadData(SUBSYSTEM, subsystem);
        // The identify and parameter reads a port read sends first: their
        // contents do not matter here.
        sim->SetReadData(IDENTIFY, {0x01});
        sim->SetReadData(PARAMETERS, {0x00, 0x01});
        // The bench keeps the port and the controller device receives it as well, so that a read
        // performed on the port has a controller above it to send commands to.
        portDevice = Common::shared_ptr<Core::Device>(new Schema::Port("", 0));
        device->receive(portDevice);
    }

    // The port's id, location and the attributes given.
    void portIs(std::string const& id, bool internal, std::map<std::string, std::string> const& attributes = {})
    {
        set(PT::ATTR_NAME_PORT_ID, id);
        set(PT::ATTR_NAME_PORT_LOCATION, internal ? PT::ATTR_VALUE_PORT_LOCATION_INTERNAL : "ATTR_VALUE_PORT_LOCATION_EXTERNAL");
        for (auto const& attribute : attributes) {
            set(attribute.first, attribute.second);
        }
    }
    void set(std::string const& name, std::string const& text)
    {
        portDevice->Receive(Core::Attribute(name, Core::AttributeValue(text)));
    }
    // Asks hasAttribute first, so that a missing attribute gives ABSENT and is not confused with
    // one whose text is empty.
    std::string port(std::string const& name) const
    {
        return portDevice->hasAttribute(name) ? portDevice->getValueFor(name) : ABSENT;
    }
    // The controller supports the get-current protocol read; the sets answer
    // entry `connection` with (protocol, found, width) per selector.
    void protocols(unsigned connection, std::map<std::uint32_t, std::vector<std::uint8_t>> const& entries)
    {
        // This attribute opens the way to the 83h reads: the test without get-current support
        // leaves it out and expects no command at all.
        put(AC::ATTR_NAME_CONTROLLER_SUPPORTS_BP_DISCOVERY_PROTOCOL_CMD_GET_CURRENT,
            AC::ATTR_VALUE_CONTROLLER_SUPPORTS_BP_DISCOVERY_PROTOCOL_CMD_GET_CURRENT_TRUE);
        for (auto const& entry : entries) {
            // The 98 bytes are two leading bytes and 16 entries of 6 bytes, 2 + 16 * 6. A
            // connection above 15 would write past the image.
            std::vector<std::uint8_t> image(98, 0);
            image[0] = 16;
            image[1] = 6;
            for (std::size_t byte = 0; byte < entry.second.size(); ++byte) {
                // Connection 3 starts at byte 2 + 6 * 3 = 20, so {7, 11, 2} puts the protocol at
                // 20, the found connector at 21 and the width at 22. More than 6 bytes would run
                // into the next connector's entry.
                image[2 + 6 * connection + byte] = entry.second[byte];
            }
            sim->SetAnswer(protocolKey(entry.first), image);
        }
    }
    // Feature page 14/7: the support byte of each connector from byte 4,
    // the link widths at byte 22.
    void page(std::vector<std::uint8_t> const& support, std::uint8_t widths)
    {
        // The body begins at byte 4 of the page, so 19 bytes reach byte 22 and index 18 holds the
        // widths.
        std::vector<std::uint8_t> body(19, 0);
        // At most 18 support bytes fit: a 19th would be overwritten by the widths, and more would
        // run past the body.
        std::copy(support.begin(), support.end(), body.begin());
        body[18] = widths;
        // std::nullopt forces no length on the page. A test that needs a length shorter than the
        // body builds its own page.
        sim->SetReadData(FEATURE_PAGES, Sim::FeaturePagesImage({{14, 7, body, std::nullopt}}));
    }
    Core::OperationReturn perform()
    {
        return portDevice->perform(Common::shared_ptr<Core::DeviceOperation>(new Operations::ReadPortInfo()));
    }

    Common::shared_ptr<Core::Device> portDevice;
};

// An id is looked up in the internal or the external table according to the port's location.
// External ids count on from internalCount: 9 - 8 = entry 1, which is connector(5, 12), so the
// address ends in 05 and the rate is 24GB. Internal id 2 is simply entry 2.
TEST(PortInformationRead, TheConnectorsEntryOrNone)
{
    Sim::PortsDescription ports;
    ports.internal = {connector(0, 8), connector(1, 9), connector(2, 10), connector(3, 11)};
    ports.external = {connector(4, 8), connector(5, 12)};
    // Larger than the four entries described, to tell the count from the table size: with 4 as the
    // offset, id 9 would become external entry 5, which does not exist.
    ports.internalCount = 8;  // ids 8 and 9 are the external entries 0 and 1
    struct Case {
        char const* what;
        char const* id;
        bool internal;
        bool rateLimits;
        std::string address;
        std::string rate;
        std::string cable;
    };
    // The last three cases miss the table in different ways: internal 8 lies past the four
    // internal entries, external 2 lies below the offset 8 and must not wrap around to a huge
    // index, and external 16 gives entry 8 of a table of two. The unsupported rate limit case
    // repeats external 9, so the rate is the one attribute that may go missing.
    std::vector<Case> const cases = {
        {"internal 2", "2", true, true, "5000000000000002", PT::ATTR_VALUE_PORT_PHY_RATE_MAX_LIMIT_6GB, ABSENT},
        {"external 9 is entry 1", "9", false, true, "5000000000000005", PT::ATTR_VALUE_PORT_PHY_RATE_MAX_LIMIT_24GB,
         PT::ATTR_VALUE_MANAGED_CABLE_CONNECTED_TRUE},
        {"rate limits unsupported", "9", false, false, "5000000000000005", ABSENT,
         PT::ATTR_VALUE_MANAGED_CABLE_CONNECTED_TRUE},
        {"internal id 8 names no entry", "8", true, true, ABSENT, ABSENT, ABSENT},
        {"external id below the internal count", "2", false, true, ABSENT, ABSENT, ABSENT},
        {"external id past the table", "16", false, true, ABSENT, ABSENT, ABSENT},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own bench, since attributes published by an earlier case would stay
        // on the port and hide a missing one.
        PortReadBench bench(ports);
        if (c.rateLimits) {
            bench.put(AC::ATTR_NAME_CONTROLLER_PORT_RATE_LIMIT_SUPPORTED,
                      AC::ATTR_VALUE_CONTROLLER_PORT_RATE_LIMIT_SUPPORTED_TRUE);
        }
        bench.portIs(c.id, c.internal);
        Core::OperationReturn const result = bench.perform();
        // A port without an entry is no failure: the read succeeds and publishes nothing from the
        // table.
        EXPECT_TRUE(static_cast<bool>(result));
        EXPECT_EQ(bench.port(PT::ATTR_NAME_SAS_ADDRESS), c.address);
        EXPECT_EQ(bench.port(PT::ATTR_NAME_PORT_PHY_RATE_MAX_LIMIT), c.rate);
        EXPECT_EQ(bench.port(PT::ATTR_NAME_MANAGED_CABLE_CONNECTED), c.cable);
        // Both reads are sent exactly once even when the id names no entry.
        EXPECT_EQ(bench.count(SUBSYSTEM), 1u);
        EXPECT_EQ(bench.count(PARAMETERS), 1u);
    }
}

// A failing identify ends the operation and becomes its result, while a failing 66h only takes
// away what comes from the connector table. The protocols then depend on a connection number the
// port already had.
TEST(PortInformationRead, FailingReads)
{
    Sim::PortsDescription ports;
    ports.internal = {connector(3)};
    {
        SCOPED_TRACE("identify fails: its failure, nothing else sent");
        PortReadBench bench(ports);
        // The port has its number and the protocols are prepared, so the failing identify is what
        // keeps the later commands from being sent.
        bench.portIs("0", true, {{PT::ATTR_NAME_PORT_CONNECTION_NUMBER, "3"}});
        bench.protocols(3, {{0, {7, 11, 4}}});
        bench.sim->FailAnswer(Sim::BmicKey{IDENTIFY, 0, 0});
        Core::OperationReturn const result = bench.perform();
        EXPECT_EQ(result.getValueFor(OR::ATTR_NAME_STATUS), OR::ATTR_VALUE_STATUS_FAILURE);
        EXPECT_EQ(bench.sim->BmicCommands().size(), 1u);
    }
    for (bool const numbered : {true, false}) {
        SCOPED_TRACE(numbered ? "66h fails on a numbered port" : "66h fails on a port without a number");
        PortReadBench bench(ports);
        bench.portIs("0", true);
        if (numbered) {
            // With 66h failing, the port's own attribute is the one source left for the connection
            // number.
            bench.set(PT::ATTR_NAME_PORT_CONNECTION_NUMBER, "3");
        }
        bench.protocols(3, {{0, {7, 11, 4}}, {1, {7, 11, 4}}, {3, {7, 11, 4}}});
        bench.sim->FailAnswer(Sim::BmicKey{SUBSYSTEM, 0, 0});
        Core::OperationReturn const result = bench.perform();
        EXPECT_TRUE(static_cast<bool>(result));
        EXPECT_EQ(bench.count(PARAMETERS), 0u);
        EXPECT_EQ(bench.port(PT::ATTR_NAME_SAS_ADDRESS), ABSENT);
        // With a number the selectors 0, 1 and 3 are read. Without one there is no entry to pick
        // from the answers, so nothing is asked.
        EXPECT_EQ(bench.count(PROTOCOLS), numbered ? 3u : 0u);
        EXPECT_EQ(bench.port(AC::ATTR_NAME_BP_CURRENT_DISCOVERY_PROTOCOL),
                  numbered ? AC::ATTR_VALUE_BP_CURRENT_DISCOVERY_PROTOCOL_DIRECT_ATTACH : ABSENT);
        EXPECT_EQ(bench.sim->BmicCommands().size(), numbered ? 6u : 2u);  // 11h, 66h (+ three 83h, 61h)
    }
}

// ---- Backplane discovery protocols -----------------------------------------

// The protocols of connector 3 on a port with 8 PHYs.
struct ProtocolCase {
    char const* what;
    // Contents for connector 3 alone. The other entries of the image stay 0, so reading the wrong
    // one shows up as a different protocol.
    std::map<std::uint32_t, std::vector<std::uint8_t>> sets;  // selector: protocol, found, width
    // These selectors have contents in `sets` too; the failure set afterwards takes precedence.
    std::vector<std::uint32_t> failing;                       // selectors whose read fails
    // Names that are not listed are not compared. ABSENT as the value demands that the attribute
    // is not published.
    std::map<std::string, std::string> port;                  // expected on the port
    // The flag is expected when the current and next-reboot protocols differ, such as 1 and 7, and
    // ABSENT when they are equal or the next-reboot set could not be read.
    std::string reboot;                                       // expected on the controller
    // Bit 7 is direct attach: 80h reports it alone and 7Fh leaves it out. Without that bit neither
    // link widths nor target counts are published.
    std::uint8_t support = 0x00;
    // Bits for the link widths: 06h reports the widths 2 and 4 but not 1.
    std::uint8_t widths = 0x00;
};

TEST(BackplaneDiscoveryProtocols, SetsFlagAndPage)
{
    std::string const flagged = AC::ATTR_VALUE_REBOOT_REQUIRED_FOR_BACKPLANE_DISCOVERY_PROTOCOL_TRUE;
    // Target counts divide the port's 8 PHYs by the link width, separately for the current and the
    // next-reboot set: width 2 gives 4 targets, width 1 gives 8, and width 3 gives 2 with the
    // remainder dropped. Width 0 gives no count, so it must not reach the division. A count also
    // needs protocol 7 in its own set: with current 1 and next 7 only the pending count is
    // published.
    std::vector<ProtocolCase> const cases = {
        {"7 and 7",
         {{0, {7, 11, 2}}, {1, {7, 0, 2}}, {3, {2, 0, 0}}},
         {},
         {{AC::ATTR_NAME_BP_CURRENT_DISCOVERY_PROTOCOL, AC::ATTR_VALUE_BP_CURRENT_DISCOVERY_PROTOCOL_DIRECT_ATTACH},
          {AC::ATTR_NAME_BP_NEXT_REBOOT_DISCOVERY_PROTOCOL, AC::ATTR_VALUE_BP_NEXT_REBOOT_DISCOVERY_PROTOCOL_DIRECT_ATTACH},
          {AC::ATTR_NAME_BP_DEFAULT_DISCOVERY_PROTOCOL, AC::ATTR_VALUE_BP_DEFAULT_DISCOVERY_PROTOCOL_SGPIO},
          {AC::ATTR_NAME_BP_FOUND_CONNECTOR_PROTOCOL, AC::ATTR_VALUE_BP_FOUND_CONNECTOR_PROTOCOL_DIRECT_ATTACH},
          {AC::ATTR_NAME_LINK_WIDTH, "2"},
          {AC::ATTR_NAME_BP_NEXT_REBOOT_LINK_WIDTH, "2"}},
         ABSENT},
        {"1 then 7",
         {{0, {1, 6, 4}}, {1, {7, 0, 1}}, {3, {0, 0, 0}}},
         {},
         {{AC::ATTR_NAME_BP_CURRENT_DISCOVERY_PROTOCOL, AC::ATTR_VALUE_BP_CURRENT_DISCOVERY_PROTOCOL_UBM_SAS_SATA},
          {AC::ATTR_NAME_BP_NEXT_REBOOT_DISCOVERY_PROTOCOL, AC::ATTR_VALUE_BP_NEXT_REBOOT_DISCOVERY_PROTOCOL_DIRECT_ATTACH},
          {AC::ATTR_NAME_BP_DEFAULT_DISCOVERY_PROTOCOL, AC::ATTR_VALUE_BP_DEFAULT_DISCOVERY_PROTOCOL_AUTODETECT},
          {AC::ATTR_NAME_BP_FOUND_CONNECTOR_PROTOCOL,
           AC::ATTR_VALUE_BP_FOUND_CONNECTOR_PROTOCOL_I2C_QUEVAR_UBM_BACKPLANE}},
         flagged},
        {"current 4 is unknown but compared",
         {{0, {4, 12, 1}}, {1, {5, 0, 1}}, {3, {6, 0, 0}}},
         {},
         {{AC::ATTR_NAME_BP_CURRENT_DISCOVERY_PROTOCOL, AC::ATTR_VALUE_BP_CURRENT_DISCOVERY_PROTOCOL_UNKNOWN},
          {AC::ATTR_NAME_BP_NEXT_REBOOT_DISCOVERY_PROTOCOL, AC::ATTR_VALUE_BP_NEXT_REBOOT_DISCOVERY_PROTOCOL_UBM_PCIE},
          {AC::ATTR_NAME_BP_DEFAULT_DISCOVERY_PROTOCOL, AC::ATTR_VALUE_BP_DEFAULT_DISCOVERY_PROTOCOL_VPP},
          {AC::ATTR_NAME_BP_FOUND_CONNECTOR_PROTOCOL, AC::ATTR_VALUE_BP_FOUND_CONNECTOR_PROTOCOL_UNKNOWN}},
         flagged},
        {"next failing: unknown, width 0, no flag, no default read",
         {{0, {1, 1, 4}}, {1, {7, 0, 1}}, {3, {0, 0, 0}}},
         {1},
         {{AC::ATTR_NAME_BP_CURRENT_DISCOVERY_PROTOCOL, AC::ATTR_VALUE_BP_CURRENT_DISCOVERY_PROTOCOL_UBM_SAS_SATA},
          {AC::ATTR_NAME_BP_NEXT_REBOOT_DISCOVERY_PROTOCOL, AC::ATTR_VALUE_BP_NEXT_REBOOT_DISCOVERY_PROTOCOL_UNKNOWN},
          {AC::ATTR_NAME_BP_NEXT_REBOOT_LINK_WIDTH, "0"},
          {AC::ATTR_NAME_BP_DEFAULT_DISCOVERY_PROTOCOL, AC::ATTR_VALUE_BP_DEFAULT_DISCOVERY_PROTOCOL_UNKNOWN}},
         ABSENT},
        {"80h, widths 06h, width 2: four targets now, eight pending",
         {{0, {7, 11, 2}}, {1, {7, 11, 1}}, {3, {7, 0, 0}}},
         {},
         {{PT::ATTR_NAME_BP_DISCOVERY_PROTOCOL_AUTODETECT_SUPPORTED,
           PT::ATTR_VALUE_BP_DISCOVERY_PROTOCOL_AUTODETECT_SUPPORTED_FALSE},
          {PT::ATTR_NAME_BP_DISCOVERY_PROTOCOL_DIRECT_ATTACH_SUPPORTED,
           PT::ATTR_VALUE_BP_DISCOVERY_PROTOCOL_DIRECT_ATTACH_SUPPORTED_TRUE},
          {PT::ATTR_NAME_PORT_LINK_WIDTH_1_SUPPORTED, PT::ATTR_VALUE_PORT_LINK_WIDTH_1_SUPPORTED_FALSE},
          {PT::ATTR_NAME_PORT_LINK_WIDTH_2_SUPPORTED, PT::ATTR_VALUE_PORT_LINK_WIDTH_2_SUPPORTED_TRUE},
          {PT::ATTR_NAME_PORT_LINK_WIDTH_4_SUPPORTED, PT::ATTR_VALUE_PORT_LINK_WIDTH_4_SUPPORTED_TRUE},
          {AC::ATTR_NAME_CURRENT_TARGET_COUNT, AC::ATTR_VALUE_CURRENT_TARGET_COUNT_4},
          {AC::ATTR_NAME_PENDING_TARGET_COUNT, AC::ATTR_VALUE_PENDING_TARGET_COUNT_8}},
         ABSENT, 0x80, 0x06},
        {"width 3 gives two targets, width 0 none",
         {{0, {7, 11, 3}}, {1, {7, 11, 0}}, {3, {7, 0, 0}}},
         {},
         {{AC::ATTR_NAME_CURRENT_TARGET_COUNT, AC::ATTR_VALUE_CURRENT_TARGET_COUNT_2},
          {AC::ATTR_NAME_PENDING_TARGET_COUNT, ABSENT}},
         ABSENT, 0x80, 0x07},
        {"not direct attach now: no current count",
         {{0, {1, 11, 2}}, {1, {7, 11, 2}}, {3, {7, 0, 0}}},
         {},
         {{AC::ATTR_NAME_CURRENT_TARGET_COUNT, ABSENT}, {AC::ATTR_NAME_PENDING_TARGET_COUNT, AC::ATTR_VALUE_PENDING_TARGET_COUNT_4}},
         flagged, 0xFF, 0x07},
        {"7Fh: no direct attach, no widths",
         {{0, {7, 11, 2}}, {1, {7, 11, 2}}, {3, {7, 0, 0}}},
         {},
         {{PT::ATTR_NAME_BP_DISCOVERY_PROTOCOL_AUTODETECT_SUPPORTED,
           PT::ATTR_VALUE_BP_DISCOVERY_PROTOCOL_AUTODETECT_SUPPORTED_TRUE},
          {PT::ATTR_NAME_BP_DISCOVERY_PROTOCOL_VPP_SUPPORTED, PT::ATTR_VALUE_BP_DISCOVERY_PROTOCOL_VPP_SUPPORTED_TRUE},
          {PT::ATTR_NAME_BP_DISCOVERY_PROTOCOL_DIRECT_ATTACH_SUPPORTED,
           PT::ATTR_VALUE_BP_DISCOVERY_PROTOCOL_DIRECT_ATTACH_SUPPORTED_FALSE},
          {PT::ATTR_NAME_PORT_LINK_WIDTH_1_SUPPORTED, ABSENT},
          {AC::ATTR_NAME_CURRENT_TARGET_COUNT, ABSENT}},
         ABSENT, 0x7F, 0x07},
    };
    for (ProtocolCase const& c : cases) {
        SCOPED_TRACE(c.what);
        PortReadBench bench;
        bench.portIs("0", true, {{PT::ATTR_NAME_PORT_CONNECTION_NUMBER, "3"}, {PT::ATTR_NAME_PORT_PHY_COUNT, "8"}});
        bench.protocols(3, c.sets);
        for (std::uint32_t selector : c.failing) {
            // Has to come after protocols(), which sets an answer for the same key.
            bench.sim->FailAnswer(protocolKey(selector));
        }
        // Three zeros come first so that the case's byte lands at index 3, the connector asked for
        // below.
        bench.page({0, 0, 0, c.support}, c.widths);
        Core::OperationReturn result;
        // The connection number is passed outright, so this path needs neither the identify nor
        // the 66h read.
        Operations::ReadPortInfo::PublishBPDiscoveryProtocols(*bench.controller, *bench.controller,
                                                              dynamic_cast<Schema::Port&>(*bench.portDevice), 3, result);
        EXPECT_EQ(static_cast<bool>(result), c.failing.empty());
        for (auto const& [name, expected] : c.port) {
            EXPECT_EQ(bench.port(name), expected) << name;
        }
        // This flag is published on the controller, so it is not looked up with port().
        EXPECT_EQ(bench.value(AC::ATTR_NAME_REBOOT_REQUIRED_FOR_BACKPLANE_DISCOVERY_PROTOCOL), c.reboot);
        // The default set is read last, and a failed next-reboot read stops before it. The default
        // protocol is then still published, as UNKNOWN.
        EXPECT_EQ(bench.sim->Count(protocolKey(3)), c.failing.empty() ? 1u : 0u);
    }
}

// One internal connector whose entry carries that connection number (the
// port information read publishes it on a controller with mixed mode).
Sim::PortsDescription mixedModeConnector(std::uint8_t connectionNumber)
{
    Sim::PortsDescription ports;
    // The entry sits at index 0, so the port's id has to be "0" whatever connection number the
    // entry carries.
    ports.internal = {connector(connectionNumber)};
    return ports;
}

TEST(BackplaneDiscoveryProtocols, WhatSendsNothingAndWhatIsCleared)
{
    {
        SCOPED_TRACE("no get-current support: nothing sent, nothing changes");
        PortReadBench bench;
        // The target count is a leftover from before the call. A publisher that cleared its
        // attributes before it checked for support would remove it.
        bench.portIs("0", true, {{PT::ATTR_NAME_PORT_CONNECTION_NUMBER, "3"},
                                 {AC::ATTR_NAME_CURRENT_TARGET_COUNT, AC::ATTR_VALUE_CURRENT_TARGET_COUNT_1}});
        Core::OperationReturn result;
        Operations::ReadPortInfo::PublishBPDiscoveryProtocols(*bench.controller, *bench.controller,
                                                              dynamic_cast<Schema::Port&>(*bench.portDevice), 3, result);
        EXPECT_TRUE(bench.sim->BmicCommands().empty());
        EXPECT_EQ(bench.port(AC::ATTR_NAME_CURRENT_TARGET_COUNT), AC::ATTR_VALUE_CURRENT_TARGET_COUNT_1);
    }
    {
        SCOPED_TRACE("connection 16 names no connector: nothing sent");
        PortReadBench bench(mixedModeConnector(16));
        bench.put(AC::ATTR_NAME_HBA_MIXED_MODE_SUPPORTED, AC::ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE);
        // Get-current support is on, so the number 16 alone has to stop the reads: an answer holds
        // the entries 0 to 15.
        bench.protocols(3, {{0, {7, 11, 2}}});
        bench.portIs("0", true);
        EXPECT_TRUE(static_cast<bool>(bench.perform()));
        EXPECT_EQ(bench.count(PROTOCOLS), 0u);
        EXPECT_EQ(bench.count(FEATURE_PAGES), 0u);
    }
    {
        SCOPED_TRACE("a page that vanishes, or too short for the connector, clears the supported set");
        PortReadBench bench(mixedModeConnector(3));
        bench.put(AC::ATTR_NAME_HBA_MIXED_MODE_SUPPORTED, AC::ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE);
        bench.protocols(3, {{0, {7, 11, 2}}, {1, {7, 11, 2}}, {3, {7, 0, 0}}});
        bench.portIs("0", true, {{PT::ATTR_NAME_PORT_PHY_COUNT, "8"}});
        // FFh and 07h fill the supported protocols and link widths on the first read, so that the
        // second has something to remove.
        bench.page({0, 0, 0, 0xFF}, 0x07);
        bench.perform();
        // ASSERT and not EXPECT: if these values were not in place, the ABSENT checks after the
        // second read would pass without showing anything.
        ASSERT_EQ(bench.port(PT::ATTR_NAME_BP_DISCOVERY_PROTOCOL_SGPIO_SUPPORTED),
                  PT::ATTR_VALUE_BP_DISCOVERY_PROTOCOL_SGPIO_SUPPORTED_TRUE);
        ASSERT_EQ(bench.port(AC::ATTR_NAME_CURRENT_TARGET_COUNT), AC::ATTR_VALUE_CURRENT_TARGET_COUNT_4);
        // The body still has FFh for connector 3, but length 3 covers only bytes 4 to 6, the
        // connectors 0 to 2. The publisher has to go by the length.
        bench.sim->SetReadData(FEATURE_PAGES, Sim::FeaturePagesImage({{14, 7, {0, 0, 0, 0xFF}, 3}}));
        bench.perform();
        for (char const* name : {PT::ATTR_NAME_BP_DISCOVERY_PROTOCOL_SGPIO_SUPPORTED,
                                 PT::ATTR_NAME_BP_DISCOVERY_PROTOCOL_DIRECT_ATTACH_SUPPORTED,
                                 PT::ATTR_NAME_PORT_LINK_WIDTH_2_SUPPORTED, AC::ATTR_NAME_CURRENT_TARGET_COUNT,
                                 AC::ATTR_NAME_PENDING_TARGET_COUNT}) {
            EXPECT_EQ(bench.port(name), ABSENT) << name;
        }
        // The current protocol comes from the 83h answer, which has not changed, so it survives
        // the loss of the page data.
        EXPECT_EQ(bench.port(AC::ATTR_NAME_BP_CURRENT_DISCOVERY_PROTOCOL),
                  AC::ATTR_VALUE_BP_CURRENT_DISCOVERY_PROTOCOL_DIRECT_ATTACH);
    }
    {
        SCOPED_TRACE("no PHY count: no target count");
        PortReadBench bench(mixedModeConnector(3));
        bench.put(AC::ATTR_NAME_HBA_MIXED_MODE_SUPPORTED, AC::ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE);
        bench.protocols(3, {{0, {7, 11, 2}}, {1, {7, 11, 2}}, {3, {7, 0, 0}}});
        bench.portIs("0", true);
        // 80h with 07h allows direct attach and its widths, which leaves the missing PHY count as
        // the reason for the missing target count. The width check below proves that the page was
        // used.
        bench.page({0, 0, 0, 0x80}, 0x07);
        bench.perform();
        EXPECT_EQ(bench.port(PT::ATTR_NAME_PORT_LINK_WIDTH_4_SUPPORTED), PT::ATTR_VALUE_PORT_LINK_WIDTH_4_SUPPORTED_TRUE);
        EXPECT_EQ(bench.port(AC::ATTR_NAME_CURRENT_TARGET_COUNT), ABSENT);
    }
}

} // namespace

}  // namespace PortInfoReadTest
