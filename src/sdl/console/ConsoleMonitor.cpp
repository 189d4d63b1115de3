#include "sdl/console/ConsoleMonitor.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "command/controller/BMICDevice.h"
#include "command/controller/NoTransferControllerCommand.h"
#include "command/controller/SenseControllerCommand.h"
#include "command/controller/SetControllerCommand.h"
#include "common/text/Conversion.h"
#include "sdl/commandline/Sleep.h"

namespace TVKSDL_PRIVATE {

namespace {

constexpr std::uint32_t NOTIFY_PARAMETER = 0x00018001;
constexpr std::uint16_t CONSOLE_TEXT_CLASS = 11;
constexpr std::uint16_t IDLE_CLASS = 0;
constexpr std::uint16_t LAST_IDLE_DETAIL = 2;
constexpr std::uint32_t IDLE_REST_MS = 500;
constexpr std::uint32_t POLL_MS = 10;
constexpr unsigned MAX_REPLY_POLLS = 500;
constexpr unsigned CANCEL_REPEAT_POLLS = 50;
constexpr std::size_t PASS_THROUGH_BUFFER = 512;
constexpr std::size_t FORMATTED_LIMIT = 256; // the command, CR LF and the NUL

BMICDevice* bmicOf(Common::shared_ptr<Core::Device> const& device)
{
    return dynamic_cast<BMICDevice*>(device.get());
}

void sendCancel(BMICDevice& controller)
{
    NoTransferControllerCommand<CancelEventNotifyTrait> cancel;
    cancel(controller);
}

} // namespace

ConsoleMonitor::ConsoleMonitor(Common::shared_ptr<Core::Device> device, bool oneShot, OutputCallback callback,
                               void* context)
    : m_device(std::move(device)), m_callback(callback), m_context(context), m_oneShot(oneShot)
{
}

ConsoleMonitor::~ConsoleMonitor()
{
    WaitForMonitor();
}

int ConsoleMonitor::StartMonitor()
{
    if (m_thread.joinable())
        return EBUSY;
    try {
        m_thread = std::thread(MonitorThreadFunc, this);
    } catch (std::system_error const& error) {
        return error.code().value();
    }
    return 0;
}

void* ConsoleMonitor::MonitorThreadFunc(void* monitor)
{
    ConsoleMonitor& self = *static_cast<ConsoleMonitor*>(monitor);
    try {
        self.monitor();
    } catch (...) {
        // Never out of the thread: the owner learns of it after the join.
        self.m_failure = std::current_exception();
        self.m_keepRunning = false;
        self.m_running = false;
    }
    return monitor;
}

void ConsoleMonitor::RethrowFailure() const
{
    if (m_failure) {
        std::rethrow_exception(m_failure);
    }
}

void ConsoleMonitor::monitor()
{
    BMICDevice* const controller = bmicOf(m_device);
    if (controller == nullptr)
        return;
    m_running = true;
    while (m_keepRunning) {
        // A new command each time: its answer starts zeroed, so a short
        // answer never repeats the previous event (an empty one reads as idle).
        SenseControllerCommand<NotifyOnEventTrait> notify(NOTIFY_PARAMETER);
        notify.NoCache(true);
        if (!notify(*controller)) {
            if (m_oneShot)
                m_keepRunning = false;
            continue;
        }
        _NOTIFY_ON_EVENT const& event = *notify.buffer();
        if (event.wEventClassCode == CONSOLE_TEXT_CLASS) {
            SendOutput(std::string(event.sMessage, strnlen(event.sMessage, sizeof event.sMessage)));
            m_outputSeen = true;
        } else if (event.wEventClassCode == IDLE_CLASS) {
            if (m_awaitingReply && m_outputSeen)
                m_awaitingReply = false;
            if (event.wEventSubClassCode != 0 || event.wEventDetailCode > LAST_IDLE_DETAIL)
                continue;
            if (m_oneShot)
                m_keepRunning = false;
            else
                TVKCOMMON::Sleep(IDLE_REST_MS);
        }
    }
    m_running = false;
}

void ConsoleMonitor::SendOutput(std::string const& text)
{
    if (m_callback != nullptr)
        m_callback(m_context, text.data(), text.size());
}

void ConsoleMonitor::InterruptMonitor()
{
    m_keepRunning = false;
    if (!m_running)
        return;
    BMICDevice* const controller = bmicOf(m_device);
    // A notify the thread sends after the cancel waits for the controller's
    // next event: cancel again while the thread still runs.
    for (unsigned polls = 0; m_running; ++polls) {
        if (polls % CANCEL_REPEAT_POLLS == 0 && controller != nullptr)
            sendCancel(*controller);
        TVKCOMMON::Sleep(POLL_MS);
    }
}

void ConsoleMonitor::WaitForMonitor()
{
    if (!m_thread.joinable())
        return;
    if (m_thread.get_id() == std::this_thread::get_id()) {
        m_keepRunning = false;
        m_thread.detach();
        return;
    }
    if (!m_oneShot)
        InterruptMonitor();
    m_thread.join();
}

bool ConsoleMonitor::SendCommand(std::string const& command, bool waitForReply)
{
    if (!m_keepRunning)
        return false;
    if (command.size() > MAX_COMMAND_LENGTH) {
        SendOutput("Command is too long. A maximum command length of 253 characters is supported.\n");
        return false;
    }
    BMICDevice* const controller = bmicOf(m_device);
    if (controller == nullptr)
        return false;

    unsigned char buffer[PASS_THROUGH_BUFFER] = {};
    std::snprintf(reinterpret_cast<char*>(buffer), FORMATTED_LIMIT, "%s\r\n", command.c_str());
    // The length field goes low byte first (CDB byte 7), the reverse of the
    // controller commands' big-endian transfer length.
    auto const length = static_cast<std::uint16_t>(command.size() + 3);
    auto const lengthField = static_cast<std::uint32_t>((length & 0xFF) << 8 | length >> 8);
    SetControllerCommand<CLIPassThroughTrait> passThrough(buffer, sizeof buffer, 0, 0, lengthField);
    // Armed before the send: the thread may deliver a quick reply before
    // the send returns.
    if (waitForReply) {
        m_outputSeen = false;
        m_awaitingReply = true;
    }
    if (!passThrough(*controller)) {
        m_awaitingReply = false;
        SendOutput("Error Sending BMIC command.Command Status: 0x" +
                   Conversion::hexToString(passThrough.wCommandStatus()) + "\n");
        SendOutput("      Low-level Status: 0x" +
                   Conversion::hexToString(static_cast<std::uint32_t>(passThrough.i32LowLevelStatus())) + "\n");
        SendOutput("      SCSI Status: 0x" + Conversion::hexToString(passThrough.bScsiStatus()) + "\n");
        SendOutput("      Sense Key: 0x" + Conversion::hexToString(passThrough.bSenseKey()) + "\n");
        SendOutput("      ASC: 0x" + Conversion::hexToString(passThrough.bASC()) + "\n");
        SendOutput("      ASCQ: 0x" + Conversion::hexToString(passThrough.bASCQ()) + "\n");
        return false;
    }
    if (!waitForReply)
        return true;

    unsigned polls = 0;
    while (m_awaitingReply && polls < MAX_REPLY_POLLS) {
        TVKCOMMON::Sleep(POLL_MS);
        ++polls;
    }
    bool const timedOut = m_awaitingReply;
    TVKCOMMON::Sleep(POLL_MS);
    if (timedOut)
        SendOutput("Command timeout\n");
    return true;
}

} // namespace TVKSDL_PRIVATE
