#include "common/streams/TerminationRemoval.h"

#include <pthread.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>

namespace Common {

namespace {

// The file to remove, for the handler. One at a time.
char pendingPath[4096];
volatile std::sig_atomic_t pending = 0;
// The other file, and the file its name is to lead to.
char openPath[4096];
dev_t volatile openDevice = 0;
ino_t volatile openInode = 0;
volatile std::sig_atomic_t openPending = 0;
// The child to end first (lock-free, so the handler may read it).
std::atomic<pid_t> pendingChild{0};
static_assert(std::atomic<pid_t>::is_always_lock_free);

// Sends the child SIGTERM, waits for it two seconds, then sends SIGKILL
// and waits for its end.
void endChild(pid_t child)
{
    ::kill(child, SIGTERM);
    for (int tries = 0; tries < 200; ++tries) {
        if (::waitpid(child, nullptr, WNOHANG) != 0) {
            return;
        }
        struct timespec const pause {0, 10 * 1000 * 1000};
        ::nanosleep(&pause, nullptr);
    }
    ::kill(child, SIGKILL);
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
}

// Calls only what a signal handler may call, straight to the system.
extern "C" void removePendingFile(int signal)
{
    int const error = errno;
    if (pid_t const child = pendingChild.load(); child > 0) {
        endChild(child);
    }
    struct stat named {};
    if (openPending != 0 && ::lstat(openPath, &named) == 0 && S_ISREG(named.st_mode) && named.st_dev == openDevice &&
        named.st_ino == openInode) {
        ::unlink(openPath);
    }
    if (pending != 0) {
        ::unlink(pendingPath);
    }
    errno = error;
    // The handler was reset on entry: the signal now ends the program as
    // it would have.
    ::raise(signal);
}

// The signals whose default action ends the program (terminate or dump
// core), but for SIGKILL and SIGSTOP, which cannot be caught.
bool endsTheProgram(int signal)
{
    switch (signal) {
    case SIGHUP: case SIGINT: case SIGQUIT: case SIGILL: case SIGTRAP: case SIGABRT: case SIGBUS:
    case SIGFPE: case SIGUSR1: case SIGSEGV: case SIGUSR2: case SIGPIPE: case SIGALRM: case SIGTERM:
    case SIGSTKFLT: case SIGXCPU: case SIGXFSZ: case SIGVTALRM: case SIGPROF: case SIGIO: case SIGPWR:
    case SIGSYS:
        return true;
    default:
        return signal >= SIGRTMIN && signal <= SIGRTMAX;
    }
}

// Installs the handler for each of those signals that is at its default
// now (an ignored or handled signal stays as it is; one handled here
// already is no longer at its default).
void watchTerminatingSignals()
{
    for (int signal = 1; signal <= SIGRTMAX; ++signal) {
        struct sigaction current {};
        if (!endsTheProgram(signal) || ::sigaction(signal, nullptr, &current) != 0 ||
            (current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL) {
            continue;
        }
        struct sigaction action {};
        action.sa_handler = removePendingFile;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND | SA_NODEFER;
        ::sigaction(signal, &action, nullptr);
    }
}

}  // namespace

void RemoveFileOnTermination(std::string const& path)
{
    pending = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    if (path.empty()) {
        return;
    }
    watchTerminatingSignals();
    if (path.size() >= sizeof pendingPath) {
        return;
    }
    std::memcpy(pendingPath, path.c_str(), path.size() + 1);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    pending = 1;
}

void RemoveOpenFileOnTermination(std::string const& path, int descriptor)
{
    openPending = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    struct stat open {};
    if (path.empty() || path.size() >= sizeof openPath || ::fstat(descriptor, &open) != 0) {
        return;
    }
    watchTerminatingSignals();
    std::memcpy(openPath, path.c_str(), path.size() + 1);
    openDevice = open.st_dev;
    openInode = open.st_ino;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    openPending = 1;
}

void EndChildOnTermination(pid_t child)
{
    if (child > 0) {
        watchTerminatingSignals();
    }
    pendingChild.store(child);
}

TerminationSignalsHeld::TerminationSignalsHeld()
{
    sigset_t all;
    sigfillset(&all);
    ::pthread_sigmask(SIG_BLOCK, &all, &m_before);
}

TerminationSignalsHeld::~TerminationSignalsHeld()
{
    ::pthread_sigmask(SIG_SETMASK, &m_before, nullptr);
}

}  // namespace Common
