/*
 * Asks a SAS or SATA drive which sanitize methods it supports and how far an erase has come, and
 * decodes a controller's own erase state words. Both capability readers try the vendor page first
 * and go on to the standard commands only when ApplyVendorPage answers false, so its result
 * decides the route. The status readers each send one command and hand the raw answer to a decoder
 * that sends nothing itself. Results go straight into the caller's Capability or, through the
 * references in EraseStatus, into the caller's variables; nothing is kept between calls.
 */
#include "storage/drive/DriveSanitize.h"

#include <algorithm>
#include <initializer_list>

#include "command/ata/ATAIdentify.h"
#include "command/ata/ATAReadLogExt.h"
#include "command/ata/ATASanitize.h"
#include "command/scsi/SCSIReportSupportedOpCodes.h"
#include "command/scsi/SCSIRequestSense.h"
#include "command/scsi/ScsiInquiry.h"
#include "common/text/lcngordr.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"

namespace DriveSanitize {

namespace {

namespace PD = Interface::StorageMod::PhysicalDrive;

// The one number is used three ways: as vital product data page code, as ATA log address and as
// index into the ATA log directory.
constexpr std::uint8_t VENDOR_PAGE = 0xD0;
constexpr std::uint8_t VENDOR_PAGE_LENGTH = 0x38;
constexpr std::size_t VENDOR_PAGE_BYTES = 60;
constexpr std::uint8_t SANITIZE_OPCODE = 0x48;
constexpr std::uint8_t ONE_COMMAND_WITH_SERVICE_ACTION = 2;
constexpr std::uint8_t SUPPORTED_AS_THE_STANDARD_SAYS = 3;
constexpr unsigned SAS_TIMEOUT_SECONDS = 15;
constexpr std::size_t ERASE_STATE_HEADER_BYTES = 22;

bool byteBit(std::uint8_t byte, unsigned n)
{
    return (byte >> n & 1) != 0;
}

// Reads two bytes without a length check, so each caller must have made sure that both lie inside
// its buffer.
std::uint16_t sanitizeBigEndian16(std::uint8_t const* bytes)
{
    return static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1]);
}

// Compares contents, not pointers, because the left side is a std::string; the match is exact,
// including case.
bool isOneOf(std::string const& text, std::initializer_list<char const*> texts)
{
    return std::any_of(texts.begin(), texts.end(), [&](char const* t) { return text == t; });
}

// EraseStatus is passed by value, but its members are references, so these assignments reach the
// caller's strings and percent.
void setInProgress(EraseStatus out, std::uint16_t progress)
{
    out.status = PD::ATTR_VALUE_STATUS_ERASE_IN_PROGRESS;
    out.eraseStatus = PD::ATTR_VALUE_ERASE_STATUS_ERASING;
    out.pattern = PD::ATTR_VALUE_ERASE_PATTERN_SANITIZE_UNKNOWN;
    out.percent = PercentOf(progress);
}

// Leaves pattern and percent as the caller set them.
void setSanitizeFailed(EraseStatus out)
{
    out.status = PD::ATTR_VALUE_STATUS_ERASE_FAILED;
    out.eraseStatus = PD::ATTR_VALUE_ERASE_STATUS_SANITIZE_FAILED;
}

} // namespace

bool IsSATAInterface(std::string const& interface)
{
    return isOneOf(interface, {PD::ATTR_VALUE_INTERFACE_SATA, PD::ATTR_VALUE_INTERFACE_SATA_SSD,
                               PD::ATTR_VALUE_INTERFACE_SATA_4K, PD::ATTR_VALUE_INTERFACE_SATA_SSD_4K});
}

bool IsSASInterface(std::string const& interface)
{
    return isOneOf(interface, {PD::ATTR_VALUE_INTERFACE_SAS, PD::ATTR_VALUE_INTERFACE_SAS_SSD,
                               PD::ATTR_VALUE_INTERFACE_SAS_4K, PD::ATTR_VALUE_INTERFACE_SAS_SSD_4K});
}

// All checks come before the first write, so a refused page leaves the capability untouched for
// the caller's fallback. Overwrite and block erase share mEstimatedEraseTime: if both interface
// flags were true and both bits set, the block erase time would replace the overwrite time.
// ReadSAS and ReadSATA pass at most one of them as true.
bool ApplyVendorPage(std::uint8_t const* page, std::size_t length, bool overwriteInterface,
                     bool blockEraseInterface, Capability& capability)
{
    if (page == nullptr || length < VENDOR_PAGE_BYTES || page[3] != VENDOR_PAGE_LENGTH) {
        return false;
    }
    Capability& c = capability;
    c.mWhitelisted = true;
    if (byteBit(page[42], 3)) {
        c.mCryptoScrambleSupported = true;
        c.mCryptoScrambleEraseTime = sanitizeBigEndian16(page + 32);
        // Each method has its own unrestricted bit but there is one flag for all, so it is ORed:
        // one accepted method with the bit set is enough.
        c.mUnrestrictedSupported = c.mUnrestrictedSupported || byteBit(page[48], 0);
    }
    if (overwriteInterface && byteBit(page[42], 1)) {
        c.mOverwriteSupported = true;
        c.mEstimatedEraseTime = sanitizeBigEndian16(page + 28);
        c.mUnrestrictedSupported = c.mUnrestrictedSupported || byteBit(page[46], 0);
    }
    if (blockEraseInterface && byteBit(page[42], 2)) {
        c.mBlockEraseSupported = true;
        c.mEstimatedEraseTime = sanitizeBigEndian16(page + 30);
        c.mUnrestrictedSupported = c.mUnrestrictedSupported || byteBit(page[47], 0);
    }
    // With no method accepted this is false while the answer is still true: the page counts as
    // read, and the callers then skip their fallback.
    c.mEraseSupported = c.mCryptoScrambleSupported || c.mBlockEraseSupported || c.mOverwriteSupported;
    return true;
}

// Word 59 occupies bytes 118 and 119, low byte first, so its bits 13 to 15 are bits 5 to 7 of byte
// 119. A0h there means crypto scramble and block erase without overwrite. The flags are assigned,
// not ORed, so earlier values are replaced.
void ApplyIdentifyWord59(std::uint8_t const* identify, std::size_t length, Capability& capability)
{
    if (identify == nullptr || length < 120) {
        return;
    }
    std::uint8_t const high = identify[119];
    capability.mCryptoScrambleSupported = byteBit(high, 5);
    capability.mOverwriteSupported = byteBit(high, 6);
    capability.mBlockEraseSupported = byteBit(high, 7);
    capability.mEraseSupported =
        capability.mCryptoScrambleSupported || capability.mOverwriteSupported || capability.mBlockEraseSupported;
}

void ReadSAS(SCSIDevice& drive, std::string const& interface, Capability& capability)
{
    std::uint8_t pages[96] = {};
    SCSIReadVPDPage supported(pages, sizeof pages, 0x00);
    supported.PassThrough(true);
    supported.SetTimeout(SAS_TIMEOUT_SECONDS);
    if (supported(drive)) {
        // The page codes start after a 4-byte header, which leaves room for 92 in the buffer. The
        // drive's own length is capped to that: a reported 0100h (256) searches 92 bytes instead
        // of running past the array.
        std::size_t const listed = std::min<std::size_t>(sanitizeBigEndian16(pages + 2), 92);
        if (std::find(pages + 4, pages + 4 + listed, VENDOR_PAGE) != pages + 4 + listed) {
            _VPD_PAGE_D0 page{};
            VPDPageD0 vendor(page);
            if (vendor(drive) &&
                ApplyVendorPage(reinterpret_cast<std::uint8_t const*>(&page), sizeof page,
                                isOneOf(interface, {PD::ATTR_VALUE_INTERFACE_SAS, PD::ATTR_VALUE_INTERFACE_SAS_4K}),
                                isOneOf(interface, {PD::ATTR_VALUE_INTERFACE_SAS_SSD,
                                                    PD::ATTR_VALUE_INTERFACE_SAS_SSD_4K}),
                                capability)) {
                return;
            }
        }
    }
    // Pairs each SANITIZE service action with the flag it proves, through a pointer to member, so
    // one loop body serves all three methods.
    struct Method {
        std::uint8_t serviceAction;
        bool Capability::*flag;
    } const methods[] = {
        {0x03, &Capability::mCryptoScrambleSupported},
        {0x02, &Capability::mBlockEraseSupported},
        {0x01, &Capability::mOverwriteSupported},
    };
    for (Method const& method : methods) {
        // Declared inside the loop so that each query starts from zeros and no bytes of the
        // previous method's answer can be taken for this one's.
        std::uint8_t answer[512] = {};
        SCSIReportSupportedOpCodes opcodes(answer, sizeof answer, SANITIZE_OPCODE, method.serviceAction,
                                           ONE_COMMAND_WITH_SERVICE_ACTION);
        if (opcodes(drive) && (answer[1] & 0x07) == SUPPORTED_AS_THE_STANDARD_SAYS) {
            // This route learns no erase times; both time fields stay as they were.
            capability.mEraseSupported = true;
            capability.*method.flag = true;
            if (byteBit(answer[5], 5)) {
                capability.mUnrestrictedSupported = true;
            }
        }
    }
}

void ReadSATA(ATADevice& drive, std::string const& interface, Capability& capability)
{
    // The directory holds one 16-bit page count per log address, so the entry of log D0h (208) is
    // at bytes 416 and 417. The two are ORed because only zero or non-zero matters, whatever the
    // byte order.
    std::uint8_t directory[512] = {};
    ATAReadLogExt logDirectory(0x00, 0, 1, directory, sizeof directory);
    if (logDirectory(drive) && !logDirectory.isCommandAborted() &&
        (directory[2 * VENDOR_PAGE] | directory[2 * VENDOR_PAGE + 1]) != 0) {
        // The drive sends a whole page: offering fewer bytes would leave the
        // rest of the transfer nowhere to go.
        std::uint8_t page[512] = {};
        ATAReadLogExt vendor(VENDOR_PAGE, 0, 1, page, sizeof page);
        // Sending and the drive's verdict are checked separately, as a command can be delivered
        // and still be aborted.
        if (vendor(drive) && !vendor.isCommandAborted() &&
            ApplyVendorPage(page, VENDOR_PAGE_BYTES, interface == PD::ATTR_VALUE_INTERFACE_SATA,
                            interface == PD::ATTR_VALUE_INTERFACE_SATA_SSD, capability)) {
            return;
        }
    }
    ATAIdentify identify;
    if (identify(drive) && !identify.isCommandAborted()) {
        ApplyIdentifyWord59(identify.result().get(), ATAIdentify::DATA_BYTES, capability);
    }
    // Also reached when IDENTIFY DEVICE failed; from a cleared capability both flags are then
    // false.
    capability.mUnrestrictedSupported = capability.mEraseSupported;
}

// Rounds in integers by scaling the formula by 131072. 327 gives 130936 / 131072 = 0, while 328
// gives 131136 / 131072 = 1. The largest numerator, 13172536, fits easily in 32 bits.
unsigned short PercentOf(std::uint16_t progress)
{
    return static_cast<unsigned short>((progress * 200u + 65536u) / 131072u);
}

// Example: 328Ah has 32h in bits 8-14, so 50 percent; state 2, erasing; pattern index 4, which has
// no text of its own, so method index 1 names block erase.
void DecodeEraseStateWord(std::uint16_t word, EraseStatus out)
{
    out.percent = static_cast<unsigned short>(word >> 8 & 0x7F);
    // Set first as the default, which states 0, 6 and 7 keep.
    out.status = PD::ATTR_VALUE_STATUS_ERASE_IN_PROGRESS;
    out.eraseStatus = PD::ATTR_VALUE_ERASE_STATUS_ERASING;
    unsigned const state = word & 0x07;
    // Entry 0 is a placeholder that lets the state index the table directly; the range check below
    // keeps its null pointers from reaching the strings.
    struct State {
        char const* status;
        char const* eraseStatus;
    } static constexpr STATES[] = {
        {nullptr, nullptr},
        {PD::ATTR_VALUE_STATUS_QUEUED_FOR_ERASE, PD::ATTR_VALUE_ERASE_STATUS_QUEUED_FOR_ERASE},
        {PD::ATTR_VALUE_STATUS_ERASE_IN_PROGRESS, PD::ATTR_VALUE_ERASE_STATUS_ERASING},
        {PD::ATTR_VALUE_STATUS_ERASE_COMPLETED, PD::ATTR_VALUE_ERASE_STATUS_COMPLETED},
        {PD::ATTR_VALUE_STATUS_ERASE_FAILED, PD::ATTR_VALUE_ERASE_STATUS_FAILED},
        {PD::ATTR_VALUE_STATUS_ERASE_ABORTED, PD::ATTR_VALUE_ERASE_STATUS_ABORTED},
    };
    if (state >= 1 && state <= 5) {
        out.status = STATES[state].status;
        out.eraseStatus = STATES[state].eraseStatus;
    }
    if (state != 1 && state != 2) {
        return;
    }
    // The null slots 4 and 5 mark sanitize, where bits 3-4 choose the text instead.
    static constexpr char const* PATTERNS[] = {
        PD::ATTR_VALUE_ERASE_PATTERN_1, PD::ATTR_VALUE_ERASE_PATTERN_2,     PD::ATTR_VALUE_ERASE_PATTERN_3,
        PD::ATTR_VALUE_ERASE_PATTERN_4, nullptr,                            nullptr,
        PD::ATTR_VALUE_ERASE_PATTERN_UNMAP, PD::ATTR_VALUE_ERASE_PATTERN_2,
    };
    static constexpr char const* SANITIZE_METHODS[] = {
        PD::ATTR_VALUE_ERASE_PATTERN_CRYPTO_SCRAMBLE, PD::ATTR_VALUE_ERASE_PATTERN_BLOCK_ERASE,
        PD::ATTR_VALUE_ERASE_PATTERN_OVERWRITE, PD::ATTR_VALUE_ERASE_PATTERN_SANITIZE_UNKNOWN};
    unsigned const pattern = word >> 5 & 0x07;
    out.pattern = PATTERNS[pattern] != nullptr ? PATTERNS[pattern] : SANITIZE_METHODS[word >> 3 & 0x03];
}

bool EraseStateTableOf(std::uint8_t const* structure, std::size_t length, EraseStateTable& table)
{
    if (structure == nullptr || length < ERASE_STATE_HEADER_BYTES || ReadLittleEndianBytes(structure + 16, 4) == 0) {
        return false;
    }
    std::size_t const offset = ReadLittleEndianBytes(structure, 4);
    std::size_t const count = ReadLittleEndianBytes(structure + 8, 2);
    table.offset = offset;
    // The offset is compared first because the unsigned subtraction would wrap if it lay past the
    // end; such a table has 0 entries but is still answered with true. With length 1000, offset 24
    // and a count of 500, (1000 - 24) / 2 = 488 entries remain.
    table.entries = offset <= length ? std::min(count, (length - offset) / 2) : 0;
    return true;
}

bool EraseStateWordOf(std::uint8_t const* structure, std::size_t length, std::uint16_t number, std::uint16_t& word)
{
    EraseStateTable table;
    if (!EraseStateTableOf(structure, length, table) || number >= table.entries) {
        return false;
    }
    // The entry count was cut to whole words inside the structure, so a number below it cannot
    // read past the end. Drive 3 of a table at offset 24 is read from bytes 30 and 31.
    word = static_cast<std::uint16_t>(ReadLittleEndianBytes(structure + table.offset + 2 * std::size_t{number}, 2));
    return true;
}

void DecodeSATAStatus(SanitizeStatusRegisters const& registers, EraseStatus out)
{
    if (registers.aborted) {
        setSanitizeFailed(out);
    } else if (registers.fixedFormat) {
        // Nested rather than joined to the condition above, so that a fixed-format answer without
        // usable progress sets nothing instead of falling through to the count tests.
        if (registers.upperCount && registers.progress != 0xFFFF) {
            setInProgress(out, registers.progress);
        }
    } else if ((registers.count & 0x8000) != 0) {
        out.status = PD::ATTR_VALUE_STATUS_OK;
        out.eraseStatus = PD::ATTR_VALUE_ERASE_STATUS_COMPLETED;
    } else if ((registers.count & 0x4000) == 0) {
        // Bit 15 has been ruled out by now: a count of C000h is already completed, 4000h goes on
        // to in progress, and 0000h ends here with only eraseStatus changed.
        out.eraseStatus = PD::ATTR_VALUE_ERASE_STATUS_UNKNOWN;
    } else {
        setInProgress(out, registers.progress);
    }
}

// The 18-byte minimum covers byte 17, the last one read. The mask on byte 2 drops the flag bits
// above the sense key. Progress bytes 40h 00h give 25 percent.
void DecodeSASSense(std::uint8_t const* sense, std::size_t length, EraseStatus out)
{
    if (sense == nullptr || length < 18) {
        return;
    }
    std::uint8_t const key = sense[2] & 0x0F;
    if (key == 0x02 && sense[12] == 0x04 && sense[13] == 0x1B) {
        setInProgress(out, sanitizeBigEndian16(sense + 16));
    } else if (key == 0x03 && sense[12] == 0x31 && sense[13] == 0x03) {
        setSanitizeFailed(out);
    }
}

void ReadStatusSATA(ATADevice& drive, EraseStatus out)
{
    ATAGetSanitizeStatus status;
    // The result of the send is not used; the sense response code alone decides whether there are
    // registers to decode. 70h and 71h are fixed format, 72h and 73h descriptor format.
    status(drive);
    std::uint8_t const code = status.Request().senseResponseCode;
    if (code < 0x70 || code > 0x73) {
        return;
    }
    SanitizeStatusRegisters registers;
    registers.aborted = status.isCommandAborted();
    registers.fixedFormat = status.isFixedFormat();
    registers.upperCount = status.GetUpperCount();
    registers.count = status.GetCount();
    registers.progress = status.GetLBA();
    DecodeSATAStatus(registers, out);
}

void ReadStatusSAS(SCSIDevice& drive, EraseStatus out)
{
    // Zeroed so that bytes a short answer does not fill read as sense key 0, which matches neither
    // case in DecodeSASSense.
    std::uint8_t sense[32] = {};
    SCSIRequestSense request(sense, sizeof sense);
    if (request(drive)) {
        DecodeSASSense(sense, sizeof sense, out);
    }
}

} // namespace DriveSanitize
