#pragma once

// The removal of one file (an output file's part file) when a signal ends
// the program: every signal whose default action ends it (SIGINT, SIGTERM,
// SIGHUP, SIGPIPE, SIGUSR1, SIGALRM, SIGSEGV, the real-time signals, ...)
// and that is at its default when the file is named removes the file, then
// ends the program as it would have (an ignored or handled signal is left
// alone). SIGKILL and SIGSTOP cannot be caught.

#include <csignal>
#include <string>

namespace Common {

// Names the file those signals remove; empty: none. One file at a time.
void RemoveFileOnTermination(std::string const& path);

// Holds every signal that can be held on the calling thread for its scope,
// so that a file made inside it is named for removal before a signal can
// end the program.
class TerminationSignalsHeld {
public:
    TerminationSignalsHeld();
    ~TerminationSignalsHeld();
    TerminationSignalsHeld(TerminationSignalsHeld const&) = delete;
    TerminationSignalsHeld& operator=(TerminationSignalsHeld const&) = delete;

private:
    sigset_t m_before{};
};

}  // namespace Common
