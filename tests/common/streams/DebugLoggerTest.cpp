/*
 * Drives the static logger through registered streams and inspects what they receive. Most tests
 * register an in-memory buffer with a level mask, log, and pass the collected text through
 * texts(), which strips valid time stamps and marks malformed lines. Recorder is used instead
 * where the division into single Accept calls matters. The logger's streams and paused flag are
 * shared by the whole process, so the fixture resets them around each test.
 */
#include "common/streams/DebugLogger.h"
#include "common/streams/OutputStreamToBuffer.h"
#include "common/streams/OutputStreamToLog.h"

#include <gtest/gtest.h>

#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace DebugLoggerTest {

using Common::DebugLogger;

namespace {

// Keeps every Accept as its own piece, tagged with the stream's name.
class Recorder : public Common::OutputStream {
public:
    Recorder(std::string tag, std::vector<std::string>& pieces) : m_tag(std::move(tag)), m_pieces(pieces) {}
    void Accept(char const* data, unsigned long const& length) override
    {
        m_pieces.push_back(m_tag + ":" + std::string(data, length));
    }

private:
    std::string m_tag;
    std::vector<std::string>& m_pieces;
};

std::shared_ptr<Common::OutputStreamToBuffer> newBuffer()
{
    return std::make_shared<Common::OutputStreamToBuffer>();
}

// Gives the logger a handle of its own type while the test keeps the std handle, so the text can
// still be read after the logger has dropped its streams.
Common::shared_ptr<Common::OutputStream> asStream(std::shared_ptr<Common::OutputStreamToBuffer> const& buffer)
{
    return Common::shared_ptr<Common::OutputStream>(std::shared_ptr<Common::OutputStream>(buffer));
}

// True for a local time written as "YYYY-MM-DD HH:MM:SS".
bool isStamp(std::string const& text)
{
    // A 'd' stands for one digit and anything else must match exactly. Only the form is checked:
    // "9999-99-99 99:99:99" passes.
    std::string const shape = "dddd-dd-dd dd:dd:dd";
    // Equal length is needed before the loop, which indexes both strings with the same i.
    if (text.size() != shape.size()) {
        return false;
    }
    for (std::size_t i = 0; i < shape.size(); ++i) {
        bool const ok = shape[i] == 'd' ? (text[i] >= '0' && text[i] <= '9') : text[i] == shape[i];
        if (!ok) {
            return false;
        }
    }
    return true;
}

// The lines of a log with their time stamps checked and removed.
std::vector<std::string> texts(std::string const& log)
{
    std::vector<std::string> out;
    std::istringstream in(log);
    std::string line;
    while (std::getline(in, line)) {
        // The prefix is 22 characters long: '[', 19 for the stamp, then "] ". Testing the size
        // first keeps the later accesses in range, and a line of exactly 22 yields an empty
        // message.
        if (line.size() >= 22 && line[0] == '[' && isStamp(line.substr(1, 19)) && line.compare(20, 2, "] ") == 0) {
            out.push_back(line.substr(22));
        } else {
            // A bad line is kept with a mark rather than dropped, so the caller's comparison fails
            // and displays it.
            out.push_back("UNSTAMPED " + line);
        }
    }
    // getline returns a last line the same way with or without its line feed, so a missing one has
    // to be looked for separately.
    if (!log.empty() && log.back() != '\n') {
        out.push_back("UNTERMINATED");
    }
    return out;
}

class DebugLoggerTest : public testing::Test {
protected:
    void SetUp() override
    {
        DebugLogger::UnRegisterAllDebugOutputStreams();
        DebugLogger::Resume();
    }
    // Cleaning up afterwards as well drops the streams a test registered, so later tests in the
    // process do not write to them.
    void TearDown() override { SetUp(); }
};

TEST_F(DebugLoggerTest, NothingIsLoggableWithoutAStreamOrWhilePaused)
{
    EXPECT_FALSE(DebugLogger::QueryIsLoggable());
    auto buffer = newBuffer();
    DebugLogger::RegisterDebugOutputStream(1, asStream(buffer));
    EXPECT_TRUE(DebugLogger::QueryIsLoggable());

    DebugLogger::Pause();
    EXPECT_FALSE(DebugLogger::QueryIsLoggable());
    DebugLogger::Log(1, "paused");
    DebugLogger::LogDataBuffer(1, "abc", 3);
    // The calls through a temporary object act on the same paused state as the static ones.
    DebugLogger().LogCommand("paused too");
    DebugLogger::Resume();
    DebugLogger().Log(1, "resumed %d", 1);
    // Finding only the later line proves that messages logged during the pause were discarded, not
    // queued.
    EXPECT_EQ(texts(buffer->buffer()), (std::vector<std::string>{"resumed 1"}));

    DebugLogger::UnRegisterAllDebugOutputStreams();
    EXPECT_FALSE(DebugLogger::QueryIsLoggable());
    DebugLogger::Log(1, "gone");
    EXPECT_EQ(texts(buffer->buffer()), (std::vector<std::string>{"resumed 1"}));
}

TEST_F(DebugLoggerTest, LevelReachesStreamsWhoseMaskSharesABit)
{
    struct Case {
        int mask;
        int level;
        bool delivered;
    };
    // Delivery needs (mask & level) != 0. For example 4100 is 4096 + 4, so mask 4 gets it and mask
    // 2 does not; 8191 has all thirteen low bits set but not 8192; mask 6 and level 3 share bit 2.
    std::vector<Case> const cases = {
        {1, 1, true},      {1, 8191, true},  {1, 2, false},    {1, 4, false},    {1, 8, false},
        {1, 16, false},    {1, 32, false},   {1, 64, false},   {1, 8192, false}, {2, 4100, false},
        {4, 4100, true},   {16, 4592, true}, {8192, 8191, false}, {8192, 8192, true}, {6, 3, true},
    };
    for (Case const& c : cases) {
        // Removes the previous case's stream, so that one mask is registered at a time.
        DebugLogger::UnRegisterAllDebugOutputStreams();
        auto buffer = newBuffer();
        DebugLogger::RegisterDebugOutputStream(c.mask, asStream(buffer));
        DebugLogger::Log(c.level, "message");
        EXPECT_EQ(!buffer->empty(), c.delivered) << "mask " << c.mask << " level " << c.level;
    }
}

TEST_F(DebugLoggerTest, StreamsReceiveWholeLinesInRegistrationOrder)
{
    std::vector<std::string> pieces;
    Common::shared_ptr<Common::OutputStream> a(new Recorder("A", pieces));
    Common::shared_ptr<Common::OutputStream> b(new Recorder("B", pieces));
    DebugLogger::RegisterDebugOutputStream(1, a);
    DebugLogger::RegisterDebugOutputStream(2, b);
    DebugLogger::RegisterDebugOutputStream(1, a); // twice: receives twice
    DebugLogger::Log(3, "x=%d%%", 5);

    // Level 3 matches both masks, so the three registrations each get one line of five pieces:
    // "[", the stamp, "] ", the text and the line feed.
    ASSERT_EQ(pieces.size(), 15u);
    for (std::size_t line = 0; line < 3; ++line) {
        // Registration order was A, B, A, and one stream's line is complete before the next
        // stream's begins.
        std::string const tag = line == 1 ? "B:" : "A:";
        EXPECT_EQ(pieces[line * 5 + 0], tag + "[");
        EXPECT_EQ(pieces[line * 5 + 1].substr(0, 2), tag);
        EXPECT_TRUE(isStamp(pieces[line * 5 + 1].substr(2))) << pieces[line * 5 + 1];
        EXPECT_EQ(pieces[line * 5 + 2], tag + "] ");
        EXPECT_EQ(pieces[line * 5 + 3], tag + "x=5%");
        EXPECT_EQ(pieces[line * 5 + 4], tag + "\n");
    }

    pieces.clear();
    // With both flags false, neither stamp nor line feed is sent. Level 1 misses B's mask of 2,
    // while A still receives it twice.
    DebugLogger::LogMessage(1, "bare", false, false);
    EXPECT_EQ(pieces, (std::vector<std::string>{"A:bare", "A:bare"}));
}

TEST_F(DebugLoggerTest, HexDumpRowsLineUpUnderTheHeader)
{
    auto buffer = newBuffer();
    DebugLogger::RegisterDebugOutputStream(1, asStream(buffer));
    unsigned char data[20];
    for (int i = 0; i < 20; ++i) {
        data[i] = static_cast<unsigned char>('A' + i);
    }
    // These bytes probe the text column: 0x00, 0x7F and 0x80 must print as dots, whereas the space
    // at index 17 prints as itself.
    data[1] = 0x00;
    data[2] = 0x7F;
    data[3] = 0x80;
    data[17] = ' ';
    DebugLogger::LogDataBuffer(1, data, 20);
    std::vector<std::string> const expected = {
        "      00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 0123456789ABCDEF",
        "      ----------------------------------------------------------------",
        " 000  41 00 7F 80 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50 A...EFGHIJKLMNOP",
        " 010  51 20 53 54                                     Q ST",
    };
    EXPECT_EQ(texts(buffer->buffer()), expected);
    // 6 columns for the offset, 16 times 3 for the hex bytes and 16 for the text make 70.
    EXPECT_EQ(expected[0].size(), 70u);
    // The last row has only 4 bytes, so the 12 missing ones are padded with 36 blanks to start its
    // text at column 54 like the others.
    EXPECT_EQ(expected[0].find("0123456789ABCDEF"), expected[3].find("Q ST"));

    // A zero or negative size reads no data and leaves just the two header lines.
    for (int size : {0, -1}) {
        buffer->Clear();
        DebugLogger::LogDataBuffer(1, data, size);
        EXPECT_EQ(texts(buffer->buffer()), (std::vector<std::string>{expected[0], expected[1]})) << size;
    }

    // Offsets past 0xFFF take more digits.
    std::vector<unsigned char> big(0x1001, 'z');
    buffer->Clear();
    DebugLogger::LogDataBuffer(1, big.data(), static_cast<int>(big.size()));
    std::vector<std::string> const rows = texts(buffer->buffer());
    // 0x1001 is 4097 bytes: 256 full rows of 16 and one row with a single byte, after the two
    // header lines.
    ASSERT_EQ(rows.size(), 2u + 257u);
    // The fourth offset digit pushes this row one column to the right. The 45 blanks stand for 15
    // missing bytes of 3 columns each.
    EXPECT_EQ(rows.back(), " 1000  7A " + std::string(45, ' ') + "z");
}

TEST_F(DebugLoggerTest, OverlongMessagesAreCutTo2047Characters)
{
    auto buffer = newBuffer();
    DebugLogger::RegisterDebugOutputStream(1, asStream(buffer));
    std::string const longText(3000, 'q');
    DebugLogger::Log(1, "%s", longText.c_str());
    // The limit applies to the formatted result: 2047 letters plus '!' make 2048 characters, so
    // the '!' is lost.
    DebugLogger::LogCommand("%s!", std::string(2047, 'w').c_str());
    EXPECT_EQ(texts(buffer->buffer()), (std::vector<std::string>{std::string(2047, 'q'), std::string(2047, 'w')}));
}

TEST_F(DebugLoggerTest, LogStreamWritesBytesAsPlainTextAtLevelOne)
{
    auto buffer = newBuffer();
    DebugLogger::RegisterDebugOutputStream(1, asStream(buffer));
    Common::OutputStreamToLog log;
    // The text must not be used as a format string; otherwise the % sequences would be expanded
    // with arguments that were never passed.
    log << "100% %s %n done";
    // The given length counts, not the terminator: 7 characters are "partial".
    log.Accept("partial text", 7);
    // All 9 bytes are handed over, but the logged text ends at the embedded NUL.
    log.Accept(std::string("nul\0after", 9).data(), 9);
    EXPECT_EQ(texts(buffer->buffer()), (std::vector<std::string>{"100% %s %n done", "partial", "nul"}));
}

TEST_F(DebugLoggerTest, StreamThatLogsDoesNotDeadlock)
{
    struct Echo : Common::OutputStream {
        std::string seen;
        void Accept(char const* data, unsigned long const& length) override
        {
            seen.append(data, length);
            DebugLogger::Log(1, "echo"); // re-entering the log from a stream
        }
    };
    // The raw pointer is kept only for reading the result; the registered handle owns the object,
    // so it is valid while the registration lasts.
    auto* echo = new Echo;
    DebugLogger::RegisterDebugOutputStream(1, Common::shared_ptr<Common::OutputStream>(echo));
    DebugLogger::Log(1, "once");
    // The nested message is dropped, so the stream neither recurses without end nor sees "echo".
    EXPECT_EQ(texts(echo->seen), (std::vector<std::string>{"once"}));
}

TEST_F(DebugLoggerTest, LinesFromManyThreadsStayWhole)
{
    auto buffer = newBuffer();
    DebugLogger::RegisterDebugOutputStream(1, asStream(buffer));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // The thread number is captured by value because the loop variable changes while the
        // thread runs.
        threads.emplace_back([t] {
            for (int i = 0; i < 200; ++i) {
                DebugLogger::Log(1, "thread %d line %d", t, i);
            }
        });
    }
    // Registering meanwhile is serialised with the writers.
    std::vector<std::string> pieces;
    for (int i = 0; i < 50; ++i) {
        // Mask 2 shares no bit with level 1, so these recorders never touch their unsynchronised
        // vector while the threads log.
        DebugLogger::RegisterDebugOutputStream(2, Common::shared_ptr<Common::OutputStream>(new Recorder("R", pieces)));
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    std::vector<std::string> const lines = texts(buffer->buffer());
    // 4 threads times 200 lines, with none lost, split or merged.
    ASSERT_EQ(lines.size(), 800u);
    std::vector<int> next(4, 0);
    for (std::string const& line : lines) {
        int t = -1, i = -1;
        ASSERT_EQ(std::sscanf(line.c_str(), "thread %d line %d", &t, &i), 2) << line;
        // Must stop the test here, because t indexes next below.
        ASSERT_TRUE(t >= 0 && t < 4);
        EXPECT_EQ(i, next[t]++); // each thread's lines in its own order
    }
    EXPECT_TRUE(pieces.empty());
}

}  // namespace

}  // namespace DebugLoggerTest
