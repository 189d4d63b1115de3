#pragma once

#include "command/structures/ControllerStructures.h"
#include "common/containers/List.h"
#include "core/attributes/AttributeValue.h"

namespace Operations {

// The table of a box's redundant paths, from its bus parameters: one map
// (port, box, multi-domain status, path active) per path that the present,
// failure or active bits name, active paths first, each group in path
// order. The active path number names path 0 to 7 (a larger one names
// none); the connector maps count only when the structure is long enough
// to hold them (fixed length above 1275). A port is the path's long
// connector name when `longNames`, else its 2-character port, trimmed.
Common::list<Core::AttributeValue> multiDomainPaths(_SENSE_BUS_PARAMETERS const& bus, bool longNames);

} // namespace Operations
