// Port discovery through the simulated controller: the ports' numbers,
// names and order, their rate limits, modes, cables and PHY counts, what the
// controller's capability attributes change, the failing reads, and what a
// second pass keeps.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ControllerDiscoveryBench.h"
#include "FeatureFlagPages.h"
#include "core/MIRTModVocabulary.h"
#include "core/operations/DeviceOperationRegistry.h"
#include "storage/devices/controllers/ArrayController.h"
#include "storage/devices/controllers/Port.h"
#include "storage/discovery/DiscoverPorts.h"
#include "storage/vocabulary/PortVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerDiscoveryVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/controller/ControllerConnectivityVocabulary.h"
#include "storage/vocabulary/controller/ControllerIdentityVocabulary.h"
#include "storage/vocabulary/controller/ControllerModelVocabulary.h"

namespace PortDiscoveryTest {

namespace {

using namespace StorageTest;
namespace AC = Interface::StorageMod::ArrayController;
namespace PT = Interface::StorageMod::Port;
using DevicePtr = ControllerDiscoveryBench::DevicePtr;
using Info = FakeFeaturePublishers::Attributes;
using Sim::PortDescription;
using Sim::PortsDescription;
using Strings = std::vector<std::string>;
using ControllerOperations = DeviceOperationRegistry<Schema::ArrayController>;
namespace OR = Interface::MIRTMod::OperationReturn;

// Gives the status as text, so tests can tell success from failure by the same constants that the
// operation publishes.
std::string statusOf(Core::OperationReturn const& result)
{
    return result.getValueFor(OR::ATTR_NAME_STATUS);
}

// Has to equal the text valueOf() gives for an attribute a device lacks. Expected values use it to
// say that an attribute must be missing, which differs from being false or empty.
std::string const ABSENT = "<absent>";

// The controller bench with port discovery attached to controllers.
struct PortBench {
    // Adds port discovery to the operation list that all controllers share, then describes the
    // ports and adds the controller. No pass runs yet, so a test can still change answers or make
    // a read fail before pass().
    explicit PortBench(PortsDescription const& ports, Info const& info = {})
    {
        ControllerOperations::sm_operations.push_back(
            ControllerDiscoveryBench::OperationPtr(new Operations::DiscoverPorts()));
        Sim::ArrayControllerDescription description = ControllerDiscoveryBench::model(AC::ATTR_VALUE_CONTROLLER_NAME_KESH_8I);
        description.ports = ports;
        bench.info()[""] = describeFeatureFlags(description, info);
        controller = bench.add(description);
    }
    ~PortBench() { ControllerOperations::sm_operations = saved; }

    // The ports after a pass, in child order.
    std::vector<DevicePtr> pass()
    {
        // The results are kept because result() searches those of the latest pass. Before the
        // first pass there are none, and result() would record a failure.
        results = bench.reenumerate();
        return ports();
    }

    // Only looks at the tree and runs nothing, so a test that calls the discovery itself can use
    // it afterwards. Child order is kept, since the sorting of ports is one of the things checked.
    std::vector<DevicePtr> ports() const
    {
        std::vector<DevicePtr> ports;
        for (DevicePtr const& child : bench.only()->childSnapshot()) {
            if (dynamic_cast<Schema::Port*>(child.get()) != nullptr) {
                ports.push_back(child);
            }
        }
        return ports;
    }

    // Picks the result by operation name, because a pass returns those of other operations as
    // well.
    Core::OperationReturn result() const
    {
        for (Core::OperationReturn const& result : results) {
            if (result.hasAttributeAndIs(OR::ATTR_NAME_OPERATION_NAME, AC::OPERATION_DISCOVER_PORTS)) {
                return result;
            }
        }
        // FAIL() returns from the function without a value and so cannot be used here.
        // ADD_FAILURE() marks the test as failed and lets it go on with an empty result.
        ADD_FAILURE() << "port discovery did not run";
        return Core::OperationReturn();
    }

    // Must stay the first member: members are initialised in order of declaration, so the copy is
    // taken before the bench is built and before the constructor adds port discovery. The
    // destructor puts it back; otherwise each further PortBench would add another port discovery
    // to the shared list.
    Core::OperationRegistry::OperationList saved = ControllerOperations::sm_operations;
    ControllerDiscoveryBench bench;
    std::shared_ptr<Sim::CissController> controller;
    Core::Device::ResultList results;
};

// Leaves every other field at its default, so a test sets only the fields it is about.
PortDescription named(std::string shortName, std::string longName = "")
{
    PortDescription port;
    port.shortName = std::move(shortName);
    port.longName = std::move(longName);
    return port;
}

// "name/number" of each port, in child order.
Strings namesAndNumbers(std::vector<DevicePtr> const& ports)
{
    // Name and number are joined because sorting moves a port but does not renumber it. "1I/1"
    // ahead of "2I/0" shows both at once.
    Strings found;
    for (DevicePtr const& port : ports) {
        found.push_back(valueOf(port, PT::ATTR_NAME_PORT_NAME) + "/" + valueOf(port, PT::ATTR_NAME_PORT_ID));
    }
    return found;
}

// Without this attribute a long name is ignored: the connector "2I" with long name "CN7" is then
// called 2I.
Info const LONG_NAMES = {{AC::ATTR_NAME_LONG_CONNECTOR_NAMES_SUPPORTED, AC::ATTR_VALUE_LONG_CONNECTOR_NAMES_SUPPORTED_TRUE}};

TEST(PortDiscovery, NumbersNamesAndOrder)
{
    struct Case {
        char const* what;
        std::vector<PortDescription> internal;
        std::vector<PortDescription> external;
        Info info;
        Strings expected;
    };
    // One more than a location may have, all with blank names, so that the names have to be made
    // up from the position.
    std::vector<PortDescription> nine(9, named("  "));
    // Numbers are given in connector order, internal before external, and sorting comes after: 2I,
    // 1I, 1E, 0E get 0 to 3 and come out as 1I/1, 2I/0, 0E/3, 1E/2. Made-up names count from 1 in
    // each location, so the third port is 1E with number 2. The ninth internal connector is
    // dropped but uses up number 8, which leaves 9 for 1E.
    Case const cases[] = {
        {"no connectors", {}, {}, {}, {}},
        {"blank names give number and location", {named("  "), named("")}, {named("\0\0")}, {}, {"1I/0", "2I/1", "1E/2"}},
        {"long names unsupported", {named("2I", "CN7")}, {}, {}, {"2I/0"}},
        {"a blank long name gives the short name", {named("1I", "        ")}, {}, LONG_NAMES, {"1I/0"}},
        {"a long name of 8 characters", {named("1I", "ABCDEFGH")}, {}, LONG_NAMES, {"ABCDEFGH/0"}},
        {"a long name trimmed", {named("1I", " CN3  ")}, {}, LONG_NAMES, {"CN3/0"}},
        {"each location sorted by name, internal first", {named("2I"), named("1I")}, {named("1E"), named("0E")}, {},
         {"1I/1", "2I/0", "0E/3", "1E/2"}},
        {"long names sorted", {named("1I", "CN1"), named("2I", "CN0")}, {named("1E", "A")}, LONG_NAMES,
         {"CN0/1", "CN1/0", "A/2"}},
        {"two ports named alike: the higher number first", {named("1I"), named("1I")}, {}, {}, {"1I/1", "1I/0"}},
        {"at most eight per location", nine, {named("1E")}, {},
         {"1I/0", "2I/1", "3I/2", "4I/3", "5I/4", "6I/5", "7I/6", "8I/7", "1E/9"}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        PortsDescription ports;
        ports.internal = c.internal;
        ports.external = c.external;
        PortBench bench(ports, c.info);
        std::vector<DevicePtr> const found = bench.pass();
        EXPECT_EQ(namesAndNumbers(found), c.expected);
        // Having no connectors, or more than are taken, is a success too.
        EXPECT_EQ(statusOf(bench.result()), OR::ATTR_VALUE_STATUS_SUCCESS);
    }
}

TEST(PortDiscovery, LocationSasAddressPhyCountAndRateLimit)
{
    PortsDescription ports;
    ports.internal = {named("1I")};
    ports.external = {named("1E")};
    // Four bits set make four PHYs, and the empty map of the external port makes none.
    ports.internal[0].phyMap = 0x0F;
    ports.internal[0].sasAddress = {0x50, 0x01, 0x43, 0x80, 0xAB, 0xCD, 0xEF, 0x0A};
    // Differs from the port's number 0 on purpose: this controller has no mixed mode, so the 5
    // must not show up.
    ports.internal[0].connectionNumber = 5;
    ports.external[0].phyMap = 0;

    struct Case {
        std::uint8_t code;
        char const* expected;
    };
    // Codes 8 to 12 name a rate, and the others tried here mean no limit. 7 and 13 are the
    // neighbours on either side of that range.
    Case const cases[] = {
        {0, PT::ATTR_VALUE_PORT_PHY_RATE_MAX_LIMIT_DISABLE}, {7, PT::ATTR_VALUE_PORT_PHY_RATE_MAX_LIMIT_DISABLE},
        {8, PT::ATTR_VALUE_PORT_PHY_RATE_MAX_LIMIT_1GB},     {9, PT::ATTR_VALUE_PORT_PHY_RATE_MAX_LIMIT_3GB},
        {10, PT::ATTR_VALUE_PORT_PHY_RATE_MAX_LIMIT_6GB},    {11, PT::ATTR_VALUE_PORT_PHY_RATE_MAX_LIMIT_12GB},
        {12, PT::ATTR_VALUE_PORT_PHY_RATE_MAX_LIMIT_24GB},   {13, PT::ATTR_VALUE_PORT_PHY_RATE_MAX_LIMIT_DISABLE},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(int(c.code));
        EXPECT_EQ(Operations::DiscoverPorts::ConvertPhyLimit(c.code), c.expected);
    }

    // Both ports carry a limit in both rounds, so its absence in the first round can only come
    // from the missing capability attribute.
    ports.internal[0].rateLimit = 12;
    ports.external[0].rateLimit = 9;
    for (bool const supported : {false, true}) {
        SCOPED_TRACE(supported ? "rate limits supported" : "no rate limits");
        Info info;
        if (supported) {
            info.push_back({AC::ATTR_NAME_CONTROLLER_PORT_RATE_LIMIT_SUPPORTED,
                            AC::ATTR_VALUE_CONTROLLER_PORT_RATE_LIMIT_SUPPORTED_TRUE});
        }
        PortBench bench(ports, info);
        std::vector<DevicePtr> const found = bench.pass();
        // Stops before the fixed indices below, where the internal port is 0 and the external one
        // 1.
        ASSERT_EQ(found.size(), 2u);
        EXPECT_EQ(valueOf(found[0], PT::ATTR_NAME_PORT_LOCATION), PT::ATTR_VALUE_PORT_LOCATION_INTERNAL);
        EXPECT_EQ(valueOf(found[1], PT::ATTR_NAME_PORT_LOCATION), PT::ATTR_VALUE_PORT_LOCATION_EXTERNAL);
        // Eight bytes become sixteen upper-case digits, and the last byte 0x0A keeps its leading
        // zero. An address that was never set is shown as zeros and not left out.
        EXPECT_EQ(valueOf(found[0], PT::ATTR_NAME_SAS_ADDRESS), "50014380ABCDEF0A");
        EXPECT_EQ(valueOf(found[1], PT::ATTR_NAME_SAS_ADDRESS), "0000000000000000");
        EXPECT_EQ(valueOf(found[0], PT::ATTR_NAME_PORT_PHY_COUNT), "4");
        EXPECT_EQ(valueOf(found[1], PT::ATTR_NAME_PORT_PHY_COUNT), "0");
        // Without mixed mode the connection number is the port number.
        EXPECT_EQ(valueOf(found[0], PT::ATTR_NAME_PORT_CONNECTION_NUMBER), "0");
        EXPECT_EQ(valueOf(found[1], PT::ATTR_NAME_PORT_CONNECTION_NUMBER), "1");
        // The mode is published only for mixed-mode controllers.
        EXPECT_EQ(valueOf(found[0], PT::ATTR_NAME_PORT_MODE), ABSENT);
        EXPECT_EQ(valueOf(found[0], PT::ATTR_NAME_PORT_PHY_RATE_MAX_LIMIT),
                  supported ? PT::ATTR_VALUE_PORT_PHY_RATE_MAX_LIMIT_24GB : ABSENT);
        EXPECT_EQ(valueOf(found[1], PT::ATTR_NAME_PORT_PHY_RATE_MAX_LIMIT),
                  supported ? PT::ATTR_VALUE_PORT_PHY_RATE_MAX_LIMIT_3GB : ABSENT);
    }
}

TEST(PortDiscovery, ModesOfMixedModeControllers)
{
    Info const mixed = {{AC::ATTR_NAME_HBA_MIXED_MODE_SUPPORTED, AC::ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE}};
    // With run-time change a new mode needs no pending state, which is why this set of attributes
    // is expected to remove the pending mode.
    Info mixedRuntime = mixed;
    mixedRuntime.push_back(
        {AC::ATTR_NAME_CONNECTOR_MODE_RUNTIME_CHANGE_SUPPORTED, AC::ATTR_VALUE_CONNECTOR_MODE_RUNTIME_CHANGE_SUPPORTED_TRUE});
    struct Case {
        char const* what;
        Info info;
        std::uint8_t connection;
        std::uint8_t mode;
        std::uint8_t configured;  // at the connection number
        std::uint8_t support;
        std::uint8_t flags;
        Strings expected;  // connection number, mode, pending, support, one mode, changed, boot
    };
    // In the first row connector 3 runs mode 0 while its table entry says 1: HBA is pending and
    // the mode counts as changed. Support 0x03 has two bits, so there is more than one mode; 0x80
    // and 0x00 have at most one. Codes 5 and 7 differ, but both mean unknown, so nothing changed.
    // Connector 16 has no entry, which makes its pending mode unknown and different from HBA.
    Case const cases[] = {
        {"RAID now, HBA configured", mixed, 3, 0, 1, 0x03, 0x01,
         {"3", PT::ATTR_VALUE_PORT_MODE_VELAARRAY, PT::ATTR_VALUE_PENDING_PORT_MODE_HBA, "3",
          PT::ATTR_VALUE_PORT_HAS_ONE_MODE_FALSE, PT::ATTR_VALUE_PORT_MODE_CHANGED_TRUE,
          PT::ATTR_VALUE_PORT_IS_BOOT_CONNECTOR_TRUE}},
        {"codes above 2 are one unknown mode", mixed, 0, 5, 7, 0x80, 0x00,
         {"0", PT::ATTR_VALUE_PORT_MODE_UNKNOWN, PT::ATTR_VALUE_PENDING_PORT_MODE_UNKNOWN, "128",
          PT::ATTR_VALUE_PORT_HAS_ONE_MODE_TRUE, PT::ATTR_VALUE_PORT_MODE_CHANGED_FALSE,
          PT::ATTR_VALUE_PORT_IS_BOOT_CONNECTOR_FALSE}},
        {"mixed, no mode supported", mixed, 1, 2, 2, 0x00, 0x00,
         {"1", PT::ATTR_VALUE_PORT_MODE_MIXED, PT::ATTR_VALUE_PENDING_PORT_MODE_MIXED, "0",
          PT::ATTR_VALUE_PORT_HAS_ONE_MODE_TRUE, PT::ATTR_VALUE_PORT_MODE_CHANGED_FALSE,
          PT::ATTR_VALUE_PORT_IS_BOOT_CONNECTOR_FALSE}},
        {"run-time change: no pending mode, still a change", mixedRuntime, 2, 1, 0, 0x01, 0x00,
         {"2", PT::ATTR_VALUE_PORT_MODE_HBA, ABSENT, "1", PT::ATTR_VALUE_PORT_HAS_ONE_MODE_TRUE,
          PT::ATTR_VALUE_PORT_MODE_CHANGED_TRUE, PT::ATTR_VALUE_PORT_IS_BOOT_CONNECTOR_FALSE}},
        {"a connection number past the mode table", mixed, 16, 1, 1, 0x03, 0x00,
         {"16", PT::ATTR_VALUE_PORT_MODE_HBA, PT::ATTR_VALUE_PENDING_PORT_MODE_UNKNOWN, "3",
          PT::ATTR_VALUE_PORT_HAS_ONE_MODE_FALSE, PT::ATTR_VALUE_PORT_MODE_CHANGED_TRUE,
          PT::ATTR_VALUE_PORT_IS_BOOT_CONNECTOR_FALSE}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        PortsDescription ports;
        ports.internal = {named("1I")};
        PortDescription& port = ports.internal[0];
        port.connectionNumber = c.connection;
        port.connectionMode = c.mode;
        port.modeSupport = c.support;
        port.flags = c.flags;
        // The other entries stay 0, so a lookup by the wrong connection number gives RAID instead
        // of the configured mode in the rows where that is not 0.
        ports.connectorModes.assign(16, 0);
        // The table has entries 0 to 15, so writing at index 16 would run past its end.
        if (c.connection < 16) {
            ports.connectorModes[c.connection] = c.configured;
        } else {
            ports.connectorModes.assign(16, c.configured);  // every entry matches: none is read
        }
        PortBench bench(ports, c.info);
        std::vector<DevicePtr> const found = bench.pass();
        ASSERT_EQ(found.size(), 1u);
        Strings got;
        // The order must match that of the expected strings, since the two lists are compared
        // position by position.
        for (char const* name : {PT::ATTR_NAME_PORT_CONNECTION_NUMBER, PT::ATTR_NAME_PORT_MODE,
                                 PT::ATTR_NAME_PENDING_PORT_MODE, PT::ATTR_NAME_PORT_MODE_SUPPORT_BITMAP,
                                 PT::ATTR_NAME_PORT_HAS_ONE_MODE, PT::ATTR_NAME_PORT_MODE_CHANGED,
                                 PT::ATTR_NAME_PORT_IS_BOOT_CONNECTOR}) {
            got.push_back(valueOf(found[0], name));
        }
        EXPECT_EQ(got, c.expected);
    }
}

// The cable attributes of the one external port, in the order listed.
Strings cableOf(DevicePtr const& port)
{
    // Always gives nine strings, one per attribute, with missing ones marked as absent. The
    // expected rows depend on this order.
    Strings found;
    for (char const* name :
         {PT::ATTR_NAME_MANAGED_CABLE_CONNECTED, PT::ATTR_NAME_MANAGED_CABLE_NON_QV_CABLE_CONNECTED,
          PT::ATTR_NAME_MANAGED_CABLE_HAS_LINK_FAULTS, PT::ATTR_NAME_MANAGED_CABLE_FW_COMMUNICATION_ERROR,
          PT::ATTR_NAME_MANAGED_CABLE_FW_DISABLED, PT::ATTR_NAME_MANAGED_CABLE_LENGTH,
          PT::ATTR_NAME_MANAGED_CABLE_SERIALNO, PT::ATTR_NAME_MANAGED_CABLE_REVISION,
          PT::ATTR_NAME_MANAGED_CABLE_PARTNO}) {
        found.push_back(valueOf(port, name));
    }
    return found;
}

// The state decides which cable attributes appear, while the texts and the length are the same for
// every caller. The blanks around the part number must be gone in the result, "PN-77".
PortDescription cabled(std::uint32_t state)
{
    PortDescription port = named("1E");
    port.cableState = state;
    port.cablePartNumber = " PN-77 ";
    port.cableRevision = "B1";
    port.cableSerialNumber = "SN0042\0garbage";
    port.cableLength = 300;
    return port;
}

TEST(PortDiscovery, ManagedCables)
{
    struct Case {
        char const* what;
        std::uint32_t length;
        PortDescription port;
        Strings expected;
    };
    PortDescription blankSerial = cabled(0x00000001);
    // A text of blanks only is treated as no serial number: the attribute is missing, not empty,
    // and the other cable details stay.
    blankSerial.cableSerialNumber = "                ";
    std::string const A = ABSENT;
    // Bit 0 of the state means connected, bit 2 the non-QV cable, bit 3 link faults, bit 16 the
    // communication error and bit 17 disabled firmware. 0x0003000D sets all five. 0x0000000C has
    // bits 2 and 3 without bit 0, so only "not connected" is published. At 1260 bytes even that is
    // missing; one byte more brings the cable attributes in.
    Case const cases[] = {
        {"a structure of 1260 bytes holds no cable table", 1260, cabled(0x0003000D), {A, A, A, A, A, A, A, A, A}},
        {"connected, firmware communication error", 1261, cabled(0x00010001),
         {PT::ATTR_VALUE_MANAGED_CABLE_CONNECTED_TRUE, A, A, PT::ATTR_VALUE_MANAGED_CABLE_FW_COMMUNICATION_ERROR_TRUE,
          A, "300", "SN0042", "B1", "PN-77"}},
        {"flags count only with a cable connected", 1261, cabled(0x0000000C),
         {PT::ATTR_VALUE_MANAGED_CABLE_CONNECTED_FALSE, A, A, A, A, A, A, A, A}},
        {"every flag", 2048, cabled(0x0003000D),
         {PT::ATTR_VALUE_MANAGED_CABLE_CONNECTED_TRUE, PT::ATTR_VALUE_MANAGED_CABLE_NON_QV_CABLE_CONNECTED_TRUE,
          PT::ATTR_VALUE_MANAGED_CABLE_HAS_LINK_FAULTS_TRUE, PT::ATTR_VALUE_MANAGED_CABLE_FW_COMMUNICATION_ERROR_TRUE,
          PT::ATTR_VALUE_MANAGED_CABLE_FW_DISABLED_TRUE, "300", "SN0042", "B1", "PN-77"}},
        {"a blank serial number is left out", 1261, blankSerial,
         {PT::ATTR_VALUE_MANAGED_CABLE_CONNECTED_TRUE, A, A, A, A, "300", A, "B1", "PN-77"}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        PortsDescription ports;
        // The internal port gets a connected cable on purpose, so that its nine absent values show
        // the location being checked and not merely empty data.
        ports.internal = {cabled(0x00010001)};  // internal connectors have no cable
        ports.internal[0].shortName = "1I";
        ports.external = {c.port};
        ports.totalLength = c.length;
        PortBench bench(ports);
        std::vector<DevicePtr> const found = bench.pass();
        ASSERT_EQ(found.size(), 2u);
        EXPECT_EQ(cableOf(found[0]), Strings(9, ABSENT));
        EXPECT_EQ(cableOf(found[1]), c.expected);
    }
}

TEST(PortDiscovery, ASecondPassKeepsThePortsAndDropsWhatIsGone)
{
    PortsDescription ports;
    ports.internal = {named("1I"), named("2I")};
    // 0x9 is connected plus link faults, which gives the first pass a flag that must disappear
    // once the cable is gone.
    ports.external = {cabled(0x00000009)};
    ports.totalLength = 1261;
    // Every connector is configured for mode 1, HBA, while the ports run in RAID mode, so the
    // first pass shows a pending mode.
    ports.connectorModes.assign(16, 1);
    Info const mixed = {{AC::ATTR_NAME_HBA_MIXED_MODE_SUPPORTED, AC::ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE}};
    PortBench bench(ports, mixed);
    std::vector<DevicePtr> const first = bench.pass();
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(valueOf(first[2], PT::ATTR_NAME_MANAGED_CABLE_HAS_LINK_FAULTS),
              PT::ATTR_VALUE_MANAGED_CABLE_HAS_LINK_FAULTS_TRUE);
    EXPECT_EQ(valueOf(first[0], PT::ATTR_NAME_PENDING_PORT_MODE), PT::ATTR_VALUE_PENDING_PORT_MODE_HBA);

    // The cable is unplugged and the controller changes modes at run time.
    Sim::ArrayControllerDescription changed = ControllerDiscoveryBench::model(AC::ATTR_VALUE_CONTROLLER_NAME_KESH_8I);
    changed.ports = ports;
    // With state 0 the port still says that no cable is connected, but the cable's length, texts
    // and flags must not linger from the first pass.
    changed.ports.external[0].cableState = 0;
    Info runtime = mixed;
    runtime.push_back(
        {AC::ATTR_NAME_CONNECTOR_MODE_RUNTIME_CHANGE_SUPPORTED, AC::ATTR_VALUE_CONNECTOR_MODE_RUNTIME_CHANGE_SUPPORTED_TRUE});
    // The published attributes and the controller's answers are both renewed before the second
    // pass, as the discovery draws on both.
    bench.bench.info()[""] = describeFeatureFlags(changed, runtime);
    Sim::AnswerAsDescribed(*bench.controller, changed);
    std::vector<DevicePtr> const second = bench.pass();
    // Compares pointers: the three ports must be the same objects in the same order, and only
    // their attributes are new.
    EXPECT_EQ(second, first);
    EXPECT_EQ(cableOf(second[2]), Strings({PT::ATTR_VALUE_MANAGED_CABLE_CONNECTED_FALSE, ABSENT, ABSENT, ABSENT,
                                           ABSENT, ABSENT, ABSENT, ABSENT, ABSENT}));
    EXPECT_EQ(valueOf(second[0], PT::ATTR_NAME_PENDING_PORT_MODE), ABSENT);
    // The running and the configured mode still differ, so the change is reported although the
    // pending mode has gone.
    EXPECT_EQ(valueOf(second[0], PT::ATTR_NAME_PORT_MODE_CHANGED), PT::ATTR_VALUE_PORT_MODE_CHANGED_TRUE);
}

TEST(PortDiscovery, FailingReads)
{
    // The subsystem information lists the connectors: without it none is
    // handed over. The controller parameters give only the configured modes:
    // without them every port is, with no pending mode and no change.
    struct Case {
        char const* what;
        Sim::BmicKey key;
        char const* status;
        Strings ports;  // name/number, after the failing pass
    };
    // Only a failed identify makes the whole discovery fail. Without the subsystem information it
    // succeeds but adds nothing, and 1I stays from the earlier pass. Without the controller
    // parameters the new connector 2I still gets its port with number 1.
    Case const cases[] = {
        {"identify controller", Sim::IDENTIFY_CONTROLLER_KEY, OR::ATTR_VALUE_STATUS_FAILURE, {"1I/0"}},
        {"subsystem information", Sim::SENSE_SUBSYSTEM_INFORMATION_KEY, OR::ATTR_VALUE_STATUS_SUCCESS, {"1I/0"}},
        {"controller parameters", Sim::SENSE_CONTROLLER_PARAMETERS_KEY, OR::ATTR_VALUE_STATUS_SUCCESS,
         {"1I/0", "2I/1"}},
    };
    Info const mixed = {{AC::ATTR_NAME_HBA_MIXED_MODE_SUPPORTED, AC::ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        PortsDescription ports;
        ports.internal = {named("1I")};
        ports.connectorModes.assign(16, 1);
        PortBench bench(ports, mixed);
        // A good pass comes first, so that each row shows what the failing one does to a port that
        // already exists.
        ASSERT_EQ(bench.pass().size(), 1u);
        // A second connector appears, and the read fails.
        Sim::ArrayControllerDescription changed = ControllerDiscoveryBench::model(AC::ATTR_VALUE_CONTROLLER_NAME_KESH_8I);
        changed.ports = ports;
        changed.ports.internal.push_back(named("2I"));
        changed.ports.internal.back().connectionNumber = 1;
        Sim::AnswerAsDescribed(*bench.controller, changed);
        // Set after the new answers are in place, so that the chosen read fails while the others
        // already describe two connectors.
        bench.controller->FailAnswer(c.key);
        auto& controller = dynamic_cast<Schema::ArrayController&>(*bench.bench.only());
        // Runs port discovery alone. A full pass would let other operations meet the failing read
        // as well, such as controller discovery with its identify. The one controller object fills
        // all three arguments.
        Core::OperationReturn const result = Operations::DiscoverPorts().discover(controller, controller, controller);
        EXPECT_EQ(statusOf(result), c.status);
        std::vector<DevicePtr> const found = bench.ports();
        EXPECT_EQ(namesAndNumbers(found), c.ports);
        // Only the row with the failed controller parameters has a second port. Its current mode
        // comes from the subsystem information and is known; what needs the configured mode is
        // left out instead of being called unknown or unchanged.
        if (found.size() == 2) {
            EXPECT_EQ(valueOf(found[1], PT::ATTR_NAME_PORT_MODE), PT::ATTR_VALUE_PORT_MODE_VELAARRAY);
            EXPECT_EQ(valueOf(found[1], PT::ATTR_NAME_PENDING_PORT_MODE), ABSENT);
            EXPECT_EQ(valueOf(found[1], PT::ATTR_NAME_PORT_MODE_CHANGED), ABSENT);
        }
    }
}

} // namespace

}  // namespace PortDiscoveryTest
