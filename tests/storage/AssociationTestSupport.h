#pragma once

// Helpers of the association tests: what a device's association of a name
// lists, and running one operation on a device.

#include <string>
#include <vector>

#include "common/containers/SharedPtr.h"
#include "core/operations/DeviceOperation.h"
#include "core/tree/Device.h"
#include "core/tree/DeviceAssociation.h"

namespace AssociationTest {

using DevicePtr = Common::shared_ptr<Core::Device>;

// The identities of the devices the device's association `name` lists, in
// order; empty without that association.
inline std::vector<std::string> linked(DevicePtr const& device, std::string const& name)
{
    std::vector<std::string> ids;
    Core::Device::AssociationPtr const association = device->getAssociation(name);
    if (association) {
        for (auto it = association->beginDevice(); it != association->endDevice(); ++it) {
            ids.push_back((*it)->toString());
        }
    }
    return ids;
}

// Performs a new Operation on the device; its result must be success.
template <class Operation>
void run(DevicePtr const& device)
{
    Common::shared_ptr<Core::DeviceOperation> const operation(new Operation());
    Core::OperationReturn const result = device->perform(operation);
    EXPECT_TRUE(result) << device->toString();
}

using Ids = std::vector<std::string>;

} // namespace AssociationTest
