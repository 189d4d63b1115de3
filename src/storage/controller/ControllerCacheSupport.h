#pragma once

// Shared by the cache-module and cache-size publishers of the controller
// information read: the cache-operations test and the scaled cache sizes of
// the cache configuration status.

#include <cstdint>

#include "command/structures/ControllerStructures.h"
#include "core/attributes/AttributeSource.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/controller/ControllerCacheVocabulary.h"
#include "storage/vocabulary/controller/ControllerFeatureVocabulary.h"

namespace Operations::ControllerInfo {

// Cache operations are supported, and the controller is no software RAID
// stack or it has a cache board (ATTR_NAME_CACHE_BOARD_PRESENT as published).
// A support or software-RAID flag that is absent (the feature pages that
// tell it went unread) does not say the cache is unusable: the cache is
// decoded as the controller's cache status reports it.
inline bool cacheOperationsUsable(Core::AttributeSource const& controller)
{
    namespace AC = Interface::StorageMod::ArrayController;
    return !controller.hasAttributeAndIs(AC::ATTR_NAME_CACHE_OPERATIONS_SUPPORTED,
                                         AC::ATTR_VALUE_CACHE_OPERATIONS_SUPPORTED_FALSE) &&
           (!controller.hasAttributeAndIs(AC::ATTR_NAME_IS_SOFTWARE_RAID, AC::ATTR_VALUE_IS_SOFTWARE_RAID_TRUE) ||
            controller.hasAttributeAndIs(AC::ATTR_NAME_CACHE_BOARD_PRESENT, AC::ATTR_VALUE_CACHE_BOARD_PRESENT_TRUE));
}

// The cache sizes in KiB: each member shifted left by the low five bits of
// the shift factor, in 64 bits (so nothing wraps); the battery-backed size
// is the total less the unbacked size, 0 when that exceeds the total.
struct CacheSizes {
    explicit CacheSizes(_CACHE_CONFIG_STATUS const& status)
        : shift(status.bMemorySizeShiftFactor & 0x1Fu),
          total(scaled(status.wTotalMemorySize)),
          read(scaled(status.wReadCacheSize)),
          write(scaled(status.wWriteCacheSize)),
          unbacked(scaled(status.wNonBatteryBackedMemorySize)),
          backed(total > unbacked ? total - unbacked : 0)
    {
    }

    unsigned shift;
    std::uint64_t total;
    std::uint64_t read;
    std::uint64_t write;
    std::uint64_t unbacked;
    std::uint64_t backed;

private:
    std::uint64_t scaled(std::uint16_t size) const { return std::uint64_t{size} << shift; }
};

} // namespace Operations::ControllerInfo
