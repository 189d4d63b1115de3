#include "common/streams/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>

#include "common/streams/OutputFileCalls.h"
#include "common/streams/TerminationRemoval.h"

namespace Common {

namespace {

char const TEMPORARY_SUFFIX[] = ".partXXXXXX";

// The folder a target lies in, as a path of its own.
std::string folderOf(std::string const& target)
{
    std::size_t const slash = target.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
}

// The template of the new file beside `target`: the target's name and
// TEMPORARY_SUFFIX, with the name cut (at a character boundary) when the
// two together would be longer than the folder's file system takes, so that
// every name it accepts can be written. A name too long in itself is left
// whole: it cannot be written, and the new file fails as it always did.
std::string temporaryTemplate(std::string const& target, std::string const& folder)
{
    std::size_t const slash = target.rfind('/');
    std::size_t const start = slash == std::string::npos ? 0 : slash + 1;
    long limit = OutputFiles().nameLimit(folder);
    if (limit <= 0) {
        limit = 255;
    }
    std::size_t const suffix = sizeof TEMPORARY_SUFFIX - 1;
    std::size_t const length = target.size() - start;
    std::size_t const longest = static_cast<std::size_t>(limit);
    if (length + suffix <= longest || length > longest || longest <= suffix) {
        return target + TEMPORARY_SUFFIX;
    }
    std::size_t cut = start + longest - suffix;
    // Not inside a UTF-8 sequence: back over its continuation bytes.
    while (cut > start && (static_cast<unsigned char>(target[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    return target.substr(0, cut) + TEMPORARY_SUFFIX;
}

// Flags under which a folder keeps what is made in it, or a file cannot be
// replaced.
bool keptAsItIs(std::string const& path)
{
    std::uint64_t attributes = 0;
    return OutputFiles().attributes(path, attributes) == 0 &&
           (attributes & (STATX_ATTR_IMMUTABLE | STATX_ATTR_APPEND)) != 0;
}

// In a sticky folder only the file's owner, the folder's owner or root may
// replace a file.
bool stickyFolderKeeps(struct stat const& folder, struct stat const& file)
{
    uid_t const user = ::geteuid();
    return (folder.st_mode & S_ISVTX) != 0 && user != 0 && file.st_uid != user && folder.st_uid != user;
}

} // namespace

bool OutputFile::NamesFolder(std::string const& target)
{
    std::size_t const slash = target.rfind('/');
    std::string const last = slash == std::string::npos ? target : target.substr(slash + 1);
    return last.empty() || last == "." || last == "..";
}

OutputFile::OutputFile(std::string target) : m_target(std::move(target)), m_folder(folderOf(m_target))
{
    OutputFileCalls const& calls = OutputFiles();
    if (NamesFolder(m_target)) {
        fail("", EISDIR);
        return;
    }
    // The target's own name: a link is told, never followed.
    struct stat replaced {};
    bool const replacing = calls.lstat(m_target, replaced) == 0;
    if (!replacing && errno != ENOENT) {
        fail("", errno);
        return;
    }
    if (replacing && S_ISLNK(replaced.st_mode)) {
        failWith("Is a symbolic link");
        return;
    }
    if (replacing && S_ISDIR(replaced.st_mode)) {
        fail("", EISDIR);
        return;
    }
    // Never a device node, a pipe or a socket put out of its place (as root,
    // /dev/null would be).
    if (replacing && !S_ISREG(replaced.st_mode)) {
        failWith("Not a regular file");
        return;
    }
    // What the rename that ends the work would meet: a file that cannot be
    // replaced, a folder that keeps its names.
    struct stat folder {};
    if (calls.stat(m_folder, folder) != 0) {
        fail("", errno);
        return;
    }
    if ((replacing && keptAsItIs(m_target)) || keptAsItIs(m_folder) ||
        (replacing && stickyFolderKeeps(folder, replaced))) {
        fail("", EPERM);
        return;
    }
    std::string name = temporaryTemplate(m_target, m_folder);
    {
        // Named for removal before a signal can end the program.
        TerminationSignalsHeld held;
        m_descriptor = calls.createTemporary(name);
        if (m_descriptor < 0) {
            fail("", errno);
            return;
        }
        calls.removeOnTermination(name);
    }
    m_temporary = name;
    // The mode a newly created file gets (mkstemp makes it private), never
    // wider than the replaced file's. Never its owner: the file stays the
    // running user's.
    mode_t mode = 0666 & ~calls.creationMask();
    if (replacing) {
        mode &= replaced.st_mode;
    }
    // The file made, as its name and descriptor are told apart from others'
    // from now on.
    struct stat made {};
    if (calls.fstat(m_descriptor, made) != 0) {
        fail("", errno);
        calls.close(std::exchange(m_descriptor, -1));
        removeTemporary();
        calls.removeOnTermination(std::string());
        return;
    }
    m_device = made.st_dev;
    m_inode = made.st_ino;
    bool const ready = (calls.changeMode(m_descriptor, mode) == 0 || fail("", errno)) &&
                       // Room for the first byte, where the file system can tell.
                       (calls.reserve(m_descriptor, 1) == 0 || errno == EOPNOTSUPP || fail("", errno));
    if (!ready) {
        drop();
        return;
    }
    m_replacing = replacing;
}

OutputFile::~OutputFile()
{
    if (isOpen()) {
        drop();
    }
}

void OutputFile::Accept(char const* data, unsigned long const& length)
{
    if (!isOpen() || m_writeError != 0 || data == nullptr) {
        return;
    }
    OutputFileCalls const& calls = OutputFiles();
    for (unsigned long done = 0; done < length;) {
        errno = 0;
        long const written = calls.write(m_descriptor, data + done, length - done);
        if (written > 0) {
            done += static_cast<unsigned long>(written);
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else {
            m_writeError = errno != 0 ? errno : EIO;
            return;
        }
    }
}

bool OutputFile::commit()
{
    if (!isOpen()) {
        return false;
    }
    OutputFileCalls const& calls = OutputFiles();
    int const descriptor = std::exchange(m_descriptor, -1);
    // A second descriptor on the file made, kept to the end: whatever
    // becomes of its name, the file can still be emptied.
    int kept = -1;
    bool const ready = (m_writeError == 0 || fail("write failed", m_writeError)) &&
                       (calls.sync(descriptor) == 0 || fail("sync failed", errno)) &&
                       ((kept = calls.duplicate(descriptor)) >= 0 || fail("", errno));
    if (!ready) {
        discard(descriptor);
        return false;
    }
    int const closed = calls.close(descriptor);
    bool written = closed == 0 || fail("close failed", errno);
    // A name that another put in the new file's place (a link, a file of
    // theirs), or that leads nowhere now (its folder moved), is never put in
    // the target's.
    if (char const* const lost = written ? whatBecameOfTheName() : nullptr) {
        written = failWith(std::string("rename failed: Part file was ") + lost);
    }
    written = written && (calls.rename(m_temporary, m_target) == 0 || fail("rename failed", errno));
    // No look closes the gap between it and the rename: what the rename put
    // in the target's place is looked at again.
    written = written && targetIsTheFileMade();
    if (!written) {
        discard(kept);
        return false;
    }
    calls.close(kept);
    calls.removeOnTermination(std::string());
    m_placed = true;
    // The rename lasts once the folder is synced; a file system that syncs
    // no folder (EINVAL) keeps it as it keeps the rest.
    return calls.syncFolder(m_folder) == 0 || errno == EINVAL || fail("folder sync failed", errno);
}

bool OutputFile::drop()
{
    if (!isOpen()) {
        return true;
    }
    return discard(std::exchange(m_descriptor, -1));
}

bool OutputFile::discard(int descriptor)
{
    OutputFileCalls const& calls = OutputFiles();
    char const* const lost = whatBecameOfTheName();
    if (lost != nullptr) {
        // The file made is no longer at its name: emptied through the
        // descriptor, wherever it now lies, never through a name, which may
        // lead anywhere.
        int const emptied = calls.truncate(descriptor, 0);
        int const error = errno;
        failWith(m_temporary + " was " + lost);
        m_failure += emptied == 0 ? std::string("; the file written was emptied where it now lies")
                                  : std::string("; the file written could not be emptied: ") + std::strerror(error);
    }
    calls.close(descriptor);
    // Nothing is left at the name: the file made, or what another put there.
    bool const removed = removeTemporary();
    calls.removeOnTermination(std::string());
    return lost == nullptr && removed;
}

bool OutputFile::isTheFileMade(struct stat const& status) const
{
    return S_ISREG(status.st_mode) && status.st_dev == m_device && status.st_ino == m_inode;
}

char const* OutputFile::whatBecameOfTheName() const
{
    struct stat named {};
    if (OutputFiles().lstat(m_temporary, named) != 0) {
        return "moved";
    }
    return isTheFileMade(named) ? nullptr : "replaced";
}

bool OutputFile::targetIsTheFileMade()
{
    struct stat named {};
    if (OutputFiles().lstat(m_target, named) != 0) {
        return failWith("File was moved or removed by another user as it was put in place");
    }
    return isTheFileMade(named) || failWith("File was replaced by another user's as it was put in place");
}

bool OutputFile::removeTemporary()
{
    if (OutputFiles().remove(m_temporary) == 0 || errno == ENOENT) {
        return true;
    }
    std::string const left = m_temporary + " could not be removed: " + std::strerror(errno);
    m_failure = m_failure.empty() ? left : m_failure + "; " + left;
    return false;
}

bool OutputFile::fail(char const* step, int error)
{
    char const* const reason = std::strerror(error != 0 ? error : EIO);
    return failWith(*step == '\0' ? std::string(reason) : std::string(step) + ": " + reason);
}

bool OutputFile::failWith(std::string const& reason)
{
    if (m_failure.empty()) {
        m_failure = reason;
    }
    return false;
}

} // namespace Common
