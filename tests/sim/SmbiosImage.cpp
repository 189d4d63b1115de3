#include "sim/SmbiosImage.h"

#include <cstring>

#include "sim/Bytes.h"

namespace Sim {

std::vector<std::uint8_t> SmbiosBytes(const SmbiosStructure& structure)
{
    std::vector<std::uint8_t> bytes = {structure.type, static_cast<std::uint8_t>(4 + structure.fields.size()),
                                       static_cast<std::uint8_t>(structure.handle),
                                       static_cast<std::uint8_t>(structure.handle >> 8)};
    bytes.insert(bytes.end(), structure.fields.begin(), structure.fields.end());
    for (const std::string& text : structure.strings) {
        bytes.insert(bytes.end(), text.begin(), text.end());
        bytes.push_back(0);
    }
    bytes.push_back(0);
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

SmbiosStructure BiosInformation(const std::string& vendor, const std::string& version, const std::string& date)
{
    SmbiosStructure bios{0, std::vector<std::uint8_t>(0x14, 0), {vendor, version, date}};
    bios.fields[0x04 - 4] = 1;
    bios.fields[0x05 - 4] = 2;
    bios.fields[0x08 - 4] = 3;
    return bios;
}

SmbiosStructure SystemInformation(const std::string& manufacturer, const std::string& product,
                                  const std::string& version, const std::string& serial, const std::string& sku,
                                  const std::string& family, bool withSkuAndFamily)
{
    SmbiosStructure system{1, std::vector<std::uint8_t>(withSkuAndFamily ? 0x1B - 4 : 0x08 - 4, 0),
                           {manufacturer, product, version, serial}};
    for (std::uint8_t i = 0; i < 4; ++i) {
        system.fields[i] = static_cast<std::uint8_t>(i + 1);
    }
    if (withSkuAndFamily) {
        system.strings.push_back(sku);
        system.strings.push_back(family);
        system.fields[0x19 - 4] = 5;
        system.fields[0x1A - 4] = 6;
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
    SmbiosStructure slot{9, std::vector<std::uint8_t>(0x11 - 4, 0), {designation}};
    slot.fields[0x04 - 4] = 1;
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
