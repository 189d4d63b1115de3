#include "storage/controller/ReadArrayControllerInfo.h"

#include <algorithm>

#include "common/text/Conversion.h"
#include "core/operations/Filter.h"
#include "storage/controller/ControllerInfoSupport.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;

constexpr unsigned FIXED_LENGTH_VALID_BIT = 20; // of dwYetMoreControllerFlags
constexpr std::uint32_t EVEN_MORE_FLAGS_OFFSET = 268;
constexpr std::uint32_t EXTRA_FLAGS_OFFSET = 286;
constexpr unsigned SENSE_FEATURE_PAGES_BIT = 31;           // of dwEvenMoreControllerFlags
constexpr unsigned CACHE_OPERATIONS_NOT_SUPPORTED_BIT = 7; // of dwExtraControllerFlags

// The fixed part the firmware fills reaches beyond `offset`.
bool filledBeyond(Common::copy_ptr<_IDENTIFY_CONTROLLER> const& identify, std::uint32_t offset)
{
    _IDENTIFY_CONTROLLER const id = ControllerInfo::structureOf(identify);
    return ControllerInfo::bit(id.dwYetMoreControllerFlags, FIXED_LENGTH_VALID_BIT) && id.dwFixedStructureLength > offset;
}

} // namespace

ReadArrayControllerInfo::ReadArrayControllerInfo() : Core::DeviceOperation(TYPE_MODIFIER_ALL) {}

std::string ReadArrayControllerInfo::nameImpl() const
{
    return AC::OPERATION_READ_ARRAY_CONTROLLER_INFO;
}

int ReadArrayControllerInfo::eTypeImpl() const
{
    return OPERATION_TYPE_READ;
}

Common::shared_ptr<Core::Filter> ReadArrayControllerInfo::pFilterImpl() const
{
    class ReadArrayControllerInfoFilter : public Core::Filter {
    public:
        Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device>) const override { return Core::FilterReturn(); }
    };
    return Common::shared_ptr<Core::Filter>(new ReadArrayControllerInfoFilter());
}

bool ReadArrayControllerInfo::isExtraControllerFlagsValid(Common::copy_ptr<_IDENTIFY_CONTROLLER> identify)
{
    return filledBeyond(identify, EXTRA_FLAGS_OFFSET);
}

bool ReadArrayControllerInfo::isEvenMoreControllerFlagsValid(Common::copy_ptr<_IDENTIFY_CONTROLLER> identify)
{
    return filledBeyond(identify, EVEN_MORE_FLAGS_OFFSET);
}

bool ReadArrayControllerInfo::isSenseFeatureSupported(Common::copy_ptr<_IDENTIFY_CONTROLLER> identify)
{
    return isEvenMoreControllerFlagsValid(identify) &&
           ControllerInfo::bit(ControllerInfo::structureOf(identify).dwEvenMoreControllerFlags, SENSE_FEATURE_PAGES_BIT);
}

bool ReadArrayControllerInfo::areCacheOperationsSupported(Common::copy_ptr<_IDENTIFY_CONTROLLER> const& identify,
                                                          Common::copy_ptr<_CACHE_CONFIG_STATUS> const& cacheStatus,
                                                          Common::copy_ptr<_SENSE_FEATURE> const& features,
                                                          bool senseFeatureSupported)
{
    if (senseFeatureSupported) {
        _SENSE_FEATURE_PAGE_HEADER const* page = Schema::ArrayController::getSenseFeaturePage(features, 1, 1);
        return featurePageValue(features, page, 2, 2) != 0 && ControllerInfo::bit(featurePageByte(features, page, 4), 2);
    }
    if (isExtraControllerFlagsValid(identify)) {
        return !ControllerInfo::bit(ControllerInfo::structureOf(identify).dwExtraControllerFlags, CACHE_OPERATIONS_NOT_SUPPORTED_BIT);
    }
    return ControllerInfo::structureOf(cacheStatus).bBoardPresent != 0;
}

void ReadArrayControllerInfo::GetReadWriteCachePercent(Common::copy_ptr<_CACHE_CONFIG_STATUS> const& cacheStatus,
                                                       unsigned char& readPercent, unsigned char& writePercent)
{
    _CACHE_CONFIG_STATUS const status = ControllerInfo::structureOf(cacheStatus);
    if (unsigned{status.bPercentReadCache} + unsigned{status.bPercentWriteCache} == 100) {
        readPercent = status.bPercentReadCache;
        writePercent = status.bPercentWriteCache;
        return;
    }
    // Sizes shifted by up to 31 places: 64 bits hold them and a hundred times them.
    unsigned const shift = status.bMemorySizeShiftFactor & 0x1Fu;
    std::uint64_t const read = std::uint64_t{status.wReadCacheSize} << shift;
    std::uint64_t const write = std::uint64_t{status.wWriteCacheSize} << shift;
    std::uint64_t const total = std::uint64_t{status.wTotalMemorySize} << shift;
    if ((read == 0 && write == 0) || total == 0) {
        readPercent = 100;
        writePercent = 0;
        return;
    }
    auto share = [total](std::uint64_t size) {
        unsigned char const percent = static_cast<unsigned char>(std::min<std::uint64_t>(size * 100 / total, 100));
        return Conversion::clampPercentage(percent);
    };
    readPercent = share(read);
    writePercent = share(write);
}

std::string ReadArrayControllerInfo::cacheDisableCodeString(unsigned short code)
{
    return Schema::ArrayController::cacheDisableCode(code);
}

std::uint8_t ReadArrayControllerInfo::featurePageByte(Common::copy_ptr<_SENSE_FEATURE> const& features,
                                                      _SENSE_FEATURE_PAGE_HEADER const* page, std::size_t offset)
{
    auto const* base = reinterpret_cast<std::uint8_t const*>(features.get());
    auto const* at = reinterpret_cast<std::uint8_t const*>(page);
    if (base == nullptr || at == nullptr || at < base) {
        return 0;
    }
    std::size_t const size =
        static_cast<std::size_t>(std::min<std::uint64_t>(features.byteSize(), sizeof(_SENSE_FEATURE)));
    std::size_t const position = static_cast<std::size_t>(at - base);
    return position < size && offset < size - position ? at[offset] : 0;
}

std::uint32_t ReadArrayControllerInfo::featurePageValue(Common::copy_ptr<_SENSE_FEATURE> const& features,
                                                        _SENSE_FEATURE_PAGE_HEADER const* page, std::size_t offset,
                                                        std::size_t size)
{
    std::uint32_t value = 0;
    for (std::size_t index = std::min<std::size_t>(size, 4); index-- > 0;) {
        value = value << 8 | featurePageByte(features, page, offset + index);
    }
    return value;
}

} // namespace Operations
