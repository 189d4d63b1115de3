#include "e2e/MachineFolder.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace E2e {

namespace {

// The watcher: waits for the launcher's end (the pipe's write end, which
// only the launcher holds, closes with it), then removes the folder.
[[noreturn]] void RemoveWhenEnded(int ended, const std::string& folder)
{
    for (int const signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) {
        ::signal(signal, SIG_IGN);
    }
    // Its own descriptors only: the pipe, no input, the launcher's output
    // and error (so their readers see the end only once the folder is gone).
    if (::dup2(ended, 3) < 0) {
        ::_exit(1);
    }
    int const nothing = ::open("/dev/null", O_RDONLY);
    if (nothing >= 0) {
        ::dup2(nothing, STDIN_FILENO);
    }
    ::close_range(4, ~0u, 0);
    // Nothing is written to the pipe (what comes is drained): its end is the
    // launcher's.
    char bytes[512];
    for (;;) {
        long const got = ::read(3, bytes, sizeof bytes);
        if (got == 0 || (got < 0 && errno != EINTR)) {
            break;
        }
    }
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    ::_exit(error ? 1 : 0);
}

}  // namespace

MachineFolder::~MachineFolder()
{
    if (!m_folder.empty()) {
        std::error_code error;
        std::filesystem::remove_all(m_folder, error);
    }
}

bool MachineFolder::Watch(std::string& error)
{
    char const* const temporary = std::getenv("TMPDIR");
    std::string pattern = (temporary != nullptr && *temporary != '\0') ? temporary : "/tmp";
    pattern += "/dravix-machine.XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (::mkdtemp(name.data()) == nullptr) {
        error = "cannot make a folder " + pattern + ": " + std::strerror(errno);
        return false;
    }
    std::string const folder = name.data();
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        error = std::string("cannot make the watcher's pipe: ") + std::strerror(errno);
        ::rmdir(folder.c_str());
        return false;
    }
    pid_t const watcher = ::fork();
    if (watcher < 0) {
        error = std::string("cannot start the watcher: ") + std::strerror(errno);
        ::close(ends[0]);
        ::close(ends[1]);
        ::rmdir(folder.c_str());
        return false;
    }
    if (watcher == 0) {
        ::close(ends[1]);
        RemoveWhenEnded(ends[0], folder);
    }
    // The write end stays open as long as the launcher lives (and no program
    // it starts inherits it).
    ::close(ends[0]);
    m_folder = folder;
    ::setenv("TMPDIR", folder.c_str(), 1);
    return true;
}

}  // namespace E2e
