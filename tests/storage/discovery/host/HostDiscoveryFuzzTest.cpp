// Bounded loops of random outside input through host-side discovery: the
// device-info strings of adapters, and the answers drives give the SATA,
// SAS and NVMe readers. Nothing may crash or read out of bounds (the
// sanitizers watch), and what is published must keep its simple rules.

#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "storage/SchemaTestDevices.h"
#include "sim/drivers/Bytes.h"
#include "sim/platform/Device.h"
#include "sim/targets/SasDrive.h"
#include "sim/drivers/ScsiDevice.h"
#include "sim/targets/ScsiTarget.h"
#include "sim/platform/SimulatedPlatform.h"
#include "storage/discovery/host/DiscoverHostBusAdapter.h"
#include "storage/discovery/host/DiscoverNonVelaArrayPhysicalDrive.h"
#include "storage/vocabulary/HostBusAdapterDiscoveryVocabulary.h"
#include "storage/vocabulary/HostBusAdapterVocabulary.h"
#include "storage/vocabulary/PhysicalDriveIdentityVocabulary.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"
#include "sysmod/discovery/DeviceInfo.h"

namespace HostDiscoveryFuzzTest {

namespace {

using SchemaTest::DevicePtr;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace HBA = Interface::StorageMod::HostBusAdapter;

// Feeds pseudo-random answers and strings into drive and adapter discovery and checks a few
// properties of the devices that come out. This helper is the common source: both fake devices
// fill their replies from it, and the string test builds its fields with it. A test owns one
// generator and the fakes hold a reference to it, so the generator has to outlive them, and adding
// or removing one draw shifts all later input. The seeds are fixed, so a failing round comes back
// on the next run with the same standard library.
std::vector<std::uint8_t> randomBytes(std::mt19937& rng, std::size_t maxLength)
{
    std::uniform_int_distribution<std::size_t> length(0, maxLength);
    std::uniform_int_distribution<int> byte(0, 255);
    std::vector<std::uint8_t> bytes(length(rng));
    for (std::uint8_t& b : bytes) {
        b = static_cast<std::uint8_t>(byte(rng));
    }
    return bytes;
}

// Answers every SCSI command with random data of random length (ATA
// PASS-THROUGH included, whose registers then read as good), mostly GOOD.
class RandomDrive : public Sim::ScsiTarget {
public:
    explicit RandomDrive(std::mt19937& rng) : m_rng(rng) {}

protected:
    Sim::ScsiReply Answer(Sim::ScsiCommand const& command) override
    {
        // One value in ten, the 0, refuses the command, so readers also meet refusals in the
        // middle of a sequence of commands.
        if (std::uniform_int_distribution<int>(0, 9)(m_rng) == 0) {
            return Sim::InvalidField();
        }
        Sim::ScsiReply reply;
        if (!command.cdb.empty() && command.cdb[0] == 0x85) {
            Sim::AtaRegisters good{};
            good[10] = 0x50;
            reply = Sim::AtaReturn(good);
        }
        // Filled last, because the assignment from AtaReturn above replaces the whole reply and
        // would discard data set earlier. The length runs from 0 to the transfer length, both
        // included.
        reply.data = randomBytes(m_rng, command.transferLength);
        return reply;
    }

private:
    std::mt19937& m_rng;
};

// Answers NVMe admin commands with random identify data, mostly successfully.
class RandomNvme : public Sim::Device {
public:
    explicit RandomNvme(std::mt19937& rng) : m_rng(rng) {}

protected:
    // The request code is ignored and the argument is read as a command block: the caller's buffer
    // address is taken from offset 24 and its length from offset 36. A shorter random answer
    // leaves the tail of that buffer as the caller had it.
    int Answer(std::uint32_t, void* argument) override
    {
        auto* command = static_cast<std::uint8_t*>(argument);
        std::uint8_t* data = Sim::UserPointer(Sim::GetLE(command, 24, 8));
        auto const length = static_cast<std::uint32_t>(Sim::GetLE(command, 36, 4));
        if (std::uniform_int_distribution<int>(0, 9)(m_rng) == 0) {
            return 0x0B;
        }
        std::vector<std::uint8_t> const bytes = randomBytes(m_rng, length);
        std::copy(bytes.begin(), bytes.end(), data);
        return 0;
    }

private:
    std::mt19937& m_rng;
};

TEST(HostDiscoveryFuzz, DriveAnswersThroughTheThreeReaders)
{
    std::mt19937 rng(20260612);
    Sim::SimulatedPlatform platform;
    auto node = std::make_shared<Sim::ScsiDevice>();
    Sim::Attach(*node, std::make_shared<RandomDrive>(rng));
    platform.AddDeviceNode("/dev/sdr", node);
    platform.AddDeviceNode("/dev/nvme9", std::make_shared<RandomNvme>(rng));

    Core::SysMod::DeviceInfoArray fields;
    fields[Core::SysMod::DEVICE_INFO_NODE] = "/dev/nvme9";
    std::string const adapterInfo = Core::SysMod::toDeviceInfo(fields);
    // The array is reused: the adapter string above was built before a bus type was set, and the
    // volume string gets the SCSI node instead of the NVMe one.
    fields[Core::SysMod::DEVICE_INFO_NODE] = "/dev/sdr";
    fields[Core::SysMod::DEVICE_INFO_BUS_TYPE] = "SCSIPT";
    std::string const volumeInfo = Core::SysMod::toDeviceInfo(fields);
    DevicePtr const adapter(new Schema::HostBusAdapter(adapterInfo));
    Operations::DiscoverNonVelaArrayPhysicalDrive discovery;
    for (int round = 0; round < 1500; ++round) {
        DevicePtr const drive(new Schema::NonVelaArrayPhysicalDrive(volumeInfo, adapterInfo));
        bool kept = false;
        // 1500 rounds give each of the three readers 500 fresh drives, while the discovery object
        // is the same throughout.
        switch (round % 3) {
        case 0:
            kept = discovery.ReadSATADeviceInfo(drive);
            if (kept) {
                std::string const size = drive->getValueFor(PD::ATTR_NAME_BLOCK_SIZE);
                ASSERT_TRUE(size == "512" || size == "4096") << size;
            }
            break;
        case 1:
            // Rounds 1, 4, 7 and so on come here, alternately odd and even, so the flag takes both
            // values.
            kept = discovery.ReadSASDeviceInfo(drive, round % 2 == 0, false);
            if (!kept) {
                ASSERT_FALSE(drive->hasAttribute(PD::ATTR_NAME_WWID));
            }
            break;
        default:
            kept = discovery.ReadNVMEDeviceInfo(adapter, drive, volumeInfo);
            if (drive->hasAttribute(PD::ATTR_NAME_BLOCK_SIZE)) {
                auto const size = std::stoull(drive->getValueFor(PD::ATTR_NAME_BLOCK_SIZE));
                // A power of two has a single bit set: 4096 & 4095 is 0, while 4608 & 4607 leaves
                // 4096. Zero would pass that mask too and is excluded separately.
                ASSERT_TRUE(size != 0 && (size & (size - 1)) == 0) << size;
                ASSERT_EQ(drive->getValueFor(PD::ATTR_NAME_WWID).size(), 16u);
            }
            break;
        }
        if (drive->hasAttribute(PD::ATTR_NAME_TOTAL_BLOCKS)) {
            ASSERT_FALSE(drive->getValueFor(PD::ATTR_NAME_MARKETING_BLOCKS).empty());
        }
    }
}

TEST(HostDiscoveryFuzz, AdapterDeviceInfoStrings)
{
    std::mt19937 rng(20260613);
    std::string const alphabet = "0123456789abcdefABCDEF:SUNKOW_\r\n";
    Operations::DiscoverHostBusAdapter discovery;
    for (int round = 0; round < 3000; ++round) {
        Core::SysMod::DeviceInfoArray fields;
        for (std::string& field : fields) {
            std::vector<std::uint8_t> const bytes = randomBytes(rng, 14);
            for (std::uint8_t b : bytes) {
                // The alphabet has 32 characters, so 65 gives index 1, the digit 1. Values from
                // 240 up go in as raw bytes, about one character in sixteen, to bring in bytes
                // outside ASCII.
                field += b < 240 ? alphabet[b % alphabet.size()] : static_cast<char>(b);
            }
        }
        std::string const info = Core::SysMod::toDeviceInfo(fields);
        Core::SysMod::DeviceInfoArray split;
        Core::SysMod::toPropertyTable(info, split);
        DevicePtr const adapter(new Schema::HostBusAdapter(info));
        bool const added = discovery.SetHBAProperties(adapter.get(), info);
        // The expectation uses the address as split back from the joined string, not the random
        // field, so it holds whatever joining and splitting do to odd characters. Its length alone
        // decides, not its content.
        ASSERT_EQ(added, split[Core::SysMod::DEVICE_INFO_PCI_ADDRESS].size() == 10);
        // The hexadecimal id has eight digits for whatever the random field held, an empty one
        // included.
        ASSERT_EQ(adapter->getValueFor(HBA::ATTR_NAME_SUBSYSTEM_ID_HEX).size(), 8u);
        ASSERT_FALSE(adapter->toString().empty());
    }
}

} // namespace

}  // namespace HostDiscoveryFuzzTest
