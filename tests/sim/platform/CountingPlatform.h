#pragma once

// A platform that passes every call on to another (installed over it with
// Core::SysMod::ScopedPlatform) and counts the calls into the system seam by
// kind, with the distinct paths (or nodes) each kind touched: how often the
// program walks the system's files and opens device nodes. Calls on the
// user's own files (the report written, an archive checked) are passed on
// uncounted: they are no part of the machine examined.
//
// What it sees goes to a tally of its own, or to the events given, so that
// a benchmark can keep the tally in another process than the program's.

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

    // What the platform sees: a call of a kind (not an open or an ioctl) on
    // a path; an open of a path (its descriptor, negative when it failed);
    // an ioctl on a descriptor; a readlink of what is no link (EINVAL).
    class Events {
    public:
        virtual ~Events() = default;
        virtual void Called(int kind, const std::string& what) = 0;
        virtual void Opened(int descriptor, const std::string& path) = 0;
        virtual void Ioctl(int descriptor) = 0;
        virtual void LinkOnNonLink() = 0;
    };

    // The events counted: the calls of each kind on each path, an ioctl on
    // the path its descriptor was opened on (else the descriptor's number).
    class Tally final : public Events {
    public:
        void Called(int kind, const std::string& what) override
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_figures[kind].calls;
            ++m_figures[kind].distinct[what];
        }
        void Opened(int descriptor, const std::string& path) override
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            Figures& opens = m_figures[DEVICE_OPENS];
            ++opens.calls;
            ++opens.distinct[path];
            if (descriptor >= 0) {
                m_paths[descriptor] = path;
            }
        }
        void Ioctl(int descriptor) override
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            Figures& ioctls = m_figures[IOCTLS];
            ++ioctls.calls;
            const auto path = m_paths.find(descriptor);
            ++ioctls.distinct[path == m_paths.end() ? std::to_string(descriptor) : path->second];
        }
        void LinkOnNonLink() override
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_linksOnNonLinks;
        }

        Figures Of(int kind) const
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            return m_figures[kind];
        }
        unsigned long long LinksOnNonLinks() const
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            return m_linksOnNonLinks;
        }

    private:
        mutable std::mutex m_mutex;
        Figures m_figures[KINDS];
        std::map<int, std::string> m_paths;  // the node each open descriptor names
        unsigned long long m_linksOnNonLinks = 0;
    };

    explicit CountingPlatform(Core::SysMod::Platform& inner) : ForwardingPlatform(inner) {}
    CountingPlatform(Core::SysMod::Platform& inner, Events& events) : ForwardingPlatform(inner), m_events(events) {}

    static const char* Name(int kind)
    {
        static const char* const names[KINDS] = {"file reads", "listings", "links", "stats",
                                                 "path resolutions", "device opens", "ioctls"};
        return names[kind];
    }

    // The own tally's (empty when the events go elsewhere).
    Figures Of(int kind) const { return m_tally.Of(kind); }
    unsigned long long LinksOnNonLinks() const { return m_tally.LinksOnNonLinks(); }

    int Lstat(const std::string& path, struct stat& status) override
    {
        m_events.Called(STATS, path);
        return Inner().Lstat(path, status);
    }
    int Stat(const std::string& path, struct stat& status) override
    {
        m_events.Called(STATS, path);
        return Inner().Stat(path, status);
    }
    bool RealPath(const std::string& path, std::string& resolved) override
    {
        m_events.Called(RESOLUTIONS, path);
        return Inner().RealPath(path, resolved);
    }
    long ReadLink(const std::string& path, char* buffer, std::size_t size) override
    {
        m_events.Called(LINKS, path);
        const long length = Inner().ReadLink(path, buffer, size);
        if (length < 0 && errno == EINVAL) {
            m_events.LinkOnNonLink();
            errno = EINVAL;
        }
        return length;
    }
    bool ListDirectory(const std::string& path, std::vector<std::string>& names) override
    {
        m_events.Called(LISTINGS, path);
        return Inner().ListDirectory(path, names);
    }
    bool ListDirectoryEntries(const std::string& path, std::vector<DirectoryEntry>& entries) override
    {
        m_events.Called(LISTINGS, path);
        return Inner().ListDirectoryEntries(path, entries);
    }
    std::FILE* OpenStream(const std::string& path, const char* mode) override
    {
        m_events.Called(FILE_READS, path);
        return Inner().OpenStream(path, mode);
    }
    int Open(const std::string& path, int flags) override
    {
        const int descriptor = Inner().Open(path, flags);
        const int error = errno;
        m_events.Opened(descriptor, path);
        errno = error;
        return descriptor;
    }
    int Ioctl(int descriptor, unsigned long request, void* argument) override
    {
        m_events.Ioctl(descriptor);
        return Inner().Ioctl(descriptor, request, argument);
    }
    int Fstat(int descriptor, struct stat& status) override
    {
        m_events.Called(STATS, "descriptor");
        return Inner().Fstat(descriptor, status);
    }

private:
    Tally m_tally;
    Events& m_events = m_tally;
};

}  // namespace Sim
