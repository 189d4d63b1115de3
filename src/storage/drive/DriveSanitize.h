#pragma once

// What a drive tells about sanitize (secure erase) when it is asked itself:
// the capability readers and the erase status readers that work on the
// drive's own SCSI or ATA interface, and the decoders of the answers they
// read. Sanitize (Sanitize.h) uses them for a drive behind a controller
// that lets drives be reached directly; they take any sender, so they also
// run on an operating system's own node.
//
// Every reader only reads: INQUIRY, REPORT SUPPORTED OPERATION CODES and
// REQUEST SENSE on the SCSI side, READ LOG EXT, IDENTIFY DEVICE and
// SANITIZE STATUS EXT (never with its clear-failure bit) on the ATA side.
// A failed command leaves what it would have set as it was; nothing is
// reported anywhere.

#include <cstddef>
#include <cstdint>
#include <string>

class ATADevice;
class SCSIDevice;

namespace DriveSanitize {

// Lock states, as the controller's sanitize policy reports them.
enum LockState : std::uint32_t { LOCK_NONE = 0, LOCK_FREEZE = 1, LOCK_ANTIFREEZE = 2, LOCK_UNKNOWN = 3 };

// What a drive supports. The capability readers only ever set flags and
// times; they start from a cleared capability.
struct Capability {
    bool mEraseSupported = false;          // at least one method
    bool mCryptoScrambleSupported = false;
    bool mBlockEraseSupported = false;
    bool mOverwriteSupported = false;
    bool mWhitelisted = false;             // DriveIsInWhitelist answers true at once
    bool mUnrestrictedSupported = false;   // the unrestricted (failure-mode) option
    bool mFreezeLockSupported = false;
    bool mAntiFreezeLockSupported = false;
    bool mAntiFreezeError = false;
    bool mFreezeError = false;
    std::uint32_t mLockState = LOCK_UNKNOWN;
    std::uint16_t mEstimatedEraseTime = 0;       // overwrite or block erase, as reported
    std::uint16_t mCryptoScrambleEraseTime = 0;  // as reported
};

// The four outputs of a status reader, the caller's variables. A reader
// assigns only what it determines and leaves the rest as the caller set it.
struct EraseStatus {
    std::string& status;       // ATTR_VALUE_STATUS_ text
    std::string& eraseStatus;  // ATTR_VALUE_ERASE_STATUS_ text
    std::string& pattern;      // ATTR_VALUE_ERASE_PATTERN_ text
    unsigned short& percent;   // 0..127 from the controller, 0..100 from the drive
};

// The drive interface texts (ATTR_VALUE_INTERFACE_) of each protocol: SATA,
// SATA SSD and their 4K forms; SAS, SAS SSD and their 4K forms.
bool IsSATAInterface(std::string const& interface);
bool IsSASInterface(std::string const& interface);

// --- Capability ---------------------------------------------------------------

// The vendor page D0h (60 bytes), the same whether it comes as SCSI vital
// product data or as page 0 of ATA log D0h. When `length` holds the page
// and byte 3 is 38h: sets mWhitelisted, crypto scramble (with its time and
// unrestricted bit), overwrite (with the estimated time and its bit) only
// when `overwriteInterface`, block erase (likewise) only when
// `blockEraseInterface`, then mEraseSupported from the three methods, and
// answers true. Otherwise changes nothing and answers false.
bool ApplyVendorPage(std::uint8_t const* page, std::size_t length, bool overwriteInterface,
                     bool blockEraseInterface, Capability& capability);

// Word 59 of IDENTIFY DEVICE data (512 bytes, words little-endian): bit 13
// crypto scramble, 14 overwrite, 15 block erase, and mEraseSupported from
// them. Nothing for data shorter than 120 bytes.
void ApplyIdentifyWord59(std::uint8_t const* identify, std::size_t length, Capability& capability);

// A SAS drive (`interface` its ATTR_VALUE_INTERFACE_ text): vital product
// data page 00h (96 bytes, past the cache, 15 s); when D0h is among its
// first 92 page codes and the page reads with byte 3 = 38h, the vendor page
// (overwrite for the SAS and SAS 4K interfaces, block erase for the SAS SSD
// ones) and nothing more. Otherwise REPORT SUPPORTED OPERATION CODES for
// SANITIZE (48h) with service actions 3, 2 and 1: each answered "supported
// as the standard says" (support value 3) sets mEraseSupported and crypto
// scramble, block erase or overwrite, and its AUSE bit (CDB usage byte 1
// bit 5) mUnrestrictedSupported.
void ReadSAS(SCSIDevice& drive, std::string const& interface, Capability& capability);

// A SATA drive: READ LOG EXT of the log directory; when it lists log D0h,
// page 0 of that log (read whole, its first 60 bytes used) as the vendor
// page (overwrite only for the SATA interface, block erase only for SATA
// SSD). Without the vendor page: IDENTIFY DEVICE word 59, then
// mUnrestrictedSupported = mEraseSupported. A command the drive aborts has
// not succeeded.
void ReadSATA(ATADevice& drive, std::string const& interface, Capability& capability);

// --- Erase status ---------------------------------------------------------------

// The integer part of progress / 65536 x 100 + 0.5: 8000h gives 50, FFFFh 100.
unsigned short PercentOf(std::uint16_t progress);

// A controller's erase state word: percent from bits 8-14, then by the
// state (bits 0-2) status and erase status (1 queued, 2 erasing, 3
// completed, 4 failed, 5 aborted; any other state: in progress and
// erasing), and for states 1 and 2 the pattern from bits 5-7 (and 3-4 for
// the sanitize patterns).
void DecodeEraseStateWord(std::uint16_t word, EraseStatus out);

// The per-drive table of an erase progress structure (`length` bytes,
// little-endian): one 16-bit word per drive number, from the offset the
// structure names (u32 at 0), as many as its drive count (u16 at 8) says
// and as lie wholly inside `length`. False when the structure holds no
// table (fixed structure length, u32 at 16, is 0) or is shorter than its
// 22-byte header.
struct EraseStateTable {
    std::size_t offset = 0;
    std::size_t entries = 0;
};
bool EraseStateTableOf(std::uint8_t const* structure, std::size_t length, EraseStateTable& table);

// The word of drive `number`; false when the table has no entry for it.
bool EraseStateWordOf(std::uint8_t const* structure, std::size_t length, std::uint16_t number,
                      std::uint16_t& word);

// What SANITIZE STATUS EXT returned, from its result registers.
struct SanitizeStatusRegisters {
    bool aborted = false;       // ABRT in the error register
    bool fixedFormat = false;   // the registers came as fixed-format sense
    bool upperCount = false;    // fixed format: the count's upper byte is non-zero
    std::uint16_t count = 0;    // count 15:0
    std::uint16_t progress = 0; // LBA 15:0
};

// Aborted: failed, sanitize failed (whatever the progress says; nothing is
// sent to clear the failure). Fixed format: in progress (pattern unknown,
// percent) unless the upper-count flag is clear or the progress is FFFFh,
// when nothing is set. Descriptor format: count bit 15 completed (status
// OK); else bit 14 clear only the erase status unknown; else in progress.
void DecodeSATAStatus(SanitizeStatusRegisters const& registers, EraseStatus out);

// REQUEST SENSE data in fixed format (`length` bytes): key 2 / 04h / 1Bh
// in progress with the percent from bytes 16-17; key 3 / 31h / 03h failed,
// sanitize failed (nothing is sent to leave the failure mode); anything
// else sets nothing.
void DecodeSASSense(std::uint8_t const* sense, std::size_t length, EraseStatus out);

// SANITIZE STATUS EXT sent once; decoded when the registers came back
// (sense response code 70h-73h), otherwise nothing is set.
void ReadStatusSATA(ATADevice& drive, EraseStatus out);
// REQUEST SENSE (32 bytes) sent once; decoded when it succeeded.
void ReadStatusSAS(SCSIDevice& drive, EraseStatus out);

} // namespace DriveSanitize
