#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "core/attributes/AttributePublisher.h"
#include "core/tree/DeviceSubscriber.h"

namespace Schema {
class ModRoot;
class Server;
} // namespace Schema

// The server's SMBIOS structure table, copied out of physical memory, and
// what server and slot discovery read from it.
//
// The table is found through the entry point that the EFI system table
// listing names ("/sys/firmware/efi/systab", else "/proc/efi/systab": the
// first line whose key is exactly SMBIOS3 or SMBIOS; a listing without one
// means no table), or, without a listing, by scanning the legacy BIOS area
// F0000h-FFFFFh on 16-byte boundaries for a 64-bit entry point ("_SM3_")
// and then a 32-bit one ("_SM_"; a "_DMI_" met first ends the scan). A table
// whose copy fails, or that is longer than MAX_TABLE_BYTES, is not taken;
// the scan then goes on. Nothing is logged.
class ServerSMBIOSInfoPublisher : public Core::AttributePublisher, public Core::DevicePublisher {
public:
    static constexpr std::uint32_t MIN_BUFFER_BYTES = 65536;
    static constexpr std::uint32_t MAX_TABLE_BYTES = 1024 * 1024;

    // Locates and copies the table.
    ServerSMBIOSInfoPublisher();
    // A publisher over a table already copied, from an entry point of that
    // SMBIOS version.
    ServerSMBIOSInfoPublisher(std::vector<std::uint8_t> table, std::uint8_t major, std::uint8_t minor);
    ~ServerSMBIOSInfoPublisher() override = default;

    bool hasTable() const { return m_table.has_value(); }
    // The bytes of the structure table copied (0 without a table).
    std::uint32_t tableLength() const { return m_length; }
    // "<major>.<minor>" of the entry point, in decimal.
    std::string version() const;

    // The first structure of `type` after the position in `cursor` (0: from
    // the start), whose position it stores in `cursor`; null, with `cursor`
    // 0, when there is none. Positions are offsets + 1, so starting from 0
    // and calling until `cursor` is 0 again visits every structure of the
    // type in table order, in time linear in the table when each call goes
    // on from the position the previous call returned. A structure, or its
    // string set, that runs past the table's end ends the walk.
    unsigned char* FindTableEntry(int type, unsigned long long& cursor);

    // String `number` (from 1) of the string set at `set`, a set inside the
    // table; "" for number 0, an empty set, a set without that many strings
    // or a pointer outside the table.
    std::string GetStringByIndex(int number, unsigned char const* set) const;
    // String of a structure FindTableEntry returned, by the string number in
    // its formatted byte `offset` ("" when the structure is shorter).
    std::string StructureString(unsigned char const* structure, std::size_t offset) const;
    // The structure's formatted byte or little-endian word at `offset`;
    // nullopt when the structure is too short to hold it.
    static std::optional<std::uint8_t> StructureByte(unsigned char const* structure, std::size_t offset);
    static std::optional<std::uint16_t> StructureWord(unsigned char const* structure, std::size_t offset);

    // Without a table: false, and the server is deleted. Otherwise publishes
    // on the server the SMBIOS version, the first BIOS information
    // structure's (type 0) vendor, version and release date, the first
    // system information structure's (type 1) manufacturer, product name,
    // version and serial number and, when the structure holds them (SMBIOS
    // 2.4 and later), SKU number and family; sets the unique id to the
    // product name; publishes the number of processor structures (type 4)
    // when there is one; hands the server to the root; and answers whether
    // a type 0 or type 1 structure was found. Empty texts are not published.
    // Takes the server over in every case.
    bool Update(Schema::Server* server, Schema::ModRoot& root);

private:
    // Copies `length` bytes of the table at `address`; false (nothing kept)
    // for a table over MAX_TABLE_BYTES or a failed copy.
    bool readTable(std::uint64_t address, std::uint64_t length);
    // From the 32 bytes of an entry point: the table, when the anchor is
    // "_SM3_" or "_SM_".
    bool readFromEntryPoint(std::uint8_t const* entry);
    void locateThroughSystemTable(std::FILE* listing);
    void scanLegacyArea();

    std::optional<std::vector<std::uint8_t>> m_table;
    std::uint32_t m_length = 0;
    std::uint8_t m_major = 0;
    std::uint8_t m_minor = 0;
    // The position FindTableEntry last returned (0: none).
    unsigned long long m_lastCursor = 0;
};
