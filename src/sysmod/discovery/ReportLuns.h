#pragma once

// The controller's extended REPORT PHYSICAL / LOGICAL LUNS lists (24-byte
// entries after an 8-byte header whose first 4 bytes hold the list length,
// big-endian), read the way discovery reads them: the header first, then the
// whole list with an exactly sized buffer.

#include <cstdint>
#include <string>
#include <vector>

namespace Interface {
namespace SysMod {
namespace Discovery {

// The controller's lists of its physical units and of its logical ones.
constexpr std::uint8_t REPORT_PHYSICAL_LUNS = 0xC3;
constexpr std::uint8_t REPORT_LOGICAL_LUNS = 0xC2;
constexpr std::size_t REPORT_LUNS_HEADER_SIZE = 8;
constexpr std::size_t REPORT_LUNS_ENTRY_SIZE = 24;
// The most list bytes read: beyond any controller's device count, and far
// from the 32-bit limit of the allocation length.
constexpr std::uint32_t REPORT_LUNS_MAX_LIST = 0x100000;

// Sends the 12-byte CDB (opcode, byte 1 = `format`, allocation length in
// bytes 6 to 9) to the device twice. True and `entries` holding n entries
// of 24 bytes, n being the entry count both answers report (at most the
// bounded list), when both requests were delivered with status GOOD (and,
// on the controller's road, a command status of success, underrun or
// overrun) and n is not 0, n being also no more than the whole entries that
// arrived. False and `entries` empty otherwise. A request that failed is
// noted against the device's node (DiscoveryFailures.h, structure
// "REPORT_PHYSICAL_LUNS" for C3h, else "REPORT_LOGICAL_LUNS"), and so is a
// list that brought fewer entries than it reports; a GOOD, whole answer
// removes that note.
bool ReadExtendedReportLuns(const std::string& deviceInfo, std::uint8_t opcode, std::uint8_t format,
                            std::vector<std::uint8_t>& entries);

}  // namespace Discovery
}  // namespace SysMod
}  // namespace Interface
