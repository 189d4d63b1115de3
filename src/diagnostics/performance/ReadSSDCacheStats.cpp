/*
 * Reads the hit and miss counters of an SSD cache volume and publishes them as attributes on the
 * operation's result. The filter decides whether a drive qualifies; visit picks the volume number,
 * sends one statistics command and hands the returned buffer to PublishGroup twice, for reads and
 * then for writes. PublishGroup takes its names and offsets from the GROUPS table, so both groups
 * share one code path. No state outlives a call: the buffer belongs to the command object inside
 * visit.
 */
#include "diagnostics/performance/ReadSSDCacheStats.h"

#include "command/controller/ControllerCacheCommands.h"
#include "command/sending/DeviceCommandReturn.h"
#include "common/text/Conversion.h"
#include "core/operations/Filter.h"
#include "core/operations/FilterReturn.h"
#include "core/MIRTModVocabulary.h"
#include "diagnostics/DiagnosticsVocabulary.h"
#include "storage/devices/DeviceFinders.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/LogicalDriveVocabulary.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace DLD = Interface::DiagnosticMod::LogicalDrive;

// A first word above this marks the extended layout.
constexpr std::uint16_t BASIC_LAYOUT_LAST = 98;

// Builds the number byte by byte, so neither the host's byte order nor alignment matters: offsets
// such as 76 and 92 are not multiples of 8. Eight bytes must be readable at the address.
std::uint64_t littleEndian64(std::uint8_t const* at)
{
    std::uint64_t value = 0;
    // Runs from the most significant byte down: bytes 01 02 and six zeros give 0201h, which is
    // 513.
    for (int i = 7; i >= 0; --i) {
        value = (value << 8) | at[i];
    }
    return value;
}

// One group's names and offsets.
struct Group {
    // GROUPS fills these fields by position, so two fields of the same type swapped here would
    // still compile but publish under wrong names or from wrong offsets.
    char const* hits;
    char const* doLoad;
    char const* loading;
    char const* skip;
    char const* locked;
    char const* total;
    char const* rate;
    unsigned hitsAt;        // then do-load, loading, skip at 8, 16, 24 past it
    unsigned totalAt;       // extended layout
    unsigned lockedAt;      // extended layout
};

// The four basic counters take bytes 8 to 39 for reads and 40 to 71 for writes. The extended
// layout puts both totals (76, 84) before both locked counts (92, 100).
Group const GROUPS[] = {
    {DLD::ATTR_NAME_READ_CACHE_HITS, DLD::ATTR_NAME_READ_CACHE_MISSES_DO_LOAD, DLD::ATTR_NAME_READ_CACHE_MISSES_LOADING,
     DLD::ATTR_NAME_READ_CACHE_MISSES_SKIP, DLD::ATTR_NAME_READ_CACHE_MISSES_LOCKED,
     DLD::ATTR_NAME_READ_CACHE_MISSES_TOTAL, DLD::ATTR_NAME_READ_CACHE_HIT_RATE, 8, 76, 92},
    {DLD::ATTR_NAME_WRITE_CACHE_HITS, DLD::ATTR_NAME_WRITE_CACHE_MISSES_DO_LOAD, DLD::ATTR_NAME_WRITE_CACHE_MISSES_LOADING,
     DLD::ATTR_NAME_WRITE_CACHE_MISSES_SKIP, DLD::ATTR_NAME_WRITE_CACHE_MISSES_LOCKED,
     DLD::ATTR_NAME_WRITE_CACHE_MISSES_TOTAL, DLD::ATTR_NAME_WRITE_CACHE_HIT_RATE, 40, 84, 100},
};

// The type of the value passes through to the attribute, so counters go in as 64-bit integers and
// the rate as a double.
template <class T>
void publishStatistic(Core::OperationReturn& result, char const* name, T const& value)
{
    Core::AttributePublisher::Publish(result, Core::Attribute(name, Core::AttributeValue(value)));
}

class ReadSSDCacheStatsFilter : public Core::Filter {
public:
    Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device> device) const override
    {
        Core::FilterReturn answer;
        Common::shared_ptr<Core::Device> const controller = arrayControllerFinder(device);
        if (!controller) {
            answer = Interface::MIRTMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE;
            return answer;
        }
        if (!controller->hasAttributeAndIs(AC::ATTR_NAME_SSD_CACHING_ENABLED, AC::ATTR_VALUE_SSD_CACHING_ENABLED_TRUE) &&
            !controller->hasAttributeAndIs(AC::ATTR_NAME_SSD_CACHING_SUPPORTED, AC::ATTR_VALUE_SSD_CACHING_SUPPORTED_TRUE)) {
            answer = Interface::DiagnosticMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_FEATURE_NOT_SUPPORTED;
            return answer;
        }
        // The association is a property of the drive itself, while the caching attributes above
        // are read from its controller.
        if (!device->hasAttributeAndIs(LD::ATTR_NAME_CACHING_ASSOCIATION, LD::ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN) &&
            !device->hasAttributeAndIs(LD::ATTR_NAME_CACHING_ASSOCIATION, LD::ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN)) {
            answer = Interface::MIRTMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE;
        }
        return answer;
    }
};

} // namespace

void ReadSSDCacheStats::PublishGroup(std::uint8_t const* statistics, unsigned group, Core::OperationReturn& result)
{
    Group const& g = GROUPS[group];
    // The first word is little-endian: 62 00 is 98 and still basic, 63 00 is 99 and extended.
    bool const extended = static_cast<std::uint16_t>(statistics[0] | (statistics[1] << 8)) > BASIC_LAYOUT_LAST;
    std::uint64_t const hits = littleEndian64(statistics + g.hitsAt);
    std::uint64_t const doLoad = littleEndian64(statistics + g.hitsAt + 8);
    std::uint64_t const loading = littleEndian64(statistics + g.hitsAt + 16);
    std::uint64_t const skip = littleEndian64(statistics + g.hitsAt + 24);
    publishStatistic(result, g.hits, hits);
    publishStatistic(result, g.doLoad, doLoad);
    publishStatistic(result, g.loading, loading);
    publishStatistic(result, g.skip, skip);
    // The basic layout stores no total, so the three misses are added up; on the extended layout
    // the stored total replaces this sum.
    std::uint64_t total = doLoad + loading + skip;
    if (extended) {
        publishStatistic(result, g.locked, littleEndian64(statistics + g.lockedAt));
        total = littleEndian64(statistics + g.totalAt);
    }
    publishStatistic(result, g.total, total);
    // With no hits and no misses the division would be 0 by 0, so no rate is published. 75 hits
    // and 25 misses give 75.0.
    if (hits + total != 0) {
        double const rate =
            static_cast<double>(hits) / (static_cast<double>(hits) + static_cast<double>(total)) * 100.0;
        publishStatistic(result, g.rate, rate);
    }
}

Core::OperationReturn ReadSSDCacheStats::visit(Schema::LogicalDrive& logicalDrive)
{
    Core::OperationReturn result;
    std::uint16_t volume = logicalDrive.logicalDriveNumber();
    // A primary volume's counters are kept under its cache volume, so that number is sent instead
    // of the drive's own.
    if (logicalDrive.hasAttributeAndIs(LD::ATTR_NAME_CACHING_ASSOCIATION, LD::ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN)) {
        volume = static_cast<std::uint16_t>(
            Conversion::toNumber<unsigned long>(logicalDrive.getValueFor(LD::ATTR_NAME_CACHE_LUN)));
    }
    SenseControllerCacheConfigStatistics statistics(volume);
    statistics.PassThrough(true);
    BMICDevice& bmic = logicalDrive;
    if (!DeviceCommandReturn::executeCommand(statistics, bmic, result)) {
        return result;
    }
    // This pointer looks into the command's buffer, so it is valid only while the statistics
    // object lives.
    auto const* const bytes = reinterpret_cast<std::uint8_t const*>(statistics.buffer().get());
    PublishGroup(bytes, 0, result);
    PublishGroup(bytes, 1, result);
    return result;
}

std::string ReadSSDCacheStats::nameImpl() const
{
    return DLD::OPERATION_READ_SSD_CACHE_STATS;
}

int ReadSSDCacheStats::eTypeImpl() const
{
    return OPERATION_TYPE_WRITE;
}

Common::shared_ptr<Core::Filter> ReadSSDCacheStats::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new ReadSSDCacheStatsFilter());
}

} // namespace Operations
