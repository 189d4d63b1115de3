#pragma once

#include <string>

#include "common/containers/SharedPtr.h"
#include "core/operations/DeviceOperation.h"
#include "core/operations/Filter.h"
#include "core/operations/OperationReturn.h"
#include "storage/devices/controllers/ArrayController.h"

namespace Operations {

// Whether an array controller is the one the system firmware boots from
// (OPERATION_READ_ARRAY_CONTROLLER_BOOTABLE_STATUS, attached to every array
// controller). Sends no controller command: the answer is the first of the
// system's controller boot-order records, read once per process through the
// legacy variable interface.
//
// The filter refuses a device that is no array controller (NOT_APPLICABLE),
// a system without legacy variables (EV_NOT_SUPPORTED), and a controller
// without a known slot or subsystem id, or in a partitioned system's
// cabinet (NOT_APPLICABLE).
class ReadArrayControllerBootableStatus : public Schema::VisitorArrayController, public Core::DeviceOperation {
public:
    ReadArrayControllerBootableStatus();
    ~ReadArrayControllerBootableStatus() override = default;

    using Core::VisitorDevice::visit;
    // Publishes ATTR_NAME_IS_BOOT_CONTROLLER TRUE when the first boot record
    // names the controller's slot (a TREVASK slot text loses its last
    // character first) and subsystem id, else FALSE. Always success.
    Core::OperationReturn visit(Schema::ArrayController& controller) override;

    std::string nameImpl() const override;
    int eTypeImpl() const override;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
