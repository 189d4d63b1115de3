#include "cli/OutputFile.h"

#include <cstdio>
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

OutputFile::OutputFile(std::string target) : m_target(std::move(target))
{
    Platform& platform = Platform::Current();
    std::string name = temporaryTemplate(m_target);
    int const descriptor = platform.CreateUserTemporaryFile(name);
    if (descriptor < 0) {
        m_done = true;
        return;
    }
    // The mode a newly created file gets (mkstemp makes it private).
    platform.ChangeUserFileMode(descriptor, 0666 & ~platform.UserFileCreationMask());
    platform.CloseUserFile(descriptor);
    m_temporary = name;
    // An interrupted run leaves no part file beside its target.
    platform.RemoveOnTermination(m_temporary);
    m_stream = std::make_unique<Common::OutputStreamToFile>(m_temporary.c_str(), false);
    if (!m_stream->isOpen()) {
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
    bool written = std::fflush(file) == 0 && std::ferror(file) == 0 && platform.SyncUserFile(::fileno(file)) == 0;
    m_stream->Close();
    written = written && platform.RenameUserFile(m_temporary, m_target) == 0;
    if (!written) {
        platform.RemoveUserFile(m_temporary);
    }
    platform.RemoveOnTermination(std::string());
    m_done = true;
    return written;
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
