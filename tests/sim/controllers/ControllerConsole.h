#pragma once

// A RAID controller's console as the simulated controller shows it: the
// notify-on-event command (D0h) answers, one per command, the events of a
// script of console text (class 11) and idle answers (class 0); with the
// script empty it waits until a cancel-event-notify (D1h) arrives (then it
// answers idle, detail 1) or the script grows. The CLI pass-through (6Ah)
// records its command text and appends the events set as the reply to the
// script. The controller's failure injection (FailAnswer) applies to all
// three keys.
//
// The console is safe to use from several threads: a test may add to the
// script while a monitor thread waits in a notify.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "sim/controllers/BmicController.h"

namespace Sim {

constexpr BmicKey NOTIFY_ON_EVENT_KEY{0xD0, 0x00018001, 0};
constexpr BmicKey CANCEL_EVENT_NOTIFY_KEY{0xD1, 0, 0};
constexpr BmicKey CLI_PASS_THROUGH_KEY{0x6A, 0, 0};

// One answer to a notify-on-event command.
struct ConsoleEvent {
    std::uint16_t eventClass = 0;  // offset 4
    std::uint16_t subclass = 0;    // offset 6
    std::uint16_t detail = 0;      // offset 8
    std::string message;           // offset 74, at most 80 bytes (no NUL added at 80)
};

// Console text (class 11).
ConsoleEvent ConsoleText(std::string text);
// An idle answer (class 0); subclass 0 with detail 0 to 2 means "nothing
// more to report".
ConsoleEvent ConsoleIdle(std::uint16_t subclass = 0, std::uint16_t detail = 0);

class ControllerConsole {
public:
    // A console answering D0h, D1h and 6Ah of `controller` (whose answers
    // keep a share of it).
    static std::shared_ptr<ControllerConsole> AttachTo(BmicController& controller);

    // Appends events to the script.
    void Script(const std::vector<ConsoleEvent>& events);
    // The events each later CLI pass-through appends to the script.
    void ReplyToCommands(std::vector<ConsoleEvent> events);

    // The command texts of the CLI pass-throughs received (each up to its
    // first NUL byte), in order.
    std::vector<std::string> Commands() const;
    unsigned Cancels() const;
    // Waits, in real time up to `limit`, until a notify waits with the
    // script empty; false when the limit passed first.
    bool WaitUntilIdleWait(std::chrono::milliseconds limit) const;

private:
    ScsiReply AnswerNotify(const ScsiCommand& command);
    ScsiReply AnswerCancel();
    ScsiReply AnswerPassThrough(const ScsiCommand& command);

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::deque<ConsoleEvent> m_script;
    std::vector<ConsoleEvent> m_reply;
    std::vector<std::string> m_commands;
    unsigned m_cancels = 0;
    unsigned m_waiting = 0;  // notifies waiting for the script or a cancel
};

}  // namespace Sim
