#include "common/streams/TerminationRemoval.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace Common {

namespace {

// The file to remove, for the handler. One at a time.
char pendingPath[4096];
volatile std::sig_atomic_t pending = 0;

// Calls only what a signal handler may call, straight to the system.
extern "C" void removePendingFile(int signal)
{
    if (pending != 0) {
        ::unlink(pendingPath);
    }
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
