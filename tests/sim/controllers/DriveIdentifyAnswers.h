#pragma once

// Controller answers about one physical drive that the drive-level readers
// use: Identify Physical Drive (15h, 3072 bytes) with the block size, the
// reserved information sector's place and the sanitize fields, and the
// controller's Sense Drive Erase Progress structure (E5h, 1024 bytes),
// built by the documented byte offsets. Set them on a simulated controller
// under IdentifyPhysicalDriveKey(number) and ERASE_PROGRESS_KEY.

#include <cstdint>
#include <map>
#include <vector>

#include "sim/controllers/BmicController.h"

namespace Sim {

constexpr BmicKey ERASE_PROGRESS_KEY{0xE5, 0, 0};

// 15h for a drive number: its low byte in CDB byte 2 (the parameter's
// high byte), its high byte in CDB byte 9.
inline BmicKey IdentifyPhysicalDriveKey(std::uint16_t number)
{
    return BmicKey{0x15, static_cast<std::uint32_t>(number & 0xFF) << 24, static_cast<std::uint16_t>(number & 0xFF00)};
}

struct DriveIdentifyFields {
    std::uint16_t logicalBlockSize = 512;  // offset 2
    std::uint64_t risStart = 0;            // offset 130
    std::uint32_t risBlocks = 0;           // offset 138
    std::uint8_t externalArray = 0;        // offset 1221 (bXRBSupport)
    std::uint8_t sanitizeSupport = 0;      // offset 1866
    std::uint16_t overwriteTime = 0;       // offset 1940
    std::uint16_t blockEraseTime = 0;      // offset 1942
    std::uint16_t cryptoTime = 0;          // offset 1944
    std::uint8_t sanitizePolicy = 0;       // offset 2552
};
std::vector<std::uint8_t> IdentifyPhysicalDriveImage(const DriveIdentifyFields& fields);

// The erase progress structure: its per-drive table at `tableOffset`, one
// little-endian word per drive number up to `drives`, with the words given
// (the others 0); `fixedLength` 0 says there is no table.
struct EraseProgress {
    std::uint32_t tableOffset = 24;
    std::uint16_t drives = 128;
    std::uint32_t fixedLength = 24;
    std::map<std::uint16_t, std::uint16_t> words;
};
std::vector<std::uint8_t> EraseProgressImage(const EraseProgress& progress);

}  // namespace Sim
