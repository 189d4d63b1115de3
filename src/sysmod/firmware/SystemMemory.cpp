#include "sysmod/firmware/SystemMemory.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <limits>

#include "sysmod/Platform.h"

namespace Core {
namespace SysMod {
namespace System {

namespace {

constexpr char MEMORY_DEVICE[] = "/dev/mem";
constexpr std::uint64_t BIOS_AREA_START = 0xE0000;
constexpr std::uint64_t BIOS_AREA_END = 0xFFFFF;  // last byte

bool ReadAt(Platform& platform, int descriptor, std::uint64_t address, std::uint8_t* buffer, std::uint64_t size)
{
    if (platform.Seek(descriptor, static_cast<off_t>(address), SEEK_SET) != static_cast<off_t>(address)) {
        return false;
    }
    return platform.ReadFully(descriptor, buffer, static_cast<std::size_t>(size));
}

bool ReadMapped(Platform& platform, int descriptor, std::uint64_t address, std::uint8_t* buffer, std::uint64_t size)
{
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    const std::uint64_t page = pageSize > 0 ? static_cast<std::uint64_t>(pageSize) : 4096u;
    const std::uint64_t base = address - address % page;
    const std::uint64_t length = address + size - base;
    if (length > std::numeric_limits<std::size_t>::max() ||
        base > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) {
        return false;
    }
    const void* mapping = platform.MapMemory(descriptor, static_cast<std::size_t>(length), static_cast<off_t>(base));
    if (mapping == nullptr) {
        return false;
    }
    std::memcpy(buffer, static_cast<const std::uint8_t*>(mapping) + (address - base), static_cast<std::size_t>(size));
    platform.UnmapMemory(mapping, static_cast<std::size_t>(length));
    return true;
}

}  // namespace

bool Memory::Read(const std::uint64_t& address, void* buffer, const std::uint64_t& size, bool useMapping)
{
    if (size == 0) {
        return true;
    }
    if (buffer == nullptr || address > std::numeric_limits<std::uint64_t>::max() - (size - 1)) {
        return false;
    }
    const std::uint64_t last = address + (size - 1);
    Platform& platform = Platform::Current();
    const int descriptor = platform.Open(MEMORY_DEVICE, O_RDONLY);
    if (descriptor < 0) {
        return false;
    }
    auto* bytes = static_cast<std::uint8_t*>(buffer);
    const bool result = (!useMapping && address >= BIOS_AREA_START && last <= BIOS_AREA_END)
                            ? ReadAt(platform, descriptor, address, bytes, size)
                            : ReadMapped(platform, descriptor, address, bytes, size);
    platform.Close(descriptor);
    return result;
}

}  // namespace System
}  // namespace SysMod
}  // namespace Core
