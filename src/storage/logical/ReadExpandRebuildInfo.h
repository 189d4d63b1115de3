#pragma once

#include <string>

#include "common/containers/SharedPtr.h"
#include "core/operations/DeviceOperation.h"
#include "core/operations/Filter.h"
#include "core/operations/OperationReturn.h"
#include "storage/devices/logical/LogicalDrive.h"

namespace Operations {

// The on-demand rebuild and expansion progress of a logical drive
// (OPERATION_READ_EXPAND_REBUILD_INFO, attached to every logical drive).
// Re-enumeration only asks its filter (type modifier 0); a caller performs
// it by name.
//
// The filter refuses (NOT_APPLICABLE) a drive that the last logical drive
// read did not find rebuilding or expanding: one without ATTR_NAME_STATUS,
// ATTR_NAME_BLOCKS_PER_DRIVE and ATTR_NAME_USEABLE_BLOCKS, or without
// either blocks-left attribute.
class ReadExpandRebuildInfo : public Schema::VisitorLogicalDrive, public Core::DeviceOperation {
public:
    ReadExpandRebuildInfo();
    ~ReadExpandRebuildInfo() override = default;

    using Core::VisitorDevice::visit;
    // Removes the five progress attributes, reads the drive's status (12h,
    // past the command cache) and publishes the status and, by it, the
    // rebuild or expansion progress on the drive; the progress attributes
    // are copied into the result. A percentage is published only when its
    // total is above 0 and not below the blocks left. A failed read leaves
    // the status as it was, the progress removed, and its details in the
    // result.
    Core::OperationReturn visit(Schema::LogicalDrive& drive) override;

    std::string nameImpl() const override;
    int eTypeImpl() const override;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
