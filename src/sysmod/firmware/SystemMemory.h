#pragma once

// Physical memory through "/dev/mem", read-only.

#include <cstdint>

namespace Core {
namespace SysMod {
namespace System {

class Memory {
public:
    // Copies `size` bytes of physical memory from `address` into `buffer`.
    // A range wholly inside E0000h..FFFFFh read without mapping is read with
    // seek and read; any other range is mapped (read-only, shared) from the
    // page that holds `address`. True when every byte was copied; false for
    // a null buffer, a range that wraps, a failed open, read or mapping
    // (the buffer's contents are then unspecified). A size of 0 copies
    // nothing and is true.
    static bool Read(const std::uint64_t& address, void* buffer, const std::uint64_t& size, bool useMapping);
};

}  // namespace System
}  // namespace SysMod
}  // namespace Core
