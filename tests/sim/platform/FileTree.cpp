/*
 * Builds a directory tree in a fresh temporary folder and translates between its host paths and
 * the absolute paths that tests use. The builder methods empty the shared cache m_known before
 * they change the disk, then write through HostPath. Resolve walks a path name by name, asking
 * Learn about each entry and filling that cache under m_knownMutex. It hands the walk to the
 * host's realpath when a path climbs out of the folder, is too long or meets an absolute link.
 * Whoever changes the folder by other means has to call Forget, since missing entries are
 * remembered too.
 */
#include "sim/platform/FileTree.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string_view>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#include "common/text/Concat.h"

namespace fs = std::filesystem;

namespace Sim {

namespace {

// Gives "/" for "/dev" as well as for a bare name without a slash, because relative paths count
// from the root of the tree.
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
    // The bound includes path.size(), where substr still yields an empty part, so "/a/" ends
    // cleanly with just "a". Names of ".." are kept as they are.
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
    // Drops the leading components both paths share, climbs once for each one left in `from`, then
    // descends into the target. From "/sys/class/net" to "/sys/devices/eth0" only "sys" is shared,
    // which gives "../../devices/eth0".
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
    // mkdtemp overwrites the X characters in place, so it needs a writable, null-terminated copy
    // of the pattern.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data()) == nullptr) {
        ADD_FAILURE() << "cannot create the simulated file tree under " << pattern;
        return;
    }
    std::error_code error;
    // FakePath compares prefixes with what realpath returns. If TMPDIR led through a link, an
    // uncanonical root would never match those results.
    m_root = fs::canonical(buffer.data(), error).string();
    if (error) {
        m_root = buffer.data();
    }
}

FileTree::~FileTree()
{
    RemoveFolder();
}

// Can run twice, once by hand and again from the destructor: removing a folder that is already
// gone does nothing. The root is empty when mkdtemp failed, and then there is nothing to delete.
void FileTree::RemoveFolder()
{
    Forget();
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
    // The character after the prefix must be a slash, or a neighbour such as "/tmp/ab" would count
    // as lying inside "/tmp/a".
    if (hostPath.size() > m_root.size() && hostPath.compare(0, m_root.size(), m_root) == 0 &&
        hostPath[m_root.size()] == '/') {
        path = hostPath.substr(m_root.size());
        return true;
    }
    return false;
}

void FileTree::AddDirectory(const std::string& path)
{
    Forget();
    std::error_code error;
    fs::create_directories(HostPath(path), error);
    if (error) {
        ADD_FAILURE() << "cannot create directory " << path << ": " << error.message();
    }
}

void FileTree::AddFile(const std::string& path, const std::string& contents)
{
    Forget();
    AddDirectory(ParentOf(path));
    std::ofstream file(HostPath(path), std::ios::binary | std::ios::trunc);
    file << contents;
    if (!file) {
        ADD_FAILURE() << "cannot write file " << path;
    }
}

void FileTree::AddSymlink(const std::string& path, const std::string& target)
{
    Forget();
    const std::string parent = ParentOf(path);
    AddDirectory(parent);
    // symlink fails on an existing name, so whatever stands there goes first, a whole directory
    // included.
    Remove(path);
    const std::string stored = !target.empty() && target[0] == '/' ? Relative(parent, target) : target;
    if (::symlink(stored.c_str(), HostPath(path).c_str()) != 0) {
        ADD_FAILURE() << "cannot create link " << path << " -> " << stored;
    }
}

void FileTree::WriteAt(const std::string& path, unsigned long long offset, const void* data, std::size_t size)
{
    Forget();
    AddDirectory(ParentOf(path));
    // Opened without O_TRUNC, so bytes written earlier at other offsets survive and several calls
    // can fill one file piece by piece.
    const int descriptor = ::open(HostPath(path).c_str(), O_WRONLY | O_CREAT, 0644);
    if (descriptor < 0) {
        ADD_FAILURE() << "cannot open " << path;
        return;
    }
    // A short write counts as a failure too, not just -1.
    if (::pwrite(descriptor, data, size, static_cast<off_t>(offset)) != static_cast<ssize_t>(size)) {
        ADD_FAILURE() << "cannot write " << size << " bytes at " << offset << " of " << path;
    }
    ::close(descriptor);
}

void FileTree::Remove(const std::string& path)
{
    Forget();
    std::error_code error;
    fs::remove_all(HostPath(path), error);
}

bool FileTree::Exists(const std::string& path) const
{
    std::error_code error;
    // symlink_status does not follow the last component, so a dangling link exists.
    return fs::exists(fs::symlink_status(HostPath(path), error));
}

// Takes m_knownMutex itself, which is not recursive, so it must not be called while Resolve holds
// that lock.
void FileTree::Forget() const
{
    std::lock_guard<std::mutex> lock(m_knownMutex);
    m_known.clear();
}

// The caller holds m_knownMutex. Failures are stored like successes, so a missing name stays
// missing until Forget. The returned reference survives later insertions, since unordered_map does
// not move its elements, but not a Forget.
const FileTree::Known& FileTree::Learn(const std::string& path) const
{
    const auto found = m_known.find(path);
    if (found != m_known.end()) {
        return found->second;
    }
    Known known;
    struct stat status {};
    const std::string host = HostPath(path);
    if (::lstat(host.c_str(), &status) != 0) {
        known.error = errno;
    } else if (S_ISLNK(status.st_mode)) {
        known.link = true;
        // One byte more than lstat reported: a 5-character target gets 6 bytes, and a readlink
        // that fills all 6 shows that the link has grown since.
        std::string target(static_cast<std::size_t>(status.st_size) + 1, '\0');
        const long length = ::readlink(host.c_str(), target.data(), target.size());
        if (length < 0 || static_cast<std::size_t>(length) >= target.size()) {
            known.error = length < 0 ? errno : EIO;  // changed under us: the host decides
        } else {
            target.resize(static_cast<std::size_t>(length));
            known.target = std::move(target);
        }
    } else {
        known.directory = S_ISDIR(status.st_mode);
    }
    return m_known.emplace(path, std::move(known)).first->second;
}

// Leaves realpath's errno for the caller on failure. It does not touch m_known, so Resolve can
// call it with the lock held.
bool FileTree::ResolvedByHost(const std::string& path, std::string& resolved) const
{
    char buffer[PATH_MAX];
    if (::realpath(HostPath(path).c_str(), buffer) == nullptr) {
        return false;
    }
    if (!FakePath(buffer, resolved)) {
        errno = ENOENT;
        return false;
    }
    return true;
}

// The walk of the C library's realpath over what the tree holds: the text
// still to walk is the path's rest, a link's target put before it; a name
// that is no link (readlink's EINVAL there) must be a folder when anything
// follows it, a trailing slash included.
bool FileTree::Resolve(const std::string& path, std::string& resolved) const
{
    constexpr int MAX_LINKS = 40;
    constexpr std::size_t NAME_LIMIT = 255;
    // Half of PATH_MAX less the root's length. With a PATH_MAX of 4096 and a root of 22
    // characters, paths of up to 2026 characters are walked here and longer ones go to the host.
    const std::size_t lengthLimit = PATH_MAX / 2 > m_root.size() ? PATH_MAX / 2 - m_root.size() : 0;
    if (path.size() > lengthLimit) {
        return ResolvedByHost(path, resolved);
    }
    std::lock_guard<std::mutex> lock(m_knownMutex);
    std::string rest = path;
    std::size_t at = 0;
    std::string current;  // resolved so far, empty: the folder itself
    int links = 0;
    while (at < rest.size()) {
        while (at < rest.size() && rest[at] == '/') {
            ++at;
        }
        const std::size_t end = std::min(rest.find('/', at), rest.size());
        const std::string_view name(rest.data() + at, end - at);
        if (name.empty()) {
            break;
        }
        if (name == ".") {
            at = end;
            continue;
        }
        if (name == "..") {
            if (current.empty()) {
                return ResolvedByHost(path, resolved);  // above the folder
            }
            // Cuts the last name: "/a/b" becomes "/a", and "/a" becomes empty, which stands for
            // the root.
            current.resize(current.rfind('/'));
            at = end;
            continue;
        }
        // Leaves names and paths beyond the limits to the host, so that it decides on the error.
        if (name.size() > NAME_LIMIT || current.size() + name.size() + 1 > lengthLimit) {
            return ResolvedByHost(path, resolved);
        }
        const std::size_t parentSize = current.size();
        current.append(1, '/').append(name);
        const Known& known = Learn(current);
        if (known.error != 0) {
            errno = known.error;
            return false;
        }
        if (known.link) {
            if (++links > MAX_LINKS) {
                errno = ELOOP;
                return false;
            }
            if (!known.target.empty() && known.target[0] == '/') {
                return ResolvedByHost(path, resolved);  // a host path, not the tree's
            }
            // A relative target counts from the link's own folder, so the link's name is taken off
            // again. With "/a/l/x" and l pointing to "../b", current falls back to "/a" and rest
            // becomes "../b/x", ending at "/b/x". `name` views the old rest and must not be used
            // after this.
            current.resize(parentSize);
            rest = known.target + rest.substr(end);
            at = 0;
            continue;
        }
        if (!known.directory && end < rest.size()) {
            errno = ENOTDIR;
            return false;
        }
        at = end;
    }
    resolved = current.empty() ? "/" : current;
    return true;
}

}  // namespace Sim
