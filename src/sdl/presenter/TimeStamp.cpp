// The report's "Time Generated" text.

#include <cstdio>
#include <ctime>
#include <string>

#include "sdl/presenter/KVRPresenter.h"
#include "sysmod/Platform.h"

namespace TVKSDL_PRIVATE {

std::string CKVRPresenter::timeStamp()
{
    return timeStamp(Core::SysMod::Platform::Current().WallClock());
}

// Gives the empty text when the time cannot be converted or the date does not fit.
std::string CKVRPresenter::timeStamp(std::time_t seconds)
{
    // localtime_r: the report thread and the main thread may both ask.
    std::tm local{};
    if (localtime_r(&seconds, &local) == nullptr) {
        return std::string();
    }
    char date[90];
    // On a return of 0 the buffer's contents are unspecified, so they must not be printed.
    if (std::strftime(date, sizeof date, "%A %B %d, %Y", &local) == 0) {
        return std::string();
    }
    unsigned const hour = static_cast<unsigned>(local.tm_hour);
    // Hour 0 becomes 12 and 13 becomes 1, while 12 stays. Five past midnight reads "12:05:00AM",
    // and noon reads "12:00:00PM".
    unsigned const clockHour = hour == 0 ? 12 : (hour > 12 ? hour - 12 : hour);
    char stamp[256];
    std::snprintf(stamp, sizeof stamp, "%s %u:%02u:%02u%s", date, clockHour, static_cast<unsigned>(local.tm_min),
                  static_cast<unsigned>(local.tm_sec), hour < 12 ? "AM" : "PM");
    return stamp;
}

} // namespace TVKSDL_PRIVATE
