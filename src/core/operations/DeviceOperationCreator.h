#pragma once

#include "common/containers/SharedPtr.h"
#include "core/operations/DeviceOperation.h"

// Makes new operation objects of one class; registration keeps one creator
// per operation name.
class DeviceOperationCreatorBase {
public:
    virtual ~DeviceOperationCreatorBase() = default;

    // A new, independent operation object, owned by the returned handle.
    virtual Common::shared_ptr<Core::DeviceOperation> createOperationPtr() = 0;
};

template <class Operation>
class DeviceOperationCreator : public DeviceOperationCreatorBase {
public:
    Common::shared_ptr<Core::DeviceOperation> createOperationPtr() override
    {
        return Common::shared_ptr<Core::DeviceOperation>(new Operation());
    }
};
