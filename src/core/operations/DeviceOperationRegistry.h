#pragma once

#include "core/operations/OperationRegistry.h"

// The operation registry of the device class Class: every device class
// derives from the instance for itself, and sm_operations is the one list of
// operations that all devices of the class share. Registration at start-up
// (RegisterSchema, RegisterOperation) fills it.
template <class Class>
class DeviceOperationRegistry : public Core::OperationRegistry {
public:
    ~DeviceOperationRegistry() override = default;

    RegisteredOperationIterator beginRegisteredOperation() const override { return sm_operations.begin(); }
    RegisteredOperationIterator endRegisteredOperation() const override { return sm_operations.end(); }
    void RegisterOperation(Common::shared_ptr<Core::DeviceOperation> operation) override
    {
        sm_operations.push_back(operation);
    }

    static inline OperationList sm_operations;
};

// A device class as a module's registration table names it: its type value
// and the operation list that all its devices share.
struct SchemaType {
    char const* name;
    Core::OperationRegistry::OperationList* operations;
};

template <class Class>
constexpr SchemaType schemaType(char const* name)
{
    return SchemaType{name, &DeviceOperationRegistry<Class>::sm_operations};
}
