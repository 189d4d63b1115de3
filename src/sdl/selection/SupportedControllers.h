#pragma once

// The configuration the front end gives the device tree before discovery:
// which controller models discovery may take, and the command cache.
// Each function performs a write operation by name on the device it is
// given, when the device offers it, and ignores the result; nothing is
// reported. The settings are process-wide: call on the thread that
// enumerates, before it enumerates.

#include <string>
#include <vector>

#include "common/containers/SharedPtr.h"
#include "core/tree/Device.h"

namespace TVKCOMMON {

// The controller models the front end supports, each once, in model-table
// order: every model of the controller model table, then the supplementary
// models not marked as left out. Built once from the model data.
std::vector<std::string> const& SupportedControllerList();

// On the root: makes the allowed-controller list an allow-list of exactly
// SupportedControllerList(), so discovery takes only those models.
void EnableSupportedControllers(Common::shared_ptr<Core::Device> device);

// On the root: switches the command cache on, every device cached by default.
void EnableCommandCache(Common::shared_ptr<Core::Device> device);

// Throws cached command results away before a re-enumeration. On the root:
// the cache is switched off (every device's cached data goes) and on again
// with caching by default, and the cached adapter lists are emptied so that
// the next enumeration runs adapter discovery again. On an array controller:
// the controller's caching is switched on and its cached data emptied.
// Devices without the cache-settings operation are left alone.
void ClearCommandCache(Common::shared_ptr<Core::Device> device);

} // namespace TVKCOMMON
