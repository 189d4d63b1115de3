#pragma once

#include <cstdint>

// Where the entries of a performance-monitoring sample record lie. The header
// version decides how large the entries are and how many of their leading
// bytes hold fields; the defaults are those of the oldest layout.
struct PMSRecordLayout {
    std::uint32_t volumeEntrySize = 64;
    std::uint32_t physicalEntrySize = 52;
    std::uint32_t volumeFieldsLength = 32;
    std::uint32_t physicalFieldsLength = 0;
    std::uint32_t volumeDataOffset = 88;
    std::uint32_t physicalDataOffset = 0;
};

// Converts one number of `width` bytes in place.
using PMSNumberConverter = void (*)(unsigned char* at, unsigned width);

// Walks a sample record of `recordSize` bytes: converts its header and the
// fields of `volumeCount` volume entries and `physicalCount` physical entries
// with `convert`, and fills `layout`. With `useRecordOffsets` a record of
// version 105 or later gives the entries' positions itself. Nothing outside
// the record is touched: an entry whose fields would reach past its end is
// left unconverted and the answer is false (the record cannot hold what its
// header and the controller's unit counts promise). True otherwise.
bool WalkPMSRecord(unsigned char* record, std::uint64_t recordSize, bool useRecordOffsets,
                   std::uint16_t volumeCount, std::uint16_t physicalCount, PMSRecordLayout& layout,
                   PMSNumberConverter convert);
