#pragma once

#include <string>

#include "core/operations/DeviceOperation.h"
#include "storage/devices/drives/PhysicalDrive.h"

namespace Operations {

// OPERATION_WRITE_FAIL_PHYSICAL_DRIVE: makes the controller fail the drive
// (F1h with the drive's number in a 512-byte buffer). A write (type 1,
// modifier 7) without a filter of its own: every drive offers it.
class WriteFailPhysicalDrive : public Schema::VisitorPhysicalDrive, public Core::DeviceOperation {
public:
    WriteFailPhysicalDrive() : Core::DeviceOperation(TYPE_MODIFIER_DEFAULT) {}
    ~WriteFailPhysicalDrive() override = default;

    // Success, or the command's status and failure details.
    using Core::DeviceOperation::visit;
    Core::OperationReturn visit(Schema::PhysicalDrive& drive) override;

    std::string nameImpl() const override;
    int eTypeImpl() const override;
};

} // namespace Operations
