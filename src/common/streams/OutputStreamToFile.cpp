#include "common/streams/OutputStreamToFile.h"

#include "common/streams/ModuleName.h"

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
    if (path != nullptr) {
        m_file = std::fopen(path, append ? "ab" : "wb");
    }
}

void OutputStreamToFile::Accept(char const* data, unsigned long const& length)
{
    if (m_file == nullptr || data == nullptr || length == 0) {
        return;
    }
    std::fwrite(data, 1, length, m_file);
    std::fflush(m_file);
}

void OutputStreamToFile::Close()
{
    if (m_file != nullptr) {
        std::fclose(m_file);
        m_file = nullptr;
    }
}

} // namespace Common
