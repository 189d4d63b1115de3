#pragma once
// Changes to a zip file's directory entries, as other zip tools write them.

#include <cstddef>
#include <string>

namespace TestFiles {

// Makes the directory entry named `name` one made on Unix with the file type
// and permissions `mode` (0120777 a symbolic link, 040755 a folder), as zip
// tools on Unix store them. False when no entry has that name.
inline bool MakeUnixEntry(std::string& bytes, std::string const& name, unsigned mode)
{
    std::string const signature("PK\x01\x02", 4);
    for (std::size_t at = bytes.find(signature); at != std::string::npos && at + 46 <= bytes.size();
         at = bytes.find(signature, at + 4)) {
        std::size_t const length = static_cast<unsigned char>(bytes[at + 28]) |
                                   static_cast<std::size_t>(static_cast<unsigned char>(bytes[at + 29])) << 8;
        if (bytes.compare(at + 46, length, name) != 0)
            continue;
        bytes[at + 5] = 3; // made on Unix
        unsigned long const attributes = static_cast<unsigned long>(mode) << 16;
        for (int i = 0; i < 4; ++i)
            bytes[at + 38 + i] = static_cast<char>(attributes >> (8 * i));
        return true;
    }
    return false;
}

} // namespace TestFiles
