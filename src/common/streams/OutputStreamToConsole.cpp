#include "common/streams/OutputStreamToConsole.h"

#include <cstdio>

namespace Common {

void OutputStreamToConsole::Accept(char const* data, unsigned long const& length)
{
    if (data != nullptr && length > 0) {
        std::fwrite(data, 1, length, stdout);
    }
    std::fflush(stdout);
}

} // namespace Common
