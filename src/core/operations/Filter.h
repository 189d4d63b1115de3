#pragma once

#include "common/containers/List.h"
#include "common/containers/SharedPtr.h"
#include "core/operations/FilterReturn.h"

namespace Core {

class Device;

// The availability test of an operation: applied to a device, it answers
// whether the operation may run there and, when not, why. Filters are made
// fresh for each question (DeviceOperation::pFilter) and dropped after it.
class Filter {
public:
    Filter() = default;
    virtual ~Filter() = default;

    // The answer for `device` (which may be an empty handle).
    virtual FilterReturn applyImpl(Common::shared_ptr<Device> device) const = 0;

protected:
    // Further filters; nothing in the system adds to it.
    Common::list<Common::shared_ptr<Filter>> filters;
};

} // namespace Core
