#pragma once

// The retry window of a report operation. A controller command whose answer
// says the device is coming up (AnswerSaysComingUp) pauses 2 s and is sent
// again; the pauses of every command to every device come out of one window
// per report operation, as many pauses as one command with the default
// retry limit takes (WINDOW_PAUSES). Devices come up side by side, so one
// window is what any of them is given: a device still coming up when the
// window is spent is not ready, and from then on every command to a device
// is sent once, without a pause (a unit attention, which a device raises
// once after a reset, is sent a second time at once), and its own answer
// stands. A device that later answers a command with good data is ready
// after all: its not-ready record is dropped.
//
// A device is a controller, known by its handle's unique key, or one
// logical or physical drive behind it.
//
// The ledger is process-wide and locked: commands may be sent from several
// threads at once.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>

#include "command/scsi/SenseData.h"

namespace DeviceReadiness {

// One window: the pauses of one command with the default retry limit (60
// retries, a pause between two of its 61 sends).
inline constexpr unsigned WINDOW_PAUSES = 60;

// Whether an answer says the device is coming up and may answer otherwise
// when asked again: CHECK CONDITION with UNIT ATTENTION, or ASC 04h with
// NOT READY or ILLEGAL REQUEST. The controller command retries exactly
// these answers, and the command cache never keeps them.
bool AnswerSaysComingUp(std::uint8_t scsiStatus, SenseFields const& sense);

struct Unit {
    enum class Kind : std::uint8_t { Controller, LogicalDrive, PhysicalDrive };

    // The controller's handle's unique key; empty: the device takes nothing
    // from the window and every command retries up to its own limit.
    std::string controller;
    Kind kind = Kind::Controller;
    std::uint16_t number = 0;  // the drive's number; 0 for the controller

    auto operator<=>(Unit const&) const = default;
};

// Takes one pause out of the report operation's window: false, and nothing
// taken, when it is spent. Always true for a unit without a controller key.
bool TakePause(Unit const& unit);

// After a command's last answer: an answer that still says the device is
// coming up, with the window spent, makes the unit not ready (its first
// such answer is kept). Nothing for a unit without a controller key.
void EndOfRetries(Unit const& unit, bool comingUp, SenseFields const& sense);

// True when some unit is not ready: only then need a command that brought
// good data say so (Ready).
bool AnyNotReady();

// A command to the unit brought good data from the device: a not-ready
// record of the unit is dropped.
void Ready(Unit const& unit);

// The answer that made the unit not ready, when it is; none otherwise.
std::optional<SenseFields> NotReady(Unit const& unit);

// Whether the unit was found not ready in this report operation, whether
// or not it has brought good data since.
bool FoundNotReady(Unit const& unit);

// What the device tree shows of a unit was read while it was not ready:
// the unit is marked until it has been read again (CameUpSinceRead).
void ReadWhileNotReady(Unit const& unit);

// Whether some marked unit has brought good data since it was marked: only
// then need the tree be searched for one (CameUpSinceRead). Cheap.
bool AnyCameUpSinceRead();

// Whether the unit is marked and has brought good data since: true once,
// its mark dropped, for the caller to read it again.
bool CameUpSinceRead(Unit const& unit);

// Gives a new window and forgets every device found not ready (also
// FoundNotReady and the marks of ReadWhileNotReady): a report operation
// begins.
void ResetDeviceReadiness();

}  // namespace DeviceReadiness
