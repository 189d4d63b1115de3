#pragma once

// The simulated platform: the system layer's seam answered from a fake file
// tree, a registry of simulated devices, a table of fake shared libraries
// and a simulated clock. Constructing one installs it for the program's
// code; destroying it restores the platform that was installed before.
//
// - Files: every path is looked up below the fake tree's temporary folder,
//   resolved in memory as the host's realpath would (FileTree::Resolve);
//   paths handed back (realpath) are the real-looking absolute ones. Links
//   below /sys report size 0, as sysfs links do. Directories list in name
//   order, so tests do not depend on the host's order.
// - Device nodes: AddDeviceNode makes a character node whose device number
//   leads to a simulated Device, as the kernel does; opening it yields a
//   descriptor of its own, and ioctls on it reach the device. A node made
//   by the program (mknod) reaches whatever device has that number.
// - Physical memory: "/dev/mem" is a plain file of the tree; SetPhysicalMemory
//   writes bytes at their physical address.
// - Time: Sleep returns at once, advances the clock and is recorded. The
//   wall clock starts at a fixed moment (SIMULATED_WALL_CLOCK), can be set,
//   and moves on with the sleeps (whole seconds of them).
// - Faults: FailPath makes chosen operations on one path fail with an errno
//   (the tests run as root, so permissions cannot make a file unreadable).
// - Named semaphores are the simulated machine's, held in memory: a lock
//   the program takes shows in Semaphores(), and none reaches the host (nor
//   a forked child: that is another machine's process).
// - The end by a signal: the file the program names for removal shows in
//   RemovedOnTermination(); being the user's own file, on the real disk, a
//   real signal removes it as the program's own platform would.
// - The user's own files (a report archive read, a report written) are no
//   part of the machine: they are the real disk's, as the program's own
//   platform reaches them. RefuseUserFiles makes chosen calls on them fail.
// - The environment is the simulated machine's: empty until a test sets a
//   variable, whatever the host's holds.

#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "sim/platform/Device.h"
#include "sim/platform/FileTree.h"
#include "sysmod/LinuxPlatform.h"
#include "sysmod/Platform.h"

namespace Sim {

// Operations that FailPath can make fail.
enum PathOperation : unsigned {
    PATH_STATUS = 1u,    // lstat, stat, realpath
    PATH_OPEN = 2u,      // open, fopen
    PATH_LIST = 4u,      // directory listing
    PATH_READLINK = 8u,  // readlink
    PATH_ALL = 15u,
};

// Calls on the user's own files that RefuseUserFiles can make fail.
enum UserFileOperation : unsigned {
    USER_FILE_OPEN = 1u,     // stat, open, fstat, duplicate: reading a file
    USER_FILE_READ = 2u,     // pread
    USER_FILE_CREATE = 4u,   // a new temporary file, its mode
    USER_FILE_SYNC = 8u,     // fsync
    USER_FILE_RENAME = 16u,
    USER_FILE_REMOVE = 32u,
    USER_FILE_WRITE = 64u,         // write, truncate
    USER_FILE_CLOSE = 128u,        // close (the descriptor is closed all the same)
    USER_FILE_SYNC_FOLDER = 256u,  // the folder's fsync
};

// One open through the seam, as the platform saw it.
struct OpenRecord {
    std::string path;
    int flags = 0;
    bool succeeded = false;
    int error = 0;
};

// Where the simulated wall clock starts: 2026-12-16 19:05:09 UTC.
inline constexpr std::time_t SIMULATED_WALL_CLOCK = 1797447909;

class SimulatedPlatform final : public Core::SysMod::Platform {
public:
    SimulatedPlatform();
    ~SimulatedPlatform() override;

    FileTree& Tree() { return m_tree; }

    // --- Devices ------------------------------------------------------------
    // Makes the character node `path` with that device number, leading to
    // `device` (null: a node whose device is absent; opening it fails with
    // ENXIO). A major of 0 picks a free number. Returns the device number.
    dev_t AddDeviceNode(const std::string& path, std::shared_ptr<Device> device,
                        unsigned major = 0, unsigned minor = 0);
    // Attaches `device` to a device number, so a node the program makes
    // with mknod reaches it.
    void AttachDevice(dev_t number, std::shared_ptr<Device> device);
    // The device number of a node, 0 when `path` is no node.
    dev_t NodeNumber(const std::string& path) const;
    // Every open made so far, in order.
    std::vector<OpenRecord> Opens() const;
    // Descriptors of simulated devices still open.
    std::size_t OpenDeviceDescriptors() const;
    // Every descriptor passed to Close, in order (failed closes included).
    std::vector<int> Closes() const;

    // --- Physical memory, libraries, faults, time ---------------------------
    void SetPhysicalMemory(std::uint64_t address, const std::vector<std::uint8_t>& bytes);
    // A library that LoadLibrary(path) finds, with its symbols.
    void AddLibrary(const std::string& path, const std::map<std::string, void*>& symbols);
    unsigned LibraryLoads(const std::string& path) const;
    void FailPath(const std::string& path, int error, unsigned operations = PATH_ALL);
    // Makes these calls on the user's own files fail with `error` from now
    // on (0 operations: none fail).
    void RefuseUserFiles(unsigned operations, int error);
    // Every sleep requested so far, in milliseconds, in order.
    std::vector<std::uint32_t> Sleeps() const;
    void ClearSleeps();
    // Sets the wall clock to `seconds` since the epoch from now on.
    void SetWallClock(std::time_t seconds);
    // With false the wall clock stays where it was set whatever the sleeps:
    // for a program whose sleeps depend on how fast its threads run (a
    // thread that polls another), so that the times it shows do not.
    void SetWallClockFollowsSleeps(bool follows);
    // Called on the sleeping thread after each sleep is recorded (outside
    // the platform's lock), so a test can make a sleep last until what it
    // models has happened. An empty hook: sleeps return at once.
    void SetSleepHook(std::function<void(std::uint32_t)> hook);
    // Called after every ioctl a simulated device answered (on the calling
    // thread, outside the platform's lock): the device, the request, its
    // argument as the device left it, and the CPU time the thread spent in
    // the device, in nanoseconds. A benchmark counts and times commands so.
    using IoctlObserver = std::function<void(const Device&, std::uint32_t, const void*, std::uint64_t)>;
    void SetIoctlObserver(IoctlObserver observer);

    // --- The descriptor limit -----------------------------------------------
    // From now on DescriptorLimit answers from these soft and hard limits,
    // raising the soft one as the kernel would, never the host's; until
    // then it is the host process's own (every descriptor the platform
    // hands out is a real one).
    void SetDescriptorLimits(long soft, long hard);

    // --- The environment ----------------------------------------------------
    // Sets the variable (an empty value is set too) or, with no value,
    // unsets it.
    void SetEnvironmentVariable(const std::string& name, std::optional<std::string> value);

    // --- Semaphores and signals ---------------------------------------------
    // The semaphore names that exist, with their values.
    std::map<std::string, unsigned> Semaphores() const;
    // The file the last RemoveOnTermination named (empty: none).
    std::string RemovedOnTermination() const;

    // --- The seam -----------------------------------------------------------
    int Lstat(const std::string& path, struct stat& status) override;
    int Stat(const std::string& path, struct stat& status) override;
    bool RealPath(const std::string& path, std::string& resolved) override;
    long ReadLink(const std::string& path, char* buffer, std::size_t size) override;
    bool ListDirectory(const std::string& path, std::vector<std::string>& names) override;
    bool ListDirectoryEntries(const std::string& path, std::vector<DirectoryEntry>& entries) override;
    std::FILE* OpenStream(const std::string& path, const char* mode) override;
    int MakeNode(const std::string& path, mode_t mode, dev_t device) override;
    int Unlink(const std::string& path) override;

    int Open(const std::string& path, int flags) override;
    int Close(int descriptor) override;
    int Ioctl(int descriptor, unsigned long request, void* argument) override;
    long Read(int descriptor, void* buffer, std::size_t size) override;
    long Write(int descriptor, const void* buffer, std::size_t size) override;
    off_t Seek(int descriptor, off_t offset, int whence) override;
    int Fstat(int descriptor, struct stat& status) override;
    const void* MapMemory(int descriptor, std::size_t length, off_t offset) override;
    int UnmapMemory(const void* address, std::size_t length) override;
    long DescriptorLimit(long wanted) override;

    void* LoadLibrary(const std::string& path) override;
    void* FindSymbol(void* library, const std::string& name) override;
    int UnloadLibrary(void* library) override;

    int StatUserFile(const std::string& path, struct stat& status) override;
    int FstatUserFile(int descriptor, struct stat& status) override;
    int LstatUserFile(const std::string& path, struct stat& status) override;
    int OpenUserFile(const std::string& path) override;
    long ReadUserFileAt(int descriptor, void* buffer, std::size_t size, off_t offset) override;
    int DuplicateUserFile(int descriptor) override;
    int CloseUserFile(int descriptor) override;
    long UserFileNameLimit(const std::string& folder) override;
    int CreateUserTemporaryFile(std::string& name) override;
    mode_t UserFileCreationMask() override;
    int ChangeUserFileMode(int descriptor, mode_t mode) override;
    int ReserveUserFileSpace(int descriptor, off_t length) override;
    int SyncUserFile(int descriptor) override;
    int SyncUserFolder(const std::string& folder) override;
    long WriteUserFile(int descriptor, const void* buffer, std::size_t size) override;
    int TruncateUserFile(int descriptor, off_t length) override;
    int UserFileAttributes(const std::string& path, std::uint64_t& attributes) override;
    // The test process's own descriptors, as the user's files are.
    int HoldStandardDescriptor(int descriptor) override;
    void IgnoreFileSizeSignal() override;
    int RenameUserFile(const std::string& from, const std::string& to) override;
    int RemoveUserFile(const std::string& path) override;

    void* OpenSemaphore(const std::string& name, int flags, mode_t mode, unsigned value) override;
    int TryWaitSemaphore(void* semaphore) override;
    int PostSemaphore(void* semaphore) override;
    int CloseSemaphore(void* semaphore) override;
    int UnlinkSemaphore(const std::string& name) override;

    void RemoveOnTermination(const std::string& path) override;

    bool EnvironmentVariable(const std::string& name, std::string& value) override;

    void Sleep(std::uint32_t milliseconds) override;
    std::uint64_t MonotonicMilliseconds() override;
    std::time_t WallClock() override;

private:
    // One semaphore, shared by its name (while linked) and its open handles.
    struct Semaphore {
        unsigned value = 0;
    };
    struct SemaphoreHandle {
        std::shared_ptr<Semaphore> semaphore;
    };
    struct Node {
        mode_t mode;
        dev_t number;
    };
    struct Handle {
        std::shared_ptr<Device> device;  // null for a plain file
    };
    struct Library {
        std::string path;
        std::map<std::string, void*> symbols;
        unsigned loads = 0;
    };

    // Fails with the injected errno when `path` has one for `operation`.
    bool Injected(const std::string& path, unsigned operation) const;
    // The fake path that `path` resolves to, following every link; fails
    // with ENOENT when it would leave the tree.
    bool Resolve(const std::string& path, std::string& resolved) const;
    // Where `path` lives on the host: its folder resolved inside the tree,
    // its last component kept (so lstat still sees a link as a link).
    bool Locate(const std::string& path, std::string& host) const;
    void PatchNode(const std::string& fakePath, struct stat& status) const;
    // Fails with the chosen errno when RefuseUserFiles refuses `operation`.
    bool Refused(unsigned operation) const;

    FileTree m_tree;
    mutable std::mutex m_mutex;
    std::map<std::string, Node> m_nodes;  // by resolved fake path
    std::map<dev_t, std::shared_ptr<Device>> m_devices;
    std::map<int, Handle> m_handles;  // simulated device descriptors
    std::vector<OpenRecord> m_opens;
    std::vector<int> m_closes;
    std::map<std::string, std::pair<int, unsigned>> m_pathFaults;
    Core::SysMod::LinuxPlatform m_disk;  // the user's own files
    unsigned m_refusedUserFiles = 0;
    int m_userFileError = 0;
    std::vector<std::unique_ptr<Library>> m_libraries;
    std::map<std::string, std::shared_ptr<Semaphore>> m_semaphores;  // by name
    std::map<const void*, std::unique_ptr<SemaphoreHandle>> m_semaphoreHandles;
    std::string m_removedOnTermination;
    std::map<std::string, std::string> m_environment;
    std::vector<std::uint32_t> m_sleeps;
    std::function<void(std::uint32_t)> m_sleepHook;
    IoctlObserver m_ioctlObserver;
    std::uint64_t m_clock = 0;
    std::time_t m_wallClockAtSet = SIMULATED_WALL_CLOCK;
    std::uint64_t m_clockAtSet = 0;  // m_clock when the wall clock was set
    bool m_wallClockFollowsSleeps = true;
    unsigned m_nextMajor = 240;
    long m_softDescriptorLimit = -1;  // -1: the host's limits
    long m_hardDescriptorLimit = -1;
    std::unique_ptr<Core::SysMod::ScopedPlatform> m_scope;  // last: installed once all is built
};

}  // namespace Sim
