#pragma once

// Device nodes kept open for a run of commands. While a run is open, an
// OpenDeviceNode takes its descriptor from the run: a node is opened the
// first time a command needs it (with the same flags) and stays open until
// the run ends, instead of being opened and closed for every command. At
// most MAX_KEPT nodes are kept; to make room the least recently used one
// that no command holds is closed. A descriptor on which the device is
// reported gone (ENODEV, ENXIO, EBADF) is no longer handed out, so the next
// command opens the node again and sees what the system says now. A failed
// open is never kept; but a node that does not exist (ENOENT) stays absent
// for the rest of the run, as the run's walk of the system's files sees it:
// it is not looked for again until the run ends.
//
// Runs nest; the outermost one's end closes every kept node. The kept
// descriptors belong to the platform that opened them: when another is
// installed they are forgotten.

#include <cstddef>
#include <string>

namespace Core {
namespace SysMod {

class DeviceNodeRun {
public:
    static constexpr std::size_t MAX_KEPT = 64;

    static void Begin();
    static void End();

    // A descriptor of `path` opened with `flags`, or -1 and errno. `kept`
    // says whether the run owns it (give it back with Release) or the
    // caller does (close it).
    static int Acquire(const std::string& path, int flags, bool& kept);
    static void Release(int descriptor);
    // An ioctl on `descriptor` failed with `error`.
    static void Failed(int descriptor, int error);
    // The program made the node at `path`: it is no longer absent.
    static void NodeMade(const std::string& path);

    // How many nodes the run keeps open now.
    static std::size_t KeptCount();
};

}  // namespace SysMod
}  // namespace Core
