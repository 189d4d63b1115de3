/*
 * Turns the stored boot order into device type names and can move one device type to its front.
 * UpdateRecords loads the order bytes and the IPL table into static state, and each order byte is
 * then used as a position in that table. GetOrder and SetFirstBootDevice both load first; a change
 * rotates the bytes in memory, writes them back and drops the valid flag, so that the next call
 * reads the firmware again.
 */
#include "sysmod/firmware/BootOrder.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "sysmod/firmware/FirmwareVariables.h"
#include "sysmod/firmware/SystemMemory.h"

namespace Core {
namespace SysMod {

std::uint8_t BootOrder::m_WTJIPLTable[BootOrder::ORDER_SIZE] = {BootOrder::EMPTY_SLOT};
std::int32_t BootOrder::m_WTJIPLTableLength = BootOrder::ORDER_SIZE;
bool BootOrder::m_bootDevicesTableValid = false;
IPLTable BootOrder::m_systemIPLTable;

namespace {

constexpr const char* ORDER_VARIABLE = Interface::SysMod::IPL_ORDER_LEGACY_NAME;
constexpr char SIGNATURE[] = "$IPL";
constexpr std::size_t SIGNATURE_SIZE = 4;

const char* TypeName(std::uint8_t type)
{
    switch (type) {
    case 0: return "ATTR_VALUE_BOOT_DEVICE_ORDER_RESERVED";
    case 1: return "ATTR_VALUE_BOOT_DEVICE_ORDER_FLOPPY";
    case 2: return "ATTR_VALUE_BOOT_DEVICE_ORDER_HD";
    case 3: return "ATTR_VALUE_BOOT_DEVICE_ORDER_CDROM";
    case 4: return "ATTR_VALUE_BOOT_DEVICE_ORDER_PCMCIA";
    case 5: return "ATTR_VALUE_BOOT_DEVICE_ORDER_USB";
    case 6: return "ATTR_VALUE_BOOT_DEVICE_ORDER_PXE";
    case 16: return "ATTR_VALUE_BOOT_DEVICE_ORDER_NRVCONTROLLER";
    case 128: return "ATTR_VALUE_BOOT_DEVICE_ORDER_PXE";
    case 255: return "ATTR_VALUE_BOOT_DEVICE_ORDER_UNKNOWN_DEVICE";
    default: return "";
    }
}

}  // namespace

void IPLTable::Init()
{
    std::vector<std::uint8_t> window(WINDOW_SIZE);
    if (!System::Memory::Read(WINDOW_ADDRESS, window.data(), WINDOW_SIZE, false)) {
        return;
    }
    Decode(window.data(), window.size());
}

void IPLTable::Decode(const std::uint8_t* window, std::size_t size)
{
    if (window == nullptr || size < SIGNATURE_SIZE) {
        return;
    }
    std::size_t signature = 0;
    // The signature is sought at every byte offset, with no alignment assumed; the size test comes
    // first so that the comparison stays inside the window.
    for (;; ++signature) {
        if (signature + SIGNATURE_SIZE > size) {
            return;
        }
        if (std::memcmp(window + signature, SIGNATURE, SIGNATURE_SIZE) == 0) {
            break;
        }
    }
    for (std::size_t k = 0; k < MAX_ENTRIES; ++k) {
        // Entries start right after the four signature bytes: with the signature at 0x100, entry 0
        // is at 0x104 and entry 1 at 0x114.
        const std::size_t offset = signature + SIGNATURE_SIZE + k * ENTRY_SIZE;
        if (offset + ENTRY_SIZE > size) {
            break;
        }
        const std::uint8_t* raw = window + offset;
        const auto type = static_cast<std::uint16_t>(raw[0] | raw[1] << 8);
        if (type == 0) {
            break;
        }
        _IPL_TABLE_ENTRY entry;
        entry.deviceType = type;
        entry.bus = raw[11];
        entry.device = static_cast<std::uint8_t>(raw[10] >> 3);
        entry.function = static_cast<std::uint8_t>(raw[10] & 0x03);
        // Only the low byte selects the name, so type 0x0180 is named as 128, while deviceType
        // keeps all 16 bits.
        entry.typeName = TypeName(static_cast<std::uint8_t>(type & 0xFF));
        // The description is found by a little-endian offset from the start of the window, not
        // from the entry. Text with no terminating zero runs to the window's end, and an offset
        // outside the window leaves the description empty.
        const std::size_t text = static_cast<std::size_t>(raw[8] | raw[9] << 8);
        if (text < size) {
            const void* end = std::memchr(window + text, 0, size - text);
            const std::size_t length =
                end != nullptr ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(end) - (window + text))
                               : size - text;
            entry.description = std::string(reinterpret_cast<const char*>(window + text), length);
        }
        m_entries.insert(Common::pair<std::uint64_t, _IPL_TABLE_ENTRY>(k, entry));
    }
}

IPLTable::_IPL_TABLE_ENTRY& IPLTable::operator[](std::uint64_t position)
{
    if (m_entries.empty()) {
        // Returning a reference needs a real entry even when nothing was decoded; its type name is
        // empty, so callers get an empty name and need no separate check.
        return m_entries[~std::uint64_t{0}];
    }
    const auto found = m_entries.find(position);
    if (position < m_entries.size() && found != m_entries.end()) {
        return found->second;
    }
    auto last = m_entries.end();
    --last;
    return last->second;
}

void BootOrder::UpdateRecords()
{
    if (m_bootDevicesTableValid) {
        return;
    }
    // The size goes in as the buffer's capacity and is read back as the length, which is then held
    // to 0..16 because the loops below index the array by it.
    std::int32_t size = ORDER_SIZE;
    if (Interface::SysMod::System::ReadLegacyEV(ORDER_VARIABLE, m_WTJIPLTable, size)) {
        m_WTJIPLTableLength = size < 0 ? 0 : (size > ORDER_SIZE ? ORDER_SIZE : size);
    } else {
        m_WTJIPLTableLength = 0;
    }
    m_systemIPLTable.Init();
    // Set even when the read failed, so an empty order is kept and not read again until
    // SetFirstBootDevice clears the flag.
    m_bootDevicesTableValid = true;
}

Common::list<std::string> BootOrder::GetOrder()
{
    UpdateRecords();
    Common::list<std::string> order;
    for (std::int32_t i = 0; i < m_WTJIPLTableLength; ++i) {
        if (m_WTJIPLTable[i] != EMPTY_SLOT) {
            order.push_back(std::string(m_systemIPLTable[m_WTJIPLTable[i]].typeName));
        }
    }
    return order;
}

bool BootOrder::SetFirstBootDevice(const std::string& typeName)
{
    UpdateRecords();
    for (std::int32_t i = 0; i < m_WTJIPLTableLength; ++i) {
        if (m_WTJIPLTable[i] == EMPTY_SLOT) {
            continue;
        }
        if (std::string(m_systemIPLTable[m_WTJIPLTable[i]].typeName) == typeName) {
            FixupBootRecords(i);
            std::int32_t length = m_WTJIPLTableLength;
            const bool written = Interface::SysMod::System::WriteLegacyEV(ORDER_VARIABLE, m_WTJIPLTable, length);
            // Cleared whether or not the write succeeded: the bytes in memory are already rotated,
            // and after a failed write they would differ from the stored order.
            m_bootDevicesTableValid = false;
            return written;
        }
    }
    return false;
}

void BootOrder::FixupBootRecords(std::int32_t position)
{
    if (position < 0 || position >= ORDER_SIZE) {
        return;
    }
    // Rotates only bytes 0 to `position`: for 2, 0, 1, 3 and position 2 the result is 1, 2, 0, 3.
    // Position 0 changes nothing.
    std::rotate(m_WTJIPLTable, m_WTJIPLTable + position, m_WTJIPLTable + position + 1);
}

}  // namespace SysMod
}  // namespace Core
