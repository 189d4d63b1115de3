#pragma once

// The retry windows of the devices a report operation talks to. A
// controller command whose answer says the device is coming up (a unit
// attention, or ASC 04h with NOT READY or ILLEGAL REQUEST) pauses 2 s and is
// sent again; the pauses of all commands to one device come out of one
// window per report operation, as many pauses as one command with the
// default retry limit takes (WINDOW_PAUSES). A device whose window is spent
// while it still answers so is not ready: from then on a command to it is
// sent once, without a pause, and its own answer stands; the report says the
// device did not become ready.
//
// A device is a controller, known by its handle's unique key, or one
// logical or physical drive behind it. A controller that is not ready leaves
// no window to the drives behind it.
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
// retries, a pause after each of the 61 answers).
inline constexpr unsigned WINDOW_PAUSES = 61;

struct Unit {
    enum class Kind : std::uint8_t { Controller, LogicalDrive, PhysicalDrive };

    // The controller's handle's unique key; empty: the device keeps no
    // window and every command retries up to its own limit.
    std::string controller;
    Kind kind = Kind::Controller;
    std::uint16_t number = 0;  // the drive's number; 0 for the controller

    auto operator<=>(Unit const&) const = default;
};

// Takes one pause out of the unit's window: false, and nothing taken, when
// the window is spent or the unit's controller is not ready. Always true
// for a unit without a controller key.
bool TakePause(Unit const& unit);

// After a command's last answer: an answer that still says the device is
// coming up, with the unit's window spent, makes the unit not ready (the
// first such answer is kept). Nothing for a unit without a controller key.
void EndOfRetries(Unit const& unit, bool comingUp, SenseFields const& sense);

// The answer that closed the unit's own window, when the unit is not
// ready; none otherwise (also for a drive whose controller is not ready).
std::optional<SenseFields> NotReady(Unit const& unit);

// Forgets every window and every device found not ready: a report
// operation begins.
void ResetDeviceReadiness();

}  // namespace DeviceReadiness
