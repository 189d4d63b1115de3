#include "core/VisitorDevice.h"

#include "core/Device.h"

namespace Core {

OperationReturn VisitorDevice::visit(Device& device)
{
    OperationSource& source = device;
    return source.performImpl(*this);
}

} // namespace Core
