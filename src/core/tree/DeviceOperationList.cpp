#include "common/threads/ScopedMutexLock.h"
#include "core/MIRTModVocabulary.h"
#include "core/operations/DeviceOperation.h"
#include "core/tree/Device.h"

namespace Core {

namespace {

using Lock = Common::Synchronization::ScopedMutexLock<Device::Mutex>;

} // namespace

Device::ReasonIterator Device::beginUnavailableOperationReason() const
{
    Lock lock(*mutex);
    if (writeOperationsPending) {
        const_cast<Device*>(this)->RefreshWriteOperations();
    }
    return unavailableReasons.begin();
}

Device::ReasonIterator Device::endUnavailableOperationReason() const
{
    Lock lock(*mutex);
    return unavailableReasons.end();
}

bool Device::hasUnavailableOperationReason(std::string const& name) const
{
    Lock lock(*mutex);
    return static_cast<bool>(getUnavailableOperationReason(name));
}

Device::ReasonPtr Device::getUnavailableOperationReason(std::string const& name) const
{
    Lock lock(*mutex);
    if (writeOperationsPending) {
        const_cast<Device*>(this)->RefreshWriteOperations();
    }
    for (auto it = unavailableReasons.begin(); it != unavailableReasons.end(); ++it) {
        if ((*it)->getValueFor(Interface::MIRTMod::UnavailableOperationReason::ATTR_NAME_OPERATION_NAME) == name) {
            return *it;
        }
    }
    return ReasonPtr();
}

Device::OperationIterator Device::beginOperation() const
{
    Lock lock(*mutex);
    if (writeOperationsPending) {
        const_cast<Device*>(this)->RefreshWriteOperations();
    }
    return operations.begin();
}

Device::OperationIterator Device::endOperation() const
{
    Lock lock(*mutex);
    return operations.end();
}

bool Device::hasOperation(std::string const& name) const
{
    Lock lock(*mutex);
    return static_cast<bool>(getOperation(name));
}

Device::OperationPtr Device::getOperation(std::string const& name) const
{
    Lock lock(*mutex);
    if (writeOperationsPending) {
        const_cast<Device*>(this)->RefreshWriteOperations();
    }
    for (auto it = operations.begin(); it != operations.end(); ++it) {
        if ((*it)->name() == name) {
            return *it;
        }
    }
    return OperationPtr();
}

} // namespace Core
