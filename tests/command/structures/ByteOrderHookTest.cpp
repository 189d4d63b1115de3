#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <span>
#include <utility>
#include <vector>

#include "command/controller/BmicCommandCatalogue.h"
#include "common/containers/CopyPtr.h"

namespace {

using Members = std::vector<std::pair<std::uint32_t, unsigned>>;

Members listOf(std::span<ConvertedMember const> members)
{
    Members list;
    for (ConvertedMember const& member : members)
        list.emplace_back(member.offset, member.width);
    return list;
}

Members run(std::uint32_t first, unsigned count, unsigned width)
{
    Members list;
    for (unsigned i = 0; i < count; ++i)
        list.emplace_back(first + i * width, width);
    return list;
}

Members join(std::initializer_list<Members> parts)
{
    Members list;
    for (auto const& part : parts)
        list.insert(list.end(), part.begin(), part.end());
    return list;
}

// The wire positions and widths of the numbers each hook converts.
TEST(ByteOrderHooks, ConvertTheNumbersAtTheirWirePositions)
{
    struct Case {
        char const* structure;
        std::span<ConvertedMember const> members;
        Members expected;
    };
    Case const cases[] = {
        {"identify controller", IdentifyControllerTrait::ByteOrder::Members(),
         {{1, 4}, {18, 4}, {22, 4}, {26, 4}, {31, 4}, {45, 4}, {49, 4}, {102, 2}, {143, 2}, {158, 2}, {272, 2},
          {274, 2}, {280, 2}}},
        {"physical drive status", IdentifyPhysicalDriveTrait::ByteOrder::Members(),
         {{2, 2}, {4, 4}, {8, 4}, {108, 4}, {116, 4}, {122, 8}, {130, 8}, {138, 4}, {194, 2}, {1796, 2}, {1858, 2},
          {1860, 2}}},
        {"identify logical drive", IdentifyLogicalDriveTrait::ByteOrder::Members(),
         {{0, 2}, {2, 4}, {6, 2}, {11, 2}, {15, 2}, {18, 2}, {26, 4}, {94, 8}}},
        {"logical drive configuration", SetLogicalDriveConfigurationTrait::ByteOrder::Members(),
         {{0, 4},  {4, 2},  {8, 2},  {10, 2}, {12, 2}, {14, 2}, {16, 8}, {24, 2},  {30, 2},  {35, 2}, {39, 2},
          {42, 2}, {46, 4}, {50, 2}, {52, 4}, {62, 2}, {66, 4}, {74, 4}, {78, 4}, {234, 8}, {242, 8}}},
        {"logical drive status", SenseOriginalLogicalDriveStatusTrait::ByteOrder::Members(),
         {{1, 4}, {421, 4}, {490, 4}, {494, 4}, {531, 4}, {988, 8}, {996, 2}, {998, 2}}},
        {"cache configuration", SetControllerCacheConfigStatusTrait::ByteOrder::Members(),
         {{0, 4}, {4, 2}, {6, 2}, {28, 4}, {32, 4}, {36, 2}, {38, 2}, {40, 2}, {42, 2}, {44, 2}, {46, 2}, {208, 2},
          {211, 4}, {218, 2}, {222, 2}}},
        {"MNP statistics", SenseMNPStatisticsTrait::ByteOrder::Members(),
         join({{{68, 4}, {72, 8}, {80, 4}, {84, 4}, {88, 8}, {96, 8}, {104, 4}, {108, 4}, {112, 8}, {120, 8}, {128, 4}},
               run(132, 5, 2), {{142, 4}, {146, 4}}, run(150, 8, 2), run(166, 5, 4), {{186, 2}, {188, 2}},
               run(198, 5, 2), {{208, 4}}})},
        {"MNP thresholds", SenseMNPThresholdsTrait::ByteOrder::Members(),
         join({{{0, 2}, {2, 4}, {6, 4}, {10, 4}, {14, 8}, {22, 4}, {26, 4}, {30, 8}, {38, 4}}, run(42, 5, 2),
               {{52, 4}}, run(56, 8, 2), run(72, 5, 4), run(92, 7, 2), {{106, 4}}})},
        {"MNP parameter control", MNPParameterControlTrait::ByteOrder::Members(), run(0, 43, 2)},
        {"controller parameters", SetControllerParametersTrait::ByteOrder::Members(),
         {{3, 2}, {6, 2}, {8, 2}, {116, 4}, {132, 4}}},
        {"redundant parameters", SetRedundantParameterTrait::ByteOrder::Members(),
         {{4, 4}, {10, 2}, {12, 4}, {116, 4}}},
        {"special inquiry", PassThroughSpecialInquiryTrait::ByteOrder::Members(),
         {{0, 4}, {8, 4}, {274, 4}, {540, 4}}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.structure);
        EXPECT_EQ(c.expected, listOf(c.members));
    }

    // The error log converts all 64 entries, whatever its entry count says.
    Members const log = listOf(GetSerialSCSIPhysicalDriveErrorLogTrait::ByteOrder::Members());
    ASSERT_EQ(3u + 3 * 64, log.size());
    EXPECT_EQ((Members{{1, 2}, {4, 4}, {16, 4}, {20, 4}, {24, 2}}), Members(log.begin(), log.begin() + 5));
    EXPECT_EQ((Members{{1276, 4}, {1280, 4}, {1284, 2}, {1288, 4}}), Members(log.end() - 4, log.end()));
}

TEST(ByteOrderHooks, ConversionReversesOnlyTheListedNumbersOnABigEndianHost)
{
    Common::copy_ptr<_MAINTENANCE_OPERATION> operation;
    auto* bytes = reinterpret_cast<unsigned char*>(operation.get());
    for (std::size_t i = 0; i < sizeof(_MAINTENANCE_OPERATION); ++i)
        bytes[i] = static_cast<unsigned char>(i);
    std::vector<unsigned char> const original(bytes, bytes + sizeof(_MAINTENANCE_OPERATION));

    // What a big-endian host does: dwDuration and dwElapsed reversed, nothing else.
    ReverseMembers(operation.get(), SetMaintenanceTrait::ByteOrder::Members());
    std::vector<unsigned char> expected = original;
    std::swap(expected[0], expected[3]);
    std::swap(expected[1], expected[2]);
    std::swap(expected[4], expected[7]);
    std::swap(expected[5], expected[6]);
    EXPECT_EQ(expected, std::vector<unsigned char>(bytes, bytes + sizeof(_MAINTENANCE_OPERATION)));

    // On this host both directions leave the bytes as they are.
    ReverseMembers(operation.get(), SetMaintenanceTrait::ByteOrder::Members());
    if constexpr (std::endian::native == std::endian::little) {
        SenseMaintenanceTrait::ProcessBuffer(operation.get(), Interface::SysMod::Command::TRANSFER_TYPE_IN);
        SetMaintenanceTrait::ProcessBuffer(operation.get(), Interface::SysMod::Command::TRANSFER_TYPE_OUT);
        SetMaintenanceTrait::ProcessBuffer(operation.get(), Interface::SysMod::Command::TRANSFER_TYPE_OUT);
    }
    EXPECT_EQ(original, std::vector<unsigned char>(bytes, bytes + sizeof(_MAINTENANCE_OPERATION)));
}

}  // namespace
