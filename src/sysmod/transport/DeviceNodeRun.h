#pragma once

// Device nodes kept open for a run of commands. While a run is open, an
// OpenDeviceNode takes its descriptor from the run: a node is opened the
// first time a command needs it and stays open until the run ends, instead
// of being opened and closed for every command. A request that only reads
// takes any descriptor the run keeps for its node, whatever it was opened
// with (one opened to read carries every read: SG_IO, pass-through and
// admin requests need no write access from a user with the privileges the
// program runs with); one that may write takes a descriptor opened as it
// asks. So a disk that volume discovery opened to read is opened once in a
// report, however many readers ask it.
//
// The run keeps as many nodes as the process's descriptor limit allows,
// less RESERVED_DESCRIPTORS for the rest of the program (the report
// written, the system files read, folders listed, libraries loaded): a
// server with a thousand disks on two paths has over two thousand nodes.
// When that is reached, the run asks the system for a higher limit (the
// soft limit raised towards the hard one; the program uses no select(),
// whose sets end at descriptor 1023), and only past what it gets closes the
// least recently used node that no command holds. An open that fails for
// want of descriptors (EMFILE, ENFILE) closes one so and is tried again.
//
// A descriptor on which the device is reported gone (ENODEV, ENXIO, EBADF)
// is no longer handed out, so the next command opens the node again and
// sees what the system says now. A failed open is never kept; but a node
// that does not exist (ENOENT) stays absent for the rest of the run, as the
// run's walk of the system's files sees it: it is not looked for again
// until the run ends.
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
    // Descriptors left to the rest of the program beside the kept nodes.
    static constexpr long RESERVED_DESCRIPTORS = 64;
    // The limit taken when the platform cannot tell its own: Linux's
    // usual soft limit.
    static constexpr long ASSUMED_DESCRIPTOR_LIMIT = 1024;

    static void Begin();
    static void End();

    // A descriptor of `path` opened with `flags`, or -1 and errno. With
    // `anyAccess` (a request that only reads) a descriptor the run keeps
    // for `path` serves whatever flags it was opened with. `kept` says
    // whether the run owns it (give it back with Release) or the caller
    // does (close it).
    static int Acquire(const std::string& path, int flags, bool anyAccess, bool& kept);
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
