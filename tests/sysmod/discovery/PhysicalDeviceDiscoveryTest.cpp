// Physical device discovery: the RAID controller's list, the SAS topology
// walk behind a CSMI host bus adapter, and masked drives.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/text/Conversion.h"
#include "sim/machines/DiscoveryTargets.h"
#include "sim/platform/SimulatedPlatform.h"
#include "sysmod/csmi/CSMIRequestFailures.h"
#include "sysmod/discovery/DiscoveryFailures.h"
#include "sysmod/discovery/PhysicalDeviceDiscovery.h"
#include "DiscoveryTestSupport.h"

namespace PhysicalDeviceDiscoveryTest {

using namespace Interface::SysMod::Discovery;
using namespace Core::SysMod;
using DiscoveryTest::ExpectFields;
using DiscoveryTest::Items;

namespace {

// Checks physical device discovery along its two routes, chosen by the adapter string. For a RAID
// controller, the tests feed LUN entries to a simulated controller and follow the two-step
// request, first the 8-byte header and then the whole list, with its failures noted against the
// node. For a CSMI adapter, they build a SAS tree of expanders and end devices and check what the
// walk finds, in what order and under which parent. Both routes fill a map from device kind to a
// list of device-info strings. Masked drives and the key that orders the walk are tested on their
// own.
const std::string BASE = "/sys/devices/pci0000:00/0000:03:00.0";

// Builds the adapter string for either route: protocol type 0 with a CISS address for the RAID
// controller, type 3 with an empty address for the CSMI adapter. Base and node are copied into the
// devices found, so the expected fields repeat them.
std::string Adapter(const std::string& node, const std::string& protocolType, const std::string& address,
                    const std::string& deviceType)
{
    DeviceInfoArray fields;
    fields[DEVICE_INFO_BASE_ID] = BASE;
    fields[DEVICE_INFO_NODE] = node;
    fields[DEVICE_INFO_PROTOCOL_TYPE] = protocolType;
    fields[DEVICE_INFO_PROTOCOL_ADDRESS] = address;
    fields[DEVICE_INFO_DEVICE_TYPE] = deviceType;
    return toDeviceInfo(fields);
}

// Encodes one 24-byte list entry with the LUN address in front, the kind in byte 16 and the flags
// in byte 17. The other bytes stay zero. The copy is not bounded, so lun must fit in the entry;
// the callers pass 8 bytes.
Sim::LunEntry Entry(std::vector<std::uint8_t> lun, std::uint8_t code, std::uint8_t flags = 0)
{
    Sim::LunEntry entry{};
    std::copy(lun.begin(), lun.end(), entry.begin());
    entry[16] = code;
    entry[17] = flags;
    return entry;
}

class RaidPhysicalDiscoveryTest : public ::testing::Test {
protected:
    RaidPhysicalDiscoveryTest() : controller(std::make_shared<Sim::CissController>())
    {
        platform.AddDeviceNode("/dev/sg0", std::make_shared<Sim::RaidAdapterNode>(controller));
    }

    std::string adapter = Adapter("/dev/sg0", "0", "CISS:0000000000000000", "ARRAY_CONTROLLER");
    Sim::SimulatedPlatform platform;
    std::shared_ptr<Sim::CissController> controller;
};

TEST_F(RaidPhysicalDiscoveryTest, ListEntriesByKind)
{
    // Seven entries of which six are reported. The device index expected below is LUN byte 6 for
    // most kinds, so 0x0A gives 10, and byte 0 for the external controller, which gives 2.
    controller->SetPhysicalLuns({
        Entry({0, 0, 0, 0, 0, 0, 3, 0x41}, 0x00),        // drive: bus 1, target 3
        Entry({0, 0, 0, 0, 0, 0, 4, 0x41}, 0x01, 0x01),  // tape (flag bit 0)
        Entry({0, 0, 0, 0x01, 0, 0, 5, 0x41}, 0x02),     // LUN byte 3 low bits: skipped
        Entry({0, 0, 0, 0, 0, 0, 9, 0x41}, 0x05),        // expander
        Entry({0, 0, 0, 0, 0, 0, 0x0A, 0x41}, 0x06),     // SEP
        Entry({2, 0, 0, 0x3F, 0, 0, 0, 0}, 0x07),        // external controller: index from byte 0, never skipped
        Entry({0, 0, 0, 0, 0, 0, 0x0B, 0x41}, 0x0B),     // a code of the firmware's own
    });
    PhysicalDeviceMap devices;
    // Kind 3 does not occur in the list above, so the size check of 6 fails if this old entry
    // survives the call.
    devices[3].push_back("stale");
    EXPECT_EQ(DiscoverUnmaskedPhysicalDevices(adapter, devices), 6);
    ASSERT_EQ(devices.size(), 6u);
    // Indexing the map adds an empty list for a kind that is absent, so the size of the map has to
    // be checked before this helper runs.
    const auto only = [&](std::uint16_t kind) {
        const std::vector<std::string> items = Items(devices[kind]);
        EXPECT_EQ(items.size(), 1u) << kind;
        return items.empty() ? std::string() : items[0];
    };
    const auto expected = [](const std::string& lun, const std::string& type, const std::string& index) {
        return DiscoveryTest::Fields{{3, BASE},
                                     {4, "/dev/sg0"},
                                     {19, index},
                                     {20, "0"},
                                     {21, "CISS:" + lun},
                                     {23, type},
                                     {24, "CISS:0000000000000000"}};
    };
    ExpectFields(only(0), expected("0000000000000341", "PHYSICAL_DRIVE", "3"));
    ExpectFields(only(1), expected("0000000000000441", "TAPE_DRIVE", "4"));
    ExpectFields(only(5), expected("0000000000000941", "EXPANDER", "9"));
    ExpectFields(only(6), expected("0000000000000A41", "SEP", "10"));
    ExpectFields(only(7), expected("0200003F00000000", "EXTERNAL_ARRAY_CONTROLLER", "2"));
    ExpectFields(only(11), expected("0000000000000B41", "UNKNOWN", "11"));

    const std::vector<Sim::ScsiCommand> commands = controller->Commands();
    ASSERT_EQ(commands.size(), 2u);
    // The length sits big-endian in bytes 6 to 9. The first request asks for the 8-byte header
    // alone, the second for 8 + 7 * 24 = 176 bytes, the skipped entry included.
    EXPECT_EQ(commands[0].cdb, (std::vector<std::uint8_t>{0xC3, 0x02, 0, 0, 0, 0, 0, 0, 0, 8, 0, 0}));
    EXPECT_EQ(commands[1].cdb, (std::vector<std::uint8_t>{0xC3, 0x02, 0, 0, 0, 0, 0, 0, 0, 8 + 7 * 24, 0, 0}));
}

TEST_F(RaidPhysicalDiscoveryTest, ShortAndOversizedLists)
{
    controller->SetPhysicalLuns({Entry({0, 0, 0, 0, 0, 0, 3, 0x41}, 0x00)});
    // 23 bytes are one short of an entry, so the list counts as empty and the header answer ends
    // the exchange.
    controller->SetReportedLength(23);
    PhysicalDeviceMap devices;
    EXPECT_EQ(DiscoverVelaArrayPhysicalDevices(adapter, devices), 0);
    EXPECT_EQ(controller->Commands().size(), 1u);  // no second request

    // A length near 4 GiB is bounded: the buffer never wraps or balloons.
    controller->SetReportedLength(0xFFFFFFF0u);
    DiscoverVelaArrayPhysicalDevices(adapter, devices);
    const std::vector<Sim::ScsiCommand> commands = controller->Commands();
    // One command from the first call, then a header and a list request from the second.
    ASSERT_EQ(commands.size(), 3u);
    // The bound is 0x100000 bytes of entries plus the 8-byte header.
    EXPECT_EQ(commands[2].transferLength, 0x100008u);

    // A refused request gives nothing.
    controller->QueueReply(Sim::CheckCondition(Sim::FixedSense(0x05, 0x20, 0x00)));
    EXPECT_EQ(DiscoverVelaArrayPhysicalDevices(adapter, devices), 0);
    EXPECT_TRUE(devices.empty());
}

TEST_F(RaidPhysicalDiscoveryTest, AFailedListIsNotedAgainstTheNodeUntilAGoodAnswer)
{
    // Reads the failures noted for the node and keeps those of the physical list, so that a note
    // about another structure of the same node cannot upset the counts below.
    const auto noted = [] {
        std::vector<DiscoveryFailure> failures = DiscoveryFailuresOf("/dev/sg0");
        std::erase_if(failures,
                      [](const DiscoveryFailure& failure) { return failure.structure != "REPORT_PHYSICAL_LUNS"; });
        return failures;
    };
    controller->SetPhysicalLuns({Entry({0, 0, 0, 0, 0, 0, 3, 0x41}, 0x00)});
    Sim::ScsiReply hardwareStatus;  // the controller's own failure, no SCSI status
    hardwareStatus.commandStatus = 0x0004;
    Sim::ScsiReply lost;  // the connection to the unit lost
    lost.commandStatus = 0x000C;
    // One way for the list to fail, with the statuses the note must carry. The command status and
    // the SCSI status are separate: a check condition sets both, while a hardware error or a lost
    // connection leaves the SCSI status at 0.
    struct Case {
        const char* what;
        Sim::ScsiReply reply;
        bool second;  // the failure answers the whole list, not the header
        std::uint16_t commandStatus;
        std::uint8_t scsiStatus;
        std::uint8_t senseKey;  // as the sense bytes noted say
    };
    const std::vector<Case> cases = {
        {"NOT READY", Sim::CheckCondition(Sim::FixedSense(0x02, 0x04, 0x01)), false, 0x0001, 0x02, 0x02},
        {"hardware error command status", hardwareStatus, false, 0x0004, 0x00, 0x00},
        {"connection lost on the list", lost, true, 0x000C, 0x00, 0x00},
    };
    ASSERT_FALSE(cases.empty());
    for (const Case& failing : cases) {
        PhysicalDeviceMap devices;
        // Two ways to place the failure: the second 0xC3 command lets the header through and fails
        // the list, while a queued reply meets the next command, which is the header request.
        if (failing.second) {
            controller->FailNth(0xC3, 2, failing.reply);
        } else {
            controller->QueueReply(failing.reply);
        }
        EXPECT_EQ(DiscoverVelaArrayPhysicalDevices(adapter, devices), 0) << failing.what;
        EXPECT_TRUE(devices.empty()) << failing.what;
        const std::vector<DiscoveryFailure> failures = noted();
        // Exactly one note per round, because the good answer at the end of the round before has
        // removed the previous one.
        ASSERT_EQ(failures.size(), 1u) << failing.what;
        EXPECT_EQ(failures[0].structure, "REPORT_PHYSICAL_LUNS") << failing.what;
        EXPECT_EQ(failures[0].commandStatus, failing.commandStatus) << failing.what;
        EXPECT_EQ(failures[0].scsiStatus, failing.scsiStatus) << failing.what;
        // Fixed-format sense data holds the sense key in the low four bits of byte 2. A failure
        // without a check condition brings no sense bytes, hence the size test, and counts as key
        // 0.
        const std::uint8_t senseKey = failures[0].sense.size() > 2 ? failures[0].sense[2] & 0x0F : 0;
        EXPECT_EQ(senseKey, failing.senseKey) << failing.what;

        // The next good answer takes the note away.
        EXPECT_EQ(DiscoverVelaArrayPhysicalDevices(adapter, devices), 1) << failing.what;
        EXPECT_TRUE(noted().empty()) << failing.what;
    }
}

TEST_F(RaidPhysicalDiscoveryTest, AListCutShortKeepsTheEntriesThatCameAndIsNoted)
{
    const Sim::LunEntry first = Entry({0, 0, 0, 0, 0, 0, 3, 0x41}, 0x00);
    controller->SetPhysicalLuns({first, Entry({0, 0, 0, 0, 0, 0, 4, 0x41}, 0x00)});
    // The list's answer says two entries and brings one.
    Sim::ScsiReply cut;
    // The header gives the list length big-endian: 48 bytes, thus two entries, though one entry of
    // 24 bytes follows it.
    cut.data = {0, 0, 0, 48, 0, 0, 0, 0};
    cut.data.insert(cut.data.end(), first.begin(), first.end());
    // Replaces the answer to the second 0xC3 command, so the header request still succeeds with
    // the controller's real length.
    controller->FailNth(0xC3, 2, cut);
    PhysicalDeviceMap devices;
    // The partial list is used and noted at once: the count is 1, not 0, and the failure is
    // recorded all the same.
    EXPECT_EQ(DiscoverVelaArrayPhysicalDevices(adapter, devices), 1);
    const std::vector<std::string> drives = Items(devices[0]);
    ASSERT_EQ(drives.size(), 1u);
    DeviceInfoArray fields;
    toPropertyTable(drives[0], fields);
    EXPECT_EQ(fields[DEVICE_INFO_DEVICE_INDEX], "3");
    const auto noted = [] {
        std::vector<DiscoveryFailure> failures = DiscoveryFailuresOf("/dev/sg0");
        std::erase_if(failures,
                      [](const DiscoveryFailure& failure) { return failure.structure != "REPORT_PHYSICAL_LUNS"; });
        return failures;
    };
    // The note says what came (the header and one entry) and what a whole
    // list holds.
    const std::vector<DiscoveryFailure> failures = noted();
    ASSERT_EQ(failures.size(), 1u);
    // 32 bytes came where 56 were needed.
    EXPECT_EQ(failures[0].bytesReceived, 8u + 24u);
    EXPECT_EQ(failures[0].bytesNeeded, 8u + 2 * 24u);

    // Whole again: both entries, and the note gone.
    EXPECT_EQ(DiscoverVelaArrayPhysicalDevices(adapter, devices), 2);
    EXPECT_TRUE(noted().empty());
}

// A masked device is composed from the controller's string without a platform or a request. Its
// protocol type is 9 and its address is a bare "CISS:", and the kind field stays empty, since
// ExpectFields wants every unnamed field empty.
TEST(MaskedPhysicalDevice, ComposedThroughTheController)
{
    Common::list<std::string> devices;
    const std::string controller = Adapter("/dev/sg0", "0", "CISS:0000000000000000", "ARRAY_CONTROLLER");
    ASSERT_TRUE(DiscoverMaskedPhysicalDevice(controller, 0, PHYSICAL_DEVICE_SEP, devices));
    ASSERT_EQ(devices.size(), 1u);
    ExpectFields(*devices.begin(), {{3, BASE}, {4, "/dev/sg0"}, {19, "0"}, {20, "9"}, {21, "CISS:"}});
    // An adapter of protocol type 3 cannot carry masked drives: the call returns false and leaves
    // the list as it was.
    EXPECT_FALSE(DiscoverMaskedPhysicalDevice(Adapter("/dev/sg0", "3", "", "CSMI_HBA"), 1, PHYSICAL_DEVICE_DRIVE,
                                              devices));
    EXPECT_EQ(devices.size(), 1u);
}

// --- The SAS walk ------------------------------------------------------------

Sim::SasAddress Address(std::uint8_t id, std::uint8_t last)
{
    // Byte 1 tells the addresses apart for a reader, while the last byte decides their order,
    // because the walk's key takes byte 7 as the most significant.
    return {0x50, id, 0, 0, 0, 0, 0, last};
}

// The last bytes rise from 0x10 to 0xA0 in the order of declaration, so the expected order of the
// results can be read off these lines.
const Sim::SasAddress E1 = Address(0x01, 0x10);
const Sim::SasAddress D0 = Address(0x02, 0x20);
const Sim::SasAddress S0 = Address(0x03, 0x30);
const Sim::SasAddress TAPE = Address(0x04, 0x40);
const Sim::SasAddress D1 = Address(0x05, 0x50);
const Sim::SasAddress E2 = Address(0x06, 0x60);
const Sim::SasAddress SEP = Address(0x07, 0x70);
const Sim::SasAddress NO_DATA = Address(0x08, 0x80);
const Sim::SasAddress D2 = Address(0x09, 0x90);
const Sim::SasAddress E3 = Address(0x0A, 0xA0);

// Composes the protocol address of a SAS device. Text(0, E1) gives "CSMI:0:5001000000000010". With
// an empty address it gives phy 0 and sixteen zeros, the parent of whatever is attached directly
// to the adapter.
std::string Text(std::uint8_t phy, const Sim::SasAddress& address)
{
    return "CSMI:" + std::to_string(phy) + ":" + Conversion::arrayToString(address.data(), 8, "");
}

// Describes an end device by its INQUIRY data. The peripheral type decides how the walk classes
// it: 0x00 is a disk, 0x01 a tape, 0x0D an enclosure.
Sim::VpdData Unit(std::uint8_t type, const std::string& product)
{
    Sim::VpdData data;
    data.peripheralType = type;
    data.product = product;
    return data;
}

class CsmiPhysicalDiscoveryTest : public ::testing::Test {
protected:
    CsmiPhysicalDiscoveryTest() : node(std::make_shared<Sim::SasAdapterNode>())
    {
        platform.AddDeviceNode("/dev/mpt2ctl", node);
    }

    // Builds the tree: E1, D0, S0 and the tape on the adapter; D1, E2, the SEP and the silent
    // NO_DATA behind E1; D2 and E3 behind E2, with links back to E1 and a second path to D1. A
    // walk that did not remember visited addresses would circle between E1 and E2.
    void BuildTopology()
    {
        const Sim::AdapterPhy toE1{0, Sim::CSMI_EDGE_EXPANDER, Sim::CSMI_SMP, E1};
        // The address of a directly attached device uses its position in this list, not the number
        // given here: D0 follows the four phys of the wide port and is expected as phy 4, S0 as
        // phy 5.
        node->SetPhys({toE1, toE1, toE1, toE1,  // a wide port
                       {1, Sim::CSMI_END_DEVICE, Sim::CSMI_SSP, D0},
                       {2, Sim::CSMI_END_DEVICE, Sim::CSMI_SATA, S0},
                       {3, Sim::CSMI_END_DEVICE, Sim::CSMI_SSP, TAPE},
                       {4, 0, 0, {}}});
        Sim::Expander e1;
        e1.phys = {{1, Sim::CSMI_SSP, D1, false},
                   {3, Sim::CSMI_SMP, E2, false},
                   {1, 0, SEP, true},  // virtual phy, no target bits
                   {2, Sim::CSMI_SMP, E1, false},  // itself
                   {1, Sim::CSMI_SSP, NO_DATA, false},
                   {1, 0, D2, false},  // no target bits, not virtual: not asked
                   {0, 0, {}, false}};
        Sim::Expander e2;
        e2.phys = {{2, Sim::CSMI_SMP, E1, false},  // back up the tree
                   {1, Sim::CSMI_SSP, D1, false},  // the same drive by a second path
                   {1, Sim::CSMI_SSP, D2, false},
                   {2, Sim::CSMI_SMP, E3, false}};
        Sim::Expander e3;
        // E3 answers no REPORT GENERAL, so its phy count stays unknown; it is still listed, but no
        // phy of it is asked.
        e3.reportGeneralFails = true;
        node->AddExpander(E1, e1);
        node->AddExpander(E2, e2);
        node->AddExpander(E3, e3);
        node->AddEndDevice(D0, Unit(0x00, "SAS DRIVE"));
        node->AddEndDevice(S0, Unit(0x00, "SATA DRIVE"));
        node->AddEndDevice(TAPE, Unit(0x01, "TAPE"));
        node->AddEndDevice(D1, Unit(0x00, "SAS DRIVE 1"));
        node->AddEndDevice(SEP, Unit(0x0D, "VIRTUAL SEP"));
        node->AddEndDevice(D2, Unit(0x00, "SAS DRIVE 2"));
        auto silent = std::make_shared<Sim::ScsiTarget>();
        // The INQUIRY succeeds but says nothing about the kind of device, so this address must not
        // appear in the results.
        silent->QueueReply(Sim::ScsiReply{});  // GOOD without data
        node->Targets().Add(NO_DATA, silent);
    }

    // The node field carries the adapter's device number after the path; the platform knows the
    // node by /dev/mpt2ctl alone.
    std::string adapter = Adapter("/dev/mpt2ctl:CSMIDEVID:0", "3", "", "CSMI_HBA");
    Sim::SimulatedPlatform platform;
    std::shared_ptr<Sim::SasAdapterNode> node;
};

TEST_F(CsmiPhysicalDiscoveryTest, TopologyWithExpandersWidePortLoopAndVirtualSep)
{
    BuildTopology();
    PhysicalDeviceMap devices;
    // Four drives, three expanders and one SEP. The tape and the silent device add nothing to the
    // count.
    EXPECT_EQ(DiscoverUnmaskedPhysicalDevices(adapter, devices), 8);

    const auto expected = [](const std::string& address, const std::string& parent, const std::string& type) {
        return DiscoveryTest::Fields{{3, BASE},     {4, "/dev/mpt2ctl:CSMIDEVID:0"}, {20, "3"}, {21, address},
                                     {23, type},    {24, parent}};
    };
    const std::string none = Text(0, {});
    const std::vector<std::string> drives = Items(devices[0]);
    // The last address bytes are 0x20, 0x30, 0x50 and 0x90, hence D0, S0, D1, D2, whatever their
    // depth in the tree.
    ASSERT_EQ(drives.size(), 4u);  // ascending little-endian address order
    ExpectFields(drives[0], expected(Text(4, D0), none, "PHYSICAL_DRIVE"), "D0");
    ExpectFields(drives[1], expected(Text(5, S0), none, "PHYSICAL_DRIVE"), "S0");
    ExpectFields(drives[2], expected(Text(0, D1), Text(0, E1), "PHYSICAL_DRIVE"), "D1 by its first path");
    ExpectFields(drives[3], expected(Text(0, D2), Text(0, E2), "PHYSICAL_DRIVE"), "D2");
    const std::vector<std::string> expanders = Items(devices[5]);
    ASSERT_EQ(expanders.size(), 3u);
    ExpectFields(expanders[0], expected(Text(0, E1), none, "EXPANDER"), "E1");
    ExpectFields(expanders[1], expected(Text(0, E2), Text(0, E1), "EXPANDER"), "E2");
    ExpectFields(expanders[2], expected(Text(0, E3), Text(0, E2), "EXPANDER"), "E3 without REPORT GENERAL");
    const std::vector<std::string> seps = Items(devices[6]);
    ASSERT_EQ(seps.size(), 1u);
    ExpectFields(seps[0], expected(Text(0, SEP), Text(0, E1), "SEP"), "SEP");

    // Each expander got one REPORT GENERAL; E1 and E2 one DISCOVER per phy,
    // each after a 50 ms pause.
    unsigned reportGeneral = 0;
    unsigned discover = 0;
    for (const Sim::SmpCall& call : node->SmpCalls()) {
        (call.function == 0x00 ? reportGeneral : discover) += 1;
        EXPECT_EQ(call.requestLength, call.function == 0x00 ? 4u : 12u);
    }
    EXPECT_EQ(reportGeneral, 3u);
    // Seven phys of E1 and four of E2. A second visit to E1 through the wide port or the links
    // back would raise this number.
    EXPECT_EQ(discover, 7u + 4u);
    EXPECT_EQ(platform.Sleeps(), std::vector<std::uint32_t>(11, 50));
    EXPECT_EQ(platform.OpenDeviceDescriptors(), 0u);

    // E3's failed REPORT GENERAL is kept for the adapter, by its address
    // (beside the INQUIRY that gave no data).
    std::vector<std::string> smp;
    // The text marks a failure that lacks a low-level status, so the single comparison below
    // checks the request, the unit and the presence of a status together.
    for (const Core::SysMod::CSMIRequestFailure& failed : Core::SysMod::CSMIRequestFailuresOf(BASE)) {
        if (failed.request.rfind("SMP_", 0) == 0) {
            smp.push_back(failed.request + " " + failed.unit + (failed.lowLevelStatus != 0 ? "" : " (no status)"));
        }
    }
    EXPECT_EQ(smp, std::vector<std::string>{"SMP_REPORT_GENERAL SAS address " +
                                            Conversion::arrayToString(E3.data(), 8, "")});
    // The record is not part of the fixture and does not go away with it, so the test empties it
    // itself.
    Core::SysMod::ForgetCSMIRequestFailures();
}

// Neither a node that is missing nor a first request that fails with EIO may leave anything in the
// map.
TEST_F(CsmiPhysicalDiscoveryTest, FailuresGiveNothing)
{
    PhysicalDeviceMap devices;
    EXPECT_EQ(DiscoverCSMIPhysicalDevices(Adapter("/dev/missing:CSMIDEVID:0", "3", "", "CSMI_HBA"), devices), 0);
    node->FailNext(1, EIO);
    EXPECT_EQ(DiscoverCSMIPhysicalDevices(adapter, devices), 0);
    EXPECT_TRUE(devices.empty());
}

TEST(CsmiWalkKey, LittleEndianReadingOfTheAddress)
{
    CSMIPhysicalDeviceInfo first{};
    CSMIPhysicalDeviceInfo second{};
    const std::uint8_t a[8] = {0xFF, 0, 0, 0, 0, 0, 0, 0x01};
    const std::uint8_t b[8] = {0x00, 0, 0, 0, 0, 0, 0, 0x02};
    std::copy(a, a + 8, first.sasAddress);
    std::copy(b, b + 8, second.sasAddress);
    // Byte 0 is the lowest. Read big-endian, the first address would be the larger one, so the
    // comparison below tells the two readings apart.
    EXPECT_EQ(AddressUniqueID(first), 0x01000000000000FFull);
    EXPECT_LT(AddressUniqueID(first), AddressUniqueID(second));
}

}  // namespace

}  // namespace PhysicalDeviceDiscoveryTest
