// Validation of report archives: each result code with its message, from
// small archives whose checksum member is written here with zlib itself.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "ArchiveFixtures.h"
#include "common/TempDir.h"
#include "common/ZipDirectory.h"
#include "common/archive/ArchiveFiles.h"
#include "sdl/job/ReportOpener.h"

namespace ReportValidationTest {

using ArchiveFixtures::checksumLine;
using ArchiveFixtures::checksumText;
using ArchiveFixtures::Members;
using TVKSDL_PRIVATE::ReportOpener;
using TVKSDL_PRIVATE::ReportValidationMessage;

namespace {

// The tests share this two-member report, the first member 13 bytes long (size field 0000000D),
// the second 3004. It is const and gets copied before a checksum member is added; several cases
// index REPORT[0] and REPORT[1], so the order matters.
Members const REPORT = {{"KVRReport.txt", "Report text\r\n"}, {"slot.1", std::string(3000, 'x') + "tail"}};

// The code starts at -1, which no test expects, so a validator that left it unset would fail the
// comparison instead of passing as 0.
struct Validation {
    int code = -1;
    std::string message;
    bool valid = false;
};

// Each call makes a new opener. An opener keeps its first answer, so one reused after the file at
// the same path was rewritten would report on the old contents.
Validation validate(std::string const& path)
{
    ReportOpener opener(path);
    Validation result;
    result.valid = opener.IsValidReportZIPFile(result.code, result.message);
    return result;
}

// The archive of `members` followed by a checksum member holding `checksum`.
Validation validateArchive(TempDir const& dir, Members members, std::string const& checksum)
{
    // The vector was passed by value, so the caller's list stays as it was. The checksum member
    // must go in last: the validator answers 3 when another member follows it.
    members.emplace_back("report.checksum", checksum);
    std::string const path = dir.file("report.zip");
    // EXPECT rather than ASSERT, since gtest's ASSERT macros return without a value and so do not
    // compile in a function that returns one.
    EXPECT_TRUE(ArchiveFixtures::writeZip(path, members));
    return validate(path);
}

} // namespace

// Each checksum text is put into an otherwise sound archive, so the code depends on the text
// alone.
TEST(ReportValidation, EachCodeHasItsMessage)
{
    struct Case {
        char const* what;
        Members members;
        std::string checksum;
        int code;
    };
    std::string const good = checksumText(REPORT);
    std::string const firstLine = checksumLine("KVRReport.txt", REPORT[0].second);
    // A line ends in eight hexadecimal digits, ";", CR and LF, so the digits start 11 from the
    // end. Here the line is 34 characters long and the digits are at 23 to 30. The loop below uses
    // the same offsets in `good`, which works because the text begins with this line.
    std::string const hexUpper = firstLine.substr(firstLine.size() - 11, 8);
    std::string lowerHex = good;
    // The Adler-32 of "Report text\r\n" holds letters; lower-case them.
    for (std::size_t i = firstLine.size() - 11; i < firstLine.size() - 3; ++i)
        lowerHex[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(lowerHex[i])));
    // The sum is 22AC0479, so lowering gives 22ac0479. With a fixture text whose sum had decimal
    // digits alone, lowering would change nothing and the case expecting 3 would be testing the
    // valid text.
    ASSERT_NE(lowerHex, good) << "the fixture's checksum needs a letter digit: " << hexUpper;

    // The text is judged from its start and the first line that fails decides: a malformed line
    // gives 1, a well-formed line that does not match its member gives 3. That is why the same two
    // faults in opposite order give different codes. After the last line one leftover character is
    // tolerated and two are not; runs of semicolons and line breaks between lines are skipped. An
    // empty checksum member counts as none at all, code 4.
    std::vector<Case> const cases = {
        {"as written", REPORT, good, 0},
        {"last CR LF dropped", REPORT, good.substr(0, good.size() - 2), 0},
        {"one stray character", REPORT, good + "x", 0},
        {"separators mixed", REPORT,
         checksumLine("KVRReport.txt", REPORT[0].second).substr(0, firstLine.size() - 2) + ";\n\n;" +
             checksumLine("slot.1", REPORT[1].second),
         0},
        {"no semicolon", REPORT, "KVRReport.txt:0000000D:12345678\r\n", 1},
        {"name with colon", REPORT, checksumLine("a:b", "x"), 1},
        {"short size field", REPORT, "KVRReport.txt:D:12345678;\r\n", 1},
        {"empty name", REPORT, ":0000000D:12345678;\r\n", 1},
        {"two stray characters", REPORT, good + "xy", 1},
        {"lower-case hexadecimal", REPORT, lowerHex, 3},
        {"name in other case", REPORT, checksumLine("kvrreport.txt", REPORT[0].second), 3},
        {"member missing", REPORT, checksumLine("slot.2", REPORT[1].second), 3},
        {"size differs", REPORT, checksumLine("slot.1", REPORT[1].second + "!"), 3},
        {"first failure wins", REPORT, checksumLine("slot.2", "") + "garbage without end", 3},
        {"a member failing before a malformed line", REPORT,
         checksumLine("KVRReport.txt", "other") + "garbage;\r\n", 3},
        {"a malformed line before a member failing", REPORT,
         "garbage;\r\n" + checksumLine("KVRReport.txt", "other"), 1},
        {"empty checksum member", REPORT, "", 4},
    };
    TempDir dir;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        Validation const result = validateArchive(dir, c.members, c.checksum);
        EXPECT_EQ(result.code, c.code);
        // A member that fails names itself on a line of its own.
        EXPECT_EQ(result.message.substr(0, result.message.find('\n')), ReportValidationMessage(c.code));
        // Code 3 is the one result here that adds a second line; for the others the message is the
        // fixed text without a line break.
        EXPECT_EQ(result.message.find('\n') != std::string::npos, c.code == 3);
        EXPECT_EQ(result.valid, c.code == 0);
    }
}

// The other tests mostly compare with ReportValidationMessage itself and would not notice a change
// of wording; the literal texts are pinned here.
TEST(ReportValidation, MessagesAreFixed)
{
    EXPECT_EQ(ReportValidationMessage(0), "Report File is valid.");
    EXPECT_EQ(ReportValidationMessage(1), "Report File cannot be validated: Checksum file is corrupt.");
    EXPECT_EQ(ReportValidationMessage(2),
              "Report File cannot be validated: The report file is not a ZIP archive.");
    EXPECT_EQ(ReportValidationMessage(3), "Report File is Invalid: The file is either incomplete, or one of the "
                                          "individual files failed the validation tests.");
    EXPECT_EQ(ReportValidationMessage(4), "Report File cannot be validated: Checksum file not found.");
    // 5 is the first number past the known codes; such a number gives an empty text, not an error.
    EXPECT_EQ(ReportValidationMessage(5), "");
}

TEST(ReportValidation, NotAnArchiveOrNoChecksumMember)
{
    TempDir dir;
    dir.write("text.zip", "This is no archive at all.\n");
    // No file of this name was written: a path that cannot be opened gets the same code as a file
    // that is no archive.
    EXPECT_EQ(validate(dir.file("missing.zip")).code, 2);
    EXPECT_EQ(validate(dir.file("text.zip")).code, 2);
    EXPECT_EQ(validate(dir.file("text.zip")).message, ReportValidationMessage(2));

    // A readable archive without a checksum member gives 4, which keeps it apart from the
    // unreadable files above.
    ASSERT_TRUE(ArchiveFixtures::writeZip(dir.file("bare.zip"), REPORT));
    Validation const bare = validate(dir.file("bare.zip"));
    EXPECT_EQ(bare.code, 4);
    EXPECT_EQ(bare.message, ReportValidationMessage(4));
}

// An empty member is told apart from an absent one: the line the report job
// writes for it (size 0, Adler-32 1) passes; the same line for a member that
// is not there fails.
TEST(ReportValidation, EmptyMemberPassesWithItsOwnLine)
{
    TempDir dir;
    Members const withEmpty = {{"slot.1", ""}, {"KVRReport.txt", "text"}};
    std::string const lines = checksumText(withEmpty);
    // Adler-32 starts from a = 1 and b = 0, so no bytes at all give 00000001, not zero. This
    // checks the fixture's line before the validator is asked about it.
    ASSERT_NE(lines.find("slot.1:00000000:00000001;"), std::string::npos);
    EXPECT_EQ(validateArchive(dir, withEmpty, lines).code, 0);
    EXPECT_EQ(validateArchive(dir, {{"KVRReport.txt", "text"}}, lines).code, 3);
    EXPECT_EQ(validateArchive(dir, withEmpty, "slot.1:00000000:00000000;\r\n").code, 3);
}

// The archive `members` and `checksum` make, then changed by `damage`.
struct Damaged {
    // Used as the trace text, so a failure names its row.
    char const* what;
    Members members;
    std::string checksum;
    // Changes the finished file's bytes in place; null leaves the archive as written.
    std::function<void(std::string& bytes)> damage;
    int code;
    std::string detail; // the message's second line, naming what is wrong
};

// Builds the expected second line: member("link", "is a link, not a plain file.") gives Member
// "link" is a link, not a plain file.
std::string member(std::string const& name, char const* what)
{
    return "Member \"" + name + "\" " + what;
}

// Every way an archive can differ from what a report writes, each with the
// code and the line that names it; the same archive as written is valid.
TEST(ReportValidation, ArchivesAReportNeverWritesAreInvalid)
{
    // Incompressible bytes, so that the archive is longer than the longest cut.
    std::mt19937 rng(124);
    // The generator has a fixed seed, so a failure can be repeated with the same bytes.
    std::string noise(1500, '\0');
    for (char& c : noise)
        c = static_cast<char>(std::uniform_int_distribution<int>(0, 255)(rng));
    Members base = REPORT;
    base.emplace_back("LockupDetails_slot_1.bin", noise);
    std::string const lines = checksumText(base);
    // Puts the extra members after the base ones, or before them when `first` is set. A duplicate
    // can so stand on either side of the listed member, which shows that the refusal does not
    // depend on which of the two a lookup by name would find.
    auto const plus = [&](Members extra, bool first = false) {
        Members all = first ? extra : base;
        all.insert(all.end(), first ? base.begin() : extra.begin(), first ? base.end() : extra.end());
        return all;
    };
    // Writes correct lines for the extra members too. Without them the archive would already fail
    // as having an unlisted member, and the check of its name or file type would not be what the
    // case tests.
    auto const listed = [&](Members const& all) { return checksumText(all); };
    // A ZIP end record without a comment is 22 bytes long: cutting 1 or 4 leaves part of it,
    // cutting 22 removes exactly the record, and cutting 1000 goes well beyond it.
    auto const cut = [](std::size_t count) {
        return [count](std::string& bytes) { bytes.resize(bytes.size() - count); };
    };
    // Gives the named entry a Unix mode, whose upper bits hold the file type: 0120000 is a
    // symbolic link, 0040000 a directory. The lambda returns nothing, as ASSERT_TRUE requires; a
    // failure there leaves the lambda but not the test.
    auto const unix = [](std::string name, unsigned mode) {
        return [name, mode](std::string& bytes) { ASSERT_TRUE(TestFiles::MakeUnixEntry(bytes, name, mode)); };
    };
    std::string const unsafe = "has an unsafe name: a report names its members with letters, digits, \".\", \"_\" "
                               "and \"-\" only.";
    std::string const cutShort =
        "The file begins as a ZIP archive but is cut short: its end record is incomplete or missing.";
    Members const evil = {{"KVRReport.txt", "<evil/>"}};
    Members const link = {{"link", "/etc/shadow"}};
    // The details also fix which reason is named when several apply: "logs/" holds a character
    // that member names may not have, yet it is reported as a folder. In the name with an escape
    // character the message shows the text \x1B, so the raw control byte does not reach a
    // terminal.
    std::vector<Damaged> const cases = {
        {"as written", base, lines, nullptr, 0, ""},
        {"a member twice, the listed one first", plus(evil), lines, nullptr, 3,
         member("KVRReport.txt", "is a duplicate: the archive holds that name more than once.")},
        {"a member twice, the listed one second", plus(evil, true), lines, nullptr, 3,
         member("KVRReport.txt", "is a duplicate: the archive holds that name more than once.")},
        {"a member no line names", plus({{"notes.txt", "notes"}}), lines, nullptr, 3,
         member("notes.txt", "is unlisted: report.checksum has no line for it.")},
        {"a member two lines name", base, lines + checksumLine("KVRReport.txt", REPORT[0].second), nullptr, 3,
         member("KVRReport.txt", "is listed twice in report.checksum.")},
        {"the checksum member listed in itself", base, lines + "report.checksum:00000000:00000001;\r\n", nullptr,
         3, member("report.checksum", "is listed in itself.")},
        {"a name stepping out", plus({{"../../etc/x", "x"}}), listed(plus({{"../../etc/x", "x"}})), nullptr, 3,
         member("../../etc/x", unsafe.c_str())},
        {"an absolute name", plus({{"/etc/x", "x"}}), listed(plus({{"/etc/x", "x"}})), nullptr, 3,
         member("/etc/x", unsafe.c_str())},
        {"a character no report writes", plus({{"slot 1\x1b[2J", "x"}}), listed(plus({{"slot 1\x1b[2J", "x"}})),
         nullptr, 3, member("slot 1\\x1B[2J", unsafe.c_str())},
        {"a symbolic link", plus(link), listed(plus(link)), unix("link", 0120777), 3,
         member("link", "is a link, not a plain file.")},
        {"a directory entry", plus({{"logs/", ""}}), listed(plus({{"logs/", ""}})), nullptr, 3,
         member("logs/", "is a folder, not a plain file.")},
        {"a folder by its file type", plus({{"logs", ""}}), listed(plus({{"logs", ""}})), unix("logs", 040755), 3,
         member("logs", "is a folder, not a plain file.")},
        {"cut by 1 byte", base, lines, cut(1), 3, cutShort},
        {"cut by 4 bytes", base, lines, cut(4), 3, cutShort},
        {"cut by 22 bytes", base, lines, cut(22), 3, cutShort},
        {"cut by 1000 bytes", base, lines, cut(1000), 3, cutShort},
        {"bytes after the end", base, lines, [](std::string& bytes) { bytes += "xy"; }, 3,
         "The file holds bytes after the end record of its ZIP archive."},
    };
    TempDir dir;
    for (Damaged const& c : cases) {
        SCOPED_TRACE(c.what);
        Members members = c.members;
        members.emplace_back("report.checksum", c.checksum);
        std::string const path = dir.file("damaged.zip");
        ASSERT_TRUE(ArchiveFixtures::writeZip(path, members));
        if (c.damage) {
            std::string bytes = dir.read("damaged.zip");
            // The longest cut takes 1000 bytes, and size() - count is unsigned: with a shorter
            // file it would wrap round to a huge size for resize.
            ASSERT_GT(bytes.size(), 1000u);
            c.damage(bytes);
            dir.write("damaged.zip", bytes);
        }
        Validation const result = validate(path);
        EXPECT_EQ(result.code, c.code);
        // The whole message is compared, so one detail line is expected and nothing after it, even
        // where more than one thing is wrong.
        EXPECT_EQ(result.message, ReportValidationMessage(c.code) + (c.detail.empty() ? "" : "\n" + c.detail));
    }
}

// The checksum member is the archive's last, as a report writes it; one
// whose data does not inflate whole is a corrupt checksum file (1).
TEST(ReportValidation, ChecksumMemberIsLastAndWhole)
{
    TempDir dir;
    std::string const lines = checksumText(REPORT);
    Members notLast = REPORT;
    // The order becomes KVRReport.txt, report.checksum, slot.1. The lines are right for both
    // members, so the position alone is at fault.
    notLast.insert(notLast.begin() + 1, {"report.checksum", lines});
    ASSERT_TRUE(ArchiveFixtures::writeZip(dir.file("order.zip"), notLast));
    Validation const order = validate(dir.file("order.zip"));
    EXPECT_EQ(order.code, 3);
    EXPECT_EQ(order.message,
              ReportValidationMessage(3) + "\n" + member("report.checksum", "is not the last member: a report writes it last."));

    Members whole = REPORT;
    whole.emplace_back("report.checksum", lines);
    ASSERT_TRUE(ArchiveFixtures::writeZip(dir.file("damaged.zip"), whole));
    std::string bytes = dir.read("damaged.zip");
    TestFiles::ZipRecords records;
    ASSERT_TRUE(records.Read(bytes));
    // A reference into `records`, so that Bytes() below writes the changed data. back() is the
    // checksum member because it was added last.
    std::string& data = records.members.back().data;
    // Flips bit 6 and leaves the low three bits, which hold the deflate block header, as they
    // were. Damage here gives 1, while damage to a listed member's data gives 3.
    data[0] = static_cast<char>(data[0] ^ 0x40);
    dir.write("damaged.zip", records.Bytes());
    Validation const damaged = validate(dir.file("damaged.zip"));
    EXPECT_EQ(damaged.code, 1);
    EXPECT_EQ(damaged.message, ReportValidationMessage(1));
}

// The archive file's bytes as read through the archive file functions.
struct CountedReads {
    // The replacement function captures nothing, so what it needs is static. Only one CountedReads
    // may live at a time: a second would save `counted` as `disk`, and the counting function would
    // then call itself.
    static inline Common::Compression::ArchiveFileFunctions const* disk = nullptr;
    static inline unsigned long long bytes = 0;
    static inline Common::Compression::ArchiveFileFunctions counted{};

    CountedReads()
    {
        disk = Common::Compression::ArchiveFiles();
        bytes = 0;
        // Copying the current table first keeps its other functions as they are; readAt alone is
        // replaced. `counted` is static, so the pointer handed over below stays valid.
        counted = *disk;
        counted.readAt = [](int descriptor, void* buffer, std::size_t size, off_t offset) -> long {
            long const got = disk->readAt(descriptor, buffer, size, offset);
            // A failed read returns a negative number, which the cast would turn into a huge
            // count; such results add nothing.
            bytes += got > 0 ? static_cast<unsigned long long>(got) : 0;
            return got;
        };
        Common::Compression::SetArchiveFiles(&counted);
    }
    // Puts the earlier table back, also when an ASSERT leaves the test early. Copying is deleted
    // because each copy would do this again at its own end.
    ~CountedReads() { Common::Compression::SetArchiveFiles(disk); }
    CountedReads(CountedReads const&) = delete;
    CountedReads& operator=(CountedReads const&) = delete;
};

// A member of 1 GiB of zeros (a megabyte of deflate data): listed, it is
// read whole and valid; unlisted, it is refused without being read.
TEST(ReportValidation, LargeMemberIsReadOnlyWhenListed)
{
    constexpr unsigned long long GiB = 1ull << 30;
    // The sums come from the length alone, so the test needs no string of 1 GiB.
    ArchiveFixtures::Sums const zeros = ArchiveFixtures::zeroSums(GiB);
    std::string const small = "Report text\r\n";
    std::string const smallLine = checksumLine("KVRReport.txt", small);
    char bigLine[64];
    // Gives big.bin:40000000:C02D0001; for 2^30 zeros: a stays 1, and b grows by 1 for each byte,
    // to 2^30 mod 65521 = 49197 = C02D. With its line end and null the text takes 29 of the 64
    // bytes.
    std::snprintf(bigLine, sizeof bigLine, "big.bin:%08X:%08X;\r\n", static_cast<unsigned>(GiB & 0xFFFFFFFF),
                  zeros.adler);
    struct Case {
        char const* what;
        std::string checksum;
        int code;
        std::string detail;
        bool readWhole;
    };
    std::vector<Case> const cases = {
        {"listed", smallLine + bigLine, 0, "", true},
        {"unlisted", smallLine, 3, member("big.bin", "is unlisted: report.checksum has no line for it."), false},
    };
    TempDir dir;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        std::string const path = dir.file("large.zip");
        // The 1024 for big.bin has to describe the same length as `GiB`, in mebibytes; if one
        // changes, so must the other.
        ASSERT_TRUE(ArchiveFixtures::writeZipWithZeros(
            path, {{"KVRReport.txt", small, 0}, {"big.bin", "", 1024}, {"report.checksum", c.checksum, 0}}));
        unsigned long long const size = dir.read("large.zip").size();
        // Makes sure that big.bin's data is most of the file. Otherwise reading less than half of
        // it would not show that the member was skipped.
        ASSERT_GT(size, 1u << 20);
        // Created after the archive was written and measured, so the count begins at zero with the
        // validation. It ends with each loop pass, before the next archive is written.
        CountedReads const reads;
        Validation const result = validate(path);
        EXPECT_EQ(result.code, c.code);
        EXPECT_EQ(result.message, ReportValidationMessage(c.code) + (c.detail.empty() ? "" : "\n" + c.detail));
        // Each byte read once; the unlisted member's data not at all (its
        // first and last blocks at most).
        EXPECT_LE(CountedReads::bytes, size);
        if (c.readWhole)
            EXPECT_EQ(CountedReads::bytes, size);
        else
            EXPECT_LT(CountedReads::bytes, size / 2);
    }
}
// The opener is kept between the two calls here, unlike in validate(), because its stored answer
// is what is tested.
TEST(ReportValidation, AskingTwiceGivesTheSameAnswer)
{
    TempDir dir;
    Members members = REPORT;
    members.emplace_back("report.checksum", checksumText(REPORT));
    std::string const path = dir.file("twice.zip");
    ASSERT_TRUE(ArchiveFixtures::writeZip(path, members));
    ReportOpener opener(path);
    int code = -1;
    std::string message;
    EXPECT_TRUE(opener.IsValidReportZIPFile(code, message));
    // The file is gone; the stored answer stands.
    std::remove(path.c_str());
    // Both results are reset so that the second call has to fill them in again; values left from
    // the first would hide one that does not.
    code = -1;
    message.clear();
    EXPECT_TRUE(opener.IsValidReportZIPFile(code, message));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(message, "Report File is valid.");
}

// A damaged deflate stream fails its member's test (code 3), not the run.
TEST(ReportValidation, DamagedMemberBytesAreInvalid)
{
    TempDir dir;
    std::string damaged(4000, 'a');
    damaged += "end";
    // The lines are computed from the intact text, before the archive is changed, so they are
    // correct and the damaged stream is the one cause of failure.
    Members members = {{"KVRReport.txt", damaged}};
    members.emplace_back("report.checksum", checksumText(members));
    std::string const path = dir.file("damaged.zip");
    ASSERT_TRUE(ArchiveFixtures::writeZip(path, members));
    std::string bytes = dir.read("damaged.zip");
    // The first member's compressed data begins after its 30-byte local
    // header and its name.
    std::size_t const data = 30 + std::string("KVRReport.txt").size();
    for (std::size_t i = data; i < data + 8; ++i)
        bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
    dir.write("damaged.zip", bytes);
    EXPECT_EQ(validate(path).code, 3);
}

// A member whose stream ends before the size its directory states was not
// read whole: invalid, even with a line that matches its bytes padded out to
// that size with zeros.
TEST(ReportValidation, MemberShorterThanItsStatedSizeIsInvalid)
{
    TempDir dir;
    Members members = {{"KVRReport.txt", "abc"}};
    // The explicit length 5 keeps the two null characters; without it the string would end after
    // "abc". The line then matches what a reader would get from a zeroed 5-byte buffer of which
    // the stream filled 3.
    members.emplace_back("report.checksum", checksumLine("KVRReport.txt", std::string("abc\0\0", 5)));
    std::string const path = dir.file("short.zip");
    ASSERT_TRUE(ArchiveFixtures::writeZip(path, members));
    std::string bytes = dir.read("short.zip");
    // The stated size of the first member: in its local header (offset 22)
    // and in its directory entry (offset 24 from the entry's signature).
    ASSERT_EQ(bytes[22], 3);
    bytes[22] = 5;
    // Local headers begin with PK\x03\x04, so the first match is the directory entry of the first
    // member. Both places are changed, so that the two headers agree and the short stream is what
    // must be noticed.
    std::size_t const entry = bytes.find("PK\x01\x02");
    ASSERT_NE(entry, std::string::npos);
    ASSERT_EQ(bytes[entry + 24], 3);
    bytes[entry + 24] = 5;
    dir.write("short.zip", bytes);
    EXPECT_EQ(validate(path).code, 3);
}

// Bounded random damage to a valid archive and random checksum texts: the
// validator answers one of its codes and never reads out of bounds.
TEST(ReportValidation, RandomArchivesAndChecksumTexts)
{
    TempDir dir;
    Members members = REPORT;
    members.emplace_back("report.checksum", checksumText(REPORT));
    ASSERT_TRUE(ArchiveFixtures::writeZip(dir.file("base.zip"), members));
    std::string const base = dir.read("base.zip");
    // A fixed seed makes the rounds repeat, and the trace gives the number of the one that failed.
    std::mt19937 rng(3803);
    std::uniform_int_distribution<int> byte(0, 255);
    // Mostly characters that occur in valid lines, so that many texts get past the first checks of
    // the line format.
    std::string const alphabet = "KVRReport.txtslot.10123456789ABCDEFabcdef:;\r\n ";
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        std::string bytes = base;
        // Between 1 and 8 bytes are replaced. A random byte can equal the old one, so an undamaged
        // archive with code 0 is a possible result too.
        int const flips = 1 + round % 8;
        for (int i = 0; i < flips; ++i)
            bytes[std::uniform_int_distribution<std::size_t>(0, bytes.size() - 1)(rng)] =
                static_cast<char>(byte(rng));
        // Every fifth round also cuts the file, at any length from empty to whole.
        if (round % 5 == 0)
            bytes.resize(std::uniform_int_distribution<std::size_t>(0, bytes.size())(rng));
        dir.write("fuzz.zip", bytes);
        Validation const damaged = validate(dir.file("fuzz.zip"));
        ASSERT_GE(damaged.code, 0);
        ASSERT_LE(damaged.code, 4);
        // The first line must be the text for the code returned, whatever detail follows it.
        ASSERT_EQ(damaged.message.substr(0, damaged.message.find('\n')), ReportValidationMessage(damaged.code));

        // The second half leaves the archive intact and varies the checksum text, from empty to
        // 120 characters. About 1 character in 21 (12 of 256) is an arbitrary byte, the rest come
        // from the alphabet.
        std::string text(std::uniform_int_distribution<std::size_t>(0, 120)(rng), ' ');
        for (char& c : text)
            c = byte(rng) < 12 ? static_cast<char>(byte(rng)) : alphabet[pick(rng)];
        Validation const lines = validateArchive(dir, REPORT, text);
        ASSERT_GE(lines.code, 0);
        ASSERT_LE(lines.code, 4);
    }
}

}  // namespace ReportValidationTest
