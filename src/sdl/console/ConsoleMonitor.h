#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <thread>

#include "common/containers/SharedPtr.h"
#include "core/tree/Device.h"

namespace TVKSDL_PRIVATE {

// Reads a RAID controller's console text on a thread of its own, by
// repeating the controller's notify-on-event command (never answered from
// the command cache), and hands each piece of text to a callback; sends
// console command lines with the CLI pass-through command.
//
// A one-shot monitor collects text up to the controller's first idle answer
// (or first failed notify) and ends by itself; a continuous one runs until
// it is stopped, resting 500 ms after each idle answer. The monitor only
// works on a device that also takes controller commands (BMICDevice); on
// any other device its thread ends at once and commands are not sent.
//
// Threads: everything but the thread body runs on the owner's thread. The
// flags the two share are atomic; the callback runs on the monitor thread
// for console text and on the owner's thread for SendCommand's texts.
class ConsoleMonitor {
public:
    // Receives `length` bytes of text (no terminating NUL counted).
    using OutputCallback = void (*)(void* context, char const* text, std::uint64_t length);

    // A monitor of `device`; `callback` may be null (then nothing is ever
    // output). Commands can be sent at once, without a started thread.
    ConsoleMonitor(Common::shared_ptr<Core::Device> device, bool oneShot, OutputCallback callback, void* context);
    ConsoleMonitor(ConsoleMonitor const&) = delete;
    ConsoleMonitor& operator=(ConsoleMonitor const&) = delete;
    // Waits for a thread that was not reaped (WaitForMonitor), so the thread
    // never outlives the monitor.
    ~ConsoleMonitor();

    // Starts the monitor thread: 0, or the system's error number when no
    // thread could be made (also EBUSY while an earlier thread is not
    // reaped).
    int StartMonitor();
    // The thread body; `monitor` is the ConsoleMonitor. Returns it.
    static void* MonitorThreadFunc(void* monitor);
    // Hands `text` to the callback, if there is one.
    void SendOutput(std::string const& text);
    // Stops the monitoring loop: clears keep-running and, when the thread
    // is monitoring, sends the controller the cancel-event-notify command
    // (again every 50 polls) and polls every 10 ms until the thread has
    // left its loop.
    void InterruptMonitor();
    // Reaps the thread: a continuous monitor is interrupted first, a
    // one-shot monitor is left to end by itself. Nothing without a thread.
    void WaitForMonitor();
    // After WaitForMonitor: rethrows, on the owner's thread, the exception
    // that ended the thread body (memory exhausted among them); nothing when
    // none did.
    void RethrowFailure() const;
    // Sends `command` + CR LF to the controller's console. False without
    // output once the monitor has stopped (keep-running clear) or when the
    // device takes no controller commands; false with the "Command is too
    // long..." text for more than MAX_COMMAND_LENGTH characters, and with
    // six lines of status for a failed send. With `waitForReply`, waits up
    // to 500 polls of 10 ms for the monitor thread to deliver console text
    // followed by an idle answer after the command went out (the wait is
    // armed before the send, so a quick reply counts), and outputs
    // "Command timeout\n" when it did not; true either way.
    bool SendCommand(std::string const& command, bool waitForReply);

    static constexpr std::size_t MAX_COMMAND_LENGTH = 253;

private:
    void monitor();

    Common::shared_ptr<Core::Device> m_device;
    OutputCallback m_callback;
    void* m_context;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_outputSeen{false};
    std::atomic<bool> m_awaitingReply{false};
    std::atomic<bool> m_keepRunning{true};
    bool const m_oneShot;
    std::thread m_thread;
    // What ended the thread body early; set on the monitor thread before it
    // ends, read by the owner after the join.
    std::exception_ptr m_failure;
};

} // namespace TVKSDL_PRIVATE
