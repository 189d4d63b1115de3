#include "common/time/Time.h"

#include <cstdio>

#include "common/time/WallClock.h"

namespace Common
{
    time::time() : time(WallClockNow()) {}

    time::time(std::time_t seconds) : m_seconds(seconds)
    {
        // localtime_r: the report thread and the main thread may both take
        // snapshots.
        if (localtime_r(&m_seconds, &m_local) == nullptr)
            m_local = std::tm{};
    }

    std::string time::toString() const
    {
        char text[64];
        std::snprintf(text, sizeof text, "%04d:%02d:%02d:%02d:%02d:%02d", m_local.tm_year + 1900, m_local.tm_mon + 1,
                      m_local.tm_mday, m_local.tm_hour, m_local.tm_min, m_local.tm_sec);
        return text;
    }
}
