#pragma once

// What a signal that ends the program cleans up first: every signal whose
// default action ends it (SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGUSR1,
// SIGALRM, SIGSEGV, the real-time signals, ...) and that is at its default
// when something is named here ends the child named (a program it started
// and waits for), removes the files named (an output file's part file, and
// one other), then ends the program as it would have (an ignored or
// handled signal is left alone). SIGKILL and SIGSTOP cannot be caught.

#include <sys/types.h>

#include <csignal>
#include <string>

namespace Common {

// Names the file those signals remove; empty: none. One file at a time.
void RemoveFileOnTermination(std::string const& path);

// Names one more file those signals remove (a file a child writes into), as
// long as its name leads to the file open on `descriptor` (looked at when
// it is named): another's file put at that name stays. Empty: none.
void RemoveOpenFileOnTermination(std::string const& path, int descriptor);

// Names the child those signals end before the files go: it is sent
// SIGTERM and waited for, and sent SIGKILL when it has not ended within two
// seconds. 0: none. The caller keeps the child unreaped while it is named
// (waitid with WNOWAIT), so that its number never names another process.
void EndChildOnTermination(pid_t child);

// Holds every signal that can be held on the calling thread for its scope,
// so that a file made inside it is named for removal before a signal can
// end the program.
class TerminationSignalsHeld {
public:
    TerminationSignalsHeld();
    ~TerminationSignalsHeld();
    // The thread's signal mask before the scope: the one a child started
    // inside it is to begin with.
    sigset_t const& before() const { return m_before; }
    TerminationSignalsHeld(TerminationSignalsHeld const&) = delete;
    TerminationSignalsHeld& operator=(TerminationSignalsHeld const&) = delete;

private:
    sigset_t m_before{};
};

}  // namespace Common
