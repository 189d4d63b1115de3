#include "common/streams/OutputStreamToConsole.h"

#include "common/streams/ConsoleWrites.h"

namespace Common {

void OutputStreamToConsole::Accept(char const* data, unsigned long const& length)
{
    WriteToConsole(data, length, true);
}

} // namespace Common
