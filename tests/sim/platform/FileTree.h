#pragma once

// A fake file tree in a temporary folder. Tests address it with the real
// absolute paths ("/sys/bus/pci/devices/..."); the folder itself never
// shows: the simulated platform maps every path below it and strips it
// from whatever it hands back. Symbolic links are stored relative, as sysfs
// has them, so resolving them never leaves the tree. The folder is removed
// with the object.
//
// Builder failures (a path that cannot be created) are reported as test
// failures.

#include <mutex>
#include <string>
#include <unordered_map>

namespace Sim {

class FileTree {
public:
    FileTree();
    ~FileTree();
    FileTree(const FileTree&) = delete;
    FileTree& operator=(const FileTree&) = delete;

    // The temporary folder (canonical, no trailing slash).
    const std::string& Root() const { return m_root; }
    // Where `path` lives on the host: the folder followed by the path (a
    // relative path counts from "/").
    std::string HostPath(const std::string& path) const;
    // The fake path of a host path below the folder ("/" for the folder
    // itself); false when it lies outside.
    bool FakePath(const std::string& hostPath, std::string& path) const;

    // Each creates missing parent directories. AddFile replaces a file;
    // AddSymlink stores an absolute target relative to the link's folder.
    void AddDirectory(const std::string& path);
    void AddFile(const std::string& path, const std::string& contents);
    void AddSymlink(const std::string& path, const std::string& target);
    // Writes `size` bytes of `data` at `offset` of a file, creating it (sparse).
    void WriteAt(const std::string& path, unsigned long long offset, const void* data, std::size_t size);
    // Removes a file, link or whole directory; nothing when missing.
    void Remove(const std::string& path);
    bool Exists(const std::string& path) const;
    // Removes the folder with everything in it now, for a process that ends
    // without destroying the tree (a forked child's _exit); the destructor
    // does it otherwise.
    void RemoveFolder();

    // The fake path that `path` resolves to, as the C library's realpath
    // resolves the path's place in the folder: every link followed, ".."
    // taken on what is resolved so far, a name after what is no folder
    // failing with ENOTDIR, a missing one with ENOENT, the 41st link with
    // ELOOP; ENOENT when it would leave the tree. In memory: each entry is
    // asked of the host once (lstat, and readlink of a link) until the tree
    // changes; a path that leaves the folder on its way, or is too long for
    // it, is resolved by the host's realpath.
    bool Resolve(const std::string& path, std::string& resolved) const;
    // Forgets what Resolve learned of the host: for a change of the tree
    // made past the builders (a file the program creates, one it removes).
    void Forget() const;

private:
    // What Resolve learned of one entry (by fake path).
    struct Known {
        int error = 0;  // of its lstat, 0 when it exists
        bool directory = false;
        bool link = false;
        std::string target;  // of a link
    };
    const Known& Learn(const std::string& path) const;
    bool ResolvedByHost(const std::string& path, std::string& resolved) const;

    std::string m_root;
    mutable std::mutex m_knownMutex;
    mutable std::unordered_map<std::string, Known> m_known;
};

}  // namespace Sim
