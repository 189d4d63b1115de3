/*
 * Plays a RAID controller's event console through handlers on three opcodes of a BmicController. A
 * notify takes one event from the front of the script, or waits while it is empty; a cancel raises
 * a counter and a CLI pass-through appends the set reply, and both wake the waiters. The shared
 * state is guarded by m_mutex, and m_changed serves waiting notifies as well as WaitUntilIdleWait.
 */
#include "sim/controllers/ControllerConsole.h"

#include <algorithm>
#include <cstring>

#include "sim/drivers/Bytes.h"
#include "sim/platform/Device.h"

namespace Sim {

namespace {

constexpr std::size_t EVENT_SIZE = 512;
constexpr std::size_t CLASS_OFFSET = 4;
constexpr std::size_t SUBCLASS_OFFSET = 6;
constexpr std::size_t DETAIL_OFFSET = 8;
constexpr std::size_t MESSAGE_OFFSET = 74;
constexpr std::size_t MESSAGE_SIZE = 80;
constexpr std::uint16_t CANCELLED_DETAIL = 1;

std::vector<std::uint8_t> EventImage(const ConsoleEvent& event, std::uint32_t transferLength)
{
    std::vector<std::uint8_t> image(EVENT_SIZE, 0);
    PutLE(image.data(), CLASS_OFFSET, event.eventClass, 2);
    PutLE(image.data(), SUBCLASS_OFFSET, event.subclass, 2);
    PutLE(image.data(), DETAIL_OFFSET, event.detail, 2);
    // The text is cut at 80 bytes, so it ends by offset 153; a shorter one is followed by the
    // image's zeros.
    std::copy_n(event.message.begin(), std::min(event.message.size(), MESSAGE_SIZE), image.begin() + MESSAGE_OFFSET);
    image.resize(transferLength, 0);
    return image;
}

}  // namespace

ConsoleEvent ConsoleText(std::string text)
{
    return ConsoleEvent{11, 0, 0, std::move(text)};
}

ConsoleEvent ConsoleIdle(std::uint16_t subclass, std::uint16_t detail)
{
    return ConsoleEvent{0, subclass, detail, ""};
}

std::shared_ptr<ControllerConsole> ControllerConsole::AttachTo(BmicController& controller)
{
    auto console = std::make_shared<ControllerConsole>();
    // Handlers go by opcode alone, so a notify with another parameter reaches the console too,
    // while failures and counts match the full key.
    controller.SetOpcodeHandler(NOTIFY_ON_EVENT_KEY.opcode,
                                [console](const BmicCommand&, const ScsiCommand& command) {
                                    return console->AnswerNotify(command);
                                });
    controller.SetOpcodeHandler(CANCEL_EVENT_NOTIFY_KEY.opcode,
                                [console](const BmicCommand&, const ScsiCommand&) { return console->AnswerCancel(); });
    controller.SetOpcodeHandler(CLI_PASS_THROUGH_KEY.opcode,
                                [console](const BmicCommand&, const ScsiCommand& command) {
                                    return console->AnswerPassThrough(command);
                                });
    return console;
}

void ControllerConsole::Script(const std::vector<ConsoleEvent>& events)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_script.insert(m_script.end(), events.begin(), events.end());
    m_changed.notify_all();
}

void ControllerConsole::ReplyToCommands(std::vector<ConsoleEvent> events)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_reply = std::move(events);
}

std::vector<std::string> ControllerConsole::Commands() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_commands;
}

unsigned ControllerConsole::Cancels() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_cancels;
}

bool ControllerConsole::WaitUntilIdleWait(std::chrono::milliseconds limit) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // Both conditions are needed: a notify that has been given an event but has not yet taken it
    // still counts in m_waiting.
    return m_changed.wait_for(lock, limit, [this] { return m_waiting != 0 && m_script.empty(); });
}

ScsiReply ControllerConsole::AnswerNotify(const ScsiCommand& command)
{
    ScsiReply reply;
    std::unique_lock<std::mutex> lock(m_mutex);
    // A cancel is noticed as a change from this count, so one that came earlier does not end this
    // wait, and a single one ends all the notifies then waiting.
    const unsigned cancelsBefore = m_cancels;
    ++m_waiting;
    while (m_script.empty() && m_cancels == cancelsBefore) {
        m_changed.notify_all();
        // Released first because the lambda locks the same non-recursive mutex on this thread. The
        // loop tests its condition again once the lock is back.
        lock.unlock();
        // Other threads' commands must reach the controller meanwhile.
        WithDeviceLocksReleased([this, cancelsBefore] {
            std::unique_lock<std::mutex> inner(m_mutex);
            m_changed.wait_for(inner, std::chrono::milliseconds(1),
                               [&] { return !m_script.empty() || m_cancels != cancelsBefore; });
        });
        lock.lock();
    }
    --m_waiting;
    m_changed.notify_all();
    // A scripted event wins over a cancel that came during the same wait; the idle answer is for
    // an empty script.
    if (!m_script.empty()) {
        reply.data = EventImage(m_script.front(), command.transferLength);
        m_script.pop_front();
    } else {
        reply.data = EventImage(ConsoleIdle(0, CANCELLED_DETAIL), command.transferLength);
    }
    return reply;
}

ScsiReply ControllerConsole::AnswerCancel()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_cancels;
    m_changed.notify_all();
    return ScsiReply{};
}

ScsiReply ControllerConsole::AnswerPassThrough(const ScsiCommand& command)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Without a NUL, end is the end of the data and the whole of it is the command text.
    const auto end = std::find(command.dataOut.begin(), command.dataOut.end(), 0);
    m_commands.emplace_back(command.dataOut.begin(), end);
    // Copied, not moved, so the next pass-through appends the same reply again.
    m_script.insert(m_script.end(), m_reply.begin(), m_reply.end());
    m_changed.notify_all();
    return ScsiReply{};
}

}  // namespace Sim
