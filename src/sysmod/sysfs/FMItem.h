#pragma once

// The file-system walker: the path classes through which the system layer
// reads sysfs, procfs and the PCI ID database. All access goes through the
// platform seam. Nothing here throws or logs: missing or unreadable paths
// give false, 0 or the empty text.
//
// An item's status is its lstat record (a link is described as a link),
// read lazily on first need and kept until Refresh or Canonicalize.

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "common/containers/List.h"

class FMItem {
public:
    // Remembers `path` exactly as given; touches nothing yet.
    explicit FMItem(const std::string& path = std::string());

    // Runs lstat when the status is not valid or `force` is set. Returns
    // whether the status is valid; on failure the errno is kept as last error.
    bool UpdateStatInfo(bool force);
    // UpdateStatInfo(true).
    bool Refresh();

    // The absolute path with every link, "." and ".." resolved; empty when
    // it cannot be resolved.
    std::string canonicalName() const;
    // When the status is valid, replaces the path with canonicalName and
    // reads the status again (a dangling link leaves an empty path and no
    // valid status). Does nothing otherwise.
    FMItem& Canonicalize();

    // POSIX dirname / basename of a copy of `path`.
    static std::string dirName(const std::string& path);
    static std::string baseName(const std::string& path);
    std::string dirName() const { return dirName(m_path); }
    std::string baseName() const { return baseName(m_path); }

    std::string canonicalBaseName() const;
    // The number of dirName steps from canonicalName to "/" or "." ("/sys/bus"
    // is 2, "/" is 0, an unresolvable path 1).
    unsigned canonicalDirDepth() const;
    // 0: canonicalBaseName; above the depth: "/"; otherwise canonicalName
    // with dirName applied `count` times.
    std::string canonicalDirName(unsigned count) const;

    // The lstat type of the item (false when the status cannot be read).
    bool isDirectory();
    bool isRegularFile();
    bool isSymLink();

    const std::string& path() const { return m_path; }
    // errno of the last failed lstat or directory listing; 0 after a
    // successful lstat.
    std::int32_t lastError() const { return m_lastError; }
    bool statusValid() const { return m_statusValid; }
    const struct stat& status() const { return m_status; }

protected:
    void setLastError(std::int32_t error) { m_lastError = error; }

private:
    bool hasType(mode_t type);

    std::string m_path;
    std::int32_t m_lastError = 0;
    bool m_statusValid = false;
    struct stat m_status {};
};

class FMDirectory : public FMItem {
public:
    using FMItem::FMItem;

    // Empties `children`, then appends one item per entry (not "." or "..")
    // in the directory's own order, each named by this directory's canonical
    // name, "/" and the entry name. Returns the count; 0 when this item is
    // not a directory by lstat (a link to one included) or cannot be listed.
    std::uint32_t GetChildren(Common::list<FMItem>& children);

    // The searches below take a pattern ("*", "?", "[" and "\\" are special):
    // the callers' own, never one made of a name read from the file system,
    // which may hold any of those; such names are compared as text.
    //
    // The first entry whose base name matches `pattern` (fnmatch with
    // FNM_PATHNAME), as this directory's own path, "/" and the name; when
    // none matches and `recursive` is set, the first match found below the
    // subdirectories (never through links), in entry order. Empty when none.
    std::string FindFirstChild(const std::string& pattern, bool recursive);

    // Appends every matching entry to `found` (not emptied first) and
    // returns how many it appended. A matching directory is not descended
    // into; `recursive` descends into the others. `firstOnly` stops the walk
    // of the directory where a match was found, so a recursive search gives
    // at most one match per directory.
    std::uint32_t FindChildren(const std::string& pattern, Common::list<FMItem>& found, bool recursive,
                               bool firstOnly);

    // One of the searches of FindChildrenOfEach: its own list gets what
    // FindChildren(pattern, *found, true, firstOnly) would append.
    struct Search {
        std::string pattern;
        bool firstOnly = false;
        Common::list<FMItem>* found = nullptr;
    };
    // Several recursive searches below this directory in one walk of its
    // tree, each directory listed once for all of them. Returns how many
    // items it appended in all.
    std::uint32_t FindChildrenOfEach(const std::vector<Search>& searches);

private:
    // What GetChildren lists, as the listing's own entries (with their
    // types while a walk is open) and the prefix of the children's paths;
    // false, with the last error set, when GetChildren would list nothing.
    struct Listed;
    bool listEntries(Listed& listed);

    // A folder the walk's listing of its resolved parent shows as a
    // directory: its path is its resolved path, so neither is asked again.
    struct Resolved {};
    FMDirectory(const std::string& path, Resolved) : FMItem(path), m_resolved(true) {}
    static FMDirectory below(const std::string& child, bool resolved);
    bool m_resolved = false;
};

class FMRegularFile : public FMItem {
public:
    using FMItem::FMItem;
    ~FMRegularFile();
    FMRegularFile(const FMRegularFile&) = delete;
    FMRegularFile& operator=(const FMRegularFile&) = delete;

    // The first line, at most 79 characters, with its line end when it fits;
    // empty when the item is no regular file, cannot be opened or is empty.
    std::string ReadLine();
    // The first white-space-delimited word, at most 79 characters; empty in
    // the same cases or when the file holds only white space.
    std::string ReadLineToFirstWhitespace();

    // Opens the file for the line scan. False when the item is no regular
    // file; true otherwise, also when the open itself failed (FindLine then
    // finds nothing). A stream left open is closed first.
    bool FindOpen();
    // Reads on from `offset` (all bits set: from the current position) in
    // pieces of at most 79 characters; a longer line is several pieces. On
    // the first piece that begins with `prefix` (never for an empty prefix)
    // copies it, line end included, to `line` and returns true; the stream
    // stays after it. False at the end of the file.
    bool FindLine(const std::string& prefix, std::string& line, std::uint64_t offset);
    // Closes the stream, if any. Safe without one; the destructor calls it.
    void FindClose();

private:
    // The reads themselves, without the type test.
    std::string ReadFirstLine() const;
    std::string ReadFirstWord() const;

    std::FILE* m_stream = nullptr;
};

class FMSymLink : public FMItem {
public:
    using FMItem::FMItem;

    // The link's target as stored; empty when the item is no link or the
    // target cannot be read. A long target is read whole.
    std::string ReadLink();
};
