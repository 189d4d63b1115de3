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
// Every answer that said a device is not ready is counted for it; a device
// that brings good data after such answers came up after that many tries,
// which its sections say (EarlierAnswer), whether it came up within one
// command's retries or later in the report operation.
//
// Once the report's device sections are made (LastAnswersStand), a command
// whose last answer made its device not ready is sent no more in the
// report operation: what is read afterwards (the operation dump's walk)
// gets that answer, so no later output shows the device otherwise than the
// sections do. The device's other commands are asked as before.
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

// Whether a coming-up answer says the device is not ready (ASC 04h); a unit
// attention, which a device raises once after a reset, does not.
bool AnswerSaysNotReady(std::uint8_t scsiStatus, SenseFields const& sense);

// The answer that makes a device not ready, as the same command, not sent,
// gets it back once the answers stand.
struct NotReadyAnswer {
    std::uint16_t commandStatus = 0;
    std::uint8_t scsiStatus = 0;
    SenseFields sense;
};

// What a device that came up answered before: how many tries said it was
// not ready, and the first such answer's sense.
struct EarlierAnswer {
    unsigned tries = 0;
    SenseFields sense;
};

struct Unit {
    enum class Kind : std::uint8_t { Controller, LogicalDrive, PhysicalDrive };

    // The controller's handle's unique key; empty: the device takes nothing
    // from the window and every command retries up to its own limit.
    std::string controller{};
    Kind kind = Kind::Controller;
    std::uint16_t number = 0;  // the drive's number; 0 for the controller

    auto operator<=>(Unit const&) const = default;
};

// Takes one pause out of the report operation's window: false, and nothing
// taken, when it is spent. Always true for a unit without a controller key.
bool TakePause(Unit const& unit);

// After a command's last answer: an answer that still says the device is
// coming up, with the window spent, makes the unit not ready (its first
// such answer is kept) and stands for the command (`command`: its opcode,
// parameter and drive index as the command cache keys them) once the
// answers stand. Nothing for a unit without a controller key.
void EndOfRetries(Unit const& unit, std::uint64_t command, bool comingUp, NotReadyAnswer const& answer);

// One try of a command to the unit answered that it is not ready
// (AnswerSaysNotReady): counted. Nothing for a unit without a controller
// key.
void CountNotReadyAnswer(Unit const& unit, SenseFields const& sense);

// True when some unit has answered not ready in this report operation:
// only then need a section ask CameUpAfter.
bool AnyNotReadyAnswer();

// Whether a unit of this unit's kind and number, under any controller (its
// key is not read), has answered not ready in this report operation: only
// then need a command to it that brought good data say so (Ready). Cheap
// while none has.
bool MayHaveAnsweredNotReady(Unit const& unit);

// True when some unit is not ready: only then need a command that brought
// good data say so (Ready).
bool AnyNotReady();

// A command to the unit brought good data from the device: a not-ready
// record of the unit, and the command's standing answer, are dropped, and a
// unit that answered not ready before came up after those tries.
void Ready(Unit const& unit, std::uint64_t command);

// The answer that made the unit not ready, when it is; none otherwise.
std::optional<SenseFields> NotReady(Unit const& unit);

// What the report shows of the unit's readiness: before the answers stand,
// NotReady; after, the answer that made it not ready when the device
// sections were made, whatever a later command brought (a device whose
// commands toggle it, one not ready and another good, is shown by every
// output as the sections show it).
std::optional<SenseFields> NotReadyAsShown(Unit const& unit);

// A unit that came up in this report operation after answering not ready,
// and is not ready no more: the tries that said so before it came up; none
// for any other unit. Once the answers stand, as the device sections showed
// it, like NotReadyAsShown: a unit those showed not ready did not come up,
// whatever a later command brought, and one they showed come up did, so a
// device never says both.
std::optional<EarlierAnswer> CameUpAfter(Unit const& unit);

// The report's device sections are made: from now on in the report
// operation a command whose last answer made its unit not ready is not
// sent, and gets that answer (StandingAnswer), and the units not ready then
// are the ones every later output shows not ready (NotReadyAsShown), those
// that had come up then the ones it shows come up (CameUpAfter).
void LastAnswersStand();
bool AnswersStand();

// Once the answers stand, the answer the command to the unit is given in
// place of a send; none before, and for any command whose last answer did
// not make its unit not ready. Cheap while no command's did.
std::optional<NotReadyAnswer> StandingAnswer(Unit const& unit, std::uint64_t command);

// Whether some command's last answer made its unit not ready: only then
// can a command have a standing answer.
bool AnyStandingAnswer();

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
// FoundNotReady, the marks of ReadWhileNotReady, the not-ready answers
// counted and the answers standing): a report operation begins.
void ResetDeviceReadiness();

}  // namespace DeviceReadiness
