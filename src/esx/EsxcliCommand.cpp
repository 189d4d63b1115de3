#include "esx/EsxcliCommand.h"

#include "common/streams/TerminationRemoval.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace Esx
{
namespace
{
constexpr char passwordVariable[] = "VI_PASSWORD=";

// Starts the child with its standard output on `out`, the signal mask it
// is to begin with `mask`: 0 and its number, or the error.
int spawn(std::vector<char*> const& argv, std::vector<char*> const& envp, int out, sigset_t const& mask, pid_t& pid)
{
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    int started = ::posix_spawn_file_actions_init(&actions);
    if (started != 0)
        return started;
    started = ::posix_spawnattr_init(&attributes);
    if (started == 0)
    {
        started = ::posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
        if (started == 0)
            started = ::posix_spawnattr_setsigmask(&attributes, &mask);
        if (started == 0)
            started = ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
        if (started == 0)
            started = ::posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
        ::posix_spawnattr_destroy(&attributes);
    }
    ::posix_spawn_file_actions_destroy(&actions);
    return started;
}

// The tool's environment, with VI_PASSWORD replaced when a password is given.
std::vector<std::string> childEnvironment(std::optional<std::string> const& password)
{
    std::vector<std::string> env;
    for (char** entry = environ; entry && *entry; ++entry)
        if (!password || std::strncmp(*entry, passwordVariable, sizeof passwordVariable - 1) != 0)
            env.emplace_back(*entry);
    if (password)
        env.push_back(passwordVariable + *password);
    return env;
}

std::vector<char*> pointers(std::vector<std::string>& texts)
{
    std::vector<char*> result;
    for (auto& text : texts)
        result.push_back(text.data());
    result.push_back(nullptr);
    return result;
}
} // namespace

EsxcliCommand esxcliCommand(ReportRequest const& request)
{
    EsxcliCommand command;
    command.arguments.emplace_back("esxcli");
    command.arguments.insert(command.arguments.end(), request.passThrough.begin(), request.passThrough.end());
    command.password = request.password;
    std::string report = "ctrl all genkvrrep";
    if (request.ssd)
        report += " ssdrpt=on";
    if (request.log)
        report += " logs=on";
    command.arguments.insert(command.arguments.end(), {"tvkcli", "cmd", "-q", report});
    return command;
}

EsxcliResult runEsxcli(EsxcliCommand const& command, AnswerFile& answer)
{
    if (!answer.isOpen())
        return EsxcliResult::OutputFileRefused;

    std::vector<std::string> args = command.arguments;
    std::vector<std::string> env = childEnvironment(command.password);
    std::vector<char*> argv = pointers(args);
    std::vector<char*> envp = pointers(env);

    pid_t pid = 0;
    int started = 0;
    {
        // Named for its end before a signal can end the program; the child
        // begins with the mask of before.
        Common::TerminationSignalsHeld held;
        started = spawn(argv, envp, answer.descriptor(), held.before(), pid);
        if (started == 0)
            Common::EndChildOnTermination(pid);
    }
    if (started != 0)
    {
        // Nothing will ever be in it: the file goes, unless its name now
        // leads to another.
        answer.remove();
        return EsxcliResult::NotStarted;
    }

    // Waited for unreaped, so that its number names no other process while
    // a signal may still end it; then reaped.
    siginfo_t ended{};
    int waited;
    do
        waited = ::waitid(P_PID, static_cast<id_t>(pid), &ended, WEXITED | WNOWAIT);
    while (waited < 0 && errno == EINTR);
    Common::EndChildOnTermination(0);
    int status = 0;
    pid_t reaped;
    do
        reaped = ::waitpid(pid, &status, 0);
    while (reaped < 0 && errno == EINTR);
    if (reaped != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return EsxcliResult::Failed;
    return EsxcliResult::Succeeded;
}
} // namespace Esx
