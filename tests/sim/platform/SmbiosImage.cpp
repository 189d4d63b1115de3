/*
 * Builds SMBIOS tables as raw bytes for a simulated machine. The builders for single structure
 * types fill a zeroed formatted area and a string set, SmbiosTable turns a list of structures into
 * one run of bytes, and an entry point is then built from that run's address and size. Offsets are
 * written as the structure's own, so an index into the formatted area subtracts the 4-byte header.
 */
#include "sim/platform/SmbiosImage.h"

#include <cstring>

#include "sim/drivers/Bytes.h"

namespace Sim {

std::vector<std::uint8_t> SmbiosBytes(const SmbiosStructure& structure)
{
    // The length byte counts the header and the formatted area but not the strings, so at most 251
    // field bytes fit. The handle goes low byte first.
    std::vector<std::uint8_t> bytes = {structure.type, static_cast<std::uint8_t>(4 + structure.fields.size()),
                                       static_cast<std::uint8_t>(structure.handle),
                                       static_cast<std::uint8_t>(structure.handle >> 8)};
    AppendBytes(bytes, structure.fields);
    for (const std::string& text : structure.strings) {
        AppendBytes(bytes, text);
        bytes.push_back(0);
    }
    bytes.push_back(0);
    // With strings, the last one's terminator and the zero above make the closing pair. Without
    // strings a second zero is needed, or a reader would run on into the next structure.
    if (structure.strings.empty()) {
        bytes.push_back(0);
    }
    return bytes;
}

std::vector<std::uint8_t> SmbiosTable(const std::vector<SmbiosStructure>& structures)
{
    std::vector<std::uint8_t> table;
    for (const SmbiosStructure& structure : structures) {
        const std::vector<std::uint8_t> bytes = SmbiosBytes(structure);
        table.insert(table.end(), bytes.begin(), bytes.end());
    }
    return table;
}

namespace {

// Puts string `text` in the structure's set and its number at formatted
// offset `offset`; an empty text is string number 0, kept out of the set.
void PutString(SmbiosStructure& structure, std::size_t offset, const std::string& text)
{
    if (text.empty()) {
        structure.fields[offset - 4] = 0;
        return;
    }
    structure.strings.push_back(text);
    // String numbers start at 1, so the size after the push is this string's number. With an empty
    // vendor and version "2.0", the vendor gets 0 and the version gets 1.
    structure.fields[offset - 4] = static_cast<std::uint8_t>(structure.strings.size());
}

}  // namespace

SmbiosStructure BiosInformation(const std::string& vendor, const std::string& version, const std::string& date)
{
    SmbiosStructure bios{0, std::vector<std::uint8_t>(0x14, 0), {}};
    PutString(bios, 0x04, vendor);
    PutString(bios, 0x05, version);
    PutString(bios, 0x08, date);
    return bios;
}

SmbiosStructure SystemInformation(const std::string& manufacturer, const std::string& product,
                                  const std::string& version, const std::string& serial, const std::string& sku,
                                  const std::string& family, bool withSkuAndFamily)
{
    SmbiosStructure system{1, std::vector<std::uint8_t>(withSkuAndFamily ? 0x1B - 4 : 0x08 - 4, 0), {}};
    PutString(system, 0x04, manufacturer);
    PutString(system, 0x05, product);
    PutString(system, 0x06, version);
    PutString(system, 0x07, serial);
    // The short form has only four field bytes, offsets 0x04 to 0x07, so 0x19 and 0x1A exist in
    // the long form alone; in the short form sku and family are dropped.
    if (withSkuAndFamily) {
        PutString(system, 0x19, sku);
        PutString(system, 0x1A, family);
    }
    return system;
}

SmbiosStructure ProcessorInformation()
{
    return SmbiosStructure{4, std::vector<std::uint8_t>(0x1A - 4, 0), {}};
}

SmbiosStructure SystemSlot(const std::string& designation, std::uint8_t type, std::uint8_t usage, std::uint16_t id,
                           std::uint16_t segment, std::uint8_t bus, std::uint8_t deviceFunction)
{
    SmbiosStructure slot{9, std::vector<std::uint8_t>(0x11 - 4, 0), {}};
    PutString(slot, 0x04, designation);
    slot.fields[0x05 - 4] = type;
    slot.fields[0x07 - 4] = usage;
    PutLE(slot.fields.data(), 0x09 - 4, id, 2);
    PutLE(slot.fields.data(), 0x0D - 4, segment, 2);
    slot.fields[0x0F - 4] = bus;
    slot.fields[0x10 - 4] = deviceFunction;
    return slot;
}

std::vector<std::uint8_t> EntryPoint64(std::uint64_t tableAddress, std::uint32_t maximumSize, std::uint8_t major,
                                       std::uint8_t minor)
{
    std::vector<std::uint8_t> entry(32, 0);
    std::memcpy(entry.data(), "_SM3_", 5);
    // The stated length is 24 bytes; the other 8 of the 32 are zero padding.
    entry[0x06] = 0x18;
    entry[0x07] = major;
    entry[0x08] = minor;
    entry[0x0A] = 1;
    PutLE(entry.data(), 0x0C, maximumSize, 4);
    PutLE(entry.data(), 0x10, tableAddress, 8);
    return entry;
}

std::vector<std::uint8_t> EntryPoint32(std::uint32_t tableAddress, std::uint16_t length, std::uint8_t major,
                                       std::uint8_t minor)
{
    std::vector<std::uint8_t> entry(32, 0);
    std::memcpy(entry.data(), "_SM_", 4);
    entry[0x05] = 0x1F;
    entry[0x06] = major;
    entry[0x07] = minor;
    std::memcpy(entry.data() + 0x10, "_DMI_", 5);
    // 0x16 and 0x18 lie 6 and 8 bytes after the "_DMI_" anchor at 0x10, the same places
    // LegacyEntryPoint uses from its start.
    PutLE(entry.data(), 0x16, length, 2);
    PutLE(entry.data(), 0x18, tableAddress, 4);
    return entry;
}

std::vector<std::uint8_t> LegacyEntryPoint(std::uint32_t tableAddress, std::uint16_t length)
{
    std::vector<std::uint8_t> entry(16, 0);
    std::memcpy(entry.data(), "_DMI_", 5);
    PutLE(entry.data(), 0x06, length, 2);
    PutLE(entry.data(), 0x08, tableAddress, 4);
    return entry;
}

void SetEfiSystemTable(SimulatedPlatform& platform, const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    platform.Tree().AddFile("/sys/firmware/efi/systab", text);
}

}  // namespace Sim
