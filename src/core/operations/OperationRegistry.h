#pragma once

#include "common/containers/List.h"
#include "common/containers/SharedPtr.h"

namespace Core {

class DeviceOperation;

// The list of operations registered for one device class, shared by every
// device of the class. Each device class is one (see DeviceOperationRegistry);
// a device reaches it by casting itself to this interface.
class OperationRegistry {
public:
    using OperationList = Common::list<Common::shared_ptr<DeviceOperation>>;
    using RegisteredOperationIterator = OperationList::const_iterator;

    // The class's operations in registration order.
    virtual RegisteredOperationIterator beginRegisteredOperation() const = 0;
    virtual RegisteredOperationIterator endRegisteredOperation() const = 0;
    // Appends the operation without any check.
    virtual void RegisterOperation(Common::shared_ptr<DeviceOperation> operation) = 0;
    virtual ~OperationRegistry() = default;
};

} // namespace Core
