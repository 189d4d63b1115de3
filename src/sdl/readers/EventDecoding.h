#pragma once

#include <cstdint>
#include <string>

#include "sdl/readers/EventLogDataArea.h"

namespace TVKSDL_PRIVATE {

// Decodes one event record (fields big-endian as stored) into its five
// texts, each overwritten:
// - timestamp: "year-MM-DD hh:mm:ss" (year without leading zeros, the
//   others two digits at least); empty when the time is 86400 or more;
// - class, subclass and summary: the event text tables' entries for the
//   class, class.subclass and class.subclass.detail codes, empty without one
//   (and while the tables are not filled, see _InitializeMaps);
// - detail: the family's text built from the parameter words (a logical
//   drive state change, the hot-plug, hardware, environment, drive, surface
//   and lockup families, any class 11 event); empty for other events.
// Never fails.
void DecodeEvent(kalvern_event_log const& record, std::string& timestamp, std::string& className,
                 std::string& subclassName, std::string& summary, std::string& detail);

// The text of a logical-drive status code; "Unknown" from 16 on.
std::string DecodeLDStatus(std::uint8_t const& code);

// The texts of the set bits 0 to 5 of a spare-status byte, joined without
// separator; "No spare configured" for 0, empty when only bits 6 and 7 are
// set.
std::string DecodeSpareStatus(std::uint8_t const& flags);

} // namespace TVKSDL_PRIVATE
