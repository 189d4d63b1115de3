// dravix end to end, one child process per run: the texts it prints, the
// files it writes and its exit codes.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "FrontEndRunner.h"
#include "common/streams/OutputFile.h"
#include "common/archive/Compression.h"
#include "sim/platform/SimulatedPlatform.h"

namespace FrontEndTest {

namespace {

using namespace FrontEndTest;
using Strings = std::vector<std::string>;

std::string const HEADER = "\nVela Storage Diagnostics 6.15.11.0 2022-11-01\n";

std::string const USAGE = HEADER + R"(
Usage: dravix [ -kvr | -ssd | -val | -logs ] [ command-specific options ]

-kvr  : KVR Report Generation

   Generate a complete report and save to zipfile: reportFileName.

      dravix -kvr -f reportFileName [ -v ] [ -slot < controller slot number > ]
         -v    : Verbose output.
         -slot : Report for the controller at this slot.

   Generate a standard text report and save to file: textReportFileName.

      dravix -kvr -txt [ -f textReportFileName ] [ -v ]
         -f textReportFileName : Save output to textReportFileName.
         -v : Verbose output.

-ssd  : Vela SSD Wear Gauge Report Generation

   Generate a complete report and save to zipfile: reportFileName.

      dravix -ssd -f reportFileName [ -v ] [ -slot < controller slot number > ]
         -v : Verbose output.
         -slot : Report for the controller at this slot.

   Generate a standard text report and save to file: textReportFileName.

      dravix -ssd -txt [ -f textReportFileName ] [ -v ]
         -f textReportFileName : Save output to textReportFileName.
         -v : Verbose output.

-val  : KVR and Vela SSD Wear Gauge Report Validation

      dravix -val -f reportFileName [ -v ]
         -v : Output validation results.

      Command return codes:
         0: Report File is Valid.
         1: Report File cannot be validated: Checksum file is corrupt.
         2: Report File cannot be validated: The report file is not a ZIP archive.
         3: Report File is Invalid: The archive is incomplete, or one of the files
            failed the validation tests.
         4: Report File cannot be validated: Checksum file not found.

-logs : Capturing Serial/Basecode Logs

      dravix -logs -f logFileName [ -slot < controller slot number > ]
         -slot : capture for a single controller designated by slot

)";

// The machine with its host bus adapter alone.
FrontEndMachine::Machine withoutControllers()
{
    FrontEndMachine::Machine machine;
    machine.slotController = false;
    machine.serialController = false;
    machine.bareController = false;
    return machine;
}

std::string fileText(std::string const& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The member names of a zip archive file, in archive order.
Strings memberNames(std::string const& path)
{
    void* const zip = Common::Compression::UnZipOpen(path.c_str());
    Common::list<std::string> names;
    Common::Compression::UnZipListFiles(zip, names);
    Common::Compression::UnZipClose(zip);
    return Strings(names.begin(), names.end());
}

TEST(FrontEnd, CommandLinesThatOnlyEarnTheUsage)
{
    for (Strings const& arguments : std::vector<Strings>{{"-bogus"}, {"-kvr", "-ssd"}, {"-kvr", "-f"},
                                                        {"kvr"}, {"-kvr"}, {"-ssd", "-v"}}) {
        Outcome const run = runFrontEnd(arguments);
        EXPECT_EQ(run.out, USAGE) << arguments[0];
        EXPECT_EQ(run.code, 2) << arguments[0];
    }
}

TEST(FrontEnd, ArchiveNameRule)
{
    struct Case {
        char const* name;
        bool text;
        char const* written;
    };
    Case const cases[] = {
        {"out", false, "out.zip"},   {"a.zip", false, "a.zip"}, {".zip", false, ".zip.zip"},
        {"x.ZIP", false, "x.ZIP.zip"}, {"", false, ""},         {"out", true, "out"},
        {"b.zip", true, "b.zip"},    {"zip", false, "zip.zip"},
        // A folder's name names no file: left as it is, and refused.
        {"adir/", false, "adir/"},   {".", false, "."},         {"..", false, ".."},
        {"a/..", false, "a/.."},     {"/", false, "/"},         {".a", false, ".a.zip"},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(TVDIAGCLI_PRIVATE::ArchiveName(c.name, c.text), c.written) << c.name << " " << c.text;
    }
}

TEST(FrontEnd, ProgressLineRewritesItselfInPlace)
{
    testing::internal::CaptureStdout();
    TVDIAGCLI_PRIVATE::__pt_maxLen = 0;
    for (char const* text : {"Processing Device 1 of 12 .", "Done", "", "Writing out.zip"}) {
        TVDIAGCLI_PRIVATE::__PrintText(text);
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "\rProcessing Device 1 of 12 .\rDone                       \rWriting out.zip            ");
}

TEST(FrontEnd, NoCommandListsTheDiagnosableDevices)
{
    Outcome const run = runFrontEnd({});
    EXPECT_EQ(run.out, USAGE + "Diagnosable devices:\n"
                               "   Vela Array Osprel 12 in Slot 3\n"
                               "   Vela Array Osprel 12 in Unknown Slot\n"
                               "   \n");
    EXPECT_EQ(run.code, 0);

    Scenario empty;
    empty.machine = withoutControllers();
    Outcome const none = runFrontEnd({}, empty);
    EXPECT_EQ(none.out, USAGE + "No diagnosable devices found.\n");
    EXPECT_EQ(none.code, 0);

    // A slot text that would clear the terminal's screen reaches it replaced.
    Scenario escape;
    escape.machine.slot = "3\x1b[2J\r";
    Outcome const cleaned = runFrontEnd({}, escape);
    EXPECT_NE(cleaned.out.find("   Vela Array Osprel 12 in Slot 3\xEF\xBF\xBD[2J\xEF\xBF\xBD\n"), std::string::npos)
        << cleaned.out;
    EXPECT_EQ(cleaned.out.find('\x1b'), std::string::npos);
}

TEST(FrontEnd, LogsArchive)
{
    Scratch scratch;
    Scenario setup;
    setup.console = {Sim::ConsoleText("boot ok\n"), Sim::ConsoleIdle()};
    std::string const archive = scratch / "logs.zip";
    Outcome const all = runFrontEnd({"-logs", "-f", scratch / "logs"}, setup);
    EXPECT_EQ(all.out, HEADER + "Wrote " + archive + "\nDone\n");
    EXPECT_EQ(all.code, 0);
    EXPECT_EQ(memberNames(archive), (Strings{"serial_log_slot_3.txt", "basecode_log_slot_3.bin",
                                             "serial_log_sn_PX_9_Q.txt", "basecode_log_sn_PX_9_Q.bin",
                                             "serial_log_.txt"}));
    EXPECT_EQ(scratch.files(), Strings{"logs.zip"});

    Outcome const one = runFrontEnd({"-logs", "-f", archive, "-slot", "3"}, setup);
    EXPECT_EQ(one.code, 0);
    EXPECT_EQ(memberNames(archive), (Strings{"serial_log_slot_3.txt", "basecode_log_slot_3.bin"}));
}

TEST(FrontEnd, FailedLogsLeaveAnExistingFileAsItWas)
{
    Scratch scratch;
    std::string const archive = scratch / "kept.zip";
    std::ofstream(archive) << "earlier";

    // The slot matches no controller (exact text: no leading zero).
    Outcome const slot = runFrontEnd({"-logs", "-f", archive, "-slot", "03"});
    EXPECT_EQ(slot.out, HEADER + "Error: The slot number entered does not identify a valid controller.\n");
    EXPECT_EQ(slot.code, 1);

    // No controller to capture.
    Scenario empty;
    empty.machine = withoutControllers();
    Outcome const none = runFrontEnd({"-logs", "-f", archive}, empty);
    EXPECT_EQ(none.out, HEADER + "Error: Unable to create logs report.\n");
    EXPECT_EQ(none.code, 1);

    EXPECT_EQ(fileText(archive), "earlier");
    EXPECT_EQ(scratch.files(), Strings{"kept.zip"});

    Outcome const unwritable = runFrontEnd({"-logs", "-f", scratch / "missing/logs.zip"});
    EXPECT_EQ(unwritable.out,
              HEADER + "Error: Unable to create output file at the location provided: No such file or directory\n");
    EXPECT_EQ(unwritable.code, 1);
}

// A run that a signal ends while it writes its output leaves no part file
// beside the target, and the signal still ends it: each signal whose
// default ends the program, at its default when the file is made (as a
// program started from a terminal has them; one the test program was
// started with ignored is set to its default first).
TEST(FrontEnd, InterruptedOutputLeavesNoPartFile)
{
    for (int const signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGUSR1, SIGALRM, SIGRTMIN + 1}) {
        SCOPED_TRACE(signal);
        Scratch scratch;
        std::string const target = scratch / "report.zip";
        EXPECT_EXIT(
            {
                std::signal(signal, SIG_DFL);
                Common::OutputFile file(target);
                file.stream().Accept("partial", 7);
                std::raise(signal);
            },
            ::testing::KilledBySignal(signal), "");
        EXPECT_EQ(scratch.files(), Strings{});
    }
}

// The part file is the one a terminating signal removes while it is being
// written, and none once it was committed or dropped; under a simulated
// machine too, whose signal still removes it from the real disk.
TEST(FrontEnd, OutputNamesItsPartFileForRemovalAtASignal)
{
    Sim::SimulatedPlatform sim;
    Scratch scratch;
    for (bool const commit : {true, false}) {
        SCOPED_TRACE(commit ? "committed" : "dropped");
        Common::OutputFile file(scratch / "report.zip");
        ASSERT_TRUE(file.isOpen());
        Strings const part = scratch.files();
        ASSERT_EQ(part.size(), 1u);
        EXPECT_EQ(part[0].rfind("report.zip.part", 0), 0u) << part[0];
        EXPECT_EQ(sim.RemovedOnTermination(), scratch / part[0]);
        if (commit) {
            EXPECT_TRUE(file.commit());
            EXPECT_EQ(scratch.files(), Strings{"report.zip"});
            std::remove((scratch / "report.zip").c_str());
        } else {
            file.drop();
            EXPECT_EQ(scratch.files(), Strings{});
        }
        EXPECT_EQ(sim.RemovedOnTermination(), "");
    }
    EXPECT_EXIT(
        {
            std::signal(SIGTERM, SIG_DFL);
            Common::OutputFile file(scratch / "report.zip");
            file.stream().Accept("partial", 7);
            std::raise(SIGTERM);
        },
        ::testing::KilledBySignal(SIGTERM), "");
    EXPECT_EQ(scratch.files(), Strings{});
}

// A zip archive at `path` with these members (name, bytes).
void writeArchive(std::string const& path, std::vector<std::pair<std::string, std::string>> const& members)
{
    void* const zip = Common::Compression::ZipOpen(path.c_str());
    for (auto const& [name, bytes] : members) {
        Common::Compression::ZipWrite(
            zip, name.c_str(), nullptr,
            Common::Compression::_ZipDataStream{reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.data())),
                                                bytes.size()});
    }
    Common::Compression::ZipClose(zip);
}

TEST(FrontEnd, FullReportArchive)
{
    Scratch scratch;
    Outcome const quiet = runFrontEnd({"-kvr", "-f", scratch / "out"});
    EXPECT_EQ(quiet.out, HEADER);
    EXPECT_EQ(quiet.code, 0);
    Strings const members = memberNames(scratch / "out.zip");
    EXPECT_NE(std::find(members.begin(), members.end(), "report.checksum"), members.end());
    // The slot-3 controller's crash dump, read by the real debug-log read.
    EXPECT_NE(std::find(members.begin(), members.end(), "LockupDetails_slot_3.bin"), members.end());
    EXPECT_EQ(scratch.files(), Strings{"out.zip"});

    // A bare -f is the full report too; -val checks what was written.
    EXPECT_EQ(runFrontEnd({"-f", scratch / "bare"}).code, 0);
    Outcome const valid = runFrontEnd({"-val", "-f", scratch / "bare", "-v"});
    EXPECT_EQ(valid.out, HEADER + "Report File is valid.\n");
    EXPECT_EQ(valid.code, 0);
}

TEST(FrontEnd, VerboseProgressLines)
{
    Scratch scratch;
    std::string const name = scratch / "v.zip";
    // Each poll rewrites the line: "Processing Device i of n" or "Formatting"
    // with 1 to 5 dots cycling, then "Done", "Writing", "Wrote", each padded
    // to the longest line so far; then "Done" on a line of its own. The small
    // machine's job can end before the front end's first poll (its waits
    // return at once here, but the job thread may win the race): the run
    // whose lines are checked is the first that shows progress.
    std::vector<std::string> lines;
    for (int attempt = 0; attempt < 20 && lines.size() < 4; ++attempt) {
        Outcome const run = runFrontEnd({"-kvr", "-f", name, "-v"});
        EXPECT_EQ(run.code, 0);
        ASSERT_EQ(run.out.rfind(HEADER + "\r", 0), 0u) << run.out;
        lines.clear();
        std::string const body = run.out.substr(HEADER.size());
        for (std::size_t at = 0; at < body.size();) {
            std::size_t const next = body.find('\r', at + 1);
            lines.push_back(body.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1));
            at = next == std::string::npos ? body.size() : next;
        }
        ASSERT_GE(lines.size(), 3u);
    }
    ASSERT_GE(lines.size(), 4u);
    std::size_t longest = 0;
    int dots = 1;
    for (std::size_t i = 0; i + 3 < lines.size(); ++i) {
        std::string const line = lines[i];
        std::string const trimmed = line.substr(0, line.find_last_not_of(' ') + 1);
        bool const processing = trimmed.rfind("Processing Device ", 0) == 0 && trimmed.find(" of ") != std::string::npos;
        EXPECT_TRUE(processing || trimmed.rfind("Formatting ", 0) == 0) << line;
        EXPECT_EQ(trimmed.substr(trimmed.find_last_not_of('.') + 1), std::string(static_cast<std::size_t>(dots), '.'))
            << line;
        dots = dots % 5 + 1;
        EXPECT_GE(line.size(), longest);
        longest = std::max(longest, line.size());
    }
    auto const padded = [&](std::string text) {
        longest = std::max(longest, text.size());
        text.resize(longest, ' ');
        return text;
    };
    std::size_t const last = lines.size();
    EXPECT_EQ(lines[last - 3], padded("Done"));
    EXPECT_EQ(lines[last - 2], padded("Writing " + name));
    EXPECT_EQ(lines[last - 1], padded("Wrote " + name) + "\nDone\n");
}

TEST(FrontEnd, TextReportToConsoleAndFile)
{
    Outcome const console = runFrontEnd({"-kvr", "-txt"});
    EXPECT_EQ(console.code, 0);
    ASSERT_EQ(console.out.rfind(HEADER + "\n\n\r", 0), 0u) << console.out;
    std::string const text = console.out.substr(HEADER.size() + 3);
    EXPECT_NE(text.find("Report for Vela Array Osprel 12 in slot 3"), std::string::npos) << text.substr(0, 3000);

    Scratch scratch;
    Outcome const file = runFrontEnd({"-kvr", "-txt", "-f", scratch / "report.txt"});
    EXPECT_EQ(file.out, HEADER);
    EXPECT_EQ(file.code, 0);
    EXPECT_EQ(scratch.files(), Strings{"report.txt"});
    std::string const written = fileText(scratch / "report.txt");
    EXPECT_NE(written.find("Report for Vela Array Osprel 12 in slot 3"), std::string::npos);

    Outcome const ssd = runFrontEnd({"-ssd", "-f", scratch / "wear"});
    EXPECT_EQ(ssd.code, 0);
    EXPECT_FALSE(memberNames(scratch / "wear.zip").empty());
}

TEST(FrontEnd, ControllerInformationAndEventLogs)
{
    std::string const version = "6.15.11.0 2022-11-01";
    Outcome const info = runFrontEnd({"-ctrlinfo"});
    EXPECT_EQ(info.code, 0);
    std::string const summary = HEADER + "\n\nApplication Name : KVR\nVersion : " + version +
                                "\nDiagnostic Module Version : " + version + "\nTime Generated : ";
    EXPECT_EQ(info.out.rfind(summary, 0), 0u) << info.out;
    EXPECT_NE(info.out.find("\nController List:\n\n", summary.size()), std::string::npos) << info.out;

    Outcome const events = runFrontEnd({"-eventlog"});
    EXPECT_EQ(events.code, 0);
    std::string const json = HEADER + "\n\n{\n  \"RISData\":\n  {\n    \"MetaPropertyList\":\n    [\n"
                             "      { \"ID\" : \"Application Name\" , \"Value\" : \"KVR\" },\n"
                             "      { \"ID\" : \"Version\" , \"Value\" : \"" + version + "\" },\n";
    EXPECT_EQ(events.out.rfind(json, 0), 0u) << events.out;
    EXPECT_NE(events.out.find("\n    \"ControllerList\":\n    [\n"), std::string::npos) << events.out;
    std::string const end = "    ]\n  }\n}\n";
    ASSERT_GE(events.out.size(), end.size());
    EXPECT_EQ(events.out.substr(events.out.size() - end.size()), end);
}

TEST(FrontEnd, ReportSlotAndPathErrors)
{
    Scratch scratch;
    Outcome const slot = runFrontEnd({"-kvr", "-f", scratch / "out", "-slot", "4"});
    EXPECT_EQ(slot.out, HEADER + "Error: The slot number entered does not identify a valid controller.\n");
    EXPECT_EQ(slot.code, 1);
    Outcome const match = runFrontEnd({"-kvr", "-f", scratch / "out", "-slot", "3"});
    EXPECT_EQ(match.code, 0);
    EXPECT_EQ(scratch.files(), Strings{"out.zip"});

    std::string const unwritable = scratch / "missing/out.zip";
    Outcome const path = runFrontEnd({"-kvr", "-f", unwritable});
    EXPECT_EQ(path.out, HEADER + "Error: Unable to open " + unwritable + ": No such file or directory\n");
    EXPECT_EQ(path.code, 1);
}

// A job whose archive cannot be built (a slot too long for a zip member
// name) fails: the error, exit 1, and an existing file left as it was.
// Every name the file system takes can be written, up to its longest: the
// new file beside the target gets a shorter name when it needs one. A name
// that is too long fails as it always did, leaving nothing behind.
TEST(FrontEnd, LongestOutputNames)
{
    Scratch scratch;
    long const longest = ::pathconf((scratch / ".").c_str(), _PC_NAME_MAX);
    ASSERT_GT(longest, 20);
    auto const name = [&](long length, std::string const& end) {
        return std::string(static_cast<std::size_t>(length) - end.size(), 'r') + end;
    };
    struct Case {
        Strings arguments;  // the file name follows them
        std::string file;
    };
    for (Case const& c : {Case{{"-kvr", "-f"}, name(longest, ".zip")}, Case{{"-kvr", "-f"}, name(245, ".zip")},
                          Case{{"-ssd", "-f"}, name(longest - 10, "")}, Case{{"-kvr", "-txt", "-f"}, name(longest, "")},
                          Case{{"-logs", "-f"}, name(longest, ".zip")}}) {
        SCOPED_TRACE(c.arguments[0] + " " + std::to_string(c.file.size()));
        Scratch folder;
        Strings arguments = c.arguments;
        arguments.push_back(folder / c.file);
        Scenario setup;
        setup.console = {Sim::ConsoleText("boot ok\n"), Sim::ConsoleIdle()};
        Outcome const run = runFrontEnd(arguments, setup);
        EXPECT_EQ(run.code, 0) << run.out;
        std::string const written = c.arguments[0] == "-ssd" ? c.file + ".zip" : c.file;
        EXPECT_EQ(folder.files(), Strings{written});
    }

    std::string const tooLong = scratch / name(longest + 1, ".zip");
    Outcome const report = runFrontEnd({"-kvr", "-f", tooLong});
    EXPECT_EQ(report.out, HEADER + "Error: Unable to open " + tooLong + ": File name too long\n");
    EXPECT_EQ(report.code, 1);
    Outcome const text = runFrontEnd({"-kvr", "-txt", "-f", tooLong});
    EXPECT_EQ(text.out, HEADER + "Error: Unable to open " + tooLong + ": File name too long\n");
    Outcome const logs = runFrontEnd({"-logs", "-f", tooLong});
    EXPECT_EQ(logs.out, HEADER + "Error: Unable to create output file at the location provided: File name too long\n");
    EXPECT_EQ(logs.code, 1);
    EXPECT_EQ(scratch.files(), Strings{});
}

// A slot longer than a zip entry's name takes (and than any file system's
// name) names the controller's members cut to 255 bytes: the report is
// written and validates.
TEST(FrontEnd, SlotLongerThanANameIsCutToOne)
{
    Scratch scratch;
    std::string const archive = scratch / "out.zip";
    std::ofstream(archive) << "earlier";
    Scenario setup;
    setup.machine.slot = std::string(70000, '7');

    Outcome const quiet = runFrontEnd({"-kvr", "-f", archive}, setup);
    EXPECT_EQ(quiet.out, HEADER);
    EXPECT_EQ(quiet.code, 0);
    Strings const members = memberNames(archive);
    EXPECT_NE(std::find(members.begin(), members.end(), "LockupDetails_slot_" + std::string(232, '7') + ".bin"),
              members.end());
    for (std::string const& member : members)
        EXPECT_LE(member.size(), 255u) << member;
    Outcome const validation = runFrontEnd({"-val", "-f", archive});
    EXPECT_EQ(validation.code, 0);
}

// Anything but a regular file is no archive, answered at once: opening a
// pipe would wait for a writer, and a device node is never opened.
TEST(FrontEnd, ValidationRefusesWhatIsNoRegularFile)
{
    Scratch scratch;
    ASSERT_EQ(::mkfifo((scratch / "pipe.zip").c_str(), 0600), 0);
    ASSERT_EQ(::mkdir((scratch / "folder.zip").c_str(), 0700), 0);
    Scenario watchdog;
    // A run that blocks is ended, and fails, instead of hanging the test.
    watchdog.before = [] { ::alarm(30); };
    std::string const notZip = HEADER + "Report File cannot be validated: The report file is not a ZIP archive.\n";
    std::pair<std::string, char const*> const files[] = {{scratch / "pipe.zip", "a pipe"},
                                                         {scratch / "folder.zip", "a folder"},
                                                         {"/dev/zero", nullptr}};
    for (auto const& [path, what] : files) {
        Outcome const run = runFrontEnd({"-val", "-v", "-f", path}, watchdog);
        EXPECT_EQ(run.code, 2) << path;
        // The second line is the reason (the simulated system has no
        // /dev/zero).
        EXPECT_EQ(run.out.substr(0, notZip.size()), notZip) << path;
        if (what != nullptr) {
            EXPECT_EQ(run.out, notZip + "The file is " + what + ", not a regular file.\n") << path;
        }
    }
}

// The output file and the archive checked are the user's own files, reached
// through the platform's calls for them: when the platform refuses one, the
// write or the check fails cleanly, an existing target stays as it was and
// no part file is left.
TEST(FrontEnd, UserFilesGoThroughThePlatform)
{
    struct Case {
        char const* name;
        Strings arguments;  // the file name follows them
        unsigned refused;
        std::string error;  // FILE: the file's name
    };
    std::string const io = "Input/output error";
    std::vector<Case> const writes = {
        {"logs create", {"-logs", "-f"}, Sim::USER_FILE_CREATE,
         "Error: Unable to create output file at the location provided: " + io},
        {"logs sync", {"-logs", "-f"}, Sim::USER_FILE_SYNC, "Error: Unable to create logs report: sync failed: " + io},
        {"logs rename", {"-logs", "-f"}, Sim::USER_FILE_RENAME,
         "Error: Unable to create logs report: rename failed: " + io},
        // A report's file is made before the job; what fails later says
        // which step failed, after -v's progress line on a line of its own.
        {"create", {"-kvr", "-f"}, Sim::USER_FILE_CREATE, "Error: Unable to open FILE: " + io},
        {"text create", {"-kvr", "-txt", "-f"}, Sim::USER_FILE_CREATE, "Error: Unable to open FILE: " + io},
        {"sync", {"-ssd", "-f"}, Sim::USER_FILE_SYNC, "Error: Unable to open FILE: sync failed: " + io},
        {"rename", {"-kvr", "-f"}, Sim::USER_FILE_RENAME, "Error: Unable to open FILE: rename failed: " + io},
        {"verbose rename", {"-kvr", "-v", "-f"}, Sim::USER_FILE_RENAME,
         "Error: Unable to open FILE: rename failed: " + io},
        {"verbose text sync", {"-kvr", "-txt", "-v", "-f"}, Sim::USER_FILE_SYNC,
         "Error: Unable to open FILE: sync failed: " + io},
        // Every byte through the descriptor the part file was made with,
        // and the close's result checked.
        {"write", {"-kvr", "-f"}, Sim::USER_FILE_WRITE, "Error: Unable to open FILE: write failed: " + io},
        {"logs write", {"-logs", "-f"}, Sim::USER_FILE_WRITE,
         "Error: Unable to create logs report: write failed: " + io},
        {"close", {"-ssd", "-txt", "-f"}, Sim::USER_FILE_CLOSE, "Error: Unable to open FILE: close failed: " + io},
    };
    for (Case const& write : writes) {
        SCOPED_TRACE(write.name);
        Scratch scratch;
        std::string const archive = scratch / "kept.zip";
        std::ofstream(archive) << "earlier";
        Scenario refusing;
        refusing.console = {Sim::ConsoleText("boot ok\n"), Sim::ConsoleIdle()};
        refusing.before = [&] { FrontEndMachine::platform().sim.RefuseUserFiles(write.refused, EIO); };
        Strings arguments = write.arguments;
        arguments.push_back(archive);
        Outcome const run = runFrontEnd(arguments, refusing);
        std::string error = write.error;
        if (std::size_t const at = error.find("FILE"); at != std::string::npos) {
            error.replace(at, 4, archive);
        }
        if (std::find(arguments.begin(), arguments.end(), "-v") == arguments.end()) {
            EXPECT_EQ(run.out, HEADER + error + "\n");
        } else {
            ASSERT_GE(run.out.size(), error.size() + 2);
            EXPECT_EQ(run.out.substr(run.out.size() - error.size() - 2), "\n" + error + "\n");
            EXPECT_EQ(run.out.find("Wrote"), std::string::npos);
        }
        EXPECT_EQ(run.code, 1);
        EXPECT_EQ(fileText(archive), "earlier");
        EXPECT_EQ(scratch.files(), Strings{"kept.zip"});
    }

    Scratch scratch;
    std::string const report = scratch / "report.zip";
    ASSERT_EQ(runFrontEnd({"-f", report}).code, 0);
    for (unsigned const refused : {unsigned{Sim::USER_FILE_OPEN}, unsigned{Sim::USER_FILE_READ}}) {
        SCOPED_TRACE(refused);
        Scenario refusing;
        refusing.before = [&] { FrontEndMachine::platform().sim.RefuseUserFiles(refused, EIO); };
        Outcome const run = runFrontEnd({"-val", "-v", "-f", report}, refusing);
        EXPECT_EQ(run.out, HEADER + "Report File cannot be validated: The report file is not a ZIP archive.\n"
                                    "The file cannot be read: Input/output error.\n");
        EXPECT_EQ(run.code, 2);
    }
    EXPECT_EQ(runFrontEnd({"-val", "-v", "-f", report}).out, HEADER + "Report File is valid.\n");
}

// After the rename the folder is synced: a sync that fails is told as what
// it is (the new file written and in place, the old one replaced, but not
// made to last), exit 1. A part file that cannot be removed is named.
TEST(FrontEnd, WhatTheFolderKeepsIsTold)
{
    std::string const io = "Input/output error";
    struct Case {
        Strings arguments;  // the file name follows them
        bool replacing;
        std::string begins;  // what the new file begins with
    };
    for (Case const& c : {Case{{"-kvr", "-v", "-f"}, false, "PK\x03\x04"}, Case{{"-kvr", "-txt", "-f"}, true, "KVR "},
                          Case{{"-logs", "-f"}, true, "PK\x03\x04"}}) {
        SCOPED_TRACE(c.arguments[0] + (c.replacing ? " replacing" : ""));
        Scratch scratch;
        std::string const file = scratch / "r.zip";
        if (c.replacing) {
            std::ofstream(file) << "earlier";
        }
        Scenario refusing;
        refusing.console = {Sim::ConsoleText("boot ok\n"), Sim::ConsoleIdle()};
        refusing.before = [&] { FrontEndMachine::platform().sim.RefuseUserFiles(Sim::USER_FILE_SYNC_FOLDER, EIO); };
        Strings arguments = c.arguments;
        arguments.push_back(file);
        Outcome const run = runFrontEnd(arguments, refusing);
        std::string const error = "Error: " + file + (c.replacing ? " was written and replaced the old one" : " was written") +
                                  ", but may not outlast a power cut: folder sync failed: " + io + "\n";
        ASSERT_GE(run.out.size(), error.size());
        EXPECT_EQ(run.out.substr(run.out.size() - error.size()), error);
        EXPECT_EQ(run.out.find("Wrote"), std::string::npos);
        EXPECT_EQ(run.code, 1);
        EXPECT_EQ(fileText(file).substr(0, c.begins.size()), c.begins);
        EXPECT_EQ(scratch.files(), Strings{"r.zip"});
    }
    Scratch scratch;
    std::string const archive = scratch / "r.zip";
    Scenario refusing;
    refusing.before = [&] {
        FrontEndMachine::platform().sim.RefuseUserFiles(Sim::USER_FILE_RENAME | Sim::USER_FILE_REMOVE, EIO);
    };
    Outcome const run = runFrontEnd({"-kvr", "-f", archive}, refusing);
    Strings const left = scratch.files();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].rfind("r.zip.part", 0), 0u) << left[0];
    EXPECT_EQ(run.out, HEADER + "Error: Unable to open " + archive + ": rename failed: " + io + "; " + scratch / left[0] +
                           " could not be removed: " + io + "\n");
    EXPECT_EQ(run.code, 1);
}

// A report that meets an exception, on the job's thread or the caller's,
// ends in its error line on standard output and the exception's words on
// standard error; under -v, no "Done" before it.
TEST(FrontEnd, AnExceptionsWordsReachStandardError)
{
    for (bool const onTheJobsThread : {true, false}) {
        SCOPED_TRACE(onTheJobsThread ? "the job's thread" : "the caller's thread");
        Scratch scratch;
        std::string const archive = scratch / "r.zip";
        std::ofstream(archive) << "earlier";
        Scenario throwing;
        throwing.before = [onTheJobsThread] {
            FrontEndMachine::machine().duringDiscovery = [onTheJobsThread, caller = std::this_thread::get_id()] {
                if ((std::this_thread::get_id() != caller) == onTheJobsThread) {
                    throw std::runtime_error("the discovery broke");
                }
            };
        };
        Outcome const run = runFrontEnd({"-kvr", "-v", "-f", archive}, throwing);
        EXPECT_EQ(run.code, 1);
        std::string const error = "Error: Unable to create report.\n";
        ASSERT_GE(run.out.size(), error.size());
        EXPECT_EQ(run.out.substr(run.out.size() - error.size()), error);
        EXPECT_EQ(run.out.find("Done"), std::string::npos) << run.out;
        EXPECT_EQ(run.err, "Error: Unable to create report: the discovery broke\n");
        EXPECT_EQ(fileText(archive), "earlier");
        EXPECT_EQ(scratch.files(), Strings{"r.zip"});
    }
}

// A replaced report keeps the replaced file's permission bits, never wider
// than a new file gets under the umask; a new report gets 0666 less the
// umask (set in the run's own child process). Its owner is the running
// user, never the replaced file's (of another user, where the test may
// make one).
TEST(FrontEnd, ReplacedReportKeepsItsMode)
{
    struct Case {
        int existing;  // -1: no file to replace
        mode_t umask;
        mode_t written;
    };
    Case const cases[] = {
        {0600, 022, 0600}, {0640, 022, 0640}, {0644, 077, 0600},
        {0666, 022, 0644}, {0755, 022, 0644}, {-1, 027, 0640},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::to_string(c.existing) + " " + std::to_string(c.umask));
        Scratch scratch;
        std::string const file = scratch / "r.zip";
        if (c.existing >= 0) {
            std::ofstream(file) << "earlier";
            ASSERT_EQ(::chmod(file.c_str(), static_cast<mode_t>(c.existing)), 0);
            if (::geteuid() == 0) {
                ASSERT_EQ(::chown(file.c_str(), 4242, 4242), 0);
            }
        }
        Scenario masked;
        masked.before = [&] { ::umask(c.umask); };
        Outcome const run = runFrontEnd({"-kvr", "-f", file}, masked);
        ASSERT_EQ(run.code, 0) << run.out;
        struct stat written {};
        ASSERT_EQ(::stat(file.c_str(), &written), 0);
        EXPECT_EQ(written.st_mode & 07777, c.written);
        EXPECT_EQ(written.st_uid, ::geteuid());
    }
}

// An archive whose member inflates to far more than the archive holds is
// checked in pieces: its checksum matches, and memory stays where the
// check of a small archive leaves it.
TEST(FrontEnd, ValidationMemoryStaysBounded)
{
    Scratch scratch;
    unsigned long long const size = 512ull << 20;
    std::string const piece(1u << 20, '\0');
    namespace Zip = Common::Compression;
    void* const zip = Zip::ZipOpen((scratch / "bomb.zip").c_str());
    ASSERT_NE(zip, nullptr);
    long const time = 1700000000;
    ASSERT_TRUE(Zip::ZipOpenMember(zip, "KVRReport.txt", &time));
    unsigned int checksum = Zip::GenerateChecksum(nullptr, 0);
    for (unsigned long long written = 0; written < size; written += piece.size()) {
        ASSERT_TRUE(Zip::ZipWriteMember(zip, piece.data(), piece.size()));
        checksum = Zip::UpdateChecksum(checksum, reinterpret_cast<unsigned char const*>(piece.data()), piece.size());
    }
    ASSERT_TRUE(Zip::ZipCloseMember(zip));
    char line[64];
    std::snprintf(line, sizeof line, "KVRReport.txt:%08llX:%08X;\r\n", size, checksum);
    ASSERT_TRUE(Zip::ZipWrite(zip, "report.checksum", &time,
                              Zip::_ZipDataStream{reinterpret_cast<unsigned char*>(line), std::strlen(line)}));
    ASSERT_TRUE(Zip::ZipClose(zip));
    struct stat status {};
    ASSERT_EQ(::stat((scratch / "bomb.zip").c_str(), &status), 0);
    ASSERT_LT(status.st_size, 2 << 20);

    writeArchive(scratch / "small.zip", {{"a.txt", "text"}, {"report.checksum", "a.txt:00000004:046701C6;\r\n"}});
    Outcome const small = runFrontEnd({"-val", "-f", scratch / "small.zip"});
    EXPECT_EQ(small.code, 0);
    Outcome const bomb = runFrontEnd({"-val", "-f", scratch / "bomb.zip"});
    EXPECT_EQ(bomb.code, 0);
    EXPECT_LT(bomb.peakKilobytes - small.peakKilobytes, 64 * 1024) << small.peakKilobytes;
}

TEST(FrontEnd, ValidationCodes)
{
    Scratch scratch;
    std::string const member = "content";
    char line[64];
    std::snprintf(line, sizeof line, "a.txt:%08X:%08X;\r\n", static_cast<unsigned>(member.size()),
                  Common::Compression::GenerateChecksum(
                      reinterpret_cast<unsigned char*>(const_cast<char*>(member.data())),
                      static_cast<unsigned>(member.size())));
    writeArchive(scratch / "valid.zip", {{"a.txt", member}, {"report.checksum", line}});
    writeArchive(scratch / "corrupt.zip", {{"a.txt", member}, {"report.checksum", "a.txt:nonsense\r\n"}});
    writeArchive(scratch / "invalid.zip", {{"a.txt", member + "!"}, {"report.checksum", line}});
    writeArchive(scratch / "nochecksum.zip", {{"a.txt", member}});
    std::ofstream(scratch / "text.zip") << "plain text";
    struct Case {
        char const* name;
        int code;
    };
    for (Case const c : {Case{"valid", 0}, Case{"corrupt", 1}, Case{"text", 2}, Case{"invalid", 3},
                         Case{"nochecksum", 4}}) {
        Outcome const quiet = runFrontEnd({"-val", "-f", scratch / c.name});
        EXPECT_EQ(quiet.out, HEADER) << c.name;
        EXPECT_EQ(quiet.code, c.code) << c.name;
        Outcome const verbose = runFrontEnd({"-val", "-v", "-f", scratch / c.name});
        EXPECT_EQ(verbose.code, c.code) << c.name;
        EXPECT_EQ(verbose.out.substr(0, HEADER.size()), HEADER) << c.name;
        EXPECT_EQ(verbose.out.back(), '\n') << c.name;
        EXPECT_GT(verbose.out.size(), HEADER.size() + 20) << c.name;
    }
}

} // namespace

}  // namespace FrontEndTest
