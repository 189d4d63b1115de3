// The streams a report is written through: the page's replacement however
// the text is cut into writes, and the deflated pieces devices are kept in,
// joined in another order than they were written and stored in an archive
// as they are.

#include <gtest/gtest.h>

#include <zlib.h>

#include <string>
#include <vector>

#include "common/archive/Compression.h"
#include "common/streams/OutputStreamToBuffer.h"
#include "sdl/report/DeflatedPieces.h"
#include "sdl/report/ReplacingStream.h"
#include "sdl/report/ReportEscaping.h"
#include "sdl/report/ReportWriting.h"

namespace ReportStreamsTest {

namespace {

using TVKSDL_PRIVATE::DeflatedPieces;
using TVKSDL_PRIVATE::PieceDeflater;

// No text in the tests below holds REPLACEMENT itself, so counting it in the output counts the
// matches.
std::string const NEEDLE = "by clicking on the \"Save Report\" button below";
std::string const REPLACEMENT = "in KVRReport.xml";

void write(Common::OutputStream& out, std::string const& text)
{
    out.Accept(text.data(), text.size());
}

// Records each write it is given.
struct Writes : Common::OutputStream {
    // One entry for each Accept call, so the number of entries shows how writes were grouped.
    // Building the string from pointer and length keeps NUL bytes.
    std::vector<std::string> seen;
    void Accept(char const* data, unsigned long const& length) override { seen.emplace_back(data, length); }
};

TEST(GatheredWrites, PassesTheWritesOnInOrderAsOneWhenItGoes)
{
    Writes out;
    {
        // The inner block ends the lifetime of line before out is compared, because its destructor
        // is what hands the held text on. The target must therefore outlive it.
        TVKSDL_PRIVATE::GatheredWrites line(out);
        TVKSDL_PRIVATE::Write(line, std::string("a\0b", 3));
        TVKSDL_PRIVATE::WriteBlanks(line, 70);
        TVKSDL_PRIVATE::Write(line, "c");
        // 74 bytes (3 + 70 + 1) have been written by now, and none has reached the target.
        EXPECT_TRUE(out.seen.empty());
    }
    EXPECT_EQ((std::vector<std::string>{std::string("a\0b", 3) + std::string(70, ' ') + "c"}), out.seen);

    // A large row goes on before it ends; nothing is lost or repeated.
    Writes large;
    std::string const piece(5000, 'x');
    {
        TVKSDL_PRIVATE::GatheredWrites row(large);
        for (int i = 0; i < 5; ++i)
            TVKSDL_PRIVATE::Write(row, piece);
        // Of the 25000 bytes written, exactly one write has gone on early. The test fixes that
        // number but not the size of the write, so it is the joined text below that shows nothing
        // is lost.
        EXPECT_EQ(1u, large.seen.size());
    }
    std::string joined;
    for (std::string const& write : large.seen)
        joined += write;
    EXPECT_EQ(std::string(25000, 'x'), joined);
}

TEST(ReplacingStream, EveryCutOfTheTextGivesTheWholeTextsReplacement)
{
    std::string const texts[] = {
        "",
        NEEDLE,
        "note " + NEEDLE + ".",
        NEEDLE + NEEDLE,
        "by clicking on the",                       // a start of the needle, never completed
        "bby clicking on the \"Save Report\" button below", // the match starts one byte in
        "by clicking on the \"Save Report\" button belo" + NEEDLE + "w",
    };
    for (std::string const& text : texts) {
        // The replacement made on the whole text at once is the reference that each way of cutting
        // must match.
        std::string const expected = TVKSDL_PRIVATE::ReplaceAll(text, NEEDLE, REPLACEMENT);
        // Every text goes through as three writes. The first cut tries every position and the
        // second moves on from it in steps of 7, so empty writes occur too: with both cuts at 0,
        // the first two writes are empty and the third carries everything.
        for (std::size_t first = 0; first <= text.size(); ++first) {
            for (std::size_t second = first; second <= text.size(); second += 7) {
                Common::OutputStreamToBuffer out;
                unsigned replaced = 0;
                TVKSDL_PRIVATE::ReplacingStream stream(out, NEEDLE, REPLACEMENT, [&] { ++replaced; });
                write(stream, text.substr(0, first));
                write(stream, text.substr(first, second - first));
                write(stream, text.substr(second));
                // A text that ends in a start of the needle, such as "by clicking on the", can
                // only be let through once it is known that no more will come. Finish tells the
                // stream so, and must run before the output is compared.
                stream.Finish();
                ASSERT_EQ(out.buffer(), expected) << text << " cut at " << first << ", " << second;
                // The callback has to run once for each match: NEEDLE + NEEDLE gives 2, and a
                // needle that is never completed gives 0.
                std::size_t occurrences = 0;
                for (auto at = expected.find(REPLACEMENT); at != std::string::npos;
                     at = expected.find(REPLACEMENT, at + 1))
                    ++occurrences;
                ASSERT_EQ(replaced, occurrences) << text;
            }
        }
    }
}

// Repeatable text of exactly size bytes that compresses well. The generator relies on unsigned
// wrap-around, and the word is picked from the bits above the lowest 16, since the low bits of
// such a generator repeat quickly. The last word may be cut short by the resize.
std::string sample(std::size_t size, unsigned seed)
{
    std::string const words[] = {"<tr>", "drive ", "bay 7 ", "</td>", "\r\n", "0x1F ", "failed "};
    std::string text;
    for (unsigned n = seed; text.size() < size; n = n * 1103515245u + 12345u)
        text += words[(n >> 16) % 7];
    text.resize(size);
    return text;
}

// Raw inflate of the whole joined stream, as an archive reader does.
std::string inflateJoined(DeflatedPieces const& pieces)
{
    std::vector<unsigned char> joined;
    for (auto const& piece : pieces)
        joined.insert(joined.end(), piece->bytes.begin(), piece->bytes.end());
    // Zeroing the structure sets the allocator fields to null, which tells zlib to use its own.
    // Negative window bits select raw deflate data, without zlib's header and trailer.
    z_stream stream{};
    EXPECT_EQ(inflateInit2(&stream, -MAX_WBITS), Z_OK);
    stream.next_in = joined.data();
    stream.avail_in = static_cast<uInt>(joined.size());
    std::string text;
    int result = Z_OK;
    // Each round yields at most 4096 bytes. If the joined data lacked its final block, inflate
    // would stop with an error code once the input ran out, which ends the loop and fails the
    // check for Z_STREAM_END.
    while (result == Z_OK) {
        unsigned char buffer[4096];
        stream.next_out = buffer;
        stream.avail_out = sizeof buffer;
        result = inflate(&stream, Z_NO_FLUSH);
        text.append(reinterpret_cast<char*>(buffer), sizeof buffer - stream.avail_out);
    }
    EXPECT_EQ(result, Z_STREAM_END);
    inflateEnd(&stream);
    return text;
}

TEST(DeflatedPieces, PiecesJoinInAnyOrderIntoOneStreamWithItsFigures)
{
    // Pieces of one compressor, a large one among them (past its buffer),
    // an empty one and one of a single byte; joined backwards.
    std::vector<std::string> const texts = {sample(200000, 1), "", "x", sample(3000, 2) + sample(3000, 2),
                                            sample(70000, 3)};
    // One deflater serves all pieces, so a piece must not refer back to text of the piece before
    // it; joined backwards, such a reference would point at the wrong bytes.
    PieceDeflater deflater;
    DeflatedPieces written;
    for (std::string const& text : texts) {
        // In small writes, as the report's writers make them.
        for (std::size_t at = 0; at < text.size(); at += 13)
            write(deflater, text.substr(at, 13));
        // Take ends the current piece. The empty text never enters the write loop, yet still adds
        // a piece here.
        written.push_back(deflater.Take());
    }
    ASSERT_FALSE(deflater.failed());
    DeflatedPieces joined(written.rbegin(), written.rend());
    std::string expected;
    for (auto text = texts.rbegin(); text != texts.rend(); ++text)
        expected += *text;

    Common::OutputStreamToBuffer inflated;
    // InflatePieces reads the pieces before the final one is added, so it does not depend on the
    // stream being ended.
    ASSERT_TRUE(TVKSDL_PRIVATE::InflatePieces(joined, inflated));
    EXPECT_EQ(inflated.buffer(), expected);

    // The final piece ends the deflate stream for ordinary readers and adds no text: the size and
    // checksums below still equal those of expected.
    joined.push_back(TVKSDL_PRIVATE::FinalPiece());
    EXPECT_EQ(inflateJoined(joined), expected);
    TVKSDL_PRIVATE::JoinedFigures const figures = TVKSDL_PRIVATE::FiguresOf(joined);
    auto const* bytes = reinterpret_cast<Bytef const*>(expected.data());
    EXPECT_EQ(figures.size, expected.size());
    // 0 and 1 are the starting values of CRC-32 and Adler-32, so the figures put together from the
    // pieces must equal those of one pass over the whole text.
    EXPECT_EQ(figures.crc, crc32(0, bytes, static_cast<uInt>(expected.size())));
    EXPECT_EQ(figures.adler, adler32(1, bytes, static_cast<uInt>(expected.size())));

    // Stored as they are, the pieces read back as the text (the reader
    // checks the member's CRC-32).
    Common::Compression::_ZipInMemoryFile image;
    void* zip = Common::Compression::ZipOpen(image);
    long const time = 1700000000;
    ASSERT_TRUE(Common::Compression::ZipOpenRawMember(zip, "joined.txt", &time));
    for (auto const& piece : joined)
        ASSERT_TRUE(Common::Compression::ZipWriteMember(zip, piece->bytes.data(), piece->bytes.size()));
    // The bytes written were already deflated, so the size and CRC-32 of the plain text are handed
    // in at the close.
    ASSERT_TRUE(Common::Compression::ZipCloseRawMember(zip, figures.size, figures.crc));
    ASSERT_TRUE(Common::Compression::ZipClose(zip));
    void* unzip = Common::Compression::UnZipOpen(image);
    unsigned long size = 0;
    ASSERT_TRUE(Common::Compression::UnZipTell(unzip, "joined.txt", &size));
    // The buffer is sized from UnZipTell first, because the read fills memory that the caller
    // provides.
    std::string read(size, '\0');
    EXPECT_TRUE(Common::Compression::UnZipRead(
        unzip, "joined.txt",
        Common::Compression::_ZipDataStream{reinterpret_cast<unsigned char*>(read.data()), size}));
    Common::Compression::UnZipClose(unzip);
    EXPECT_EQ(read, expected);
}

TEST(DeflatedPieces, AMemberLeftOpenFailsTheArchive)
{
    Common::Compression::_ZipInMemoryFile image;
    void* zip = Common::Compression::ZipOpen(image);
    ASSERT_TRUE(Common::Compression::ZipOpenMember(zip, "open.txt", nullptr));
    ASSERT_TRUE(Common::Compression::ZipWriteMember(zip, "unfinished", 10));
    // The member is never closed, so closing the archive must report failure and leave the image
    // empty, although 10 bytes were written to it.
    EXPECT_FALSE(Common::Compression::ZipClose(zip));
    EXPECT_EQ(image.size(), 0u);
}

} // namespace

}  // namespace ReportStreamsTest
