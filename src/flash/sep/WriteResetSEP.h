#pragma once

#include <string>

#include "common/containers/SharedPtr.h"
#include "core/operations/Capability.h"
#include "core/operations/DeviceOperation.h"
#include "storage/devices/enclosures/SEP.h"

namespace Operations {

// Activates the firmware downloaded into a backplane processor (SEP) with
// deferred activation: one WRITE BUFFER mode 0Fh without data, which resets
// the SEP. Takes no arguments. Never attached by the tool.
class WriteResetSEP : public Schema::VisitorSEP, public Core::DeviceOperation, public Core::CapabilityPublisher {
public:
    WriteResetSEP();
    ~WriteResetSEP() override = default;

    using Core::VisitorDevice::visit;

    // Success, or the activation's failure status and details (the command
    // retries unit attention and task set full itself).
    Core::OperationReturn visit(Schema::SEP& sep) override;

    std::string nameImpl() const override;
    int eTypeImpl() const override;
    // Refused as not applicable without a storage system or a controller to
    // address; by online firmware activation and, behind a controller, its
    // status; a SEP whose product is not flashed in mode 0xEF or whose
    // firmware is below its product's minimum cannot be reset; behind a
    // controller, too old controller firmware. Other device types pass the
    // storage-system tests alone.
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
