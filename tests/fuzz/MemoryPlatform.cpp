/*
 * Answers file-system calls from a map of entries keyed by resolved path, with folder, file, link
 * and device-node entries copied once from a simulated tree. Path calls first turn their argument
 * into a key, through Resolve when the last link is followed or through Locate when it is not, and
 * then look the entry up with Find. Open hands out a descriptor whose handle keeps the key, a read
 * position and perhaps a device, and Read, Seek, Fstat and MapMemory look the entry up again on
 * each call. Failures mostly follow the system call habit: -1, null or false, with the reason in
 * errno. User file calls bypass the map and go to the real disk, and time is a counter that Sleep
 * moves.
 */
#include "MemoryPlatform.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <utility>
#include <vector>

#include "FuzzSupport.h"

namespace fs = std::filesystem;

namespace Fuzz {

namespace {

// Counted over a whole walk, not per name: the 40th link is still followed, the 41st gives ELOOP,
// so a link that leads to itself ends.
constexpr int MAX_LINKS = 40;

// Works on the text alone: "/a/b" gives "/a", while "/a" and a bare "a" both give "/". A relative
// path is therefore taken as starting at the root.
std::string ParentOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos || slash == 0 ? "/" : path.substr(0, slash);
}

// The text after the last slash, so "/a/b/" gives an empty name; Locate relies on that to spot a
// trailing slash.
std::string BaseOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The root is the one folder whose key ends in a slash, so it is joined without a second one;
// "//name" would match no key.
std::string Child(const std::string& folder, const std::string& name)
{
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// Lets a bool method set errno and return false in one statement.
bool Fail(int error)
{
    errno = error;
    return false;
}

// A read-only C stream over a copy of a file's content.
struct Cookie {
    std::string content;
    std::size_t position = 0;
};

// Returns 0 once the position reaches the end, which stdio takes as end of file. The subtraction
// cannot wrap, because CookieSeek keeps the position within the content.
ssize_t CookieRead(void* cookie, char* buffer, std::size_t size)
{
    auto& stream = *static_cast<Cookie*>(cookie);
    const std::size_t count = std::min(size, stream.content.size() - stream.position);
    std::memcpy(buffer, stream.content.data() + stream.position, count);
    stream.position += count;
    return static_cast<ssize_t>(count);
}

int CookieSeek(void* cookie, off64_t* offset, int whence)
{
    auto& stream = *static_cast<Cookie*>(cookie);
    const off64_t base = whence == SEEK_SET ? 0
                         : whence == SEEK_CUR ? static_cast<off64_t>(stream.position)
                                              : static_cast<off64_t>(stream.content.size());
    const off64_t target = base + *offset;
    if (target < 0) {
        errno = EINVAL;
        return -1;
    }
    // Clamped so that the subtraction in CookieRead stays at or above zero.
    stream.position = std::min<std::size_t>(static_cast<std::size_t>(target), stream.content.size());
    *offset = target;
    return 0;
}

// Runs from fclose and frees the copy of the content, which the stream owns from the moment
// OpenStream succeeds.
int CookieClose(void* cookie)
{
    delete static_cast<Cookie*>(cookie);
    return 0;
}

}  // namespace

MemoryPlatform::MemoryPlatform(Sim::SimulatedPlatform& source)
{
    // The root must be present before the first Insert: the recursion that makes missing parents
    // ends there, and Resolve reports "/" without looking it up.
    m_entries.emplace("/", Entry{});
    const fs::path root = source.Tree().Root();
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const std::string path = "/" + it->path().lexically_relative(root).string();
        Entry entry;
        // Asks about the link itself. Following it would copy the target's content in the link's
        // place and lose the link.
        const fs::file_status status = it->symlink_status();
        if (fs::is_symlink(status)) {
            entry.kind = Kind::Link;
            entry.content = fs::read_symlink(it->path()).string();
        } else if (fs::is_directory(status)) {
            entry.kind = Kind::Directory;
        } else if (const dev_t number = source.NodeNumber(path); number != 0) {
            entry.kind = Kind::Node;
            entry.mode = S_IFCHR | 0600;
            entry.number = number;
        } else {
            entry.kind = Kind::File;
            std::ifstream file(it->path(), std::ios::binary);
            std::ostringstream bytes;
            bytes << file.rdbuf();
            entry.content = bytes.str();
        }
        Insert(path, std::move(entry));
    }
}

// Keeps the rule the other methods build on: an entry's parent is in the map and lists its name.
// Inserting "/a/b/c" into a tree that holds only the root first makes "/a/b", which in turn makes
// "/a".
MemoryPlatform::Entry& MemoryPlatform::Insert(const std::string& path, Entry entry)
{
    if (path != "/") {
        const std::string parent = ParentOf(path);
        if (m_entries.find(parent) == m_entries.end()) {
            Insert(parent, Entry{});
        }
        m_entries[parent].children.insert(BaseOf(path));
    }
    Entry& stored = m_entries[path];
    // Carries over the names already listed under this path, so putting a folder in place of a
    // folder does not cut off what lies below it. Callers that want a fresh entry call Erase
    // first.
    entry.children.merge(stored.children);
    stored = std::move(entry);
    return stored;
}

// Removes children before their folder, so no entry is left without a parent. A missing path and
// the root are left alone.
void MemoryPlatform::Erase(const std::string& path)
{
    const auto found = m_entries.find(path);
    if (found == m_entries.end() || path == "/") {
        return;
    }
    // A copy, because each recursive call takes its own name out of this entry's set, which would
    // disturb a loop running over the set itself.
    const std::set<std::string> children = found->second.children;
    for (const std::string& child : children) {
        Erase(Child(path, child));
    }
    m_entries.erase(path);
    m_entries[ParentOf(path)].children.erase(BaseOf(path));
}

// The path is used as a key exactly as given: no link is followed and no ".." is worked out. A
// link at the path is replaced by a file, not written through, and a folder there goes with
// everything below it.
void MemoryPlatform::Write(const std::string& path, const std::string& bytes)
{
    const auto found = m_entries.find(path);
    // An existing file is changed in place, so descriptors open on it see the new bytes at their
    // old positions.
    if (found != m_entries.end() && found->second.kind == Kind::File) {
        found->second.content = bytes;
        return;
    }
    Entry entry;
    entry.kind = Kind::File;
    entry.content = bytes;
    Erase(path);
    Insert(path, std::move(entry));
}

void MemoryPlatform::Link(const std::string& path, const std::string& target)
{
    // Without this, Insert would hand the children of a replaced folder on to the link.
    Erase(path);
    Entry entry;
    entry.kind = Kind::Link;
    entry.content = target;
    Insert(path, std::move(entry));
}

void MemoryPlatform::AddDirectory(const std::string& path)
{
    // An entry of whatever kind that is already there stays as it is.
    if (m_entries.find(path) == m_entries.end()) {
        Insert(path, Entry{});
    }
}

void MemoryPlatform::Remove(const std::string& path)
{
    Erase(path);
}

// Links are followed, so a link to a node gives that node's number.
dev_t MemoryPlatform::NodeNumber(const std::string& path) const
{
    std::string resolved;
    const Entry* entry = Resolve(path, resolved) ? Find(resolved) : nullptr;
    return entry != nullptr && entry->kind == Kind::Node ? entry->number : 0;
}

// Affects later opens only: a handle shares ownership of the device it was opened on and keeps
// using it after the number is attached to another.
void MemoryPlatform::Attach(dev_t number, std::shared_ptr<Sim::Device> device)
{
    m_devices[number] = std::move(device);
}

// An exact lookup of a key. The pointer survives the insertion of other entries, as an
// unordered_map does not move its elements, but not the removal of this one.
const MemoryPlatform::Entry* MemoryPlatform::Find(const std::string& resolved) const
{
    const auto found = m_entries.find(resolved);
    return found == m_entries.end() ? nullptr : &found->second;
}

// Walks the names of `path` one by one, a link's target taking its place;
// the names are views into `path` and into the links' targets, which do not
// change during the walk, and the walk's lists are the thread's own, kept
// from walk to walk: a walk allocates at most the resolved path.
bool MemoryPlatform::Resolve(const std::string& path, std::string& resolved) const
{
    if (path.empty()) {
        return Fail(ENOENT);
    }
    thread_local std::vector<std::string_view> todo;  // the names still to walk, last first
    thread_local std::string current;                 // empty: the root
    todo.clear();
    current.clear();
    // Adds the names of a text on top of those still waiting. Empty names and "." are dropped, so
    // "a//./b" counts as "a", "b".
    auto push = [](std::string_view text) {
        const std::size_t first = todo.size();
        std::size_t position = 0;
        while (position <= text.size()) {
            const std::size_t slash = std::min(text.find('/', position), text.size());
            const std::string_view name = text.substr(position, slash - position);
            if (!name.empty() && name != ".") {
                todo.push_back(name);
            }
            position = slash + 1;
        }
        // Only the names just added are turned round, so that the first of them is popped next and
        // the older ones keep their order below.
        std::reverse(todo.begin() + static_cast<std::ptrdiff_t>(first), todo.end());
    };
    push(path);
    int links = 0;
    while (!todo.empty()) {
        const std::string_view name = todo.back();
        todo.pop_back();
        if (name == "..") {
            // Cuts the last name: "/a/b" becomes "/a" and "/a" becomes empty. At the root it
            // changes nothing, which keeps a walk from leaving the tree. Links in `current` are
            // already replaced, so this is the true parent.
            current.resize(current.empty() ? 0 : current.rfind('/'));
            continue;
        }
        const std::size_t mark = current.size();
        current += '/';
        current += name;
        const Entry* entry = Find(current);
        if (entry == nullptr) {
            return Fail(ENOENT);
        }
        if (entry->kind == Kind::Link) {
            if (++links > MAX_LINKS) {
                return Fail(ELOOP);
            }
            // An absolute target starts again at the root; a relative one goes on from the folder
            // that holds the link, whose length is `mark`.
            current.resize(!entry->content.empty() && entry->content[0] == '/' ? 0 : mark);
            push(entry->content);
            continue;
        }
        // A file or node may end a path but not be walked through. The last name is not checked
        // here, so callers that need a certain kind test it themselves.
        if (!todo.empty() && entry->kind != Kind::Directory) {
            return Fail(ENOTDIR);
        }
    }
    if (current.empty()) {
        resolved = "/";
    } else {
        resolved = current;
    }
    return true;
}

// Success does not mean the entry exists, only that its folder does: MakeNode needs the key of an
// entry still to be made, and the other callers check with Find.
bool MemoryPlatform::Locate(const std::string& path, std::string& located) const
{
    if (path.empty()) {
        return Fail(ENOENT);
    }
    const std::string base = BaseOf(path);
    // These endings name no entry of their own that could be kept unfollowed, so the whole path is
    // resolved and must exist.
    if (base.empty() || base == "." || base == "..") {
        return Resolve(path, located);
    }
    std::string folder;
    if (!Resolve(ParentOf(path), folder)) {
        return false;
    }
    const Entry* parent = Find(folder);
    // Resolve accepts a file as the end of a path, so the folder's kind has to be tested here.
    if (parent == nullptr || parent->kind != Kind::Directory) {
        return Fail(ENOTDIR);
    }
    located = Child(folder, base);
    return true;
}

void MemoryPlatform::Describe(const std::string& resolved, const Entry& entry, struct stat& status) const
{
    status = {};
    status.st_dev = 0xF0;
    // Derived from the key, so all paths and descriptors that lead to one entry report the same
    // inode number during a run.
    status.st_ino = std::hash<std::string>()(resolved);
    status.st_nlink = 1;
    switch (entry.kind) {
    case Kind::Directory:
        status.st_mode = S_IFDIR | 0755;
        status.st_size = 4096;
        break;
    case Kind::File:
        status.st_mode = S_IFREG | 0644;
        status.st_size = static_cast<off_t>(entry.content.size());
        break;
    case Kind::Link: {
        status.st_mode = S_IFLNK | 0777;
        // sysfs reports its links with size 0.
        const bool sysfs = resolved.compare(0, 5, "/sys/") == 0;
        status.st_size = sysfs ? 0 : static_cast<off_t>(entry.content.size());
        break;
    }
    case Kind::Node:
        // Holds the type bits as well as the permissions, as stored by the constructor or
        // MakeNode.
        status.st_mode = entry.mode;
        status.st_rdev = entry.number;
        break;
    }
}

// Describes a link itself, not its target. Locate can succeed for a name that is not there, hence
// the separate ENOENT.
int MemoryPlatform::Lstat(const std::string& path, struct stat& status)
{
    std::string located;
    if (!Locate(path, located)) {
        return -1;
    }
    const Entry* entry = Find(located);
    if (entry == nullptr) {
        errno = ENOENT;
        return -1;
    }
    Describe(located, *entry, status);
    return 0;
}

int MemoryPlatform::Stat(const std::string& path, struct stat& status)
{
    std::string resolved;
    if (!Resolve(path, resolved)) {
        return -1;
    }
    // Find cannot give null here: Resolve succeeds only for a key in the map. The same holds
    // wherever Find follows a successful Resolve.
    Describe(resolved, *Find(resolved), status);
    return 0;
}

bool MemoryPlatform::RealPath(const std::string& path, std::string& resolved)
{
    std::string found;
    if (!Resolve(path, found)) {
        return false;
    }
    resolved = found;
    return true;
}

// As with readlink, no terminating zero is written and a long target is cut: 12 bytes into a
// buffer of 8 gives 8. The caller must use the returned count.
long MemoryPlatform::ReadLink(const std::string& path, char* buffer, std::size_t size)
{
    std::string located;
    if (!Locate(path, located)) {
        return -1;
    }
    const Entry* entry = Find(located);
    if (entry == nullptr || entry->kind != Kind::Link) {
        errno = entry == nullptr ? ENOENT : EINVAL;
        return -1;
    }
    const std::size_t count = std::min(size, entry->content.size());
    std::memcpy(buffer, entry->content.data(), count);
    return static_cast<long>(count);
}

// `names` is emptied first and so is empty after a failure too. "." and ".." are not listed.
bool MemoryPlatform::ListDirectory(const std::string& path, std::vector<std::string>& names)
{
    names.clear();
    std::string resolved;
    if (!Resolve(path, resolved)) {
        return false;
    }
    if (Find(resolved)->kind != Kind::Directory) {
        return Fail(ENOTDIR);
    }
    const std::set<std::string>& children = Find(resolved)->children;
    names.assign(children.begin(), children.end());
    return true;
}

std::FILE* MemoryPlatform::OpenStream(const std::string& path, const char* mode)
{
    // Refuses each mode that could write, "r+" included; "r" and "rb" pass.
    if (std::strpbrk(mode, "wa+") != nullptr) {
        errno = EROFS;
        return nullptr;
    }
    std::string resolved;
    if (!Resolve(path, resolved)) {
        return nullptr;
    }
    const Entry* entry = Find(resolved);
    if (entry->kind != Kind::File) {
        errno = entry->kind == Kind::Directory ? EISDIR : ENXIO;
        return nullptr;
    }
    // The stream reads its own copy, so a later Write or Remove does not change what an open
    // stream gives.
    auto* cookie = new Cookie{entry->content, 0};
    std::FILE* stream = ::fopencookie(cookie, "r", cookie_io_functions_t{CookieRead, nullptr, CookieSeek, CookieClose});
    if (stream == nullptr) {
        // With no stream there is no fclose to run CookieClose, so the cookie is freed here.
        delete cookie;
    }
    return stream;
}

int MemoryPlatform::MakeNode(const std::string& path, mode_t mode, dev_t device)
{
    if (!S_ISCHR(mode) && !S_ISBLK(mode)) {
        errno = EINVAL;
        return -1;
    }
    std::string located;
    if (!Locate(path, located)) {
        return -1;
    }
    // The last name is not followed, so a link already at the path gives EEXIST even when its
    // target is missing.
    if (Find(located) != nullptr) {
        errno = EEXIST;
        return -1;
    }
    Entry entry;
    entry.kind = Kind::Node;
    entry.mode = mode;
    entry.number = device;
    Insert(located, std::move(entry));
    return 0;
}

// A link is removed itself and its target stays. Folders are refused, so Erase removes just one
// entry here.
int MemoryPlatform::Unlink(const std::string& path)
{
    std::string located;
    if (!Locate(path, located)) {
        return -1;
    }
    const Entry* entry = Find(located);
    if (entry == nullptr || entry->kind == Kind::Directory) {
        errno = entry == nullptr ? ENOENT : EISDIR;
        return -1;
    }
    Erase(located);
    return 0;
}

int MemoryPlatform::Open(const std::string& path, int flags)
{
    std::string resolved;
    if (!Resolve(path, resolved)) {
        return -1;
    }
    const Entry* entry = Find(resolved);
    Handle handle;
    // The handle keeps the key and not the entry pointer, so an entry removed while open is found
    // missing by later calls instead of being reached through a stale pointer.
    handle.path = std::move(resolved);
    if (entry->kind == Kind::Directory) {
        errno = EISDIR;
        return -1;
    }
    if (entry->kind == Kind::Node) {
        const auto device = m_devices.find(entry->number);
        if (device == m_devices.end() || !device->second) {
            errno = ENXIO;
            return -1;
        }
        // Devices report failure as a negative error number, turned here into errno and -1: -16
        // becomes errno 16. No descriptor is used up when the open fails.
        const int opened = device->second->HandleOpen(flags);
        if (opened < 0) {
            errno = -opened;
            return -1;
        }
        handle.device = device->second;
    }
    // Numbers count up from the starting value and are not given out again after Close, so a stale
    // descriptor gives EBADF instead of reaching a newer handle.
    const int descriptor = m_nextDescriptor++;
    m_handles[descriptor] = std::move(handle);
    return descriptor;
}

int MemoryPlatform::Close(int descriptor)
{
    const auto handle = m_handles.find(descriptor);
    if (handle == m_handles.end()) {
        errno = EBADF;
        return -1;
    }
    // Matches the HandleOpen made in Open; handles of plain files have no device to tell.
    if (handle->second.device) {
        handle->second.device->HandleClose();
    }
    m_handles.erase(handle);
    return 0;
}

// Only handles with a device take requests; a plain file gives ENOTTY. The request is narrowed to
// 32 bits for the device, and a result of zero or more is passed on unchanged.
int MemoryPlatform::Ioctl(int descriptor, unsigned long request, void* argument)
{
    const auto handle = m_handles.find(descriptor);
    if (handle == m_handles.end()) {
        errno = EBADF;
        return -1;
    }
    if (!handle->second.device) {
        errno = ENOTTY;
        return -1;
    }
    const int result = handle->second.device->HandleIoctl(static_cast<std::uint32_t>(request), argument);
    if (result < 0) {
        errno = -result;
        return -1;
    }
    return result;
}

// Reads plain files only. An unknown descriptor gives EBADF; a node, or a file removed since it
// was opened, gives EINVAL.
long MemoryPlatform::Read(int descriptor, void* buffer, std::size_t size)
{
    const auto handle = m_handles.find(descriptor);
    const Entry* entry = handle == m_handles.end() ? nullptr : Find(handle->second.path);
    if (entry == nullptr || entry->kind != Kind::File) {
        errno = handle == m_handles.end() ? EBADF : EINVAL;
        return -1;
    }
    std::size_t& position = handle->second.position;
    // Seek may leave the position past the end, where the subtraction would wrap, so that case
    // reads 0 bytes. With 10 bytes of content, a read of 4 at position 8 gives 2.
    const std::size_t count = position < entry->content.size() ? std::min(size, entry->content.size() - position) : 0;
    std::memcpy(buffer, entry->content.data() + position, count);
    position += count;
    return static_cast<long>(count);
}

// File content can be changed only through the other Write, which takes a path, so this one fails
// for any descriptor.
long MemoryPlatform::Write(int, const void*, std::size_t)
{
    errno = EBADF;
    return -1;
}

off_t MemoryPlatform::Seek(int descriptor, off_t offset, int whence)
{
    const auto handle = m_handles.find(descriptor);
    const Entry* entry = handle == m_handles.end() ? nullptr : Find(handle->second.path);
    if (entry == nullptr) {
        errno = EBADF;
        return -1;
    }
    // A `whence` other than SEEK_SET and SEEK_CUR counts from the end: offset -4 in a file of 10
    // bytes gives 6. Positions past the end are accepted, those before the start are not.
    const off_t base = whence == SEEK_SET ? 0
                       : whence == SEEK_CUR ? static_cast<off_t>(handle->second.position)
                                            : static_cast<off_t>(entry->content.size());
    if (base + offset < 0) {
        errno = EINVAL;
        return -1;
    }
    handle->second.position = static_cast<std::size_t>(base + offset);
    return base + offset;
}

int MemoryPlatform::Fstat(int descriptor, struct stat& status)
{
    const auto handle = m_handles.find(descriptor);
    const Entry* entry = handle == m_handles.end() ? nullptr : Find(handle->second.path);
    if (entry == nullptr) {
        errno = EBADF;
        return -1;
    }
    Describe(handle->second.path, *entry, status);
    return 0;
}

// Hands out a pointer into the entry's own string, without a copy. It does not depend on the
// descriptor staying open, but removing the file ends it.
const void* MemoryPlatform::MapMemory(int descriptor, std::size_t length, off_t offset)
{
    const auto handle = m_handles.find(descriptor);
    const Entry* entry = handle == m_handles.end() ? nullptr : Find(handle->second.path);
    if (entry == nullptr || entry->kind != Kind::File) {
        errno = handle == m_handles.end() ? EBADF : ENODEV;
        return nullptr;
    }
    // The offset is checked before it is subtracted, so neither the subtraction nor a sum of
    // offset and length can wrap. With 100 bytes and offset 60, length 40 passes and 41 gives
    // ENXIO.
    if (length == 0 || offset < 0 || static_cast<std::size_t>(offset) > entry->content.size() ||
        length > entry->content.size() - static_cast<std::size_t>(offset)) {
        errno = ENXIO;
        return nullptr;
    }
    const void* address = entry->content.data() + offset;
    m_mappings.insert(address);
    return address;
}

// Frees nothing, as the bytes belong to the entry; it only checks that the address is one
// MapMemory returned. The length is not looked at.
int MemoryPlatform::UnmapMemory(const void* address, std::size_t)
{
    if (m_mappings.erase(address) == 0) {
        errno = EINVAL;
        return -1;
    }
    return 0;
}

// No library can be loaded here: callers get null, and so does any symbol lookup.
void* MemoryPlatform::LoadLibrary(const std::string&)
{
    return nullptr;
}

void* MemoryPlatform::FindSymbol(void*, const std::string&)
{
    return nullptr;
}

int MemoryPlatform::UnloadLibrary(void*)
{
    return 0;
}

// From here on the user file calls go straight to the disk platform. Their descriptors are its own
// and are unknown to m_handles, so they must not be mixed with those from Open.
int MemoryPlatform::StatUserFile(const std::string& path, struct stat& status)
{
    return m_disk.StatUserFile(path, status);
}

int MemoryPlatform::FstatUserFile(int descriptor, struct stat& status)
{
    return m_disk.FstatUserFile(descriptor, status);
}

int MemoryPlatform::LstatUserFile(const std::string& path, struct stat& status)
{
    return m_disk.LstatUserFile(path, status);
}

int MemoryPlatform::OpenUserFile(const std::string& path)
{
    return m_disk.OpenUserFile(path);
}

long MemoryPlatform::ReadUserFileAt(int descriptor, void* buffer, std::size_t size, off_t offset)
{
    return m_disk.ReadUserFileAt(descriptor, buffer, size, offset);
}

int MemoryPlatform::DuplicateUserFile(int descriptor)
{
    return m_disk.DuplicateUserFile(descriptor);
}

int MemoryPlatform::CloseUserFile(int descriptor)
{
    return m_disk.CloseUserFile(descriptor);
}

long MemoryPlatform::UserFileNameLimit(const std::string& folder)
{
    return m_disk.UserFileNameLimit(folder);
}

int MemoryPlatform::CreateUserTemporaryFile(std::string& name)
{
    return m_disk.CreateUserTemporaryFile(name);
}

mode_t MemoryPlatform::UserFileCreationMask()
{
    return m_disk.UserFileCreationMask();
}

int MemoryPlatform::ChangeUserFileMode(int descriptor, mode_t mode)
{
    return m_disk.ChangeUserFileMode(descriptor, mode);
}

int MemoryPlatform::SyncUserFile(int descriptor)
{
    return m_disk.SyncUserFile(descriptor);
}

int MemoryPlatform::TruncateUserFile(int descriptor, off_t length)
{
    return m_disk.TruncateUserFile(descriptor, length);
}

int MemoryPlatform::SyncUserFolder(const std::string& folder)
{
    return m_disk.SyncUserFolder(folder);
}

long MemoryPlatform::WriteUserFile(int descriptor, const void* buffer, std::size_t size)
{
    return m_disk.WriteUserFile(descriptor, buffer, size);
}

int MemoryPlatform::RenameUserFile(const std::string& from, const std::string& to)
{
    return m_disk.RenameUserFile(from, to);
}

int MemoryPlatform::RemoveUserFile(const std::string& path)
{
    return m_disk.RemoveUserFile(path);
}

void* MemoryPlatform::OpenSemaphore(const std::string&, int, mode_t, unsigned)
{
    errno = ENOSYS;
    return nullptr;
}

int MemoryPlatform::TryWaitSemaphore(void*)
{
    errno = ENOSYS;
    return -1;
}

int MemoryPlatform::PostSemaphore(void*)
{
    errno = ENOSYS;
    return -1;
}

int MemoryPlatform::CloseSemaphore(void*)
{
    errno = ENOSYS;
    return -1;
}

int MemoryPlatform::UnlinkSemaphore(const std::string&)
{
    errno = ENOSYS;
    return -1;
}

void MemoryPlatform::RemoveOnTermination(const std::string&) {}

// Leaves the value argument untouched.
bool MemoryPlatform::EnvironmentVariable(const std::string&, std::string&)
{
    return false;
}

// Returns at once and moves the clock that MonotonicMilliseconds reads, so a loop that sleeps
// until a deadline still ends: two sleeps of 250 move it on by 500.
void MemoryPlatform::Sleep(std::uint32_t milliseconds)
{
    m_clock += milliseconds;
}

std::uint64_t MemoryPlatform::MonotonicMilliseconds()
{
    return m_clock;
}

// Does not follow Sleep; only the monotonic clock moves.
std::time_t MemoryPlatform::WallClock()
{
    return 1767225600;  // 2026-01-01 00:00:00 UTC
}

// One platform is shared by all callers, so changes a run makes to the tree are still there for
// the next.
MemoryPlatform& FixedTree(const std::function<void(Sim::SimulatedPlatform&)>& build)
{
    // Runs on the first call only, so a `build` passed later is ignored. The simulated platform
    // can go at the end of the lambda because the constructor copies its tree. The result is never
    // deleted and so outlives `installed`, whose destructor runs at process exit.
    static MemoryPlatform* platform = [&build] {
        Sim::SimulatedPlatform simulated;
        if (build) {
            build(simulated);
        }
        return new MemoryPlatform(simulated);
    }();
    static Core::SysMod::ScopedPlatform installed(*platform);
    return *platform;
}

}  // namespace Fuzz
