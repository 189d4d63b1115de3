// The check of an archive against the writer's layout: an archive as the
// writer wrote it is sound, and each record taken apart and put back with
// one change is refused with the rule it breaks; the file is read once, in
// blocks, and a bomb of overlapping entries is refused before anything is
// inflated.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <zlib.h>

#include "common/TempDir.h"
#include "common/ZipDirectory.h"
#include "common/archive/ArchiveFiles.h"
#include "common/archive/DiskArchiveFiles.h"
#include "common/archive/ZipArchiveCheck.h"
#include "common/archive/ZipReader.h"
#include "common/archive/ZipWriter.h"

namespace CompressionTest {

namespace {

namespace Zip = Common::Compression;
using Zip::ZipArchiveCheck;
using TestFiles::ZipRecords;

// One fixed time for each member, so that the same members give the same bytes on every call: the
// tests compare and mix pieces of archives written separately, such as whole and parts below.
long const fixedTime = 1700000000;

// The archive the writer writes of these members, as bytes.
std::string written(std::vector<std::pair<std::string, std::string>> const& members)
{
    // The writer fills this image, whose bytes are taken after ZipClose has finished the archive
    // with its directory and end record.
    Zip::_ZipInMemoryFile image;
    void* const zip = Zip::ZipOpen(image);
    for (auto const& [name, bytes] : members) {
        // The stream takes a pointer to bytes that may be changed, so the const member is copied
        // first. The copy lives until the write has returned.
        std::string copy = bytes;
        EXPECT_TRUE(Zip::ZipWrite(zip, name.c_str(), &fixedTime,
                                  Zip::_ZipDataStream{reinterpret_cast<unsigned char*>(copy.data()), copy.size()}));
    }
    EXPECT_TRUE(Zip::ZipClose(zip));
    std::string bytes;
    image.assign(bytes);
    return bytes;
}

// The lengths of these two show up in expected messages: A inflates to 3000 bytes and B to 22 (8 +
// 5 + 9). Changing either text means changing those messages too.
std::string const A(3000, 'a');
std::string const B = "<report>short</report>";

// The cases below reach into this archive by index: 0 is a.txt, 1 is b.xml and 2 is c.bin, whose
// content is empty. A new member in between would shift the indexes and the neighbours that the
// messages name.
std::string base()
{
    return written({{"a.txt", A}, {"b.xml", B}, {"c.bin", std::string()}});
}

ZipRecords records()
{
    ZipRecords parts;
    EXPECT_TRUE(parts.Read(base()));
    return parts;
}

// What the check says of the bytes: "" when the directory and every member
// (inflated) are the writer's, "not an archive", or the problem.
std::string verdict(TempDir const& dir, std::string const& bytes)
{
    // Each call replaces the same check.zip and leaves it in the directory;
    // ReadsTheFileOnceAndRefusesABombUninflated opens that file again after its last call.
    dir.write("check.zip", bytes);
    ZipArchiveCheck check(dir.file("check.zip").c_str());
    // The null argument means no further rule for names. Members are looked at once the directory
    // has passed, so a problem of the directory is reported before one of a member's data.
    if (!check.CheckDirectory(nullptr))
        return check.notAnArchive() ? "not an archive" : check.problem();
    // Returning true asks for more bytes, so each member is inflated to its end although its
    // content is thrown away here.
    ZipArchiveCheck::Take const ignore = [](unsigned char const*, std::size_t) { return true; };
    for (std::size_t i = 0; i < check.members().size(); ++i)
        if (check.CheckMember(i, &ignore) != ZipArchiveCheck::MemberCheck::Sound)
            return check.problem();
    return std::string();
}

// A change to the records of base().
using Change = std::function<std::string(ZipRecords&)>;

// Sets a field of member `index`'s local header and directory entry alike.
Change both(std::size_t index, std::size_t headerAt, std::size_t entryAt, std::uint32_t value, int width)
{
    return [=](ZipRecords& r) {
        TestFiles::Set(r.members[index].header, headerAt, value, width);
        TestFiles::Set(r.members[index].entry, entryAt, value, width);
        return r.Bytes();
    };
}

// Changes the directory entry and leaves the local header as written. Some of these fields, such
// as the attributes at 36 and 38, exist in the entry alone. For a size at 20 or 24 the two records
// then disagree, and the expected message still names the rule that the entry's value breaks.
Change entryField(std::size_t index, std::size_t at, std::uint32_t value, int width)
{
    return [=](ZipRecords& r) {
        TestFiles::Set(r.members[index].entry, at, value, width);
        return r.Bytes();
    };
}

// Shared by the cases that cut the end record short, remove it whole, or keep just the file's
// first bytes.
std::string const cutShort =
    "The file begins as a ZIP archive but is cut short: its end record is incomplete or missing.";

}  // namespace

// Runs a table of changes, each with the full message expected. Several changes break more than
// one rule, so the exact messages also pin down which rule is reported first.
TEST(ZipArchiveCheck, TheWritersArchiveIsSoundAndEveryOtherIsRefused)
{
    std::string const whole = base();
    // The same archive as whole, split into records. Cases about the file's ends cut whole at byte
    // counts; cases about members change a copy of parts and put it together again with Bytes().
    ZipRecords const parts = records();
    std::string const end = parts.end;
    // A data descriptor of 16 bytes: its signature, then zeros for the CRC-32 and the two sizes.
    // The zeros do not match the member it is put behind, and the case still expects it to be
    // named a data descriptor.
    std::string const descriptor = "PK\x07\x08" + std::string(12, '\0');
    // The text in what labels a failure, change makes the file's bytes from a copy of the records,
    // and expected is the verdict, empty for a sound archive.
    struct Case {
        char const* what;
        Change change;
        std::string expected;
    };
    // Some lambdas capture whole, end and descriptor by reference, so those must be declared
    // before this table and outlive the loop that runs it.
    std::vector<Case> const cases = {
        {"as written", [](ZipRecords& r) { return r.Bytes(); }, ""},
        {"no member at all", [&](ZipRecords&) { return written({}); }, ""},
        // The file's ends.
        {"cut by 1", [&](ZipRecords&) { return whole.substr(0, whole.size() - 1); }, cutShort},
        {"cut by 22", [&](ZipRecords&) { return whole.substr(0, whole.size() - 22); }, cutShort},
        {"only its first bytes", [&](ZipRecords&) { return whole.substr(0, 10); }, cutShort},
        {"bytes after it", [&](ZipRecords&) { return whole + "x"; },
         "The file holds bytes after the end record of its ZIP archive."},
        {"a comment", [&](ZipRecords&) { return whole.substr(0, whole.size() - 2) + std::string("\x03\x00", 2) + "abc"; },
         "The archive carries a comment, which a report never writes."},
        {"no archive", [](ZipRecords&) { return std::string("plain text, long enough to be read at both ends"); },
         "not an archive"},
        {"empty", [](ZipRecords&) { return std::string(); }, "not an archive"},
        {"bytes before it", [&](ZipRecords&) { return std::string(100, '#') + whole; },
         "The file holds 100 bytes before its ZIP archive begins."},
        {"bytes before it, its offsets moved", [](ZipRecords& r) { return std::string(100, '#') + r.Bytes(100); },
         "The file holds 100 bytes before its ZIP archive begins."},
        {"a zip64 end record",
         [&](ZipRecords&) {
             // An end record without a comment is 22 bytes long, so the directory ends 22 bytes
             // before the file does. The zip64 end record of 4 + 52 = 56 bytes goes between the
             // two.
             std::size_t const directoryEnd = whole.size() - 22;
             return whole.substr(0, directoryEnd) + std::string("PK\x06\x06", 4) + std::string(52, '\0') + end;
         },
         "The archive holds a zip64 end record, which a report never writes."},
        // minizip opens it by its zip64 locator alone.
        {"a zip64 end record and its locator without an end record",
         [](ZipRecords&) {
             // The block is told that it begins at byte 1, after the '#', so that the places it
             // gives for its own records are right in the file. The record's place it hands back
             // is not needed in this case.
             std::size_t record = 0;
             return "#" + TestFiles::HiddenZip64Directory(1, record);
         },
         "The archive holds a zip64 end record, which a report never writes."},
        {"a second end record", [&](ZipRecords&) { return whole + end; },
         "The archive holds a second end record before its last."},
        {"two disks", [&](ZipRecords&) { return whole.substr(0, whole.size() - 22) + end.substr(0, 4) +
                                                 std::string("\x01\x00", 2) + end.substr(6); },
         "The archive's end record speaks of another disk or another count of entries on this disk, where a report "
         "is one file."},
        // The directory's count.
        {"an entry the end record does not count",
         [&](ZipRecords& r) {
             // The end record has two counts, at its bytes 8 and 10, which are 14 and 12 bytes
             // before the file's end. Both are lowered from 3 to 2, because a difference between
             // them is refused under another rule, the one of the \"two disks\" case.
             std::string bytes = r.Bytes();
             TestFiles::Set(bytes, bytes.size() - 14, 2, 2);
             TestFiles::Set(bytes, bytes.size() - 12, 2, 2);
             return bytes;
         },
         "The archive's directory holds more than the 2 entries its end record counts."},
        {"an entry more counted than held",
         [&](ZipRecords& r) {
             // Both counts are raised from 3 to 4 while the directory still holds three entries,
             // so the search for the fourth meets the directory's end.
             std::string bytes = r.Bytes();
             TestFiles::Set(bytes, bytes.size() - 14, 4, 2);
             TestFiles::Set(bytes, bytes.size() - 12, 4, 2);
             return bytes;
         },
         "The archive's directory ends before entry 4 of the 4 its end record counts."},
        // What an entry stands for, whatever host it claims.
        {"a link made on VMS",
         [](ZipRecords& r) {
             // The mode 0120777 is that of a symbolic link, and the last argument replaces the
             // host, here 2 for VMS. The made-by field is wrong as well, but the message expected
             // is the one about the link.
             std::string bytes = r.Bytes();
             EXPECT_TRUE(TestFiles::MakeUnixEntry(bytes, "b.xml", 0120777, 2));
             return bytes;
         },
         "Member \"b.xml\" is a link, not a plain file."},
        {"a fifo", [](ZipRecords& r) {
             // The mode 0010644 is that of a fifo, with the default host. As with the link, what
             // the entry stands for is reported ahead of its made-by field.
             std::string bytes = r.Bytes();
             EXPECT_TRUE(TestFiles::MakeUnixEntry(bytes, "b.xml", 0010644));
             return bytes;
         },
         "Member \"b.xml\" is not a plain file."},
        {"an MS-DOS folder", entryField(1, 38, 0x10, 4), "Member \"b.xml\" is a folder, not a plain file."},
        {"a plain file made on Unix", [](ZipRecords& r) {
             // The mode 0100644 is that of a plain file, so nothing is wrong with its kind and the
             // made-by field is what remains: host 3, Unix, in the high byte gives 0x0300.
             std::string bytes = r.Bytes();
             EXPECT_TRUE(TestFiles::MakeUnixEntry(bytes, "b.xml", 0100644));
             return bytes;
         },
         "Member \"b.xml\" has the made-by field 0x0300, where a report writes 0x0000."},
        // Names.
        {"a name twice", [](ZipRecords& r) { r.members.push_back(r.members[1]); return r.Bytes(); },
         "Member \"b.xml\" is a duplicate: the archive holds that name more than once."},
        {"a name again in another case",
         [](ZipRecords& r) {
             // A name begins at byte 30 of a local header and at byte 46 of a directory entry.
             // Both are changed, so that the copy agrees with itself, and one letter for another
             // keeps every length as it was.
             ZipRecords::Member copy = r.members[1];
             copy.header[30] = 'B';
             copy.entry[46] = 'B';
             r.members.push_back(copy);
             return r.Bytes();
         },
         "Member \"B.xml\" differs from \"b.xml\" only in letter case: where case is not told apart, one replaces the "
         "other."},
        // Names no extractor writes as they stand.
        {"a name of 255 bytes", [](ZipRecords&) { return written({{std::string(251, 'n') + ".xml", B}}); }, ""},
        {"a name of 256 bytes", [](ZipRecords&) { return written({{std::string(252, 'n') + ".xml", B}}); },
         "Member \"" + std::string(252, 'n') + ".xml\" has a name of 256 bytes, where a file system takes at most "
         "255: no extractor writes it as it stands."},
        {"a name again with trailing dots and spaces",
         [](ZipRecords&) { return written({{"b.xml", B}, {"B.xml. .", B}}); },
         "Member \"B.xml. .\" is \"b.xml\" on Windows, which drops a name's trailing dots and spaces and does not "
         "tell letter case apart: one replaces the other."},
        {"a trailing dot", [](ZipRecords&) { return written({{"b.xml.", B}}); },
         "Member \"b.xml.\" ends in \".\", which Windows drops from a file's name: it is unpacked there as "
         "\"b.xml\"."},
        {"a device's name", [](ZipRecords&) { return written({{"Com7.log.txt", B}}); },
         "Member \"Com7.log.txt\" is named as the Windows device COM7: unpacked there, it is written to the "
         "device, not to a file."},
        // The fields every member has alike.
        {"version needed", both(0, 4, 6, 45, 2),
         "Member \"a.txt\" asks for zip version 4.5 to be extracted, where a report asks for 2.0."},
        {"encrypted", both(0, 6, 8, 1, 2), "Member \"a.txt\" is marked encrypted, which no report member is."},
        {"a data descriptor", both(0, 6, 8, 8, 2), "Member \"a.txt\" has a data descriptor, which a report never writes."},
        {"names in UTF-8", both(0, 6, 8, 0x800, 2), "Member \"a.txt\" has the flags 0x0800, where a report sets none."},
        {"stored", both(0, 8, 10, 0, 2),
         "Member \"a.txt\" is compressed with method 0, where a report deflates every member (method 8)."},
        {"an extra field",
         [](ZipRecords& r) {
             // The entry's extra field length is at byte 30 and must match the 4 bytes added: the
             // id \"UT\" and a length of zero. They can go at the very end because the writer's
             // entry has nothing after its name.
             TestFiles::Set(r.members[1].entry, 30, 4, 2);
             r.members[1].entry += std::string("UT\x00\x00", 4);
             return r.Bytes();
         },
         "Member \"b.xml\" carries an extra field, which a report never writes."},
        {"a zip64 extra field",
         [](ZipRecords& r) {
             // The same change as above with the id 0x0001, stored low byte first, which marks a
             // zip64 field and has a message of its own.
             TestFiles::Set(r.members[1].entry, 30, 4, 2);
             r.members[1].entry += std::string("\x01\x00\x00\x00", 4);
             return r.Bytes();
         },
         "Member \"b.xml\" carries a zip64 extra field, which a report never writes."},
        {"a comment of its own",
         [](ZipRecords& r) {
             // Byte 32 holds the length of the entry's comment, here 2 for \"hi\".
             TestFiles::Set(r.members[1].entry, 32, 2, 2);
             r.members[1].entry += "hi";
             return r.Bytes();
         },
         "Member \"b.xml\" carries a comment, which a report never writes."},
        {"another disk", entryField(1, 34, 1, 2), "Member \"b.xml\" says it begins on disk 1, where a report is one file."},
        {"internal attributes", entryField(1, 36, 2, 2),
         "Member \"b.xml\" has the internal attributes 0x0002, where a report writes 0 or 1 (text)."},
        {"external attributes", entryField(1, 38, 0x20, 4),
         "Member \"b.xml\" has the external attributes 0x00000020, where a report writes 0."},
        {"no real date", both(1, 12, 14, 0x21 | 13 << 5, 2),
         "Member \"b.xml\" has a time stamp that is no real date and time."},
        {"a size of all ones", entryField(1, 24, 0xFFFFFFFF, 4),
         "Member \"b.xml\" gives 0xFFFFFFFF for a size or its place, which stands for a zip64 field a report never "
         "writes."},
        // Where members lie.
        {"a gap", [](ZipRecords& r) { r.members[0].data += "xxxx"; TestFiles::Set(r.members[0].entry, 20, static_cast<std::uint32_t>(r.members[0].data.size()) - 4, 4); return r.Bytes(); },
         "The archive holds 4 bytes between members \"a.txt\" and \"b.xml\"."},
        {"a data descriptor after the data",
         [&](ZipRecords& r) {
             // The size is taken before the descriptor is added and written to the entry, so the
             // 16 bytes lie outside the member's data, between a.txt and b.xml. Taken afterwards,
             // it would count the descriptor as part of the data.
             std::uint32_t const size = static_cast<std::uint32_t>(r.members[0].data.size());
             r.members[0].data += descriptor;
             TestFiles::Set(r.members[0].entry, 20, size, 4);
             return r.Bytes();
         },
         "Member \"a.txt\" is followed by a data descriptor, which a report never writes."},
        {"a member the directory does not list",
         [](ZipRecords& r) {
             // Copied before the erase, which destroys the original. The archive is then built
             // with two members, and the third is put back by hand without an entry.
             ZipRecords::Member const hidden = r.members[1];
             r.members.erase(r.members.begin() + 1);
             std::string bytes = r.Bytes();
             // Its local header and data between the last member and the
             // directory.
             std::size_t const directory = TestFiles::Get(bytes, bytes.size() - 6, 4);
             bytes.insert(directory, hidden.header + hidden.data);
             // The directory has moved by the length of what was inserted before it, so the end
             // record's offset, 6 bytes before the file's end, must follow. Without this the
             // directory would be looked for at the hidden member's header.
             TestFiles::Set(bytes, bytes.size() - 6, static_cast<std::uint32_t>(directory + hidden.header.size() + hidden.data.size()), 4);
             return bytes;
         },
         "The archive holds a member its directory does not list, between its last member \"c.bin\" and its "
         "directory."},
        {"two entries over one member's data",
         [](ZipRecords& r) {
             std::string bytes = r.Bytes();
             std::size_t const directory = TestFiles::Get(bytes, bytes.size() - 6, 4);
             // A second entry for the first member: named z.txt, with the local header offset 0 at
             // its byte 42, which is where a.txt begins. It goes into the directory right behind
             // a.txt's own entry.
             std::string entry = r.members[0].entry;
             entry[46] = 'z';
             TestFiles::Set(entry, 42, 0, 4);
             bytes.insert(directory + r.members[0].entry.size(), entry);
             for (std::size_t at : {bytes.size() - 14, bytes.size() - 12})
                 TestFiles::Set(bytes, at, 4, 2);
             // The directory grew by one entry, so its size in the end record, 10 bytes before the
             // file's end, grows alike. Its offset stays, because the insertion is behind the
             // directory's first byte.
             TestFiles::Set(bytes, bytes.size() - 10, TestFiles::Get(bytes, bytes.size() - 10, 4) + static_cast<std::uint32_t>(entry.size()), 4);
             return bytes;
         },
         "Member \"z.txt\" overlaps member \"a.txt\": its local header begins before the other's data ends."},
        {"a member running into the directory", entryField(2, 20, 1000, 4),
         "Member \"c.bin\" runs into the archive's directory."},
        // A member's own records and data.
        {"named otherwise in its local header", [](ZipRecords& r) { r.members[1].header[30] = 'x'; return r.Bytes(); },
         "Member \"b.xml\" is named \"x.xml\" in its local header."},
        {"flags only in its local header",
         [](ZipRecords& r) { TestFiles::Set(r.members[1].header, 6, 8, 2); return r.Bytes(); },
         "Member \"b.xml\" has a local header that differs from its directory entry in its flags."},
        {"an extra field in its local header",
         [](ZipRecords& r) {
             // The directory counts the extra field as data: the members
             // still lie end to end.
             TestFiles::Set(r.members[1].header, 28, 4, 2);
             r.members[1].header += std::string("UT\x00\x00", 4);
             // Both records state the 4 bytes more, so the sizes agree with each other and the
             // extra field's length in the local header is left as the fault to find.
             std::uint32_t const size = static_cast<std::uint32_t>(r.members[1].data.size()) + 4;
             TestFiles::Set(r.members[1].header, 18, size, 4);
             TestFiles::Set(r.members[1].entry, 20, size, 4);
             return r.Bytes();
         },
         "Member \"b.xml\" carries an extra field in its local header, which a report never writes."},
        {"damaged data", [](ZipRecords& r) { r.members[0].data[3] = static_cast<char>(r.members[0].data[3] ^ 0x5A); return r.Bytes(); },
         "Member \"a.txt\" is damaged: its data does not inflate to the 3000 bytes and the CRC-32 its directory entry "
         "gives."},
        {"a CRC-32 of other bytes", both(1, 14, 16, 0x12345678, 4),
         "Member \"b.xml\" is damaged: its data does not inflate to the 22 bytes and the CRC-32 its directory entry "
         "gives."},
        {"a stated size smaller than the data's", both(0, 22, 24, 2999, 4),
         "Member \"a.txt\" is damaged: its data does not inflate to the 2999 bytes and the CRC-32 its directory entry "
         "gives."},
    };
    TempDir dir;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        // Each change works on a fresh copy, since it alters the records in place; one case must
        // not carry over into the next.
        ZipRecords copy = parts;
        EXPECT_EQ(verdict(dir, c.change(copy)), c.expected);
    }
}

// The members found by their exact names, and a further rule for names.
TEST(ZipArchiveCheck, MembersAreFoundByExactNameAndNamesMeetTheRuleGiven)
{
    TempDir dir;
    dir.write("a.zip", base());
    ZipArchiveCheck check(dir.file("a.zip").c_str());
    // Looking up and checking members needs the list that CheckDirectory builds, so a failure here
    // ends the test.
    ASSERT_TRUE(check.CheckDirectory(nullptr));
    EXPECT_EQ(check.find("b.xml"), 1);
    EXPECT_EQ(check.find("B.XML"), -1);
    // A name that is just the beginning of a member's is not found either.
    EXPECT_EQ(check.find("b.xm"), -1);
    std::string read;
    // Collects the content in the pieces it is handed on in, however many there are.
    ZipArchiveCheck::Take const take = [&](unsigned char const* bytes, std::size_t count) {
        read.append(reinterpret_cast<char const*>(bytes), count);
        return true;
    };
    EXPECT_EQ(check.CheckMember(1, &take), ZipArchiveCheck::MemberCheck::Sound);
    EXPECT_EQ(read, B);
    // A receiver that returns false ends the member's check early. The result is Stopped, which
    // keeps this apart from a member that is refused.
    ZipArchiveCheck::Take const stop = [](unsigned char const*, std::size_t) { return false; };
    EXPECT_EQ(check.CheckMember(0, &stop), ZipArchiveCheck::MemberCheck::Stopped);

    // Data that inflates to more than its entry says is never handed on
    // past the stated size (a bomb stops there).
    ZipRecords larger = records();
    // The inflated size, at 22 in the header and 24 in the entry, becomes 100 in both while the
    // data still inflates to 3000 bytes. The records agree and the members still lie end to end,
    // so the directory passes and the lie shows on inflating.
    for (std::string* record : {&larger.members[0].header, &larger.members[0].entry})
        TestFiles::Set(*record, record == &larger.members[0].header ? 22 : 24, 100, 4);
    dir.write("larger.zip", larger.Bytes());
    ZipArchiveCheck bomb(dir.file("larger.zip").c_str());
    ASSERT_TRUE(bomb.CheckDirectory(nullptr));
    // The buffer still holds b.xml from the check above, which would count towards the limit
    // below.
    read.clear();
    EXPECT_EQ(bomb.CheckMember(0, &take), ZipArchiveCheck::MemberCheck::NotTheWriters);
    // The bound is all that is required: fewer than 100 bytes, or none, may have been handed on
    // before the refusal.
    EXPECT_LE(read.size(), 100u);

    ZipArchiveCheck ruled(dir.file("a.zip").c_str());
    // The rule returns the rest of a sentence for a name it refuses and an empty string for one it
    // accepts. The check puts the member's name in front, as the problem expected below shows.
    EXPECT_FALSE(ruled.CheckDirectory([](std::string const& name) {
        return name == "b.xml" ? std::string("is not wanted here.") : std::string();
    }));
    EXPECT_EQ(ruled.problem(), "Member \"b.xml\" is not wanted here.");
    // After a refusal the list is empty, even though a.txt stood before the refused b.xml and met
    // the rule.
    EXPECT_TRUE(ruled.members().empty());
}

namespace {

// The disk's archive file functions, their reads counted, or failing.
struct CountedReads {
    static inline unsigned long long bytes = 0;
    static inline unsigned long long calls = 0;
    static inline bool fail = false;
    static Zip::ArchiveFileFunctions const& functions()
    {
        // Built once and kept for the whole program, so the pointer given to SetArchiveFiles
        // outlives each object.
        static Zip::ArchiveFileFunctions const counted = [] {
            Zip::ArchiveFileFunctions f = DiskArchiveFiles();
            // Reading is the one function replaced; opening, closing and the others stay the
            // disk's.
            f.readAt = [](int descriptor, void* buffer, std::size_t size, off_t offset) -> long {
                ++calls;
                if (fail) {
                    // The caller gets a failed read as the system reports it, -1 with the reason
                    // in errno. EIO is what becomes \"Input/output error\" in the expected text.
                    errno = EIO;
                    return -1;
                }
                long const got = DiskArchiveFiles().readAt(descriptor, buffer, size, offset);
                // A failed read gives -1, which as an unsigned number would be enormous, so it
                // adds nothing.
                bytes += got > 0 ? static_cast<unsigned long long>(got) : 0;
                return got;
            };
            return f;
        }();
        return counted;
    }
    CountedReads()
    {
        // Starts from zero and without failure, so a test that wants failing reads must set fail
        // after the object is made.
        bytes = calls = 0;
        fail = false;
        Zip::SetArchiveFiles(&functions());
    }
    // Puts the disk's functions back, also when a failed assertion leaves the scope early, so that
    // later tests are not counted or made to fail.
    ~CountedReads() { Zip::SetArchiveFiles(&DiskArchiveFiles()); }
    // A copy's destructor would put the disk's functions back while the first object is still in
    // use.
    CountedReads(CountedReads const&) = delete;
    CountedReads& operator=(CountedReads const&) = delete;
};

}  // namespace

// A check of the whole archive reads each of its bytes once, in blocks; the
// 20 entries of a bomb over one member of 1 GiB (a megabyte of data) are
// refused from the directory, before anything is inflated; a read that fails
// gives the system's reason.
TEST(ZipArchiveCheck, ReadsTheFileOnceAndRefusesABombUninflated)
{
    TempDir dir;
    // Incompressible members, so the archive spans several blocks.
    std::mt19937 rng(1234);
    std::vector<std::pair<std::string, std::string>> members;
    for (int i = 0; i < 500; ++i) {
        std::string bytes(2048, '\0');
        for (char& c : bytes)
            c = static_cast<char>(rng());
        members.emplace_back("m" + std::to_string(i) + ".bin", bytes);
    }
    std::string const many = written(members);
    // A shorter archive could fit in a block or two, and the counts below would then say little
    // about reading in blocks.
    ASSERT_GT(many.size(), 3 * Zip::ArchiveFileBlocks::BlockSize);
    {
        CountedReads const reads;
        EXPECT_EQ(verdict(dir, many), "");
        // Checking the directory and inflating every member together cost as many bytes as the
        // file has, so the check of a member must reuse blocks already read where it can.
        EXPECT_EQ(CountedReads::bytes, many.size());
        // The division rounds down, so one more call is needed for a last block that is not full;
        // the bound leaves room for two others.
        EXPECT_LE(CountedReads::calls, many.size() / Zip::ArchiveFileBlocks::BlockSize + 3);
    }

    unsigned long crc = 0;
    std::string const data = TestFiles::DeflatedZeros(1024, crc);
    ZipRecords bomb;
    // A real archive of one small member supplies the records, whose data, CRC-32 and sizes are
    // then replaced by those of the large one.
    ASSERT_TRUE(bomb.Read(written({{"big.bin", "x"}})));
    ZipRecords::Member& big = bomb.members[0];
    big.data = data;
    for (std::string* record : {&big.header, &big.entry}) {
        // The CRC-32, the compressed size and the inflated size follow each other, 4 bytes apiece:
        // from byte 14 in the header and from byte 16 in the entry. The inflated size is 1 << 30,
        // which is 1024 MiB.
        std::size_t const sums = record == &big.header ? 14 : 16;
        TestFiles::Set(*record, sums, static_cast<std::uint32_t>(crc), 4);
        TestFiles::Set(*record, sums + 4, static_cast<std::uint32_t>(data.size()), 4);
        TestFiles::Set(*record, sums + 8, 1u << 30, 4);
    }
    std::string bytes = bomb.Bytes();
    dir.write("one.zip", bytes);
    // With a single entry the directory passes, so a great inflated size alone is no reason for
    // refusal. What is refused below is the overlap.
    ASSERT_TRUE(ZipArchiveCheck(dir.file("one.zip").c_str()).CheckDirectory(nullptr));
    std::size_t const directory = TestFiles::Get(bytes, bytes.size() - 6, 4);
    std::string entries;
    for (int i = 0; i < 19; ++i) {
        std::string entry = big.entry;
        // Replaces \"big\" with \"b10\" to \"b28\", three bytes for three, so the name's length
        // stays right. The names differ from one another, which keeps the rule on duplicates out
        // of the way, and the offset is left alone, so all the entries point to one local header.
        entry.replace(46, 3, "b" + std::to_string(10 + i));
        entries += entry;
    }
    bytes.insert(directory + big.entry.size(), entries);
    for (std::size_t at : {bytes.size() - 14, bytes.size() - 12})
        TestFiles::Set(bytes, at, 20, 2);
    // The end record must agree with the 19 entries added: the counts become 20 and the
    // directory's size 20 times that of an entry, 20 * (46 + 7) = 1060 bytes. The directory still
    // begins at the same place.
    TestFiles::Set(bytes, bytes.size() - 10, static_cast<std::uint32_t>(20 * big.entry.size()), 4);
    {
        CountedReads const reads;
        EXPECT_EQ(verdict(dir, bytes),
                  "Member \"b10.bin\" overlaps member \"big.bin\": its local header begins before the other's data ends.");
        // At most one block is read of a file that spans several, so the member's data cannot have
        // been gone through.
        EXPECT_LE(CountedReads::bytes, Zip::ArchiveFileBlocks::BlockSize);
    }
    {
        CountedReads const reads;
        // Set after the object is made, whose constructor clears it. The file check.zip is there
        // from the verdict above, so it is the read that fails and not the opening.
        CountedReads::fail = true;
        ZipArchiveCheck check(dir.file("check.zip").c_str());
        EXPECT_FALSE(check.CheckDirectory(nullptr));
        // A file that cannot be read is told apart from an archive that is refused, and has its
        // text in reason().
        EXPECT_TRUE(check.unreadable());
        EXPECT_EQ(check.reason(), "The file cannot be read: Input/output error.");
    }
    // The disk's functions are installed again here, and the failure comes from the system, which
    // finds no such file.
    ZipArchiveCheck missing(dir.file("missing.zip").c_str());
    EXPECT_FALSE(missing.CheckDirectory(nullptr));
    EXPECT_TRUE(missing.unreadable());
    EXPECT_EQ(missing.reason(), "The file cannot be read: No such file or directory.");
}

namespace {

// The archive of "a.txt" and "dump.bin" as the writer writes it, dump.bin's
// deflate data one stored block that holds a member of its own
// ("KVRReport.xml" of "<evil/>"), its directory, a zip64 end record naming
// that directory and a zip64 locator naming that record, each at its place
// in the file; `record` and `locator` tell where those two lie.
std::string hiddenDirectory(std::size_t& record, std::size_t& locator)
{
    // Written alone to learn how many bytes a.txt takes up, header and data: dump.bin's local
    // header begins right behind them in the final archive.
    ZipRecords alone;
    EXPECT_TRUE(alone.Read(written({{"a.txt", A}})));
    // dump.bin's data, after its 30-byte header, its name and the stored
    // block's 5 bytes.
    std::size_t const at = alone.members[0].header.size() + alone.members[0].data.size() + 30 + 8 + 5;
    std::string const data = TestFiles::HiddenZip64Directory(at, record);
    // The zip64 locator is the last record of the hidden data and 20 bytes long.
    locator = at + data.size() - 20;
    // A stored block keeps its content byte for byte, so the hidden records stand readable in the
    // file, where a search for signatures can meet them. Compressed data would not show them.
    std::string const stored = TestFiles::StoredBlock(data);
    Zip::_ZipInMemoryFile image;
    void* const zip = Zip::ZipOpen(image);
    std::string a = A;
    EXPECT_TRUE(Zip::ZipWrite(zip, "a.txt", &fixedTime,
                              Zip::_ZipDataStream{reinterpret_cast<unsigned char*>(a.data()), a.size()}));
    // A raw member takes deflate data as it is given, which lets the test choose the stored block
    // itself.
    EXPECT_TRUE(Zip::ZipOpenRawMember(zip, "dump.bin", &fixedTime));
    EXPECT_TRUE(Zip::ZipWriteMember(zip, stored.data(), stored.size()));
    // The writer has not seen the content of a raw member, so its inflated size and CRC-32 are
    // given here. Both are of data, without the 5 bytes with which the stored block begins.
    EXPECT_TRUE(Zip::ZipCloseRawMember(
        zip, data.size(), ::crc32(0L, reinterpret_cast<Bytef const*>(data.data()), static_cast<uInt>(data.size()))));
    EXPECT_TRUE(Zip::ZipClose(zip));
    std::string bytes;
    image.assign(bytes);
    return bytes;
}

}  // namespace

// What a reader that searches the file's end takes for the archive's end is
// its end record: a zip64 locator hidden in a member's data, leading to a
// zip64 end record, gives minizip another directory; an end record whose
// count and directory size spell an end record's signature (19,280 entries,
// a directory of 0x0F0605 bytes) leaves minizip none. Each is refused, in
// archives the writer wrote.
TEST(ZipArchiveCheck, ASearchOfTheEndFindsTheEndRecordAlone)
{
    TempDir dir;
    std::size_t record = 0;
    std::size_t locator = 0;
    std::string const hidden = hiddenDirectory(record, locator);
    dir.write("hidden.zip", hidden);
    // Shows first that minizip is really misled: it lists the hidden member and neither a.txt nor
    // dump.bin. The verdict that follows is then about an archive that readers do take
    // differently.
    void* const unzip = Zip::UnZipOpen(dir.file("hidden.zip").c_str());
    ASSERT_NE(unzip, nullptr);
    Common::list<std::string> names;
    Zip::UnZipListFiles(unzip, names);
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.end()), std::vector<std::string>{"KVRReport.xml"});
    Zip::UnZipClose(unzip);
    EXPECT_EQ(verdict(dir, hidden), "The archive holds a zip64 locator at byte " + std::to_string(locator) +
                                        " that leads to a zip64 end record at byte " + std::to_string(record) +
                                        ": a reader that searches for one takes the directory that record names.");

    // 1,301 names of 6 bytes and 17,979 of 5: a directory of
    // 19,280 * 46 + 97,701 bytes.
    std::vector<std::pair<std::string, std::string>> members;
    for (int i = 0; i < 19280; ++i) {
        char name[16];
        // The names run from a00000 to a01300 and then from 01301 to 19279. No two are alike, so
        // the sum of their lengths, 1301 * 6 + 17979 * 5 = 97,701, is reached without duplicates.
        std::snprintf(name, sizeof name, i < 1301 ? "a%05d" : "%05d", i);
        members.emplace_back(name, std::string());
    }
    std::string const many = written(members);
    // Confirms that the sums came out as meant. The entry count at byte 10 of the end record is
    // 19,280, or 0x4B50, stored as \"PK\"; the directory's size of 984,581, or 0x0F0605, follows
    // it as 05 06 0F 00. Together they spell the signature 12 bytes before the file's end.
    ASSERT_EQ(many.compare(many.size() - 12, 4, "PK\x05\x06", 4), 0);
    dir.write("many.zip", many);
    // The last signature is the false one, and minizip gives no handle for the archive.
    EXPECT_EQ(Zip::UnZipOpen(dir.file("many.zip").c_str()), nullptr);
    EXPECT_EQ(verdict(dir, many), "The archive's end record holds an end record's signature at its byte 10: a reader "
                                  "that searches for the last one takes that one and cannot open the archive.");
}

}  // namespace CompressionTest

namespace CompressionTest {

// The writer keeps to what needs no zip64 field: 65,535 members, and the
// 65,536th fails the archive rather than one that readers would take for a
// zip64 archive without its record.
TEST(ZipArchive, AtMost65535Members)
{
    Zip::_ZipInMemoryFile image;
    void* const zip = Zip::ZipOpen(image);
    std::string const empty("\x03\x00", 2);  // an empty deflate stream
    std::size_t written = 0;
    for (std::size_t i = 0; i < 65536; ++i) {
        std::string const name = std::to_string(i);
        // The calls are joined so that the first to fail skips the rest. The count moves on when
        // all three succeed; for the last round, with i at 65535, it would have become 65536. The
        // zeros are the inflated size and the CRC-32 of no bytes.
        if (Zip::ZipOpenRawMember(zip, name.c_str(), &fixedTime) &&
            Zip::ZipWriteMember(zip, empty.data(), empty.size()) && Zip::ZipCloseRawMember(zip, 0, 0))
            written = i + 1;
    }
    EXPECT_EQ(written, 65535u);
    // The failed member spoils the whole archive: closing reports failure and the image stays
    // empty, so no shortened archive can be mistaken for a complete one.
    EXPECT_FALSE(Zip::ZipClose(zip));
    EXPECT_EQ(image.size(), 0u);
}

// The times a member can carry: real moments of 1980 to 2107.
TEST(ZipLayout, ZipTimesAreRealMoments)
{
    namespace Layout = Zip::ZipLayout;
    // Packs a date as ZIP does: years since 1980 in the upper 7 bits, the month in 4 and the day
    // in 5. 1 January 1980 becomes 0x0021, and 127 is the highest year number, which is 2107.
    auto const date = [](unsigned year, unsigned month, unsigned day) {
        return static_cast<std::uint16_t>((year - 1980) << 9 | month << 5 | day);
    };
    // The seconds are halved to fit 5 bits, so a time has steps of two seconds: 23:59:58 is stored
    // with 29 and becomes 0xBF7D.
    auto const time = [](unsigned hour, unsigned minute, unsigned second) {
        return static_cast<std::uint16_t>(hour << 11 | minute << 5 | second / 2);
    };
    // The false rows hold values that fit their bits but name no real moment, such as month 13,
    // day 0, hour 24 or minute 60. The year 2000 has a 29 February and 2100 does not, being
    // divisible by 100 but not by 400. The last row sets the halved seconds to 30, which would
    // mean second 60.
    struct Case {
        std::uint16_t time;
        std::uint16_t date;
        bool real;
    } const cases[] = {
        {time(0, 0, 0), date(1980, 1, 1), true},    {time(23, 59, 58), date(2107, 12, 31), true},
        {time(12, 0, 0), date(2000, 2, 29), true},  {time(12, 0, 0), date(2100, 2, 29), false},
        {time(12, 0, 0), date(2023, 4, 31), false}, {time(12, 0, 0), date(2023, 0, 1), false},
        {time(12, 0, 0), date(2023, 13, 1), false}, {time(12, 0, 0), date(2023, 1, 0), false},
        {time(24, 0, 0), date(2023, 1, 1), false},  {time(12, 60, 0), date(2023, 1, 1), false},
        {static_cast<std::uint16_t>(time(12, 0, 0) | 30), date(2023, 1, 1), false},
    };
    for (Case const& c : cases)
        EXPECT_EQ(Layout::IsZipTime(c.time, c.date), c.real) << std::hex << c.time << " " << c.date;
}

}  // namespace CompressionTest
