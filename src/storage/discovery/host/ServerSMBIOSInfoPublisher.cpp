/*
 * Finds the machine's SMBIOS table in physical memory, or takes one handed in, and publishes
 * firmware, product and processor socket data on a server object. The default constructor looks
 * for an entry point through the EFI system table listing, or by scanning the legacy BIOS area
 * when no listing opens. The entry point gives the version and the table's address and length, and
 * the table is then copied into m_table. Lookups work on that copy and return pointers into it, so
 * it must stay unchanged while they are in use. An unset m_table means that no table was obtained,
 * which Update checks first.
 */
#include "storage/discovery/host/ServerSMBIOSInfoPublisher.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "common/text/lcngordr.h"
#include "core/tree/ModRoot.h"
#include "storage/devices/Server.h"
#include "storage/discovery/DiscoverOperation.h"
#include "storage/vocabulary/ServerVocabulary.h"
#include "sysmod/Platform.h"
#include "sysmod/firmware/SystemMemory.h"

namespace {

namespace ServerNames = Interface::StorageMod::Server;

constexpr char const* SYSTEM_TABLE_LISTINGS[] = {"/sys/firmware/efi/systab", "/proc/efi/systab"};
constexpr std::uint64_t LEGACY_AREA = 0xF0000;
constexpr std::size_t LEGACY_AREA_BYTES = 0x10000;
// The last offset at which a whole 32-byte entry point still fits: 0xFFE0 + 32 = 0x10000.
constexpr std::size_t LAST_ENTRY_POINT = 0xFFE0;
constexpr std::size_t ENTRY_POINT_BYTES = 32;
// Type, length and a two-byte handle; the length byte at offset 1 counts this header too.
constexpr std::size_t HEADER_BYTES = 4;

bool startsWith(std::uint8_t const* bytes, char const* anchor)
{
    return std::memcmp(bytes, anchor, std::strlen(anchor)) == 0;
}

// The offset just past the string set that starts at `from`, or 0 when it
// does not end inside `length`.
std::size_t stringSetEnd(std::uint8_t const* table, std::size_t length, std::size_t from)
{
    // Two NULs in a row close the set. A structure without strings has just those two, giving from
    // + 2, so a found end is never 0 and 0 is free to mean failure.
    for (std::size_t at = from; at + 1 < length; ++at) {
        if (table[at] == 0 && table[at + 1] == 0) {
            return at + 2;
        }
    }
    return 0;
}

void publishServer(Core::AttributeSubscriber& target, char const* name, std::string const& text)
{
    Operations::publishNonEmpty(target, name, Core::AttributeValue(text));
}

} // namespace

// The first listing that opens settles the route. The legacy area is scanned only when neither
// opens, not when a listing names no usable entry point.
ServerSMBIOSInfoPublisher::ServerSMBIOSInfoPublisher()
{
    Core::SysMod::Platform& platform = Core::SysMod::Platform::Current();
    for (char const* path : SYSTEM_TABLE_LISTINGS) {
        if (std::FILE* listing = platform.OpenStream(path, "r")) {
            locateThroughSystemTable(listing);
            std::fclose(listing);
            return;
        }
    }
    scanLegacyArea();
}

ServerSMBIOSInfoPublisher::ServerSMBIOSInfoPublisher(std::vector<std::uint8_t> table, std::uint8_t major,
                                                     std::uint8_t minor)
    : m_major(major), m_minor(minor)
{
    m_length = static_cast<std::uint32_t>(std::min<std::size_t>(table.size(), MAX_TABLE_BYTES));
    // The buffer may be padded with zeros up to MIN_BUFFER_BYTES, or cut at MAX_TABLE_BYTES.
    // m_length counts only real table bytes, and the walks are bounded by it rather than by the
    // buffer size.
    table.resize(std::max<std::size_t>(m_length, MIN_BUFFER_BYTES));
    m_table = std::move(table);
}

std::string ServerSMBIOSInfoPublisher::version() const
{
    return std::to_string(m_major) + "." + std::to_string(m_minor);
}

void ServerSMBIOSInfoPublisher::locateThroughSystemTable(std::FILE* listing)
{
    char line[63];
    while (std::fgets(line, sizeof line, listing) != nullptr) {
        char const* equals = std::strchr(line, '=');
        if (equals == nullptr) {
            continue;
        }
        std::string const key(line, static_cast<std::size_t>(equals - line));
        // The first line with either key ends the search, whether or not its entry point can be
        // read.
        if (key == "SMBIOS3" || key == "SMBIOS") {
            std::uint8_t entry[ENTRY_POINT_BYTES] = {};
            // Base 0 lets the 0x prefix select hexadecimal, and parsing stops at the line's end.
            std::uint64_t const address = std::strtoull(equals + 1, nullptr, 0);
            if (Core::SysMod::System::Memory::Read(address, entry, sizeof entry, true)) {
                readFromEntryPoint(entry);
            }
            return;
        }
    }
}

void ServerSMBIOSInfoPublisher::scanLegacyArea()
{
    std::vector<std::uint8_t> area(LEGACY_AREA_BYTES);
    if (!Core::SysMod::System::Memory::Read(LEGACY_AREA, area.data(), area.size(), false)) {
        return;
    }
    // A complete pass for the 64-bit entry point comes first, so it wins over a 32-bit one at a
    // lower address. Entry points lie on 16-byte boundaries, hence the step.
    for (std::size_t at = 0; at <= LAST_ENTRY_POINT; at += 16) {
        if (startsWith(&area[at], "_SM3_") && readFromEntryPoint(&area[at])) {
            return;
        }
    }
    for (std::size_t at = 0; at + 16 <= LEGACY_AREA_BYTES; at += 16) {
        // A 32-bit entry point carries this anchor 16 bytes after its own start, so its "_SM_" has
        // been tried one step earlier. Reaching this one means that the attempt failed or that
        // there was no "_SM_", and the scan ends.
        if (startsWith(&area[at], "_DMI_")) {
            return;
        }
        // The offset is tested first, since readFromEntryPoint reads fields beyond the anchor and
        // needs the whole entry inside the area.
        if (at <= LAST_ENTRY_POINT && startsWith(&area[at], "_SM_") && readFromEntryPoint(&area[at])) {
            return;
        }
    }
}

// The entry must hold 32 readable bytes. The version is stored before the table is read, so it may
// be set while m_table is not; true means that the table was read too.
bool ServerSMBIOSInfoPublisher::readFromEntryPoint(std::uint8_t const* entry)
{
    if (startsWith(entry, "_SM3_")) {
        m_major = entry[0x07];
        m_minor = entry[0x08];
        // The 64-bit form has an eight-byte address at 0x10 and a four-byte length at 0x0C; the
        // "_SM_" form below has four bytes at 0x18 and two at 0x16.
        return readTable(ReadLittleEndianBytes(entry + 0x10, 8), ReadLittleEndianBytes(entry + 0x0C, 4));
    }
    if (startsWith(entry, "_SM_")) {
        m_major = entry[0x06];
        m_minor = entry[0x07];
        return readTable(ReadLittleEndianBytes(entry + 0x18, 4), ReadLittleEndianBytes(entry + 0x16, 2));
    }
    return false;
}

// Members change only after the whole read succeeds, so a failed attempt leaves no partial table
// and the legacy scan can try another entry point.
bool ServerSMBIOSInfoPublisher::readTable(std::uint64_t address, std::uint64_t length)
{
    if (length > MAX_TABLE_BYTES) {
        return false;
    }
    std::vector<std::uint8_t> table(std::max<std::uint64_t>(length, MIN_BUFFER_BYTES));
    if (!Core::SysMod::System::Memory::Read(address, table.data(), length, true)) {
        return false;
    }
    m_table = std::move(table);
    m_length = static_cast<std::uint32_t>(length);
    return true;
}

// The cursor is the offset of the last match plus one, which leaves 0 to mean the start. A match
// at offset 0 sets it to 1; the next call begins at that structure, and 1 > 1 fails, so the walk
// moves on. When nothing more matches, the result is null and the cursor returns to 0.
unsigned char* ServerSMBIOSInfoPublisher::FindTableEntry(int type, unsigned long long& cursor)
{
    if (m_table) {
        std::uint8_t* const table = m_table->data();
        // Going on from the structure the last call returned finds what a
        // walk from the start finds (it passes the same structures), and
        // keeps a whole walk linear in the table's length: a table full of
        // tiny structures of one type would otherwise take hours.
        std::size_t at = cursor != 0 && cursor == m_lastCursor ? cursor - 1 : 0;
        // Both the header and the length the structure states must fit in the real table bytes
        // before its strings are looked for.
        while (at + HEADER_BYTES <= m_length && at + table[at + 1] <= m_length) {
            std::size_t const next = stringSetEnd(table, m_length, at + table[at + 1]);
            // A structure whose strings do not end inside the table stops the walk and is not
            // returned, even if its type matches.
            if (next == 0) {
                break;
            }
            if (table[at] == type && at + 1 > cursor) {
                cursor = at + 1;
                m_lastCursor = cursor;
                return table + at;
            }
            at = next;
        }
    }
    cursor = 0;
    return nullptr;
}

std::string ServerSMBIOSInfoPublisher::GetStringByIndex(int number, unsigned char const* set) const
{
    // Strings are numbered from 1, and number 0 means that the field has none. The range test also
    // covers a set that would start right at the table's end.
    if (!m_table || number <= 0 || set < m_table->data() || set >= m_table->data() + m_length) {
        return "";
    }
    auto const* const end = reinterpret_cast<char const*>(m_table->data() + m_length);
    auto const* text = reinterpret_cast<char const*>(set);
    // An empty string ends the set. With "A", "B" and the closing NUL, number 2 gives "B" and
    // number 3 gives "".
    for (int k = 1; text < end && *text != '\0'; ++k) {
        char const* const stop = std::find(text, end, '\0');
        if (k == number) {
            return std::string(text, stop);
        }
        text = stop + 1;
    }
    return "";
}

std::optional<std::uint8_t> ServerSMBIOSInfoPublisher::StructureByte(unsigned char const* structure,
                                                                       std::size_t offset)
{
    // Structures differ in length, and a field past the stated length would be read from the
    // strings. Offset 0x19 thus needs a length of at least 0x1A.
    if (offset + 1 > structure[1]) {
        return std::nullopt;
    }
    return structure[offset];
}

std::optional<std::uint16_t> ServerSMBIOSInfoPublisher::StructureWord(unsigned char const* structure,
                                                                        std::size_t offset)
{
    if (offset + 2 > structure[1]) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(ReadLittleEndianBytes(structure + offset, 2));
}

std::string ServerSMBIOSInfoPublisher::StructureString(unsigned char const* structure, std::size_t offset) const
{
    std::optional<std::uint8_t> const number = StructureByte(structure, offset);
    // The string set begins right after the formatted part, whose size is the structure's length
    // byte. An absent field gives an empty text, as number 0 does.
    return number ? GetStringByIndex(*number, structure + structure[1]) : "";
}

// Takes over the server: without a table it is deleted, otherwise it is handed to root. After
// false the caller cannot tell from the result which happened, so the pointer must not be used
// further.
bool ServerSMBIOSInfoPublisher::Update(Schema::Server* server, Schema::ModRoot& root)
{
    if (!m_table) {
        delete server;
        return false;
    }
    publishServer(*server, ServerNames::ATTR_NAME_SMBIOS_VERSION, version());
    unsigned long long cursor = 0;
    unsigned char const* const bios = FindTableEntry(0, cursor);
    if (bios != nullptr) {
        publishServer(*server, ServerNames::ATTR_NAME_BIOS_VENDOR, StructureString(bios, 0x04));
        publishServer(*server, ServerNames::ATTR_NAME_BIOS_VERSION, StructureString(bios, 0x05));
        publishServer(*server, ServerNames::ATTR_NAME_BIOS_RELEASE_DATE, StructureString(bios, 0x08));
    }
    // Back to the start of the table, as a type 1 structure may stand before the type 0 one.
    cursor = 0;
    unsigned char const* const system = FindTableEntry(1, cursor);
    if (system != nullptr) {
        publishServer(*server, ServerNames::ATTR_NAME_PRODUCT_MANUFACTURER, StructureString(system, 0x04));
        std::string const product = StructureString(system, 0x05);
        publishServer(*server, ServerNames::ATTR_NAME_PRODUCT_NAME, product);
        publishServer(*server, ServerNames::ATTR_NAME_PRODUCT_VERSION, StructureString(system, 0x06));
        publishServer(*server, ServerNames::ATTR_NAME_PRODUCT_SERIAL_NUMBER, StructureString(system, 0x07));
        publishServer(*server, ServerNames::ATTR_NAME_PRODUCT_SKU, StructureString(system, 0x19));
        publishServer(*server, ServerNames::ATTR_NAME_PRODUCT_FAMILY, StructureString(system, 0x1A));
        server->SetUniqueID(product);
    }
    int sockets = 0;
    cursor = 0;
    // Each type 4 structure counts as one socket; its contents are not looked at.
    while (FindTableEntry(4, cursor) != nullptr) {
        ++sockets;
    }
    if (sockets > 0) {
        publishServer(*server, ServerNames::ATTR_NAME_PROCESSOR_SOCKETS, std::to_string(sockets));
    }
    Operations::handOverChild(root, server);
    // The version or a socket count alone does not make this true; a type 0 or type 1 structure
    // must have been found.
    return bios != nullptr || system != nullptr;
}
