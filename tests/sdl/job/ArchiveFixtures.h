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

#include "common/ZipDirectory.h"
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

// The CRC-32 and Adler-32 of some bytes.
struct Sums {
    unsigned crc = 0;
    unsigned adler = 0;
};

// The sums of `count` zero bytes, from those of 64 KiB combined (zlib's
// combine functions): a GiB costs no pass over its bytes.
inline Sums zeroSums(unsigned long long count)
{
    std::string const block(65536, '\0');
    auto const* bytes = reinterpret_cast<Bytef const*>(block.data());
    uLong const blockCrc = crc32(0L, bytes, static_cast<uInt>(block.size()));
    uLong const blockAdler = adler32(adler32(0L, Z_NULL, 0), bytes, static_cast<uInt>(block.size()));
    uLong crc = crc32(0L, Z_NULL, 0);
    uLong adler = adler32(0L, Z_NULL, 0);
    for (unsigned long long done = 0; done + block.size() <= count; done += block.size()) {
        crc = crc32_combine(crc, blockCrc, static_cast<z_off_t>(block.size()));
        adler = adler32_combine(adler, blockAdler, static_cast<z_off_t>(block.size()));
    }
    uInt const rest = static_cast<uInt>(count % block.size());
    return {static_cast<unsigned>(crc32(crc, bytes, rest)), static_cast<unsigned>(adler32(adler, bytes, rest))};
}

// One member of writeZipWithZeros: its bytes, or `zerosMiB` MiB of zeros.
struct LargeMember {
    std::string name;
    std::string bytes;
    unsigned zerosMiB = 0;
};

// Writes the members, in order, as a zip file at `path` with the project's
// writer; a member of zeros gets deflate data made once for a MiB and
// repeated (TestFiles::DeflatedZeros): a GiB costs a megabyte of archive.
inline bool writeZipWithZeros(std::string const& path, std::vector<LargeMember> const& members)
{
    namespace Zip = Common::Compression;
    void* zip = Zip::ZipOpen(path.c_str());
    bool ok = zip != nullptr;
    long const time = 1700000000;
    for (LargeMember const& m : members) {
        if (m.zerosMiB == 0) {
            std::string copy = m.bytes;
            ok = ok && Zip::ZipWrite(zip, m.name.c_str(), &time,
                                     Zip::_ZipDataStream{reinterpret_cast<unsigned char*>(copy.data()), copy.size()});
            continue;
        }
        unsigned long crc = 0;
        std::string const data = TestFiles::DeflatedZeros(m.zerosMiB, crc);
        ok = ok && Zip::ZipOpenRawMember(zip, m.name.c_str(), &time) &&
             Zip::ZipWriteMember(zip, data.data(), data.size()) &&
             Zip::ZipCloseRawMember(zip, static_cast<unsigned long long>(m.zerosMiB) << 20, crc);
    }
    return Zip::ZipClose(zip) && ok;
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
