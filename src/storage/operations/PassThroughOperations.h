#pragma once

// The pass-through operations: a caller's own command object or raw request
// record sent to one device of the tree under its lock and behind the
// usual availability filter, its outcome answered as attributes of the
// result. The argument is a Common::Any holding exactly the pointer type
// named (a pointer to a derived class is refused), borrowed for one perform.
// None of them is ever performed by re-enumeration.

#include <string>

#include "common/containers/SharedPtr.h"
#include "core/operations/DeviceOperation.h"
#include "core/operations/Filter.h"
#include "core/operations/OperationReturn.h"
#include "core/tree/Device.h"
#include "storage/devices/enclosures/Expander.h"

namespace Operations {

// SCSI, write form (OPERATION_WRITE_SCSI_COMMAND): a raw SCSIRequest*
// (ATTR_NAME_SCSI_REQUEST, tried first) or a ScsiCommand*
// (ATTR_NAME_SCSI_COMMAND) through the device's SCSI interface and the
// command cache's usual rules. Without either: ARGUMENT_MISSING.
class WriteSCSICommand : public Core::DeviceOperation {
public:
    WriteSCSICommand();
    Core::OperationReturn visit(Core::Device& device) override;
    std::string nameImpl() const override;
    int eTypeImpl() const override;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

// SCSI, read form (OPERATION_READ_SCSI_COMMAND): as the write form, but a raw
// request goes past the command cache and its SCSI status is always
// answered; after a status other than 0 the device's REQUEST SENSE (128
// bytes) gives the sense key, ASC and ASCQ answered. Without an argument:
// ARGUMENT_INVALID naming ATTR_NAME_SCSI_COMMAND.
class ReadSCSICommand : public Core::DeviceOperation {
public:
    ReadSCSICommand();
    Core::OperationReturn visit(Core::Device& device) override;
    std::string nameImpl() const override;
    int eTypeImpl() const override;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

// BMIC, write form (OPERATION_WRITE_BMIC_COMMAND): a BmicCommand*
// (ATTR_NAME_BMIC_COMMAND, tried first) or a raw BMICRequest*
// (ATTR_NAME_BMIC_REQUEST). Without either: ARGUMENT_INVALID naming
// ATTR_NAME_BMIC_COMMAND.
class WriteBMICCommand : public Core::DeviceOperation {
public:
    WriteBMICCommand();
    Core::OperationReturn visit(Core::Device& device) override;
    std::string nameImpl() const override;
    int eTypeImpl() const override;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

// BMIC, read form (OPERATION_READ_BMIC_COMMAND): a BmicCommand* only.
// Without it: ARGUMENT_MISSING.
class ReadBMICCommand : public Core::DeviceOperation {
public:
    ReadBMICCommand();
    Core::OperationReturn visit(Core::Device& device) override;
    std::string nameImpl() const override;
    int eTypeImpl() const override;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

// SMP (OPERATION_SEND_SMP_COMMAND) through an expander: a raw SMPRequest*
// (ATTR_NAME_SMP_REQUEST, tried first; the frame type, function, function
// result and response length are copied back whatever the outcome) or an
// SMPCommand* (ATTR_NAME_SMP_COMMAND). SUCCESS or FAILURE only.
class SendSMPCommand : public Schema::VisitorExpander, public Core::DeviceOperation {
public:
    SendSMPCommand();
    using Core::VisitorDevice::visit;
    Core::OperationReturn visit(Schema::Expander& expander) override;
    std::string nameImpl() const override;
    int eTypeImpl() const override;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

// ATA (OPERATION_SEND_ATA_COMMAND): a raw ATARequest* (ATTR_NAME_ATA_REQUEST,
// tried first; sent with the caller's timeout and copied back whole after a
// successful send) or an ATACommand* (ATTR_NAME_ATA_COMMAND). SUCCESS or
// FAILURE, then always ATTR_NAME_ATA_RESULT_REGISTERS; NOT_SUPPORTED on a
// device without an ATA interface.
class SendATACommand : public Core::DeviceOperation {
public:
    SendATACommand();
    Core::OperationReturn visit(Core::Device& device) override;
    std::string nameImpl() const override;
    int eTypeImpl() const override;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

// The availability shared by the six: the activation filter of the
// device's array controller (the device itself or the nearest above),
// strict or not; allowed without a controller.
Core::FilterReturn passThroughControllerCheck(Common::shared_ptr<Core::Device> const& device, bool strict);

// The pointer an argument holds when it holds exactly a T*; null otherwise
// (also without the argument).
template <class T>
T* argumentPointer(Core::DeviceOperation const& operation, std::string const& name)
{
    if (!operation.hasArgument(name)) {
        return nullptr;
    }
    return operation.getArgAnyValue(name).value.template getAs<T*>();
}

} // namespace Operations
