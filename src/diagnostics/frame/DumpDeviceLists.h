#pragma once

// Lists of device attributes that dumps hand to the steps annotating
// per-device entries ("which logical drives exist").

#include "common/containers/CompoundList.h"
#include "common/containers/SharedPtr.h"
#include "core/tree/Device.h"

// The texts of `attribute` of every device whose ATTR_NAME_TYPE is `type`,
// found downward (depth first) from the storage system of `device`, each text
// once, in the order found; a device without the attribute adds "". Empty
// when `device` has no storage system.
Common::CompoundList attributeListBelow(Common::shared_ptr<Core::Device> const& device, char const* type,
                                        char const* attribute);
