#pragma once

// The launcher's simulated machine is made of files (the simulated system's
// tree: some 22 MB for a large machine) in a folder of the launcher's own,
// which a watcher process removes once the launcher has ended, however it
// ended: a terminating signal, caught or not (SIGTERM, SIGINT, SIGKILL), an
// abort, an exit that skips the machine's destructors. The launcher's end
// is left as it is, its exit status the signal's; the watcher ignores the
// terminating signals (a terminal's interrupt reaches the whole process
// group) and keeps the launcher's standard output and error open until the
// folder is gone, so whoever reads them to their end finds nothing left.

#include <string>

namespace E2e {

class MachineFolder {
public:
    MachineFolder() = default;
    MachineFolder(const MachineFolder&) = delete;
    MachineFolder& operator=(const MachineFolder&) = delete;
    // Removes the folder with whatever is left in it, at the launcher's own
    // end (the watcher then finds it gone).
    ~MachineFolder();

    // Makes the folder below $TMPDIR (else /tmp), points TMPDIR at it (the
    // simulated tree is made there) and starts the watcher. Called first in
    // main, while the process has one thread. False with `error` set when
    // the folder or the watcher cannot be made.
    bool Watch(std::string& error);

private:
    std::string m_folder;
};

}  // namespace E2e
