#pragma once

// The platform of the discovery and pass-through harnesses: a copy, held in
// memory, of a file tree built once with the simulator's builders, so that a
// fuzz run costs no system call. It answers the seam as the simulated
// platform does (paths resolved through relative and absolute links and
// never out of the tree, links below /sys of size 0, directories listed in
// name order, device nodes leading by number to simulated devices, files
// mapped in place (a mapping holds until the file is next written), sleeps
// that cost nothing) and is changed only through its own calls.

#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <set>
#include <unordered_map>
#include <vector>

#include "sim/platform/Device.h"
#include "sim/platform/SimulatedPlatform.h"
#include "sysmod/LinuxPlatform.h"
#include "sysmod/Platform.h"

namespace Fuzz {

class MemoryPlatform final : public Core::SysMod::Platform {
public:
    // Copies the folders, files, links and device nodes `source` holds.
    explicit MemoryPlatform(Sim::SimulatedPlatform& source);

    // --- Changing the tree (parents must exist) -------------------------------
    // A file's content; the file is made when missing.
    void Write(const std::string& path, const std::string& bytes);
    // A link to `target` (absolute, or relative to the link's folder),
    // replacing whatever was at `path`.
    void Link(const std::string& path, const std::string& target);
    void AddDirectory(const std::string& path);
    // The entry and everything below it; nothing when missing.
    void Remove(const std::string& path);
    // The device number of a node, 0 when `path` is no node.
    dev_t NodeNumber(const std::string& path) const;
    // Device number `number` leads to `device` (null: absent, ENXIO).
    void Attach(dev_t number, std::shared_ptr<Sim::Device> device);

    // --- The seam ---------------------------------------------------------------
    int Lstat(const std::string& path, struct stat& status) override;
    int Stat(const std::string& path, struct stat& status) override;
    bool RealPath(const std::string& path, std::string& resolved) override;
    long ReadLink(const std::string& path, char* buffer, std::size_t size) override;
    bool ListDirectory(const std::string& path, std::vector<std::string>& names) override;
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
    void* LoadLibrary(const std::string& path) override;
    void* FindSymbol(void* library, const std::string& name) override;
    int UnloadLibrary(void* library) override;
    // The user's own files: the real disk's, as for the simulated platform.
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
    int SyncUserFile(int descriptor) override;
    int SyncUserFolder(const std::string& folder) override;
    long WriteUserFile(int descriptor, const void* buffer, std::size_t size) override;
    int TruncateUserFile(int descriptor, off_t length) override;
    int RenameUserFile(const std::string& from, const std::string& to) override;
    int RemoveUserFile(const std::string& path) override;
    // No harness takes a lock between processes or writes an output file:
    // semaphores fail with ENOSYS, and no file is removed at a signal.
    void* OpenSemaphore(const std::string& name, int flags, mode_t mode, unsigned value) override;
    int TryWaitSemaphore(void* semaphore) override;
    int PostSemaphore(void* semaphore) override;
    int CloseSemaphore(void* semaphore) override;
    int UnlinkSemaphore(const std::string& name) override;
    void RemoveOnTermination(const std::string& path) override;
    // No variable is set: a run does not depend on the host's environment.
    bool EnvironmentVariable(const std::string& name, std::string& value) override;
    void Sleep(std::uint32_t milliseconds) override;
    std::uint64_t MonotonicMilliseconds() override;
    // A fixed date, so that a run does not depend on when it runs.
    std::time_t WallClock() override;

private:
    enum class Kind { Directory, File, Link, Node };
    struct Entry {
        Kind kind = Kind::Directory;
        std::string content;  // file content, or link target
        mode_t mode = 0;      // of a node
        dev_t number = 0;     // of a node
        std::set<std::string> children;  // of a folder, in name order
    };
    struct Handle {
        std::string path;  // the entry opened (resolved)
        std::shared_ptr<Sim::Device> device;
        std::size_t position = 0;
    };

    // The entry path names after following every link; false and errno
    // (ENOENT, ENOTDIR, ELOOP) otherwise.
    bool Resolve(const std::string& path, std::string& resolved) const;
    // The parent resolved and the last name kept: the entry's own path.
    bool Locate(const std::string& path, std::string& located) const;
    const Entry* Find(const std::string& resolved) const;
    void Describe(const std::string& resolved, const Entry& entry, struct stat& status) const;

    // Puts `entry` at `path`, its folders made when missing; Erase removes
    // an entry and all below it.
    Entry& Insert(const std::string& path, Entry entry);
    void Erase(const std::string& path);

    std::unordered_map<std::string, Entry> m_entries;  // by path, "/" the root
    std::map<dev_t, std::shared_ptr<Sim::Device>> m_devices;
    std::map<int, Handle> m_handles;
    std::set<const void*> m_mappings;  // addresses MapMemory handed out
    Core::SysMod::LinuxPlatform m_disk;  // the user's own files
    int m_nextDescriptor = 1000;
    std::uint64_t m_clock = 0;
};

// The fixed tree of a harness: built once by `build` on a simulated
// platform, then copied into a memory platform that stays installed for the
// rest of the process. Later calls return the same platform.
MemoryPlatform& FixedTree(const std::function<void(Sim::SimulatedPlatform&)>& build = {});

}  // namespace Fuzz
