#include "FuzzSupport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Fuzz {

std::string Input::Chunk()
{
    return std::string(ChunkView());
}

std::string_view Input::ChunkView()
{
    const std::size_t length = Take<std::uint16_t>();
    const std::size_t available = m_position < m_size ? m_size - m_position : 0;
    const std::size_t taken = length < available ? length : available;
    const std::string_view bytes(reinterpret_cast<const char*>(m_data) + m_position, taken);
    m_position += taken;
    return bytes;
}

std::string Input::Rest()
{
    std::string bytes;
    if (m_position < m_size) {
        bytes.assign(reinterpret_cast<const char*>(m_data) + m_position, m_size - m_position);
    }
    m_position = m_size;
    return bytes;
}

Seed& Seed::Chunk(const std::string& bytes)
{
    const std::size_t length = bytes.size() < 0xFFFF ? bytes.size() : 0xFFFF;
    Put(static_cast<std::uint16_t>(length));
    m_bytes.append(bytes, 0, length);
    return *this;
}

std::size_t Separators(const std::string& deviceInfo)
{
    std::size_t count = 0;
    for (std::size_t at = deviceInfo.find("\r\n"); at != std::string::npos; at = deviceInfo.find("\r\n", at + 2)) {
        ++count;
    }
    return count;
}

namespace {

// Each harness's default flags, with the harness they belong to.
std::vector<std::pair<std::string, const char*>>& HarnessFlags()
{
    static std::vector<std::pair<std::string, const char*>> flags;
    return flags;
}

// The harness the program runs as.
const Harness* g_harness = nullptr;

// The harness the program's name gives (fuzz_NAME), or nullptr.
const Harness* HarnessNamed(const char* program)
{
    std::string name = program;
    name.erase(0, name.find_last_of('/') + 1);
    if (name.rfind("fuzz_", 0) == 0) {
        name.erase(0, 5);
    }
    for (std::size_t i = 0; i < HARNESS_COUNT; ++i) {
        if (name == HARNESSES[i].name) {
            return &HARNESSES[i];
        }
    }
    return nullptr;
}

}  // namespace

DefaultFlags::DefaultFlags(std::initializer_list<const char*> flags, const char* harness)
{
    for (const char* flag : flags) {
        HarnessFlags().emplace_back(harness, flag);
    }
}

const std::string& ScratchFolder()
{
    static const std::string folder = []() -> std::string {
        const char* given = std::getenv("TMPDIR");
        if (given != nullptr && *given != '\0') {
            return given;
        }
        std::string chosen = ::access("/dev/shm", W_OK | X_OK) == 0 ? "/dev/shm" : "/tmp";
        ::setenv("TMPDIR", chosen.c_str(), 1);
        return chosen;
    }();
    return folder;
}

void Fail(const char* file, int line, const char* condition, const std::string& detail)
{
    std::fprintf(stderr, "%s:%d: broken promise: %s\n  %s\n", file, line, condition, detail.c_str());
    std::abort();
}

}  // namespace Fuzz

// Allocation and release stacks of a few frames: the harnesses allocate a
// great deal, and the stack of a fault itself is still whole. ASAN_OPTIONS
// overrides it.
extern "C" const char* __asan_default_options()
{
    return "malloc_context_size=4:quarantine_size_mb=32";
}

// Chooses the harness by the program's name (fuzz_NAME). With
// DRAVIX_FUZZ_SEEDS set to a folder, writes the harness's seeds there
// (seed-000, seed-001, ...) and ends the program; otherwise fuzzes as usual.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    Fuzz::g_harness = Fuzz::HarnessNamed((*argv)[0]);
    if (Fuzz::g_harness == nullptr) {
        std::fprintf(stderr, "%s: no such harness; run this program as fuzz_NAME (a link to it), NAME one of:\n",
                     (*argv)[0]);
        for (std::size_t i = 0; i < Fuzz::HARNESS_COUNT; ++i) {
            std::fprintf(stderr, "  %s\n", Fuzz::HARNESSES[i].name);
        }
        std::exit(2);
    }
    // The harness's default flags go right after the program name, so that
    // the command line's come later and win.
    static std::vector<char*> arguments;
    arguments.assign(*argv, *argv + 1);
    for (const auto& [harness, flag] : Fuzz::HarnessFlags()) {
        if (harness == Fuzz::g_harness->name) {
            arguments.push_back(const_cast<char*>(flag));
        }
    }
    if (arguments.size() > 1) {
        arguments.insert(arguments.end(), *argv + 1, *argv + *argc);
        arguments.push_back(nullptr);
        *argc = static_cast<int>(arguments.size() - 1);
        *argv = arguments.data();
    }
    const char* folder = std::getenv("DRAVIX_FUZZ_SEEDS");
    if (folder == nullptr || *folder == '\0') {
        return 0;
    }
    const std::vector<std::string> seeds = Fuzz::g_harness->seeds();
    for (std::size_t i = 0; i < seeds.size(); ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/seed-%03zu", i);
        const std::string path = std::string(folder) + name;
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr || std::fwrite(seeds[i].data(), 1, seeds[i].size(), file) != seeds[i].size() ||
            std::fclose(file) != 0) {
            std::fprintf(stderr, "cannot write the seed %s\n", path.c_str());
            std::exit(1);
        }
    }
    std::printf("%zu seeds written to %s\n", seeds.size(), folder);
    std::exit(0);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return Fuzz::g_harness->testOneInput(data, size);
}
