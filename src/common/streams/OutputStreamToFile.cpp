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
    Open((moduleName() + ".log").c_str(), append);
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
