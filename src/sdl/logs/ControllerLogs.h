#pragma once

// The controller-log side of the diagnostics API: the serial console text
// and base-code log of the selected controllers packed into a zip archive
// (the logs report), and around it the serial logs as records, a console
// monitor streaming a controller's console to a callback, a console command
// sender and the per-device error report.
//
// Main thread only, after TVKSDL::SDLInitialize, never while a report job
// runs (they use the same devices). At most one console monitor exists at a
// time (held in the API's global state); a function that would start a
// second one captures nothing instead.

#include <cstdint>
#include <ctime>
#include <string>

#include "common/streams/OutputStream.h"
#include "common/containers/SharedPtr.h"
#include "common/containers/Vector.h"
#include "core/tree/Device.h"
#include "sdl/logs/DeviceErrorReport.h"
#include "sdl/console/ConsoleMonitor.h"

namespace TVKSDL {

// One captured log.
struct LogFile {
    std::string fileName;      // the name it is stored under
    std::int64_t timeStamp = 0; // seconds since 1970 UTC when captured; 0 when read from a file
    std::string contents;      // any bytes
};

// Receives `length` bytes of console text (not zero-terminated).
using ConsoleOutputCallback = TVKSDL_PRIVATE::ConsoleMonitor::OutputCallback;

// Writes the logs archive of the selected controllers to `stream`: per
// controller, in selection order, its console text captured up to the
// controller's first idle answer ("serial_log_<part>.txt", empty when a
// monitor is already running or the controller gives no text), then its
// base-code log ("basecode_log_<part>.bin") when it could be read. <part> is
// "slot_<slot>", else "sn_<serial number>", else empty, with path
// separators and control bytes written as "_"; a name met twice gets "_2",
// "_3" before its extension. False, the stream untouched, when nothing is
// selected or the archive cannot be built.
bool SDLGetLogsReport(Common::OutputStream& stream);

// The serial logs of the one selected controller (else none): with `live`,
// its console captured now ("serial_log_slot_<SLOT>.txt"; none without a
// "SLOT" detail); otherwise the health agent's current and previous spool
// files, current first, each one only when it could be read.
Common::vector<LogFile> SDLGetControllerSerialLogs(bool live);

// Starts a console monitor on the one selected controller (nothing when the
// selection is not exactly one device or a monitor exists): with `wait` a
// one-shot capture that returns when the controller is idle; without it a
// monitor that hands console text to `callback` on its own thread until
// SDLStopControllerConsoleMonitor (keep `context` alive that long).
void SDLStartControllerConsoleMonitor(bool wait, ConsoleOutputCallback callback, void* context);

// Stops and releases a running monitor; nothing without one. An exception
// that ended the monitor's thread (memory exhausted among them) is thrown
// here, once the monitor is released.
void SDLStopControllerConsoleMonitor();

// Sends a console command line: through the running monitor, waiting for
// its reply (which reaches the monitor's callback); else to the one selected
// controller without waiting and without output. False when no controller
// can be reached or the command was refused.
bool SDLSendContollerConsoleCommand(std::string const& command);

// The status messages of the one selected device and everything below it
// (rediscovered first, its command cache cleared, every walked device
// registered), depth first; none unless exactly one device is selected.
Common::vector<ErrorReportDevice> SDLGetErrorReport();

} // namespace TVKSDL

namespace TVKSDL_PRIVATE {

// The controller's base-code log: "basecode_log_<part>.bin" (the part
// ControllerMemberTag gives, sdl/job/ReportMemberName.h), the current
// time and the log's bytes (none for a size of 0). An empty file name when
// the controller has no debug-log read, the read fails or answers no size.
TVKSDL::LogFile _ReadBasecodeLog(Common::shared_ptr<Core::Device> controller);

// Console callback appending the text to the Common::OutputStreamToBuffer
// given as context.
void _SerialLogContentsCallbackFunction(void* context, char const* text, std::uint64_t length);

} // namespace TVKSDL_PRIVATE
