/*
 * Sorts the end of a device read into answered, refused or failed. The answered flag wins, so the
 * command's status is examined only without an answer.
 */
#include "command/sending/ReadOutcome.h"

#include <cstdint>

namespace {

constexpr std::uint8_t CHECK_CONDITION = 0x02;
constexpr std::uint8_t ILLEGAL_REQUEST = 0x05;

} // namespace

ReadOutcome OutcomeOf(bool answered, SCSIStatus const& command)
{
    if (answered) {
        return ReadOutcome::ANSWERED;
    }
    return command.isRefusal() ? ReadOutcome::REFUSED : ReadOutcome::FAILED;
}

ReadOutcome OutcomeOf(bool answered, ATACommand const& command)
{
    if (answered) {
        return ReadOutcome::ANSWERED;
    }
    auto const& request = command.Request();
    // Without an abort, the sense key counts only when lowLevelStatus is 0 and the SCSI status is
    // CHECK CONDITION.
    bool const refused = command.isCommandAborted() ||
                         (request.lowLevelStatus == 0 && request.scsiStatus == CHECK_CONDITION &&
                          command.Sense().senseKey == ILLEGAL_REQUEST);
    return refused ? ReadOutcome::REFUSED : ReadOutcome::FAILED;
}
