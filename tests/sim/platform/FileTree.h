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

#include <string>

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

private:
    std::string m_root;
};

}  // namespace Sim
