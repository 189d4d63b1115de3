#pragma once

// A server's SMBIOS tables for the simulated platform's physical memory:
// structures with their string sets, the structure table, the 64-bit
// ("_SM3_"), 32-bit ("_SM_") and legacy ("_DMI_") entry points, all by the
// reference layout's byte offsets, and the EFI system table listing that
// names an entry point.

#include <cstdint>
#include <string>
#include <vector>

#include "sim/platform/SimulatedPlatform.h"

namespace Sim {

struct SmbiosStructure {
    std::uint8_t type = 0;
    // The formatted area after the 4-byte header (type, length, handle):
    // byte i here is structure offset 4 + i.
    std::vector<std::uint8_t> fields;
    std::vector<std::string> strings;  // none empty: an empty string would end the set
    std::uint16_t handle = 0;
};

// The structure's bytes: header, formatted area, string set (two zero
// bytes when it has no strings).
std::vector<std::uint8_t> SmbiosBytes(const SmbiosStructure& structure);
// The structures one after the other.
std::vector<std::uint8_t> SmbiosTable(const std::vector<SmbiosStructure>& structures);

// Formatted areas of the structures discovery reads; each non-empty text
// is a string of the set, an empty one string number 0.
SmbiosStructure BiosInformation(const std::string& vendor, const std::string& version, const std::string& date);
// With `sku` and `family` the structure is the 2.4 form (1Bh bytes), else
// the 2.0 form (08h bytes).
SmbiosStructure SystemInformation(const std::string& manufacturer, const std::string& product,
                                  const std::string& version, const std::string& serial, const std::string& sku = "",
                                  const std::string& family = "", bool withSkuAndFamily = true);
SmbiosStructure ProcessorInformation();
// A 2.6 system slot (11h bytes): designation, type, current usage, id,
// segment, bus, device/function.
SmbiosStructure SystemSlot(const std::string& designation, std::uint8_t type, std::uint8_t usage, std::uint16_t id,
                           std::uint16_t segment, std::uint8_t bus, std::uint8_t deviceFunction);

// 32-byte entry points.
std::vector<std::uint8_t> EntryPoint64(std::uint64_t tableAddress, std::uint32_t maximumSize, std::uint8_t major,
                                       std::uint8_t minor);
std::vector<std::uint8_t> EntryPoint32(std::uint32_t tableAddress, std::uint16_t length, std::uint8_t major,
                                       std::uint8_t minor);
std::vector<std::uint8_t> LegacyEntryPoint(std::uint32_t tableAddress, std::uint16_t length);

// Writes the EFI system table listing ("/sys/firmware/efi/systab") with
// these lines.
void SetEfiSystemTable(SimulatedPlatform& platform, const std::vector<std::string>& lines);

}  // namespace Sim
