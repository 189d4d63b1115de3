/*
 * Maps the three status values for unsent requests to fixed texts; any other status, 0 included,
 * gives null, so callers must test the result before printing it.
 */
#include "sysmod/transport/NotSentReasons.h"

namespace Core {
namespace SysMod {

char const* NotSentReason(std::int32_t lowLevelStatus)
{
    switch (static_cast<std::uint32_t>(lowLevelStatus)) {
    case NOT_SENT_NO_UNIT_ADDRESS: return "the physical unit list gave no address for this unit";
    case NOT_SENT_UNUSABLE_ADDRESS: return "the unit's address is not one its road takes";
    case NOT_SENT_NO_ROAD: return "the unit's protocol names no road to it";
    default: return nullptr;
    }
}

}  // namespace SysMod
}  // namespace Core
