/*
 * Turns raw command answers into drive attributes in one form for the drive readers. Text passes
 * through publish, which drops empty values, while the size in kilobytes goes on as a number.
 */
#include "storage/discovery/host/DriveReaderSupport.h"

#include <cstring>

#include "storage/discovery/DiscoverOperation.h"
#include "storage/vocabulary/PhysicalDriveIdentityVocabulary.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"

namespace Operations::DriveReader {

namespace PD = Interface::StorageMod::PhysicalDrive;

std::string fieldText(std::uint8_t const* data, std::size_t offset, std::size_t length)
{
    char const* text = reinterpret_cast<char const*>(data) + offset;
    // The length bounds the search, so a field that fills all its bytes without a NUL is not read
    // past its end.
    return std::string(text, ::strnlen(text, length));
}

// 1000215216 blocks of 512 bytes give 976772 * 512 + (688 * 512 >> 10) = 500107264 + 344 =
// 500107608.
std::uint64_t kilobytes(std::uint64_t count, std::uint32_t blockLength)
{
    // (q * 1024 + r) * L / 1024 = q * L + r * L / 1024, with r * L below 2^42.
    return (count >> 10) * blockLength + ((count & 1023) * blockLength >> 10);
}

void publishCapacity(Core::Device& drive, std::uint64_t count, std::uint32_t blockLength)
{
    publish(drive, PD::ATTR_NAME_TOTAL_BLOCKS, std::to_string(count));
    publishNonEmpty(drive, PD::ATTR_NAME_TOTAL_KB, Core::AttributeValue(kilobytes(count, blockLength)));
    publish(drive, PD::ATTR_NAME_BLOCK_SIZE, std::to_string(blockLength));
}

std::string withBlockLength(std::string const& interface, std::uint32_t blockLength)
{
    // Only exactly 4096 adds the mark; 512 or 8192 returns the text as it came.
    return blockLength == 4096 ? interface + "_4K" : interface;
}

void publish(Core::Device& drive, char const* name, std::string const& value)
{
    publishNonEmpty(drive, name, Core::AttributeValue(value));
}

} // namespace Operations::DriveReader
