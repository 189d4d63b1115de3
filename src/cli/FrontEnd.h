#pragma once

// The dravix front end: parses the command line and drives the diagnostics
// API: device listing, full and SSD reports (archive or text), controller
// information and event logs, controller logs, report validation. Every
// message goes to standard output; standard error gets an error line that
// standard output could not take, the words of an exception that failed a
// report, and the line saying standard output failed. Main thread only.

#include <cstdint>
#include <string>

namespace TVDIAGCLI_PRIVATE {

// Exit codes: 0 success, 1 after an "Error: " line, a failed report or
// console output that was lost, 2 after a command line that only earned the
// usage text; -val exits with its validation code (0 to 4), whatever became
// of its output.
enum ExitCode : int {
    EXIT_OK = 0,
    EXIT_ERROR = 1,
    EXIT_USAGE = 2,
};

// The length of the longest progress text printed so far.
extern std::uint64_t __pt_maxLen;

// The program's version text, "6.15.11.0 2022-11-01".
std::string VersionText();

// An empty line, then "Vela Storage Diagnostics " and the version text.
void __PrintVersionHeader();
// The version header, then the usage text.
void __PrintUsage();
// Rewrites the console's progress line: a carriage return and the text,
// padded with blanks to the longest text printed so far; no newline.
// Nothing for an empty text.
void __PrintText(std::string const& text);
// Selects every device of the class, or, with -slot, the first one whose
// "SLOT" detail equals the slot exactly; false when none does.
bool __FindAndSelectController(std::string const& deviceClass);
// The report jobs' completion callback: sets the Wakeup its context points
// to (none when null).
void __ReportCompletionCallback(void* context);

// The archive-name rule: without -txt a non-empty name gets ".zip" unless
// it already ends in it (case-sensitive). An empty name stays empty, and so
// does one whose last part is empty, "." or ".." (a folder, never a file).
std::string ArchiveName(std::string const& name, bool textReport);

// The whole program: argument count and vector as main gets them; answers
// the exit code.
int RunFrontEnd(int argc, char const* const* argv);

} // namespace TVDIAGCLI_PRIVATE
