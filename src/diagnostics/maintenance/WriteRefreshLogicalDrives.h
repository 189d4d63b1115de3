#pragma once

#include <string>

#include "core/operations/DeviceOperation.h"
#include "storage/devices/logical/Array.h"

namespace Operations {

// OPERATION_WRITE_REFRESH_LOGICAL_DRIVES: applies again, unchanged, the
// configuration of every logical drive of an array: a failed logical drive
// (unit status 1) gets Set Logical Drive Configuration (51h); any other gets
// Change Logical Drive Configuration (54h) and then Bypass Volume State
// (52h). A write (type 1, modifier 7).
class WriteRefreshLogicalDrives : public Schema::VisitorArray, public Core::DeviceOperation {
public:
    WriteRefreshLogicalDrives() : Core::DeviceOperation(TYPE_MODIFIER_DEFAULT) {}
    ~WriteRefreshLogicalDrives() override = default;

    // The logical drives below the array in the order found, each read
    // (50h, 12h) and written back; the first failing command ends the
    // refresh and its status and details are the result (drives refreshed
    // before it stay refreshed). Success, nothing sent, without logical
    // drives.
    using Core::DeviceOperation::visit;
    Core::OperationReturn visit(Schema::Array& array) override;

    std::string nameImpl() const override;
    int eTypeImpl() const override;
    // In order: not an array, or no logical drive in its map: NOT_APPLICABLE;
    // status not HAS_FAILED_PHYSICAL_DRIVE: ARRAY_STATUS_OK; a failed data
    // drive: HAS_FAILED_DATA_DRIVE; a controller of its storage system
    // without transformation cache (size absent or "0"):
    // TRANSFORMATION_SIZE_ZERO with a comment and fix advice.
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
