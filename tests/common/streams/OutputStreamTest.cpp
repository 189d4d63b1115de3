/*
 * Writes bytes to the buffer, file and console output streams and compares what arrives. Accept
 * takes an explicit length and keeps NULs, while << takes text up to its terminator. The buffer
 * tests concentrate on one rule: content, size and substrings must be the same whether the bytes
 * have been collected into one string or are still held in blocks. The file tests cover
 * truncation, appending, flushing and streams that are closed or never opened.
 */
#include "common/streams/ModuleName.h"
#include "common/streams/OutputStreamToBuffer.h"
#include "common/streams/OutputStreamToConsole.h"
#include "common/streams/OutputStreamToFile.h"

#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

namespace {

// Bytes 0..255 repeated, so NULs and every other value occur.
std::string pattern(std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        // Since 7 is odd, each run of 256 bytes contains every value once. Adding i / 256 shifts
        // each run, so byte 0 is 0 and byte 256 is 1, and a block put in the wrong place is
        // noticed.
        bytes[i] = static_cast<char>(i * 7 + i / 256);
    }
    return bytes;
}

void write(Common::OutputStream& out, std::string const& bytes)
{
    out.Accept(bytes.data(), bytes.size());
}

} // namespace

TEST(OutputStreamToBuffer, StartsEmptyAndZeroLengthWritesAddNothing)
{
    Common::OutputStreamToBuffer out;
    EXPECT_EQ(out.size(), 0u);
    EXPECT_TRUE(out.empty());
    out.Accept("x", 0);
    EXPECT_EQ(out.size(), 0u);
    EXPECT_EQ(out.buffer(), "");
}

TEST(OutputStreamToBuffer, ContentDoesNotDependOnHowWritesAreCut)
{
    struct Case {
        std::vector<std::size_t> pieces;
    };
    // The first two cases write the same 20000 bytes in one and in four pieces. The others end on
    // or next to 8192, or mix in empty writes.
    std::vector<Case> const cases = {
        {{20000}},
        {{1, 3, 8191, 11805}},
        {{8192}},
        {{8191, 1}},
        {{8192, 8192, 1}},
        {{0, 5, 0, 9000}},
    };
    for (Case const& c : cases) {
        std::size_t const total = std::accumulate(c.pieces.begin(), c.pieces.end(), std::size_t{0});
        std::string const expected = pattern(total);
        Common::OutputStreamToBuffer out;
        std::size_t at = 0;
        for (std::size_t piece : c.pieces) {
            write(out, expected.substr(at, piece));
            at += piece;
            // Checked before buffer() is called, so the size must include bytes that have not been
            // collected yet.
            EXPECT_EQ(out.size(), at);
        }
        EXPECT_EQ(out.buffer(), expected) << "pieces of total " << total;
        EXPECT_EQ(out.size(), total);
    }
}

TEST(OutputStreamToBuffer, WritesAfterCollectingFollowTheEarlierContent)
{
    Common::OutputStreamToBuffer out;
    std::string const first = pattern(9000);
    write(out, first);
    EXPECT_EQ(out.buffer(), first);
    // A second call must not append the collected bytes again.
    EXPECT_EQ(out.buffer(), first);
    write(out, std::string("tail\0end", 8));
    EXPECT_EQ(out.size(), 9008u);
    EXPECT_EQ(out.buffer(), first + std::string("tail\0end", 8));
    // The size has to be passed along, because the content contains NULs and would otherwise be
    // cut at the first.
    EXPECT_EQ(std::string(out.c_str(), out.size()), out.buffer());

    out.Clear();
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(out.buffer(), "");
}

TEST(OutputStreamToBuffer, ShiftStopsAtTheFirstNul)
{
    Common::OutputStreamToBuffer out;
    // "c\0d" contributes only its "c"; the null pointer and the empty text contribute nothing.
    out << "ab" << "c\0d" << static_cast<char const*>(nullptr) << "";
    EXPECT_EQ(out.buffer(), "abc");
}

TEST(OutputStreamToBuffer, SubStringMatchesTheSameRangeOfTheCollectedContent)
{
    std::string const head = pattern(5000);
    // Dropping three bytes makes the tail start differently from the head, so mixing up the two
    // parts changes the result. The whole is 5000 + 19997 = 24997 bytes.
    std::string const tail = pattern(20000).substr(3);
    Common::OutputStreamToBuffer out;
    write(out, head);
    out.Collect();
    write(out, tail); // part collected, part in blocks
    std::string const whole = head + tail;
    ASSERT_EQ(out.size(), whole.size());

    struct Case {
        unsigned long offset;
        unsigned long length;
    };
    // The collected part ends at 5000: {4990, 20} crosses that border and {5000, 8192} begins on
    // it. {24990, 7} stops exactly at the end, {24997, 10} starts there and finds nothing, and {0,
    // 25000} asks for 3 bytes too many.
    for (Case const& c : std::vector<Case>{{0, 10},      {4990, 20},    {5000, 8192},  {4000, 9000},
                                           {13000, 9000}, {24990, 7},   {24997, 10},   {0, 25000},
                                           {16384, 1},    {16383, 2}}) {
        std::string got(c.length, '\0');
        unsigned long const n = out.getSubStr(c.offset, got.data(), c.length);
        // No offset in the table exceeds the total size, so this unsigned subtraction cannot wrap.
        unsigned long const expectedCount = std::min<unsigned long>(c.length, whole.size() - c.offset);
        EXPECT_EQ(n, expectedCount) << c.offset << "+" << c.length;
        EXPECT_EQ(got.substr(0, n), whole.substr(c.offset, n)) << c.offset << "+" << c.length;
        // The part of the target that could not be filled is overwritten with blanks, not left as
        // NULs.
        EXPECT_EQ(got.substr(n), std::string(c.length - n, ' ')) << c.offset << "+" << c.length;
    }
    // The blocks were not collected by reading.
    EXPECT_EQ(out.buffer(), whole);
}

TEST(OutputStreamToBuffer, SubStringAtOrPastTheEndGivesOnlyBlanks)
{
    Common::OutputStreamToBuffer out;
    out << "abc";
    for (unsigned long offset : {3ul, 4ul, 1000000ul}) {
        // Filled with 'x' so that any byte left unwritten shows. All five must become blanks, so
        // no terminator is stored either.
        char got[5] = {'x', 'x', 'x', 'x', 'x'};
        EXPECT_EQ(out.getSubStr(offset, got, sizeof got), 0u);
        EXPECT_EQ(std::string(got, sizeof got), "     ");
    }
}

TEST(OutputStreamToFile, WritesReachTheFileAtOnceAndAppendFlagChoosesTruncation)
{
    TempDir dir;
    std::string const path = dir.file("out.bin");
    dir.write("out.bin", "old content");
    {
        Common::OutputStreamToFile out(path.c_str(), false);
        ASSERT_TRUE(out.isOpen());
        // Opening without the append flag empties the file before anything is written.
        EXPECT_EQ(dir.read("out.bin"), "");
        write(out, std::string("a\0b", 3));
        EXPECT_EQ(dir.read("out.bin"), std::string("a\0b", 3)); // flushed, not closed
    }
    {
        Common::OutputStreamToFile out(path.c_str(), true);
        out << "c\r\n";
        out.Close();
        // A write after Close is dropped without an error, and the comparison below would reveal
        // it.
        out << "ignored";
    }
    // The second stream appended to the first one's 3 bytes, and "\r\n" was stored untranslated,
    // which makes 6.
    EXPECT_EQ(dir.read("out.bin"), std::string("a\0bc\r\n", 6));
}

TEST(OutputStreamToFile, UnopenableFileLeavesAQuietStream)
{
    TempDir dir;
    // The parent directories do not exist and the stream does not create them, so opening fails.
    std::string const path = dir.file("missing/dir/out.txt");
    Common::OutputStreamToFile out(path.c_str(), false);
    EXPECT_FALSE(out.isOpen());
    EXPECT_EQ(out.handle(), nullptr);
    out << "nothing";
    out.Close();
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(OutputStreamToConsole, WritesBytesToStandardOutput)
{
    Common::OutputStreamToConsole out;
    testing::internal::CaptureStdout();
    out << "line 1\n";
    write(out, std::string("x\0y", 3));
    // 7 bytes from the text and 3 from the raw write; the explicit length of 10 keeps the NUL in
    // the comparison.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string("line 1\nx\0y", 10));
}

TEST(ModuleName, IsFixed)
{
    EXPECT_EQ(Common::moduleName(), "application.exe");
}
