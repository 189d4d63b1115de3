#include "sdl/commandline/Sleep.h"

#include "sysmod/Platform.h"

namespace TVKCOMMON {

void Sleep(std::uint32_t milliseconds)
{
    Core::SysMod::Platform::Current().Sleep(milliseconds);
}

bool SleepUntilWoken(Common::Synchronization::Wakeup const& wakeup, std::uint32_t milliseconds)
{
    return Core::SysMod::Platform::Current().SleepUntilWoken(wakeup, milliseconds);
}

} // namespace TVKCOMMON
