#include "sysmod/sysfs/FMItem.h"

#include <dirent.h>
#include <fnmatch.h>
#include <libgen.h>

#include <cerrno>
#include <functional>
#include <memory>
#include <vector>

#include "sysmod/Platform.h"
#include "sysmod/sysfs/FileSystemSnapshot.h"

namespace {

constexpr std::size_t LINE_PIECE = 80;  // 79 characters and the NUL
constexpr std::size_t LINK_BUFFER_STEP = 256;

std::vector<char> Copy(const std::string& text)
{
    std::vector<char> copy(text.begin(), text.end());
    copy.push_back('\0');
    return copy;
}

}  // namespace

// --- FMItem ------------------------------------------------------------------

FMItem::FMItem(const std::string& path) : m_path(path) {}

bool FMItem::UpdateStatInfo(bool force)
{
    if (!m_statusValid || force) {
        errno = 0;
        const std::shared_ptr<Core::SysMod::FileSystemSnapshot> snapshot = Core::SysMod::FileSystemSnapshot::Current();
        if ((snapshot ? snapshot->Lstat(m_path, m_status) : Core::SysMod::Platform::Current().Lstat(m_path, m_status)) != 0) {
            m_statusValid = false;
            m_lastError = errno;
        } else {
            m_statusValid = true;
            m_lastError = 0;
        }
    }
    return m_statusValid;
}

bool FMItem::Refresh()
{
    return UpdateStatInfo(true);
}

std::string FMItem::canonicalName() const
{
    std::string resolved;
    const std::shared_ptr<Core::SysMod::FileSystemSnapshot> snapshot = Core::SysMod::FileSystemSnapshot::Current();
    if (!(snapshot ? snapshot->RealPath(m_path, resolved) : Core::SysMod::Platform::Current().RealPath(m_path, resolved))) {
        return std::string();
    }
    return resolved;
}

FMItem& FMItem::Canonicalize()
{
    if (UpdateStatInfo(false)) {
        m_path = canonicalName();
        UpdateStatInfo(true);
    }
    return *this;
}

std::string FMItem::dirName(const std::string& path)
{
    std::vector<char> copy = Copy(path);
    return ::dirname(copy.data());
}

// POSIX basename(3) without the copy it needs: trailing slashes ignored,
// "/" for slashes only, "." for the empty path.
std::string FMItem::baseName(const std::string& path)
{
    const std::size_t last = path.find_last_not_of('/');
    if (last == std::string::npos) {
        return path.empty() ? std::string(".") : std::string("/");
    }
    const std::size_t slash = path.rfind('/', last);
    const std::size_t first = slash == std::string::npos ? 0 : slash + 1;
    return path.substr(first, last + 1 - first);
}

std::string FMItem::canonicalBaseName() const
{
    return baseName(canonicalName());
}

unsigned FMItem::canonicalDirDepth() const
{
    std::string name = canonicalName();
    unsigned depth = 0;
    while (name != "/" && name != ".") {
        name = dirName(name);
        ++depth;
    }
    return depth;
}

std::string FMItem::canonicalDirName(unsigned count) const
{
    if (count == 0) {
        return canonicalBaseName();
    }
    if (count > canonicalDirDepth()) {
        return "/";
    }
    std::string name = canonicalName();
    for (unsigned step = 0; step < count; ++step) {
        name = dirName(name);
    }
    return name;
}

bool FMItem::hasType(mode_t type)
{
    return UpdateStatInfo(false) && (m_status.st_mode & S_IFMT) == type;
}

bool FMItem::isDirectory()
{
    return hasType(S_IFDIR);
}

bool FMItem::isRegularFile()
{
    return hasType(S_IFREG);
}

bool FMItem::isSymLink()
{
    return hasType(S_IFLNK);
}

// --- FMDirectory -------------------------------------------------------------

struct FMDirectory::Listed {
    std::string prefix;                    // the children's paths are it, "/" and the name
    Core::SysMod::FileSystemSnapshot::Entries shared;    // the walk's listing, while one is open
    std::vector<Core::SysMod::Platform::DirectoryEntry> own;  // else the platform's names, types unknown
    const std::vector<Core::SysMod::Platform::DirectoryEntry>& entries() const { return shared ? *shared : own; }
    std::string childPath(const Core::SysMod::Platform::DirectoryEntry& entry) const { return prefix + "/" + entry.name; }
};

bool FMDirectory::listEntries(Listed& listed)
{
    if (m_resolved) {
        if (const std::shared_ptr<Core::SysMod::FileSystemSnapshot> snapshot = Core::SysMod::FileSystemSnapshot::Current()) {
            listed.prefix = path();
            errno = 0;
            listed.shared = snapshot->ListShared(path());
            if (!listed.shared) {
                setLastError(errno);
                return false;
            }
            return true;
        }
    }
    if (!isDirectory()) {
        return false;
    }
    listed.prefix = canonicalName();
    errno = 0;
    if (const std::shared_ptr<Core::SysMod::FileSystemSnapshot> snapshot = Core::SysMod::FileSystemSnapshot::Current()) {
        // The children are named by the resolved path: the listing is that
        // folder's too.
        listed.shared = snapshot->ListShared(path());
        if (!listed.shared) {
            setLastError(errno);
            return false;
        }
        if (!listed.prefix.empty()) {
            snapshot->ShareListing(path(), listed.prefix);
        }
        return true;
    }
    std::vector<std::string> names;
    if (!Core::SysMod::Platform::Current().ListDirectory(path(), names)) {
        setLastError(errno);
        return false;
    }
    listed.own.reserve(names.size());
    for (std::string& name : names) {
        listed.own.push_back(Core::SysMod::Platform::DirectoryEntry{std::move(name), DT_UNKNOWN});
    }
    return true;
}

FMDirectory FMDirectory::below(const std::string& child, bool resolved)
{
    return resolved ? FMDirectory(child, Resolved{}) : FMDirectory(child);
}

namespace {

bool IsDotEntry(const Core::SysMod::Platform::DirectoryEntry& entry)
{
    return entry.name == "." || entry.name == "..";
}

// Whether the listing tells the entry's type as lstat would.
bool TypeTold(unsigned char type)
{
    switch (type) {
    case DT_DIR:
    case DT_LNK:
    case DT_REG:
    case DT_CHR:
    case DT_BLK:
    case DT_FIFO:
    case DT_SOCK:
        return true;
    default:
        return false;
    }
}

// Whether the child is a directory by lstat: the walk's listing says so as
// the walk itself would answer for the child's path (the listing is the
// prefix folder's), without an item or a lookup per entry; else lstat.
template <class Listed>
bool IsDirectoryEntry(const Listed& listed, const Core::SysMod::Platform::DirectoryEntry& entry)
{
    if (listed.shared && !listed.prefix.empty() && TypeTold(entry.type)) {
        return entry.type == DT_DIR;
    }
    return FMItem(listed.childPath(entry)).isDirectory();
}

// Whether the walk's listing of a resolved folder other than "/" shows the
// entry as a directory: the child's own path is then its resolved path.
template <class Listed>
bool ResolvedDirectoryEntry(const Listed& listed, const Core::SysMod::Platform::DirectoryEntry& entry)
{
    return listed.shared && !listed.prefix.empty() && listed.prefix != "/" && entry.type == DT_DIR;
}

// fnmatch(pattern, name, FNM_PATHNAME) for an entry name (which holds no
// slash): a plain name, or one followed by a single '*', is compared as
// text; any other pattern goes to fnmatch.
class NamePattern {
public:
    explicit NamePattern(const std::string& pattern) : m_pattern(pattern)
    {
        const std::size_t special = pattern.find_first_of("*?[\\");
        if (special == std::string::npos) {
            m_kind = Kind::Plain;
        } else if (special + 1 == pattern.size() && pattern[special] == '*') {
            m_kind = Kind::Prefix;
        }
    }

    bool matches(const std::string& name) const
    {
        switch (m_kind) {
        case Kind::Plain:
            return name == m_pattern;
        case Kind::Prefix:
            return name.compare(0, m_pattern.size() - 1, m_pattern, 0, m_pattern.size() - 1) == 0;
        case Kind::Glob:
            break;
        }
        return ::fnmatch(m_pattern.c_str(), name.c_str(), FNM_PATHNAME) == 0;
    }

private:
    enum class Kind { Plain, Prefix, Glob };
    std::string m_pattern;
    Kind m_kind = Kind::Glob;
};

}  // namespace

std::uint32_t FMDirectory::GetChildren(Common::list<FMItem>& children)
{
    children.clear();
    Listed listed;
    if (!listEntries(listed)) {
        return 0;
    }
    std::uint32_t count = 0;
    for (const Core::SysMod::Platform::DirectoryEntry& entry : listed.entries()) {
        if (IsDotEntry(entry)) {
            continue;
        }
        children.push_back(FMItem(listed.childPath(entry)));
        ++count;
    }
    return count;
}

namespace {

// A recursive search below `path`, worked out once per walk while one is
// open: its listings do not change within the walk, so neither do its
// matches (discovery searches the same trees again for each field, the
// storage adapter dump all of them once more). Only the searches below a
// searched folder's own entries are kept: deeper ones are asked again only
// from within those, and keeping them too would cost more than it saves.
thread_local int t_searchDepth = 0;

std::vector<std::string> SearchOnce(const char* kind, const std::string& pattern, const std::string& path,
                                    const std::function<std::vector<std::string>()>& search)
{
    const std::shared_ptr<Core::SysMod::FileSystemSnapshot> snapshot = t_searchDepth == 0 ? Core::SysMod::FileSystemSnapshot::Current() : nullptr;
    if (!snapshot) {
        return search();
    }
    struct Deeper {
        Deeper() { ++t_searchDepth; }
        ~Deeper() { --t_searchDepth; }
        Deeper(const Deeper&) = delete;
        Deeper& operator=(const Deeper&) = delete;
    };
    const std::string key = std::string("search") + '\0' + kind + '\0' + pattern + '\0' + path;
    return Core::SysMod::UnpackTexts(snapshot->Remembered(key, [&] {
        const Deeper deeper;
        return Core::SysMod::PackTexts(search());
    }));
}

}  // namespace

std::string FMDirectory::FindFirstChild(const std::string& pattern, bool recursive)
{
    Listed listed;
    if (!listEntries(listed)) {
        return std::string();
    }
    const NamePattern match(pattern);
    for (const Core::SysMod::Platform::DirectoryEntry& entry : listed.entries()) {
        if (!IsDotEntry(entry) && match.matches(entry.name)) {
            return path() + "/" + entry.name;
        }
    }
    if (recursive) {
        for (const Core::SysMod::Platform::DirectoryEntry& entry : listed.entries()) {
            if (IsDotEntry(entry) || !IsDirectoryEntry(listed, entry)) {
                continue;
            }
            const std::string child = listed.childPath(entry);
            const bool resolved = ResolvedDirectoryEntry(listed, entry);
            const std::vector<std::string> found = SearchOnce("first", pattern, child, [&] {
                const std::string first = below(child, resolved).FindFirstChild(pattern, true);
                return first.empty() ? std::vector<std::string>() : std::vector<std::string>{first};
            });
            if (!found.empty()) {
                return found.front();
            }
        }
    }
    return std::string();
}

std::uint32_t FMDirectory::FindChildren(const std::string& pattern, Common::list<FMItem>& found, bool recursive,
                                        bool firstOnly)
{
    Listed listed;
    if (!listEntries(listed)) {
        return 0;
    }
    const NamePattern match(pattern);
    std::uint32_t count = 0;
    for (const Core::SysMod::Platform::DirectoryEntry& entry : listed.entries()) {
        if (IsDotEntry(entry)) {
            continue;
        }
        if (match.matches(entry.name)) {
            found.push_back(FMItem(listed.childPath(entry)));
            ++count;
            if (firstOnly) {
                break;
            }
        } else if (recursive && IsDirectoryEntry(listed, entry)) {
            const std::string child = listed.childPath(entry);
            const bool resolved = ResolvedDirectoryEntry(listed, entry);
            const std::vector<std::string> deeper =
                SearchOnce(firstOnly ? "each first" : "all", pattern, child, [&] {
                    Common::list<FMItem> matches;
                    below(child, resolved).FindChildren(pattern, matches, true, firstOnly);
                    std::vector<std::string> paths;
                    for (const FMItem& item : matches) {
                        paths.push_back(item.path());
                    }
                    return paths;
                });
            for (const std::string& path : deeper) {
                found.push_back(FMItem(path));
            }
            count += static_cast<std::uint32_t>(deeper.size());
        }
    }
    return count;
}

std::uint32_t FMDirectory::FindChildrenOfEach(const std::vector<Search>& searches)
{
    Listed listed;
    if (!listEntries(listed)) {
        return 0;
    }
    std::vector<NamePattern> patterns;
    patterns.reserve(searches.size());
    for (const Search& search : searches) {
        patterns.emplace_back(search.pattern);
    }
    std::uint32_t count = 0;
    std::vector<bool> ended(searches.size(), false);  // first-only, and found here
    for (const Core::SysMod::Platform::DirectoryEntry& entry : listed.entries()) {
        if (IsDotEntry(entry)) {
            continue;
        }
        std::vector<std::size_t> onward;  // the searches that go on below the child
        int directory = -1;               // unknown yet; asked once
        for (std::size_t index = 0; index < searches.size(); ++index) {
            if (ended[index]) {
                continue;
            }
            if (patterns[index].matches(entry.name)) {
                searches[index].found->push_back(FMItem(listed.childPath(entry)));
                ++count;
                ended[index] = searches[index].firstOnly;
                continue;
            }
            if (directory < 0) {
                directory = IsDirectoryEntry(listed, entry) ? 1 : 0;
            }
            if (directory == 1) {
                onward.push_back(index);
            }
        }
        if (onward.empty()) {
            continue;
        }
        const std::string child = listed.childPath(entry);
        const bool resolved = ResolvedDirectoryEntry(listed, entry);
        std::string kinds;
        for (const std::size_t index : onward) {
            kinds += (searches[index].firstOnly ? '1' : '0') + searches[index].pattern + '\0';
        }
        // One packed list of matches for each search that goes on below.
        const std::vector<std::string> packed = SearchOnce("each", kinds, child, [&] {
            std::vector<Common::list<FMItem>> lists(onward.size());
            std::vector<Search> deeper;
            for (std::size_t at = 0; at < onward.size(); ++at) {
                deeper.push_back(Search{searches[onward[at]].pattern, searches[onward[at]].firstOnly, &lists[at]});
            }
            below(child, resolved).FindChildrenOfEach(deeper);
            std::vector<std::string> matches;
            for (const Common::list<FMItem>& list : lists) {
                std::vector<std::string> paths;
                for (const FMItem& item : list) {
                    paths.push_back(item.path());
                }
                matches.push_back(Core::SysMod::PackTexts(paths));
            }
            return matches;
        });
        for (std::size_t at = 0; at < onward.size() && at < packed.size(); ++at) {
            for (const std::string& match : Core::SysMod::UnpackTexts(packed[at])) {
                searches[onward[at]].found->push_back(FMItem(match));
                ++count;
            }
        }
    }
    return count;
}

// --- FMRegularFile -------------------------------------------------------------

FMRegularFile::~FMRegularFile()
{
    FindClose();
}

namespace {

// `read` of the file, once per walk while one is open.
template <class Read>
std::string ReadOnce(const char* kind, const std::string& path, Read read)
{
    if (const std::shared_ptr<Core::SysMod::FileSystemSnapshot> snapshot = Core::SysMod::FileSystemSnapshot::Current()) {
        return snapshot->Remembered(std::string(kind) + '\0' + path, read);
    }
    return read();
}

}  // namespace

std::string FMRegularFile::ReadLine()
{
    if (!isRegularFile()) {
        return std::string();
    }
    return ReadOnce("line", path(), [this] { return ReadFirstLine(); });
}

std::string FMRegularFile::ReadFirstLine() const
{
    std::FILE* file = Core::SysMod::Platform::Current().OpenStream(path(), "r");
    if (file == nullptr) {
        return std::string();
    }
    char line[LINE_PIECE] = {};
    const bool read = std::fgets(line, sizeof line, file) != nullptr;
    std::fclose(file);
    return read ? std::string(line) : std::string();
}

std::string FMRegularFile::ReadLineToFirstWhitespace()
{
    if (!isRegularFile()) {
        return std::string();
    }
    return ReadOnce("word", path(), [this] { return ReadFirstWord(); });
}

std::string FMRegularFile::ReadFirstWord() const
{
    std::FILE* file = Core::SysMod::Platform::Current().OpenStream(path(), "r");
    if (file == nullptr) {
        return std::string();
    }
    char word[LINE_PIECE] = {};
    const bool read = std::fscanf(file, "%79s", word) == 1;
    std::fclose(file);
    return read ? std::string(word) : std::string();
}

bool FMRegularFile::FindOpen()
{
    if (!isRegularFile()) {
        return false;
    }
    FindClose();
    m_stream = Core::SysMod::Platform::Current().OpenStream(path(), "rt");
    return true;
}

bool FMRegularFile::FindLine(const std::string& prefix, std::string& line, std::uint64_t offset)
{
    if (m_stream == nullptr) {
        return false;
    }
    if (offset != UINT64_MAX) {
        std::fseek(m_stream, static_cast<long>(offset), SEEK_SET);
    }
    char piece[LINE_PIECE];
    while (std::fgets(piece, sizeof piece, m_stream) != nullptr) {
        if (!prefix.empty() && std::string(piece).compare(0, prefix.size(), prefix) == 0) {
            line = piece;
            return true;
        }
    }
    return false;
}

void FMRegularFile::FindClose()
{
    if (m_stream != nullptr) {
        std::fclose(m_stream);
        m_stream = nullptr;
    }
}

// --- FMSymLink -------------------------------------------------------------------

std::string FMSymLink::ReadLink()
{
    if (!isSymLink()) {
        return std::string();
    }
    if (const std::shared_ptr<Core::SysMod::FileSystemSnapshot> snapshot = Core::SysMod::FileSystemSnapshot::Current()) {
        std::string target;
        return snapshot->ReadLink(path(), target) ? target : std::string();
    }
    std::size_t size = status().st_size > 0 ? static_cast<std::size_t>(status().st_size) : LINK_BUFFER_STEP;
    for (;;) {
        std::vector<char> buffer(size);
        const long length = Core::SysMod::Platform::Current().ReadLink(path(), buffer.data(), size);
        if (length < 0) {
            return std::string();
        }
        if (static_cast<std::size_t>(length) < size) {
            return std::string(buffer.data(), static_cast<std::size_t>(length));
        }
        size += LINK_BUFFER_STEP;
    }
}
