#pragma once

// The report side of the diagnostics API: start a report job over the
// selection, follow and cancel it, take the finished report in one output
// form or as the archive, read the controller information or event logs
// out of a finished RIS report, and validate a report archive.
//
// Main thread only. While a job runs the caller may only read its progress
// or cancel it; the outputs belong to the job until the progress says 2 or
// 3. Every output function first waits until an ended job's thread has
// really finished.

#include <cstdint>
#include <exception>
#include <string>

#include "common/streams/OutputStream.h"
#include "sdl/job/DiagOutputType.h"

namespace TVKSDL {

// Progress of the current job. status: 0 running, 1 formatting, 2 not
// running, 3 cancelled (from a cancel until the next job starts). The
// names and counters are those of the generator's latest progress report,
// filled only while running and not formatting (else empty and 0).
struct ReportProgress {
    std::int32_t status = 0;
    std::string deviceName;
    std::string controllerName;
    std::uint64_t deviceIndex = 0;
    std::uint64_t controllerDeviceCount = 0;
    std::uint64_t overallIndex = 0;
    std::uint64_t overallCount = 0;
};

// Outcome of validating a report archive: code 0 to 4 with its message;
// valid only for code 0.
struct ReportValidation {
    bool valid = false;
    std::int32_t code = 0;
    std::string message;
};

using ReportCompletionCallback = void (*)(void* context);

// Start a full, SSD wear-gauge or RIS report over the selected devices
// (joined with ","; none selected: every top-level controller and host bus
// adapter). With a callback the job runs on a thread of its own and the
// callback gets `context` on that thread at the end; without one the call
// returns when the job has ended. Ignored while a job runs. The KVR and SSD
// starts set the SSD-report flag (false, true); the RIS start leaves it.
void SDLBeginKVRReport(bool makeArchive, ReportCompletionCallback callback, void* context);
void SDLBeginSSDReport(bool makeArchive, ReportCompletionCallback callback, void* context);
void SDLBeginRISReport(ReportCompletionCallback callback, void* context);

ReportProgress SDLGetReportProgress();
// Asks the running job to stop; it then builds no archive.
void SDLCancelReport();
// Whether the last job ended with its report complete (not cancelled) and,
// when it was to build one, its archive built. False before any job and
// while one runs.
bool SDLReportSucceeded();
// The exception that failed the last job (memory exhausted among them), for
// its words; null when none did or while a job runs.
std::exception_ptr SDLReportFailure();

// The last report in that form (types other than 0 to 3: empty).
std::string SDLGetFormattedReportContents(EDiagOutputType type);
// Writes the last job's archive (nothing when it built none) and returns
// the stream.
Common::OutputStream& SDLGetCompleteReportContents(Common::OutputStream& stream);
// The controller-information summary, or the controllers' event logs as
// JSON, read out of the last report's tree (ReportTreeScanner: controllers
// and sections by the tree's structure, values as the text report shows
// them); nothing while a job runs, when the report is empty or when its
// header does not parse.
void SDLGetRISInfo(Common::OutputStream& stream);
void SDLGetRISLogs(Common::OutputStream& stream);

// Validates the report archive at `fileName`; needs no start-up.
ReportValidation SDLValidateReport(std::string const& fileName);

// Does nothing.
void SDLShutdown();

} // namespace TVKSDL
