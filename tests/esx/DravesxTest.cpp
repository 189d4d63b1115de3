// Runs the built dravesx with a stand-in esxcli first on PATH. The stand-in
// records its argument vector and environment and answers as told by
// STUB_MODE: the Base64 text of a real zip archive, an error text, or failure.
#include "esx/Base64Converter.h"
#include "common/streams/OutputFileCalls.h"
#include "common/streams/OutputStreamToBuffer.h"
#include "common/text/Concat.h"
#include "esx/RemoteReport.h"
#include "esx/UsageText.h"

#include "TempDir.h"
#include "common/ProgramPath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <sys/wait.h>

namespace
{
namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

std::string const header = "\nDRAVESX: Version 6.15.11.0 2022-11-01\n\nGenerating and encoding report... ";
// The text of a report that could not be generated, with what became of
// the answer file.
std::string generationFailed(std::string const& kept = {})
{
    return "\n\nA problem occurred when attempting to generate a report.\n" + kept +
           "\nDRAVESX requires the use of the VMware vSphere CLI (esxcli) \n"
                                     "client application. Make certain that this client has been installed \n"
                                     "and is available from this directory. If vSphere CLI has been installed, \n"
                                     "check the correctness of the inputted parameters. \n\n"
           "For additional help, type 'dravesx' with no parameters.\n\n";
}

std::string const stub = R"(#!/bin/sh
for a in "$@"; do printf '%s\n' "$a"; done > "$STUB_DIR/args"
env > "$STUB_DIR/env"
case "$STUB_MODE" in
  fail) echo "Connection failed" >&2; exit 1 ;;
  symbols) echo "*** no answer ***" ;;
  text) echo "Connection failed: cannot reach the host" ;;
  *) base64 -w0 "$STUB_DIR/report.zip" ;;
esac
)";

std::string quoted(std::string const& text)
{
    std::string result = "'";
    for (char ch : text)
        result += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return result + "'";
}

Strings lines(std::string const& text)
{
    Strings result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        result.push_back(line);
    return result;
}

class Dravesx : public testing::Test
{
protected:
    void SetUp() override
    {
        fs::create_directories(work);
        fs::create_directories(stubDir);
        writeFile(stubDir + "/esxcli", stub);
        fs::permissions(stubDir + "/esxcli", fs::perms::owner_all);
        // A real zip archive with a member of binary content.
        std::string member;
        for (int i = 0; i < 5000; ++i)
            member += static_cast<char>(i * 7919 % 251);
        writeFile(stubDir + "/controller.bin", member);
        std::string const zip = "cd " + quoted(stubDir) + " && zip -q report.zip controller.bin";
        ASSERT_EQ(std::system(zip.c_str()), 0);
        archive = readFile(stubDir + "/report.zip");
    }

    // Runs dravesx in the work directory with a clean environment plus env;
    // returns its exit status and keeps its standard output in out.
    int run(Strings const& args, Strings const& env = {}, bool withStub = true)
    {
        std::string command = "cd " + quoted(work) + " && env -i PATH=" +
                              quoted((withStub ? stubDir + ":" : std::string()) + "/usr/bin:/bin") +
                              " STUB_DIR=" + quoted(stubDir);
        for (auto const& e : env)
            Common::Append(command, {" ", quoted(e)});
        Common::Append(command, {" ", quoted(programRelativePath(DRAVESX_PATH))});
        for (auto const& a : args)
            Common::Append(command, {" ", quoted(a)});
        command += " > " + quoted(dir / "stdout") + " 2> " + quoted(dir / "stderr");
        int const status = std::system(command.c_str());
        out = readFile(dir / "stdout");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    Strings esxcliArgs() const { return lines(readFile(stubDir + "/args")); }
    Strings esxcliEnv() const { return lines(readFile(stubDir + "/env")); }
    bool stubRan() const { return fs::exists(stubDir + "/args"); }
    std::string report() const { return work + "/report.zip"; }
    std::string temporaryFile() const { return work + "/KVRReportESXi.enc"; }

    TempDir dir;
    std::string const work = dir / "work";
    std::string const stubDir = dir / "bin";
    std::string archive;
    std::string out;
};

TEST_F(Dravesx, SavesTheReportAndKeepsThePasswordOffTheCommandLine)
{
    ASSERT_EQ(run({"--server=192.0.2.1", "--user=root", "--password=s3cr3t pass", "--file=report.zip"}), 0);
    EXPECT_EQ(out, header + "Decoding locally... report.zip saved.\n");
    EXPECT_EQ(esxcliArgs(), (Strings{"--server=192.0.2.1", "--user=root", "tvkcli", "cmd", "-q", "ctrl all genkvrrep"}));
    for (auto const& arg : esxcliArgs())
        EXPECT_EQ(arg.find("s3cr3t"), std::string::npos) << arg;
    Strings const env = esxcliEnv();
    EXPECT_NE(std::find(env.begin(), env.end(), "VI_PASSWORD=s3cr3t pass"), env.end());

    EXPECT_EQ(readFile(report()), archive);
    EXPECT_EQ(std::system(("unzip -tq " + quoted(report()) + " > /dev/null").c_str()), 0);
    EXPECT_FALSE(fs::exists(temporaryFile()));
}

TEST_F(Dravesx, AsksForTheRequestedReport)
{
    struct Case
    {
        Strings args;
        Strings env;
        Strings esxcli;
    };
    Strings const viEnv = {"VI_SERVER=192.0.2.1", "VI_USERNAME=root", "VI_PASSWORD="};
    Case const cases[] = {
        {{"--file=report.zip"}, viEnv, {"tvkcli", "cmd", "-q", "ctrl all genkvrrep"}},
        {{"--ssd", "--file", "report.zip", "--server=h"}, {}, {"--server=h", "tvkcli", "cmd", "-q",
                                                                "ctrl all genkvrrep ssdrpt=on"}},
        {{"--file= report.zip ", "--log"}, viEnv, {"tvkcli", "cmd", "-q", "ctrl all genkvrrep logs=on"}},
    };
    for (auto const& c : cases)
    {
        EXPECT_EQ(run(c.args, c.env), 0) << out;
        EXPECT_EQ(esxcliArgs(), c.esxcli);
        EXPECT_EQ(readFile(report()), archive);
        fs::remove(report());
    }
}

// Only whole options are dravesx's own; every other argument, also one holding
// an option's text or characters a shell would act on, reaches esxcli as it is.
TEST_F(Dravesx, HandsEveryOtherArgumentToEsxcliUnchanged)
{
    Strings const passed = {"--server=h--file=x.zip", "--user=a b", "",
                            "--thumbprint=;touch pwned1;$(touch pwned2)`touch pwned3`'\"\\*",
                            "--cacertsfile=|cat>pwned4", "--log-level=x--ssd"};
    Strings args = passed;
    args.insert(args.begin() + 2, "--password=ab--ssd");
    args.push_back("--file=report.zip");
    ASSERT_EQ(run(args), 0) << out;
    Strings expected = passed;
    expected.insert(expected.end(), {"tvkcli", "cmd", "-q", "ctrl all genkvrrep"});
    EXPECT_EQ(esxcliArgs(), expected);
    Strings const env = esxcliEnv();
    EXPECT_NE(std::find(env.begin(), env.end(), "VI_PASSWORD=ab--ssd"), env.end());
    EXPECT_EQ(readFile(report()), archive);
    for (auto const& folder : {work, stubDir})
        for (auto const& entry : fs::directory_iterator(folder))
            EXPECT_EQ(entry.path().filename().string().find("pwned"), std::string::npos) << entry.path();
}

// The argument after "--password" or "-p" is the password whatever it looks
// like, as esxcli would take it; it reaches esxcli only as VI_PASSWORD, and
// every other argument reaches it unchanged and in order.
TEST_F(Dravesx, TakesThePasswordAsEsxcliWould)
{
    struct Case
    {
        Strings args;
        int status;
        Strings esxcli;                     // what esxcli received after its name; empty: not started
        std::optional<std::string> password; // its VI_PASSWORD
    };
    std::string const full = "ctrl all genkvrrep";
    Case const cases[] = {
        {{"--password", "--ssd", "--server=h", "--user=u", "--file=report.zip"}, 0,
         {"--server=h", "--user=u", "tvkcli", "cmd", "-q", full}, "--ssd"},
        {{"-p", "--log", "--server=h", "--file=report.zip"}, 0, {"--server=h", "tvkcli", "cmd", "-q", full}, "--log"},
        {{"--server=h", "--password", "--file=x", "--file=report.zip"}, 0, {"--server=h", "tvkcli", "cmd", "-q", full},
         "--file=x"},
        {{"--ssd", "--server=h", "-p", "se cret", "--file=report.zip"}, 0,
         {"--server=h", "tvkcli", "cmd", "-q", full + " ssdrpt=on"}, "se cret"},
        {{"-p", "--user=x", "-s", "h", "--file=report.zip", "--log"}, 0,
         {"-s", "h", "tvkcli", "cmd", "-q", full + " logs=on"}, "--user=x"},
        {{"--password=--ssd", "-p--log", "--server=h", "--file=report.zip"}, 0,
         {"--server=h", "tvkcli", "cmd", "-q", full}, "--log"},
        {{"--password=first", "--password", "", "--server=h", "--file=report.zip"}, 0,
         {"--server=h", "tvkcli", "cmd", "-q", full}, ""},
        {{"--passwordfile=f", "x--password=y", "--file=report.zip"}, 0,
         {"--passwordfile=f", "x--password=y", "tvkcli", "cmd", "-q", full}, std::nullopt},
        // A password option is a connection argument: the variables are not needed.
        {{"--password", "pw", "--file=report.zip"}, 0, {"tvkcli", "cmd", "-q", full}, "pw"},
        // "--file" taken as the password leaves no report name.
        {{"--server=h", "-p", "--file", "report.zip"}, 1, {}, {}},
        // A password option with no value after it: esxcli would refuse it too.
        {{"--server=h", "--file=report.zip", "--password"}, 1, {}, {}},
        {{"--server=h", "--file=report.zip", "-p"}, 1, {}, {}},
    };
    for (auto const& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.args));
        fs::remove(stubDir + "/args");
        EXPECT_EQ(run(c.args), c.status) << out;
        if (c.esxcli.empty())
        {
            EXPECT_FALSE(stubRan());
            continue;
        }
        EXPECT_EQ(esxcliArgs(), c.esxcli);
        std::optional<std::string> password;
        for (auto const& entry : esxcliEnv())
            if (entry.starts_with("VI_PASSWORD="))
                password = entry.substr(sizeof "VI_PASSWORD=" - 1);
        EXPECT_EQ(password, c.password);
        EXPECT_EQ(readFile(report()), archive);
        fs::remove(report());
    }
}

TEST_F(Dravesx, WritesTheUsageTextForWrongArguments)
{
    std::string usage;
    for (auto const& line : Esx::usageText())
        usage += line + "\n";
    Strings const cases[] = {{}, {"--server=h", "--file=report.zip", "--ssd", "--log"}, {"--server=h", "--file"},
                             {"--server=h", "--file=a.zip.zip"}};
    for (auto const& args : cases)
    {
        EXPECT_EQ(run(args), 1);
        EXPECT_EQ(out, usage);
    }
    EXPECT_FALSE(stubRan());
    EXPECT_FALSE(fs::exists(temporaryFile()));
}

TEST_F(Dravesx, ReportsAnEsxcliThatFailsOrIsMissing)
{
    writeFile(report(), "previous report");
    EXPECT_EQ(run({"--server=h", "--file=report.zip"}, {"STUB_MODE=fail"}), 2);
    EXPECT_EQ(out, header + generationFailed("What esxcli wrote is kept in KVRReportESXi.enc.\n"));
    EXPECT_EQ(readFile(dir / "stderr"), "Connection failed\n"); // esxcli's own error stays visible
    EXPECT_EQ(readFile(report()), "previous report");
    EXPECT_TRUE(fs::exists(temporaryFile()));

    EXPECT_EQ(run({"--server=h", "--file=report.zip"}, {}, false), 2);
    EXPECT_EQ(out, header + generationFailed());
    EXPECT_EQ(readFile(report()), "previous report");
    EXPECT_FALSE(fs::exists(temporaryFile()));
}

TEST_F(Dravesx, ReportsAnAnswerThatIsNoReport)
{
    struct Case
    {
        char const* mode;
        std::string message;
    };
    Case const cases[] = {
        {"STUB_MODE=symbols", "No report was received from the host; report.zip was not saved.\n"},
        {"STUB_MODE=text", "The answer of esxcli is not a report archive; report.zip was not saved.\n"},
    };
    writeFile(report(), "previous report");
    for (auto const& c : cases)
    {
        EXPECT_EQ(run({"--server=h", "--file=report.zip"}, {c.mode}), 2);
        EXPECT_EQ(out, header + "Decoding locally... \n\n" + c.message +
                           "The answer of esxcli is kept in KVRReportESXi.enc.\n\n");
        EXPECT_EQ(readFile(report()), "previous report");
        EXPECT_TRUE(fs::exists(temporaryFile()));
    }
}

// A folder sync that fails after the rename: the report is in place, and
// told so, exit 2. In the program's own process, its folder sync failing.
TEST_F(Dravesx, TellsAFolderSyncThatFailedAfterTheReportWasPlaced)
{
    writeFile(report(), "previous report");
    Common::OutputFileCalls failing = Common::DirectOutputFileCalls();
    failing.syncFolder = [](std::string const&) {
        errno = EIO;
        return -1;
    };
    std::string const folder = fs::current_path();
    fs::current_path(work);
    char const* const path = std::getenv("PATH");
    std::string const searched = path != nullptr ? path : "/usr/bin:/bin";
    ::setenv("PATH", (stubDir + ":/usr/bin:/bin").c_str(), 1);
    ::setenv("STUB_DIR", stubDir.c_str(), 1);
    Common::SetOutputFileCalls(&failing);
    Common::OutputStreamToBuffer printed;
    int const status =
        Esx::runRemoteReport({"--server=h", "--file=report.zip"}, printed, [](char const*) { return false; });
    Common::SetOutputFileCalls(nullptr);
    fs::current_path(folder);
    ::setenv("PATH", searched.c_str(), 1);
    ::unsetenv("STUB_DIR");
    EXPECT_EQ(status, Esx::exitFailed);
    EXPECT_EQ(printed.buffer(), header + "Decoding locally... \n\nreport.zip was written and replaced the old one, but "
                                     "may not outlast a power cut: folder sync failed: Input/output error.\n"
                                     "The encoded report is kept in KVRReportESXi.enc.\n\n");
    EXPECT_EQ(readFile(report()), archive);
    EXPECT_TRUE(fs::exists(temporaryFile()));
}

// A target that cannot be written is found before esxcli is started.
TEST_F(Dravesx, ReportsATargetThatCannotBeWritten)
{
    EXPECT_EQ(run({"--server=h", "--file=missing-dir/report.zip"}), 2);
    EXPECT_EQ(out, "\nDRAVESX: Version 6.15.11.0 2022-11-01\n\nmissing-dir/report.zip could not be written: No such "
                   "file or directory; no report was fetched.\n\n");
    EXPECT_FALSE(stubRan());
    EXPECT_FALSE(fs::exists(temporaryFile()));
}

TEST_F(Dravesx, NeverWritesThroughALinkAtTheTemporaryFileName)
{
    std::string const victim = dir / "victim";
    writeFile(victim, "precious");
    fs::create_symlink(victim, temporaryFile());
    EXPECT_EQ(run({"--server=h", "--file=report.zip"}), 2);
    EXPECT_EQ(out, header + "\n\nA problem occurred when attempting to generate a report.\n\n"
                            "The temporary file KVRReportESXi.enc could not be created in this directory: \n"
                            "it must not be a link, a special file or a file of another user.\n\n");
    EXPECT_EQ(readFile(victim), "precious");
    EXPECT_TRUE(fs::is_symlink(temporaryFile()));
    EXPECT_FALSE(stubRan());
    EXPECT_FALSE(fs::exists(report()));
}
} // namespace
