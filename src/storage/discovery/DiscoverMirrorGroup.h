#pragma once

#include <string>

#include "storage/devices/logical/LogicalDrive.h"
#include "storage/discovery/DiscoverOperation.h"

namespace Operations {

// Finds the mirror groups of a mirrored logical drive
// (OPERATION_DISCOVER_MIRROR_GROUPS), from the data drives of the array
// above it and the controller's paired drive words (5Dh). RAID 1 and 10:
// group 0 holds each data drive not already named as a mirror, group 1 the
// drive its word names, in ascending order of the first. RAID 1 ADM and
// 10 ADM: the words are mirror set numbers (0 to 95); group 2 holds the
// lowest drive of each set, group 1 the second, group 0 the third; no group
// at all when a set number is above 95, the drives are not a multiple of
// three or a set has fewer than three. Only data drives below 256 have a
// word; a higher one joins no group. Another level, no array above or a
// failed command: no group. The result is always success; always available.
class DiscoverMirrorGroup : public Schema::VisitorLogicalDrive, public DiscoverOperation {
public:
    DiscoverMirrorGroup() = default;
    ~DiscoverMirrorGroup() override = default;

    using Core::VisitorDevice::visit;
    Core::OperationReturn visit(Schema::LogicalDrive& drive) override;

    std::string nameImpl() const override;
};

} // namespace Operations
