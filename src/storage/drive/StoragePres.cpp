/*
 * Derives two display values of a drive from attributes it already carries: the block count of its
 * marketed capacity and a hint about where its bay lies. The block count comes from a fixed table
 * when the drive's total is listed there, and otherwise from an estimate that turns decimal units
 * into 1024-based ones. The table is held as a map that is built on first use and only read
 * afterwards.
 */
#include "storage/drive/StoragePres.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "common/containers/Map.h"
#include "common/text/Conversion.h"
#include "storage/devices/drives/PhysicalDrive.h"
#include "storage/vocabulary/PhysicalDriveIdentityVocabulary.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/controller/ControllerModelVocabulary.h"

namespace StoragePres {

namespace {

namespace PD = Interface::StorageMod::PhysicalDrive;
namespace AC = Interface::StorageMod::ArrayController;

constexpr std::uint32_t DEFAULT_BLOCK_SIZE = 512;

// Block counts of known drive sizes and the counts their marketed sizes
// stand for.
constexpr struct {
    char const* totalBlocks;
    char const* marketedBlocks;
} MARKETED_SIZES[] = {
    {"644700", "675840"},         {"636508", "675840"},         {"1091000", "1126400"},
    {"1082808", "1126400"},       {"2051000", "2202010"},       {"2042808", "2202010"},
    {"4110000", "4404020"},       {"8386000", "9017758"},       {"8380080", "9017758"},
    {"8377808", "9017758"},       {"8371888", "9017758"},       {"17765332", "19084088"},
    {"17765308", "19084088"},     {"71132960", "75497478"},     {"117210240", "125829120"},
    {"117231408", "125829120"},   {"143374738", "150994948"},   {"234441648", "251658240"},
    {"286749488", "306184198"},   {"292968750", "314572800"},   {"312581808", "335544320"},
    {"488397168", "524288000"},   {"585937500", "629145600"},   {"585929308", "629145600"},
    {"781250000", "838860800"},   {"879097968", "943718400"},   {"976773168", "1048576000"},
    {"1172123568", "1258291200"}, {"1465149168", "1572864000"}, {"1953525168", "2147483648"},
    {"3907029168", "4294967296"}, {"5860533168", "6442450944"}, {"7814037168", "8589934592"},
};

Common::map<std::string, std::string> const& marketingBlockList()
{
    // Built by the first call and kept until the program ends, so the returned reference stays
    // valid; the language runs this initialization once even when several threads arrive together.
    static Common::map<std::string, std::string> const list = [] {
        Common::map<std::string, std::string> rows;
        for (auto const& row : MARKETED_SIZES) {
            rows[row.totalBlocks] = row.marketedBlocks;
        }
        return rows;
    }();
    return list;
}

// The value truncated to an unsigned 64-bit count; a value below zero (or
// not a number) gives 0, one beyond the range the largest count.
std::uint64_t truncated(double value)
{
    // Written as a negation because every ordered comparison with a not-a-number value is false: a
    // test for `value <= 0` would let it through to the cast.
    if (!(value > 0)) {
        return 0;
    }
    // The bound is 2 to the 64th, which a double holds exactly, while the largest count itself
    // does not fit one. Casting a value at or above the bound would be undefined.
    if (value >= 18446744073709551616.0) {
        return std::numeric_limits<std::uint64_t>::max();
    }
    return static_cast<std::uint64_t>(value);
}

// With 512-byte blocks, "2000000" is 1,024,000,000 bytes, divided three times by 1000 to 1.024 and
// cut to "1.0"; multiplied three times by 1024 that is 1,073,741,824 bytes or 2,097,152 blocks,
// and the last step gives "2097160".
std::string presEstimate(Core::Device& drive, std::string const& totalBlocks)
{
    std::uint32_t blockSize = DEFAULT_BLOCK_SIZE;
    if (drive.hasAttribute(PD::ATTR_NAME_BLOCK_SIZE)) {
        blockSize = Conversion::toNumber<std::uint32_t>(drive.getValueFor(PD::ATTR_NAME_BLOCK_SIZE));
        // A block size of 0 would make the size 0 and the division near the end 0 / 0.
        if (blockSize == 0) {
            blockSize = DEFAULT_BLOCK_SIZE;
        }
    }
    double size = Conversion::toNumber<double>(totalBlocks) * blockSize;
    // This must come before the loop below: infinity divided by 1000 stays infinity, and the loop
    // would not end.
    if (!std::isfinite(size)) {
        size = 0;  // a text such as "inf" is no block count
    }
    unsigned thousands = 0;
    while (size >= 1000) {
        size /= 1000;
        ++thousands;
    }
    // One decimal place, cut rather than rounded: 146.813 reads 146.8.
    char text[64];
    std::snprintf(text, sizeof text, "%f", size);
    std::string decimal(text);
    std::string::size_type const point = decimal.find('.');
    if (point != std::string::npos && point + 2 <= decimal.size()) {
        decimal.resize(point + 2);
    }
    double marketed = Conversion::toNumber<double>(decimal);
    for (unsigned i = 0; i < thousands; ++i) {
        marketed *= 1024;
    }
    marketed /= blockSize;
    std::uint64_t const blocks = truncated(marketed);
    // The ten is added even to a count that is already a multiple of ten: 2097150 gives 2097160,
    // and a size of 0 gives "10".
    return std::to_string(blocks / 10 * 10 + 10);
}

} // namespace

std::string PhysicalDrive::marketingBlocksFor(Core::Device& drive)
{
    if (!drive.hasAttribute(PD::ATTR_NAME_TOTAL_BLOCKS)) {
        return std::string();
    }
    std::string const totalBlocks = drive.getValueFor(PD::ATTR_NAME_TOTAL_BLOCKS);
    Common::map<std::string, std::string> const& known = marketingBlockList();
    // The keys are compared as text, so a count written with a leading zero misses the table and
    // goes to the estimate.
    auto const found = known.find(totalBlocks);
    if (found != known.end()) {
        return found->second;
    }
    return presEstimate(drive, totalBlocks);
}

std::string PhysicalDrive::locationHintFor(Common::shared_ptr<Core::Device> controller, Schema::PhysicalDrive& drive)
{
    if (!controller || !controller->hasAttributeAndIs(AC::ATTR_NAME_CONTROLLER_NAME, AC::ATTR_VALUE_CONTROLLER_NAME_GLEMSA) ||
        !drive.hasAttribute(PD::ATTR_NAME_BOX) || !drive.hasAttribute(PD::ATTR_NAME_BAY) ||
        drive.getValueFor(PD::ATTR_NAME_BOX) != "0") {
        return PD::ATTR_VALUE_LOCATION_HINT_NONE;
    }
    std::string const bay = drive.getValueFor(PD::ATTR_NAME_BAY);
    if (bay == "6") {
        return PD::ATTR_VALUE_LOCATION_HINT_FARTHEST_FROM_MEMORY;
    }
    if (bay == "7") {
        return PD::ATTR_VALUE_LOCATION_HINT_CLOSEST_TO_MEMORY;
    }
    return PD::ATTR_VALUE_LOCATION_HINT_NONE;
}

} // namespace StoragePres
