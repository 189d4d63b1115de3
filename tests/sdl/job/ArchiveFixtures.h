#pragma once

// Report archives for the archive and validation tests: small zip files
// written member by member, checksum lines computed here with zlib itself,
// and a shell runner for the outside readers (unzip, zipinfo, Python).

#include <zlib.h>

#include <array>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "common/archive/Compression.h"

namespace ArchiveFixtures {

using Members = std::vector<std::pair<std::string, std::string>>;

// "name:SIZE:ADLER;" CR LF, both numbers as 8 upper-case hexadecimal digits.
inline std::string checksumLine(std::string const& name, std::string const& bytes)
{
    uLong const adler =
        adler32(adler32(0L, Z_NULL, 0), reinterpret_cast<Bytef const*>(bytes.data()), static_cast<uInt>(bytes.size()));
    char numbers[32];
    std::snprintf(numbers, sizeof numbers, ":%08X:%08lX;\r\n", static_cast<unsigned>(bytes.size()), adler);
    return name + numbers;
}

// The checksum member's text for these members, one line each in order.
inline std::string checksumText(Members const& members)
{
    std::string text;
    for (auto const& [name, bytes] : members)
        text += checksumLine(name, bytes);
    return text;
}

// Writes the members, in order, as a zip file at `path`.
inline bool writeZip(std::string const& path, Members const& members)
{
    void* zip = Common::Compression::ZipOpen(path.c_str());
    bool ok = zip != nullptr;
    long const time = 1700000000;
    for (auto const& [name, bytes] : members) {
        std::string copy = bytes;
        Common::Compression::_ZipDataStream const data{reinterpret_cast<unsigned char*>(copy.data()), copy.size()};
        ok = ok && Common::Compression::ZipWrite(zip, name.c_str(), &time, data);
    }
    return Common::Compression::ZipClose(zip) && ok;
}

// Standard output (and error, when the command redirects it) of a shell command.
inline std::string run(std::string const& command)
{
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        std::array<char, 4096> buffer;
        std::size_t got = 0;
        while ((got = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
            output.append(buffer.data(), got);
        pclose(pipe);
    }
    return output;
}

} // namespace ArchiveFixtures
