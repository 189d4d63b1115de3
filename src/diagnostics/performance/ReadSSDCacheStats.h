#pragma once

#include <cstdint>
#include <string>

#include "core/attributes/AttributeComposite.h"
#include "core/operations/Capability.h"
#include "core/operations/DeviceOperation.h"
#include "storage/devices/logical/LogicalDrive.h"

namespace Operations {

// OPERATION_READ_SSD_CACHE_STATS: the hit and miss counters a controller
// keeps for an SSD cache volume, read for the cache volume itself or for the
// primary (data) volume it serves. A write-type operation (type 1, modifier
// 0): only performed by name.
class ReadSSDCacheStats : public Schema::VisitorLogicalDrive,
                          public Core::DeviceOperation,
                          public Core::AttributeCompositePublisher,
                          public Core::CapabilityPublisher {
public:
    ReadSSDCacheStats() : Core::DeviceOperation(TYPE_MODIFIER_ON_REQUEST) {}
    ~ReadSSDCacheStats() override = default;

    // Sends the statistics read (C1h, selector 1) for the volume, or for a
    // primary volume's cache volume (its ATTR_NAME_CACHE_LUN, low 16 bits).
    // A failed read: that command's status and details, no counters.
    // Otherwise the read and then the write group on the result: four
    // counters, on the extended layout (first word above 98) the locked miss
    // count and the stored total, else the sum of the three misses; then the
    // hit rate in percent (a double) unless hits and misses are all 0.
    // Counters are unsigned 64-bit numbers.
    using Core::DeviceOperation::visit;
    Core::OperationReturn visit(Schema::LogicalDrive& logicalDrive) override;

    // Publishes one group from the 512-byte statistics buffer; `group` 0 is
    // the read group, 1 the write group.
    static void PublishGroup(std::uint8_t const* statistics, unsigned group, Core::OperationReturn& result);

    std::string nameImpl() const override;
    int eTypeImpl() const override;
    // NOT_APPLICABLE without a controller above the drive; FEATURE_NOT_SUPPORTED
    // when that controller neither has SSD caching enabled nor supports it;
    // NOT_APPLICABLE for a drive that is neither a cache nor a primary volume.
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
