#include <gtest/gtest.h>

#include <string>

#include "storage/SimulatedControllerTree.h"
#include "storage/devices/logical/Array.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"

namespace ArrayCacheResetTest {

namespace {

using namespace StorageTest;
using LogicalTree::put;  // the tree's, also where TypedDevice.h's is in view
using Schema::Array;
namespace AC = Interface::StorageMod::ArrayController;

class ArrayCacheReset : public SimulatedControllerTree {
protected:
    // The controller's cache configuration: its default shares, memory size
    // and shift; every other byte a marker the write must carry back.
    static Bytes cacheStatus(unsigned defaultRead, unsigned defaultWrite, std::uint16_t total, std::uint8_t shift)
    {
        Bytes status(512, 0x5A);
        status[16] = status[17] = status[18] = status[19] = 0; // no total length to probe
        status[38] = static_cast<std::uint8_t>(total);
        status[39] = static_cast<std::uint8_t>(total >> 8);
        status[217] = shift;
        status[226] = static_cast<std::uint8_t>(defaultRead);
        status[227] = static_cast<std::uint8_t>(defaultWrite);
        return status;
    }

    // The controller's largest write share: its battery-backed share.
    void maxWrite(unsigned percent)
    {
        put(controller, AC::ATTR_NAME_CACHE_SIZE_TOTAL, "100");
        put(controller, AC::ATTR_NAME_CACHE_SIZE_TOTAL_NON_BBBWC, std::to_string(100 - percent));
    }
};

TEST_F(ArrayCacheReset, WritesTheDefaultSplitCappedByTheController)
{
    struct Case {
        unsigned defaultRead, defaultWrite;
        std::uint16_t total;
        std::uint8_t shift;
        unsigned maxWrite;
        std::uint16_t write, read;
    };
    Case const cases[] = {
        {0, 0, 1000, 0, 50, 500, 500},       // 10/90 capped to 50/50
        {25, 75, 2048, 0, 100, 1536, 512},
        {0, 100, 2048, 0, 100, 2048, 0},     // no read share: no read cache
        {0, 0, 1000, 0, 90, 900, 100},       // 90 is not above 90
        {0, 0, 0xFFFF, 31, 100, 58981, 6554}, // the largest memory and shift do not wrap
        {50, 50, 1000, 0xE8, 100, 500, 500},  // only the low five bits shift
        {0, 200, 1000, 0, 100, 1000, 0},      // a share above 100 counts as 100
    };
    DevicePtr const a = array(0);
    for (Case const& c : cases) {
        SCOPED_TRACE(std::to_string(c.defaultRead) + "/" + std::to_string(c.defaultWrite) + " of " +
                     std::to_string(c.total) + "<<" + std::to_string(c.shift));
        Bytes const status = cacheStatus(c.defaultRead, c.defaultWrite, c.total, c.shift);
        bmic->SetReadData(0xC1, status);
        maxWrite(c.maxWrite);
        std::size_t const before = sent().size();
        Core::OperationReturn result;
        Array::ResetCachePctsToDefault(dynamic_cast<Array&>(*a), result);
        EXPECT_TRUE(result);
        std::vector<Sent> const all = sent();
        ASSERT_EQ(before + 2, all.size());
        EXPECT_FALSE(all[before].write);
        EXPECT_EQ(0xC1, all[before].opcode);
        Sent const& set = all[before + 1];
        EXPECT_TRUE(set.write);
        EXPECT_EQ(0xC0, set.opcode);
        Bytes expected = status;
        expected[4] = static_cast<std::uint8_t>(c.read);
        expected[5] = static_cast<std::uint8_t>(c.read >> 8);
        expected[6] = static_cast<std::uint8_t>(c.write);
        expected[7] = static_cast<std::uint8_t>(c.write >> 8);
        EXPECT_EQ(expected, set.dataOut);
    }
}

TEST_F(ArrayCacheReset, FailuresStopTheReset)
{
    DevicePtr const a = array(0);
    Array& target = dynamic_cast<Array&>(*a);
    bmic->QueueReply(Sim::CheckCondition(Sim::FixedSense(0x05, 0x24, 0x00)));
    Core::OperationReturn result;
    Array::ResetCachePctsToDefault(target, result);
    EXPECT_FALSE(result);
    EXPECT_EQ((Trace{"RC1:0"}), trace());
    // A result that already failed sends nothing.
    Array::ResetCachePctsToDefault(target, result);
    EXPECT_EQ(1u, trace().size());
}

} // namespace

}  // namespace ArrayCacheResetTest
