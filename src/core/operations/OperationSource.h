#pragma once

#include "core/operations/OperationReturn.h"

namespace Core {

class VisitorDevice;

// The device side of operation dispatch. Each device class implements
// performImpl: when the visitor is of the class's own visitor interface it
// returns that visitor's visit of the device, otherwise a result whose status
// is ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE.
class OperationSource {
public:
    virtual ~OperationSource() = default;

    virtual OperationReturn performImpl(VisitorDevice& visitor) = 0;
};

} // namespace Core
