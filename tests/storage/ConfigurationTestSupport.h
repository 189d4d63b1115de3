#pragma once

// Helpers for the tests of the configuration operations on the root: set
// arguments the way the front end does and perform on a root of its own.

#include <string>

#include "common/containers/SharedPtr.h"
#include "core/operations/DeviceOperation.h"
#include "core/tree/Device.h"
#include "core/tree/ModRoot.h"

namespace ConfigurationTest {

using DevicePtr = Common::shared_ptr<Core::Device>;
using OperationPtr = Common::shared_ptr<Core::DeviceOperation>;

inline DevicePtr newRoot()
{
    return (new Schema::ModRoot())->getDevicePtr();
}

inline void setArgument(OperationPtr const& operation, std::string const& name, std::string const& value,
                        Core::DeviceOperation::EnAction action = Core::DeviceOperation::ACTION_VALUE)
{
    operation->SetArgument(Core::DeviceOperation::ArgumentEntry(
        action, Core::DeviceOperation::Argument(name, Core::AttributeValue(value))));
}

} // namespace ConfigurationTest
