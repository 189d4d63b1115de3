/*
 * Builds two fixed-size answer images by writing each field little-endian at its byte offset into
 * a zeroed buffer, so bytes that no field covers read as zero.
 */
#include "sim/controllers/DriveIdentifyAnswers.h"

#include "sim/drivers/Bytes.h"

namespace Sim {

std::vector<std::uint8_t> IdentifyPhysicalDriveImage(const DriveIdentifyFields& fields)
{
    std::vector<std::uint8_t> image(3072, 0);
    PutLE(image.data(), 2, fields.logicalBlockSize, 2);
    PutLE(image.data(), 130, fields.risStart, 8);
    PutLE(image.data(), 138, fields.risBlocks, 4);
    image[1221] = fields.externalArray;
    image[1866] = fields.sanitizeSupport;
    PutLE(image.data(), 1940, fields.overwriteTime, 2);
    PutLE(image.data(), 1942, fields.blockEraseTime, 2);
    PutLE(image.data(), 1944, fields.cryptoTime, 2);
    image[2552] = fields.sanitizePolicy;
    return image;
}

std::vector<std::uint8_t> EraseProgressImage(const EraseProgress& progress)
{
    std::vector<std::uint8_t> image(1024, 0);
    PutLE(image.data(), 0, progress.tableOffset, 4);
    PutLE(image.data(), 8, progress.drives, 2);
    PutLE(image.data(), 12, image.size(), 4);  // total structure length
    PutLE(image.data(), 16, progress.fixedLength, 4);
    for (const auto& [number, word] : progress.words) {
        // With the table at 24, drive 5 lands at 24 + 2 * 5 = 34. Drive 499 fills the last two
        // bytes, 1022 and 1023; a word past the image's end is dropped, which keeps the write
        // inside the buffer.
        const std::size_t at = progress.tableOffset + 2u * number;
        if (at + 2 <= image.size()) {
            PutLE(image.data(), at, word, 2);
        }
    }
    return image;
}

}  // namespace Sim
