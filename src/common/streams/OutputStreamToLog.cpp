#include "common/streams/OutputStreamToLog.h"

#include "common/streams/DebugLogger.h"

#include <climits>

namespace Common {

void OutputStreamToLog::Accept(char const* data, unsigned long const& length)
{
    if (data == nullptr) {
        return;
    }
    int const shown = length > static_cast<unsigned long>(INT_MAX) ? INT_MAX : static_cast<int>(length);
    DebugLogger::LogCommand("%.*s", shown, data);
}

} // namespace Common
