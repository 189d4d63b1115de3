#pragma once

// Report archives for the archive and validation tests: small zip files
// written member by member, checksum lines computed here with zlib itself,
// and a shell runner for the outside readers (unzip, zipinfo, Python).

#include <fcntl.h>
#include <unistd.h>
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

// One member of writeStoredZip: its bytes, followed by `zeros` zero bytes.
struct StoredMember {
    std::string name;
    std::string bytes;
    unsigned long long zeros = 0;
};

// Writes the members, stored (method 0), as a zip file at `path`, by hand:
// the zeros of a member are a hole of the file, which costs no disk however
// many there are (below 4 GiB in all).
inline bool writeStoredZip(std::string const& path, std::vector<StoredMember> const& members)
{
    auto const le = [](std::string& out, unsigned long value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out += static_cast<char>(value >> (8 * i));
    };
    int const file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (file < 0)
        return false;
    bool ok = true;
    unsigned long long at = 0;
    auto const put = [&](std::string const& bytes) {
        ok = ok && ::pwrite(file, bytes.data(), bytes.size(), static_cast<off_t>(at)) ==
                       static_cast<ssize_t>(bytes.size());
        at += bytes.size();
    };
    std::string directory;
    for (StoredMember const& m : members) {
        Sums const zeros = zeroSums(m.zeros);
        unsigned long const crc = crc32_combine(
            crc32(0L, reinterpret_cast<Bytef const*>(m.bytes.data()), static_cast<uInt>(m.bytes.size())), zeros.crc,
            static_cast<z_off_t>(m.zeros));
        unsigned long const size = static_cast<unsigned long>(m.bytes.size() + m.zeros);
        // Version 2.0, no flags, stored, 1980-01-01 00:00.
        std::string fields;
        le(fields, 20, 2), le(fields, 0, 2), le(fields, 0, 2), le(fields, 0, 2), le(fields, 0x21, 2);
        le(fields, crc, 4), le(fields, size, 4), le(fields, size, 4), le(fields, m.name.size(), 2);
        le(fields, 0, 2);
        std::string entry = "PK\x01\x02";
        le(entry, 20, 2);
        entry += fields;
        le(entry, 0, 2), le(entry, 0, 2), le(entry, 0, 2), le(entry, 0, 4), le(entry, static_cast<unsigned long>(at), 4);
        directory += entry + m.name;
        put("PK\x03\x04" + fields + m.name + m.bytes);
        at += m.zeros;
    }
    unsigned long long const start = at;
    put(directory);
    std::string end = "PK\x05\x06";
    le(end, 0, 2), le(end, 0, 2), le(end, members.size(), 2), le(end, members.size(), 2);
    le(end, directory.size(), 4), le(end, static_cast<unsigned long>(start), 4), le(end, 0, 2);
    put(end);
    return ::close(file) == 0 && ok;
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
