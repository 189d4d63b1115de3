#pragma once

#include <string>

#include "common/containers/SharedPtr.h"
#include "core/operations/Capability.h"
#include "core/operations/DeviceOperation.h"
#include "storage/devices/enclosures/StorageEnclosure.h"

namespace Operations {

// Sends a firmware image for the PIC of an enclosure's backplane to the
// array controller that owns the enclosure, in one controller command
// addressed to the enclosure's box. Never attached by the tool.
class WriteFlashBackplanePIC : public Schema::VisitorStorageEnclosure,
                               public Core::DeviceOperation,
                               public Core::CapabilityPublisher {
public:
    WriteFlashBackplanePIC();
    ~WriteFlashBackplanePIC() override = default;

    using Core::VisitorDevice::visit;

    // Missing image arguments (the later one named); then an enclosure
    // without an array controller above or a box index:
    // ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE; then an image that fails its
    // checks or exceeds 65535 bytes. Nothing is sent before all pass;
    // otherwise the command's outcome.
    Core::OperationReturn visit(Schema::StorageEnclosure& enclosure) override;

    // The same tree for every device: address, then size.
    Common::shared_ptr<Core::Capability> getCapabilityPtr(Common::shared_ptr<Core::Device> device) override;

    std::string nameImpl() const override;
    int eTypeImpl() const override;
    // Refused, first refusal standing: any online firmware activation of the
    // controller; no array controller above or no box index (not
    // applicable); no PIC present (not applicable, with a comment).
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
