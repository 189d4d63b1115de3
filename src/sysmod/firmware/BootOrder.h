#pragma once

// The initial-program-load (IPL) device order: a 16-byte order kept in the
// legacy ROM variable "WJTIPL", each byte the position of an entry of the
// BIOS's IPL table, which is found by its "$IPL" signature in the 64 KiB of
// physical memory at F0000h. All state is process-wide and unlocked; the
// calls come from one thread at a time. Nothing logs.

#include <cstdint>
#include <string>

#include "common/containers/List.h"
#include "common/containers/Map.h"
#include "common/text/istring.h"

namespace Core {
namespace SysMod {

class IPLTable {
public:
    struct _IPL_TABLE_ENTRY {
        std::uint16_t deviceType = 0;
        std::uint8_t bus = 0;
        std::uint8_t device = 0;
        std::uint8_t function = 0;
        Common::istring typeName;     // empty for a type the name table lacks
        Common::istring description;
    };

    static constexpr std::uint64_t WINDOW_ADDRESS = 0xF0000;
    static constexpr std::uint64_t WINDOW_SIZE = 0x10000;
    static constexpr std::size_t ENTRY_SIZE = 16;
    static constexpr std::size_t MAX_ENTRIES = 16;

    // Reads the BIOS window and decodes the entries after "$IPL" (at most
    // 16, up to the first of device type 0 or the window's end), replacing
    // those at the same positions. Leaves the table unchanged when the
    // memory cannot be read or holds no signature.
    void Init();
    std::uint64_t count() const { return m_entries.size(); }
    // The entry at `position`; a position at or past the count gives the
    // last entry; an empty table gains a default entry under position
    // FFFF...FFh and gives it.
    _IPL_TABLE_ENTRY& operator[](std::uint64_t position);
    void DebugPrint() const {}

    // Decodes a window already read (`size` bytes): what Init does after
    // the read.
    void Decode(const std::uint8_t* window, std::size_t size);

private:
    Common::map<std::uint64_t, _IPL_TABLE_ENTRY> m_entries;
};

class BootOrder {
public:
    static constexpr std::int32_t ORDER_SIZE = 16;
    static constexpr std::uint8_t EMPTY_SLOT = 255;

    // Reads "WJTIPL" (length = bytes read, at most 16; 0 when the read
    // fails) and the IPL table, unless both are valid.
    static void UpdateRecords();
    // The type names of the boot devices in IPL order; empty slots skipped.
    static Common::list<std::string> GetOrder();
    // Moves the first device of that type name (exact, case-sensitive) to
    // the front and writes the order: the write's result; false when the
    // order is empty or no device has that type name.
    static bool SetFirstBootDevice(const std::string& typeName);
    // Moves order byte `position` (0..15) to the front, the others keeping
    // their order.
    static void FixupBootRecords(std::int32_t position);
    static void DebugPrint() {}

    static std::uint8_t m_WTJIPLTable[ORDER_SIZE];
    static std::int32_t m_WTJIPLTableLength;
    static bool m_bootDevicesTableValid;
    static IPLTable m_systemIPLTable;
};

}  // namespace SysMod
}  // namespace Core
