#pragma once

#include <string>

#include "common/containers/List.h"
#include "common/containers/Map.h"
#include "sdl/readers/EventLogDataArea.h"

namespace TVKSDL_PRIVATE {

// What the report parser reads from one RIS section: DEVICE_NAMES,
// RIS_SIGNATURE and CTRL_SERIAL_NUMBER (ReportKeys.h), each present only
// when its pair was met, and the events decoded from the section's data
// area, in walk order.
struct RISArea {
    Common::map<std::string, std::string> values;
    Common::list<SingleLogEvent> events;
};

} // namespace TVKSDL_PRIVATE
