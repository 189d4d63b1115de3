#pragma once

#include <string>

#include "common/containers/SharedPtr.h"
#include "core/operations/Capability.h"
#include "core/operations/DeviceOperation.h"
#include "storage/devices/controllers/ArrayController.h"

namespace Operations {

// Writes an image into the NVRAM of a backplane behind an array controller,
// chosen by its I2C id, then reads it back and compares. Never attached by
// the tool.
class WriteFlashNVRAM : public Schema::VisitorArrayController,
                        public Core::DeviceOperation,
                        public Core::CapabilityPublisher {
public:
    WriteFlashNVRAM();
    ~WriteFlashNVRAM() override = default;

    using Core::VisitorDevice::visit;

    // Refused before anything is sent: a missing address, size or I2C id
    // (ARGUMENT_MISSING naming the last missing one); an I2C id that is not
    // a number up to 255, or 1 on a family other than OBRANTE, GRUNVEL and
    // OEM1 (ARGUMENT_INVALID naming it); an image that fails its checks or
    // exceeds 65535 bytes; the id 8 on a family other than PLINDOR, GRUNVEL
    // and OEM1 (ARGUMENT_INVALID, no name). Then the write, and a read-back
    // of the same length into at least 256 bytes; either failing gives its
    // failure. The first min(size, 256) bytes read back must equal the
    // image's, else ATTR_VALUE_STATUS_FAILURE. Level-2 log lines tell each
    // step.
    Core::OperationReturn visit(Schema::ArrayController& controller) override;

    // Address and size, then the offered I2C ids; a controller that offers
    // none gets no class and the reason NVRAM_NOT_FOUND. Sends the two
    // bus-parameters reads.
    Common::shared_ptr<Core::Capability> getCapabilityPtr(Common::shared_ptr<Core::Device> device) override;

    std::string nameImpl() const override;
    int eTypeImpl() const override;
    // Controller status, any activation (pending included), the family, the
    // offered ids (see Flash::BackplaneNVRAM::Availability).
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
