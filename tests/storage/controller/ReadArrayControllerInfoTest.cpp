// The controller information read as an operation, and its static
// predicates and computations.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "storage/ControllerInfoTestSupport.h"
#include "core/operations/FilterReturn.h"
#include "storage/controller/ReadArrayControllerInfo.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"

namespace ReadArrayControllerInfoTest {

namespace {

using namespace StorageTest;
using Operations::ReadArrayControllerInfo;
namespace AC = Interface::StorageMod::ArrayController;

// Checks the controller information read from the outside and through its static helpers. The
// first test looks at the operation's name, type and filter; the others pass hand-built identify,
// cache status and feature page buffers straight to the predicates and computations, so no command
// has to be sent. Their tables sit on the edges where an answer changes: a length one byte too
// short, a value that would overflow or wrap, a page with length 0. Short buffers and null pages
// have to read as zeros.
TEST(ReadArrayControllerInfo, ReadsEveryControllerInBothPasses)
{
    ReadArrayControllerInfo operation;
    EXPECT_EQ(operation.name(), "OPERATION_READ_ARRAY_CONTROLLER_INFO");
    EXPECT_EQ(operation.eType(), Core::DeviceOperation::OPERATION_TYPE_READ);
    EXPECT_EQ(operation.typeModifier(), Core::DeviceOperation::TYPE_MODIFIER_ALL);
    ControllerOnSimulator bench;
    // The second device is an empty pointer. The filter has to allow it as well, so it must not
    // dereference the device it is given.
    for (Common::shared_ptr<Core::Device> const& device : {bench.device, Common::shared_ptr<Core::Device>()}) {
        Core::FilterReturn const answer = operation.pFilter()->applyImpl(device);
        EXPECT_TRUE(answer.isAllowed());
        EXPECT_EQ(answer.beginAttribute(), answer.endAttribute()) << "no reason, no comment";
    }
}

// The length at byte 240 decides which flags count, and filled() sets it together with the valid
// bit. One byte of a flag field inside the length is enough: the even-more flags at 268 count from
// length 269 and the extra flags at 286 from length 287. Sense feature support is bit 31 at 268
// and needs valid even-more flags. As a signed number, the length 80000000h would be negative and
// fail these comparisons.
TEST(ReadArrayControllerInfo, IdentifyFlagPredicates)
{
    struct Case {
        char const* what;
        Identify identify;
        bool extraValid;
        bool evenMoreValid;
        bool senseFeature;
    };
    Case const cases[] = {
        {"long enough but bit 20 clear", Identify().put(240, 1000, 4).bit(268, 31), false, false, false},
        {"length 268", Identify().filled(268).bit(268, 31), false, false, false},
        {"length 269", Identify().filled(269).bit(268, 31), false, true, true},
        {"length 286", Identify().filled(286), false, true, false},
        {"length 287", Identify().filled(287), true, true, false},
        {"length above 2^31 is unsigned", Identify().filled(0x80000000u).bit(268, 31), true, true, true},
        {"bit 31 without valid even-more flags", Identify().bit(268, 31), false, false, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ReadArrayControllerInfo::isExtraControllerFlagsValid(c.identify.buffer()), c.extraValid);
        EXPECT_EQ(ReadArrayControllerInfo::isEvenMoreControllerFlagsValid(c.identify.buffer()), c.evenMoreValid);
        EXPECT_EQ(ReadArrayControllerInfo::isSenseFeatureSupported(c.identify.buffer()), c.senseFeature);
    }
    // A short buffer reads as zeros past its end.
    Common::copy_ptr<_IDENTIFY_CONTROLLER> shortBuffer(200);
    // 200 bytes end before the length at 240, so the length reads as 0 and no flag is valid.
    EXPECT_FALSE(ReadArrayControllerInfo::isEvenMoreControllerFlagsValid(shortBuffer));
}

// Three sources are asked in a fixed order, and the first one available decides alone. With
// feature pages supported it is page 1/1, whose absence or length 0 means no; otherwise it is bit
// 7 of valid extra flags, where a set bit means no; otherwise it is the board-present byte.
TEST(ReadArrayControllerInfo, CacheOperationsRules)
{
    auto cacheStatus = [](std::uint8_t boardPresent) {
        std::vector<std::uint8_t> bytes(512, 0);
        bytes[210] = boardPresent;
        return Common::copy_ptr<_CACHE_CONFIG_STATUS>::copyOf(bytes.data(), bytes.size());
    };
    // Length 300 is past 286, so the extra flags are valid in both; `noExtra` has no valid flags.
    Identify const extraSaysNo = Identify().filled(300).bit(286, 7);
    Identify const extraSaysYes = Identify().filled(300);
    Identify const noExtra;
    Sim::FeaturePage const supports{1, 1, {0x04}};
    struct Case {
        char const* what;
        Identify identify;
        std::vector<Sim::FeaturePage> pages;
        bool senseFeature;
        std::uint8_t board;
        bool expected;
    };
    // In the first six cases the sources of lower rank say the opposite of the expected answer, so
    // a wrong order shows. 04h is bit 2 alone and FBh is each bit except bit 2.
    Case const cases[] = {
        {"page 1/1 bit 2 set", extraSaysNo, {supports}, true, 0, true},
        {"page 1/1 bit 2 clear", extraSaysYes, {{1, 1, {0xFB}}}, true, 1, false},
        {"page 1/1 of length 0", extraSaysYes, {{1, 1, {0x04}, 0}}, true, 1, false},
        {"no page 1/1", extraSaysYes, {{1, 2, {0x04}}}, true, 1, false},
        {"pages not supported: extra flags bit 7 set", extraSaysNo, {supports}, false, 1, false},
        {"pages not supported: extra flags bit 7 clear", extraSaysYes, {}, false, 0, true},
        {"no valid flags: board present", noExtra, {}, false, 1, true},
        {"no valid flags: no board", Identify().bit(286, 7), {}, false, 0, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ReadArrayControllerInfo::areCacheOperationsSupported(c.identify.buffer(), cacheStatus(c.board),
                                                                       featureBuffer(c.pages), c.senseFeature),
                  c.expected);
    }
}

TEST(ReadArrayControllerInfo, ReadWriteCachePercentages)
{
    struct Case {
        char const* what;
        std::uint8_t readShare, writeShare;
        std::uint16_t read, write, total;
        std::uint8_t shift;
        unsigned expectedRead, expectedWrite;
    };
    // Shares count only if they add up to 100; otherwise each size is taken as a percentage of the
    // total. 1000 / 4096 is 24.4 and becomes 25, and 5000 / 1000 is capped at 100. Zero sizes or a
    // zero total fall back to 100 and 0. The shares 200 + 156 = 356 would wrap to 100 in eight
    // bits and be accepted by mistake. Of the shift E0h the low five bits are 0, so nothing is
    // shifted.
    Case const cases[] = {
        {"shares adding up to 100 win", 25, 75, 1, 1, 1, 0, 25, 75},
        {"sizes: 24.4 and 73.2 round to 25 and 75", 0, 0, 1000, 3000, 4096, 0, 25, 75},
        {"sizes 0", 0, 0, 0, 0, 4096, 0, 100, 0},
        {"total 0", 10, 10, 1000, 3000, 0, 0, 100, 0},
        {"read above the total is capped", 0, 0, 5000, 100, 1000, 0, 100, 10},
        {"shift 31 does not overflow", 0, 0, 1000, 3000, 4096, 31, 25, 75},
        {"only the low five bits shift", 0, 0, 1000, 3000, 4096, 0xE0, 25, 75},
        {"shares are added without wrapping", 200, 156, 1, 3, 4, 0, 25, 75},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> bytes(512, 0);
        Sim::PutLE(bytes.data(), 4, c.read, 2);
        Sim::PutLE(bytes.data(), 6, c.write, 2);
        Sim::PutLE(bytes.data(), 38, c.total, 2);
        bytes[217] = c.shift;
        bytes[224] = c.readShare;
        bytes[225] = c.writeShare;
        // Starting at 1 shows that an expected 0 was really written.
        unsigned char read = 1;
        unsigned char write = 1;
        ReadArrayControllerInfo::GetReadWriteCachePercent(
            Common::copy_ptr<_CACHE_CONFIG_STATUS>::copyOf(bytes.data(), bytes.size()), read, write);
        EXPECT_EQ(unsigned{read}, c.expectedRead);
        EXPECT_EQ(unsigned{write}, c.expectedWrite);
    }
}

TEST(ReadArrayControllerInfo, CacheDisableCodes)
{
    std::string const prefix = "ATTR_VALUE_CACHE_STATE_DISABLE_CODE_";
    struct Case {
        unsigned short code;
        std::string suffix;
    };
    // 33 still has a text while 34 and 35 do not, and 65535 is the largest code the type holds, so
    // a lookup must check its range. 10 is a gap among the lower codes.
    Case const cases[] = {
        {10, "UNKNOWN_OR_DEPRECATED"},     {12, "DUZOVUVEZO_CAPACITOR_CHARGE_IS_LOW"},
        {33, "CABLE_TO_BACKUP_SOURCE_ERROR"}, {34, "UNKNOWN_OR_DEPRECATED"},
        {35, "UNKNOWN_OR_DEPRECATED"},     {65535, "UNKNOWN_OR_DEPRECATED"},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(ReadArrayControllerInfo::cacheDisableCodeString(c.code), prefix + c.suffix) << c.code;
    }
}

TEST(ReadArrayControllerInfo, FeaturePageBytesOutsideTheBufferReadAsZero)
{
    // A filler page fills bytes 4 to 507; page 4/1 of length 0 sits at 508.
    Common::copy_ptr<_SENSE_FEATURE> const features =
        featureBuffer({{9, 9, std::vector<std::uint8_t>(500, 0xEE)}, {4, 1, {}}});
    _SENSE_FEATURE_PAGE_HEADER const* page = Schema::ArrayController::getSenseFeaturePage(features, 4, 1);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uint8_t const*>(page) - reinterpret_cast<std::uint8_t const*>(features.get()), 508);
    EXPECT_EQ(ReadArrayControllerInfo::featurePageByte(features, page, 1), 1u);
    EXPECT_EQ(ReadArrayControllerInfo::featurePageByte(features, page, 4), 0u);
    // Bytes 2 and 3 are the length in the header, which is 0; bytes 4 and 5 lie beyond the buffer
    // and add nothing.
    EXPECT_EQ(ReadArrayControllerInfo::featurePageValue(features, page, 2, 4), 0u) << "length 0, then past the end";
    _SENSE_FEATURE_PAGE_HEADER const* filler = Schema::ArrayController::getSenseFeaturePage(features, 9, 9);
    EXPECT_EQ(ReadArrayControllerInfo::featurePageValue(features, filler, 4, 3), 0xEEEEEEu);
    // A null page is what a failed page lookup gives, so callers can read bytes without checking
    // first.
    EXPECT_EQ(ReadArrayControllerInfo::featurePageByte(features, nullptr, 0), 0u);
}

} // namespace

}  // namespace ReadArrayControllerInfoTest
