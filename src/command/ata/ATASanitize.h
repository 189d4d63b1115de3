#pragma once

// The SANITIZE DEVICE family (B4h), non-data commands sent past the command
// cache. The erase commands carry the signature values that ACS prescribes
// in their LBA registers; their flag sets the failure-mode bit (bit 4 of
// the sector count).

#include <cstdint>

#include "command/ata/ATACommand.h"

class ATASanitizeOverwrite : public ATACommand {
public:
    explicit ATASanitizeOverwrite(bool failureMode);
};

class ATASanitizeCryptoScramble : public ATACommand {
public:
    explicit ATASanitizeCryptoScramble(bool failureMode);
};

class ATASanitizeBlockErase : public ATACommand {
public:
    explicit ATASanitizeBlockErase(bool failureMode);
};

// SANITIZE STATUS EXT, also past the cache's store. The accessors read the
// result registers of the last send.
class ATAGetSanitizeStatus : public ATACommand {
public:
    ATAGetSanitizeStatus();

    // The returned sense data is in fixed format (response code 70h or 71h).
    bool isFixedFormat() const;
    // Sector count 15:8 x 256 + 7:0: the sanitize state flags (bit 15
    // completed without error, bit 14 in progress).
    std::uint16_t GetCount() const;
    // LBA mid 7:0 x 256 + LBA low 7:0: the progress indication (of 65536).
    std::uint16_t GetLBA() const;
    // The count-upper-nonzero flag: bit 6 of LBA high 15:8, where the
    // system layer puts the flags byte of fixed-format sense data.
    bool GetUpperCount() const;
};

// SANITIZE STATUS EXT with the bit that clears a failed sanitize.
class ATAClearFailedSanitize : public ATACommand {
public:
    ATAClearFailedSanitize();
};
