#include "common/streams/OutputStreamToFile.h"

#include "common/streams/ModuleName.h"

#include <cerrno>
#include <string>

namespace Common {

OutputStreamToFile::OutputStreamToFile(char const* path, bool const& append)
{
    Open(path, append);
}

OutputStreamToFile::OutputStreamToFile(bool const& append)
{
    // Appended, not `moduleName() + ".log"`: g++ 12 at -O2 takes the
    // temporary's concatenation for a write past its end (-Warray-bounds).
    std::string path = moduleName();
    path += ".log";
    Open(path.c_str(), append);
}

OutputStreamToFile::~OutputStreamToFile()
{
    Close();
}

void OutputStreamToFile::Open(char const* path, bool const& append)
{
    Close();
    m_error = 0;
    if (path != nullptr) {
        errno = 0;
        m_file = std::fopen(path, append ? "ab" : "wb");
        if (m_file == nullptr) {
            m_error = errno != 0 ? errno : EIO;
        }
    }
}

void OutputStreamToFile::Accept(char const* data, unsigned long const& length)
{
    if (m_file == nullptr || data == nullptr || length == 0) {
        return;
    }
    errno = 0;
    bool const written = std::fwrite(data, 1, length, m_file) == length && std::fflush(m_file) == 0;
    if (!written && m_error == 0) {
        m_error = errno != 0 ? errno : EIO;
    }
}

void OutputStreamToFile::Close()
{
    if (m_file != nullptr) {
        std::fclose(m_file);
        m_file = nullptr;
    }
}

} // namespace Common
