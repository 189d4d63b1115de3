#pragma once

#include <string>

#include "common/containers/SharedPtr.h"
#include "core/operations/Capability.h"
#include "core/operations/DeviceOperation.h"
#include "storage/devices/drives/TapeDrive.h"

namespace Operations {

// Downloads a firmware image into a tape drive behind an array controller
// with SCSI WRITE BUFFER through the drive's own SCSI path. Mode 239 is a
// 0Eh download followed, when it succeeded, by the 0Fh activation. Never
// attached by the tool.
class WriteFlashTapeDrive : public Schema::VisitorTapeDrive,
                            public Core::DeviceOperation,
                            public Core::CapabilityPublisher {
public:
    WriteFlashTapeDrive();
    ~WriteFlashTapeDrive() override = default;

    using Core::VisitorDevice::visit;

    // Arguments (decimal): the mode (7 when missing: 4, 5, 6, 7, 14 or 239),
    // the buffer id (0), the image, and the transfer size (32768) of the
    // segmented modes 6, 7, 14 and 239.
    //
    // Missing image arguments (not asked for with mode 15): ARGUMENT_MISSING
    // naming the later one, nothing logged. Then, before anything is logged
    // or sent, ARGUMENT_INVALID naming the argument for a buffer id above
    // 255, an image that fails its checks, is empty or holds 16 MiB or more
    // (24-bit offsets), or a transfer size of 0 or above 0xFFFFFF. A mode
    // not listed (15 included): ARGUMENT_INVALID between the start line and
    // "Flash failed". Otherwise each command's status line follows it, and
    // "Flash succeeded" or "Flash failed" ends the log; the first failed
    // piece ends the download and skips the activation.
    Core::OperationReturn visit(Schema::TapeDrive& tape) override;

    // Buffer id, then the modes 4, 5, 6, 7, 14 and 239, none default; each
    // mode with its transfer size (segmented modes), the shared buffer
    // address and a buffer size of its own (maximum the platform's for 4
    // and 5, else 4294967295).
    Common::shared_ptr<Core::Capability> getCapabilityPtr(Common::shared_ptr<Core::Device> device) override;

    // The transfer-size class: maximum the platform's, default 4096 (the
    // visit's own default is 32768).
    Common::shared_ptr<Core::Capability> getTransferSizeCapabilityPtr(Common::shared_ptr<Core::Device> device);

    std::string nameImpl() const override;
    int eTypeImpl() const override;
    // The controller's status filter, then, below an array controller, any
    // online firmware activation refuses; no refusal of its own.
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
