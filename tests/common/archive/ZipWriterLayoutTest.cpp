// The writer and the layout check cannot drift apart: every archive the
// writer makes through minizip, in memory or on disk, is sound to the check,
// laid out again from its own records by ZipLayout it is the very same
// bytes, and each member's data is zlib's raw deflate at its default level.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <zlib.h>

#include "common/TempDir.h"
#include "common/ZipLaidOutAgain.h"
#include "common/archive/ZipArchiveCheck.h"
#include "common/archive/ZipLayout.h"
#include "common/archive/ZipWriter.h"

namespace ZipWriterLayoutTest {

namespace {

namespace Zip = Common::Compression;
namespace Layout = Zip::ZipLayout;

long const fixedTime = 1700000001;   // an odd second
long const before1980 = 86400 * 365;
long const after2107 = 7258118400;   // in the year 2200
long const noLocalTime = LONG_MAX;   // past any year localtime_r can give

// How a member reaches the writer: at once (ZipWrite), in pieces
// (ZipOpenMember, ZipWriteMember, ZipCloseMember), or as its deflate data
// in pieces (the raw member's calls).
enum class Form { Whole, Streamed, Raw };

struct Member {
    std::string name;
    std::string bytes;
    Form form;
    std::vector<std::size_t> pieces;  // the first pieces' sizes; the rest follows as one
    long time;
    bool text;  // zlib takes the bytes for text, and minizip marks the entry so
};

// Report-like text of `size` bytes: numbered lines, ended by CR LF.
std::string lines(std::size_t size)
{
    std::string text;
    for (unsigned i = 0; text.size() < size; ++i)
        text += "Drive " + std::to_string(i % 251) + ": OK, " + std::to_string(i * 7919 % 65536) + " blocks\r\n";
    text.resize(size);
    return text;
}

std::string noise(std::size_t size, unsigned seed)
{
    std::mt19937 rng(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(rng());
    return bytes;
}

// zlib's raw deflate of the bytes at its default level, window and memory,
// in one call: what a report member holds.
std::string deflated(std::string const& bytes)
{
    z_stream stream{};
    EXPECT_EQ(deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::string out(deflateBound(&stream, bytes.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

unsigned long crcOf(std::string const& bytes)
{
    return crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<Bytef const*>(bytes.data()), static_cast<uInt>(bytes.size()));
}

bool writePieces(void* zip, std::string const& bytes, std::vector<std::size_t> const& pieces)
{
    bool ok = true;
    std::size_t at = 0;
    for (std::size_t piece : pieces) {
        ok = Zip::ZipWriteMember(zip, bytes.data() + at, piece) && ok;
        at += piece;
    }
    return Zip::ZipWriteMember(zip, bytes.data() + at, bytes.size() - at) && ok;
}

bool writeMember(void* zip, Member const& m)
{
    switch (m.form) {
    case Form::Whole: {
        std::string copy = m.bytes;
        return Zip::ZipWrite(zip, m.name.c_str(), &m.time,
                             Zip::_ZipDataStream{reinterpret_cast<unsigned char*>(copy.data()), copy.size()});
    }
    case Form::Streamed: {
        bool const ok = Zip::ZipOpenMember(zip, m.name.c_str(), &m.time) && writePieces(zip, m.bytes, m.pieces);
        return Zip::ZipCloseMember(zip) && ok;
    }
    case Form::Raw: {
        bool const ok =
            Zip::ZipOpenRawMember(zip, m.name.c_str(), &m.time) && writePieces(zip, deflated(m.bytes), m.pieces);
        return Zip::ZipCloseRawMember(zip, m.bytes.size(), crcOf(m.bytes)) && ok;
    }
    }
    return false;
}

// The archive of the members, written in memory (or, with `path`, on disk
// and read back); empty when the writer failed.
std::string written(std::vector<Member> const& members, TempDir const* dir = nullptr)
{
    Zip::_ZipInMemoryFile image;
    std::string const path = dir != nullptr ? dir->file("written.zip") : std::string();
    void* const zip = dir != nullptr ? Zip::ZipOpen(path.c_str()) : Zip::ZipOpen(image);
    bool ok = zip != nullptr;
    for (Member const& m : members)
        ok = writeMember(zip, m) && ok;
    if (!Zip::ZipClose(zip) || !ok)
        return std::string();
    if (dir != nullptr)
        return dir->read("written.zip");
    std::string bytes;
    image.assign(bytes);
    return bytes;
}

// The MS-DOS time and date of a broken-down time.
std::uint16_t dosTime(int hour, int minute, int second)
{
    return static_cast<std::uint16_t>(hour << 11 | minute << 5 | second / 2);
}

std::uint16_t dosDate(int year, int month, int day)
{
    return static_cast<std::uint16_t>((year - 1980) << 9 | month << 5 | day);
}

}  // namespace

TEST(ZipWriter, ItsArchivesAreTheLayoutToTheByte)
{
    std::string const binary = noise(65537, 1);  // incompressible: several of minizip's 64 KiB pieces
    std::vector<std::vector<Member>> const archives = {
        {},
        {{"empty.txt", "", Form::Whole, {}, fixedTime, false}},
        {
            {"KVRReport.htm", lines(200001), Form::Whole, {}, fixedTime, true},
            {"empty.bin", "", Form::Streamed, {}, fixedTime, false},
            {"one.txt", "x", Form::Whole, {}, fixedTime, true},
            {"slot.3", binary, Form::Whole, {}, fixedTime, false},
            {"streamed.txt", lines(70000), Form::Streamed, {1, 7, 0, 65535, 3}, fixedTime, true},
            {"streamed.bin", binary, Form::Streamed, {65536}, fixedTime, false},
            {"raw.xml", lines(65535), Form::Raw, {1, 4095}, fixedTime, false},
            {"raw-empty.bin", "", Form::Raw, {}, fixedTime, false},
            {"old.txt", "1979", Form::Whole, {}, before1980, true},
            {"late.txt", "2200", Form::Streamed, {2}, after2107, true},
            {"timeless.txt", "?", Form::Whole, {}, noLocalTime, true},
            {"report.checksum", "a:00000001:00620062;\r\n", Form::Whole, {}, fixedTime, true},
        },
    };
    std::tm local{};
    std::time_t const fixed = fixedTime;
    ASSERT_NE(localtime_r(&fixed, &local), nullptr);
    auto const stamp = [&](long time) {
        if (time == fixedTime)
            return std::make_pair(dosTime(local.tm_hour, local.tm_min, local.tm_sec),
                                  dosDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday));
        if (time == after2107)
            return std::make_pair(dosTime(23, 59, 58), dosDate(2107, 12, 31));
        return std::make_pair(dosTime(0, 0, 0), dosDate(1980, 1, 1));  // before 1980, or no local time
    };

    TempDir dir;
    for (std::vector<Member> const& members : archives) {
        SCOPED_TRACE(members.size());
        std::string const bytes = written(members);
        ASSERT_FALSE(bytes.empty());
        EXPECT_EQ(written(members, &dir), bytes) << "on disk otherwise than in memory";
        EXPECT_EQ(TestFiles::LaidOutAgain(bytes), bytes);

        dir.write("check.zip", bytes);
        Zip::ZipArchiveCheck check(dir.file("check.zip").c_str());
        ASSERT_TRUE(check.CheckDirectory(nullptr)) << check.problem();
        ASSERT_EQ(check.members().size(), members.size());
        for (std::size_t i = 0; i < members.size(); ++i) {
            Member const& m = members[i];
            Layout::Member const& entry = check.members()[i];
            SCOPED_TRACE(m.name);
            std::string taken;
            Zip::ZipArchiveCheck::Take const take = [&](unsigned char const* data, std::size_t count) {
                taken.append(reinterpret_cast<char const*>(data), count);
                return true;
            };
            EXPECT_EQ(check.CheckMember(i, &take), Zip::ZipArchiveCheck::MemberCheck::Sound) << check.problem();
            EXPECT_EQ(taken, m.bytes);
            EXPECT_EQ(entry.name, m.name);
            EXPECT_EQ(bytes.substr(entry.offset + Layout::LocalHeaderSize + entry.name.size(), entry.compressedSize),
                      deflated(m.bytes));
            EXPECT_EQ(std::make_pair(entry.time, entry.date), stamp(m.time));
            EXPECT_EQ(entry.text, m.text);
        }
    }
}

// A member past the 32-bit sizes never reaches minizip, which would give it
// zip64 fields: the archive fails, the image is emptied and the file removed.
TEST(ZipWriter, SizesPast32BitsFailTheArchive)
{
    std::string bytes = "small";
    auto* const five = reinterpret_cast<unsigned char*>(bytes.data());
    unsigned long long const tooLarge = Layout::LargestMember + 1;
    struct Case {
        char const* what;
        bool (*add)(void* zip, unsigned char* data, unsigned long long size);
    } const cases[] = {
        {"ZipWrite", [](void* zip, unsigned char* data, unsigned long long size) {
             return Zip::ZipWrite(zip, "big.bin", &fixedTime, Zip::_ZipDataStream{data, size});
         }},
        {"ZipWriteMember", [](void* zip, unsigned char* data, unsigned long long size) {
             bool const ok = Zip::ZipOpenMember(zip, "big.bin", &fixedTime) &&
                             Zip::ZipWriteMember(zip, data, 5) && Zip::ZipWriteMember(zip, data, size - 5);
             return Zip::ZipCloseMember(zip) && ok;
         }},
        {"ZipCloseRawMember", [](void* zip, unsigned char* data, unsigned long long size) {
             bool const ok = Zip::ZipOpenRawMember(zip, "big.bin", &fixedTime) && Zip::ZipWriteMember(zip, data, 5);
             return Zip::ZipCloseRawMember(zip, size, 0) && ok;
         }},
    };
    TempDir dir;
    std::string const path = dir.file("big.zip");
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        Zip::_ZipInMemoryFile image;
        void* const zip = Zip::ZipOpen(image);
        EXPECT_FALSE(c.add(zip, five, tooLarge));
        EXPECT_FALSE(Zip::ZipClose(zip));
        EXPECT_EQ(image.size(), 0u);

        void* const file = Zip::ZipOpen(path.c_str());
        EXPECT_FALSE(c.add(file, five, tooLarge));
        EXPECT_FALSE(Zip::ZipClose(file));
        EXPECT_FALSE(std::filesystem::exists(path));
    }
}

}  // namespace ZipWriterLayoutTest
