#pragma once

// What every fuzz harness shares: a reader that takes the fuzzer's bytes
// front to back (past their end it gives zeros and empty chunks, so every
// input is a complete script), a writer of the same format for the seeds,
// the seed hook and the check that ends a run.
//
// A harness is one file NAME.cpp in this folder that defines
// LLVMFuzzerTestOneInput and Fuzz::Seeds, plus one line in CMakeLists.txt.
// Its code after its includes lies in `namespace NAME {` ... `}  // namespace
// NAME`. Every harness is built into one program, its entry points renamed
// for it (CMakeLists.txt), which runs the harness of its own name: fuzz_NAME.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace Fuzz {

class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    // An integer of sizeof(T) bytes, little-endian; missing bytes are 0.
    template <class T>
    T Take()
    {
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i) {
            value |= std::uint64_t{Byte()} << (8 * i);
        }
        return static_cast<T>(value);
    }
    bool Flag() { return (Byte() & 1) != 0; }
    // A value below `count` (0 when count is 0).
    unsigned Pick(unsigned count) { return count == 0 ? 0 : Take<std::uint16_t>() % count; }
    // A chunk: a 16-bit length, then that many bytes (fewer when the input
    // ends first).
    std::string Chunk();
    // The same chunk in place, without a copy (valid while the input's bytes
    // are).
    std::string_view ChunkView();
    std::string Rest();
    bool AtEnd() const { return m_position >= m_size; }

private:
    std::uint8_t Byte() { return m_position < m_size ? m_data[m_position++] : 0; }

    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_position = 0;
};

// Writes what Input reads.
class Seed {
public:
    template <class T>
    Seed& Put(T value)
    {
        for (std::size_t i = 0; i < sizeof(T); ++i) {
            m_bytes.push_back(static_cast<char>(static_cast<std::uint64_t>(value) >> (8 * i)));
        }
        return *this;
    }
    Seed& Chunk(const std::string& bytes);
    Seed& Chunk(const void* bytes, std::size_t size) { return Chunk(std::string(static_cast<const char*>(bytes), size)); }
    Seed& Raw(const std::string& bytes)
    {
        m_bytes += bytes;
        return *this;
    }
    const std::string& Bytes() const { return m_bytes; }

private:
    std::string m_bytes;
};

// Defined by each harness: the valid inputs its corpus starts from, made
// from the simulated targets' answers and the project's own writers.
std::vector<std::string> Seeds();

// libFuzzer flags of a harness's own, given before the command line's
// (which still override them) when the program runs that harness: one
// object at namespace scope,
//   const Fuzz::DefaultFlags flags{"-name=value", ...};
// (NAME::Fuzz::DefaultFlags, which passes its harness's name to this one.)
struct DefaultFlags {
    DefaultFlags(std::initializer_list<const char*> flags, const char* harness);
};

// One harness of the program: its name and its renamed entry points.
struct Harness {
    const char* name;
    int (*testOneInput)(const std::uint8_t* data, std::size_t size);
    std::vector<std::string> (*seeds)();
};
// Every harness of the program (made as the tree is configured).
extern const Harness HARNESSES[];
extern const std::size_t HARNESS_COUNT;

// A copy of `bytes` in a heap block of exactly that size, so that the
// address sanitizer sees any access one byte past it.
class ExactBuffer {
public:
    explicit ExactBuffer(const std::string& bytes) : m_bytes(bytes.begin(), bytes.end()) {}
    explicit ExactBuffer(std::size_t size, std::uint8_t fill = 0) : m_bytes(size, fill) {}
    std::uint8_t* data() { return m_bytes.empty() ? nullptr : m_bytes.data(); }
    std::size_t size() const { return m_bytes.size(); }
    std::vector<std::uint8_t>& bytes() { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
};

// The folder for files a harness rewrites on every run: TMPDIR when it is
// given, else /dev/shm where the system offers it (memory, no disk
// traffic), else /tmp; then also set as TMPDIR, so that a simulated file
// tree goes there too. A harness removes what it writes there.
const std::string& ScratchFolder();

// The "\r\n" separators of a device-info string, counted from the left as
// splitting finds them; a whole string has 27.
std::size_t Separators(const std::string& deviceInfo);

[[noreturn]] void Fail(const char* file, int line, const char* condition, const std::string& detail);

}  // namespace Fuzz

// Ends the run as a finding when a promise of the target does not hold.
#define FUZZ_CHECK(condition, detail)                                   \
    do {                                                                \
        if (!(condition)) {                                             \
            ::Fuzz::Fail(__FILE__, __LINE__, #condition, (detail));     \
        }                                                               \
    } while (false)
