#include "sysmod/TerminationRemoval.h"

#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>

namespace Core {
namespace SysMod {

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

// Installs the handler for the terminating signals the program leaves at
// their default (an ignored signal stays ignored), once.
void watchTerminatingSignals()
{
    static bool installed = false;
    if (installed) {
        return;
    }
    installed = true;
    for (int const signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) {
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

void RemoveFileOnTermination(const std::string& path)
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

}  // namespace SysMod
}  // namespace Core
