#include "sdl/Sleep.h"

#include "sysmod/Platform.h"

namespace TVKCOMMON {

void Sleep(std::uint32_t milliseconds)
{
    Core::SysMod::Platform::Current().Sleep(milliseconds);
}

} // namespace TVKCOMMON
