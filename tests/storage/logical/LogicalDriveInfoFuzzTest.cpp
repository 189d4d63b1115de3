// Bounded loops of random controller answers through the logical drive
// information read: configuration, status, identify, erase progress,
// surface status and the cache pages, mostly zero with random bytes at the
// counts, offsets and lengths the read follows. No read may leave its answer
// (the sanitizers watch), and the fractions it publishes stay in range.

#include <random>

#include "LogicalDriveInfoBench.h"
#include "common/text/Conversion.h"

namespace StorageTest {
namespace LogicalDriveInfoFuzzTest {

namespace {

// Builds mostly zero answers from a seeded engine, installs them for three drives on each of two
// controller sizes, and runs both passes of the read over each drive. One generator supplies the
// answer bytes as well as the controller flags, so a round depends on the draws before it, and
// adding or removing a draw changes the rounds that follow. The assertions bound only the
// published progress values; an access past an answer has no assertion of its own and needs a
// sanitizer build to show.
class Random {
public:
    explicit Random(std::uint32_t seed) : m_engine(seed) {}
    // The range is closed, so the result runs from 0 to limit - 1. The limit must be at least 1,
    // because 0 - 1 wraps to the largest unsigned value.
    unsigned below(unsigned limit) { return std::uniform_int_distribution<unsigned>(0, limit - 1)(m_engine); }
    Image image(std::size_t size, std::initializer_list<std::size_t> hot)
    {
        Image image(size);
        for (std::size_t offset : hot) {
            // Each hot offset opens a window of four bytes, cut at the end of the image, and each
            // byte in it is redrawn with a chance of one in three. Fields therefore mix zero and
            // random bytes, giving small values as well as huge ones.
            for (std::size_t byte = offset; byte < offset + 4 && byte < size; ++byte) {
                if (below(3) == 0) {
                    image.bytes[byte] = static_cast<std::uint8_t>(below(256));
                }
            }
        }
        // Up to 23 further bytes land anywhere, possibly on a hot field again.
        for (unsigned i = below(24); i > 0; --i) {
            image.bytes[below(static_cast<unsigned>(size))] = static_cast<std::uint8_t>(below(256));
        }
        return image;
    }

private:
    std::mt19937 m_engine;
};

class LogicalDriveInfoFuzz : public LogicalDriveInfoBench {};

double fraction(Core::Device const& device, char const* name)
{
    return Conversion::toNumber<double>(device.getValueFor(name));
}

TEST_F(LogicalDriveInfoFuzz, RandomAnswersStayInsideTheirBuffers)
{
    Random random(20261217);
    char const* const flags[][2] = {
        {AC::ATTR_NAME_SSD_CACHING_SUPPORTED, AC::ATTR_VALUE_SSD_CACHING_SUPPORTED_TRUE},
        {AC::ATTR_NAME_ENCRYPTION_ENABLED, AC::ATTR_VALUE_ENCRYPTION_ENABLED_TRUE},
        {AC::ATTR_NAME_SURFACE_SCAN_DATE_TIME_COMPLETION_SUPPORTED,
         "ATTR_VALUE_SURFACE_SCAN_DATE_TIME_COMPLETION_SUPPORTED_TRUE"},
        {AC::ATTR_NAME_CONTROLLER_MANAGED_SED_SUPPORTED, "ATTR_VALUE_CONTROLLER_MANAGED_SED_SUPPORTED_TRUE"},
        {AC::ATTR_NAME_TRANSFORMATION_CACHE_SIZE_KB, "1024"},
    };
    for (unsigned short units : {128, 1024}) {
        SCOPED_TRACE(units);
        root->clear(controller);
        controller = DevicePtr(new Schema::ArrayController(
            CommandTest::DeviceInfo({"/dev/tlrix/c0d0", 0, "CISS:0000000000000000", "CISS:0000000000000000",
                                     "ARRAY_CONTROLLER"}),
            false, units == 128 ? 32 : 64, units, "5"));
        root->receive(controller);
        DevicePtr const owner = array(0);
        // Drive 40 lies past the 32 legacy surface entries, while 0 and 5 lie within them.
        std::vector<DevicePtr> drives = {drive(owner, 0, 0), drive(owner, 5, 0), drive(owner, 40, 0)};
        for (unsigned short number : {1, 2, 3}) {
            physicalDrive(number, PD::ATTR_VALUE_STATUS_OK);
        }
        for (int round = 0; round < 40; ++round) {
            SCOPED_TRACE(round);
            for (auto const& flag : flags) {
                // Clearing first keeps a value from an earlier round from surviving when this
                // round's draw leaves the flag off.
                controller->Clear(flag[0]);
                if (random.below(2) != 0) put(controller, flag[0], flag[1]);
            }
            for (unsigned short number : {0, 5, 40}) {
                answerConfig(random.image(CONFIG_SIZE, {6, 12, 14, 50, 74, 78, 87, 89, 264, 268, 271, 275}), number);
                answerStatus(random.image(STATUS_SIZE, {0, 421, 498, 538, 987, 988, 1002, 1006, 1016, 1026, 1044, 1051,
                                                        1056, 811}),
                             number);
                answerIdentify(random.image(IDENTIFY_SIZE, {30, 60, 93, 102, 110}), number);
                answerCachePage(1, number, random.image(CACHE_PAGE_SIZE, {3, 4, 108}));
                answerCachePage(0, number, random.image(CACHE_PAGE_SIZE, {13, 14}));
            }
            // These answers carry no drive number, so the three drives read the same tables.
            answerErase(random.image(ERASE_SIZE, {4, 10, 16}));
            answerSurface(random.image(SURFACE_SIZE, {1230, 1390, 1394, 1398, 1402, 1410, 1426, 1430, 1442, 1458, 1462}));
            answerCacheStatus(random.image(CACHE_PAGE_SIZE, {0, 8, 9, 20, 24}));
            for (DevicePtr const& device : drives) {
                topDown(device);
                bottomUp(device);
                for (char const* name : {LD::ATTR_NAME_REBUILD_PERCENT_COMPLETE, LD::ATTR_NAME_EXPAND_PERCENT_COMPLETE,
                                         LD::ATTR_NAME_REBUILD_FAULT_TOLERANCE_PERCENT_COMPLETE}) {
                    // The bounds are tested without asking whether the attribute exists, so an
                    // absent one must also convert to a number in range. A NaN would fail both
                    // comparisons.
                    EXPECT_GE(fraction(*device, name), 0.0) << name;
                    EXPECT_LE(fraction(*device, name), 100.0) << name;
                }
                // This value is a fraction of 1, despite its name, so its upper bound differs from
                // the percentages above.
                EXPECT_GE(fraction(*device, LD::ATTR_NAME_CACHE_FLUSH_PROGRESS_PERCENT), 0.0);
                EXPECT_LE(fraction(*device, LD::ATTR_NAME_CACHE_FLUSH_PROGRESS_PERCENT), 1.0);
            }
        }
    }
}

} // namespace

}  // namespace LogicalDriveInfoFuzzTest
} // namespace StorageTest
