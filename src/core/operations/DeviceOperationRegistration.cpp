#include "core/operations/DeviceOperationRegistration.h"

#include <mutex>
#include <set>
#include <typeindex>
#include <utility>
#include <vector>

#include "common/streams/DebugLogger.h"
#include "core/tree/Device.h"

namespace {

int const LOG_REGISTRATION = 4;

struct CreatorEntry {
    std::string name;
    std::type_index operationClass;
    Common::shared_ptr<DeviceOperationCreatorBase> creator;
};

// The process-wide registration tables. They only grow.
struct RegistrationTables {
    std::mutex mutex;
    // Class type name -> the class's operation list, in registration order.
    std::vector<std::pair<std::string, Core::OperationRegistry::OperationList*>> types;
    // Permitted (class type name, operation name) pairs.
    std::set<std::pair<std::string, std::string>> dependencies;
    // One creator per operation name, with the class of what it makes.
    std::vector<CreatorEntry> creators;

    Core::OperationRegistry::OperationList* FindSchemaTypeInRegistry(std::string const& name) const
    {
        for (auto const& entry : types) {
            if (entry.first == name) {
                return entry.second;
            }
        }
        return nullptr;
    }

    CreatorEntry const* findCreator(std::string const& operationName) const
    {
        for (CreatorEntry const& entry : creators) {
            if (entry.name == operationName) {
                return &entry;
            }
        }
        return nullptr;
    }
};

RegistrationTables& tables()
{
    static RegistrationTables instance;
    return instance;
}

} // namespace

void RegisterSchema(std::string const& typeName, Core::OperationRegistry::OperationList* operations)
{
    if (operations == nullptr) {
        return;
    }
    RegistrationTables& t = tables();
    std::lock_guard<std::mutex> lock(t.mutex);
    if (t.FindSchemaTypeInRegistry(typeName) == nullptr) {
        t.types.emplace_back(typeName, operations);
    }
}

void RegisterOperation(std::string const& typeName, Common::shared_ptr<DeviceOperationCreatorBase> creator,
                       bool autoRegister)
{
    if (!creator) {
        return;
    }
    Common::shared_ptr<Core::DeviceOperation> const operation = creator->createOperationPtr();
    if (!operation) {
        return;
    }
    std::string const name = operation->name();
    auto const& operationObject = *operation;
    std::type_index const operationClass(typeid(operationObject));

    RegistrationTables& t = tables();
    std::lock_guard<std::mutex> lock(t.mutex);
    if (t.dependencies.count(std::make_pair(typeName, name)) != 0) {
        return;
    }
    CreatorEntry const* const known = t.findCreator(name);
    if (known != nullptr && known->operationClass != operationClass) {
        Common::DebugLogger::Log(LOG_REGISTRATION,
                                 "Operation %s for %s refused: the name belongs to another operation", name.c_str(),
                                 typeName.c_str());
        return;
    }
    t.dependencies.insert(std::make_pair(typeName, name));
    if (known == nullptr) {
        t.creators.push_back(CreatorEntry{name, operationClass, creator});
    }
    if (autoRegister) {
        Core::OperationRegistry::OperationList* const list = t.FindSchemaTypeInRegistry(typeName);
        if (list != nullptr) {
            list->push_back(operation);
        }
    }
}

namespace Core {

void Device::RegisterOperation(std::string const& typeName, std::string const& operationName)
{
    RegistrationTables& t = tables();
    std::lock_guard<std::mutex> lock(t.mutex);
    if (t.dependencies.count(std::make_pair(typeName, operationName)) == 0) {
        return;
    }
    OperationRegistry::OperationList* const list = t.FindSchemaTypeInRegistry(typeName);
    if (list == nullptr) {
        return;
    }
    for (auto it = list->begin(); it != list->end(); ++it) {
        if (*it && (*it)->name() == operationName) {
            return;
        }
    }
    CreatorEntry const* const entry = t.findCreator(operationName);
    if (entry == nullptr) {
        return;
    }
    OperationPtr const operation = entry->creator->createOperationPtr();
    if (operation) {
        list->push_back(operation);
    }
}

} // namespace Core
