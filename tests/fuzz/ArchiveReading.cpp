// Report archives and compressed streams as a reader meets them: the unzip
// functions over any image (list, size, read into a buffer of exactly the
// stated size) and inflate over any stream. Stated sizes never exceed what
// the archive's bytes can produce, a read stays inside its buffer, and a
// failed inflate writes nothing.

#include <ioapi.h>

#include <string>

#include "FuzzSupport.h"
#include "common/Compression.h"
#include "common/InputStreamFromBuffer.h"
#include "common/OutputStreamToBuffer.h"

namespace Zip = Common::Compression;

namespace {

// The image holds exactly `bytes`, written through its own callbacks as the
// zip library would.
bool Load(Zip::_ZipInMemoryFile& image, const std::string& bytes)
{
    zlib_filefunc_def* table = image;
    void* stream = table->zopen_file(table->opaque, "", ZLIB_FILEFUNC_MODE_CREATE | ZLIB_FILEFUNC_MODE_WRITE);
    if (stream == nullptr) {
        return false;
    }
    const bool written = bytes.empty() || table->zwrite_file(table->opaque, stream, bytes.data(), bytes.size()) == bytes.size();
    table->zclose_file(table->opaque, stream);
    return written;
}

void ReadArchive(const std::string& bytes, const std::string& extraName)
{
    Zip::_ZipInMemoryFile image;
    FUZZ_CHECK(Load(image, bytes), "the image did not take the bytes");
    void* unzip = Zip::UnZipOpen(image);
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz::Input input(data, size);
    if (input.Flag()) {
        Inflate(input.Rest());
    } else {
        const std::string extra = input.Chunk();
        ReadArchive(input.Rest(), extra);
    }
    return 0;
}

std::vector<std::string> Fuzz::Seeds()
{
    // Archives the project's own writer makes, and a stream of its deflate.
    Zip::_ZipInMemoryFile image;
    void* zip = Zip::ZipOpen(image);
    const long time = 1700000000;
    const std::string members[] = {std::string(3000, 'a'), "<report>short</report>", std::string()};
    const char* const names[] = {"a.txt", "dir/b.xml", "empty"};
    for (int i = 0; i < 3; ++i) {
        std::string data = members[i];
        Zip::ZipWrite(zip, names[i], &time,
                      Zip::_ZipDataStream{reinterpret_cast<unsigned char*>(data.data()), data.size()});
    }
    Zip::ZipClose(zip);
    std::string archive;
    image.assign(archive);

    Common::shared_ptr<Common::OutputStreamToBuffer> packed(new Common::OutputStreamToBuffer);
    Zip::deflate(Common::shared_ptr<Common::InputStream>(new Common::InputStreamFromBuffer(std::string(5000, 'r') + "end")),
                 Common::shared_ptr<Common::OutputStream>(packed));
    return {Seed().Put<std::uint8_t>(0).Chunk("dir/b.xml").Raw(archive).Bytes(),
            Seed().Put<std::uint8_t>(1).Raw(packed->buffer()).Bytes()};
}
