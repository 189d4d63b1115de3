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

#include "sim/platform/ForwardingPlatform.h"

namespace Sim {

class CountingPlatform : public ForwardingPlatform {
public:
    enum Kind { FILE_READS, LISTINGS, LINKS, STATS, RESOLUTIONS, DEVICE_OPENS, IOCTLS, KINDS };

    struct Figures {
        unsigned long long calls = 0;
        std::map<std::string, unsigned> distinct;  // the calls on each path or node
    };

    explicit CountingPlatform(Core::SysMod::Platform& inner) : ForwardingPlatform(inner) {}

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
        return Inner().Lstat(path, status);
    }
    int Stat(const std::string& path, struct stat& status) override
    {
        Count(STATS, path);
        return Inner().Stat(path, status);
    }
    bool RealPath(const std::string& path, std::string& resolved) override
    {
        Count(RESOLUTIONS, path);
        return Inner().RealPath(path, resolved);
    }
    long ReadLink(const std::string& path, char* buffer, std::size_t size) override
    {
        Count(LINKS, path);
        const long length = Inner().ReadLink(path, buffer, size);
        if (length < 0 && errno == EINVAL) {
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_linksOnNonLinks;
        }
        return length;
    }
    bool ListDirectory(const std::string& path, std::vector<std::string>& names) override
    {
        Count(LISTINGS, path);
        return Inner().ListDirectory(path, names);
    }
    bool ListDirectoryEntries(const std::string& path, std::vector<DirectoryEntry>& entries) override
    {
        Count(LISTINGS, path);
        return Inner().ListDirectoryEntries(path, entries);
    }
    std::FILE* OpenStream(const std::string& path, const char* mode) override
    {
        Count(FILE_READS, path);
        return Inner().OpenStream(path, mode);
    }
    int Open(const std::string& path, int flags) override
    {
        const int descriptor = Inner().Open(path, flags);
        std::lock_guard<std::mutex> lock(m_mutex);
        Figures& opens = m_figures[DEVICE_OPENS];
        ++opens.calls;
        ++opens.distinct[path];
        if (descriptor >= 0) {
            m_paths[descriptor] = path;
        }
        return descriptor;
    }
    int Ioctl(int descriptor, unsigned long request, void* argument) override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            Figures& ioctls = m_figures[IOCTLS];
            ++ioctls.calls;
            const auto path = m_paths.find(descriptor);
            ++ioctls.distinct[path == m_paths.end() ? std::to_string(descriptor) : path->second];
        }
        return Inner().Ioctl(descriptor, request, argument);
    }
    int Fstat(int descriptor, struct stat& status) override
    {
        Count(STATS, "descriptor");
        return Inner().Fstat(descriptor, status);
    }

private:
    void Count(int kind, const std::string& what)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_figures[kind].calls;
        ++m_figures[kind].distinct[what];
    }

    mutable std::mutex m_mutex;
    Figures m_figures[KINDS];
    std::map<int, std::string> m_paths;  // the node each open descriptor names
    unsigned long long m_linksOnNonLinks = 0;
};

}  // namespace Sim
