#pragma once

#include <string>

#include "core/tree/Device.h"

namespace Core {

// The limits of a re-enumeration: each hook is asked at one step of one pass
// (see Device::Reenumerate) and the base answers let everything run. Hooks are
// asked with the device's handle and, where given, the operation's name.
class Device::ReenumeratePredicate {
public:
    ReenumeratePredicate() = default;
    virtual ~ReenumeratePredicate() = default;

    // Association pass, before the operation's filter.
    virtual bool canPerformAssociateFor(DevicePtr device, std::string const& operationName) const;
    // Top-down pass, discover operations, after the filter.
    virtual bool canPerformDiscoverFor(DevicePtr device, std::string const& operationName) const;
    // Top-down and bottom-up passes, read operations, after the filter.
    virtual bool canPerformReadFor(DevicePtr device, std::string const& operationName) const;
    // Every pass, before descending into the children; `walking` is false when
    // the association-deletion pass asks and true otherwise.
    virtual bool canReenumerateChildrenFor(DevicePtr device, bool walking) const;
    // Write registration: true leaves it to the first list accessor call.
    virtual bool deferWriteOperationRegistration() const;
    // Write registration, before the filter.
    virtual bool canRegisterWriteOperationsFor(DevicePtr device, std::string const& operationName) const;
    // Top-down pass, before the device's operations run.
    virtual bool canRemoveStaleChildrenFor(DevicePtr device) const;
};

inline bool Device::ReenumeratePredicate::canPerformAssociateFor(DevicePtr, std::string const&) const
{
    return true;
}

inline bool Device::ReenumeratePredicate::canPerformDiscoverFor(DevicePtr, std::string const&) const
{
    return true;
}

inline bool Device::ReenumeratePredicate::canPerformReadFor(DevicePtr, std::string const&) const
{
    return true;
}

inline bool Device::ReenumeratePredicate::canReenumerateChildrenFor(DevicePtr, bool) const
{
    return true;
}

inline bool Device::ReenumeratePredicate::deferWriteOperationRegistration() const
{
    return false;
}

inline bool Device::ReenumeratePredicate::canRegisterWriteOperationsFor(DevicePtr, std::string const&) const
{
    return true;
}

inline bool Device::ReenumeratePredicate::canRemoveStaleChildrenFor(DevicePtr) const
{
    return true;
}

} // namespace Core
