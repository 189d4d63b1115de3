#pragma once

// A platform that passes every call on to another (installed over it with
// Core::SysMod::ScopedPlatform) and counts the calls into the system seam by
// kind, with the distinct paths (or nodes) each kind touched: how often the
// program walks the system's files and opens device nodes. Calls on the
// user's own files (the report written, an archive checked) are passed on
// uncounted: they are no part of the machine examined.

#include <cerrno>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "sysmod/Platform.h"

namespace Sim {

class CountingPlatform : public Core::SysMod::Platform {
public:
    enum Kind { FILE_READS, LISTINGS, LINKS, STATS, RESOLUTIONS, DEVICE_OPENS, IOCTLS, KINDS };

    struct Figures {
        unsigned long long calls = 0;
        std::map<std::string, unsigned> distinct;  // the calls on each path or node
    };

    explicit CountingPlatform(Core::SysMod::Platform& inner) : m_inner(inner) {}

    static const char* Name(int kind)
    {
        static const char* const names[KINDS] = {"file reads", "listings", "links", "stats",
                                                 "path resolutions", "device opens", "ioctls"};
        return names[kind];
    }

    Figures Of(int kind) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_figures[kind];
    }
    // readlink calls on paths that are no links (EINVAL).
    unsigned long long LinksOnNonLinks() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_linksOnNonLinks;
    }

    int Lstat(const std::string& path, struct stat& status) override
    {
        Count(STATS, path);
        return m_inner.Lstat(path, status);
    }
    int Stat(const std::string& path, struct stat& status) override
    {
        Count(STATS, path);
        return m_inner.Stat(path, status);
    }
    bool RealPath(const std::string& path, std::string& resolved) override
    {
        Count(RESOLUTIONS, path);
        return m_inner.RealPath(path, resolved);
    }
    long ReadLink(const std::string& path, char* buffer, std::size_t size) override
    {
        Count(LINKS, path);
        const long length = m_inner.ReadLink(path, buffer, size);
        if (length < 0 && errno == EINVAL) {
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_linksOnNonLinks;
        }
        return length;
    }
    bool ListDirectory(const std::string& path, std::vector<std::string>& names) override
    {
        Count(LISTINGS, path);
        return m_inner.ListDirectory(path, names);
    }
    bool ListDirectoryEntries(const std::string& path, std::vector<DirectoryEntry>& entries) override
    {
        Count(LISTINGS, path);
        return m_inner.ListDirectoryEntries(path, entries);
    }
    std::FILE* OpenStream(const std::string& path, const char* mode) override
    {
        Count(FILE_READS, path);
        return m_inner.OpenStream(path, mode);
    }
    int MakeNode(const std::string& path, mode_t mode, dev_t device) override
    {
        return m_inner.MakeNode(path, mode, device);
    }
    int Unlink(const std::string& path) override { return m_inner.Unlink(path); }
    int Open(const std::string& path, int flags) override
    {
        const int descriptor = m_inner.Open(path, flags);
        std::lock_guard<std::mutex> lock(m_mutex);
        Figures& opens = m_figures[DEVICE_OPENS];
        ++opens.calls;
        ++opens.distinct[path];
        if (descriptor >= 0) {
            m_paths[descriptor] = path;
        }
        return descriptor;
    }
    int Close(int descriptor) override { return m_inner.Close(descriptor); }
    int Ioctl(int descriptor, unsigned long request, void* argument) override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            Figures& ioctls = m_figures[IOCTLS];
            ++ioctls.calls;
            const auto path = m_paths.find(descriptor);
            ++ioctls.distinct[path == m_paths.end() ? std::to_string(descriptor) : path->second];
        }
        return m_inner.Ioctl(descriptor, request, argument);
    }
    long Read(int descriptor, void* buffer, std::size_t size) override
    {
        return m_inner.Read(descriptor, buffer, size);
    }
    long Write(int descriptor, const void* buffer, std::size_t size) override
    {
        return m_inner.Write(descriptor, buffer, size);
    }
    off_t Seek(int descriptor, off_t offset, int whence) override { return m_inner.Seek(descriptor, offset, whence); }
    int Fstat(int descriptor, struct stat& status) override
    {
        Count(STATS, "descriptor");
        return m_inner.Fstat(descriptor, status);
    }
    const void* MapMemory(int descriptor, std::size_t length, off_t offset) override
    {
        return m_inner.MapMemory(descriptor, length, offset);
    }
    int UnmapMemory(const void* address, std::size_t length) override { return m_inner.UnmapMemory(address, length); }
    void* LoadLibrary(const std::string& path) override { return m_inner.LoadLibrary(path); }
    void* FindSymbol(void* library, const std::string& name) override { return m_inner.FindSymbol(library, name); }
    int UnloadLibrary(void* library) override { return m_inner.UnloadLibrary(library); }
    int StatUserFile(const std::string& path, struct stat& status) override
    {
        return m_inner.StatUserFile(path, status);
    }
    int FstatUserFile(int descriptor, struct stat& status) override
    {
        return m_inner.FstatUserFile(descriptor, status);
    }
    int OpenUserFile(const std::string& path) override { return m_inner.OpenUserFile(path); }
    long ReadUserFileAt(int descriptor, void* buffer, std::size_t size, off_t offset) override
    {
        return m_inner.ReadUserFileAt(descriptor, buffer, size, offset);
    }
    int DuplicateUserFile(int descriptor) override { return m_inner.DuplicateUserFile(descriptor); }
    int CloseUserFile(int descriptor) override { return m_inner.CloseUserFile(descriptor); }
    long UserFileNameLimit(const std::string& folder) override { return m_inner.UserFileNameLimit(folder); }
    int CreateUserTemporaryFile(std::string& name) override { return m_inner.CreateUserTemporaryFile(name); }
    mode_t UserFileCreationMask() override { return m_inner.UserFileCreationMask(); }
    int ChangeUserFileMode(int descriptor, mode_t mode) override
    {
        return m_inner.ChangeUserFileMode(descriptor, mode);
    }
    int SyncUserFile(int descriptor) override { return m_inner.SyncUserFile(descriptor); }
    int RenameUserFile(const std::string& from, const std::string& to) override
    {
        return m_inner.RenameUserFile(from, to);
    }
    int RemoveUserFile(const std::string& path) override { return m_inner.RemoveUserFile(path); }
    void Sleep(std::uint32_t milliseconds) override { m_inner.Sleep(milliseconds); }
    bool SleepUntilWoken(const Common::Synchronization::Wakeup& wakeup, std::uint32_t milliseconds) override
    {
        return m_inner.SleepUntilWoken(wakeup, milliseconds);
    }
    std::uint64_t MonotonicMilliseconds() override { return m_inner.MonotonicMilliseconds(); }
    std::time_t WallClock() override { return m_inner.WallClock(); }

private:
    void Count(int kind, const std::string& what)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_figures[kind].calls;
        ++m_figures[kind].distinct[what];
    }

    Core::SysMod::Platform& m_inner;
    mutable std::mutex m_mutex;
    Figures m_figures[KINDS];
    std::map<int, std::string> m_paths;  // the node each open descriptor names
    unsigned long long m_linksOnNonLinks = 0;
};

}  // namespace Sim
