#include "sim/platform/FileTree.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#include "common/text/Concat.h"

namespace fs = std::filesystem;

namespace Sim {

namespace {

std::string ParentOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos || slash == 0) {
        return "/";
    }
    return path.substr(0, slash);
}

// Splits an absolute path into its components, dropping empty ones and ".".
std::vector<std::string> Components(const std::string& path)
{
    std::vector<std::string> parts;
    std::size_t position = 0;
    while (position <= path.size()) {
        std::size_t slash = path.find('/', position);
        if (slash == std::string::npos) {
            slash = path.size();
        }
        const std::string part = path.substr(position, slash - position);
        if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        position = slash + 1;
    }
    return parts;
}

// The relative form of absolute `target` as seen from folder `from`.
std::string Relative(const std::string& from, const std::string& target)
{
    const std::vector<std::string> base = Components(from);
    const std::vector<std::string> to = Components(target);
    std::size_t common = 0;
    while (common < base.size() && common < to.size() && base[common] == to[common]) {
        ++common;
    }
    std::string relative;
    for (std::size_t i = common; i < base.size(); ++i) {
        relative += relative.empty() ? ".." : "/..";
    }
    for (std::size_t i = common; i < to.size(); ++i) {
        relative += (relative.empty() ? "" : "/") + to[i];
    }
    return relative.empty() ? "." : relative;
}

}  // namespace

FileTree::FileTree()
{
    const char* temporary = std::getenv("TMPDIR");
    std::string pattern = std::string(temporary != nullptr && *temporary != '\0' ? temporary : "/tmp") +
                          "/dravix-sim-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data()) == nullptr) {
        ADD_FAILURE() << "cannot create the simulated file tree under " << pattern;
        return;
    }
    std::error_code error;
    m_root = fs::canonical(buffer.data(), error).string();
    if (error) {
        m_root = buffer.data();
    }
}

FileTree::~FileTree()
{
    RemoveFolder();
}

void FileTree::RemoveFolder()
{
    if (!m_root.empty()) {
        std::error_code error;
        fs::remove_all(m_root, error);
    }
}

std::string FileTree::HostPath(const std::string& path) const
{
    if (path.empty() || path[0] != '/') {
        return Common::Concat({m_root, "/", path});
    }
    return Common::Concat({m_root, path});
}

bool FileTree::FakePath(const std::string& hostPath, std::string& path) const
{
    if (hostPath == m_root) {
        path = "/";
        return true;
    }
    if (hostPath.size() > m_root.size() && hostPath.compare(0, m_root.size(), m_root) == 0 &&
        hostPath[m_root.size()] == '/') {
        path = hostPath.substr(m_root.size());
        return true;
    }
    return false;
}

void FileTree::AddDirectory(const std::string& path)
{
    std::error_code error;
    fs::create_directories(HostPath(path), error);
    if (error) {
        ADD_FAILURE() << "cannot create directory " << path << ": " << error.message();
    }
}

void FileTree::AddFile(const std::string& path, const std::string& contents)
{
    AddDirectory(ParentOf(path));
    std::ofstream file(HostPath(path), std::ios::binary | std::ios::trunc);
    file << contents;
    if (!file) {
        ADD_FAILURE() << "cannot write file " << path;
    }
}

void FileTree::AddSymlink(const std::string& path, const std::string& target)
{
    const std::string parent = ParentOf(path);
    AddDirectory(parent);
    Remove(path);
    const std::string stored = !target.empty() && target[0] == '/' ? Relative(parent, target) : target;
    if (::symlink(stored.c_str(), HostPath(path).c_str()) != 0) {
        ADD_FAILURE() << "cannot create link " << path << " -> " << stored;
    }
}

void FileTree::WriteAt(const std::string& path, unsigned long long offset, const void* data, std::size_t size)
{
    AddDirectory(ParentOf(path));
    const int descriptor = ::open(HostPath(path).c_str(), O_WRONLY | O_CREAT, 0644);
    if (descriptor < 0) {
        ADD_FAILURE() << "cannot open " << path;
        return;
    }
    if (::pwrite(descriptor, data, size, static_cast<off_t>(offset)) != static_cast<ssize_t>(size)) {
        ADD_FAILURE() << "cannot write " << size << " bytes at " << offset << " of " << path;
    }
    ::close(descriptor);
}

void FileTree::Remove(const std::string& path)
{
    std::error_code error;
    fs::remove_all(HostPath(path), error);
}

bool FileTree::Exists(const std::string& path) const
{
    std::error_code error;
    return fs::exists(fs::symlink_status(HostPath(path), error));
}

}  // namespace Sim
