#pragma once

#include <string>

#include "core/operations/DeviceOperation.h"
#include "storage/devices/controllers/ArrayController.h"

namespace Operations {

// OPERATION_WRITE_RECOVER_CACHE_MODULE: asks the controller to recover its
// cache module (C3h). A write (type 1, modifier 7).
class WriteRecoverCacheModule : public Schema::VisitorArrayController, public Core::DeviceOperation {
public:
    WriteRecoverCacheModule() : Core::DeviceOperation(TYPE_MODIFIER_DEFAULT) {}
    ~WriteRecoverCacheModule() override = default;

    // Success, or the command's status and failure details.
    using Core::DeviceOperation::visit;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;

    std::string nameImpl() const override;
    int eTypeImpl() const override;
    // The answer of FilterOFAStatus, strict; then NOT_APPLICABLE unless the
    // controller's firmware allows the recovery
    // (ATTR_NAME_FIRMWARE_ALLOWS_RECOVER_CACHE_MODULE true).
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
