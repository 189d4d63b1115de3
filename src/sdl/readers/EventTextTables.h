#pragma once

#include <cstdint>
#include <string>

#include "common/containers/Map.h"

namespace TVKSDL_PRIVATE {

// The event texts: class names by class code, subclass names by
// class << 16 | subclass, one-line summaries by class << 24 | subclass << 16
// | detail. Empty until _InitializeMaps has filled them; read-only after.
extern Common::map<std::uint16_t, std::string> eventClassStrings;
extern Common::map<std::uint32_t, std::string> eventSubClassStrings;
extern Common::map<std::uint64_t, std::string> eventDetailStrings;

// Fills the three tables (13, 46 and 127 rows). The first call fills them,
// on whichever thread; later calls, also concurrent ones, wait for that and
// change nothing.
void _InitializeMaps();

} // namespace TVKSDL_PRIVATE
