#include "common/archive/ZipArchiveCheck.h"

#include "common/archive/ExtractedName.h"

#include <zlib.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace Common::Compression
{
    namespace
    {
        namespace Layout = ZipLayout;

        // The end record and the longest comment it can announce.
        constexpr std::size_t LongestTail = Layout::EndRecordSize + 0xFFFF;

        // How far from the file's end a reader may search for a zip64
        // locator: the longest comment and the locator itself.
        constexpr std::size_t LocatorReach = 65536 + 20;

        // The piece in which members are inflated.
        constexpr std::size_t InflatePiece = 65536;

        std::string member(std::string const& name)
        {
            return "Member " + Layout::Quoted(name);
        }

        bool sameButLetterCase(std::string const& one, std::string const& other)
        {
            auto const lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
            if (one.size() != other.size())
                return false;
            for (std::size_t at = 0; at < one.size(); ++at)
                if (lower(one[at]) != lower(other[at]))
                    return false;
            return true;
        }

        std::string count(unsigned long long value, char const* one, char const* many)
        {
            return std::to_string(value) + " " + (value == 1 ? one : many);
        }
    }

    ZipArchiveCheck::ZipArchiveCheck(char const* path)
    {
        m_opened = m_file.Open(path);
        if (!m_opened)
        {
            m_unreadable = true;
            m_reason = m_file.reason();
        }
    }

    long ZipArchiveCheck::find(std::string const& name) const
    {
        long const found = withKey(ExtractedNameKey(name));
        if (found < 0 || m_members[static_cast<std::size_t>(found)].name != name)
            return -1;
        return found;
    }

    // The member whose name Windows takes for `key` (ExtractedNameKey), or
    // -1: the names are kept once, in the members, and found by their
    // keys' hashes.
    long ZipArchiveCheck::withKey(std::string const& key) const
    {
        auto const [first, last] = m_keys.equal_range(std::hash<std::string>{}(key));
        for (auto candidate = first; candidate != last; ++candidate)
            if (ExtractedNameKey(m_members[candidate->second].name) == key)
                return static_cast<long>(candidate->second);
        return -1;
    }

    bool ZipArchiveCheck::refuse(std::string problem)
    {
        m_problem = std::move(problem);
        return false;
    }

    // A view that came back null: a read failed, or the file holds less
    // than it should (it was cut, or changed while read).
    bool ZipArchiveCheck::unreadableNow()
    {
        if (m_file.failed())
        {
            m_unreadable = true;
            m_reason = m_file.reason();
            return false;
        }
        return refuse("The file begins as a ZIP archive but is cut short: its end record is incomplete or missing.");
    }

    bool ZipArchiveCheck::CheckDirectory(NameRule const& nameRule)
    {
        if (m_checked)
            return m_sound;
        m_checked = true;
        if (!m_opened)
            return false;
        unsigned long long directory = 0;
        unsigned long long directorySize = 0;
        std::size_t entries = 0;
        m_sound = checkEnd(directory, directorySize, entries) &&
                  checkEntries(directory, directorySize, entries, nameRule);
        if (!m_sound)
        {
            m_members.clear();
            m_keys.clear();
        }
        return m_sound;
    }

    ZipArchiveCheck::Listing ZipArchiveCheck::ListedEntry(std::string const& name, std::uint32_t& size)
    {
        size = 0;
        if (!m_opened)
            return Listing::Unreadable;
        // A view that fails leaves the listing unreadable; a failed read
        // says so too.
        auto const unread = [&]() {
            if (m_file.failed())
                unreadableNow();
            return Listing::Unreadable;
        };
        unsigned long long const fileSize = m_file.size();
        std::size_t const length = fileSize < LongestTail ? static_cast<std::size_t>(fileSize) : LongestTail;
        unsigned char const* const tail = m_file.View(fileSize - length, length, true);
        if (tail == nullptr || length < Layout::EndRecordSize)
            return unread();
        std::size_t at = length - Layout::EndRecordSize + 1;
        while (at-- > 0 && Layout::ReadSignature(tail + at) != Layout::EndRecordSignature)
            ;
        if (at > length)
            return Listing::Unreadable;
        // One disk, and a directory that fits before the record where the
        // record places it (bytes before the archive move it on), as a
        // reader of one file takes it.
        Layout::EndRecordFields const end = Layout::ReadEndRecord(tail + at);
        unsigned long long const directoryEnd = fileSize - length + at;
        if (end.disk != 0 || end.directoryDisk != 0 || end.diskEntries != end.entries ||
            static_cast<unsigned long long>(end.directoryOffset) + end.directorySize > directoryEnd)
            return Listing::Unreadable;
        unsigned long long entryAt = directoryEnd - end.directorySize;
        for (std::size_t index = 0; index < end.entries; ++index)
        {
            if (directoryEnd - entryAt < Layout::DirectoryEntrySize)
                return Listing::Unreadable;
            unsigned char const* bytes = m_file.View(entryAt, Layout::DirectoryEntrySize);
            if (bytes == nullptr)
                return unread();
            Layout::DirectoryEntryFields const fields = Layout::ReadDirectoryEntry(bytes);
            std::size_t const entryLength =
                Layout::DirectoryEntrySize + fields.nameLength + fields.extraLength + fields.commentLength;
            if (fields.signature != Layout::DirectoryEntrySignature || directoryEnd - entryAt < entryLength)
                return Listing::Unreadable;
            if (fields.nameLength == name.size())
            {
                bytes = m_file.View(entryAt + Layout::DirectoryEntrySize, fields.nameLength);
                if (bytes == nullptr)
                    return unread();
                if (name.compare(0, name.size(), reinterpret_cast<char const*>(bytes), fields.nameLength) == 0)
                {
                    size = fields.size;
                    return Listing::Present;
                }
            }
            entryAt += entryLength;
        }
        return Listing::Absent;
    }

    // The end record, the file's last 22 bytes; when it is not there, what
    // the file's end holds instead, read as extractors would find an end
    // record (the last one in the file's last 65,557 bytes).
    bool ZipArchiveCheck::checkEnd(unsigned long long& directory, unsigned long long& directorySize,
                                   std::size_t& entries)
    {
        unsigned long long const size = m_file.size();
        unsigned long long const endAt = size >= Layout::EndRecordSize ? size - Layout::EndRecordSize : 0;
        unsigned char const* end =
            size >= Layout::EndRecordSize ? m_file.View(endAt, Layout::EndRecordSize, true) : nullptr;
        if (end == nullptr && m_file.failed())
            return unreadableNow();
        if (end == nullptr || Layout::ReadSignature(end) != Layout::EndRecordSignature ||
            Layout::ReadEndRecord(end).commentLength != 0)
        {
            std::size_t const length = size < LongestTail ? static_cast<std::size_t>(size) : LongestTail;
            unsigned char const* const tail = m_file.View(size - length, length, true);
            if (tail == nullptr)
                return unreadableNow();
            bool cut = false;
            bool extended = false;
            for (std::size_t at = length < 4 ? 0 : length - 3; at-- > 0;)
            {
                if (Layout::ReadSignature(tail + at) != Layout::EndRecordSignature)
                    continue;
                if (at + Layout::EndRecordSize > length)
                {
                    cut = true;
                    continue;
                }
                std::size_t const comment = Layout::ReadEndRecord(tail + at).commentLength;
                if (at + Layout::EndRecordSize + comment == length)
                    return refuse("The archive carries a comment, which a report never writes.");
                if (at + Layout::EndRecordSize + comment > length)
                    cut = true;
                else
                    extended = true;
            }
            // A file whose end holds no record yet begins as an archive was
            // cut before its end record.
            unsigned char const* const head = size >= 4 ? m_file.View(0, 4) : nullptr;
            if (head == nullptr && m_file.failed())
                return unreadableNow();
            bool const beginsAsZip = head != nullptr && Layout::ReadSignature(head) == Layout::LocalHeaderSignature;
            if (cut || (!extended && beginsAsZip))
                return refuse(
                    "The file begins as a ZIP archive but is cut short: its end record is incomplete or missing.");
            if (extended)
                return refuse("The file holds bytes after the end record of its ZIP archive.");
            // Without an end record, minizip still opens an archive by its
            // zip64 locator.
            Zip64Located zip64;
            if (!findZip64Locator(zip64))
                return false;
            if (zip64.found)
                return refuse("The archive holds a zip64 end record, which a report never writes.");
            m_notAnArchive = true;
            return false;
        }
        std::string const record(reinterpret_cast<char const*>(end), Layout::EndRecordSize);
        std::string const problem = Layout::EndRecordProblem(record);
        if (!problem.empty())
            return refuse(problem);
        Layout::EndRecordFields const fields = Layout::ReadEndRecord(end);
        entries = fields.entries;
        directorySize = fields.directorySize;
        if (directorySize > endAt)
            return refuse("The archive's end record gives a directory larger than the file.");
        return checkPlace(fields.directoryOffset, directorySize, directory) && checkSearches();
    }

    // A reader that searches the file's end for the end record finds this
    // one: no end record's signature inside it (the last one found is
    // taken), and no zip64 locator within the last 65,556 bytes that leads
    // to a zip64 end record (minizip looks for one first and takes the
    // directory that record names, wherever it lies).
    bool ZipArchiveCheck::checkSearches()
    {
        unsigned long long const size = m_file.size();
        unsigned char const* const end = m_file.View(size - Layout::EndRecordSize, Layout::EndRecordSize, true);
        if (end == nullptr)
            return unreadableNow();
        for (std::size_t at = 1; at + 4 <= Layout::EndRecordSize; ++at)
            if (Layout::ReadSignature(end + at) == Layout::EndRecordSignature)
                return refuse("The archive's end record holds an end record's signature at its byte " +
                              std::to_string(at) +
                              ": a reader that searches for the last one takes that one and cannot open the archive.");
        Zip64Located zip64;
        if (!findZip64Locator(zip64))
            return false;
        if (zip64.found)
            return refuse("The archive holds a zip64 locator at byte " + std::to_string(zip64.locator) +
                          " that leads to a zip64 end record at byte " + std::to_string(zip64.record) +
                          ": a reader that searches for one takes the directory that record names.");
        return true;
    }

    // Whether a zip64 locator within the file's last 65,556 bytes leads to
    // a zip64 end record, and where the first such locator and its record
    // lie. False when a read failed.
    bool ZipArchiveCheck::findZip64Locator(Zip64Located& located)
    {
        located = Zip64Located();
        unsigned long long const size = m_file.size();
        std::size_t const length = size < LocatorReach ? static_cast<std::size_t>(size) : LocatorReach;
        unsigned char const* const tail = m_file.View(size - length, length, true);
        if (tail == nullptr)
            return unreadableNow();
        // Each whole locator's record and its own place, read in the order
        // of the records' places, so that no block is read twice.
        std::vector<std::pair<unsigned long long, unsigned long long>> locators;
        for (std::size_t at = 0; at + Layout::Zip64LocatorSize <= length; ++at)
            if (Layout::ReadSignature(tail + at) == Layout::Zip64LocatorSignature)
                locators.emplace_back(Layout::ReadZip64Locator(tail + at).recordOffset, size - length + at);
        std::sort(locators.begin(), locators.end());
        for (auto const& [named, place] : locators)
        {
            if (named > size || size - named < 4)
                continue;
            unsigned char const* const bytes = m_file.View(named, 4);
            if (bytes == nullptr)
                return unreadableNow();
            if (Layout::ReadSignature(bytes) == Layout::Zip64EndRecordSignature)
            {
                located = Zip64Located{true, place, named};
                return true;
            }
        }
        return true;
    }

    // The directory lies right before the end record, where the end record
    // says: the file's first byte is the archive's.
    bool ZipArchiveCheck::checkPlace(unsigned long long directoryOffset, unsigned long long directorySize,
                                     unsigned long long& directory)
    {
        unsigned long long const endAt = m_file.size() - Layout::EndRecordSize;
        directory = endAt - directorySize;
        if (directory == directoryOffset)
            return true;
        auto const signatureAt = [&](unsigned long long at) {
            unsigned char const* const bytes = m_file.View(at, 4);
            return bytes == nullptr ? 0 : Layout::ReadSignature(bytes);
        };
        if (directoryOffset < directory && directorySize > 0 &&
            signatureAt(directoryOffset) == Layout::DirectoryEntrySignature)
        {
            unsigned long long const after = directoryOffset + directorySize;
            std::uint32_t const next = signatureAt(after);
            if (next == Layout::Zip64EndRecordSignature || next == Layout::Zip64LocatorSignature)
                return refuse("The archive holds a zip64 end record, which a report never writes.");
            if (next == Layout::EndRecordSignature)
                return refuse("The archive holds a second end record before its last.");
            return refuse("The archive holds " + count(endAt - after, "byte", "bytes") +
                          " between its directory and its end record.");
        }
        if (m_file.failed())
            return unreadableNow();
        if (directoryOffset < directory &&
            (directorySize == 0 || signatureAt(directory) == Layout::DirectoryEntrySignature))
            return refuse("The file holds " + count(directory - directoryOffset, "byte", "bytes") +
                          " before its ZIP archive begins.");
        if (m_file.failed())
            return unreadableNow();
        return refuse("The archive's directory is not where its end record places it.");
    }

    bool ZipArchiveCheck::checkEntries(unsigned long long directory, unsigned long long directorySize,
                                       std::size_t entries, NameRule const& nameRule)
    {
        unsigned long long const directoryEnd = directory + directorySize;
        unsigned long long at = directory;
        unsigned long long expected = 0;  // where the next member's local header must begin
        m_members.reserve(entries);
        m_keys.reserve(entries);
        for (std::size_t index = 0; index < entries; ++index)
        {
            std::string const ordinal = std::to_string(index + 1);
            if (directoryEnd - at < Layout::DirectoryEntrySize)
                return refuse("The archive's directory ends before entry " + ordinal + " of the " +
                              std::to_string(entries) + " its end record counts.");
            unsigned char const* bytes = m_file.View(at, Layout::DirectoryEntrySize);
            if (bytes == nullptr)
                return unreadableNow();
            Layout::DirectoryEntryFields const fields = Layout::ReadDirectoryEntry(bytes);
            if (fields.signature != Layout::DirectoryEntrySignature)
                return refuse("The archive's directory holds no entry where its entry " + ordinal + " begins.");
            std::size_t const length =
                Layout::DirectoryEntrySize + fields.nameLength + fields.extraLength + fields.commentLength;
            if (directoryEnd - at < length)
                return refuse("The archive's directory ends inside its entry " + ordinal + ".");
            bytes = m_file.View(at, length);
            if (bytes == nullptr)
                return unreadableNow();
            if (!checkEntry(std::string(reinterpret_cast<char const*>(bytes), length), expected, nameRule))
                return false;
            Layout::Member const& added = m_members.back();
            expected = static_cast<unsigned long long>(added.offset) + Layout::LocalHeaderSize + added.name.size() +
                       added.compressedSize;
            at += length;
        }
        if (at != directoryEnd)
        {
            unsigned char const* const bytes = directoryEnd - at >= 4 ? m_file.View(at, 4) : nullptr;
            if (bytes != nullptr && Layout::ReadSignature(bytes) == Layout::DirectoryEntrySignature)
                return refuse("The archive's directory holds more than the " +
                              count(entries, "entry", "entries") + " its end record counts.");
            if (m_file.failed())
                return unreadableNow();
            return refuse("The archive's directory holds " + count(directoryEnd - at, "byte", "bytes") +
                          " after its last entry.");
        }
        return checkLastMember(expected, directory);
    }

    // One entry: what it stands for, its name, the writer's fields, and
    // where it places its member.
    bool ZipArchiveCheck::checkEntry(std::string const& entry, unsigned long long expected, NameRule const& nameRule)
    {
        Layout::DirectoryEntryFields const fields =
            Layout::ReadDirectoryEntry(reinterpret_cast<unsigned char const*>(entry.data()));
        std::string name = entry.substr(Layout::DirectoryEntrySize, fields.nameLength);
        switch (Layout::EntryKind(name, fields.external))
        {
        case ZipEntryKind::PlainFile:
            break;
        case ZipEntryKind::Folder:
            return refuse(member(name) + " is a folder, not a plain file.");
        case ZipEntryKind::Link:
            return refuse(member(name) + " is a link, not a plain file.");
        default:
            return refuse(member(name) + " is not a plain file.");
        }
        std::string const key = ExtractedNameKey(name);
        long const taken = withKey(key);
        if (taken >= 0)
        {
            std::string const& other = m_members[static_cast<std::size_t>(taken)].name;
            if (other == name)
                return refuse(member(name) + " is a duplicate: the archive holds that name more than once.");
            if (sameButLetterCase(other, name))
                return refuse(member(name) + " differs from " + Layout::Quoted(other) +
                              " only in letter case: where case is not told apart, one replaces the other.");
            return refuse(member(name) + " is " + Layout::Quoted(other) +
                          " on Windows, which drops a name's trailing dots and spaces and does not tell letter "
                          "case apart: one replaces the other.");
        }
        std::string const unpacked = ExtractedNameProblem(name);
        if (!unpacked.empty())
            return refuse(member(name) + " " + unpacked + ".");
        if (nameRule)
        {
            std::string const problem = nameRule(name);
            if (!problem.empty())
                return refuse(member(name) + " " + problem);
        }
        std::string const problem = Layout::DirectoryEntryProblem(entry);
        if (!problem.empty())
            return refuse(member(name) + " " + problem + ".");
        if (fields.offset != expected)
        {
            if (m_members.empty())
                return refuse("The file holds " + count(fields.offset, "byte", "bytes") +
                              " before its ZIP archive begins.");
            std::string const& before = m_members.back().name;
            if (fields.offset > expected)
                return refuse(gap(expected, fields.offset - expected, m_members.back(), name));
            return refuse(member(name) + " overlaps member " + Layout::Quoted(before) +
                          ": its local header begins before the other's data ends.");
        }
        m_keys.emplace(std::hash<std::string>{}(key), m_members.size());
        m_members.push_back(Layout::MemberOf(fields, std::move(name)));
        return true;
    }

    // The last member ends where the directory begins.
    bool ZipArchiveCheck::checkLastMember(unsigned long long expected, unsigned long long directory)
    {
        if (expected == directory)
            return true;
        if (m_members.empty())
            return refuse("The file holds " + count(directory, "byte", "bytes") + " before its ZIP archive begins.");
        std::string const& last = m_members.back().name;
        if (expected > directory)
            return refuse(member(last) + " runs into the archive's directory.");
        return refuse(gap(expected, directory - expected, m_members.back(), std::string()));
    }

    // What fills the bytes between a member's data and what follows (the
    // next member, or the directory when `after` is empty).
    std::string ZipArchiveCheck::gap(unsigned long long at, unsigned long long length, Layout::Member const& previous,
                                     std::string const& after)
    {
        // A local header longer than its entry says (an extra field, a
        // longer name) moves the data on: that header is what differs.
        std::string problem;
        bool moved = false;
        if (!localHeader(previous, problem, moved))
            return m_problem;
        std::string const& before = previous.name;
        if (moved && !problem.empty())
            return member(before) + " " + problem + ".";
        unsigned char const* const bytes = length >= 4 ? m_file.View(at, 4) : nullptr;
        std::uint32_t const signature = bytes == nullptr ? 0 : Layout::ReadSignature(bytes);
        if (signature == Layout::DataDescriptorSignature)
            return member(before) + " is followed by a data descriptor, which a report never writes.";
        std::string const between = after.empty() ? "between its last member " + Layout::Quoted(before) +
                                                        " and its directory"
                                                  : "between members " + Layout::Quoted(before) + " and " +
                                                        Layout::Quoted(after);
        if (signature == Layout::LocalHeaderSignature)
            return "The archive holds a member its directory does not list, " + between + ".";
        return "The archive holds " + count(length, "byte", "bytes") + " " + between + ".";
    }

    // Member `checked`'s local header against its directory entry: the rule
    // it breaks, or empty; `moved` when its lengths place the data elsewhere
    // than the entry does. False when it could not be read.
    bool ZipArchiveCheck::localHeader(Layout::Member const& checked, std::string& problem, bool& moved)
    {
        unsigned char const* bytes = m_file.View(checked.offset, Layout::LocalHeaderSize);
        if (bytes == nullptr)
            return unreadableNow();
        Layout::LocalHeaderFields const fields = Layout::ReadLocalHeader(bytes);
        moved = fields.nameLength != checked.name.size() || fields.extraLength != Layout::ExtraFieldLength;
        // The header as long as the writer's at most (a longer one differs
        // from it in its lengths already), but for the first two bytes of an
        // extra field after a name as long as the entry's: they tell a zip64
        // one.
        std::size_t const length = Layout::LocalHeaderSize + fields.nameLength + fields.extraLength;
        std::size_t const written = Layout::LocalHeaderSize + checked.name.size();
        std::size_t const kept = std::min(length, written + (fields.nameLength == checked.name.size() ? 2 : 0));
        bytes = m_file.View(checked.offset, kept);
        if (bytes == nullptr)
            return unreadableNow();
        problem = Layout::LocalHeaderProblem(std::string(reinterpret_cast<char const*>(bytes), kept), checked);
        return true;
    }

    ZipArchiveCheck::MemberCheck ZipArchiveCheck::CheckMember(std::size_t index, Take const* take)
    {
        if (!m_sound || index >= m_members.size())
            return MemberCheck::NotTheWriters;
        Layout::Member const& checked = m_members[index];
        std::string problem;
        bool moved = false;
        if (!localHeader(checked, problem, moved))
            return MemberCheck::NotTheWriters;
        if (!problem.empty())
        {
            refuse(member(checked.name) + " " + problem + ".");
            return MemberCheck::NotTheWriters;
        }
        if (take == nullptr)
            return MemberCheck::Sound;
        MemberCheck result = MemberCheck::Sound;
        std::size_t const written = Layout::LocalHeaderSize + checked.name.size();
        if (!inflateMember(checked, checked.offset + written, *take, result) && result == MemberCheck::Sound)
            result = MemberCheck::NotTheWriters;
        return result;
    }

    // Inflates the member's data, from `data` on, into `take`: the deflate
    // stream must end with the data's last byte, give no more bytes than the
    // entry says (so a bomb stops at its stated size) and give them with the
    // entry's CRC-32.
    bool ZipArchiveCheck::inflateMember(Layout::Member const& checked, unsigned long long data, Take const& take,
                                        MemberCheck& result)
    {
        std::string const damaged = member(checked.name) + " is damaged: its data does not inflate to the " +
                                    count(checked.size, "byte", "bytes") +
                                    " and the CRC-32 its directory entry gives.";
        z_stream stream{};
        if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
            return refuse(damaged);
        std::unique_ptr<unsigned char[]> piece(new unsigned char[InflatePiece]);
        unsigned long long left = checked.compressedSize;
        unsigned long long produced = 0;
        uLong crc = ::crc32(0L, Z_NULL, 0);
        int status = Z_OK;
        bool ok = true;
        bool readFailed = false;
        while (ok && status != Z_STREAM_END)
        {
            if (stream.avail_in == 0 && left > 0)
            {
                std::size_t got = 0;
                std::size_t const most = left < ArchiveFileBlocks::BlockSize ? static_cast<std::size_t>(left)
                                                                             : ArchiveFileBlocks::BlockSize;
                unsigned char const* const bytes = m_file.ViewSome(data, most, got);
                if (bytes == nullptr)
                {
                    readFailed = true;
                    break;
                }
                stream.next_in = const_cast<unsigned char*>(bytes);
                stream.avail_in = static_cast<uInt>(got);
                data += got;
                left -= got;
            }
            stream.next_out = piece.get();
            stream.avail_out = InflatePiece;
            status = ::inflate(&stream, Z_NO_FLUSH);
            // No progress (Z_BUF_ERROR): the data ended before its stream.
            if (status != Z_OK && status != Z_STREAM_END)
            {
                ok = false;
                break;
            }
            std::size_t const out = InflatePiece - stream.avail_out;
            produced += out;
            if (produced > checked.size)
            {
                ok = false;
                break;
            }
            crc = ::crc32(crc, piece.get(), static_cast<uInt>(out));
            if (out > 0 && !take(piece.get(), out))
            {
                inflateEnd(&stream);
                result = MemberCheck::Stopped;
                return false;
            }
        }
        bool const whole = ok && !readFailed && status == Z_STREAM_END && stream.avail_in == 0 && left == 0 &&
                           produced == checked.size && crc == checked.crc;
        inflateEnd(&stream);
        if (whole)
            return true;
        result = MemberCheck::NotTheWriters;
        return readFailed ? unreadableNow() : refuse(damaged);
    }
}
