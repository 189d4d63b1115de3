#include "sysmod/sysfs/FileSystemSnapshot.h"

#include <dirent.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace Core {
namespace SysMod {

namespace {

constexpr int MAX_LINKS = 40;  // as the kernel allows in one resolution

std::mutex g_walkMutex;
int g_walkDepth = 0;
std::shared_ptr<FileSystemSnapshot> g_snapshot;

mode_t ModeOf(unsigned char type)
{
    switch (type) {
    case DT_DIR:
        return S_IFDIR;
    case DT_LNK:
        return S_IFLNK;
    case DT_REG:
        return S_IFREG;
    case DT_CHR:
        return S_IFCHR;
    case DT_BLK:
        return S_IFBLK;
    case DT_FIFO:
        return S_IFIFO;
    case DT_SOCK:
        return S_IFSOCK;
    default:
        return 0;
    }
}

// "/a/b" for "/a/b/c"; "/" for "/a".
std::string Parent(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == 0 || slash == std::string::npos ? std::string("/") : path.substr(0, slash);
}

std::string Child(const std::string& folder, const std::string& name)
{
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// The path's components, without empty ones.
std::vector<std::string> Components(const std::string& path)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::size_t end = slash == std::string::npos ? path.size() : slash;
        if (end > start) {
            parts.push_back(path.substr(start, end - start));
        }
        start = end + 1;
    }
    return parts;
}

}  // namespace

std::shared_ptr<FileSystemSnapshot> FileSystemSnapshot::Current()
{
    std::lock_guard<std::mutex> lock(g_walkMutex);
    if (g_walkDepth == 0) {
        return nullptr;
    }
    const std::uint64_t generation = Platform::Generation();
    if (!g_snapshot || g_snapshot->m_generation != generation) {
        g_snapshot.reset(new FileSystemSnapshot(generation));
    }
    return g_snapshot;
}

void FileSystemWalk::BeginFileSystemWalk()
{
    std::lock_guard<std::mutex> lock(g_walkMutex);
    ++g_walkDepth;
}

void FileSystemWalk::EndFileSystemWalk()
{
    std::lock_guard<std::mutex> lock(g_walkMutex);
    if (g_walkDepth > 0 && --g_walkDepth == 0) {
        g_snapshot.reset();
    }
}

void ForgetFileSystemWalk()
{
    std::lock_guard<std::mutex> lock(g_walkMutex);
    g_snapshot.reset();
}

FileSystemSnapshot::Status FileSystemSnapshot::StatusOf(const std::string& path)
{
    const auto known = m_statuses.find(path);
    if (known != m_statuses.end()) {
        return known->second;
    }
    Status status;
    // What the folder's listing said, when it was listed.
    const std::string name = path.substr(path.rfind('/') + 1);
    const bool plainName = path.size() > 1 && path[0] == '/' && !name.empty() && name != "." && name != "..";
    const auto listing = plainName ? m_listings.find(Parent(path)) : m_listings.end();
    bool told = false;
    if (listing != m_listings.end() && listing->second.error == 0) {
        auto& types = listing->second.types;
        if (!types) {
            types = std::make_shared<std::unordered_map<std::string, unsigned char>>();
            for (const Platform::DirectoryEntry& entry : *listing->second.entries) {
                types->emplace(entry.name, entry.type);
            }
        }
        status.error = ENOENT;
        told = true;
        const auto entry = types->find(name);
        if (entry != types->end()) {
            status.error = 0;
            status.status.st_mode = ModeOf(entry->second);
            told = status.status.st_mode != 0;
        }
    }
    if (!told) {
        status = Status();
        errno = 0;
        if (Platform::Current().Lstat(path, status.status) != 0) {
            status.error = errno != 0 ? errno : ENOENT;
        }
    }
    m_statuses[path] = status;
    return status;
}

int FileSystemSnapshot::Lstat(const std::string& path, struct stat& status)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const Status known = StatusOf(path);
    if (known.error != 0) {
        errno = known.error;
        return -1;
    }
    status = known.status;
    return 0;
}

FileSystemSnapshot::Listing const& FileSystemSnapshot::ListingOf(const std::string& path)
{
    auto known = m_listings.find(path);
    if (known == m_listings.end()) {
        Listing listing;
        std::vector<Platform::DirectoryEntry> entries;
        errno = 0;
        if (!Platform::Current().ListDirectoryEntries(path, entries)) {
            listing.error = errno != 0 ? errno : EIO;
        }
        listing.entries = std::make_shared<const std::vector<Platform::DirectoryEntry>>(std::move(entries));
        known = m_listings.emplace(path, std::move(listing)).first;
    }
    return known->second;
}

bool FileSystemSnapshot::List(const std::string& path, std::vector<Platform::DirectoryEntry>& entries)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Listing const& listing = ListingOf(path);
    entries = *listing.entries;
    if (listing.error != 0) {
        errno = listing.error;
        return false;
    }
    return true;
}

FileSystemSnapshot::Entries FileSystemSnapshot::ListShared(const std::string& path)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Listing const& listing = ListingOf(path);
    if (listing.error != 0) {
        errno = listing.error;
        return nullptr;
    }
    return listing.entries;
}

void FileSystemSnapshot::ShareListing(const std::string& listed, const std::string& alias)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto known = m_listings.find(listed);
    if (known != m_listings.end() && alias != listed && m_listings.find(alias) == m_listings.end()) {
        Listing shared = known->second;  // the same entries, not a copy
        m_listings.emplace(alias, std::move(shared));
    }
}

FileSystemSnapshot::Link FileSystemSnapshot::LinkOf(const std::string& path)
{
    const auto known = m_links.find(path);
    if (known != m_links.end()) {
        return known->second;
    }
    Link link;
    const Status status = StatusOf(path);
    if (status.error != 0) {
        link.error = status.error;
    } else if (!S_ISLNK(status.status.st_mode)) {
        link.error = EINVAL;
    } else {
        std::vector<char> buffer(256);
        for (;;) {
            errno = 0;
            const long length = Platform::Current().ReadLink(path, buffer.data(), buffer.size());
            if (length < 0) {
                link.error = errno != 0 ? errno : EIO;
                break;
            }
            if (static_cast<std::size_t>(length) < buffer.size()) {
                link.target.assign(buffer.data(), static_cast<std::size_t>(length));
                break;
            }
            buffer.resize(buffer.size() * 2);
        }
    }
    m_links[path] = link;
    return link;
}

bool FileSystemSnapshot::ReadLink(const std::string& path, std::string& target)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const Link link = LinkOf(path);
    if (link.error != 0) {
        errno = link.error;
        return false;
    }
    target = link.target;
    return true;
}

bool FileSystemSnapshot::Resolve(const std::string& path, Resolution& resolution)
{
    int& error = resolution.error;
    if (path.empty() || path[0] != '/') {
        // Relative paths are the platform's business (they depend on the
        // working folder); the walker names absolute ones.
        errno = 0;
        if (!Platform::Current().RealPath(path, resolution.path)) {
            error = errno != 0 ? errno : ENOENT;
            return false;
        }
        return true;
    }
    std::vector<std::string> pending = Components(path);
    std::reverse(pending.begin(), pending.end());  // the next component last
    std::string done = "/";
    int links = 0;
    // A folder is resolved before its entries: its entry's resolution goes
    // on from where the folder's ended (the same steps, not taken again).
    if (pending.size() > 1 && path.back() != '/') {
        const auto folder = m_resolved.find(Parent(path));
        if (folder != m_resolved.end()) {
            if (folder->second.error != 0) {
                error = folder->second.error;
                return false;
            }
            const Status status = StatusOf(folder->second.path);
            if (status.error != 0) {
                error = status.error;
                return false;
            }
            if (!S_ISDIR(status.status.st_mode)) {
                error = ENOTDIR;
                return false;
            }
            done = folder->second.path;
            links = folder->second.links;
            pending.resize(1);  // the last component only
        }
    }
    while (!pending.empty()) {
        const std::string part = pending.back();
        pending.pop_back();
        if (part == ".") {
            continue;
        }
        if (part == "..") {
            done = Parent(done);
            continue;
        }
        const std::string next = Child(done, part);
        const Status status = StatusOf(next);
        if (status.error != 0) {
            error = status.error;
            return false;
        }
        if (S_ISLNK(status.status.st_mode)) {
            const Link link = LinkOf(next);
            if (link.error != 0) {
                error = link.error;
                return false;
            }
            if (++links > MAX_LINKS) {
                error = ELOOP;
                return false;
            }
            std::vector<std::string> target = Components(link.target);
            for (auto it = target.rbegin(); it != target.rend(); ++it) {
                pending.push_back(*it);
            }
            if (!link.target.empty() && link.target[0] == '/') {
                done.assign(1, '/');  // not = "/": g++ 12 -O3 sees a false overflow there
            }
            continue;
        }
        if (!pending.empty() && !S_ISDIR(status.status.st_mode)) {
            error = ENOTDIR;
            return false;
        }
        done = next;
    }
    resolution.path = done;
    resolution.links = links;
    return true;
}

bool FileSystemSnapshot::RealPath(const std::string& path, std::string& resolved)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto known = m_resolved.find(path);
    if (known == m_resolved.end()) {
        Resolution resolution;
        if (!Resolve(path, resolution)) {
            resolution.path.clear();
        }
        known = m_resolved.emplace(path, std::move(resolution)).first;
    }
    if (known->second.error != 0) {
        errno = known->second.error;
        return false;
    }
    resolved = known->second.path;
    return true;
}

std::string FileSystemSnapshot::Remembered(const std::string& key, const std::function<std::string()>& work)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto known = m_remembered.find(key);
        if (known != m_remembered.end()) {
            return known->second;
        }
    }
    // The work may walk the file system itself: not under the lock.
    const std::string value = work();
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_remembered.emplace(key, value).first->second;
}

std::shared_ptr<const std::string> FileSystemSnapshot::RememberedFile(const std::string& path,
                                                                   const std::function<std::string()>& read)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto known = m_files.find(path);
        if (known != m_files.end()) {
            return known->second;
        }
    }
    auto text = std::make_shared<const std::string>(read());
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_files.emplace(path, std::move(text)).first->second;
}

std::string ReadSystemFile(const std::string& path)
{
    return *ReadSharedSystemFile(path);
}

std::shared_ptr<const std::string> ReadSharedSystemFile(const std::string& path)
{
    const auto read = [&] {
        std::string content;
        std::FILE* stream = Platform::Current().OpenStream(path, "r");
        if (stream == nullptr) {
            return content;
        }
        // Sized from the start where the stream tells its length (a database
        // of megabytes, read in one go), then whatever follows in pieces.
        // A file that cannot seek (a mount table) is read from where it is.
        long length = -1;
        if (std::fseek(stream, 0, SEEK_END) == 0) {
            length = std::ftell(stream);
            std::rewind(stream);
        }
        if (length > 0) {
            content.resize(static_cast<std::size_t>(length));
            content.resize(std::fread(content.data(), 1, content.size(), stream));
        }
        std::vector<char> buffer(64 * 1024);
        for (std::size_t got; (got = std::fread(buffer.data(), 1, buffer.size(), stream)) > 0;) {
            content.append(buffer.data(), got);
        }
        std::fclose(stream);
        return content;
    };
    const std::shared_ptr<FileSystemSnapshot> snapshot = FileSystemSnapshot::Current();
    return snapshot ? snapshot->RememberedFile(path, read) : std::make_shared<const std::string>(read());
}

std::string PackTexts(const std::vector<std::string>& texts)
{
    std::string packed;
    for (const std::string& text : texts) {
        packed += std::to_string(text.size()) + ":" + text;
    }
    return packed;
}

std::vector<std::string> UnpackTexts(const std::string& packed)
{
    std::vector<std::string> texts;
    for (std::size_t at = 0; at < packed.size();) {
        const std::size_t colon = packed.find(':', at);
        if (colon == std::string::npos) {
            break;
        }
        const std::size_t length = std::stoul(packed.substr(at, colon - at));
        texts.push_back(packed.substr(colon + 1, length));
        at = colon + 1 + length;
    }
    return texts;
}

}  // namespace SysMod
}  // namespace Core
