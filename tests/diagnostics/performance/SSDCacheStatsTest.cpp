// The SSD cache statistics of a logical drive through a simulated
// controller (C1h, selector 1): which volume is asked, the counters of the
// basic and the extended layout, the hit rates, a failed read, the filter.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diagnostics/SimulatedControllerSetup.h"
#include "core/MIRTModVocabulary.h"
#include "diagnostics/DiagnosticsVocabulary.h"
#include "diagnostics/performance/ReadSSDCacheStats.h"
#include "sim/drivers/Bytes.h"
#include "storage/devices/logical/Array.h"
#include "storage/devices/logical/LogicalDrive.h"
#include "storage/vocabulary/LogicalDriveVocabulary.h"
#include "sim/controllers/BmicController.h"

namespace SSDCacheStatsTest {

namespace {

using namespace DiagnosticsTest;
using Bytes = std::vector<std::uint8_t>;
namespace DM = Interface::DiagnosticMod::LogicalDrive;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace Result = Interface::MIRTMod::OperationReturn;
namespace UR = Interface::MIRTMod::UnavailableOperationReason;
using Operations::ReadSSDCacheStats;

constexpr std::uint8_t CACHE_PAGE = 0xC1;

// A statistics buffer: first word, then the 64-bit counters at their
// offsets.
Bytes statistics(std::uint16_t layout, std::vector<std::pair<std::size_t, std::uint64_t>> const& counters)
{
    // Counters that a case does not name stay 0. An offset may be at most 504 for its eight bytes
    // to fit.
    Bytes bytes(512, 0);
    Sim::PutLE(bytes.data(), 0, layout, 2);
    for (auto const& counter : counters) {
        // Offsets such as 76 and 84 are not multiples of 8, so in the extended layout a counter
        // may lie unaligned.
        Sim::PutLE(bytes.data(), counter.first, counter.second, 8);
    }
    return bytes;
}

// Fixture with one logical drive, number 5, in an array under the controller. The operation is
// performed on that drive, and its number shows up again in the command's parameter.
class SSDCacheStats : public ::testing::Test, protected SimulatedControllerSetup {
protected:
    void SetUp() override
    {
        // The filter needs caching to be either supported or enabled on the controller, so one of
        // the two has to be set here.
        newController(AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GRUNVEL,
                      {{AC::ATTR_NAME_SSD_CACHING_SUPPORTED, AC::ATTR_VALUE_SSD_CACHING_SUPPORTED_TRUE}});
        LogicalDriveMap map;
        map.set(5);
        array = DevicePtr(new Schema::Array(0, map, PhysicalDriveMap(), PhysicalDriveMap(), PhysicalDriveMap(),
                                            PhysicalDriveMap(), PhysicalDriveMap(),
                                            Common::list<Schema::Array::LogicalDriveDetails>(),
                                            Schema::Array::SPARE_TYPE_DEDICATED, false));
        // The array must be under the controller and the volume under the array, since the
        // operation finds its controller by way of the volume's parents.
        ASSERT_TRUE(controller->receive(array));
        volume = DevicePtr(new Schema::LogicalDrive(5, ""));
        ASSERT_TRUE(array->receive(volume));
    }

    Core::OperationReturn read()
    {
        return volume->perform(Common::shared_ptr<Core::DeviceOperation>(new ReadSSDCacheStats()));
    }

    // Turns a typed value into text so that one table can hold counters and rates. A rate prints
    // with six decimals, as in "75.000000", and an attribute that is absent gives "-".
    static std::string number(Core::OperationReturn const& result, char const* name)
    {
        if (!result.hasAttribute(name)) {
            return "-";
        }
        Core::AttributeValue const value = result.getPublicValueFor(name);
        return value.value.toString();
    }

    DevicePtr array;
    DevicePtr volume;
};

// The parameter is 0x10000 plus a volume number. A cache volume asks for itself, 5, giving
// 0x10005. A primary volume asks for the cache volume it names, 3, giving 0x10003.
TEST_F(SSDCacheStats, ThePrimaryVolumeAsksForItsCacheVolume)
{
    struct Case {
        char const* association;
        char const* cacheLun;
        std::uint32_t parameter;
    };
    std::vector<Case> const cases = {
        {LD::ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN, nullptr, 0x10005},
        {LD::ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN, "3", 0x10003},
    };
    ciss->SetReadData(CACHE_PAGE, statistics(98, {{8, 1}}));
    for (Case const& c : cases) {
        // Both cases work on the same volume, so the second association has to take the place of
        // the first.
        LogicalTree::put(volume, LD::ATTR_NAME_CACHING_ASSOCIATION, Core::AttributeValue(c.association));
        if (c.cacheLun != nullptr) {
            LogicalTree::put(volume, LD::ATTR_NAME_CACHE_LUN, Core::AttributeValue(c.cacheLun));
        }
        ASSERT_TRUE(static_cast<bool>(read()));
        // The log also holds the earlier case's command, so only the last entry belongs to this
        // read.
        std::vector<Sim::BmicCommand> const sent = commandsOf(CACHE_PAGE);
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent.back().parameter, c.parameter) << c.association;
    }
}

TEST_F(SSDCacheStats, BasicAndExtendedLayouts)
{
    LogicalTree::put(volume, LD::ATTR_NAME_CACHING_ASSOCIATION,
                     Core::AttributeValue(LD::ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN));
    struct Case {
        char const* what;
        Bytes buffer;
        std::vector<std::pair<char const*, std::string>> expected;
    };
    // Layout 98 has no stored totals: misses are 20 + 5 = 25 and the rate is 75 / (75 + 25). The
    // 999s at 76 and 92 must be ignored. With no writes at all the write rate is left out, as
    // there is nothing to divide by. Layout 99 takes its totals from the buffer, so the rates are
    // 1 / (1 + 9) = 10 % and 3 / (3 + 7) = 30 %, and the locked counts do not enter into them.
    std::vector<Case> const cases = {
        {"98: totals summed, no locked counts, the rate",
         statistics(98, {{8, 75}, {16, 20}, {24, 5}, {32, 0}, {76, 999}, {92, 999}}),
         {{DM::ATTR_NAME_READ_CACHE_HITS, "75"},
          {DM::ATTR_NAME_READ_CACHE_MISSES_TOTAL, "25"},
          {DM::ATTR_NAME_READ_CACHE_MISSES_LOCKED, "-"},
          {DM::ATTR_NAME_READ_CACHE_HIT_RATE, "75.000000"},
          {DM::ATTR_NAME_WRITE_CACHE_MISSES_TOTAL, "0"},
          {DM::ATTR_NAME_WRITE_CACHE_HIT_RATE, "-"}}},
        {"99: stored totals at 76 and 84, locked counts, unaligned",
         statistics(99, {{8, 1}, {16, 2}, {40, 3}, {76, 9}, {84, 7}, {92, 11}, {100, 13}}),
         {{DM::ATTR_NAME_READ_CACHE_MISSES_DO_LOAD, "2"},
          {DM::ATTR_NAME_READ_CACHE_MISSES_TOTAL, "9"},
          {DM::ATTR_NAME_READ_CACHE_MISSES_LOCKED, "11"},
          {DM::ATTR_NAME_READ_CACHE_HIT_RATE, "10.000000"},
          {DM::ATTR_NAME_WRITE_CACHE_HITS, "3"},
          {DM::ATTR_NAME_WRITE_CACHE_MISSES_TOTAL, "7"},
          {DM::ATTR_NAME_WRITE_CACHE_MISSES_LOCKED, "13"},
          {DM::ATTR_NAME_WRITE_CACHE_HIT_RATE, "30.000000"}}},
    };
    for (Case const& c : cases) {
        ciss->SetReadData(CACHE_PAGE, c.buffer);
        Core::OperationReturn const result = read();
        EXPECT_TRUE(static_cast<bool>(result)) << c.what;
        for (auto const& expected : c.expected) {
            EXPECT_EQ(number(result, expected.first), expected.second) << c.what << " " << expected.first;
        }
    }
    // The counters are 64-bit numbers, the rates doubles.
    ciss->SetReadData(CACHE_PAGE, statistics(98, {{8, 75}, {16, 25}}));
    Core::OperationReturn const result = read();
    // The text comparison above cannot tell a number from a string, so the stored types are
    // checked here.
    EXPECT_EQ(result.getPublicValueFor(DM::ATTR_NAME_READ_CACHE_HITS).getAs<std::uint64_t>(), 75u);
    EXPECT_DOUBLE_EQ(result.getPublicValueFor(DM::ATTR_NAME_READ_CACHE_HIT_RATE).getAs<double>(), 75.0);
}

// The failure is set for the parameter volume 5 sends for itself, 0x10005, with selector 1. The
// result must carry the SCSI status and no counters, not even zeros.
TEST_F(SSDCacheStats, AFailedReadIsReported)
{
    LogicalTree::put(volume, LD::ATTR_NAME_CACHING_ASSOCIATION,
                     Core::AttributeValue(LD::ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN));
    ciss->FailAnswer(Sim::BmicKey{CACHE_PAGE, 0x10005, 1});
    Core::OperationReturn const result = read();
    EXPECT_FALSE(static_cast<bool>(result));
    EXPECT_TRUE(result.hasAttribute(Result::ATTR_NAME_SCSI_STATUS));
    EXPECT_FALSE(result.hasAttribute(DM::ATTR_NAME_READ_CACHE_HITS));
}

TEST_F(SSDCacheStats, Filter)
{
    // A null `enabled`, `supported` or `association` leaves that attribute unset. A null `reason`
    // means the operation is allowed.
    struct Case {
        char const* what;
        char const* enabled;
        char const* supported;
        char const* association;
        char const* reason;
    };
    char const* const notSupported = "ATTR_VALUE_UNAVAILABLE_REASON_FEATURE_NOT_SUPPORTED";
    // Either enabled or supported is enough on the controller's side. The volume must also have an
    // association, and both kinds of volume will do. Without one the answer is "not applicable",
    // which differs from a controller that lacks the feature.
    std::vector<Case> const cases = {
        {"supported, cache volume", nullptr, AC::ATTR_VALUE_SSD_CACHING_SUPPORTED_TRUE,
         LD::ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN, nullptr},
        {"enabled, primary volume", AC::ATTR_VALUE_SSD_CACHING_ENABLED_TRUE, nullptr,
         LD::ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN, nullptr},
        {"neither", nullptr, nullptr, LD::ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN, notSupported},
        {"no association", nullptr, AC::ATTR_VALUE_SSD_CACHING_SUPPORTED_TRUE, nullptr,
         UR::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE},
    };
    ReadSSDCacheStats const operation;
    for (Case const& c : cases) {
        AttributeList attributes;
        if (c.enabled != nullptr) {
            attributes.push_back({AC::ATTR_NAME_SSD_CACHING_ENABLED, c.enabled});
        }
        if (c.supported != nullptr) {
            attributes.push_back({AC::ATTR_NAME_SSD_CACHING_SUPPORTED, c.supported});
        }
        newController(AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GRUNVEL, attributes);
        // The drive goes directly under the controller, without an array, and the filter must
        // still find the controller.
        DevicePtr const drive(new Schema::LogicalDrive(1, ""));
        ASSERT_TRUE(controller->receive(drive));
        if (c.association != nullptr) {
            LogicalTree::put(drive, LD::ATTR_NAME_CACHING_ASSOCIATION, Core::AttributeValue(c.association));
        }
        Core::FilterReturn const answer = operation.pFilter()->applyImpl(drive);
        EXPECT_EQ(answer.isAllowed(), c.reason == nullptr) << c.what;
        // An allowed answer gives an empty reason.
        EXPECT_EQ(answer.getValueFor(UR::ATTR_NAME_UNAVAILABLE_REASON), c.reason ? c.reason : "") << c.what;
    }
    // No controller above: not applicable (nothing to ask).
    DevicePtr const orphan(new Schema::LogicalDrive(1, ""));
    // The association is set so that the missing controller is the only thing left that can make
    // the operation not applicable.
    LogicalTree::put(orphan, LD::ATTR_NAME_CACHING_ASSOCIATION,
                     Core::AttributeValue(LD::ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN));
    EXPECT_EQ(operation.pFilter()->applyImpl(orphan).getValueFor(UR::ATTR_NAME_UNAVAILABLE_REASON),
              UR::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
    EXPECT_EQ(operation.name(), "OPERATION_READ_SSD_CACHE_STATS");
    EXPECT_EQ(operation.eType(), 1);
}

} // namespace

}  // namespace SSDCacheStatsTest
