// Logical device discovery: the controller's REPORT LOGICAL LUNS list and
// masked logical drives.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sim/drivers/AacDevice.h"
#include "sim/machines/DiscoveryTargets.h"
#include "sim/platform/SimulatedPlatform.h"
#include "sysmod/discovery/DiscoveryConfiguration.h"
#include "sysmod/discovery/LogicalDeviceDiscovery.h"
#include "DiscoveryTestSupport.h"

namespace LogicalDeviceDiscoveryTest {

using namespace Interface::SysMod::Discovery;
using namespace Core::SysMod;
using DiscoveryTest::ExpectFields;
using DiscoveryTest::Items;

namespace {

// Runs logical device discovery against a simulated RAID controller and checks what it returns,
// what it stores and which command it sent. A test loads the controller with hand-built LUN
// entries, registers its node with the simulated platform and passes discovery a device-info
// string naming that node. Local drives come back in a map keyed by drive number, external ones in
// a list. The last test adds a masked drive straight into such a map.
const std::string BASE = "/sys/devices/pci0000:00/0000:03:00.0";

// Builds the controller's device-info string that discovery starts from. The defaults describe the
// CISS controller at /dev/sg0. Its base, node and protocol type reappear in fields 3, 4 and 20 of
// the devices found, and its address becomes their parent in field 24.
std::string Controller(const std::string& subsystemID, const std::string& node = "/dev/sg0",
                       const std::string& protocolType = "0", const std::string& address = "CISS:0000000000000000")
{
    DeviceInfoArray fields;
    fields[DEVICE_INFO_PCI_SUBSYSTEM_ID] = subsystemID;
    fields[DEVICE_INFO_BASE_ID] = BASE;
    fields[DEVICE_INFO_NODE] = node;
    fields[DEVICE_INFO_PROTOCOL_TYPE] = protocolType;
    fields[DEVICE_INFO_PROTOCOL_ADDRESS] = address;
    fields[DEVICE_INFO_DEVICE_TYPE] = "ARRAY_CONTROLLER";
    return toDeviceInfo(fields);
}

// Encodes one 24-byte list entry: the drive number little-endian in bytes 0 and 1, the external
// mark in byte 4, and a 16-byte identifier counting up from idBase in bytes 8 to 23.
// Logical(0x0102, true, 0x10) starts 02 01 00 40 01 00 00 00, which discovery shows as drive 258
// at CISS:0201004001000000.
Sim::LunEntry Logical(std::uint16_t number, bool external, std::uint8_t idBase)
{
    Sim::LunEntry entry{};
    entry[0] = static_cast<std::uint8_t>(number);
    entry[1] = static_cast<std::uint8_t>(number >> 8);
    entry[3] = 0x40;
    entry[4] = external ? 1 : 0;
    for (std::uint8_t i = 0; i < 16; ++i) {
        entry[8 + i] = static_cast<std::uint8_t>(idBase + i);
    }
    return entry;
}

class LogicalDeviceDiscoveryTest : public ::testing::Test {
protected:
    LogicalDeviceDiscoveryTest() : controller(std::make_shared<Sim::CissController>())
    {
        platform.AddDeviceNode("/dev/sg0", std::make_shared<Sim::RaidAdapterNode>(controller));
    }

    Sim::SimulatedPlatform platform;
    std::shared_ptr<Sim::CissController> controller;
};

TEST_F(LogicalDeviceDiscoveryTest, LocalAndExternalLogicalDevices)
{
    controller->SetLogicalLuns({Logical(1, false, 0x00), Logical(0x0102, true, 0x10), Logical(1, false, 0x20),
                                Logical(0, true, 0x30)});
    Common::list<std::string> external;
    // An entry left from before the call; the size check of 2 below holds only if discovery
    // empties the list first.
    external.push_back("stale");
    LogicalDeviceMap local;
    // The count is of list entries, not of devices kept: four entries leave one local drive and
    // two external ones, because drive 1 occurs twice.
    EXPECT_EQ(DiscoverUnmaskedLogicalDevices(Controller("D7A10E5A"), external, local), 4u);
    ASSERT_EQ(local.size(), 1u);  // the later entry of drive 1 wins
    ExpectFields(local[1], {{3, BASE},
                            {4, "/dev/sg0"},
                            {18, "202122232425262728292A2B2C2D2E2F"},
                            {19, "1"},
                            {20, "0"},
                            {21, "CISS:0100004000000000"},
                            {23, "LOCAL_LOGICAL_DEVICE"},
                            {24, "CISS:0000000000000000"}});
    const std::vector<std::string> devices = Items(external);
    ASSERT_EQ(devices.size(), 2u);
    ExpectFields(devices[0], {{3, BASE},
                              {4, "/dev/sg0"},
                              {18, "101112131415161718191A1B1C1D1E1F"},
                              {19, "258"},
                              {20, "0"},
                              {21, "CISS:0201004001000000"},
                              {23, "EXTERNAL_LOGICAL_DEVICE"},
                              {24, "CISS:0000000000000000"}});
    EXPECT_EQ(controller->Commands()[0].cdb[0], 0xC2);
    EXPECT_EQ(controller->Commands()[0].cdb[1], 0x01);
}

TEST_F(LogicalDeviceDiscoveryTest, WordSwappedIdentifiersOfOneModel)
{
    // Both entries carry the same identifier bytes, so any difference in the results comes from
    // the external mark alone.
    controller->SetLogicalLuns({Logical(0, true, 0x00), Logical(1, false, 0x00)});
    Common::list<std::string> external;
    LogicalDeviceMap local;
    DiscoverUnmaskedLogicalDevices(Controller(WORD_SWAPPED_EXTERNAL_VOLUME_SUBSYSTEM_ID), external, local);
    ASSERT_EQ(external.size(), 1u);
    // Each group of four bytes is reversed, so 00010203 becomes 03020100. The local drive behind
    // the same controller keeps its byte order.
    EXPECT_EQ(DiscoveryTest::Field(*external.begin(), DEVICE_INFO_VOLUME_UNIQUE_ID),
              "03020100070605040B0A09080F0E0D0C");
    EXPECT_EQ(DiscoveryTest::Field(local[1], DEVICE_INFO_VOLUME_UNIQUE_ID), "000102030405060708090A0B0C0D0E0F");
}

TEST_F(LogicalDeviceDiscoveryTest, ListLengthAndFailures)
{
    controller->SetLogicalLuns({Logical(3, false, 0), Logical(4, false, 0)});
    // Two entries need 48 bytes. With 47 reported, 47 / 24 gives one whole entry.
    controller->SetReportedLength(47);  // one entry, the trailing bytes ignored
    Common::list<std::string> external;
    LogicalDeviceMap local;
    EXPECT_EQ(DiscoverUnmaskedLogicalDevices(Controller(""), external, local), 1u);
    EXPECT_EQ(local.size(), 1u);

    controller->QueueReply(Sim::CheckCondition(Sim::FixedSense(0x05, 0x20, 0x00)));
    EXPECT_EQ(DiscoverUnmaskedLogicalDevices(Controller(""), external, local), 0u);
    // Drive 3 was in the map from the call before, so a refused request must also clear earlier
    // results.
    EXPECT_TRUE(local.empty() && external.empty());
}

TEST(LogicalDeviceDiscoverySis, SisControllersAreAskedWithC4)
{
    Sim::SimulatedPlatform platform;
    auto controller = std::make_shared<Sim::CissController>();
    controller->SetLogicalLuns({Logical(0, false, 0)});
    auto adapter = std::make_shared<Sim::AacDevice>();
    adapter->AddTarget(0, 0, 0, controller);
    platform.AddDeviceNode("/dev/aac0", adapter);
    Common::list<std::string> external;
    LogicalDeviceMap local;
    // Protocol type 2 is what selects the other opcode; the same simulated controller answers, now
    // reached through the adapter at SCSI address 0:0:0.
    EXPECT_EQ(DiscoverUnmaskedLogicalDevices(Controller("", "/dev/aac0", "2", "SCSI:0:0:0"), external, local), 1u);
    ASSERT_FALSE(controller->Commands().empty());
    EXPECT_EQ(controller->Commands()[0].cdb[0], 0xC4);
}

TEST(MaskedLogicalDevice, AddedOnceByNumber)
{
    LogicalDeviceMap local;
    const std::string controller = Controller("D7A10E5A");
    // No simulated platform exists in this test: the string is composed from the controller's
    // fields and the number, giving BMIC:7 as the address.
    ASSERT_TRUE(DiscoverMaskedLogicalDevice(controller, 7, local));
    const std::string first = local[7];
    // A number already in the map returns false, and the stored string stays even though the
    // second controller string differs.
    EXPECT_FALSE(DiscoverMaskedLogicalDevice(Controller("other"), 7, local));
    EXPECT_EQ(local[7], first);
    ExpectFields(first, {{3, BASE},
                         {4, "/dev/sg0"},
                         {19, "7"},
                         {20, "0"},
                         {21, "BMIC:7"},
                         {23, "LOCAL_LOGICAL_DRIVE"},
                         {24, "CISS:0000000000000000"}});
}

}  // namespace

}  // namespace LogicalDeviceDiscoveryTest
