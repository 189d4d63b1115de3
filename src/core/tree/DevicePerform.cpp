#include <cstdio>
#include <optional>
#include <string>

#include "common/streams/DebugLogger.h"
#include "common/threads/ScopedMutexLock.h"
#include "common/time/Timer.h"
#include "core/MIRTMod.h"
#include "core/operations/DeviceOperation.h"
#include "core/tree/Device.h"
#include "core/tree/ReenumerationHold.h"

namespace Core {

namespace {

namespace Names = Interface::MIRTMod;

using Lock = Common::Synchronization::ScopedMutexLock<Device::Mutex>;

} // namespace

OperationReturn Device::perform(OperationPtr operation)
{
    // An operation that re-enumerates takes the global lock before the tree's.
    std::optional<ReenumerationHold> hold;
    if (dynamic_cast<ReenumeratingOperation const*>(operation.get()) != nullptr) {
        hold.emplace();
        if (!hold->held()) {
            OperationReturn refused(Names::OperationReturn::ATTR_VALUE_STATUS_FAILURE);
            Publish(refused, Attribute(Names::OperationReturn::ATTR_NAME_UNIQUE_ID, AttributeValue(toString())));
            Publish(refused, Attribute(Names::OperationReturn::ATTR_NAME_OPERATION_NAME,
                                       AttributeValue(operation->name())));
            operation->ClearArgumentList();
            return refused;
        }
    }
    Lock lock(*mutex);
    Common::Synchronization::Timer const timer;

    if (!operation) {
        OperationReturn refused(Names::OperationReturn::ATTR_VALUE_STATUS_FAILURE);
        Publish(refused, Attribute(Names::OperationReturn::ATTR_NAME_UNIQUE_ID, AttributeValue(toString())));
        return refused;
    }

    std::string const operationName = operation->name();
    // The visit's result is taken as it is, without a stand-in made first.
    OperationReturn result = [&] {
        if (deleted) {
            return OperationReturn(Names::OperationReturn::ATTR_VALUE_STATUS_DEVICE_DELETED);
        }
        Common::DebugLogger::LogCommand("%s %s", "Performing Operation: ", operationName.c_str());
        return static_cast<VisitorDevice&>(*operation).visit(*this);
    }();
    operation->ClearArgumentList();

    Publish(result, Attribute(Names::OperationReturn::ATTR_NAME_UNIQUE_ID, AttributeValue(toString())));
    Publish(result, Attribute(Names::OperationReturn::ATTR_NAME_OPERATION_NAME, AttributeValue(operationName)));
    bool const profiling = Names::profilingEnabled();
    if (profiling) {
        char text[153];
        std::snprintf(text, sizeof text, "%f", static_cast<double>(timer.elapsedSeconds()));
        Publish(result, Attribute(Names::OperationReturn::ATTR_NAME_PERFORM_TIME, AttributeValue(text)));
    }

    if ((!result || profiling) && Common::DebugLogger::QueryIsLoggable()) {
        for (auto it = result.beginAttribute(); it != result.endAttribute(); ++it) {
            std::string const line = it->first + " = " + it->second.value.toString();
            Common::DebugLogger::LogMessage(1, line.c_str(), true, true);
        }
        Common::DebugLogger::LogCommand("%s", "");
    }
    return result;
}

} // namespace Core
