#pragma once

#include <string>

#include "command/csmi/CSMIDevice.h"
#include "common/containers/SharedPtr.h"
#include "core/operations/Capability.h"
#include "core/operations/DeviceOperation.h"
#include "storage/devices/controllers/ArrayController.h"
#include "storage/devices/drives/NonVelaArrayPhysicalDrive.h"
#include "storage/devices/enclosures/SEP.h"

namespace Operations {

// Pauses (ATTR_VALUE_BACKGROUND_ACTIVITY_STATE_DISABLE) or resumes
// (_ENABLE) the background activity of an array controller (opcode 98h or
// 99h, no data), or of a backplane processor or drive behind a CSMI host bus
// adapter (one CSMI request). Never attached by the tool.
//
// Every visit refuses a missing state (ARGUMENT_MISSING) and any other
// state text (ARGUMENT_INVALID), naming ATTR_NAME_BACKGROUND_ACTIVITY_STATE,
// before anything is sent. A pause or resume the device does not carry out
// is ATTR_VALUE_STATUS_FAILURE (a controller command with its failure
// details).
class WriteBackgroundActivity : public Schema::VisitorArrayController,
                                public Schema::VisitorSEP,
                                public Schema::VisitorNonVelaArrayPhysicalDrive,
                                public Core::DeviceOperation,
                                public Core::CapabilityPublisher {
public:
    WriteBackgroundActivity();
    ~WriteBackgroundActivity() override = default;

    using Core::VisitorDevice::visit;

    // The CDB parameter is 1 (suppress hot-plug events) unless
    // ATTR_NAME_DISABLE_HOTPLUG_EVENTS is given and is not _TRUE.
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    Core::OperationReturn visit(Schema::SEP& sep) override;
    Core::OperationReturn visit(Schema::NonVelaArrayPhysicalDrive& drive) override;
    // The CSMI visit of the two above, on the device's CSMI sender.
    Core::OperationReturn visit(CSMIDevice& device);

    // The state class (ENABLE, DISABLE); for an array controller also the
    // hot-plug class (TRUE, the default, then FALSE).
    Common::shared_ptr<Core::Capability> getCapabilityPtr(Common::shared_ptr<Core::Device> device) override;

    std::string nameImpl() const override;
    int eTypeImpl() const override;
    // An array controller: controller status, then any activation. Any
    // other device: allowed only for a backplane processor or a drive whose
    // storage system is a CSMI host bus adapter; otherwise (no storage
    // system included) NOT_APPLICABLE.
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
