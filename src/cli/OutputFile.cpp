#include "cli/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>

#include "sysmod/Platform.h"

namespace TVDIAGCLI_PRIVATE {

namespace {

using Core::SysMod::Platform;

char const TEMPORARY_SUFFIX[] = ".partXXXXXX";

// The template of the new file beside `target`: the target's name and
// TEMPORARY_SUFFIX, with the name cut (at a character boundary) when the
// two together would be longer than the folder's file system takes, so that
// every name it accepts can be written. A name too long in itself is left
// whole: it cannot be written, and the new file fails as it always did.
std::string temporaryTemplate(std::string const& target)
{
    std::size_t const slash = target.rfind('/');
    std::size_t const start = slash == std::string::npos ? 0 : slash + 1;
    std::string const folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
    long limit = Platform::Current().UserFileNameLimit(folder);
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

} // namespace

bool OutputFile::NamesFolder(std::string const& target)
{
    std::size_t const slash = target.rfind('/');
    std::string const last = slash == std::string::npos ? target : target.substr(slash + 1);
    return last.empty() || last == "." || last == "..";
}

OutputFile::OutputFile(std::string target) : m_target(std::move(target))
{
    m_done = true;
    Platform& platform = Platform::Current();
    struct stat replaced {};
    bool const replacing = platform.StatUserFile(m_target, replaced) == 0;
    if (NamesFolder(m_target) || (replacing && S_ISDIR(replaced.st_mode))) {
        fail("", EISDIR);
        return;
    }
    // Never a device node, a pipe or a socket put out of its place (as root,
    // /dev/null or /dev/stdout would be).
    if (replacing && !S_ISREG(replaced.st_mode)) {
        m_failure = "Not a regular file";
        return;
    }
    // A file that cannot be replaced (immutable, append-only) fails now, not
    // at the rename that ends the work.
    std::uint64_t attributes = 0;
    if (replacing && platform.UserFileAttributes(m_target, attributes) == 0 &&
        (attributes & (STATX_ATTR_IMMUTABLE | STATX_ATTR_APPEND)) != 0) {
        fail("", EPERM);
        return;
    }
    std::string name = temporaryTemplate(m_target);
    int const descriptor = platform.CreateUserTemporaryFile(name);
    if (descriptor < 0) {
        fail("", errno);
        return;
    }
    m_temporary = name;
    m_done = false;
    // An interrupted run leaves no part file beside its target.
    platform.RemoveOnTermination(m_temporary);
    // The mode a newly created file gets (mkstemp makes it private), never
    // wider than the replaced file's. Never its owner: the file stays the
    // running user's.
    mode_t mode = 0666 & ~platform.UserFileCreationMask();
    if (replacing) {
        mode &= replaced.st_mode;
    }
    bool const made = (platform.ChangeUserFileMode(descriptor, mode) == 0 || fail("", errno)) &&
                      // Room for the first byte, where the file system can tell.
                      (platform.ReserveUserFileSpace(descriptor, 1) == 0 || errno == EOPNOTSUPP || fail("", errno));
    platform.CloseUserFile(descriptor);
    if (!made) {
        drop();
        return;
    }
    m_stream = std::make_unique<Common::OutputStreamToFile>(m_temporary.c_str(), false);
    if (!m_stream->isOpen()) {
        fail("", m_stream->error());
        drop();
    }
}

OutputFile::~OutputFile()
{
    if (!m_done) {
        drop();
    }
}

Common::OutputStream& OutputFile::stream()
{
    return *m_stream;
}

bool OutputFile::commit()
{
    if (m_done || !isOpen()) {
        return false;
    }
    Platform& platform = Platform::Current();
    std::FILE* const file = m_stream->handle();
    errno = 0;
    bool written = m_stream->error() == 0 || fail("write failed", m_stream->error());
    written = written && ((std::fflush(file) == 0 && std::ferror(file) == 0) || fail("write failed", errno));
    written = written && (platform.SyncUserFile(::fileno(file)) == 0 || fail("sync failed", errno));
    m_stream->Close();
    written = written && (platform.RenameUserFile(m_temporary, m_target) == 0 || fail("rename failed", errno));
    if (!written) {
        platform.RemoveUserFile(m_temporary);
    }
    platform.RemoveOnTermination(std::string());
    m_done = true;
    return written;
}

bool OutputFile::fail(char const* step, int error)
{
    if (m_failure.empty()) {
        char const* const reason = std::strerror(error != 0 ? error : EIO);
        m_failure = *step == '\0' ? std::string(reason) : std::string(step) + ": " + reason;
    }
    return false;
}

void OutputFile::drop()
{
    if (m_stream) {
        m_stream->Close();
    }
    if (!m_temporary.empty()) {
        Platform::Current().RemoveUserFile(m_temporary);
        Platform::Current().RemoveOnTermination(std::string());
    }
    m_done = true;
}

} // namespace TVDIAGCLI_PRIVATE
