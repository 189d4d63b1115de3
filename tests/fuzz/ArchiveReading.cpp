// Report archives and compressed streams as a reader meets them: the
// validation of any bytes as an archive file against its checksum member
// (what -val does), the unzip functions over the same bytes (list, size,
// read into a buffer of exactly the stated size), inflate over any stream,
// and the text made of a controller's persistent event log. The validation
// gives one of its five codes with its message (2 only when the bytes are no
// archive, and never 0 or 1 when they are none); a valid verdict
// means the writer's layout: the archive laid out again by the writer's
// description from its own records is the same bytes, holding only plain
// files named once, as a report names them, and minizip lists exactly the
// members its directory holds. Stated sizes never exceed what
// the archive's bytes can produce, a read stays inside its buffer, a failed
// inflate writes nothing, and the event-log text has two lines for each
// whole record.

#include <ioapi.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "ZipImage.h"
#include "common/ZipDirectory.h"
#include "common/ZipLaidOutAgain.h"
#include "common/archive/Compression.h"
#include "common/streams/InputStreamFromBuffer.h"
#include "common/streams/OutputStreamToBuffer.h"
#include "sdl/job/ReportMemberName.h"
#include "sdl/job/ReportOpener.h"
#include "sdl/job/SDReportHelper.h"

namespace ArchiveReading {

namespace Zip = Common::Compression;
using TVKSDL_PRIVATE::ReportOpener;

namespace {

// The archive file every run rewrites, removed when the process ends.
struct ArchiveFile {
    ArchiveFile() : path(Fuzz::ScratchFolder() + "/fuzz-report-" + std::to_string(::getpid()) + ".zip") {}
    ~ArchiveFile() { ::unlink(path.c_str()); }
    ArchiveFile(const ArchiveFile&) = delete;
    ArchiveFile& operator=(const ArchiveFile&) = delete;
    const std::string path;
};

const std::string& ArchivePath()
{
    static const ArchiveFile file;
    return file.path;
}

bool WriteFile(const std::string& path, const std::string& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

// The result code of validating `bytes` as a report archive file; `extraName`
// is also read as a member.
int Validate(const std::string& bytes, const std::string& extraName)
{
    FUZZ_CHECK(WriteFile(ArchivePath(), bytes), "the archive file could not be written");
    ReportOpener opener(ArchivePath());
    int code = -1;
    std::string message;
    const bool valid = opener.IsValidReportZIPFile(code, message);
    FUZZ_CHECK(code >= ReportOpener::REPORT_VALID && code <= ReportOpener::CHECKSUM_FILE_NOT_FOUND,
               "a result code out of range: " + std::to_string(code));
    FUZZ_CHECK(valid == (code == ReportOpener::REPORT_VALID), "validity and code disagree");
    // What failed follows the fixed message on a line of its own, for code 3.
    const std::string fixed = TVKSDL_PRIVATE::ReportValidationMessage(code);
    FUZZ_CHECK(message == fixed || (code == ReportOpener::REPORT_INVALID && message.size() > fixed.size() + 1 &&
                                    message.compare(0, fixed.size() + 1, fixed + "\n") == 0),
               "a code with another message");
    int again = -1;
    opener.IsValidReportZIPFile(again, message);
    FUZZ_CHECK(again == code, "a second validation gave another code");

    unsigned long size = 0x5A5A;
    bool found = true;
    const Common::shared_ptr<unsigned char> member = opener.UnzipFile(extraName, size, found);
    FUZZ_CHECK(member != nullptr, "a member read without a block");
    FUZZ_CHECK(found || size == 0, "a member not found with a size");
    return code;
}

void ReadArchive(const std::string& bytes, const std::string& extraName)
{
    const int code = Validate(bytes, extraName);
    Zip::_ZipInMemoryFile image;
    FUZZ_CHECK(Fuzz::LoadZipImage(image, bytes), "the image did not take the bytes");
    void* unzip = Zip::UnZipOpen(image);
    // Bytes that are no archive are code 2, or 3 when they look cut short.
    FUZZ_CHECK(code != ReportOpener::NOT_A_ZIP_ARCHIVE || unzip == nullptr, "an archive called no archive");
    if (unzip == nullptr) {
        // Or 4, when its directory reads as no report's (minizip takes an
        // end record's signature inside the end record, or a zip64 locator).
        FUZZ_CHECK(code != ReportOpener::REPORT_VALID && code != ReportOpener::CHECKSUM_FILE_CORRUPT,
                   "bytes that are no archive called something else");
        return;
    }
    Common::list<std::string> names;
    const int listed = Zip::UnZipListFiles(unzip, names);
    FUZZ_CHECK(names.size() <= bytes.size() / 46, "more members than directory entries fit");
    if (code == ReportOpener::REPORT_VALID) {
        FUZZ_CHECK(TestFiles::LaidOutAgain(bytes) == bytes, "a valid archive that is not the writer's layout");
        FUZZ_CHECK(listed == Zip::UnZipEndOfList, "a valid archive whose directory does not list to its end");
        FUZZ_CHECK(bytes.size() >= 22 && bytes.compare(bytes.size() - 22, 4, "PK\x05\x06", 4) == 0,
                   "a valid archive that does not end with its end record");
        std::set<std::string> seen;
        for (const std::string& name : names) {
            FUZZ_CHECK(TVKSDL_PRIVATE::IsReportMemberName(name), "a valid archive with a name no report writes");
            FUZZ_CHECK(seen.insert(name).second, "a valid archive with a name twice");
        }
        Zip::UnZipForEachEntry(unzip, [](const Zip::ZipEntryInfo& entry) {
            FUZZ_CHECK(entry.kind == Zip::ZipEntryKind::PlainFile, "a valid archive with an entry no plain file");
            return true;
        });
        // minizip lists what the directory holds, no directory of its own.
        TestFiles::ZipRecords records;
        FUZZ_CHECK(records.Read(bytes), "a valid archive whose records do not read back");
        std::vector<std::string> directory;
        for (const TestFiles::ZipRecords::Member& member : records.members) {
            directory.push_back(member.name());
        }
        FUZZ_CHECK(std::vector<std::string>(names.begin(), names.end()) == directory,
                   "a valid archive whose members minizip lists otherwise");
    }
    names.push_back(extraName);
    for (const std::string& name : names) {
        unsigned long size = 0x5A5A;
        if (!Zip::UnZipTell(unzip, name.c_str(), &size)) {
            FUZZ_CHECK(size == 0x5A5A, "a refused size was stored");
            continue;
        }
        // Deflate expands at most about 1032 times.
        FUZZ_CHECK(size <= 1032ull * bytes.size() + 1032, "a member larger than its archive can produce");
        Fuzz::ExactBuffer buffer(size);
        Zip::UnZipRead(unzip, name.c_str(), Zip::_ZipDataStream{buffer.data(), size});
    }
    Zip::UnZipClose(unzip);
}

void Inflate(const std::string& bytes)
{
    Common::shared_ptr<Common::OutputStreamToBuffer> out(new Common::OutputStreamToBuffer);
    const bool inflated = Zip::inflate(Common::shared_ptr<Common::InputStream>(new Common::InputStreamFromBuffer(bytes)),
                                       Common::shared_ptr<Common::OutputStream>(out));
    FUZZ_CHECK(out->size() <= Zip::InflateLimit, "inflate passed its limit");
    FUZZ_CHECK(inflated || out->size() == 0, "a failed inflate wrote bytes");
    if (inflated && out->size() <= 65536) {
        // What came out goes back in and out again unchanged.
        Common::shared_ptr<Common::OutputStreamToBuffer> packed(new Common::OutputStreamToBuffer);
        FUZZ_CHECK(Zip::deflate(Common::shared_ptr<Common::InputStream>(new Common::InputStreamFromBuffer(out->buffer())),
                                Common::shared_ptr<Common::OutputStream>(packed)),
                   "deflate failed");
        Common::shared_ptr<Common::OutputStreamToBuffer> again(new Common::OutputStreamToBuffer);
        FUZZ_CHECK(Zip::inflate(Common::shared_ptr<Common::InputStream>(new Common::InputStreamFromBuffer(packed->buffer())),
                                Common::shared_ptr<Common::OutputStream>(again)) &&
                       again->buffer() == out->buffer(),
                   "a deflated stream did not come back");
    }
}

void EventLogText(const std::string& log)
{
    constexpr std::size_t RECORD = 188;
    const std::string text = TVKSDL_PRIVATE::PersistentEventLogText(log);
    const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    if (log.find('\n') == std::string::npos) {
        FUZZ_CHECK(lines == 2 * (log.size() / RECORD), "not two lines for each whole record");
    }
    FUZZ_CHECK(text.empty() || text.back() == '\n', "a text that does not end its last line");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz::Input input(data, size);
    switch (input.Pick(3)) {
    case 0: {
        const std::string extra = input.Chunk();
        ReadArchive(input.Rest(), extra);
        break;
    }
    case 1:
        Inflate(input.Rest());
        break;
    default:
        EventLogText(input.Rest());
        break;
    }
    return 0;
}

std::vector<std::string> Fuzz::Seeds()
{
    // Archives the project's own writer makes, with the checksum member the
    // report job writes (valid), the same with a member twice, unlisted, or
    // named as no report names one, a link, a folder and the valid one cut
    // short; and a stream of its deflate.
    const auto write = [](std::vector<std::pair<std::string, std::string>> members, std::size_t listedCount) {
        Zip::_ZipInMemoryFile image;
        void* zip = Zip::ZipOpen(image);
        const long time = 1700000000;
        std::string checksums;
        for (std::size_t i = 0; i < members.size(); ++i) {
            std::string& data = members[i].second;
            const Zip::_ZipDataStream stream{reinterpret_cast<unsigned char*>(data.data()), data.size()};
            Zip::ZipWrite(zip, members[i].first.c_str(), &time, stream);
            if (i < listedCount) {
                checksums += TVKSDL_PRIVATE::GetChecksumStringForFileStream(members[i].first, stream);
            }
        }
        Zip::ZipWrite(zip, "report.checksum", &time,
                      Zip::_ZipDataStream{reinterpret_cast<unsigned char*>(checksums.data()), checksums.size()});
        Zip::ZipClose(zip);
        std::string archive;
        image.assign(archive);
        return archive;
    };
    const std::vector<std::pair<std::string, std::string>> report = {
        {"a.txt", std::string(3000, 'a')}, {"b.xml", "<report>short</report>"}, {"empty", std::string()}};
    const std::string archive = write(report, report.size());
    FUZZ_CHECK(Validate(archive, "a.txt") == ReportOpener::REPORT_VALID, "the writer's archive does not validate");
    std::vector<std::string> damaged;
    for (const auto& [name, data] : std::vector<std::pair<std::string, std::string>>{
             {"a.txt", "<evil/>"}, {"notes.txt", "notes"}, {"../x", "x"}, {"dir/", ""}, {"link", "/etc/shadow"},
             {"b.xml.", "<evil/>"}, {"nul.txt", "x"}, {std::string(256, 'n'), "x"}}) {
        auto members = report;
        members.emplace_back(name, data);
        const bool listed = name != "a.txt" && name != "notes.txt";
        std::string bytes = write(members, members.size() - (listed ? 0 : 1));
        if (name == "link") {
            FUZZ_CHECK(TestFiles::MakeUnixEntry(bytes, name, 0120777), "no entry to make a link");
        }
        FUZZ_CHECK(Validate(bytes, name) == ReportOpener::REPORT_INVALID, "a damaged seed is not invalid: " + name);
        damaged.push_back(bytes);
    }
    damaged.push_back(archive.substr(0, archive.size() - 1));
    damaged.push_back(archive.substr(0, archive.size() - 30));
    // The valid archive's records put back with one change each, as no
    // writer of the layout lays them out.
    TestFiles::ZipRecords records;
    FUZZ_CHECK(records.Read(archive) && records.Bytes() == archive, "the writer's archive does not read back");
    using Records = TestFiles::ZipRecords;
    const auto endCounting = [](std::string bytes, std::uint32_t count) {
        TestFiles::Set(bytes, bytes.size() - 14, count, 2);
        TestFiles::Set(bytes, bytes.size() - 12, count, 2);
        return bytes;
    };
    const std::vector<std::function<std::string(Records&)>> changes = {
        // An entry the end record does not count.
        [&](Records& r) {
            r.members.push_back(r.members[0]);
            r.members.back().header[30] = 'z';
            r.members.back().entry[46] = 'z';
            return endCounting(r.Bytes(), 4);
        },
        // A link made on VMS.
        [](Records& r) {
            std::string bytes = r.Bytes();
            TestFiles::MakeUnixEntry(bytes, "b.xml", 0120777, 2);
            return bytes;
        },
        // A local header named otherwise than its entry.
        [](Records& r) { r.members[1].header[30] = '.'; return r.Bytes(); },
        // Two entries over one member's data.
        [&](Records& r) {
            std::string bytes = r.Bytes();
            const std::size_t directory = TestFiles::Get(bytes, bytes.size() - 6, 4);
            std::string entry = r.members[0].entry;
            entry[46] = 'z';
            TestFiles::Set(entry, 42, 0, 4);
            bytes.insert(directory, entry);
            TestFiles::Set(bytes, bytes.size() - 10, TestFiles::Get(bytes, bytes.size() - 10, 4) +
                                                         static_cast<std::uint32_t>(entry.size()), 4);
            return endCounting(bytes, 5);
        },
        // The encrypted flag, and a data descriptor's.
        [](Records& r) { TestFiles::Set(r.members[0].header, 6, 1, 2); TestFiles::Set(r.members[0].entry, 8, 1, 2); return r.Bytes(); },
        [](Records& r) {
            TestFiles::Set(r.members[0].header, 6, 8, 2);
            TestFiles::Set(r.members[0].entry, 8, 8, 2);
            const std::uint32_t size = static_cast<std::uint32_t>(r.members[0].data.size());
            r.members[0].data += std::string("PK\x07\x08", 4) + r.members[0].header.substr(14, 12);
            TestFiles::Set(r.members[0].entry, 20, size, 4);
            return r.Bytes();
        },
        // Bytes before the archive, a comment, a gap, a second end record,
        // a zip64 end record, an extra field.
        [&](Records&) { return "#!/bin/sh\nexit 0\n" + archive; },
        [&](Records&) { return archive.substr(0, archive.size() - 2) + std::string("\x02\x00hi", 4); },
        [](Records& r) {
            const std::uint32_t size = static_cast<std::uint32_t>(r.members[0].data.size());
            r.members[0].data += "gap!";
            TestFiles::Set(r.members[0].entry, 20, size, 4);
            return r.Bytes();
        },
        [&](Records& r) { return archive + r.end; },
        [&](Records& r) {
            const std::size_t end = archive.size() - 22;
            return archive.substr(0, end) + std::string("PK\x06\x06", 4) + std::string(52, '\0') + r.end;
        },
        [](Records& r) {
            TestFiles::Set(r.members[1].entry, 30, 4, 2);
            r.members[1].entry += std::string("\x01\x00\x00\x00", 4);
            return r.Bytes();
        },
        // A name again in another case; the checksum member not last.
        [](Records& r) {
            Records::Member copy = r.members[1];
            copy.header[30] = 'B';
            copy.entry[46] = 'B';
            r.members.insert(r.members.end() - 1, copy);
            return r.Bytes();
        },
        [](Records& r) { std::swap(r.members[2], r.members[3]); return r.Bytes(); },
        // A local header longer than its entry: its extra field moves the
        // data on.
        [](Records& r) {
            TestFiles::Set(r.members[1].header, 28, 4, 2);
            r.members[1].header += std::string("UT\x00\x00", 4);
            return r.Bytes();
        },
        // A count and a directory size that spell an end record's signature
        // inside the end record, over a directory of junk.
        [](Records& r) {
            std::string end = r.end;
            TestFiles::Set(end, 8, 0x4B50, 2);
            TestFiles::Set(end, 10, 0x4B50, 2);
            TestFiles::Set(end, 12, 0x0605, 4);
            TestFiles::Set(end, 16, 0, 4);
            return std::string(0x0605, 'j') + end;
        },
    };
    for (const auto& change : changes) {
        Records copy = records;
        damaged.push_back(change(copy));
    }
    for (std::size_t i = damaged.size() - changes.size() - 2; i < damaged.size(); ++i) {
        FUZZ_CHECK(Validate(damaged[i], "a.txt") == ReportOpener::REPORT_INVALID,
                   "a changed seed is not invalid: " + std::to_string(i));
    }

    // A member whose stored block carries a directory of its own, a zip64
    // end record and its locator; the checksum member lists it rightly.
    {
        // dump.bin, the first member: its data after its header, its name
        // and the stored block's 5 bytes.
        const std::size_t at = 30 + std::string("dump.bin").size() + 5;
        std::size_t record = 0;
        std::string data = TestFiles::HiddenZip64Directory(at, record);
        const std::string stored = TestFiles::StoredBlock(data);
        Zip::_ZipInMemoryFile image;
        void* zip = Zip::ZipOpen(image);
        const long time = 1700000000;
        Zip::ZipOpenRawMember(zip, "dump.bin", &time);
        Zip::ZipWriteMember(zip, stored.data(), stored.size());
        Zip::ZipCloseRawMember(zip, data.size(),
                               ::crc32(0L, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
        std::string line = TVKSDL_PRIVATE::GetChecksumStringForFileStream(
            "dump.bin", Zip::_ZipDataStream{reinterpret_cast<unsigned char*>(data.data()), data.size()});
        Zip::ZipWrite(zip, "report.checksum", &time,
                      Zip::_ZipDataStream{reinterpret_cast<unsigned char*>(line.data()), line.size()});
        Zip::ZipClose(zip);
        std::string bytes;
        image.assign(bytes);
        FUZZ_CHECK(Validate(bytes, "dump.bin") == ReportOpener::REPORT_INVALID, "a hidden directory is not invalid");
        damaged.push_back(bytes);
    }
    // A directory another tool wrote (made on Unix) without a checksum
    // member, and the writer's with an empty one: no report.
    {
        Records copy = records;
        copy.members.pop_back();
        TestFiles::Set(copy.members[0].entry, 4, 0x0314, 2);
        damaged.push_back(copy.Bytes());
        FUZZ_CHECK(Validate(damaged.back(), "a.txt") == ReportOpener::CHECKSUM_FILE_NOT_FOUND,
                   "an archive without a checksum member is not 4");
        damaged.push_back(write(report, 0));
        FUZZ_CHECK(Validate(damaged.back(), "a.txt") == ReportOpener::CHECKSUM_FILE_NOT_FOUND,
                   "an empty checksum member is not 4");
    }

    Common::shared_ptr<Common::OutputStreamToBuffer> packed(new Common::OutputStreamToBuffer);
    Zip::deflate(Common::shared_ptr<Common::InputStream>(new Common::InputStreamFromBuffer(std::string(5000, 'r') + "end")),
                 Common::shared_ptr<Common::OutputStream>(packed));

    // Two persistent event records: time stamp, class, subclass and detail
    // codes, the message at 74, the date at 158 and the time of day at 162.
    std::string log;
    for (const char* message : {"Drive failure", "Logical drive rebuild complete"}) {
        std::string record(188, '\0');
        record.replace(0, 4, "\x10\x32\x54\x76", 4);
        record.replace(4, 6, "\x05\x00\x01\x00\x02\x00", 6);
        record.replace(74, std::string(message).size(), message);
        record.replace(158, 8, "\x05\x01\xEA\x07\x10\x0E\x00\x00", 8);
        log += record;
    }
    std::vector<std::string> seeds = {Seed().Put<std::uint16_t>(0).Chunk("b.xml").Raw(archive).Bytes(),
                                      Seed().Put<std::uint16_t>(1).Raw(packed->buffer()).Bytes(),
                                      Seed().Put<std::uint16_t>(2).Raw(log).Bytes()};
    for (const std::string& bytes : damaged) {
        seeds.push_back(Seed().Put<std::uint16_t>(0).Chunk("a.txt").Raw(bytes).Bytes());
    }
    return seeds;
}

}  // namespace ArchiveReading
