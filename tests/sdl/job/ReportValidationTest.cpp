// Validation of report archives: each result code with its message, from
// small archives whose checksum member is written here with zlib itself.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "ArchiveFixtures.h"
#include "common/TempDir.h"
#include "sdl/job/ReportOpener.h"

namespace ReportValidationTest {

using ArchiveFixtures::checksumLine;
using ArchiveFixtures::checksumText;
using ArchiveFixtures::Members;
using TVKSDL_PRIVATE::ReportOpener;
using TVKSDL_PRIVATE::ReportValidationMessage;

namespace {

Members const REPORT = {{"KVRReport.txt", "Report text\r\n"}, {"slot.1", std::string(3000, 'x') + "tail"}};

struct Validation {
    int code = -1;
    std::string message;
    bool valid = false;
};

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
    members.emplace_back("report.checksum", checksum);
    std::string const path = dir.file("report.zip");
    EXPECT_TRUE(ArchiveFixtures::writeZip(path, members));
    return validate(path);
}

} // namespace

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
    std::string const hexUpper = firstLine.substr(firstLine.size() - 11, 8);
    std::string lowerHex = good;
    // The Adler-32 of "Report text\r\n" holds letters; lower-case them.
    for (std::size_t i = firstLine.size() - 11; i < firstLine.size() - 3; ++i)
        lowerHex[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(lowerHex[i])));
    ASSERT_NE(lowerHex, good) << "the fixture's checksum needs a letter digit: " << hexUpper;

    std::vector<Case> const cases = {
        {"as written", REPORT, good, 0},
        {"last CR LF dropped", REPORT, good.substr(0, good.size() - 2), 0},
        {"one stray character", REPORT, good + "x", 0},
        {"separators mixed", REPORT,
         checksumLine("KVRReport.txt", REPORT[0].second).substr(0, firstLine.size() - 2) + ";\n\n;" +
             checksumLine("slot.1", REPORT[1].second),
         0},
        {"extra member unnamed", REPORT, firstLine, 0},
        {"no semicolon", REPORT, "KVRReport.txt:0000000D:12345678\r\n", 1},
        {"name with colon", {{"a:b", "x"}}, checksumLine("a:b", "x"), 1},
        {"short size field", REPORT, "KVRReport.txt:D:12345678;\r\n", 1},
        {"empty name", REPORT, ":0000000D:12345678;\r\n", 1},
        {"two stray characters", REPORT, good + "xy", 1},
        {"lower-case hexadecimal", REPORT, lowerHex, 3},
        {"name in other case", REPORT, checksumLine("kvrreport.txt", REPORT[0].second), 3},
        {"member missing", REPORT, checksumLine("slot.2", REPORT[1].second), 3},
        {"size differs", REPORT, checksumLine("slot.1", REPORT[1].second + "!"), 3},
        {"first failure wins", REPORT, checksumLine("slot.2", "") + "garbage without end", 3},
        {"empty checksum member", REPORT, "", 4},
    };
    TempDir dir;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        Validation const result = validateArchive(dir, c.members, c.checksum);
        EXPECT_EQ(result.code, c.code);
        EXPECT_EQ(result.message, ReportValidationMessage(c.code));
        EXPECT_EQ(result.valid, c.code == 0);
    }
}

TEST(ReportValidation, MessagesAreFixed)
{
    EXPECT_EQ(ReportValidationMessage(0), "Report File is valid.");
    EXPECT_EQ(ReportValidationMessage(1), "Report File cannot be validated: Checksum file is corrupt.");
    EXPECT_EQ(ReportValidationMessage(2),
              "Report File cannot be validated: The report file is not a ZIP archive.");
    EXPECT_EQ(ReportValidationMessage(3), "Report File is Invalid: The file is either incomplete, or one of the "
                                          "individual files failed the validation tests.");
    EXPECT_EQ(ReportValidationMessage(4), "Report File cannot be validated: Checksum file not found.");
    EXPECT_EQ(ReportValidationMessage(5), "");
}

TEST(ReportValidation, NotAnArchiveOrNoChecksumMember)
{
    TempDir dir;
    dir.write("text.zip", "This is no archive at all.\n");
    EXPECT_EQ(validate(dir.file("missing.zip")).code, 2);
    EXPECT_EQ(validate(dir.file("text.zip")).code, 2);
    EXPECT_EQ(validate(dir.file("text.zip")).message, ReportValidationMessage(2));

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
    ASSERT_NE(lines.find("slot.1:00000000:00000001;"), std::string::npos);
    EXPECT_EQ(validateArchive(dir, withEmpty, lines).code, 0);
    EXPECT_EQ(validateArchive(dir, {{"KVRReport.txt", "text"}}, lines).code, 3);
    EXPECT_EQ(validateArchive(dir, withEmpty, "slot.1:00000000:00000000;\r\n").code, 3);
}

// Two members of one name: every line is checked against the first.
TEST(ReportValidation, DuplicateNamesAreCheckedAgainstTheFirst)
{
    TempDir dir;
    Members const twice = {{"slot.1", "first"}, {"slot.1", "second"}};
    EXPECT_EQ(validateArchive(dir, twice, checksumLine("slot.1", "first")).code, 0);
    EXPECT_EQ(validateArchive(dir, twice, checksumText(twice)).code, 3);
}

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
    members.emplace_back("report.checksum", checksumLine("KVRReport.txt", std::string("abc\0\0", 5)));
    std::string const path = dir.file("short.zip");
    ASSERT_TRUE(ArchiveFixtures::writeZip(path, members));
    std::string bytes = dir.read("short.zip");
    // The stated size of the first member: in its local header (offset 22)
    // and in its directory entry (offset 24 from the entry's signature).
    ASSERT_EQ(bytes[22], 3);
    bytes[22] = 5;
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
    std::mt19937 rng(3803);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string const alphabet = "KVRReport.txtslot.10123456789ABCDEFabcdef:;\r\n ";
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        std::string bytes = base;
        int const flips = 1 + round % 8;
        for (int i = 0; i < flips; ++i)
            bytes[std::uniform_int_distribution<std::size_t>(0, bytes.size() - 1)(rng)] =
                static_cast<char>(byte(rng));
        if (round % 5 == 0)
            bytes.resize(std::uniform_int_distribution<std::size_t>(0, bytes.size())(rng));
        dir.write("fuzz.zip", bytes);
        Validation const damaged = validate(dir.file("fuzz.zip"));
        ASSERT_GE(damaged.code, 0);
        ASSERT_LE(damaged.code, 4);
        ASSERT_EQ(damaged.message, ReportValidationMessage(damaged.code));

        std::string text(std::uniform_int_distribution<std::size_t>(0, 120)(rng), ' ');
        for (char& c : text)
            c = byte(rng) < 12 ? static_cast<char>(byte(rng)) : alphabet[pick(rng)];
        Validation const lines = validateArchive(dir, REPORT, text);
        ASSERT_GE(lines.code, 0);
        ASSERT_LE(lines.code, 4);
    }
}

}  // namespace ReportValidationTest
