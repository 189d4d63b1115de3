#pragma once
// Whole files and archive members as the report tests read them back.

#include <fstream>
#include <sstream>
#include <string>

#include "common/archive/Compression.h"

namespace TestFiles {

// The bytes of the file at `path` (empty when it cannot be read).
inline std::string ReadWholeFile(std::string const& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The member `name` of the archive at `archive` (empty when absent or
// unreadable).
inline std::string ArchiveMember(std::string const& archive, char const* name)
{
    void* const zip = Common::Compression::UnZipOpen(archive.c_str());
    unsigned long size = 0;
    std::string bytes;
    if (zip != nullptr && Common::Compression::UnZipTell(zip, name, &size)) {
        bytes.assign(size, '\0');
        if (size != 0 &&
            !Common::Compression::UnZipRead(zip, name, Common::Compression::_ZipDataStream{
                                                           reinterpret_cast<unsigned char*>(bytes.data()), size})) {
            bytes.clear();
        }
    }
    Common::Compression::UnZipClose(zip);
    return bytes;
}

}  // namespace TestFiles
