// What esxcli leaves in the answer file, decoded as dravesx decodes it, and
// the Base64 decoder on any text. The target file is written only with
// decoded bytes that begin "PK", and then holds exactly those bytes; decoding
// agrees with a reference and undoes the encoder.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "esx/Base64Converter.h"

namespace EsxcliAnswer {

namespace {

// The answer and report files, in a folder made once per process.
struct Files {
    Files()
    {
        std::string pattern = Fuzz::ScratchFolder() + "/dravix-fuzz-esx-XXXXXX";
        const char* made = ::mkdtemp(pattern.data());
        if (made == nullptr) {
            std::perror("mkdtemp");
            std::abort();
        }
        folder = made;
        answer = folder + "/answer.enc";
        report = folder + "/report.zip";
    }
    ~Files()
    {
        ::unlink(answer.c_str());
        ::unlink(report.c_str());
        ::rmdir(folder.c_str());
    }
    std::string folder, answer, report;
};

const Files& Paths()
{
    static Files files;
    return files;
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    FUZZ_CHECK(file != nullptr, path);
    FUZZ_CHECK(std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size(), path);
    std::fclose(file);
}

std::string ReadFile(const std::string& path)
{
    std::string bytes;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        char block[4096];
        for (std::size_t got; (got = std::fread(block, 1, sizeof block, file)) > 0;) {
            bytes.append(block, got);
        }
        std::fclose(file);
    }
    return bytes;
}

// The rule stated for the decoder: alphabet characters up to the first
// other one, four to three bytes, a final group of k giving k - 1.
std::string Reference(const std::string& text)
{
    std::string values;
    for (const char c : text) {
        const std::size_t value = base64_chars.find(c);
        if (c == '\0' || value == std::string::npos) {
            break;
        }
        values += static_cast<char>(value);
    }
    std::string bytes;
    for (std::size_t i = 0; i < values.size(); i += 4) {
        const std::size_t k = std::min<std::size_t>(4, values.size() - i);
        unsigned group = 0;
        for (std::size_t j = 0; j < 4; ++j) {
            group = (group << 6) | (j < k ? static_cast<unsigned char>(values[i + j]) : 0);
        }
        for (std::size_t j = 0; j + 1 < k; ++j) {
            bytes += static_cast<char>(group >> (16 - 8 * j));
        }
    }
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string answer(reinterpret_cast<const char*>(data), size);
    const Base64Converter converter;
    const std::string decoded = converter.base64_decode(answer);
    FUZZ_CHECK(decoded == Reference(answer), "decoding differs from the stated rule");
    const std::string encoded =
        converter.base64_encode(reinterpret_cast<const unsigned char*>(answer.data()), answer.size());
    FUZZ_CHECK(converter.base64_decode(encoded) == answer, "decode does not undo encode");

    const Files& files = Paths();
    WriteFile(files.answer, answer);
    const std::string before = "left from an earlier run";
    WriteFile(files.report, before);
    const auto result = converter.decodeFileToTarget(files.answer, files.report, "PK");
    const std::string text = answer.substr(0, answer.find('\0'));
    const std::string expected = Reference(text);
    const bool saved = !expected.empty() && expected.starts_with("PK");
    FUZZ_CHECK((result == Base64Converter::DecodeResult::Saved) == saved, "wrong outcome");
    FUZZ_CHECK(ReadFile(files.report) == (saved ? expected : before), "the report file holds the wrong bytes");
    return 0;
}

std::vector<std::string> Fuzz::Seeds()
{
    // The Base64 answer of a small report archive, and of other content.
    const Base64Converter converter;
    const std::string archive = std::string("PK\x03\x04", 4) + std::string(26, '\0') + "report.xml<report/>" +
                                std::string("PK\x05\x06", 4) + std::string(18, '\0');
    const std::string other = "not a report";
    auto encode = [&](const std::string& bytes) {
        return converter.base64_encode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    };
    return {encode(archive), encode(archive) + "\n", encode(other), "UEs="};
}

}  // namespace EsxcliAnswer
