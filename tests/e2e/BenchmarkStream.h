#pragma once

// The records a benchmark run sends its benchmark while the report runs, so
// that the counting of each command and each call into the system seam is
// done in the benchmark's process, not in the measured one: the run writes
// each record into a fixed buffer, sent when full and at the end; the
// benchmark reads them in the order written and hands each on.
//
// A record: its type (one byte), the length of what follows (four bytes),
// then that many bytes.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "sim/platform/CountingPlatform.h"

namespace E2e {

// The writing side, in the measured run: it allocates nothing.
class BenchmarkStreamWriter {
public:
    explicit BenchmarkStreamWriter(int descriptor) : m_descriptor(descriptor) {}
    ~BenchmarkStreamWriter() { Flush(); }
    BenchmarkStreamWriter(const BenchmarkStreamWriter&) = delete;
    BenchmarkStreamWriter& operator=(const BenchmarkStreamWriter&) = delete;

    // A command a simulated device answered: the device, whether the
    // command cache keeps its answer, its description.
    void Command(std::uint64_t device, bool kept, std::string_view description);
    // A call into the system seam (CountingPlatform::Events): the event,
    // its kind or descriptor, its path.
    void Seam(char event, int number, std::string_view what);
    // The run's figures, its last record.
    void Figures(std::string_view text);
    void Flush();

private:
    void Put(char type, const void* head, std::size_t headSize, std::string_view body);
    void Send(const char* bytes, std::size_t size);

    int m_descriptor = -1;
    std::mutex m_mutex;
    std::size_t m_used = 0;
    char m_buffer[1 << 16] = {};
};

// The seam's events sent to a writer, outside the product's heap and time:
// each within a device scope, its CPU time added to `ownNanoseconds`.
class StreamedSeamEvents final : public Sim::CountingPlatform::Events {
public:
    StreamedSeamEvents(BenchmarkStreamWriter& writer, std::uint64_t& ownNanoseconds, std::mutex& ownMutex)
        : m_writer(writer), m_ownNanoseconds(ownNanoseconds), m_ownMutex(ownMutex)
    {
    }
    void Called(int kind, const std::string& what) override { Send('c', kind, what); }
    void Opened(int descriptor, const std::string& path) override { Send('o', descriptor, path); }
    void Ioctl(int descriptor) override { Send('i', descriptor, {}); }
    void LinkOnNonLink() override { Send('l', 0, {}); }

private:
    void Send(char event, int number, std::string_view what);

    BenchmarkStreamWriter& m_writer;
    std::uint64_t& m_ownNanoseconds;
    std::mutex& m_ownMutex;
};

// The reading side, in the benchmark: what each record carries.
class BenchmarkStreamReader {
public:
    virtual ~BenchmarkStreamReader() = default;
    // Reads the records from `descriptor` until it ends; false when the
    // stream broke off inside a record.
    bool ReadAll(int descriptor);

protected:
    virtual void Command(std::uint64_t device, bool kept, std::string_view description) = 0;
    virtual void Figures(std::string_view text) = 0;
    // Hands a seam record to `events`.
    virtual Sim::CountingPlatform::Events& Seam() = 0;
};

// The CPU time the calling thread has spent, in nanoseconds.
std::uint64_t ThreadCpuNanoseconds();

}  // namespace E2e
