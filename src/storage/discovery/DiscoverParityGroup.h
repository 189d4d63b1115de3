#pragma once

#include <string>

#include "storage/devices/logical/LogicalDrive.h"
#include "storage/discovery/DiscoverOperation.h"

namespace Operations {

// Finds the parity groups of a RAID 50, 60 or 10 ADM logical drive and the
// mirror pairs of a RAID 10 one (OPERATION_DISCOVER_PARITY_GROUPS), from the
// data drives of the array above it and the controller's paired drive words
// (5Dh): for 50, 60 and 10 ADM, group (word i & FFh) holds data drive i;
// for 10, each pair met in ascending drive order (the drive, then the drive
// its word names) is the next group. Groups are handed over in ascending
// number with their drives in ascending order. Only data drives below 256
// have a word; a higher one joins no group. Another level, no array above
// or a failed command: no group. The result is always success. Available
// under the activation rule.
class DiscoverParityGroup : public Schema::VisitorLogicalDrive, public ActivationRuleDiscoverOperation {
public:
    DiscoverParityGroup() = default;
    ~DiscoverParityGroup() override = default;

    using Core::VisitorDevice::visit;
    Core::OperationReturn visit(Schema::LogicalDrive& drive) override;

    std::string nameImpl() const override;
};

} // namespace Operations
