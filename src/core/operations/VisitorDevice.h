#pragma once

#include "core/operations/OperationReturn.h"

namespace Core {

class Device;

// Base of everything that visits devices (every operation is one). A visit
// reaches the device class's performImpl, which calls back the visitor's typed
// visit for that class, or answers ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE.
class VisitorDevice {
public:
    virtual ~VisitorDevice() = default;

    // The device's performImpl called with this visitor.
    virtual OperationReturn visit(Device& device);
};

} // namespace Core
