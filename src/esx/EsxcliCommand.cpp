#include "esx/EsxcliCommand.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace Esx
{
namespace
{
constexpr char passwordVariable[] = "VI_PASSWORD=";

// Opens name for writing, empty, mode 0600, refusing anything but a regular
// file of our own with a single link. Returns -1 when refused or failed.
int openOutputFile(char const* name)
{
    int const fd = ::open(name, O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    struct stat info{};
    bool const safe = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_nlink == 1 &&
                      info.st_uid == ::geteuid();
    int const flags = safe ? ::fcntl(fd, F_GETFL) : -1;
    if (!safe || flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 || ::fchmod(fd, 0600) != 0 ||
        ::ftruncate(fd, 0) != 0)
    {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Removes `name` when it still names the file open on `fd`.
void removeIfStillOurs(char const* name, int fd)
{
    struct stat named{};
    struct stat open{};
    if (::lstat(name, &named) == 0 && ::fstat(fd, &open) == 0 && named.st_dev == open.st_dev &&
        named.st_ino == open.st_ino)
        ::unlink(name);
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

EsxcliResult runEsxcli(EsxcliCommand const& command, char const* outputFile)
{
    int const out = openOutputFile(outputFile);
    if (out < 0)
        return EsxcliResult::OutputFileRefused;

    std::vector<std::string> args = command.arguments;
    std::vector<std::string> env = childEnvironment(command.password);
    std::vector<char*> argv = pointers(args);
    std::vector<char*> envp = pointers(env);

    posix_spawn_file_actions_t actions;
    pid_t pid = 0;
    int started = ::posix_spawn_file_actions_init(&actions);
    if (started == 0)
    {
        started = ::posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
        if (started == 0)
            started = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
        ::posix_spawn_file_actions_destroy(&actions);
    }
    if (started != 0)
    {
        // Nothing will ever be in it: the file goes, unless its name now
        // leads to another.
        removeIfStillOurs(outputFile, out);
        ::close(out);
        return EsxcliResult::NotStarted;
    }
    ::close(out);

    int status = 0;
    pid_t waited;
    do
        waited = ::waitpid(pid, &status, 0);
    while (waited < 0 && errno == EINTR);
    if (waited != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return EsxcliResult::Failed;
    return EsxcliResult::Succeeded;
}
} // namespace Esx
