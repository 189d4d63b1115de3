/*
 * Carries typed records from a measured run to its benchmark over a file descriptor. On the
 * writing side, the public calls lay out a record's fixed head and pass it to Put, which appends
 * it to one mutex-guarded buffer that Send drains. On the reading side, ReadAll reassembles
 * records from arbitrary chunks and dispatches on the type byte. Numbers travel as raw memory
 * copies, so both ends must agree on byte order and on every head layout.
 */
#include "e2e/BenchmarkStream.h"

#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "sim/platform/DeviceScope.h"

namespace E2e {

std::uint64_t ThreadCpuNanoseconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000000000u + static_cast<std::uint64_t>(now.tv_nsec);
}

void BenchmarkStreamWriter::Send(const char* bytes, std::size_t size)
{
    // One write may accept only part of the bytes, so the loop advances until none remain. With a
    // negative descriptor the call does nothing.
    while (size > 0 && m_descriptor >= 0) {
        const long written = ::write(m_descriptor, bytes, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            m_descriptor = -1;  // the benchmark is gone: nothing more to tell
            return;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
}

void BenchmarkStreamWriter::Put(char type, const void* head, std::size_t headSize, std::string_view body)
{
    const std::uint32_t length = static_cast<std::uint32_t>(headSize + body.size());
    const std::size_t size = 1 + sizeof length + length;
    std::lock_guard<std::mutex> lock(m_mutex);
    // Makes room before appending: with 65,530 bytes used, a 14-byte record would reach 65,544,
    // past the 65,536 available, so the 65,530 go out first.
    if (m_used + size > sizeof m_buffer) {
        Send(m_buffer, m_used);
        m_used = 0;
    }
    // A record this large also met the condition above, so the buffer has already been drained and
    // writing directly keeps the order. The lock stays held, so no other record lands between the
    // three parts.
    if (size > sizeof m_buffer) {
        char prefix[1 + sizeof length];
        prefix[0] = type;
        std::memcpy(prefix + 1, &length, sizeof length);
        Send(prefix, sizeof prefix);
        Send(static_cast<const char*>(head), headSize);
        Send(body.data(), body.size());
        return;
    }
    char* at = m_buffer + m_used;
    *at++ = type;
    std::memcpy(at, &length, sizeof length);
    at += sizeof length;
    // Figures passes a null head, which memcpy must not receive even for zero bytes.
    if (headSize > 0) {
        std::memcpy(at, head, headSize);
    }
    if (!body.empty()) {
        std::memcpy(at + headSize, body.data(), body.size());
    }
    m_used += size;
}

void BenchmarkStreamWriter::Command(std::uint64_t device, bool kept, std::string_view description)
{
    // Eight device bytes and one flag byte; ReadAll relies on these offsets.
    char head[sizeof device + 1];
    std::memcpy(head, &device, sizeof device);
    head[sizeof device] = kept ? 1 : 0;
    Put('C', head, sizeof head, description);
}

void BenchmarkStreamWriter::Seam(char event, int number, std::string_view what)
{
    char head[1 + sizeof number];
    head[0] = event;
    std::memcpy(head + 1, &number, sizeof number);
    Put('S', head, sizeof head, what);
}

void BenchmarkStreamWriter::Figures(std::string_view text)
{
    Put('F', nullptr, 0, text);
    // Flush locks the same non-recursive mutex, so it can run only after Put has released it.
    Flush();
}

void BenchmarkStreamWriter::Flush()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Send(m_buffer, m_used);
    m_used = 0;
}

void StreamedSeamEvents::Send(char event, int number, std::string_view what)
{
    // The writing below may change errno, which the code around the seam call may still need to
    // inspect.
    const int error = errno;
    const Sim::DeviceScope outsideTheProduct;
    const std::uint64_t start = ThreadCpuNanoseconds();
    m_writer.Seam(event, number, what);
    const std::uint64_t spent = ThreadCpuNanoseconds() - start;
    {
        // Locked only for the addition, after the measurement ends, because threads may share the
        // total.
        std::lock_guard<std::mutex> lock(m_ownMutex);
        m_ownNanoseconds += spent;
    }
    errno = error;
}

bool BenchmarkStreamReader::ReadAll(int descriptor)
{
    std::vector<char> pending;
    std::size_t start = 0;
    char chunk[1 << 16];
    for (;;) {
        const long got = ::read(descriptor, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            // Unconsumed bytes mean an incomplete last record; an empty stream counts as complete.
            return start == pending.size();
        }
        pending.insert(pending.end(), chunk, chunk + got);
        for (;;) {
            std::uint32_t length = 0;
            if (pending.size() - start < 1 + sizeof length) {
                break;
            }
            std::memcpy(&length, pending.data() + start + 1, sizeof length);
            // A command with a three-character description has length 12 and needs 17 bytes; until
            // they are there, the outer loop reads more.
            if (pending.size() - start < 1 + sizeof length + length) {
                break;
            }
            const char type = pending[start];
            const std::string_view body(pending.data() + start + 1 + sizeof length, length);
            // Only the offset moves here, so the view in body stays valid while the handlers run.
            start += 1 + sizeof length + length;
            // Records of unknown type, or too short for their head, are skipped whole, and reading
            // resumes at the next one.
            if (type == 'C' && body.size() >= 9) {
                std::uint64_t device = 0;
                std::memcpy(&device, body.data(), sizeof device);
                Command(device, body[8] != 0, body.substr(9));
            } else if (type == 'S' && body.size() >= 5) {
                int number = 0;
                std::memcpy(&number, body.data() + 1, sizeof number);
                const std::string what(body.substr(5));
                Sim::CountingPlatform::Events& events = Seam();
                switch (body[0]) {
                case 'c':
                    if (number >= 0 && number < Sim::CountingPlatform::KINDS) {
                        events.Called(number, what);
                    }
                    break;
                case 'o': events.Opened(number, what); break;
                case 'i': events.Ioctl(number); break;
                case 'l': events.LinkOnNonLink(); break;
                default: break;
                }
            } else if (type == 'F') {
                Figures(body);
            }
        }
        // Erasing shifts the remaining bytes down, so it waits until over 1 MiB is consumed, and
        // happens only when no view into the buffer is in use.
        if (start > (1u << 20)) {
            pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(start));
            start = 0;
        }
    }
}

}  // namespace E2e
