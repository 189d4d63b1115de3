/*
 * Builds the fixed records of a zip archive as byte strings, reads them back into fields, and puts
 * into words how a found record departs from a built one. The problem functions take the values a
 * record may choose freely, build the record anew from them and compare the bytes, so the building
 * code is itself the rule. The first differing offset selects the message, which ties the order of
 * the put calls to the offsets used in reading and in the messages. An empty answer means that no
 * difference was found. The read functions check no length: the caller must hand them a whole
 * record.
 */
#include "common/archive/ZipLayout.h"

#include <sys/stat.h>

#include <cstdio>
#include <iterator>

namespace Common::Compression::ZipLayout
{
    namespace
    {
        // Lowest byte first, as zip stores numbers: 0x1234 in two bytes becomes 34 12. Bytes above
        // the given width are dropped, so the value has to fit the field.
        void put(std::string& out, std::uint64_t value, int bytes)
        {
            for (int i = 0; i < bytes; ++i)
                out += static_cast<char>((value >> (8 * i)) & 0xFF);
        }

        // Goes from the last byte down, since the highest comes last: 34 12 gives 0x12, then
        // 0x1234. The count may be at most 4, the width of the result.
        std::uint32_t get(unsigned char const* bytes, int count)
        {
            std::uint32_t value = 0;
            for (int i = count - 1; i >= 0; --i)
                value = value << 8 | bytes[i];
            return value;
        }

        std::uint16_t get16(unsigned char const* bytes)
        {
            return static_cast<std::uint16_t>(get(bytes, 2));
        }

        // Unsigned, so that a byte of 0x80 or more is not sign-extended when get combines it with
        // the others.
        unsigned char const* bytesOf(std::string const& text)
        {
            return reinterpret_cast<unsigned char const*>(text.data());
        }

        // The first byte at which two records differ (the shorter one's
        // length when one begins the other).
        std::size_t firstDifference(std::string const& one, std::string const& other)
        {
            std::size_t at = 0;
            while (at < one.size() && at < other.size() && one[at] == other[at])
                ++at;
            return at;
        }

        // A field of a record, by where it stands, for the messages.
        struct Field
        {
            std::size_t at;
            std::size_t width;
            char const* name;
        };

        // Finds the field whose range covers the offset, not only its first byte: offset 16 lies
        // in the CRC-32 at 14 to 17. Null when no field covers it.
        Field const* fieldAt(Field const* fields, std::size_t count, std::size_t at)
        {
            for (std::size_t i = 0; i < count; ++i)
                if (at >= fields[i].at && at < fields[i].at + fields[i].width)
                    return &fields[i];
            return nullptr;
        }

        // The ranges follow one another from 0 to 29 without a gap, which lets LocalHeaderProblem
        // use the result of fieldAt without a null test. A change to putShared has to be repeated
        // here.
        constexpr Field LocalHeaderFieldNames[] = {
            {0, 4, "signature"},     {4, 2, "version needed to extract"},
            {6, 2, "flags"},         {8, 2, "compression method"},
            {10, 2, "time"},         {12, 2, "date"},
            {14, 4, "CRC-32"},       {18, 4, "compressed size"},
            {22, 4, "size"},         {26, 2, "name length"},
            {28, 2, "extra field length"},
        };

        std::string hex(std::uint32_t value, int digits)
        {
            char text[16];
            std::snprintf(text, sizeof text, "0x%0*X", digits, value);
            return text;
        }

        std::string number(std::uint32_t value)
        {
            return std::to_string(value);
        }

        // An extra field that begins with the zip64 block (header id 1).
        bool zip64Extra(std::string const& record, std::size_t extraAt, std::size_t extraLength)
        {
            // The id is stored low byte first, hence 1 and then 0. The record may end before its
            // extra field does, so its real size is tested as well as the stated length.
            return extraLength >= 2 && record.size() >= extraAt + 2 && record[extraAt] == 1 && record[extraAt + 1] == 0;
        }

        // The rule the flags break: encryption first, then a data
        // descriptor, then any other flag.
        std::string flagsProblem(std::uint16_t flags)
        {
            // Several flags may be set at once and one message is given: flags of 9 (1 + 8) are
            // reported as encryption.
            if ((flags & 1) != 0)
                return "is marked encrypted, which no report member is";
            if ((flags & 8) != 0)
                return "has a data descriptor, which a report never writes";
            return "has the flags " + hex(flags, 4) + ", where a report sets none";
        }
    }

    namespace
    {
        // What a local header and a directory entry share, written.
        void putShared(std::string& out, Member const& member)
        {
            // These 26 bytes stand in the same order in both records, after 4 bytes in a local
            // header and after 6 in a directory entry. readShared relies on that order, and so do
            // the offsets in the problem functions.
            put(out, VersionNeeded, 2);
            put(out, Flags, 2);
            put(out, Method, 2);
            put(out, member.time, 2);
            put(out, member.date, 2);
            put(out, member.crc, 4);
            put(out, member.compressedSize, 4);
            put(out, member.size, 4);
            put(out, member.name.size(), 2);
            put(out, ExtraFieldLength, 2);
        }

        // And read.
        void readShared(unsigned char const* bytes, SharedFields& fields)
        {
            fields.versionNeeded = get16(bytes);
            fields.flags = get16(bytes + 2);
            fields.method = get16(bytes + 4);
            fields.time = get16(bytes + 6);
            fields.date = get16(bytes + 8);
            fields.crc = get(bytes + 10, 4);
            fields.compressedSize = get(bytes + 14, 4);
            fields.size = get(bytes + 18, 4);
            fields.nameLength = get16(bytes + 22);
            fields.extraLength = get16(bytes + 24);
        }
    }

    std::string LocalHeader(Member const& member)
    {
        std::string out;
        out.reserve(LocalHeaderSize + member.name.size());
        put(out, LocalHeaderSignature, 4);
        putShared(out, member);
        return out + member.name;
    }

    std::string DirectoryEntry(Member const& member)
    {
        std::string out;
        out.reserve(DirectoryEntrySize + member.name.size());
        put(out, DirectoryEntrySignature, 4);
        // The made-by field stands only in the directory, and moves the shared fields two bytes
        // further on than in a local header.
        put(out, MadeBy, 2);
        putShared(out, member);
        put(out, CommentLength, 2);
        put(out, 0, 2);  // the one disk
        // The only internal attribute written is the text mark; MemberOf reads it back from the
        // same field.
        put(out, member.text ? TextFile : 0, 2);
        put(out, 0, 4);  // no external attributes
        put(out, member.offset, 4);
        return out + member.name;
    }

    std::string EndRecord(std::size_t members, std::uint32_t directorySize, std::uint32_t directoryOffset)
    {
        std::string out;
        out.reserve(EndRecordSize);
        put(out, EndRecordSignature, 4);
        put(out, 0, 2);  // this disk
        put(out, 0, 2);  // the disk the directory begins on
        // The count goes in twice, first for this disk and then for the whole archive; with a
        // single disk the two are equal.
        put(out, members, 2);
        put(out, members, 2);
        put(out, directorySize, 4);
        put(out, directoryOffset, 4);
        put(out, CommentLength, 2);
        return out;
    }

    // Keeps the time within what a zip date can hold, a seven-bit year counted from 1980, so 1980
    // to 2107. tm_year counts from 1900, which makes the bounds 80 and 207. An earlier time, or
    // one localtime_r cannot convert, becomes the first moment of 1980.
    std::tm ZipLocalTime(std::time_t value)
    {
        std::tm local{};
        std::tm moment{};
        moment.tm_mday = 1;
        moment.tm_year = 80;
        if (localtime_r(&value, &local) == nullptr || local.tm_year < 80)
            return moment;
        if (local.tm_year > 207)
        {
            // The last moment that can be stored; the seconds are 58 because zip keeps them in
            // steps of two.
            moment.tm_sec = 58;
            moment.tm_min = 59;
            moment.tm_hour = 23;
            moment.tm_mday = 31;
            moment.tm_mon = 11;
            moment.tm_year = 207;
            return moment;
        }
        // A leap second of 60 would halve to 30, which IsZipTime refuses.
        moment.tm_sec = local.tm_sec > 59 ? 59 : local.tm_sec;
        moment.tm_min = local.tm_min;
        moment.tm_hour = local.tm_hour;
        moment.tm_mday = local.tm_mday;
        moment.tm_mon = local.tm_mon;
        moment.tm_year = local.tm_year;
        return moment;
    }

    // Unpacks the two 16-bit fields and tests each part. The date 0x585D is year 44, month 2, day
    // 29: 29 February 2024, which passes. 0x565D is the same day in 2023 and fails.
    bool IsZipTime(std::uint16_t time, std::uint16_t date)
    {
        unsigned const halfSeconds = time & 31;
        unsigned const minutes = (time >> 5) & 63;
        unsigned const hours = time >> 11;
        unsigned const day = date & 31;
        unsigned const month = (date >> 5) & 15;
        unsigned const year = 1980 + (date >> 9);
        static constexpr unsigned Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        // The month must be tested before it indexes Days. An all-zero date fails here too, as its
        // month and day are 0.
        if (halfSeconds > 29 || minutes > 59 || hours > 23 || month < 1 || month > 12 || day < 1)
            return false;
        // The century rule matters within the range: 2100 can be stored and is not a leap year.
        bool const leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
        return day <= Days[month - 1] + (month == 2 && leap ? 1 : 0);
    }

    std::uint32_t ReadSignature(unsigned char const* bytes)
    {
        return get(bytes, 4);
    }

    LocalHeaderFields ReadLocalHeader(unsigned char const* bytes)
    {
        LocalHeaderFields fields;
        fields.signature = get(bytes, 4);
        readShared(bytes + 4, fields);
        return fields;
    }

    DirectoryEntryFields ReadDirectoryEntry(unsigned char const* bytes)
    {
        DirectoryEntryFields fields;
        fields.signature = get(bytes, 4);
        fields.madeBy = get16(bytes + 4);
        // The shared run starts after the signature and the made-by field and takes 26 bytes,
        // which puts the comment length at 32.
        readShared(bytes + 6, fields);
        fields.commentLength = get16(bytes + 32);
        fields.disk = get16(bytes + 34);
        fields.internal = get16(bytes + 36);
        fields.external = get(bytes + 38, 4);
        fields.offset = get(bytes + 42, 4);
        return fields;
    }

    EndRecordFields ReadEndRecord(unsigned char const* bytes)
    {
        EndRecordFields fields;
        fields.signature = get(bytes, 4);
        fields.disk = get16(bytes + 4);
        fields.directoryDisk = get16(bytes + 6);
        fields.diskEntries = get16(bytes + 8);
        fields.entries = get16(bytes + 10);
        fields.directorySize = get(bytes + 12, 4);
        fields.directoryOffset = get(bytes + 16, 4);
        fields.commentLength = get16(bytes + 20);
        return fields;
    }

    Zip64LocatorFields ReadZip64Locator(unsigned char const* bytes)
    {
        Zip64LocatorFields fields;
        fields.signature = get(bytes, 4);
        fields.recordDisk = get(bytes + 4, 4);
        // The low half comes first in the file. The high half is widened before the shift, since
        // shifting a 32-bit value by 32 is undefined.
        fields.recordOffset = static_cast<std::uint64_t>(get(bytes + 12, 4)) << 32 | get(bytes + 8, 4);
        fields.disks = get(bytes + 16, 4);
        return fields;
    }

    Member MemberOf(DirectoryEntryFields const& entry, std::string name)
    {
        Member member;
        member.name = std::move(name);
        member.time = entry.time;
        member.date = entry.date;
        member.crc = entry.crc;
        member.compressedSize = entry.compressedSize;
        member.size = entry.size;
        member.offset = entry.offset;
        // Any value other than exactly TextFile gives false, so a rebuilt entry holds 0 there and
        // an odd value such as 2 shows up as a difference in DirectoryEntryProblem.
        member.text = entry.internal == TextFile;
        return member;
    }

    // Returns the words that follow the member's quoted name, or empty for an entry as
    // DirectoryEntry builds it. Whether the name, sizes and place are right is not judged here,
    // since they are taken from the entry itself.
    std::string DirectoryEntryProblem(std::string const& entry)
    {
        if (entry.size() < DirectoryEntrySize)
            return "has a directory entry cut short";
        DirectoryEntryFields const fields = ReadDirectoryEntry(bytesOf(entry));
        std::string const name = entry.substr(DirectoryEntrySize, fields.nameLength);
        // Sizes and an offset of all ones stand for zip64 fields.
        if (fields.compressedSize == 0xFFFFFFFF || fields.size == 0xFFFFFFFF || fields.offset == 0xFFFFFFFF)
            return "gives 0xFFFFFFFF for a size or its place, which stands for a zip64 field a report never writes";
        // The stamp is copied into the rebuilt entry, so the comparison below could never notice a
        // bad one; it has to be tested on its own.
        if (!IsZipTime(fields.time, fields.date))
            return "has a time stamp that is no real date and time";
        std::string const expected = DirectoryEntry(MemberOf(fields, name));
        if (entry == expected)
            return std::string();
        // Only the fixed fields can differ: the member's own are taken from
        // the entry itself.
        switch (firstDifference(entry, expected))
        {
        // The cases are byte offsets within the entry, two or four for each field, and the lowest
        // differing one decides. A stored member (method 0) first differs at 10 and gets the
        // message about its method. Offsets 12 to 29 hold the time, date, CRC-32, sizes and name
        // length copied from the entry, so they have no case.
        case 0:
        case 1:
        case 2:
        case 3:
            return "has no directory entry where one should be";
        case 4:
        case 5:
            return "has the made-by field " + hex(fields.madeBy, 4) + ", where a report writes " + hex(MadeBy, 4);
        case 6:
        case 7:
            // The field holds ten times the version: 45 reads as 4.5.
            return "asks for zip version " + number(fields.versionNeeded / 10u) + "." +
                   number(fields.versionNeeded % 10u) + " to be extracted, where a report asks for 2.0";
        case 8:
        case 9:
            return flagsProblem(fields.flags);
        case 10:
        case 11:
            return "is compressed with method " + number(fields.method) +
                   ", where a report deflates every member (method 8)";
        case 30:
        case 31:
            // The extra field's bytes follow the name, so the place to look depends on the name
            // length the entry states.
            return zip64Extra(entry, DirectoryEntrySize + fields.nameLength, fields.extraLength)
                       ? "carries a zip64 extra field, which a report never writes"
                       : "carries an extra field, which a report never writes";
        case 32:
        case 33:
            return "carries a comment, which a report never writes";
        case 34:
        case 35:
            return "says it begins on disk " + number(fields.disk) + ", where a report is one file";
        case 36:
        case 37:
            return "has the internal attributes " + hex(fields.internal, 4) + ", where a report writes 0 or 1 (text)";
        default:
            return "has the external attributes " + hex(fields.external, 8) + ", where a report writes 0";
        }
    }

    // Here the expected bytes come from the directory's member, not from the header itself, so a
    // changed time, CRC-32, size or name is a difference too. The words returned follow the
    // member's quoted name.
    std::string LocalHeaderProblem(std::string const& header, Member const& member)
    {
        std::string const expected = LocalHeader(member);
        if (header == expected)
            return std::string();
        if (header.size() < LocalHeaderSize)
            return "has a local header cut short";
        std::size_t const at = firstDifference(header, expected);
        LocalHeaderFields const fields = ReadLocalHeader(bytesOf(header));
        // A wrong signature is dealt with first, because the other fields mean nothing if no
        // header stands there.
        if (at < 4)
            return "has no local header where its directory entry places it";
        if (at == 28 || at == 29)
            return zip64Extra(header, LocalHeaderSize + fields.nameLength, fields.extraLength)
                       ? "carries a zip64 extra field in its local header, which a report never writes"
                       : "carries an extra field in its local header, which a report never writes";
        // Reached only when all the fixed fields agree, the name length among them, so the names
        // have the same stated length and differ in their bytes.
        if (at >= LocalHeaderSize)
            return "is named " + Quoted(header.substr(LocalHeaderSize, fields.nameLength)) + " in its local header";
        // A size that differs in its second byte gives offset 23, which fieldAt places in the
        // field at 22 to 25.
        Field const* const field = fieldAt(LocalHeaderFieldNames, std::size(LocalHeaderFieldNames), at);
        return std::string("has a local header that differs from its directory entry in its ") + field->name;
    }

    std::string EndRecordProblem(std::string const& end)
    {
        if (end.size() < EndRecordSize)
            return "The archive's end record is cut short.";
        EndRecordFields const fields = ReadEndRecord(bytesOf(end));
        // The total count, directory size and offset are taken from the record, so agreement here
        // does not prove them right. The count for this disk is written from the total: 3 on this
        // disk against 5 in all differs at offset 8.
        std::string const expected = EndRecord(fields.entries, fields.directorySize, fields.directoryOffset);
        std::size_t const at = firstDifference(end, expected);
        if (at >= end.size())
            return std::string();
        // The comment length stands at 20 and 21, and any bytes after the record count as a
        // comment as well.
        if (at >= 20)
            return "The archive carries a comment, which a report never writes.";
        return "The archive's end record speaks of another disk or another count of entries on this disk, where a "
               "report is one file.";
    }

    // Decides from the name first, then the Unix mode, then the MS-DOS folder bit. The host an
    // entry claims is not asked for, so mode bits count whatever system it names.
    ZipEntryKind EntryKind(std::string const& name, std::uint32_t external)
    {
        constexpr std::uint32_t MsDosFolder = 0x10;
        // The upper 16 bits carry a Unix mode where there is one: 0xA1FF0000 gives mode 0xA1FF, a
        // symbolic link. A type of 0 means no mode was given, and the MS-DOS bit alone decides.
        std::uint32_t const type = (external >> 16) & S_IFMT;
        if (!name.empty() && name.back() == '/')
            return ZipEntryKind::Folder;
        if (type != 0)
        {
            if (S_ISLNK(type))
                return ZipEntryKind::Link;
            if (S_ISDIR(type))
                return ZipEntryKind::Folder;
            if (!S_ISREG(type))
                return ZipEntryKind::Other;
        }
        // A regular file's mode comes through to here as well, so an entry with the MS-DOS folder
        // bit set is a folder even then.
        return (external & MsDosFolder) != 0 ? ZipEntryKind::Folder : ZipEntryKind::PlainFile;
    }

    // Gives printable ASCII whatever the name holds, so control bytes cannot disturb a message. A
    // line feed becomes \x0A, and the two UTF-8 bytes of an accented e become \xC3\xA9.
    std::string Quoted(std::string const& name)
    {
        std::string text = "\"";
        for (char c : name)
        {
            auto const byte = static_cast<unsigned char>(c);
            // The quote and the backslash are escaped too, so the end of the name and a real
            // escape can be told from characters of the name.
            if (byte < 0x20 || byte > 0x7E || c == '"' || c == '\\')
            {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\x%02X", byte);
                text += escape;
            }
            else
            {
                text += c;
            }
        }
        return text + "\"";
    }
}
