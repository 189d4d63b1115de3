#include "esx/EsxcliCommand.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace EsxcliCommandTest {

namespace
{
using Esx::EsxcliResult;
using Esx::ReportRequest;
using Strings = std::vector<std::string>;

TEST(EsxcliCommand, BuildsTheArgumentVector)
{
    struct Case
    {
        ReportRequest request;
        Strings arguments;
        std::optional<std::string> password;
    };
    Case const cases[] = {
        {{{}, 1, false, false, "r.zip"}, {"esxcli", "tvkcli", "cmd", "-q", "ctrl all genkvrrep"}, {}},
        {{{"--server=h", "--user=root", "--thumbprint=AB:CD"}, 3, true, false, "r.zip"},
         {"esxcli", "--server=h", "--user=root", "--thumbprint=AB:CD", "tvkcli", "cmd", "-q",
          "ctrl all genkvrrep ssdrpt=on"},
         {}},
        {{{"--server=h", "--user=root"}, 3, false, true, "r.zip", "p w;$(x)"},
         {"esxcli", "--server=h", "--user=root", "tvkcli", "cmd", "-q", "ctrl all genkvrrep logs=on"},
         "p w;$(x)"},
    };
    for (auto const& c : cases)
    {
        auto const command = Esx::esxcliCommand(c.request);
        EXPECT_EQ(command.arguments, c.arguments);
        EXPECT_EQ(command.password, c.password);
    }
}

// runEsxcli starts whatever the command's first argument names; these tests
// use sh so they can see what the child received.
class RunEsxcli : public testing::Test
{
protected:
    EsxcliResult run(std::string const& script, std::optional<std::string> password = {})
    {
        Esx::AnswerFile answer(output);
        return Esx::runEsxcli({{"sh", "-c", script}, std::move(password)}, answer);
    }

    TempDir dir;
    std::string const output = dir / "out.enc";
};

TEST_F(RunEsxcli, SendsStandardOutputToAFreshPrivateFile)
{
    writeFile(output, "left over from an earlier run, longer than the answer");
    ::chmod(output.c_str(), 0644);
    ASSERT_EQ(run("printf 'answer'; echo 'not here' >&2"), EsxcliResult::Succeeded);
    EXPECT_EQ(readFile(output), "answer");
    struct stat info{};
    ASSERT_EQ(::stat(output.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
}

TEST_F(RunEsxcli, PassesThePasswordOnlyThroughTheEnvironment)
{
    ::setenv("VI_PASSWORD", "from the caller", 1);
    ASSERT_EQ(run("env | grep '^VI_PASSWORD='", std::string("se cret")), EsxcliResult::Succeeded);
    EXPECT_EQ(readFile(output), "VI_PASSWORD=se cret\n");

    ASSERT_EQ(run("printf '%s' \"$VI_PASSWORD\""), EsxcliResult::Succeeded);
    EXPECT_EQ(readFile(output), "from the caller");
    ::unsetenv("VI_PASSWORD");
}

TEST_F(RunEsxcli, ReportsChildrenThatFailOrDoNotStart)
{
    EXPECT_EQ(run("exit 1"), EsxcliResult::Failed);
    EXPECT_EQ(run("kill -KILL $$"), EsxcliResult::Failed);
    // Nothing will be in the file it made for the answer: it is gone.
    Esx::AnswerFile answer(output);
    EXPECT_EQ(Esx::runEsxcli({{"dravesx-no-such-program"}, {}}, answer), EsxcliResult::NotStarted);
    EXPECT_FALSE(std::filesystem::exists(output));
}

TEST_F(RunEsxcli, RefusesAnOutputFileThatIsNotItsOwn)
{
    std::string const victim = dir / "victim";
    writeFile(victim, "precious");
    auto const refused = [&] {
        EXPECT_EQ(run("echo overwritten; touch '" + (dir / "ran") + "'"), EsxcliResult::OutputFileRefused);
        EXPECT_EQ(readFile(victim), "precious");
        EXPECT_FALSE(std::filesystem::exists(dir / "ran"));
        std::filesystem::remove(output);
    };

    std::filesystem::create_symlink(victim, output);
    refused();
    std::filesystem::create_symlink(dir / "nowhere", output); // a dangling link is not followed either
    refused();
    EXPECT_FALSE(std::filesystem::exists(dir / "nowhere"));
    std::filesystem::create_hard_link(victim, output);
    refused();
    ASSERT_EQ(::mkfifo(output.c_str(), 0600), 0);
    refused();
    std::filesystem::create_directory(output);
    refused();
    // A file of another user, where the test may make one.
    if (::geteuid() == 0)
    {
        writeFile(output, "theirs");
        ASSERT_EQ(::chown(output.c_str(), 4242, 4242), 0);
        EXPECT_EQ(run("echo overwritten"), EsxcliResult::OutputFileRefused);
        EXPECT_EQ(readFile(output), "theirs");
    }
}
} // namespace

}  // namespace EsxcliCommandTest
