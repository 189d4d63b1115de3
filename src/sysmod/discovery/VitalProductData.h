#pragma once

// Vital product data pages as discovery reads them: one INQUIRY (EVPD) of
// at most 96 bytes on a SCSI generic node (an adapter's or a volume's).

#include <cstddef>
#include <cstdint>
#include <string>

#include "sysmod/discovery/DiscoveryFailures.h"
#include "sysmod/transport/OpenDeviceNode.h"

namespace Core {
namespace SysMod {

constexpr std::uint32_t VPD_PAGE_SIZE = 96;
constexpr std::size_t VPD_PAGE_HEADER = 4;
using VitalProductDataPage = std::uint8_t[VPD_PAGE_SIZE];

// Zeroes `page`, then asks `node` for page `code` through the SCSI generic
// road with a time-out of 1 second. True when the command was delivered;
// on failure `lowLevelStatus`, when given, receives the handler's reason.
// `failure`, when given, receives the low-level status, the SCSI status and
// the sense bytes of a command that was not delivered or not answered GOOD
// (its structure is left to the caller), and is left alone otherwise;
// `answeredGood`, when given, says whether the answer was GOOD.
bool InquiryVitalProductData(const OpenDeviceNode& node, std::uint8_t code, VitalProductDataPage& page,
                             std::uint32_t* lowLevelStatus = nullptr,
                             Interface::SysMod::Discovery::DiscoveryFailure* failure = nullptr,
                             bool* answeredGood = nullptr);

// The page length byte, bounded by what the buffer holds after the header.
std::size_t VitalProductDataLength(const VitalProductDataPage& page);

// The trimmed unit serial number of a page 80h answer. False, and `serial`
// untouched, when the page length is 4 or less.
bool UnitSerialNumber(const VitalProductDataPage& page, std::string& serial);

// The addressed logical unit's NAA name in a page 83h answer, as upper-case
// hexadecimal digits: the first designator, in page order, of the binary
// code set, NAA type and logical-unit association whose identifier is 8
// bytes (NAA 2, 3 and 5: a SAS disk's, a SATA disk's through its
// translating layer) or 16 (NAA 6: a logical volume's). Designators of
// other kinds before it (a T10 vendor identification, a port's name) are
// passed over. False, and `name` untouched, when the page names none within
// its length and the buffer.
bool LogicalUnitName(const VitalProductDataPage& page, std::string& name);

}  // namespace SysMod
}  // namespace Core
