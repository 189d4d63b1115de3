#pragma once

#include <cstdint>

#include "common/containers/SharedPtr.h"
#include "core/tree/Device.h"

namespace Flash {

// The largest piece one download command may carry below a controller that
// runs an aacraid-family driver, and anywhere else.
inline constexpr std::uint32_t AACRAID_MAXIMUM_TRANSFER_SIZE = 0x3F000;
inline constexpr std::uint32_t MAXIMUM_TRANSFER_SIZE = 0xFFFFFF;

// The platform's maximum transfer size for a download to `device`: a drive
// seen without a RAID controller gets MAXIMUM_TRANSFER_SIZE at once, without
// a controller search; otherwise the array controller (or failed array
// controller) at or above the device decides: its driver named exactly
// "aacraid" or "archba.sys" gives AACRAID_MAXIMUM_TRANSFER_SIZE, any other
// name, no name or no controller MAXIMUM_TRANSFER_SIZE. Computed on every
// call.
std::uint32_t getMaxPlatformTransferSize(Common::shared_ptr<Core::Device> const& device);

} // namespace Flash
