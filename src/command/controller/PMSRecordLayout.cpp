#include "command/controller/PMSRecordLayout.h"

#include <cstddef>
#include <cstring>
#include <initializer_list>

#include "command/structures/ControllerStructures.h"

namespace {

class RecordWalk {
public:
    RecordWalk(unsigned char* record, std::uint64_t size, PMSNumberConverter converter)
        : m_record(record), m_size(size), m_convert(converter)
    {
    }

    bool fits(std::uint64_t offset, std::uint64_t length) const
    {
        return offset <= m_size && length <= m_size - offset;
    }

    // Converts the number at `offset`; false when it lies outside the record.
    bool convert(std::uint64_t offset, unsigned width)
    {
        if (!fits(offset, width)) {
            m_complete = false;
            return false;
        }
        m_convert(m_record + offset, width);
        return true;
    }

    void convertRun(std::uint64_t offset, unsigned count, unsigned width)
    {
        for (unsigned i = 0; i < count; ++i)
            convert(offset + std::uint64_t(i) * width, width);
    }

    std::uint32_t read32(std::uint64_t offset) const
    {
        std::uint32_t value = 0;
        if (fits(offset, sizeof(value)))
            std::memcpy(&value, m_record + offset, sizeof(value));
        return value;
    }

    bool complete() const { return m_complete; }
    void incomplete() { m_complete = false; }

private:
    unsigned char* m_record;
    std::uint64_t m_size;
    PMSNumberConverter m_convert;
    bool m_complete = true;
};

}  // namespace

bool WalkPMSRecord(unsigned char* record, std::uint64_t recordSize, bool useRecordOffsets,
                   std::uint16_t volumeCount, std::uint16_t physicalCount, PMSRecordLayout& layout,
                   PMSNumberConverter convert)
{
    layout = PMSRecordLayout{};
    if (record == nullptr || convert == nullptr)
        return false;
    RecordWalk walk(record, recordSize, convert);
    using R = _PMS_RECORD;

    // dwSampleInterval to dwPercentActive.
    walk.convertRun(offsetof(R, dwSampleInterval), 7, 4);
    std::uint32_t const version = walk.read32(offsetof(R, dwStructureVersion));

    if (version > 100) {
        walk.convert(offsetof(R, dwLogicalRequestCount), 4);
        walk.convert(offsetof(R, dwMaxOutstandingCmdLists), 4);
        layout.volumeFieldsLength = 56;
        layout.physicalFieldsLength = 12;
    }
    if (version > 101)  // dwAvgFreePhysicalRequests to dwPercentTimeWaitingForDMA
        walk.convertRun(offsetof(R, dwAvgFreePhysicalRequests), 9, 4);
    if (version > 102)
        walk.convert(offsetof(R, dwTotalStructureLength), 4);
    if (version > 103)
        layout.physicalFieldsLength = 20;
    bool const recordGivesOffsets = useRecordOffsets && version > 104;
    if (version > 104) {
        walk.convert(offsetof(R, wMaxLogicalDrivesSupported), 2);
        walk.convert(offsetof(R, wMaxPhysicalDrivesSupported), 2);
        if (useRecordOffsets) {
            walk.convert(offsetof(R, dwOffsetToVolumeData), 4);
            walk.convert(offsetof(R, dwOffsetToPhysicalData), 4);
            layout.volumeDataOffset = walk.read32(offsetof(R, dwOffsetToVolumeData));
        }
    }
    if (version > 105)
        walk.convert(offsetof(R, dwFixedFieldsLength), 4);
    if (version > 106) {
        layout.volumeFieldsLength = 64;
        layout.physicalFieldsLength = 24;
    }
    if (version > 107) {
        layout.volumeEntrySize = 96;
        layout.volumeFieldsLength = 84;
    }
    if (version > 108)
        layout.physicalFieldsLength = 28;
    if (version > 109) {
        walk.convert(offsetof(R, dwAvgWriteCacheSectorsAvailable), 4);
        walk.convert(offsetof(R, dwAvgDirtyCacheLines), 4);
        walk.convert(offsetof(R, wSizeOfStructureVolumeData), 2);
        walk.convert(offsetof(R, wSizeOfStructurePhysicalData), 2);
        layout.volumeEntrySize = 320;
        layout.volumeFieldsLength = 320;
    }

    std::uint64_t const physicalDataOffset =
        recordGivesOffsets ? walk.read32(offsetof(R, dwOffsetToPhysicalData))
                           : std::uint64_t(volumeCount) * layout.volumeEntrySize + layout.volumeDataOffset;
    layout.physicalDataOffset = static_cast<std::uint32_t>(physicalDataOffset);

    using V = _PMS_VOLUME_DATA;
    for (std::uint32_t i = 0; i < volumeCount; ++i) {
        std::uint64_t const entry = layout.volumeDataOffset + std::uint64_t(i) * layout.volumeEntrySize;
        if (!walk.fits(entry, layout.volumeFieldsLength)) {
            walk.incomplete();
            break;
        }
        // dwLogicalWrites to dwCoalescedRequests; 88 to 95 hold no numbers.
        for (std::uint32_t k = 0; k <= offsetof(V, dwCoalescedRequests); k += 4) {
            if (layout.volumeFieldsLength > k)
                walk.convert(entry + k, 4);
        }
        struct Histogram {
            std::size_t offset;
            unsigned count;
        };
        for (Histogram const histogram : {Histogram{offsetof(V, dwReadRequestCountsBySize), 12},
                                          Histogram{offsetof(V, dwWriteRequestCountsBySize), 12},
                                          Histogram{offsetof(V, dwReadRequestCountsByLBAZone), 16},
                                          Histogram{offsetof(V, dwWriteRequestCountsByLBAZone), 16}}) {
            if (layout.volumeFieldsLength > histogram.offset)
                walk.convertRun(entry + histogram.offset, histogram.count, 4);
        }
    }
    // Versions without physical fields have no physical records to hold.
    for (std::uint32_t j = 0; layout.physicalFieldsLength != 0 && j < physicalCount; ++j) {
        std::uint64_t const entry = physicalDataOffset + std::uint64_t(j) * layout.physicalEntrySize;
        if (!walk.fits(entry, layout.physicalFieldsLength)) {
            walk.incomplete();
            break;
        }
        for (std::uint32_t k = 0; k <= offsetof(_PMS_PHYSICAL_DATA, dwPhysicalFlags); k += 4) {
            if (layout.physicalFieldsLength > k)
                walk.convert(entry + k, 4);
        }
    }
    return walk.complete();
}
