#include "common/streams/DebugLogger.h"

#include "common/threads/ProcessMutex.h"
#include "common/threads/ScopedMutexLock.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

namespace Common {

namespace {

constexpr std::size_t FormatBufferSize = 2048;

struct Registration {
    int mask;
    shared_ptr<OutputStream> stream;
};

// Process-wide state. It is never destroyed, so logging stays safe from
// any static destructor; the streams are released at exit by `releaser`.
struct LoggerState {
    Synchronization::ProcessMutex mutex; // held for each whole line and each registry change
    std::vector<Registration> registry;
    std::atomic<std::size_t> registered{0}; // registry size, for the lock-free quick test
    std::atomic<bool> paused{false};
};

LoggerState& state()
{
    static LoggerState* const s = new LoggerState;
    return *s;
}

// Set while this thread writes a line, so that a stream that logs from its
// own Accept is not re-entered (which would deadlock on the mutex).
thread_local bool t_writing = false;

struct ReleaseStreamsAtExit {
    ~ReleaseStreamsAtExit() { DebugLogger::UnRegisterAllDebugOutputStreams(); }
} const releaser;

bool loggable()
{
    LoggerState& s = state();
    return !s.paused.load(std::memory_order_relaxed) &&
           s.registered.load(std::memory_order_acquire) > 0 && !t_writing;
}

void logFormatted(int level, char const* format, va_list args)
{
    char text[FormatBufferSize] = {};
    if (format != nullptr) {
        int const n = std::vsnprintf(text, sizeof text, format, args);
        if (n < 0) {
            text[0] = '\0';
        }
    }
    DebugLogger::LogMessage(level, text, true, true);
}

} // namespace

void DebugLogger::RegisterDebugOutputStream(int mask, shared_ptr<OutputStream> stream)
{
    if (!stream) {
        return;
    }
    LoggerState& s = state();
    Synchronization::ScopedMutexLock<Synchronization::ProcessMutex> lock(s.mutex);
    s.registry.push_back(Registration{mask, std::move(stream)});
    s.registered.store(s.registry.size(), std::memory_order_release);
}

void DebugLogger::UnRegisterAllDebugOutputStreams()
{
    LoggerState& s = state();
    std::vector<Registration> released;
    {
        Synchronization::ScopedMutexLock<Synchronization::ProcessMutex> lock(s.mutex);
        released.swap(s.registry);
        s.registered.store(0, std::memory_order_release);
    }
    // The streams are destroyed outside the lock.
}

void DebugLogger::Pause()
{
    state().paused.store(true, std::memory_order_relaxed);
}

void DebugLogger::Resume()
{
    state().paused.store(false, std::memory_order_relaxed);
}

bool DebugLogger::QueryIsLoggable()
{
    LoggerState& s = state();
    return !s.paused.load(std::memory_order_relaxed) && s.registered.load(std::memory_order_acquire) > 0;
}

void DebugLogger::LogMessage(int level, char const* text, bool timeStamp, bool newLine)
{
    if (!loggable()) {
        return;
    }
    LoggerState& s = state();
    Synchronization::ScopedMutexLock<Synchronization::ProcessMutex> lock(s.mutex);
    t_writing = true;

    char stamp[90] = {};
    if (timeStamp) {
        std::time_t const now = std::time(nullptr);
        std::tm local{};
        if (localtime_r(&now, &local) != nullptr) {
            std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
        }
    }
    unsigned long const textLength = text != nullptr ? std::strlen(text) : 0;
    for (Registration const& entry : s.registry) {
        if ((entry.mask & level) == 0) {
            continue;
        }
        OutputStream& out = *entry.stream;
        if (timeStamp) {
            out << "[" << stamp << "] ";
        }
        out.Accept(text != nullptr ? text : "", textLength);
        if (newLine) {
            out << "\n";
        }
    }
    t_writing = false;
}

void DebugLogger::Log(int level, char const* format, ...)
{
    if (!loggable()) {
        return;
    }
    va_list args;
    va_start(args, format);
    logFormatted(level, format, args);
    va_end(args);
}

void DebugLogger::LogCommand(char const* format, ...)
{
    if (!loggable()) {
        return;
    }
    va_list args;
    va_start(args, format);
    logFormatted(1, format, args);
    va_end(args);
}

void DebugLogger::LogDataBuffer(int level, void const* data, int size)
{
    if (!loggable()) {
        return;
    }
    LogMessage(level, "      00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 0123456789ABCDEF", true, true);
    LogMessage(level, "      ----------------------------------------------------------------", true, true);
    if (data == nullptr || size < 1) {
        return;
    }
    unsigned char const* bytes = static_cast<unsigned char const*>(data);
    for (int offset = 0; offset < size; offset += 16) {
        int const count = size - offset < 16 ? size - offset : 16;
        char part[16];
        std::string line;
        std::snprintf(part, sizeof part, " %03X  ", static_cast<unsigned>(offset));
        line += part;
        for (int i = 0; i < count; ++i) {
            std::snprintf(part, sizeof part, "%02X ", static_cast<unsigned>(bytes[offset + i]));
            line += part;
        }
        line.append(static_cast<std::size_t>(16 - count) * 3, ' ');
        for (int i = 0; i < count; ++i) {
            unsigned char const c = bytes[offset + i];
            line += (c >= 0x20 && c <= 0x7E) ? static_cast<char>(c) : '.';
        }
        LogMessage(level, line.c_str(), true, true);
    }
}

} // namespace Common
