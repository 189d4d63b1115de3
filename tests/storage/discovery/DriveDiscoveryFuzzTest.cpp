// Bounded loops of random controller answers through array, logical drive,
// group and physical drive discovery: identify's drive fields, the logical
// drive configuration, status, original configuration and paired drive
// words, the boxes, the special inquiry and the drives' identify data. No
// read may leave its answer (the sanitizers watch), and what discovery
// builds must stay consistent: arrays never share a data drive or a logical
// drive, and no device holds two drives of one number.

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "DriveDiscoveryBench.h"
#include "DriveDiscoveryTestSupport.h"
#include "storage/devices/drives/PhysicalDrive.h"
#include "storage/devices/logical/Array.h"
#include "storage/vocabulary/LogicalDriveVocabulary.h"
#include "storage/vocabulary/controller/ControllerModelVocabulary.h"

namespace DriveDiscoveryFuzzTest {

namespace {

using namespace StorageTest;
namespace AC = Interface::StorageMod::ArrayController;
namespace LD = Interface::StorageMod::LogicalDrive;
using DevicePtr = ControllerDiscoveryBench::DevicePtr;
using Bytes = std::vector<std::uint8_t>;

class Random {
public:
    explicit Random(std::uint32_t seed) : m_engine(seed) {}
    unsigned below(unsigned limit) { return std::uniform_int_distribution<unsigned>(0, limit - 1)(m_engine); }
    // Mostly zeros with a few random bytes, some of them at the offsets
    // discovery reads.
    Bytes image(std::size_t size, std::vector<std::size_t> const& hot)
    {
        Bytes bytes(size, 0);
        for (std::size_t offset : hot) {
            if (offset < size && below(3) != 0) {
                bytes[offset] = static_cast<std::uint8_t>(below(256));
            }
        }
        for (unsigned i = below(24); i > 0; --i) {
            bytes[below(static_cast<unsigned>(size))] = static_cast<std::uint8_t>(below(256));
        }
        return bytes;
    }

private:
    std::mt19937 m_engine;
};

std::vector<std::size_t> span(std::size_t from, std::size_t length)
{
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < length; ++i) {
        offsets.push_back(from + i);
    }
    return offsets;
}

std::vector<std::size_t> join(std::vector<std::vector<std::size_t>> const& parts)
{
    std::vector<std::size_t> all;
    for (auto const& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

TEST(DriveDiscoveryFuzz, RandomControllerAnswers)
{
    Random random(20261217);
    char const* const levels[] = {LD::ATTR_VALUE_RAID_1,  LD::ATTR_VALUE_RAID_10,   LD::ATTR_VALUE_RAID_1ADM,
                                  LD::ATTR_VALUE_RAID_10ADM, LD::ATTR_VALUE_RAID_50, LD::ATTR_VALUE_RAID_60};
    for (std::uint16_t const units : {128, 200, 1024}) {
        SCOPED_TRACE(units);
        DriveDiscoveryBench bench;
        Sim::ArrayControllerDescription description =
            ControllerDiscoveryBench::model(AC::ATTR_VALUE_CONTROLLER_NAME_KESH_8I);
        description.maxPhysicalUnits = units;
        description.maxLogicalUnits = 8;
        std::shared_ptr<Sim::CissController> const controller = bench.add(description);
        bench.cages().push_back({0, 0, 0, "1I", {2, 3, 130}});
        for (std::uint16_t number = 0; number < 8; ++number) {
            bench.raid()[number] = levels[number % 6];
        }
        bench.reenumerate();  // the controller, with its limits, before the answers go wild
        Bytes const identify = Sim::IdentifyControllerImage(description);

        for (int round = 0; round < 8; ++round) {
            SCOPED_TRACE(round);
            Bytes wild = random.image(1024, join({{0, 154, 155, 160, 162, 163, 166, 167}, span(54, 48)}));
            for (std::size_t offset : {152, 153, 156, 157, 184, 185, 186, 187, 240, 241, 242, 243}) {
                wild[offset] = identify[offset];  // keep the controller's limits
            }
            controller->SetAnswer(Sim::IDENTIFY_CONTROLLER_KEY, wild);
            for (std::uint16_t number = 0; number < 8; ++number) {
                std::vector<std::size_t> const config =
                    join({{10, 11, 26, 57, 250, 251, 252, 253}, span(98, 32)});
                controller->SetAnswer(Sim::LogicalDriveKey(0x50, number), random.image(1024, config));
                controller->SetAnswer(Sim::LogicalDriveKey(0x55, number), random.image(1024, config));
                controller->SetAnswer(Sim::LogicalDriveKey(0x12, number),
                                      random.image(3584, join({{0, 1004, 1005, 1008, 1009}, span(539, 16), span(827, 16)})));
                controller->SetAnswer(Sim::LogicalDriveKey(0x5D, number), random.image(1536, span(0, 64)));
            }
            for (std::uint32_t box = 0; box < 16; ++box) {
                controller->SetAnswer(Sim::BoxKey(box), random.image(1536, join({{36, 266, 267, 405, 406}, span(216, 16)})));
            }
            for (std::uint16_t number = 0; number < 8; ++number) {
                controller->SetAnswer(Sim::PhysicalDriveKey(0x92, number), random.image(802, {280}));
                controller->SetAnswer(Sim::PhysicalDriveKey(0x15, number), random.image(3072, {2, 3}));
            }
            bench.reenumerate();

            std::vector<DevicePtr> const arrays = bench.arrays();
            for (std::size_t a = 0; a < arrays.size(); ++a) {
                auto const* first = dynamic_cast<Schema::Array const*>(arrays[a].get());
                for (std::size_t b = a + 1; b < arrays.size(); ++b) {
                    auto const* second = dynamic_cast<Schema::Array const*>(arrays[b].get());
                    ASSERT_FALSE(first->dataDriveList().sharesADriveWith(second->dataDriveList()))
                        << summaryOf(arrays[a]) << " / " << summaryOf(arrays[b]);
                    ASSERT_FALSE(first->logicalDriveMap().sharesADriveWith(second->logicalDriveMap()));
                }
            }
            std::vector<DevicePtr> holders = bench.cageDevices();
            holders.push_back(bench.only());
            for (DevicePtr const& holder : holders) {
                std::set<unsigned> numbers;
                for (DevicePtr const& drive : bench.drivesOf(holder)) {
                    auto const* physical = dynamic_cast<Schema::PhysicalDrive const*>(drive.get());
                    ASSERT_TRUE(numbers.insert(physical->physicalDriveNumber()).second);
                    ASSERT_LT(physical->physicalDriveNumber(), std::max<unsigned>(units, 128));
                }
            }
        }
    }
}

} // namespace

}  // namespace DriveDiscoveryFuzzTest
