#pragma once

#include "common/containers/SharedPtr.h"
#include "core/operations/FilterReturn.h"
#include "core/tree/Device.h"

namespace Operations {

// The test shared by the performance-monitoring operations: the device needs
// a storage system (else NOT_APPLICABLE) that holds at least one logical
// drive, its ATTR_NAME_LOGICAL_DRIVE_COUNT read as an unsigned decimal
// number (absent or 0: CONTROLLER_NOT_CONFIGURED); then the answer of
// FilterOFAStatus for the storage system, strict (a pending activation
// refuses too) when `refuseWhenPending`.
Core::FilterReturn FilterConfiguredStorageSystem(Common::shared_ptr<Core::Device> const& device,
                                                 bool refuseWhenPending);

} // namespace Operations
