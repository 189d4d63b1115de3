#pragma once

#include <string>

#include "common/containers/SharedPtr.h"
#include "core/operations/Capability.h"
#include "core/operations/DeviceOperation.h"
#include "storage/devices/controllers/ArrayController.h"

namespace Operations {

// Reads the 256-byte NVRAM of a backplane behind an array controller,
// chosen by its I2C id, into a file (exactly those bytes, no header). Never
// attached by the tool.
class ReadNVRAM : public Schema::VisitorArrayController,
                  public Core::DeviceOperation,
                  public Core::CapabilityPublisher {
public:
    ReadNVRAM();
    ~ReadNVRAM() override = default;

    using Core::VisitorDevice::visit;

    // Refused before anything is sent: a missing output file name or I2C id
    // (ARGUMENT_MISSING naming the last missing one); an I2C id that is not
    // a number up to 255, or 1 on a family other than OBRANTE, GRUNVEL and
    // OEM1 (ARGUMENT_INVALID naming it). A failed read gives its failure and
    // writes no file. A file that cannot be created, written whole or
    // closed: ATTR_VALUE_STATUS_FAILURE with
    // ATTR_NAME_OPERATION_FAILURE_REASON_ERRNO (an integer).
    Core::OperationReturn visit(Schema::ArrayController& controller) override;

    // The output file name, then the offered I2C ids (never 8); a controller
    // that offers none gets no class and the reason NVRAM_NOT_FOUND.
    Common::shared_ptr<Core::Capability> getCapabilityPtr(Common::shared_ptr<Core::Device> device) override;

    std::string nameImpl() const override;
    int eTypeImpl() const override;
    // Controller status, a running activation (one pending initiation lets
    // it through), the family, a firmware version below 0.02, the offered
    // ids (see Flash::BackplaneNVRAM::Availability).
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
