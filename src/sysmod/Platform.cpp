#include "sysmod/Platform.h"

#include <atomic>

#include "sysmod/LinuxPlatform.h"

namespace Core {
namespace SysMod {

namespace {

std::atomic<Platform*> s_installed{nullptr};

Platform& RealPlatform()
{
    static LinuxPlatform platform;
    return platform;
}

}  // namespace

Platform& Platform::Current()
{
    Platform* installed = s_installed.load(std::memory_order_acquire);
    return installed != nullptr ? *installed : RealPlatform();
}

Platform* Platform::Install(Platform* platform)
{
    return s_installed.exchange(platform, std::memory_order_acq_rel);
}

ScopedPlatform::ScopedPlatform(Platform& platform) : m_previous(Platform::Install(&platform)) {}

ScopedPlatform::~ScopedPlatform()
{
    Platform::Install(m_previous);
}

}  // namespace SysMod
}  // namespace Core
