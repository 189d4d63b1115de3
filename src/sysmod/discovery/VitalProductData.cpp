/*
 * Fetches vital product data pages by INQUIRY and picks a serial number or an NAA name out of
 * them. A caller first fills a page buffer through InquiryVitalProductData, then hands it to the
 * parser that suits the page code it asked for; the parsers send nothing and do not check that
 * code. Both bound their reads with VitalProductDataLength, so a length byte that claims too much
 * cannot lead them past the buffer.
 */
#include "sysmod/discovery/VitalProductData.h"

#include <algorithm>
#include <cstring>

#include "common/text/Conversion.h"
#include "common/text/Strings.h"
#include "sysmod/transport/SCSICommandHandler.h"
#include "sysmod/transport/SendCommandEx.h"
#include "sysmod/transport/WholeAnswer.h"

namespace Core {
namespace SysMod {

namespace {

constexpr std::uint32_t VPD_TIMEOUT_SECONDS = 1;
constexpr std::uint32_t VPD_SENSE_SIZE = 32;

}  // namespace

bool InquiryVitalProductData(const OpenDeviceNode& node, std::uint8_t code, VitalProductDataPage& page,
                             std::uint32_t* lowLevelStatus, Interface::SysMod::Discovery::DiscoveryFailure* failure,
                             bool* answeredGood)
{
    std::memset(page, 0, sizeof page);
    // Byte 1 sets the EVPD bit; without it the device would answer with standard INQUIRY data and
    // not with page `code`.
    std::uint8_t cdb[6] = {0x12, 0x01, code, 0x00, VPD_PAGE_SIZE, 0x00};
    std::uint32_t dataLength = sizeof page;
    std::uint8_t sense[VPD_SENSE_SIZE] = {};
    std::uint32_t senseLength = failure != nullptr ? VPD_SENSE_SIZE : 0;
    std::uint8_t status = 0;
    SCSICommandHandler handler;
    const bool delivered =
        handler.SendSCSICommand(node, PROTOCOL_TYPE_SCSI, "", "", "", Interface::SysMod::Command::TRANSFER_TYPE_IN,
                                cdb, sizeof cdb, page, dataLength, VPD_TIMEOUT_SECONDS,
                                failure != nullptr ? sense : nullptr, senseLength, status);
    if (!delivered && lowLevelStatus != nullptr) {
        *lowLevelStatus = handler.lowLevelStatus();
    }
    // An answer shorter than its own header declares is no page: the rest
    // never came.
    const std::uint32_t received = delivered && status == 0 ? std::min(handler.transferred(), dataLength) : 0;
    const std::uint32_t needed =
        delivered && status == 0 ? WholeAnswer::ScsiAnswerNeeds(cdb, sizeof cdb, page, received, dataLength) : 0;
    // Delivery and a good answer are separate results: a command that was delivered but came back
    // with a non-zero status or too few bytes still returns true, yet fills `failure` and sets
    // `answeredGood` to false.
    const bool good = delivered && status == 0 && received >= needed;
    if (answeredGood != nullptr) {
        *answeredGood = good;
    }
    if (!good && failure != nullptr) {
        failure->lowLevelStatus = delivered ? 0 : static_cast<std::int32_t>(handler.lowLevelStatus());
        failure->commandStatus = 0;
        failure->scsiStatus = status;
        failure->sense.assign(sense, sense + std::min<std::uint32_t>(senseLength, VPD_SENSE_SIZE));
        failure->bytesReceived = received;
        failure->bytesNeeded = needed;
    }
    return delivered;
}

std::size_t VitalProductDataLength(const VitalProductDataPage& page)
{
    // A length byte of 200 gives 92, the 96 bytes of the buffer less the header.
    return std::min<std::size_t>(page[3], VPD_PAGE_SIZE - VPD_PAGE_HEADER);
}

bool UnitSerialNumber(const VitalProductDataPage& page, std::string& serial)
{
    if (page[3] <= VPD_PAGE_HEADER) {
        return false;
    }
    serial = Common::Trim(std::string(reinterpret_cast<const char*>(page + VPD_PAGE_HEADER), VitalProductDataLength(page)));
    return true;
}

bool LogicalUnitName(const VitalProductDataPage& page, std::string& name)
{
    const std::size_t end = VPD_PAGE_HEADER + VitalProductDataLength(page);
    // Each designator is a 4-byte header and `length` bytes of identifier: one at 4 with length 8
    // ends at 15, and the next starts at 16.
    for (std::size_t at = VPD_PAGE_HEADER; at + 4 <= end;) {
        const std::size_t length = page[at + 3];
        // A designator that overruns the page ends the walk, so a cut-off identifier never becomes
        // a name.
        if (at + 4 + length > end) {
            break;
        }
        const bool binary = (page[at] & 0x0F) == 0x01;
        const bool naa = (page[at + 1] & 0x0F) == 0x03;
        const bool logicalUnit = (page[at + 1] & 0x30) == 0x00;
        if (binary && naa && logicalUnit && (length == 8 || length == 16)) {
            name = Conversion::arrayToString(page + at + 4, static_cast<unsigned>(length), "");
            return true;
        }
        at += 4 + length;
    }
    return false;
}

}  // namespace SysMod
}  // namespace Core
