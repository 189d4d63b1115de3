// The SSD caching limits: per caching algorithm, the bookkeeping figures the
// controller reports and the largest data volume one SSD cache can serve.

#include <string>

#include "common/text/Conversion.h"
#include "storage/devices/logical/Array.h"
#include "storage/devices/DeviceFinders.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"

namespace Schema {

Array::CachingInfo Array::m_cachingInfo[Array::CACHING_RECORDS] = {};

namespace AC = Interface::StorageMod::ArrayController;

namespace {

// The record an algorithm selects: 1 the first, 3 the third, 4 the fourth,
// any other the second.
int cachingRecordOf(Array::CachingAlgorithm algorithm)
{
    switch (algorithm) {
    case 1:
        return 0;
    case 3:
        return 2;
    case 4:
        return 3;
    default:
        return 1;
    }
}

template <class T>
T number(Core::Device const& device, std::string const& name)
{
    return Conversion::toNumber<T>(device.getValueFor(name));
}

std::string algo(int k, char const* field)
{
    return "ATTR_NAME_SSD_CACHING_ALGO" + std::to_string(k) + "_" + field;
}

// The four records as the controller's attributes give them.
void readRecords(Core::Device const& controller, Array::CachingInfo (&records)[4])
{
    for (Array::CachingInfo& record : records) {
        record = Array::CachingInfo();
    }
    for (int k = 0; k < 4; ++k) {
        std::string const typeName = algo(k, "TYPE");
        auto const type = number<unsigned char>(controller, typeName);
        if (!controller.hasAttribute(typeName) || type == 0) {
            continue;
        }
        Array::CachingInfo& record = records[cachingRecordOf(type)];
        record.fixedHeaderSize = number<std::uint16_t>(controller, algo(k, "FIXED_HEADER_SIZE"));
        record.bytesPerCacheLine = number<std::uint8_t>(controller, algo(k, "BYTES_PER_CACHE_LINE"));
        record.dataVolumesPerCacheVolume = number<std::uint8_t>(controller, algo(k, "DATAVOLS_PER_CACHEVOL"));
        record.maxCacheVolumeBits = number<std::uint8_t>(controller, algo(k, "VAVEDOZAVOL_BITS"));
        record.maxDataVolumeBits = number<std::uint8_t>(controller, algo(k, "MAXDATAVOL_BITS"));
    }
}

// Blocks per cache line times 2 to the power of the maximum data volume bits,
// in 64 bits. 64 bits or more stand for the whole 56-bit block range (the
// product taken modulo 2^64, as controllers report it); a product that does
// not fit in 64 bits for fewer bits is the largest 64-bit count, never the
// wrapped remainder.
std::uint64_t largestDataVolume(std::uint64_t blocksPerLine, std::uint8_t maxDataVolumeBits)
{
    if (maxDataVolumeBits == 0) {
        return 0;
    }
    if (maxDataVolumeBits >= 64) {
        return blocksPerLine * ((std::uint64_t(1) << 56) - 1);
    }
    if (blocksPerLine > (~std::uint64_t(0) >> maxDataVolumeBits)) {
        return ~std::uint64_t(0);
    }
    return blocksPerLine << maxDataVolumeBits;
}

} // namespace

Array::CachingInfo Array::cachingInfo(CachingAlgorithm algorithm)
{
    return m_cachingInfo[cachingRecordOf(algorithm)];
}

void Array::UpdateCachingInfo(DevicePtr device)
{
    DevicePtr const controller = arrayControllerFinder(device);
    if (!controller) {
        return;
    }
    m_cachingDataInit = true;
    readRecords(*controller, m_cachingInfo);
    m_cachingMemoryAvailable = number<std::uint32_t>(*controller, AC::ATTR_NAME_SSD_CACHING_MEMORY_AVAILABLE);
    m_cachingMemoryUsed = number<std::uint32_t>(*controller, AC::ATTR_NAME_SSD_CACHING_MEMORY_USED);
    UpdateAlgorithmList(controller);
}

void Array::UpdateAlgorithmList(DevicePtr controller)
{
    m_supportedAlgorithms.clear();
    bool const version2 = controller && controller->getValueFor(AC::ATTR_NAME_SSD_CACHING_VERSION) == "2";
    m_supportedAlgorithms.push_back(version2 ? 2 : 1);
}

unsigned int Array::VavEdozaLinesByAlgorithm(CachingAlgorithm algorithm)
{
    CachingInfo const& record = m_cachingInfo[cachingRecordOf(algorithm)];
    std::uint32_t const available = m_cachingMemoryAvailable;
    if (record.bytesPerCacheLine == 0 || record.fixedHeaderSize >= available) {
        return 0;
    }
    return (available - record.fixedHeaderSize) / record.bytesPerCacheLine;
}

std::uint64_t Array::MaxDataVolumePossibleBlocks(DevicePtr /*device*/, CachingAlgorithm algorithm,
                                                 std::uint64_t cacheLineSizeKB)
{
    std::uint64_t blocksPerLine = 0;
    switch (cacheLineSizeKB) {
    case 64:
        blocksPerLine = 128;
        break;
    case 128:
        blocksPerLine = 256;
        break;
    case 256:
        blocksPerLine = 512;
        break;
    default:
        break;
    }
    return largestDataVolume(blocksPerLine, m_cachingInfo[cachingRecordOf(algorithm)].maxDataVolumeBits);
}

std::uint64_t Array::MaxDataVolumePossibleIn512BlocksByAlgo(DevicePtr device, CachingAlgorithm algorithm)
{
    DevicePtr const controller = arrayControllerFinder(device);
    if (!controller) {
        return 0;
    }
    UpdateCachingInfo(controller);
    std::uint64_t blocksPerLine = 128;
    if (controller->hasAttributeAndIsTrue(AC::ATTR_NAME_SSD_CACHING_256KB_CACHE_LINE_SUPPORTED)) {
        blocksPerLine = 512;
    } else if (controller->hasAttributeAndIsTrue(AC::ATTR_NAME_SSD_CACHING_128KB_CACHE_LINE_SUPPORTED)) {
        blocksPerLine = 256;
    }
    return largestDataVolume(blocksPerLine, m_cachingInfo[cachingRecordOf(algorithm)].maxDataVolumeBits);
}

} // namespace Schema
