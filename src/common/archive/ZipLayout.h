// The layout of the zip archives this program writes, in one place: the
// records, their order, the fields every member has alike and the limits the
// writer keeps. The writer hands the zip library (minizip) the parameters
// fixed here (method, level, no extra field, no comment, the time stamp),
// under which it writes exactly these records; the layout check
// (ZipArchiveCheck.h) reads a file back against them, so "valid" means
// "exactly what the writer writes".
//
// An archive is, from its first byte to its last and with nothing between:
// each member's local header and its deflate data, in order; the directory,
// one entry per member in the same order; the end record, without a comment.
// No member has a data descriptor, an extra field, a comment, encryption or
// another method than deflate, and no record of zip64 is written (at most
// 65,535 members, an archive of at most 4 GiB - 1 bytes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>

namespace Common::Compression
{
    // What a directory entry stands for.
    enum class ZipEntryKind { PlainFile, Folder, Link, Other };

    namespace ZipLayout
    {
        constexpr std::uint32_t LocalHeaderSignature = 0x04034B50;     // "PK\3\4"
        constexpr std::uint32_t DirectoryEntrySignature = 0x02014B50;  // "PK\1\2"
        constexpr std::uint32_t EndRecordSignature = 0x06054B50;       // "PK\5\6"
        // Records of the format the writer never writes, named when met.
        constexpr std::uint32_t DataDescriptorSignature = 0x08074B50;  // "PK\7\8"
        constexpr std::uint32_t Zip64EndRecordSignature = 0x06064B50;  // "PK\6\6"
        constexpr std::uint32_t Zip64LocatorSignature = 0x07064B50;    // "PK\6\7"

        // The fixed parts of the records (a name follows the first two).
        constexpr std::size_t LocalHeaderSize = 30;
        constexpr std::size_t DirectoryEntrySize = 46;
        constexpr std::size_t EndRecordSize = 22;
        constexpr std::size_t Zip64LocatorSize = 20;

        // What every member has alike.
        constexpr std::uint16_t MadeBy = 0;          // MS-DOS, version 0
        constexpr std::uint16_t VersionNeeded = 20;  // 2.0: deflate
        constexpr std::uint16_t Flags = 0;           // no encryption, no data descriptor
        constexpr std::uint16_t Method = 8;          // deflate
        // At zlib's default level (Z_DEFAULT_COMPRESSION), for which the zip
        // library sets no flag (it marks levels 1, 2, 8 and 9).
        constexpr int Level = -1;
        // No member has an extra field or a comment; nor has the archive.
        constexpr std::uint16_t ExtraFieldLength = 0;
        constexpr std::uint16_t CommentLength = 0;
        // The one internal attribute the writer may set: zlib took the data
        // for text. Every other internal and every external attribute is 0.
        constexpr std::uint16_t TextFile = 1;

        // The limits that keep every field within the format's 16 and 32
        // bits, so that no zip64 record is ever needed.
        constexpr std::size_t MostMembers = 0xFFFF;
        constexpr std::uint64_t LargestArchive = 0xFFFFFFFF;
        constexpr std::uint64_t LargestMember = 0xFFFFFFFE;
        constexpr std::size_t LongestName = 0xFFFF;

        // A member's own fields; the rest of its two records is fixed.
        struct Member
        {
            std::string name;
            std::uint16_t time = 0;       // MS-DOS time: hours, minutes, seconds / 2
            std::uint16_t date = 0x21;    // MS-DOS date: years from 1980, month, day (1980-01-01)
            std::uint32_t crc = 0;        // CRC-32 of the member's bytes
            std::uint32_t compressedSize = 0;
            std::uint32_t size = 0;
            std::uint32_t offset = 0;     // of its local header, from the file's first byte
            bool text = false;
        };

        // The writer's records: a member's local header (its fixed part and
        // its name), its directory entry, and the archive's end record.
        std::string LocalHeader(Member const& member);
        std::string DirectoryEntry(Member const& member);
        std::string EndRecord(std::size_t members, std::uint32_t directorySize, std::uint32_t directoryOffset);

        // The local time of `value` as a member carries it (the zip library
        // stores it as an MS-DOS time and date, at the format's two-second
        // resolution): clamped to 1980-01-01 00:00:00 .. 2107-12-31 23:59:58,
        // a leap second as 59, and 1980-01-01 00:00:00 when it has no local
        // time. Only the fields of a date and a time of day are set.
        std::tm ZipLocalTime(std::time_t value);
        // Whether an MS-DOS time and date are a real moment, as every
        // ZipLocalTime gives one (a day the month has, an hour below 24, ...).
        bool IsZipTime(std::uint16_t time, std::uint16_t date);

        // The fields of records as they are read (little-endian), each as
        // the format names it. A local header and a directory entry share
        // the run from the version needed to extract to the extra field's
        // length, in the same order.
        struct SharedFields
        {
            std::uint16_t versionNeeded = 0;
            std::uint16_t flags = 0;
            std::uint16_t method = 0;
            std::uint16_t time = 0;
            std::uint16_t date = 0;
            std::uint32_t crc = 0;
            std::uint32_t compressedSize = 0;
            std::uint32_t size = 0;
            std::uint16_t nameLength = 0;
            std::uint16_t extraLength = 0;
        };
        struct LocalHeaderFields : SharedFields
        {
            std::uint32_t signature = 0;
        };
        struct DirectoryEntryFields : SharedFields
        {
            std::uint32_t signature = 0;
            std::uint16_t madeBy = 0;
            std::uint16_t commentLength = 0;
            std::uint16_t disk = 0;
            std::uint16_t internal = 0;
            std::uint32_t external = 0;
            std::uint32_t offset = 0;
        };
        struct EndRecordFields
        {
            std::uint32_t signature = 0;
            std::uint16_t disk = 0;
            std::uint16_t directoryDisk = 0;
            std::uint16_t diskEntries = 0;
            std::uint16_t entries = 0;
            std::uint32_t directorySize = 0;
            std::uint32_t directoryOffset = 0;
            std::uint16_t commentLength = 0;
        };

        // The zip64 locator, which names where a zip64 end record lies.
        struct Zip64LocatorFields
        {
            std::uint32_t signature = 0;
            std::uint32_t recordDisk = 0;
            std::uint64_t recordOffset = 0;
            std::uint32_t disks = 0;
        };

        // Each reads the fixed part of its record (LocalHeaderSize,
        // DirectoryEntrySize, EndRecordSize or Zip64LocatorSize bytes).
        LocalHeaderFields ReadLocalHeader(unsigned char const* bytes);
        DirectoryEntryFields ReadDirectoryEntry(unsigned char const* bytes);
        EndRecordFields ReadEndRecord(unsigned char const* bytes);
        Zip64LocatorFields ReadZip64Locator(unsigned char const* bytes);
        std::uint32_t ReadSignature(unsigned char const* bytes);

        // The member a directory entry gives its own fields for.
        Member MemberOf(DirectoryEntryFields const& entry, std::string name);

        // Where a record read differs from the one the writer writes, as the
        // rule it breaks ("is marked encrypted, which ..."), for a message
        // that names the member first; empty when it is the writer's record.
        // `entry` is the entry's fixed part followed by the name, extra
        // field and comment its lengths give; `header` the local header's
        // fixed part, name and extra field; `end` the end record's fixed
        // part (a comment is told by where the record stands).
        std::string DirectoryEntryProblem(std::string const& entry);
        std::string LocalHeaderProblem(std::string const& header, Member const& member);
        std::string EndRecordProblem(std::string const& end);

        // What an entry stands for: a folder when its name ends in "/",
        // otherwise what the file type of its external attributes' upper
        // half says (whatever host the entry claims to be made on: an
        // extractor on Unix takes the type from there), otherwise a folder
        // when its MS-DOS folder bit is set, otherwise a plain file.
        ZipEntryKind EntryKind(std::string const& name, std::uint32_t external);

        // A member's name as a message quotes it: in double quotes, a byte
        // outside printable ASCII, a quote or a backslash as \xNN, so that
        // no name reaches the console raw.
        std::string Quoted(std::string const& name);
    }
}
