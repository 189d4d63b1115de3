#pragma once
// Zip files taken apart into their records and put back together with one
// change, as other zip tools (or a hand) would change them; and the deflate
// data of many zeros, cheaply.

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace TestFiles {

inline std::uint32_t Get(std::string const& bytes, std::size_t at, int width)
{
    std::uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

inline void Set(std::string& bytes, std::size_t at, std::uint32_t value, int width)
{
    for (int i = 0; i < width; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
}

// Makes the directory entry named `name` one made on Unix (or the `host`
// given: 2 VMS, 5 Atari, 16 BeOS, 30 AtheOS) with the file type and
// permissions `mode` (0120777 a symbolic link, 040755 a folder), as zip
// tools on Unix store them. False when no entry has that name.
inline bool MakeUnixEntry(std::string& bytes, std::string const& name, unsigned mode, char host = 3)
{
    std::string const signature("PK\x01\x02", 4);
    for (std::size_t at = bytes.find(signature); at != std::string::npos && at + 46 <= bytes.size();
         at = bytes.find(signature, at + 4)) {
        std::size_t const length = Get(bytes, at + 28, 2);
        if (bytes.compare(at + 46, length, name) != 0)
            continue;
        bytes[at + 5] = host;
        Set(bytes, at + 38, static_cast<std::uint32_t>(mode) << 16, 4);
        return true;
    }
    return false;
}

// An archive's records: each member's local header (with its name and extra
// field), data and directory entry (with its name, extra field and
// comment), and the end record (with its comment). Read from an archive as
// the writer lays it out; laid out again with its offsets, counts and
// sizes made to fit, unless a case changes them afterwards.
struct ZipRecords {
    struct Member {
        std::string header;
        std::string data;
        std::string entry;
        std::string name() const { return header.substr(30, Get(header, 26, 2)); }
    };
    std::vector<Member> members;
    std::string end;

    // False when the bytes are not laid out as the writer lays them out.
    bool Read(std::string const& bytes)
    {
        members.clear();
        if (bytes.size() < 22)
            return false;
        end = bytes.substr(bytes.size() - 22);
        std::size_t const count = Get(end, 10, 2);
        std::size_t entry = Get(end, 16, 4);
        for (std::size_t i = 0; i < count; ++i) {
            if (entry + 46 > bytes.size())
                return false;
            std::size_t const entryLength =
                46 + Get(bytes, entry + 28, 2) + Get(bytes, entry + 30, 2) + Get(bytes, entry + 32, 2);
            std::size_t const at = Get(bytes, entry + 42, 4);
            if (at + 30 > bytes.size())
                return false;
            std::size_t const headerLength = 30 + Get(bytes, at + 26, 2) + Get(bytes, at + 28, 2);
            std::size_t const dataLength = Get(bytes, entry + 20, 4);
            members.push_back({bytes.substr(at, headerLength), bytes.substr(at + headerLength, dataLength),
                               bytes.substr(entry, entryLength)});
            entry += entryLength;
        }
        return true;
    }

    // The members in order, their directory and the end record, each entry
    // giving its member's place (counted from `base`, for bytes put before
    // the archive) and the end record the count, size and place of the
    // directory.
    std::string Bytes(std::size_t base = 0) const
    {
        std::string out;
        std::string directory;
        for (Member const& member : members) {
            std::string entry = member.entry;
            Set(entry, 42, static_cast<std::uint32_t>(base + out.size()), 4);
            directory += entry;
            out += member.header + member.data;
        }
        std::string record = end;
        Set(record, 8, static_cast<std::uint32_t>(members.size()), 2);
        Set(record, 10, static_cast<std::uint32_t>(members.size()), 2);
        Set(record, 12, static_cast<std::uint32_t>(directory.size()), 4);
        Set(record, 16, static_cast<std::uint32_t>(base + out.size()), 4);
        return out + directory + record;
    }

    Member* Find(std::string const& name)
    {
        for (Member& member : members)
            if (member.name() == name)
                return &member;
        return nullptr;
    }
};

// Raw deflate data of `mebibytes` MiB of zeros, its CRC-32 in `crc`: one
// MiB deflated with a full flush (so the piece stands on its own),
// repeated, and the final empty block. A GiB costs a megabyte of data and
// no GiB of work to make.
inline std::string DeflatedZeros(unsigned mebibytes, unsigned long& crc)
{
    std::string const block(1u << 20, '\0');
    std::string piece(1u << 20, '\0');
    z_stream stream{};
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(block.data()));
    stream.avail_in = static_cast<uInt>(block.size());
    stream.next_out = reinterpret_cast<Bytef*>(piece.data());
    stream.avail_out = static_cast<uInt>(piece.size());
    deflate(&stream, Z_FULL_FLUSH);
    piece.resize(piece.size() - stream.avail_out);
    deflateEnd(&stream);
    uLong const blockCrc = crc32(0L, reinterpret_cast<Bytef const*>(block.data()), static_cast<uInt>(block.size()));
    crc = crc32(0L, Z_NULL, 0);
    std::string data;
    data.reserve(piece.size() * mebibytes + 2);
    for (unsigned i = 0; i < mebibytes; ++i) {
        data += piece;
        crc = crc32_combine(crc, blockCrc, static_cast<z_off_t>(block.size()));
    }
    return data + std::string("\x03\x00", 2);
}

// A deflate stream of one stored block that holds `bytes` (at most 65,535).
inline std::string StoredBlock(std::string const& bytes)
{
    std::string block = "\x01" + std::string(4, '\0') + bytes;
    Set(block, 1, static_cast<std::uint32_t>(bytes.size()), 2);
    Set(block, 3, static_cast<std::uint32_t>(bytes.size() ^ 0xFFFF), 2);
    return block;
}

// What a member's data may carry to give a reader that searches the file's
// last 64 KiB for a zip64 locator (minizip) a directory of its own, laid
// out to begin at byte `at` of the file: a member "KVRReport.xml" of
// "<evil/>" (stored), its directory entry, a zip64 end record naming that
// directory (at byte `record`) and the zip64 locator naming that record,
// last.
inline std::string HiddenZip64Directory(std::size_t at, std::size_t& record)
{
    std::string const name = "KVRReport.xml";
    std::string const evil = "<evil/>";
    auto const crc = static_cast<std::uint32_t>(crc32(0L, reinterpret_cast<Bytef const*>(evil.data()), 7));
    std::string header(30, '\0');
    std::string entry(46, '\0');
    Set(header, 0, 0x04034B50, 4);
    Set(entry, 0, 0x02014B50, 4);
    for (auto [fields, shared] : {std::pair<std::string*, std::size_t>{&header, 4}, {&entry, 6}}) {
        Set(*fields, shared, 20, 2);        // version needed
        Set(*fields, shared + 8, 0x21, 2);  // 1980-01-01
        Set(*fields, shared + 10, crc, 4);
        Set(*fields, shared + 14, 7, 4);    // stored: both sizes 7
        Set(*fields, shared + 18, 7, 4);
        Set(*fields, shared + 22, static_cast<std::uint32_t>(name.size()), 2);
        *fields += name;
    }
    Set(entry, 42, static_cast<std::uint32_t>(at), 4);
    std::size_t const directory = at + header.size() + evil.size();
    record = directory + entry.size();
    std::string zip64(56, '\0');
    Set(zip64, 0, 0x06064B50, 4);
    Set(zip64, 4, 44, 4);   // the record's size after this field
    Set(zip64, 12, 45, 2);  // made by, needed: 4.5
    Set(zip64, 14, 45, 2);
    Set(zip64, 24, 1, 4);   // one entry on this disk, one in all
    Set(zip64, 32, 1, 4);
    Set(zip64, 40, static_cast<std::uint32_t>(entry.size()), 4);
    Set(zip64, 48, static_cast<std::uint32_t>(directory), 4);
    std::string locator(20, '\0');
    Set(locator, 0, 0x07064B50, 4);
    Set(locator, 8, static_cast<std::uint32_t>(record), 4);
    Set(locator, 16, 1, 4);  // one disk
    return header + evil + entry + zip64 + locator;
}

} // namespace TestFiles
