#pragma once

#include <string>

#include "common/containers/List.h"
#include "common/containers/SharedPtr.h"
#include "core/tree/Device.h"

// What the backplane processor (SEP) firmware flash knows of the SEPs it may
// choose and of the products it treats apart.
namespace Flash {

// The selecting arguments, named as the SEP attributes they match.
inline constexpr char SELECT_BY_PRODUCT[] = "ATTR_NAME_PRODUCT_ID";
inline constexpr char SELECT_BY_UNIQUE_ID[] = "ATTR_NAME_UNIQUE_ID";
// The product id that selects nothing.
inline constexpr char NO_PRODUCT[] = "UNKNOWN";

// Every SEP at or below the device, depth first in child order.
Common::list<Common::shared_ptr<Core::Device>> SEPsBelow(Common::shared_ptr<Core::Device> const& device);

// DOLMANT, DRENNIC, GRISTAN, SNORVA: flashed in batches of 8, a 2000 ms
// pause before their reset, and the reset and hot-plug options offered.
bool IsBatchOfEightProduct(std::string const& productId);
// CANTLOR, GALLOCK, FLORTAN: their SEPs are flashed in device-number order.
bool IsDeviceNumberOrderProduct(std::string const& productId);

} // namespace Flash
