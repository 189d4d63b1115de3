/*
 * Builds the byte images that describe boxes, SEPs and expanders, and derives the addresses at
 * which those units are listed and reached. The field helpers write at fixed offsets without
 * checking the image size, so the image must have its full length first: PutBoxDetails relies on
 * its caller for that, while IdentifyPhysicalUnitImage allocates its own.
 */
#include "sim/controllers/SimulatedBoxes.h"

#include <algorithm>

#include "sim/drivers/Bytes.h"
#include "sim/targets/ScsiTarget.h"

namespace Sim {

namespace {

constexpr std::size_t IDENTIFY_PHYSICAL_DRIVE_SIZE = 3072;

// `text` in a field of `width` bytes, NUL-padded.
void PutField(std::vector<std::uint8_t>& bytes, std::size_t offset, const std::string& text, std::size_t width)
{
    // The whole field is overwritten. Longer text is cut, and text that fills the width has no
    // terminating NUL.
    for (std::size_t i = 0; i < width; ++i) {
        bytes[offset + i] = static_cast<std::uint8_t>(i < text.size() ? text[i] : '\0');
    }
}

// Up to `count` fields of `width` bytes from `offset`.
void PutFields(std::vector<std::uint8_t>& bytes, std::size_t offset, const std::vector<std::string>& texts,
               std::size_t width, std::size_t count)
{
    // Surplus texts are dropped; fields without a text keep the bytes they had.
    for (std::size_t i = 0; i < texts.size() && i < count; ++i) {
        PutField(bytes, offset + width * i, texts[i], width);
    }
}

template <class T>
void PutNumbers(std::vector<std::uint8_t>& bytes, std::size_t offset, const std::vector<T>& numbers, std::size_t count)
{
    // The element type sets the stride: 16-bit numbers {5, 300} at 341 become 05 00 2C 01.
    for (std::size_t i = 0; i < numbers.size() && i < count; ++i) {
        PutLE(bytes.data(), offset + sizeof(T) * i, numbers[i], sizeof(T));
    }
}

}  // namespace

void PutBoxDetails(std::vector<std::uint8_t>& image, const BoxDetails& box)
{
    // The last write below ends at 1276 + 72, so the image needs at least 1348 bytes.
    std::copy(box.inquiry.begin(), box.inquiry.end(), image.begin());
    PutField(image, 8, box.vendor, 8);
    PutField(image, 16, box.product, 16);
    PutField(image, 32, box.revision, 4);
    image[105] = box.physicalBox;
    image[107] = box.alarmStatus;
    image[108] = box.temperatureStatus;
    image[109] = box.validAlarmBits;
    PutLE(image.data(), 128, box.connectionFlags, 2);
    PutField(image, 214, box.physicalPort, 2);
    PutField(image, 268, box.serialNumber, 40);
    image[324] = box.sepCount;
    // The limit of 16 keeps each list off the next: 325 + 16 = 341 and 341 + 32 = 373.
    PutNumbers(image, 325, box.sepTypes, 16);
    PutNumbers(image, 341, box.sepNumbers, 16);
    PutNumbers(image, 373, box.expanderNumbers, 16);
    image[423] = box.pathPresentMap;
    image[424] = box.pathFailureMap;
    image[425] = box.activePath;
    PutFields(image, 426, box.pathPorts, 2, 8);
    PutNumbers(image, 442, box.pathBoxes, 8);
    PutLE(image.data(), 482, box.fixedStructureLength, 4);
    std::copy(box.wendle.begin(), box.wendle.end(), image.begin() + 1190);
    PutFields(image, 1210, box.longConnectorNames, 8, 8);
    image[1274] = box.activeConnectorMap;
    image[1275] = box.connectorMap;
    std::copy(box.ubm.begin(), box.ubm.end(), image.begin() + 1276);
}

std::vector<std::uint8_t> IdentifyPhysicalUnitImage(const PhysicalUnitDescription& unit)
{
    std::vector<std::uint8_t> image(IDENTIFY_PHYSICAL_DRIVE_SIZE, 0);
    PutField(image, 12, unit.vendor, 8);
    PutField(image, 20, unit.product, 16);
    PutField(image, 52, unit.serialNumber, 40);
    PutField(image, 92, unit.firmware, 8);
    PutField(image, 112, unit.physicalPort, 2);
    image[114] = unit.physicalBox;
    std::copy(unit.wwid.begin(), unit.wwid.end(), image.begin() + 142);
    image[1220] = unit.boxIndex;
    image[1736] = unit.pathPresentMap;
    image[1738] = unit.activePath;
    PutFields(image, 1739, unit.pathPorts, 2, 8);
    PutNumbers(image, 1755, unit.pathBoxes, 8);
    PutFields(image, 1951, unit.longConnectorNames, 8, 8);
    return image;
}

Lun PhysicalUnitAddress(std::uint16_t index)
{
    // The report's unit number is (byte 7 & 3Fh) * 256 + byte 6 - 256.
    const unsigned biased = index + 256u;
    Lun address{};
    address[6] = static_cast<std::uint8_t>(biased & 0xFFu);
    // Index 300 becomes 556 (22Ch), so byte 6 is 2Ch and byte 7 is 02h. Six bits are kept here, so
    // the largest index that survives is 16127.
    address[7] = static_cast<std::uint8_t>((biased >> 8) & 0x3Fu);
    return address;
}

std::array<std::uint8_t, 8> UnitAddress(const PhysicalUnitDescription& unit)
{
    // An all-zero WWID counts as not given.
    if (std::any_of(unit.wwid.begin(), unit.wwid.end(), [](std::uint8_t byte) { return byte != 0; })) {
        return unit.wwid;
    }
    // Box 1, index 2 ends in E0 01 02. Only the index's low byte goes in, so units of one box that
    // rely on this need different low bytes.
    return {0x50, 0x0C, 0x0F, 0x00, 0x00, 0xE0, unit.physicalBox, static_cast<std::uint8_t>(unit.index)};
}

void AttachUnitTargets(TargetMap& targets, const std::vector<PhysicalUnitDescription>& units)
{
    for (const PhysicalUnitDescription& unit : units) {
        // A unit without a SCSI side is skipped, but its address and identify image can still be
        // built.
        if (unit.target) {
            targets.Add(PhysicalUnitAddress(unit.index), unit.target);
        }
    }
}

}  // namespace Sim
