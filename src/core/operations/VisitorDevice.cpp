#include "core/operations/VisitorDevice.h"

#include "core/tree/Device.h"

namespace Core {

OperationReturn VisitorDevice::visit(Device& device)
{
    OperationSource& source = device;
    return source.performImpl(*this);
}

} // namespace Core
