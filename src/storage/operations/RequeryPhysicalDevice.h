#pragma once

#include <cstdint>
#include <string>

#include "common/containers/SharedPtr.h"
#include "core/operations/Capability.h"
#include "core/operations/DeviceOperation.h"
#include "core/operations/Filter.h"
#include "core/operations/OperationReturn.h"
#include "storage/devices/controllers/ArrayController.h"
#include "storage/devices/drives/PhysicalDrive.h"
#include "storage/devices/drives/TapeDrive.h"
#include "storage/devices/enclosures/Expander.h"
#include "storage/devices/enclosures/SEP.h"

namespace Operations {

// Asks the controller to query one attached device again, or all of them
// (OPERATION_REQUERY_PHYSICAL_DEVICE, a write operation without arguments):
// Perform Device Management (9Ah) with detail 1 and the device's number
// (ATTR_NAME_DEVICE_NUMBER of a drive, expander, SEP or tape drive), or
// FFFFFFFFh for the controller and for a device without a number.
//
// The filter refuses during an online firmware activation (the
// activation filter's answer), on a storage system that does not report
// the re-query command supported (COMMAND_UNSUPPORTED, also every host bus
// adapter), and below no storage system at all (NOT_APPLICABLE).
class RequeryPhysicalDevice : public Schema::VisitorArrayController,
                              public Schema::VisitorSEP,
                              public Schema::VisitorExpander,
                              public Schema::VisitorPhysicalDrive,
                              public Schema::VisitorTapeDrive,
                              public Core::DeviceOperation,
                              public Core::CapabilityPublisher {
public:
    RequeryPhysicalDevice();
    ~RequeryPhysicalDevice() override = default;

    using Core::VisitorDevice::visit;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    Core::OperationReturn visit(Schema::SEP& sep) override;
    Core::OperationReturn visit(Schema::Expander& expander) override;
    Core::OperationReturn visit(Schema::PhysicalDrive& drive) override;
    Core::OperationReturn visit(Schema::TapeDrive& tape) override;

    std::string nameImpl() const override;
    int eTypeImpl() const override;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

// Sends the re-query of device `number` through the device's controller
// interface; the command's failure is the result. A device without one gets
// no command and a success.
Core::OperationReturn requery(Common::shared_ptr<Core::Device> device, std::uint32_t number);

} // namespace Operations
