#pragma once

#include <string>

#include "common/containers/SharedPtr.h"
#include "core/operations/Capability.h"
#include "core/operations/DeviceOperation.h"
#include "storage/devices/controllers/ArrayController.h"

namespace Operations {

// Writes a firmware image into a controller's flash-backed cache module, in
// one controller command. Never attached by the tool.
class WriteFlashFBWC : public Schema::VisitorArrayController,
                       public Core::DeviceOperation,
                       public Core::CapabilityPublisher {
public:
    WriteFlashFBWC();
    ~WriteFlashFBWC() override = default;

    using Core::VisitorDevice::visit;

    // Missing image arguments (the later one named), then an image that
    // fails its checks or exceeds 65535 bytes, are refused before anything
    // is sent; otherwise the command's outcome.
    Core::OperationReturn visit(Schema::ArrayController& controller) override;

    // The same tree for every device: the firmware file name class.
    Common::shared_ptr<Core::Capability> getCapabilityPtr(Common::shared_ptr<Core::Device> device) override;

    std::string nameImpl() const override;
    int eTypeImpl() const override;
    // Refused, first refusal standing: controller status, any online
    // firmware activation, a family other than WOLDAX and TREVASK, a cache
    // module not supported, one not installed.
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
