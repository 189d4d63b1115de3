#pragma once

// What one walk of sysfs, procfs and the other system files has seen. While
// a walk is open, the file-system walker (FMItem and its kin) asks the
// snapshot instead of the platform: each directory is listed once, each
// entry's type comes from its directory's listing when the listing tells it
// (a missing entry of a listed directory does not exist), each path is
// lstat'ed, each link read and each file's first line read at most once,
// and paths are resolved from those answers (only links are read as links).
// Discovery entry points open a walk for their own work; a report operation
// holds one open from its device selection to its end, so that everything
// it reads of the system is read once.
//
// One snapshot serves every thread; it belongs to the platform that was
// installed when it was made, and is made anew when another is installed.

#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "sysmod/Platform.h"

namespace Core {
namespace SysMod {

class FileSystemSnapshot {
public:
    // The snapshot of the open walk; null when no walk is open.
    static std::shared_ptr<FileSystemSnapshot> Current();

    // lstat: 0 and the status, or -1 and errno. An entry known from a
    // listing has only its file type in st_mode (the rest zero).
    int Lstat(const std::string& path, struct stat& status);
    // The directory's entries in the platform's order; false and errno when
    // it cannot be listed.
    bool List(const std::string& path, std::vector<Platform::DirectoryEntry>& entries);
    // The same listing, shared rather than copied (it does not change while
    // the snapshot lives); null and errno when it cannot be listed.
    using Entries = std::shared_ptr<const std::vector<Platform::DirectoryEntry>>;
    Entries ListShared(const std::string& path);
    // Makes the listing of `listed` also the listing of `alias`, another
    // name of the same directory (its resolved path).
    void ShareListing(const std::string& listed, const std::string& alias);
    // The link's target; false and errno when it is no link or cannot be read.
    bool ReadLink(const std::string& path, std::string& target);
    // realpath: the absolute path with every link, "." and ".." resolved;
    // false and errno when a component is missing, not a directory, or the
    // links loop.
    bool RealPath(const std::string& path, std::string& resolved);

    // A text worked out once per walk under `key` (a file's first line, a
    // database lookup): the stored text, or what `work` returns, stored.
    std::string Remembered(const std::string& key, const std::function<std::string()>& work);
    // A whole file's text read once per walk under its path: the stored
    // text, or what `read` returns, stored.
    std::shared_ptr<const std::string> RememberedFile(const std::string& path,
                                                      const std::function<std::string()>& read);

private:
    friend class FileSystemWalk;
    friend void ForgetFileSystemWalk();
    explicit FileSystemSnapshot(std::uint64_t generation) : m_generation(generation) {}

    struct Status {
        int error = 0;  // errno of a failed lstat, else 0
        struct stat status {};
    };
    struct Listing {
        int error = 0;  // errno of a failed listing, else 0
        Entries entries;  // never null
        // Each entry's type by its name (the first entry of a name), made
        // when an entry is first looked up: a folder of thousands of
        // entries is not searched through for each of them.
        std::shared_ptr<std::unordered_map<std::string, unsigned char>> types;
    };
    struct Link {
        int error = 0;
        std::string target;
    };

    // Unlocked forms; the caller holds m_mutex.
    Status StatusOf(const std::string& path);
    Link LinkOf(const std::string& path);
    Listing const& ListingOf(const std::string& path);
    struct Resolution {
        int error = 0;  // errno of a failed resolution, else 0
        std::string path;
        int links = 0;  // the links followed on the way
    };
    bool Resolve(const std::string& path, Resolution& resolution);

    std::uint64_t m_generation;
    std::mutex m_mutex;
    // Hashed: a walk keeps thousands of long paths that share their
    // beginnings, which ordered keys compare again and again.
    std::unordered_map<std::string, Status> m_statuses;
    std::unordered_map<std::string, Listing> m_listings;
    std::unordered_map<std::string, Link> m_links;
    std::unordered_map<std::string, Resolution> m_resolved;
    std::unordered_map<std::string, std::string> m_remembered;
    std::unordered_map<std::string, std::shared_ptr<const std::string>> m_files;
};

// A walk, open for this object's lifetime. Walks nest: the outermost one
// makes the snapshot and its end drops it.
class FileSystemWalk {
public:
    FileSystemWalk() { BeginFileSystemWalk(); }
    ~FileSystemWalk() { EndFileSystemWalk(); }
    FileSystemWalk(const FileSystemWalk&) = delete;
    FileSystemWalk& operator=(const FileSystemWalk&) = delete;

    // The same without an object, for a walk that begins and ends in
    // different places (a report operation).
    static void BeginFileSystemWalk();
    static void EndFileSystemWalk();
};

// The whole of a system file (a mount table), read once per walk while one
// is open; empty when it cannot be read.
std::string ReadSystemFile(const std::string& path);
// The same text, shared rather than copied (a database of megabytes).
std::shared_ptr<const std::string> ReadSharedSystemFile(const std::string& path);

// Texts as one text for FileSystemSnapshot::Remembered (each after its
// length and a colon), and back.
std::string PackTexts(const std::vector<std::string>& texts);
std::vector<std::string> UnpackTexts(const std::string& packed);

// Throws away what the open walk has seen, so that it is read again (after
// a command that may have changed the devices).
void ForgetFileSystemWalk();

}  // namespace SysMod
}  // namespace Core
