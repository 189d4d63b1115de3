#include "cli/OutputFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace TVDIAGCLI_PRIVATE {

OutputFile::OutputFile(std::string target) : m_target(std::move(target))
{
    std::vector<char> name(m_target.begin(), m_target.end());
    for (char const c : std::string(".partXXXXXX")) {
        name.push_back(c);
    }
    name.push_back('\0');
    int const descriptor = ::mkstemp(name.data());
    if (descriptor < 0) {
        m_done = true;
        return;
    }
    // The mode a newly created file gets (mkstemp makes it private).
    mode_t const mask = ::umask(0);
    ::umask(mask);
    ::fchmod(descriptor, 0666 & ~mask);
    ::close(descriptor);
    m_temporary = name.data();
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
    std::FILE* const file = m_stream->handle();
    bool written = std::fflush(file) == 0 && std::ferror(file) == 0 && ::fsync(::fileno(file)) == 0;
    m_stream->Close();
    written = written && std::rename(m_temporary.c_str(), m_target.c_str()) == 0;
    if (!written) {
        std::remove(m_temporary.c_str());
    }
    m_done = true;
    return written;
}

void OutputFile::drop()
{
    if (m_stream) {
        m_stream->Close();
    }
    if (!m_temporary.empty()) {
        std::remove(m_temporary.c_str());
    }
    m_done = true;
}

} // namespace TVDIAGCLI_PRIVATE
