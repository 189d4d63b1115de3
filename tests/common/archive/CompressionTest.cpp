/*
 * Tests writing and reading zip archives, Adler-32 checksums and zlib streams. Most archive tests
 * build members from reproducible text, write them into an image in memory or a file in a
 * temporary directory, and read them back by name. Other readers (unzip, Python's zipfile) and
 * direct zlib calls serve as independent references. Handles follow a fixed order: open, write or
 * read, close, and an archive is complete only after its close has succeeded. The functions that
 * reach the disk are global state, which one test replaces for a scope and then restores.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <unzip.h>
#include <zlib.h>

#include "common/TempDir.h"
#include "common/ZipDirectory.h"
#include "common/ZipTestSupport.h"
#include "common/archive/ArchiveFiles.h"
#include "common/archive/Compression.h"
#include "common/archive/DiskArchiveFiles.h"
#include "common/streams/InputStreamFromBuffer.h"
#include "common/streams/OutputStreamToBuffer.h"
#include "common/text/Conversion.h"

namespace CompressionTest {

namespace Zip = Common::Compression;
using Zip::_ZipDataStream;
using Zip::_ZipInMemoryFile;

namespace
{
    struct Member
    {
        std::string name;
        std::string bytes;
        // Points at one of the constants below, or is null to have the member stamped with the
        // current time. The test of external readers compares this address to choose the date it
        // expects.
        long const* time;
    };

    // Lends the string's own storage, without a copy: the string must outlive the call and keep
    // its size. The same view is the source of a write and the target of a read, where its length
    // limits what is taken.
    _ZipDataStream streamOf(std::string& bytes)
    {
        return _ZipDataStream{reinterpret_cast<unsigned char*>(bytes.data()), bytes.size()};
    }

    // The same size and seed give the same text on every run. Whole words are added until the size
    // is reached and the excess is cut, so the last word may be partial.
    std::string randomText(std::size_t size, unsigned seed)
    {
        std::mt19937 rng(seed);
        std::string const words[] = {"drive ", "bay ", "controller ", "OK ", "\n", "0x1F ", "failed "};
        std::string text;
        while (text.size() < size)
            text += words[rng() % 7];
        text.resize(size);
        return text;
    }

    // The inner call with Z_NULL returns Adler-32's start value, 1, from which the bytes are then
    // summed. Being independent of GenerateChecksum, it can serve as the expected value.
    unsigned int zlibAdler(std::string const& bytes)
    {
        return static_cast<unsigned int>(adler32(adler32(0L, Z_NULL, 0),
                                                 reinterpret_cast<Bytef const*>(bytes.data()),
                                                 static_cast<uInt>(bytes.size())));
    }

    // Returns what the command prints on standard output; callers add 2>&1 to see its errors too.
    // A failure to start or a nonzero status adds text, so a command that fails silently still
    // does not compare equal to an empty string.
    std::string run(std::string const& command)
    {
        std::string output;
        std::FILE* pipe = popen(command.c_str(), "r");
        if (pipe == nullptr)
            return "popen failed";
        char chunk[4096];
        std::size_t got;
        while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0)
            output.append(chunk, got);
        int status = pclose(pipe);
        if (status != 0)
            output += "\nexit status " + std::to_string(status);
        return output;
    }

    std::string imageBytes(_ZipInMemoryFile const& image)
    {
        Common::OutputStreamToBuffer out;
        image.Write(out);
        return out.buffer();
    }

    // Takes the members by value because streamOf needs bytes it may point to as writable. Each
    // call stands before "&& ok", so later members are still tried after a failure and the archive
    // is closed in every case.
    bool writeArchive(_ZipInMemoryFile& image, std::vector<Member> members)
    {
        void* zip = Zip::ZipOpen(image);
        if (zip == nullptr)
            return false;
        bool ok = true;
        for (auto& m : members)
            ok = Zip::ZipWrite(zip, m.name.c_str(), m.time, streamOf(m.bytes)) && ok;
        return Zip::ZipClose(zip) && ok;
    }

    // Zip stores seconds in steps of two. This is 22:13:21 UTC on 14 November 2023, so its 21
    // seconds must come back as 20.
    long const fixedTime = 1700000001;   // an odd second
    // The start of 1971 in UTC, earlier than the first date a zip entry can hold.
    long const before1980 = 86400 * 365;
    long const after2107 = 7258118400;   // in the year 2200
}

TEST(ZipArchive, ExternalReadersAcceptTheArchiveAsWritten)
{
    std::string binary;
    // Multiplying by the odd number 7 visits all 256 byte values in each run of 256, so the data
    // holds zero bytes and line ends, and every value twice.
    for (int i = 0; i < 512; ++i)
        binary.push_back(static_cast<char>(i * 7));
    // The set covers an empty member, a folder in a name, two names that differ only in case, and
    // each kind of time: ordinary, too early, too late and none.
    std::vector<Member> members = {
        {"report.html", randomText(20000, 1), &fixedTime},
        {"empty.txt", "", &fixedTime},
        {"logs/serial_log_slot_3.bin", binary, &before1980},
        {"now.txt", "written now", nullptr},
        {"future.txt", "f", &after2107},
        {"Report.HTML", randomText(70000, 2), &fixedTime},
    };
    _ZipInMemoryFile image;
    // Taken before the archive is written, as the lower reference for the member that gets the
    // current time.
    std::time_t started = std::time(nullptr);
    ASSERT_TRUE(writeArchive(image, members));
    ASSERT_FALSE(image.isOpen());

    TempDir dir;
    dir.write("report.zip", imageBytes(image));
    std::string const zipPath = dir.file("report.zip");
    // With -qq, unzip prints nothing when every member passes, so empty output means that the
    // checksums matched and the exit status was 0.
    std::string tested = run("unzip -t -qq '" + zipPath + "' 2>&1");
    EXPECT_EQ(tested, "") << tested;

    // Prints one line per member in directory order, with ten fields: name, method, six for date
    // and time, length and checksum. Should Python fail, its error text arrives in the same output
    // and breaks the field count below.
    dir.write("list.py", "import sys, zipfile, zlib\n"
                         "with zipfile.ZipFile(sys.argv[1]) as z:\n"
                         "    assert z.testzip() is None\n"
                         "    for i in z.infolist():\n"
                         "        d = z.read(i)\n"
                         "        print(i.filename, i.compress_type, *i.date_time, len(d), '%08X' % zlib.adler32(d), sep='|')\n");
    std::istringstream lines(run("/usr/bin/python3 '" + dir.file("list.py") + "' '" + zipPath + "' 2>&1"));
    std::tm fixedLocal{};
    // Zip times carry no time zone and are written as local time, so the expected fields come from
    // localtime_r in this process.
    std::time_t fixedValue = fixedTime;
    localtime_r(&fixedValue, &fixedLocal);
    for (auto const& m : members)
    {
        SCOPED_TRACE(m.name);
        std::string line;
        ASSERT_TRUE(std::getline(lines, line)) << "missing member";
        std::vector<std::string> fields;
        std::istringstream split(line);
        for (std::string field; std::getline(split, field, '|');)
            fields.push_back(field);
        ASSERT_EQ(fields.size(), 10u) << line;
        EXPECT_EQ(fields[0], m.name);
        // Holds for the empty member as well: it is deflated too, not stored.
        EXPECT_EQ(fields[1], "8");   // deflate
        EXPECT_EQ(std::stoul(fields[8]), m.bytes.size());
        EXPECT_EQ(fields[9], Conversion::hexToString<unsigned int>(zlibAdler(m.bytes)));
        int year = std::stoi(fields[2]), month = std::stoi(fields[3]), day = std::stoi(fields[4]);
        int hour = std::stoi(fields[5]), minute = std::stoi(fields[6]), second = std::stoi(fields[7]);
        if (m.time == &fixedTime)
        {
            EXPECT_EQ(year, fixedLocal.tm_year + 1900);
            EXPECT_EQ(month, fixedLocal.tm_mon + 1);
            EXPECT_EQ(day, fixedLocal.tm_mday);
            EXPECT_EQ(hour, fixedLocal.tm_hour);
            EXPECT_EQ(minute, fixedLocal.tm_min);
            // Integer division drops the odd second: 21 / 2 * 2 = 20.
            EXPECT_EQ(second, fixedLocal.tm_sec / 2 * 2);
        }
        else if (m.time == &before1980)
        {
            // The two nested finds locate the second "|", so name and method are cut off and the
            // rest is compared at once. A time before 1980 becomes the first moment the format can
            // hold.
            EXPECT_EQ(line.substr(line.find('|', line.find('|') + 1)), "|1980|1|1|0|0|0|512|" + fields[9]);
        }
        else if (m.time == &after2107)
        {
            // The year has seven bits counted from 1980, so 1980 + 127 = 2107 is the last, and 58
            // is the last even second.
            EXPECT_EQ(line.substr(line.find('|', line.find('|') + 1)), "|2107|12|31|23|59|58|1|" + fields[9]);
        }
        else
        {
            std::tm stamp{};
            stamp.tm_year = year - 1900;
            stamp.tm_mon = month - 1;
            stamp.tm_mday = day;
            stamp.tm_hour = hour;
            stamp.tm_min = minute;
            stamp.tm_sec = second;
            // Lets mktime work out whether summer time applies, since the archive does not record
            // it.
            stamp.tm_isdst = -1;
            double offset = std::difftime(std::mktime(&stamp), started);
            // Rounding to an even second can put the stamp just before `started`; the upper bound
            // leaves time for the writing itself.
            EXPECT_GE(offset, -2.0);
            EXPECT_LE(offset, 5.0);
        }
    }
    // A line left over would be a member that was not written, or an error message.
    std::string extra;
    EXPECT_FALSE(std::getline(lines, extra)) << extra;
}

TEST(ZipArchive, EmptyArchiveIsOnlyTheEndRecord)
{
    _ZipInMemoryFile image;
    ASSERT_TRUE(writeArchive(image, {}));
    std::string bytes = imageBytes(image);
    // An end record without a comment is 22 bytes long, and its signature at the very start shows
    // that no member or directory entry precedes it.
    EXPECT_EQ(bytes.size(), 22u);
    EXPECT_EQ(bytes.size(), image.size());
    EXPECT_EQ(bytes.substr(0, 4), "PK\x05\x06");
}

TEST(ZipArchive, MembersReadBackByExactNameWithTheirChecksums)
{
    std::string big = randomText(20000, 3);
    _ZipInMemoryFile image;
    ASSERT_TRUE(writeArchive(image, {{"a.txt", "alpha", &fixedTime}, {"big.txt", big, &fixedTime}}));
    unsigned int before = Zip::GenerateChecksum(reinterpret_cast<unsigned char*>(big.data()),
                                                static_cast<unsigned int>(big.size()));

    void* unzip = Zip::UnZipOpen(image);
    ASSERT_NE(unzip, nullptr);
    Common::list<std::string> names;
    // The list must replace what it is given, so this name may not show up in the result.
    names.push_back("stale");
    // Reaching the end of the list is the success result here, not UNZ_OK.
    EXPECT_EQ(Zip::UnZipListFiles(unzip, names), UNZ_END_OF_LIST_OF_FILE);
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.end()), (std::vector<std::string>{"a.txt", "big.txt"}));
    unsigned long size = 0;
    // The size comes first because the caller provides the buffer for the read.
    ASSERT_TRUE(Zip::UnZipTell(unzip, "big.txt", &size));
    EXPECT_EQ(size, 20000u);
    std::string read(size, '\0');
    EXPECT_TRUE(Zip::UnZipRead(unzip, "big.txt", streamOf(read)));
    EXPECT_EQ(read, big);
    EXPECT_EQ(Zip::GenerateChecksum(reinterpret_cast<unsigned char*>(read.data()), static_cast<unsigned int>(size)),
              before);

    // A shorter buffer takes only its length; the rest stays as it was.
    std::string part(3, '#');
    EXPECT_TRUE(Zip::UnZipRead(unzip, "a.txt", _ZipDataStream{reinterpret_cast<unsigned char*>(part.data()), 2}));
    EXPECT_EQ(part, "al#");

    // Names are exact: a different case or an absent name finds nothing.
    size = 77;
    // Both `size` and this string hold marker values, to show that a failed lookup leaves its
    // outputs alone.
    std::string untouched(5, '#');
    for (char const* name : {"A.TXT", "a.tx", "missing", ""})
    {
        SCOPED_TRACE(name);
        EXPECT_FALSE(Zip::UnZipTell(unzip, name, &size));
        EXPECT_FALSE(Zip::UnZipRead(unzip, name, streamOf(untouched)));
    }
    EXPECT_EQ(size, 77u);
    EXPECT_EQ(untouched, "#####");
    Zip::UnZipClose(unzip);

    // Null handles are accepted quietly.
    EXPECT_FALSE(Zip::UnZipTell(nullptr, "a.txt", &size));
    EXPECT_FALSE(Zip::UnZipRead(nullptr, "a.txt", streamOf(untouched)));
    EXPECT_FALSE(Zip::ZipWrite(nullptr, "a.txt", nullptr, streamOf(untouched)));
    EXPECT_FALSE(Zip::ZipClose(nullptr));
    Zip::UnZipClose(nullptr);
    EXPECT_EQ(size, 77u);
    // `names` still holds the two members listed above: even a refused call has to clear it.
    EXPECT_EQ(Zip::UnZipListFiles(nullptr, names), UNZ_PARAMERROR);
    EXPECT_TRUE(names.empty());
}

TEST(ZipArchive, AnyFailedWriteFailsTheWholeArchive)
{
    std::vector<Member> members = {
        {"one.txt", randomText(30000, 4), &fixedTime},
        {"two.bin", std::string(), &fixedTime},
        {"three.txt", randomText(50000, 5), &fixedTime},
    };
    // 131 is odd, so the products modulo 256 are all different, and the XOR keeps them so: each
    // byte value occurs exactly once, which leaves deflate little to shorten.
    for (int i = 0; i < 256; ++i)
        members[1].bytes.push_back(static_cast<char>((i * 131) ^ 0x5A));
    _ZipInMemoryFile reference;
    ASSERT_TRUE(writeArchive(reference, members));
    // The limits below are derived from the measured size, so they follow when the members or the
    // compression change.
    unsigned long long const full = reference.size();

    // The limit makes the image refuse to grow: inside the first member, the
    // last member, and the central directory. The exact size still fits.
    struct Case
    {
        unsigned long long limit;
        bool ok;
    } const cases[] = {{20, false}, {4096, false}, {full - 200, false}, {full - 1, false}, {full, true}};
    // A limit of 20 cannot hold even the 30 fixed bytes of the first local header, while full - 1
    // lacks just the archive's last byte.
    for (auto const& c : cases)
    {
        SCOPED_TRACE(c.limit);
        _ZipInMemoryFile image;
        image.setSizeLimit(c.limit);
        EXPECT_EQ(writeArchive(image, members), c.ok);
        if (c.ok)
        {
            // Equal bytes are possible only because every member has a fixed time; a null time
            // could differ between the two runs.
            EXPECT_EQ(imageBytes(image), imageBytes(reference));
        }
        else
        {
            // A failed archive leaves nothing behind: the image is empty, not a truncated archive
            // that a reader might partly accept.
            EXPECT_EQ(image.size(), 0u);
            EXPECT_EQ(imageBytes(image), "");
            EXPECT_EQ(Zip::UnZipOpen(image), nullptr);
        }
    }

    // Once a member failed, later members are refused too.
    _ZipInMemoryFile image;
    // Too small for the first member even when deflated, as its 30,000 bytes are a random choice
    // of words.
    image.setSizeLimit(1000);
    void* zip = Zip::ZipOpen(image);
    ASSERT_NE(zip, nullptr);
    EXPECT_FALSE(Zip::ZipWrite(zip, "one.txt", &fixedTime, streamOf(members[0].bytes)));
    std::string tiny = "x";
    // One byte of data, refused because of the failure before it and not because of its own size.
    EXPECT_FALSE(Zip::ZipWrite(zip, "tiny.txt", &fixedTime, streamOf(tiny)));
    EXPECT_FALSE(Zip::ZipClose(zip));

    // Data that is not there is a failure, not an empty member.
    zip = Zip::ZipOpen(image);
    EXPECT_FALSE(Zip::ZipWrite(zip, "null.bin", nullptr, _ZipDataStream{nullptr, 10}));
    EXPECT_FALSE(Zip::ZipClose(zip));
}

TEST(ZipArchive, FilesOnDisk)
{
    TempDir dir;
    std::string const path = dir.file("logs.zip");
    std::string text = randomText(9000, 6);
    void* zip = Zip::ZipOpen(path.c_str());
    ASSERT_NE(zip, nullptr);
    EXPECT_TRUE(Zip::ZipWrite(zip, "serial.txt", &fixedTime, streamOf(text)));
    EXPECT_TRUE(Zip::ZipClose(zip));

    void* unzip = Zip::UnZipOpen(path.c_str());
    ASSERT_NE(unzip, nullptr);
    unsigned long size = 0;
    ASSERT_TRUE(Zip::UnZipTell(unzip, "serial.txt", &size));
    std::string read(size, '\0');
    EXPECT_TRUE(Zip::UnZipRead(unzip, "serial.txt", streamOf(read)));
    EXPECT_EQ(read, text);
    Zip::UnZipClose(unzip);

    // The missing folders are not created; opening simply gives null.
    EXPECT_EQ(Zip::ZipOpen(dir.file("no/such/dir.zip").c_str()), nullptr);
    EXPECT_EQ(Zip::UnZipOpen(dir.file("absent.zip").c_str()), nullptr);
    // This file exists and can be read, so the refusal comes from its content, unlike that of the
    // absent file.
    dir.write("plain.txt", "not an archive");
    EXPECT_EQ(Zip::UnZipOpen(dir.file("plain.txt").c_str()), nullptr);
}

namespace
{
    // The disk's archive file functions, counted, with reads that can be
    // made to fail.
    struct Counted
    {
        // The lambdas below capture nothing, so what they count has to be static. It is shared by
        // all scopes, and ScopedArchiveFiles resets it.
        static inline int opens = 0;
        static inline int reads = 0;
        static inline int closes = 0;
        static inline bool readsFail = false;

        static Zip::ArchiveFileFunctions const& functions()
        {
            // Static, so that the address given to SetArchiveFiles stays valid after this function
            // returns.
            static constexpr Zip::ArchiveFileFunctions counted{
                [](char const* path, struct stat& status) { return DiskArchiveFiles().stat(path, status); },
                [](int descriptor, struct stat& status) { return DiskArchiveFiles().fstat(descriptor, status); },
                [](char const* path) {
                    int const descriptor = DiskArchiveFiles().open(path);
                    // Only an open that succeeded counts, as only that one owes a close. A
                    // duplicated descriptor is not counted here although its close would be, so
                    // the two counts match only while none is made.
                    opens += descriptor >= 0 ? 1 : 0;
                    return descriptor;
                },
                [](int descriptor, void* buffer, std::size_t size, off_t offset) -> long {
                    // Counted before the failure is decided, so a test can see that a read was
                    // tried even when it fails.
                    ++reads;
                    if (readsFail)
                    {
                        errno = EIO;
                        return -1;
                    }
                    return DiskArchiveFiles().readAt(descriptor, buffer, size, offset);
                },
                [](int descriptor) { return DiskArchiveFiles().duplicate(descriptor); },
                [](int descriptor) {
                    ++closes;
                    return DiskArchiveFiles().close(descriptor);
                },
            };
            return counted;
        }
    };

    // Installs `functions` for a scope; the disk's again afterwards.
    struct ScopedArchiveFiles
    {
        // The counts and the failure flag are cleared here, so a test sets `readsFail` after
        // creating the scope, not before.
        explicit ScopedArchiveFiles(Zip::ArchiveFileFunctions const* functions)
        {
            Counted::opens = Counted::reads = Counted::closes = 0;
            Counted::readsFail = false;
            Zip::SetArchiveFiles(functions);
        }
        // Puts back the disk's functions and not those installed before, so scopes are not meant
        // to be nested.
        ~ScopedArchiveFiles() { Zip::SetArchiveFiles(&DiskArchiveFiles()); }
    };
}

// An archive on disk is reached only through the functions installed: every
// descriptor they open is closed through them, also when the archive cannot
// be read, and an archive keeps the functions it was opened with.
TEST(ZipArchive, FilesOnDiskGoThroughTheInstalledFunctions)
{
    TempDir dir;
    std::string const path = dir.file("logs.zip");
    std::string text = randomText(5000, 8);
    // Written before any scope begins, so none of this work shows up in the counts.
    void* zip = Zip::ZipOpen(path.c_str());
    ASSERT_TRUE(Zip::ZipWrite(zip, "serial.txt", &fixedTime, streamOf(text)));
    ASSERT_TRUE(Zip::ZipClose(zip));

    {
        ScopedArchiveFiles scope(&Counted::functions());
        void* unzip = Zip::UnZipOpen(path.c_str());
        ASSERT_NE(unzip, nullptr);
        // Replacing the functions leaves the open archive on its own.
        Zip::SetArchiveFiles(nullptr);
        std::string read(text.size(), '\0');
        EXPECT_TRUE(Zip::UnZipRead(unzip, "serial.txt", streamOf(read)));
        EXPECT_EQ(read, text);
        // The descriptor stays open until this call, so the closes can be checked only after it.
        Zip::UnZipClose(unzip);
        EXPECT_EQ(Counted::opens, 1);
        // How many reads are needed depends on buffering, so only their presence is checked.
        EXPECT_GT(Counted::reads, 0);
        EXPECT_EQ(Counted::closes, 1);
    }
    {
        ScopedArchiveFiles scope(&Counted::functions());
        Counted::readsFail = true;
        EXPECT_EQ(Zip::UnZipOpen(path.c_str()), nullptr);
        EXPECT_EQ(Counted::opens, 1);
        EXPECT_GT(Counted::reads, 0);
        // The open gave no handle that a caller could close, so the failed call itself has to
        // close the descriptor.
        EXPECT_EQ(Counted::closes, 1);
    }
    {
        // Without functions nothing is opened.
        ScopedArchiveFiles scope(nullptr);
        // Cleared first, so that ENOSYS can only come from the call below.
        errno = 0;
        EXPECT_EQ(Zip::UnZipOpen(path.c_str()), nullptr);
        EXPECT_EQ(errno, ENOSYS);
    }
}

TEST(Checksum, Adler32OfBuffersAndFiles)
{
    std::string wiki = "Wikipedia";
    // The lower half, 0x0398 = 920, is 1 plus the sum of the nine character codes, 919; the upper
    // half, 0x11E6, adds up the running values of the lower one.
    EXPECT_EQ(Zip::GenerateChecksum(reinterpret_cast<unsigned char*>(wiki.data()), 9), 0x11E60398u);
    EXPECT_EQ(Zip::GenerateChecksum(reinterpret_cast<unsigned char*>(wiki.data()), 0), 1u);
    EXPECT_EQ(Zip::GenerateChecksum(nullptr, 0), 1u);

    TempDir dir;
    std::string big = randomText(200000, 7);
    dir.write("big.txt", big);
    dir.write("empty.txt", "");
    EXPECT_EQ(Zip::GenerateChecksum(dir.file("big.txt").c_str()), zlibAdler(big));
    // A file gives 0 when it is empty, where an empty buffer gives 1. An empty file and an absent
    // one therefore cannot be told apart by the result.
    EXPECT_EQ(Zip::GenerateChecksum(dir.file("empty.txt").c_str()), 0u);
    EXPECT_EQ(Zip::GenerateChecksum(dir.file("absent.txt").c_str()), 0u);
    // The cast selects the overload that takes a file name.
    EXPECT_EQ(Zip::GenerateChecksum(static_cast<char const*>(nullptr)), 0u);
}

TEST(ZipArchive, ListsMembersInWrittenOrderWithLongNamesCut)
{
    // Longer than the 1024 characters that the list keeps of a name. The cut applies to the listed
    // name alone; the call still goes on to the member after it.
    std::string longName(1500, 'n');
    _ZipInMemoryFile image;
    ASSERT_TRUE(writeArchive(image, {{"z", "1", &fixedTime}, {longName, "2", &fixedTime}, {"a", "3", &fixedTime}}));
    void* unzip = Zip::UnZipOpen(image);
    ASSERT_NE(unzip, nullptr);
    Common::list<std::string> names;
    EXPECT_EQ(Zip::UnZipListFiles(unzip, names), UNZ_END_OF_LIST_OF_FILE);
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.end()),
              (std::vector<std::string>{"z", longName.substr(0, 1024), "a"}));
    Zip::UnZipClose(unzip);
}

TEST(ZlibStream, DeflateThenInflateGivesTheTextBack)
{
    for (std::size_t size : {std::size_t(0), std::size_t(1), std::size_t(70000), std::size_t(300000)})
    {
        SCOPED_TRACE(size);
        std::string text = randomText(size, 8);
        // Kept under its own type, because buffer() is read from it after deflate has filled it
        // through the base class.
        Common::shared_ptr<Common::OutputStreamToBuffer> packed(new Common::OutputStreamToBuffer);
        ASSERT_TRUE(Zip::deflate(Common::shared_ptr<Common::InputStream>(new Common::InputStreamFromBuffer(text)),
                                 Common::shared_ptr<Common::OutputStream>(packed)));
        std::string compressed = packed->buffer();
        // The low four bits, 8, name deflate and the high four, 7, a window of 32 KiB. Empty text
        // must give this header too, so `compressed` has a first byte at every size.
        EXPECT_EQ(static_cast<unsigned char>(compressed[0]), 0x78);   // zlib header
        Common::shared_ptr<Common::OutputStreamToBuffer> unpacked(new Common::OutputStreamToBuffer);
        ASSERT_TRUE(Zip::inflate(Common::shared_ptr<Common::InputStream>(new Common::InputStreamFromBuffer(compressed)),
                                 Common::shared_ptr<Common::OutputStream>(unpacked)));
        EXPECT_EQ(unpacked->buffer(), text);
    }
}

TEST(ZlibStream, InflateRefusesDamagedAndOversizedData)
{
    // `result` is replaced on failure too, so the checks below see whatever reached the output and
    // not the text of an earlier call.
    auto inflateText = [](std::string const& data, std::string& result) {
        Common::shared_ptr<Common::OutputStreamToBuffer> out(new Common::OutputStreamToBuffer);
        bool ok = Zip::inflate(Common::shared_ptr<Common::InputStream>(new Common::InputStreamFromBuffer(data)),
                               Common::shared_ptr<Common::OutputStream>(out));
        result = out->buffer();
        return ok;
    };
    auto compress = [](std::string const& text) {
        // compressBound gives the most that the data can take; compress2 then puts the real length
        // in `size`, and the resize drops the rest.
        uLongf size = compressBound(text.size());
        std::string packed(size, '\0');
        compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<Bytef const*>(text.data()),
                  text.size(), Z_DEFAULT_COMPRESSION);
        packed.resize(size);
        return packed;
    };
    std::string result;
    // Exactly the limit is still accepted. The next case, 9 MiB, has to stay above InflateLimit if
    // that is ever raised.
    EXPECT_TRUE(inflateText(compress(std::string(Zip::InflateLimit, 'e')), result));
    EXPECT_EQ(result.size(), Zip::InflateLimit);
    EXPECT_FALSE(inflateText(compress(std::string(9 * 1024 * 1024, 'e')), result));
    EXPECT_EQ(result, "");
    std::string packed = compress("some text that is long enough to damage");
    // A zlib stream ends in a four-byte checksum, so cutting six bytes removes it and the last two
    // bytes of the deflate data.
    EXPECT_FALSE(inflateText(packed.substr(0, packed.size() - 6), result));
    EXPECT_FALSE(inflateText("not zlib data", result));
    EXPECT_FALSE(inflateText("", result));
    EXPECT_EQ(result, "");
    EXPECT_FALSE(Zip::inflate(Common::shared_ptr<Common::InputStream>(), Common::shared_ptr<Common::OutputStream>()));
    EXPECT_FALSE(Zip::deflate(Common::shared_ptr<Common::InputStream>(), Common::shared_ptr<Common::OutputStream>()));
}

}  // namespace CompressionTest

namespace CompressionTest {

// What each directory entry stands for, as zip tools mark them: the file
// type of the attributes' upper half whatever host the entry claims (an
// extractor on Unix takes it from there), an MS-DOS folder bit, or a name
// ending in "/".
TEST(ZipArchive, EntryKinds)
{
    TempDir dir;
    std::string const path = dir.file("kinds.zip");
    std::string text = randomText(3000, 8);
    void* zip = Zip::ZipOpen(path.c_str());
    // All five members are written alike, with the same text. What sets them apart is the name or
    // the attributes patched in afterwards.
    for (char const* name : {"a.txt", "logs/", "link", "dir", "fifo"})
        ASSERT_TRUE(Zip::ZipWrite(zip, name, &fixedTime, streamOf(text)));
    ASSERT_TRUE(Zip::ZipClose(zip));
    std::string const whole = dir.read("kinds.zip");
    std::string marked = whole;
    ASSERT_TRUE(TestFiles::MakeUnixEntry(marked, "link", 0120777, 2));  // "made on VMS"
    ASSERT_TRUE(TestFiles::MakeUnixEntry(marked, "fifo", 0010644));
    ASSERT_TRUE(TestFiles::MakeUnixEntry(marked, "a.txt", 0100644));
    // "dir" carries the MS-DOS folder attribute.
    std::size_t const dirName = marked.rfind("dir", marked.rfind("fifo"));
    // Entries follow the order of writing, so going back from the last "fifo", the name in its
    // directory entry, the first "dir" met is the name in the entry before it.
    ASSERT_NE(dirName, std::string::npos);
    // The name starts 46 bytes into the entry, so subtracting 46 gives the entry's start. The
    // attributes are at 38, and their lowest byte holds the MS-DOS bits, 0x10 being the folder.
    marked[dirName - 46 + 38] = 0x10;
    // The patches overwrite bytes in place, so the length and all offsets in the archive still
    // hold.
    dir.write("kinds.zip", marked);
    void* unzip = Zip::UnZipOpen(path.c_str());
    ASSERT_NE(unzip, nullptr);
    std::vector<std::pair<std::string, Zip::ZipEntryKind>> kinds;
    // Returning true asks for the next entry; a walk that gets through all of them ends with
    // UnZipEndOfList.
    EXPECT_EQ(Zip::UnZipForEachEntry(unzip, [&](Zip::ZipEntryInfo const& info) {
                  kinds.emplace_back(info.name, info.kind);
                  return true;
              }),
              Zip::UnZipEndOfList);
    using Kind = Zip::ZipEntryKind;
    EXPECT_EQ(kinds, (std::vector<std::pair<std::string, Kind>>{{"a.txt", Kind::PlainFile},
                                                                {"logs/", Kind::Folder},
                                                                {"link", Kind::Link},
                                                                {"dir", Kind::Folder},
                                                                {"fifo", Kind::Other}}));
    int taken = 0;
    // The second call returns false (2 < 2), which stops the walk with UNZ_OK instead of the
    // end-of-list result. Two calls also show that a new walk starts at the first entry again,
    // although the one before had reached the end.
    EXPECT_EQ(Zip::UnZipForEachEntry(unzip, [&](Zip::ZipEntryInfo const&) { return ++taken < 2; }), UNZ_OK);
    EXPECT_EQ(taken, 2);
    Zip::UnZipClose(unzip);
}

}  // namespace CompressionTest
