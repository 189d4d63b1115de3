/*
 * Calls an in-memory zip image through the zlib_filefunc_def table that minizip uses for file
 * access, so open, read, write, seek and close are checked without any archive format on top.
 * Opened converts the image to its table, opens a stream and wraps the calls. The tests then
 * compare the image's size, capacity, position and bytes with what those calls must leave behind.
 * A stream has to be opened before anything can be written, and opening for creation discards
 * earlier content.
 */
#include <gtest/gtest.h>

#include <string>

#include <ioapi.h>

#include "common/ZipTestSupport.h"
#include "common/archive/ZipInMemoryFile.h"
#include "common/streams/OutputStreamToBuffer.h"

namespace ZipInMemoryFileTest {

using Common::Compression::_ZipInMemoryFile;

namespace
{
    // Binds one image to one opened stream. The table is obtained from the image and carries it as
    // `opaque`, so the image has to outlive this object. The destructor does not close the stream,
    // so the image stays open unless a test calls zclose_file.
    struct Opened
    {
        // `stream` is initialised through `table`, which works because `table` is declared first;
        // swapping the two members would read an uninitialised pointer. A failed open shows as a
        // null `stream`.
        explicit Opened(_ZipInMemoryFile& image, int mode = ZLIB_FILEFUNC_MODE_CREATE | ZLIB_FILEFUNC_MODE_WRITE)
            : table(image), stream(table->zopen_file(table->opaque, "", mode))
        {
        }
        unsigned long write(std::string const& bytes)
        {
            return table->zwrite_file(table->opaque, stream, bytes.data(), bytes.size());
        }
        unsigned long read(std::string& into, unsigned long count)
        {
            // The buffer gets its full length before the call, so `into` holds `count` characters
            // even when the read returns 0. Check the returned count before looking at the bytes.
            into.assign(count, '\0');
            return table->zread_file(table->opaque, stream, into.data(), count);
        }
        long seek(long offset, int origin)
        {
            // The table takes an unsigned offset, so a negative one arrives as its wrapped value
            // and the image has to turn it back: -6 from the current position must move six bytes
            // back.
            return table->zseek_file(table->opaque, stream, static_cast<unsigned long>(offset), origin);
        }
        long tell() { return table->ztell_file(table->opaque, stream); }
        zlib_filefunc_def* table;
        void* stream;
    };
}

TEST(ZipInMemoryFile, GrowsInWholeBlocksAndKeepsSizeAtTheHighestByteWritten)
{
    struct Case
    {
        long position;
        unsigned long count;
        // Expected capacity is position + count rounded up to whole 4096-byte blocks: 4096 + 10000
        // = 14096 needs four blocks, 16384, while 8000 + 1 still fits in two.
        unsigned long long capacity;
    } const cases[] = {
        {0, 100, 4096}, {0, 4096, 4096}, {0, 4097, 8192}, {0, 5000, 8192}, {4096, 10000, 16384}, {8000, 1, 8192},
    };
    for (auto const& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.position << "+" << c.count);
        _ZipInMemoryFile image;
        Opened file(image);
        ASSERT_NE(file.stream, nullptr);
        // Opening for creation already allocates one block, before any byte is written.
        EXPECT_EQ(image.capacity(), 4096u);
        ASSERT_EQ(file.seek(c.position, ZLIB_FILEFUNC_SEEK_SET), 0);
        EXPECT_EQ(file.write(std::string(c.count, 'z')), c.count);
        EXPECT_EQ(image.capacity(), c.capacity);
        EXPECT_EQ(image.size(), c.position + c.count);
        EXPECT_EQ(file.tell(), static_cast<long>(c.position + c.count));
        // A gap left by seeking past the end reads back as zeros.
        std::string bytes;
        image.assign(bytes);
        EXPECT_EQ(bytes, std::string(c.position, '\0') + std::string(c.count, 'z'));
    }
}

// An archive arrives in many small writes: the image keeps every byte, grows
// by at least half its capacity each time (a few moves, not one a block),
// and a gap left past the end after growing reads back as zeros.
TEST(ZipInMemoryFile, ManySmallWritesGrowTheImageGeometrically)
{
    _ZipInMemoryFile image;
    Opened file(image);
    ASSERT_NE(file.stream, nullptr);
    std::string expected;
    unsigned growths = 0;
    unsigned long long capacity = image.capacity();
    for (unsigned piece = 0; piece < 20000; ++piece)
    {
        // The letter changes with each piece, so a block lost or misplaced while the image moves
        // shows up in the final comparison.
        std::string const bytes(100, static_cast<char>('a' + piece % 26));
        ASSERT_EQ(file.write(bytes), bytes.size());
        expected += bytes;
        if (image.capacity() != capacity)
        {
            // The division rounds half the capacity down to whole blocks: from 12288, half is
            // 6144, which gives one block, so at least 16384 is expected. From 4096 the term is 0
            // and the bound is just the old capacity.
            EXPECT_GE(image.capacity(), capacity + capacity / 2 / 4096 * 4096) << piece;
            EXPECT_EQ(image.capacity() % 4096, 0u);
            capacity = image.capacity();
            ++growths;
        }
    }
    EXPECT_LE(growths, 20u) << "2,000,000 bytes from 4096 by halves take 16 steps";
    // The position becomes 2,070,000, so one byte written there makes the size 2,070,001. Growing
    // by exactly half would already have reached 711 blocks, or 2,912,256 bytes, so the gap can
    // lie in spare capacity, which has to read as zeros too.
    ASSERT_EQ(file.seek(static_cast<long>(expected.size()) + 70000, ZLIB_FILEFUNC_SEEK_SET), 0);
    EXPECT_EQ(file.write("z"), 1u);
    expected.append(70000, '\0');
    expected += 'z';
    std::string bytes;
    image.assign(bytes);
    EXPECT_EQ(bytes, expected);
}

TEST(ZipInMemoryFile, ReadsSeeksAndOverwritesStayInsideTheImage)
{
    _ZipInMemoryFile image;
    Opened file(image);
    ASSERT_EQ(file.write("0123456789"), 10u);
    ASSERT_EQ(file.seek(4, ZLIB_FILEFUNC_SEEK_SET), 0);
    EXPECT_EQ(file.write("ab"), 2u);
    EXPECT_EQ(image.size(), 10u);   // overwriting inside keeps the size

    std::string bytes;
    // An offset from the end counts backwards, unlike fseek: 2 means position 10 - 2 = 8.
    ASSERT_EQ(file.seek(2, ZLIB_FILEFUNC_SEEK_END), 0);
    EXPECT_EQ(file.read(bytes, 2), 2u);   // ends exactly at the end
    EXPECT_EQ(bytes, "89");
    EXPECT_EQ(file.read(bytes, 1), 0u);
    // The refused read left the position at 10, so this lands on 4, where "ab" replaced "45".
    ASSERT_EQ(file.seek(-6, ZLIB_FILEFUNC_SEEK_CUR), 0);
    EXPECT_EQ(file.read(bytes, 3), 3u);
    EXPECT_EQ(bytes, "ab6");
    ASSERT_EQ(file.seek(8, ZLIB_FILEFUNC_SEEK_SET), 0);
    EXPECT_EQ(file.read(bytes, 3), 0u);   // would pass the end: nothing read
    EXPECT_EQ(file.tell(), 8);

    // Positions before the start are refused and change nothing.
    EXPECT_EQ(file.seek(11, ZLIB_FILEFUNC_SEEK_END), -1);
    // 8 - 9 would be -1, just before the start.
    EXPECT_EQ(file.seek(-9, ZLIB_FILEFUNC_SEEK_CUR), -1);
    EXPECT_EQ(file.seek(-1, ZLIB_FILEFUNC_SEEK_SET), -1);
    EXPECT_EQ(file.tell(), 8);
    // Far past the end reads nothing and never wraps around.
    ASSERT_EQ(file.seek(4000, ZLIB_FILEFUNC_SEEK_SET), 0);
    EXPECT_EQ(file.read(bytes, 5), 0u);

    EXPECT_TRUE(image.isOpen());
    EXPECT_EQ(file.table->zclose_file(file.table->opaque, file.stream), 0);
    EXPECT_FALSE(image.isOpen());
}

TEST(ZipInMemoryFile, NullHandlesUnwrittenImagesAndLimits)
{
    _ZipInMemoryFile image;
    Common::OutputStreamToBuffer out;
    image.Write(out);
    EXPECT_EQ(out.size(), 0u);   // never opened: nothing written
    EXPECT_EQ(image.position(), -1);

    // Reading an image that was never written fails at open.
    Opened reading(image, ZLIB_FILEFUNC_MODE_READ | ZLIB_FILEFUNC_MODE_EXISTING);
    EXPECT_EQ(reading.stream, nullptr);
    std::string bytes(4, 'q');
    zlib_filefunc_def* table = image;
    EXPECT_EQ(table->zread_file(table->opaque, nullptr, bytes.data(), 4), 0u);
    EXPECT_EQ(table->zwrite_file(table->opaque, nullptr, "abc", 3), 0u);
    // A null `opaque` is refused as well, even with a usable image as the stream.
    EXPECT_EQ(table->zwrite_file(nullptr, &image, "abc", 3), 0u);
    EXPECT_EQ(table->ztell_file(table->opaque, nullptr), -1);
    EXPECT_EQ(static_cast<zlib_filefunc_def*>(image), table);   // one table per image

    Opened file(image);
    image.setSizeLimit(6000);
    EXPECT_EQ(file.write(std::string(5000, 'a')), 5000u);
    // 5000 + 1001 is one byte over the limit, and the write is refused whole instead of being cut
    // to fit. The position stays at 5000, so the next 1000 bytes reach the limit exactly.
    EXPECT_EQ(file.write(std::string(1001, 'b')), 0u);
    EXPECT_EQ(file.write(std::string(1000, 'b')), 1000u);
    EXPECT_EQ(image.size(), 6000u);

    // A copy takes the bytes and the capacity into a buffer of its own, but not the open state.
    _ZipInMemoryFile copy(image);
    EXPECT_FALSE(copy.isOpen());
    EXPECT_EQ(copy.size(), 6000u);
    EXPECT_EQ(copy.capacity(), image.capacity());
    std::string a, b;
    image.assign(a);
    copy.assign(b);
    EXPECT_EQ(a, b);
    EXPECT_NE(copy.data(), image.data());

    // Opening for creation starts over with one empty block.
    EXPECT_TRUE(loadImage(image, "xyz"));
    EXPECT_EQ(image.size(), 3u);
    EXPECT_EQ(image.capacity(), 4096u);
    Common::Compression::operator<<(out, image);
    EXPECT_EQ(out.buffer(), "xyz");
}

}  // namespace ZipInMemoryFileTest
