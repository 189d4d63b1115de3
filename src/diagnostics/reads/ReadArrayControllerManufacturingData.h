#pragma once

#include <string>

#include "common/containers/SharedPtr.h"
#include "core/operations/Capability.h"
#include "core/operations/DeviceOperation.h"
#include "storage/devices/controllers/ArrayController.h"

namespace Operations {

// OPERATION_READ_ARRAY_CONTROLLER_MANUFACTURING_DATA: reads the controller's
// 256-byte manufacturing record (opcode 82h, parameter 1) in the layout the
// controller's ATTR_NAME_CONTROLLER_MANUFACTURING_DATA_FORMAT names and
// publishes its fields into the result. A read (type 0) with type modifier
// 0: performed only by name. Keeps no state between performs.
class ReadArrayControllerManufacturingData : public Schema::VisitorArrayController, public Core::DeviceOperation {
public:
    ReadArrayControllerManufacturingData();
    ~ReadArrayControllerManufacturingData() override = default;

    // The format selector, sent in CDB byte 9: 0 for the DEFAULT format, 1
    // for OEM1, FFh for any other value or none. A failed command leaves its
    // failure details in the result and nothing else. After a successful
    // command: FFh answers ATTR_VALUE_STATUS_FAILURE alone; 0 publishes the
    // six default fields (WWID as 16 hexadecimal digits, the text fields with
    // all their bytes, the board revision in decimal); 1 publishes, only when
    // the record's byte 0 is 0, each OEM1 text field that is not empty after
    // trimming (the WWID loses its leading '0' digits, the others their
    // trailing white space and NULs) and the data width as a 16-bit number.
    using Core::DeviceOperation::visit;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;

    // A capability root without arguments.
    Common::shared_ptr<Core::Capability> getCapabilityPtr(Common::shared_ptr<Core::Device> device) override;
    std::string nameImpl() const override;
    int eTypeImpl() const override;
    // Refused with ATTR_VALUE_UNAVAILABLE_REASON_FEATURE_NOT_SUPPORTED unless
    // the firmware family is GRUNVEL, OEM1 or OBRANTE; otherwise the answer
    // of FilterOFAStatus (pending activations let through).
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
