// Report archives and compressed streams as a reader meets them: the unzip
// functions over any image (list, size, read into a buffer of exactly the
// stated size), the validation of the same bytes as an archive file against
// its checksum member (what -val does), inflate over any stream, and the
// text made of a controller's persistent event log. Stated sizes never
// exceed what the archive's bytes can produce, a read stays inside its
// buffer, a failed inflate writes nothing, the validation gives one of its
// five codes with its message (2 exactly when the bytes are no archive), and
// the event-log text has two lines for each whole record.

#include <ioapi.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "FuzzSupport.h"
#include "ZipImage.h"
#include "common/archive/Compression.h"
#include "common/streams/InputStreamFromBuffer.h"
#include "common/streams/OutputStreamToBuffer.h"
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
    FUZZ_CHECK(message == TVKSDL_PRIVATE::ReportValidationMessage(code), "a code with another message");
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
    FUZZ_CHECK((unzip == nullptr) == (code == ReportOpener::NOT_A_ZIP_ARCHIVE),
               "the archive file and the same bytes in memory disagree on being an archive");
    if (unzip == nullptr) {
        return;
    }
    Common::list<std::string> names;
    Zip::UnZipListFiles(unzip, names);
    FUZZ_CHECK(names.size() <= bytes.size() / 46, "more members than directory entries fit");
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
    // report job writes, and a stream of its deflate.
    Zip::_ZipInMemoryFile image;
    void* zip = Zip::ZipOpen(image);
    const long time = 1700000000;
    const std::string members[] = {std::string(3000, 'a'), "<report>short</report>", std::string()};
    const char* const names[] = {"a.txt", "dir/b.xml", "empty"};
    std::string checksums;
    for (int i = 0; i < 3; ++i) {
        std::string data = members[i];
        const Zip::_ZipDataStream stream{reinterpret_cast<unsigned char*>(data.data()), data.size()};
        Zip::ZipWrite(zip, names[i], &time, stream);
        checksums += TVKSDL_PRIVATE::GetChecksumStringForFileStream(names[i], stream);
    }
    Zip::ZipWrite(zip, "report.checksum", &time,
                  Zip::_ZipDataStream{reinterpret_cast<unsigned char*>(checksums.data()), checksums.size()});
    Zip::ZipClose(zip);
    std::string archive;
    image.assign(archive);
    FUZZ_CHECK(Validate(archive, "a.txt") == ReportOpener::REPORT_VALID, "the writer's archive does not validate");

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
    return {Seed().Put<std::uint16_t>(0).Chunk("dir/b.xml").Raw(archive).Bytes(),
            Seed().Put<std::uint16_t>(1).Raw(packed->buffer()).Bytes(),
            Seed().Put<std::uint16_t>(2).Raw(log).Bytes()};
}

}  // namespace ArchiveReading
