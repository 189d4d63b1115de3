#pragma once

#include <string>

#include "common/containers/SharedPtr.h"
#include "core/operations/Capability.h"
#include "core/operations/DeviceOperation.h"
#include "storage/devices/drives/PhysicalDrive.h"

namespace Operations {

// Writes a firmware image into the carrier of a drive behind an array
// controller: one controller command naming the drive by its device number.
// Never attached by the tool.
class WriteFlashDriveVelaCarrier : public Schema::VisitorPhysicalDrive,
                                   public Core::DeviceOperation,
                                   public Core::CapabilityPublisher {
public:
    WriteFlashDriveVelaCarrier();
    ~WriteFlashDriveVelaCarrier() override = default;

    using Core::VisitorDevice::visit;

    // Missing image arguments (the later one named); then a drive without
    // an array controller above or a device number:
    // ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE; then an image that fails its
    // checks or exceeds 65535 bytes. Nothing is sent before all pass;
    // otherwise the command's outcome.
    Core::OperationReturn visit(Schema::PhysicalDrive& drive) override;

    // The same tree for every device: the firmware file name class.
    Common::shared_ptr<Core::Capability> getCapabilityPtr(Common::shared_ptr<Core::Device> device) override;

    std::string nameImpl() const override;
    int eTypeImpl() const override;
    // Refused, first refusal standing: any online firmware activation of the
    // controller; no array controller above or no device number (not
    // applicable); a family other than WOLDAX and TREVASK; a carrier whose
    // authentication status is not OK. Each of the last two with a comment.
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
