#include "cli/FrontEnd.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <map>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

#include "common/streams/ConsoleWrites.h"
#include "common/streams/OutputFile.h"
#include "common/streams/OutputStreamToBuffer.h"
#include "common/text/CleanText.h"
#include "sdl/SDLInitialize.h"
#include "sdl/commandline/CommandLineTables.h"
#include "sdl/commandline/Sleep.h"
#include "sdl/job/ReportJobAPI.h"
#include "sdl/logs/ControllerLogs.h"
#include "sdl/selection/DiagDevices.h"
#include "sysmod/Platform.h"

namespace TVDIAGCLI_PRIVATE {

std::uint64_t __pt_maxLen = 0;

namespace {

char const PROGRAM[] = "dravix";
char const SLOT_ERROR[] = "Error: The slot number entered does not identify a valid controller.\n";
char const REPORT_ERROR[] = "Error: Unable to create report";
char const LOGS_ERROR[] = "Error: Unable to create logs report";
char const LOGS_FILE_ERROR[] = "Error: Unable to create output file at the location provided";

using Common::OutputFile;

// A progress line (__PrintText) is on the console without its newline.
bool progressLineOpen = false;
// Standard output was closed when the run began (held on /dev/null since).
bool outputClosed = false;

void print(std::string_view text)
{
    Common::WriteToConsole(text.data(), text.size(), false);
    if (text.find('\n') != std::string_view::npos) {
        progressLineOpen = false;
    }
}

void printToStandardError(std::string const& text)
{
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
}

// An error line begins a line of its own: the progress line ends first. A
// line that standard output could not take (closed, full) goes to standard
// error too.
void printError(std::string const& line)
{
    if (progressLineOpen) {
        print("\n");
    }
    print(line);
    Common::WriteToConsole(nullptr, 0, true);
    if (outputClosed || Common::ConsoleWriteFailure() != 0) {
        printToStandardError(line);
    }
}

// `message` and, when there is one, the system's reason for the failure.
void printFileError(std::string const& message, OutputFile const& file)
{
    printError(file.failure().empty() ? message + ".\n" : message + ": " + file.failure() + "\n");
}

// A commit of `file` (named `name` on the command line) that failed. Once
// the new file is in place, what is true: it was written (and replaced the
// old one), but its folder could not be synced, so it may not outlast a
// power cut.
void printCommitFailure(std::string const& message, OutputFile const& file, std::string const& name)
{
    if (!file.placed()) {
        printFileError(message, file);
        return;
    }
    printError("Error: " + name + (file.replacing() ? " was written and replaced the old one" : " was written") +
               ", but may not outlast a power cut: " + file.failure() + "\n");
}

// What an exception says: the system's words for exhausted memory, else
// its own.
std::string exceptionWords(std::exception_ptr const& error)
{
    try {
        std::rethrow_exception(error);
    } catch (std::bad_alloc const&) {
        return std::strerror(ENOMEM);
    } catch (std::exception const& thrown) {
        return thrown.what();
    } catch (...) {
        return "an exception of an unknown type";
    }
}

// `message` and a full stop, a line of its own.
std::string sentence(char const* message)
{
    // Appended, not `std::string(message) + ".\n"`: g++ 12 at -O2 takes the
    // temporary's concatenation for a write past its end (-Warray-bounds).
    std::string line = message;
    line += ".\n";
    return line;
}

// `message` (without its full stop) on the console; with the words of the
// exception that caused it, when one did, on standard error.
void printFailure(char const* message, std::exception_ptr const& error)
{
    printError(sentence(message));
    if (error) {
        std::string line = message;
        line += ": ";
        line += exceptionWords(error);
        line += "\n";
        printToStandardError(line);
    }
}

// Drops a file the run will not write; one whose part file stays names it.
void dropUnwritten(OutputFile* file)
{
    if (file != nullptr && !file->drop()) {
        printError("Error: " + file->failure() + "\n");
    }
}

void startApi()
{
    std::string const version = VersionText();
    TVKSDL::SDLInitialize(false, false, true, version.c_str());
}

// The first non-zero code of a run stands.
void keep(int& code, int next)
{
    if (code == EXIT_OK) {
        code = next;
    }
}

// What the command words asked for.
struct Actions {
    bool kvrReport = false;
    bool ssdReport = false;
    bool validation = false;
    bool controllerInformation = false;
    bool eventLog = false;
    bool logs = false;
};

// No command: the usage and the diagnosable devices.
int listDevices()
{
    __PrintUsage();
    startApi();
    Common::vector<std::string> const devices = TVKSDL::SDLEnumerateDiagDevices(TVKSDL::SDLClassAllDevices);
    if (devices.empty()) {
        print("No diagnosable devices found.\n");
        return EXIT_OK;
    }
    print("Diagnosable devices:\n");
    for (std::string const& id : devices) {
        TVKSDL::SDLSelectDiagDevice(id);
        std::map<std::string, std::string> const details = TVKSDL::SDLGetDeviceDetails();
        auto const label = details.find("LABEL");
        if (label != details.end()) {
            // A device's or the PCI ID database's text: never raw to a terminal.
            print("   " + Common::CleanText(label->second) + "\n");
        }
    }
    return EXIT_OK;
}

int captureLogs()
{
    __PrintVersionHeader();
    // Made before anything is read: a location that cannot be written
    // costs nothing.
    OutputFile file(reportFileName);
    if (!file.isOpen()) {
        printFileError(LOGS_FILE_ERROR, file);
        return EXIT_ERROR;
    }
    startApi();
    if (!__FindAndSelectController(TVKSDL::SDLClassHasConsole)) {
        printError(SLOT_ERROR);
        dropUnwritten(&file);
        return EXIT_ERROR;
    }
    if (!TVKSDL::SDLGetLogsReport(file.stream())) {
        printError(sentence(LOGS_ERROR));
        dropUnwritten(&file);
        return EXIT_ERROR;
    }
    if (!file.commit()) {
        printCommitFailure(LOGS_ERROR, file, reportFileName);
        return EXIT_ERROR;
    }
    print("Wrote " + reportFileName + "\n");
    print("Done\n");
    return EXIT_OK;
}

// Starts the job and polls it every 500 ms until it has ended; the job's
// end cuts the last wait short. The signal lives as long as the process:
// the job thread sets it after the job already shows as ended. "Done" is
// its caller's, for a report that succeeded.
void runJob(Actions const& actions)
{
    static Common::Synchronization::Wakeup jobEnded;
    jobEnded.Reset();
    if (actions.kvrReport) {
        TVKSDL::SDLBeginKVRReport(!bDumpTextReport, __ReportCompletionCallback, &jobEnded);
    } else if (actions.ssdReport) {
        TVKSDL::SDLBeginSSDReport(!bDumpTextReport, __ReportCompletionCallback, &jobEnded);
    } else {
        TVKSDL::SDLBeginRISReport(__ReportCompletionCallback, &jobEnded);
    }
    for (int dots = 1;; dots = dots % 5 + 1) {
        TVKCOMMON::SleepUntilWoken(jobEnded, 500);
        TVKSDL::ReportProgress const progress = TVKSDL::SDLGetReportProgress();
        std::string const trail = ' ' + std::string(static_cast<std::size_t>(dots), '.');
        if (progress.status == 0) {
            if (bVerbose) {
                __PrintText("Processing Device " + std::to_string(progress.overallIndex) + " of " +
                            std::to_string(progress.overallCount) + trail);
            }
        } else if (progress.status == 1) {
            if (bVerbose) {
                __PrintText("Formatting" + trail);
            }
        } else {
            return;
        }
    }
}

std::string openError()
{
    return "Error: Unable to open " + reportFileName;
}

void printOpenError(OutputFile const& file)
{
    printFileError(openError(), file);
}

// Writes the finished report into `file`, made before the job: the text
// report with -txt, else the archive.
int writeReport(OutputFile& file, std::string const& text)
{
    if (bVerbose) {
        __PrintText("Writing " + reportFileName);
    }
    if (bDumpTextReport) {
        file.stream().Accept(text.data(), text.size());
    } else {
        TVKSDL::SDLGetCompleteReportContents(file.stream());
    }
    if (!file.commit()) {
        printCommitFailure(openError(), file, reportFileName);
        return EXIT_ERROR;
    }
    if (bVerbose) {
        __PrintText("Wrote " + reportFileName);
        print("\nDone\n");
    }
    return EXIT_OK;
}

int runReportJob(Actions const& actions)
{
    __PrintVersionHeader();
    // The file is made before anything is asked of a device: a location
    // that cannot be written costs no discovery and no report.
    std::unique_ptr<OutputFile> file;
    if (!reportFileName.empty()) {
        file = std::make_unique<OutputFile>(reportFileName);
        if (!file->isOpen()) {
            printOpenError(*file);
            return EXIT_ERROR;
        }
    }
    startApi();
    if (!__FindAndSelectController(actions.kvrReport ? TVKSDL::SDLClassKVRReport : TVKSDL::SDLClassSSDReport)) {
        printError(SLOT_ERROR);
        dropUnwritten(file.get());
        return EXIT_ERROR;
    }
    runJob(actions);
    if (!TVKSDL::SDLReportSucceeded()) {
        printFailure(REPORT_ERROR, TVKSDL::SDLReportFailure());
        dropUnwritten(file.get());
        return EXIT_ERROR;
    }
    // Everything the console is to show is made before "Done": a report
    // that fails on the way shows no "Done".
    std::string const text =
        bDumpTextReport ? TVKSDL::SDLGetFormattedReportContents(TVKSDL::SDLOutputText) : std::string();
    Common::OutputStreamToBuffer information;
    if (actions.controllerInformation) {
        if (actions.eventLog) {
            TVKSDL::SDLGetRISLogs(information);
        } else {
            TVKSDL::SDLGetRISInfo(information);
        }
    }
    if (bVerbose) {
        __PrintText("Done");
    }
    if (file) {
        return writeReport(*file, text);
    }
    print("\n\n");
    print(information.buffer());
    __PrintText(text);
    return EXIT_OK;
}

// The report; a report that meets an exception (memory exhausted among
// them) ends in its error line, its file dropped, the exception's words on
// standard error.
int runReport(Actions const& actions)
{
    try {
        return runReportJob(actions);
    } catch (...) {
        printFailure(REPORT_ERROR, std::current_exception());
        return EXIT_ERROR;
    }
}

int captureLogsOrFail()
{
    try {
        return captureLogs();
    } catch (...) {
        printFailure(LOGS_ERROR, std::current_exception());
        return EXIT_ERROR;
    }
}

// Whatever standard output did not take ends the run in an error on
// standard error, a reader that left early among them when SIGPIPE is
// ignored ("Broken pipe"; at its default, SIGPIPE ends the run quietly
// before this). The exit status becomes 1 but for -val's, which is its
// verdict.
int finishConsole(int code, bool verdict)
{
    int const error = Common::FinishConsoleWrites();
    if (error == 0 && !outputClosed) {
        return code;
    }
    printToStandardError(std::string("Error: Unable to write to standard output: ") +
                         std::strerror(error != 0 ? error : EBADF) + "\n");
    return code == EXIT_OK && !verdict ? EXIT_ERROR : code;
}

int validate()
{
    __PrintVersionHeader();
    TVKSDL::ReportValidation const validation = TVKSDL::SDLValidateReport(reportFileName);
    if (bVerbose) {
        print(validation.message + "\n");
    }
    return validation.code;
}

} // namespace

std::string VersionText()
{
    return TVKSDL::BuiltInVersionText();
}

void __PrintVersionHeader()
{
    print("\nVela Storage Diagnostics " + VersionText() + "\n");
}

void __PrintUsage()
{
    std::string const command = std::string("      ") + PROGRAM;
    std::vector<std::string> const lines = {
        "",
        std::string("Usage: ") + PROGRAM + " [ -kvr | -ssd | -val | -logs ] [ command-specific options ]",
        "",
        "-kvr  : KVR Report Generation",
        "",
        "   Generate a complete report and save to zipfile: reportFileName.",
        "",
        command + " -kvr -f reportFileName [ -v ] [ -slot < controller slot number > ]",
        "         -v    : Verbose output.",
        "         -slot : Report for the controller at this slot.",
        "",
        "   Generate a standard text report and save to file: textReportFileName.",
        "",
        command + " -kvr -txt [ -f textReportFileName ] [ -v ]",
        "         -f textReportFileName : Save output to textReportFileName.",
        "         -v : Verbose output.",
        "",
        "-ssd  : Vela SSD Wear Gauge Report Generation",
        "",
        "   Generate a complete report and save to zipfile: reportFileName.",
        "",
        command + " -ssd -f reportFileName [ -v ] [ -slot < controller slot number > ]",
        "         -v : Verbose output.",
        "         -slot : Report for the controller at this slot.",
        "",
        "   Generate a standard text report and save to file: textReportFileName.",
        "",
        command + " -ssd -txt [ -f textReportFileName ] [ -v ]",
        "         -f textReportFileName : Save output to textReportFileName.",
        "         -v : Verbose output.",
        "",
        "-val  : KVR and Vela SSD Wear Gauge Report Validation",
        "",
        command + " -val -f reportFileName [ -v ]",
        "         -v : Output validation results.",
        "",
        "      Command return codes:",
        "         0: Report File is Valid.",
        "         1: Report File cannot be validated: Checksum file is corrupt.",
        "         2: Report File cannot be validated: The report file is not a ZIP archive.",
        "         3: Report File is Invalid: The archive is incomplete, or one of the files",
        "            failed the validation tests.",
        "         4: Report File cannot be validated: Checksum file not found.",
        "",
        "-logs : Capturing Serial/Basecode Logs",
        "",
        command + " -logs -f logFileName [ -slot < controller slot number > ]",
        "         -slot : capture for a single controller designated by slot",
        "",
    };
    __PrintVersionHeader();
    for (std::string const& line : lines) {
        print(line + "\n");
    }
}

void __PrintText(std::string const& text)
{
    if (text.empty()) {
        return;
    }
    std::string line = text;
    if (line.size() >= __pt_maxLen) {
        __pt_maxLen = line.size();
    } else {
        line.resize(static_cast<std::size_t>(__pt_maxLen), ' ');
    }
    std::string const shown = "\r" + line;
    Common::WriteToConsole(shown.data(), shown.size(), true);
    progressLineOpen = true;
}

bool __FindAndSelectController(std::string const& deviceClass)
{
    if (slotNumber.empty()) {
        TVKSDL::SDLSelectAllDevices(deviceClass);
        return true;
    }
    for (std::string const& id : TVKSDL::SDLEnumerateDiagDevices(deviceClass)) {
        TVKSDL::SDLSelectDiagDevice(id);
        std::map<std::string, std::string> const details = TVKSDL::SDLGetDeviceDetails();
        auto const slot = details.find("SLOT");
        if (slot != details.end() && slot->second == slotNumber) {
            return true;
        }
    }
    return false;
}

void __ReportCompletionCallback(void* context)
{
    if (context != nullptr) {
        static_cast<Common::Synchronization::Wakeup*>(context)->Set();
    }
}

std::string ArchiveName(std::string const& name, bool textReport)
{
    std::string const suffix = ".zip";
    // A name that ends in a folder ("adir/", ".", "..") names no file to
    // suffix: it stays as it is, and no output is written there.
    if (textReport || OutputFile::NamesFolder(name)) {
        return name;
    }
    if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) {
        return name + suffix;
    }
    return name;
}

namespace {

// The whole command line; `verdict` is set when -val ran, whose verdict is
// the exit status.
int runCommandLine(int argc, char const* const* argv, bool& verdict)
{
    std::vector<std::string> const arguments(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
    if (!TVKCOMMON::ParseCommandLine(arguments, ValidCommands, ValidCommandCount, ValidToggleParameters,
                                     ValidToggleParameterCount, ValidStringParameters, ValidStringParameterCount)) {
        __PrintUsage();
        return EXIT_USAGE;
    }
    std::vector<std::string> commands;
    Common::set<std::string> parameters;
    TVKCOMMON::GetParseResult(commands, parameters);
    // An empty value (-f "", -slot "", or a variable that was not set) is a
    // missing one, whatever the command.
    for (std::size_t row = 0; row < ValidStringParameterCount; ++row) {
        TVKCOMMON::StringParameter const& option = ValidStringParameters[row];
        if (parameters.find(std::string(option.name)) != parameters.end() && option.target->empty()) {
            __PrintUsage();
            return EXIT_USAGE;
        }
    }
    reportFileName = ArchiveName(reportFileName, bDumpTextReport);

    if (commands.empty()) {
        return listDevices();
    }
    int code = EXIT_OK;
    Actions actions;
    for (std::string const& word : commands) {
        if (word.empty()) {
            actions.kvrReport = true;
        } else if (word == "kvr" || word == "ssd") {
            if (!bDumpTextReport && reportFileName.empty()) {
                __PrintUsage();
                keep(code, EXIT_USAGE);
            } else {
                (word == "kvr" ? actions.kvrReport : actions.ssdReport) = true;
            }
        } else if (word == "val") {
            actions.validation = true;
        } else if (word == "eventlog") {
            actions.controllerInformation = true;
            actions.eventLog = true;
        } else if (word == "ctrlinfo") {
            actions.controllerInformation = true;
        } else if (word == "logs") {
            actions.logs = true;
        }
    }
    if (actions.logs) {
        keep(code, captureLogsOrFail());
    }
    if (actions.kvrReport || actions.ssdReport || actions.controllerInformation) {
        keep(code, runReport(actions));
    }
    if (actions.validation) {
        keep(code, validate());
        verdict = true;
    }
    return code;
}

} // namespace

int RunFrontEnd(int argc, char const* const* argv)
{
    // A standard descriptor that was closed is held on /dev/null: no output
    // file takes its number. Standard output closed is told at the end.
    Core::SysMod::Platform& platform = Core::SysMod::Platform::Current();
    platform.HoldStandardDescriptor(0);
    outputClosed = platform.HoldStandardDescriptor(1) != 0;
    platform.HoldStandardDescriptor(2);
    // A write past the file-size limit fails and is told, never a signal.
    platform.IgnoreFileSizeSignal();
    int code = EXIT_ERROR;
    bool verdict = false;
    try {
        code = runCommandLine(argc, argv, verdict);
    } catch (...) {
        // Outside a report or a logs capture: the listing's.
        printError("Error: " + exceptionWords(std::current_exception()) + ".\n");
    }
    return finishConsole(code, verdict);
}

} // namespace TVDIAGCLI_PRIVATE
