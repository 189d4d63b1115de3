#pragma once

#include <string>

#include "common/containers/SharedPtr.h"
#include "core/operations/Capability.h"
#include "core/operations/DeviceOperation.h"
#include "storage/devices/drives/PhysicalDrive.h"

namespace Operations {

// Reads the controller's deferred-update status of one drive behind it (156
// bytes: a package's status block, then its request block) into the
// caller's buffer, uninterpreted. Never attached by the tool.
class SenseDeferredUpdate : public Schema::VisitorPhysicalDrive,
                            public Core::DeviceOperation,
                            public Core::CapabilityPublisher {
public:
    SenseDeferredUpdate();
    ~SenseDeferredUpdate() override = default;

    using Core::VisitorDevice::visit;

    // Arguments: ATTR_NAME_BUFFER_ADDRESS, a Flash::WritableImageView, and
    // ATTR_NAME_BUFFER_SIZE, its length in decimal; both required (the later
    // missing one named). A view that is not writable, or a size that is not
    // exactly 156 and the view's own: ARGUMENT_INVALID naming it, nothing
    // sent. On success exactly 156 bytes are written to the view; on a
    // failed read nothing is.
    Core::OperationReturn visit(Schema::PhysicalDrive& drive) override;

    // The buffer address and the buffer size, each with one empty instance.
    Common::shared_ptr<Core::Capability> getCapabilityPtr(Common::shared_ptr<Core::Device> device) override;

    std::string nameImpl() const override;
    int eTypeImpl() const override;
    // No array controller: NOT_APPLICABLE; then the controller's status
    // filter, a running activation (a pending one passes), and the package
    // version against the drive's protocol.
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
