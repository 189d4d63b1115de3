/*
 * Reads the same kinds of content through the file, buffer and console input streams and pins down
 * where they differ. A mode such as readLine is sent into the stream with <<, and the following >>
 * reads in that mode; some tests call the Get methods directly. Carriage returns, the moment the
 * end is noticed, and what a failed read does to the target string are the main differences. File
 * content comes from a temporary directory that has to outlive the stream.
 */
#include "common/streams/InputStreamFromBuffer.h"
#include "common/streams/InputStreamFromConsole.h"
#include "common/streams/InputStreamFromFile.h"
#include "common/streams/OutputStreamToBuffer.h"

#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace InputStreamTest {

using Common::InputStream;

namespace {

std::vector<std::string> lines(InputStream& in)
{
    std::vector<std::string> out;
    while (!in.isEndOfStream()) {
        // A line read at the end leaves its target alone, so an unchanged marker means nothing was
        // read. The loop then stops even if the end was not reported beforehand. Input lines must
        // therefore not be "stale" themselves.
        std::string line = "stale";
        in << InputStream::readLine >> line;
        if (line == "stale") {
            break;
        }
        out.push_back(line);
    }
    return out;
}

} // namespace

TEST(InputStreamFromFile, LinesLoseCarriageReturnsAndTheLastNeedsNoLineFeed)
{
    TempDir dir;
    // The file stream drops every carriage return, even in the middle of a line: "sec\rond"
    // arrives as "second".
    dir.write("two.txt", "first\r\nsec\rond");
    Common::InputStreamFromFile in(dir.file("two.txt").c_str());
    ASSERT_TRUE(in.isOpen());
    std::string line;
    in.GetLine(line);
    EXPECT_EQ(line, "first");
    in.GetLine(line);
    EXPECT_EQ(line, "second");
    // Looking for a line feed after "second" ran into the end of the file, so the end is already
    // known.
    EXPECT_TRUE(in.isEndOfStream());
    in.GetLine(line);
    EXPECT_EQ(line, "second"); // left as it was at the end
}

TEST(InputStreamFromFile, EndIsSeenOnlyAfterAReadTriesToPassIt)
{
    TempDir dir;
    dir.write("empty", "");
    dir.write("data", std::string("ab\0c", 4));

    Common::InputStreamFromFile empty(dir.file("empty").c_str());
    // Opening even an empty file does not report the end; a read has to fail first.
    EXPECT_FALSE(empty.isEndOfStream());
    std::string ch = "x";
    empty << InputStream::readCharacter >> ch;
    // A failed character read clears the target, unlike a failed line read.
    EXPECT_EQ(ch, "");
    EXPECT_TRUE(empty.isEndOfStream());

    Common::InputStreamFromFile data(dir.file("data").c_str());
    std::string all;
    data >> all; // a new stream reads the whole rest
    EXPECT_EQ(all, std::string("ab\0c", 4));
    // Fetching the remaining four bytes did not try to go past them, so the end is still unseen.
    EXPECT_FALSE(data.isEndOfStream());
    data >> all;
    EXPECT_EQ(all, "");
}

TEST(InputStreamFromFile, BufferFromEndReadsOnlyAFullTail)
{
    TempDir dir;
    std::string content;
    for (int i = 0; i < 100; ++i) {
        content.push_back(static_cast<char>('0' + i % 10));
    }
    dir.write("hundred", content);
    struct Case {
        long count;
        std::string expected;
    };
    // A count equal to the file size returns everything. One more than that, zero or a negative
    // count leaves the target unchanged instead of giving a shorter tail.
    for (Case const& c : std::vector<Case>{{10, content.substr(90)},
                                          {100, content},
                                          {101, "unchanged"},
                                          {200, "unchanged"},
                                          {0, "unchanged"},
                                          {-5, "unchanged"}}) {
        Common::InputStreamFromFile in(dir.file("hundred").c_str());
        std::string text = "unchanged";
        in.GetBufferFromEnd(c.count, text);
        EXPECT_EQ(text, c.expected) << c.count;
    }
}

TEST(InputStreamFromFile, MissingFileIsNotOpenAndReadsLeaveTheText)
{
    TempDir dir;
    Common::InputStreamFromFile in(dir.file("none").c_str());
    EXPECT_FALSE(in.isOpen());
    // A stream that never opened counts as ended, so a loop that waits for the end stops at once.
    EXPECT_TRUE(in.isEndOfStream());
    std::string text = "kept";
    in.GetLine(text);
    in.GetBuffer(text);
    in.GetBufferFromEnd(1, text);
    EXPECT_EQ(text, "kept");
    in.GetCharacter(text);
    EXPECT_EQ(text, "");
}

TEST(InputStreamFromBuffer, LineEndsAreCutAsWritten)
{
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    std::vector<Case> const cases = {
        {"one\ntwo\nthree", {"one", "two", "three"}},
        {"one\ntwo\nthree\n", {"one", "two", "three"}},
        {"one\n\rtwo\n\r", {"one", "two"}},        // CR right after LF is consumed
        {"one\r\ntwo", {"one\r", "two"}},          // CR before LF stays
        {"a\n\r\rb", {"a", "\rb"}},                // only one CR is consumed
        {"\n\nx", {"", "", "x"}},
        {std::string("a\0b\nc", 5), {std::string("a\0b", 3), "c"}},
    };
    for (Case const& c : cases) {
        Common::InputStreamFromBuffer in(c.text);
        // A final line feed closes the last line and does not start an empty one:
        // "one\ntwo\nthree\n" gives three lines.
        EXPECT_EQ(lines(in), c.lines) << c.text;
        EXPECT_TRUE(in.isEndOfStream());
    }
}

TEST(InputStreamFromBuffer, EmptyTextIsAtItsEndAtOnce)
{
    Common::InputStreamFromBuffer in("");
    EXPECT_TRUE(in.isOpen());
    // Unlike an empty file, an empty buffer is at its end before any read.
    EXPECT_TRUE(in.isEndOfStream());
    std::string text = "kept";
    in.GetLine(text);
    in.GetBuffer(text);
    EXPECT_EQ(text, "kept");
    in.GetCharacter(text);
    EXPECT_EQ(text, "");
}

TEST(InputStreamFromBuffer, CharactersThenRestConsumeFromTheFront)
{
    Common::InputStreamFromBuffer in("xyz\nrest");
    std::string text;
    in << InputStream::readCharacter >> text;
    EXPECT_EQ(text, "x");
    in << InputStream::readBuffer >> text;
    // The first read removed the "x"; the rest comes back in one piece with its line feed intact.
    EXPECT_EQ(text, "yz\nrest");
    EXPECT_TRUE(in.isEndOfStream());
}

namespace {
// A buffer that is written and read through one shared collected text.
class LoopbackBuffer : public Common::OutputStreamToBuffer, public Common::InputStreamFromBuffer {
};
} // namespace

TEST(InputStreamFromBuffer, ReadsWhatTheSameObjectWroteAsABufferStream)
{
    LoopbackBuffer loop;
    EXPECT_TRUE(loop.isEndOfStream());
    // The cast selects the writing side of the object; the reference below selects the reading
    // side.
    static_cast<Common::OutputStream&>(loop) << "first\nsecond\n";
    std::string line;
    Common::InputStream& reader = loop;
    reader << InputStream::readLine >> line;
    EXPECT_EQ(line, "first");
    std::string const big(9000, 'b');
    // Written while "second\n" is still unread, so the new bytes must queue behind it and not
    // replace it.
    static_cast<Common::OutputStream&>(loop) << big.c_str();
    std::string rest;
    reader << InputStream::readBuffer >> rest;
    EXPECT_EQ(rest, "second\n" + big);
    EXPECT_TRUE(loop.isEndOfStream());
}

TEST(InputStreamFromConsole, ReadsRedirectedStandardInput)
{
    TempDir dir;
    dir.write("stdin", "typed\r\nlast");
    // Redirects standard input for the whole process, so it has to come before the first read.
    ASSERT_NE(std::freopen(dir.file("stdin").c_str(), "rb", stdin), nullptr);
    Common::InputStreamFromConsole in;
    std::string text;
    in << InputStream::readCharacter >> text;
    EXPECT_EQ(text, "t");
    in << InputStream::readLine >> text;
    // The line continues after the character already taken, and its carriage return is dropped as
    // in the file stream.
    EXPECT_EQ(text, "yped");
    in << InputStream::readBuffer >> text;
    EXPECT_EQ(text, "last");
    in.GetCharacter(text);
    EXPECT_EQ(text, "");
    EXPECT_TRUE(in.isEndOfStream());
    // Standard input must not stay attached to the temporary file once this test is over.
    EXPECT_NE(std::freopen("/dev/null", "rb", stdin), nullptr);
}

}  // namespace InputStreamTest
