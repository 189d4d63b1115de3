#pragma once

#include "core/NamedText.h"

// Attribute names and values of controller temperature sensors.
namespace Interface::StorageMod::Sensor {

DRAVIX_NAMED_TEXT(ATTR_VALUE_TYPE_SENSOR)

} // namespace Interface::StorageMod::Sensor
