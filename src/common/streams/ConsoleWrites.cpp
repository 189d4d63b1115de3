#include "common/streams/ConsoleWrites.h"

#include <atomic>
#include <cerrno>
#include <cstdio>

namespace Common {

namespace {

// The errno of the first failed write or flush; 0 while none failed.
std::atomic<int> firstFailure{0};

void keepFailure()
{
    int expected = 0;
    firstFailure.compare_exchange_strong(expected, errno != 0 ? errno : EIO);
}

} // namespace

void WriteToConsole(char const* data, std::size_t length, bool flush)
{
    if (data != nullptr && length > 0) {
        errno = 0;
        if (std::fwrite(data, 1, length, stdout) != length) {
            keepFailure();
        }
    }
    if (flush) {
        errno = 0;
        if (std::fflush(stdout) != 0) {
            keepFailure();
        }
    }
}

int ConsoleWriteFailure()
{
    return firstFailure.load();
}

int FinishConsoleWrites()
{
    WriteToConsole(nullptr, 0, true);
    if (std::ferror(stdout) != 0) {
        // A failure stdio met without a call of ours seeing it.
        int expected = 0;
        firstFailure.compare_exchange_strong(expected, EIO);
    }
    return firstFailure.load();
}

} // namespace Common
