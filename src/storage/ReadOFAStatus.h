#pragma once

// The online-firmware-activation status read. For now only its publishing
// step, which the controller information read calls after publishing OFA
// support; it forwards to the installed hook, whose default does nothing.
// Tests install their own to record the call. Install only while no
// controller information read runs.

#include <functional>

#include "core/OperationReturn.h"
#include "storage/ArrayController.h"

namespace Operations {

class ReadOFAStatus {
public:
    // Publishes the controller's OFA status attributes; failures go into
    // `result` only.
    static void PublishOFAAttributes(Schema::ArrayController& controller, Core::OperationReturn& result);

    using Hook = std::function<void(Schema::ArrayController&, Core::OperationReturn&)>;
    // The hook in use; an empty one restores the default.
    static void installHook(Hook hook);
};

} // namespace Operations
