#include "sim/SimulatedBoxes.h"

#include <algorithm>

#include "sim/Bytes.h"

namespace Sim {

namespace {

constexpr std::size_t SENSE_BUS_PARAMETERS_SIZE = 1536;
constexpr std::size_t IDENTIFY_PHYSICAL_DRIVE_SIZE = 3072;

// `text` in a field of `width` bytes, NUL-padded.
void PutField(std::vector<std::uint8_t>& bytes, std::size_t offset, const std::string& text, std::size_t width)
{
    for (std::size_t i = 0; i < width; ++i) {
        bytes[offset + i] = static_cast<std::uint8_t>(i < text.size() ? text[i] : '\0');
    }
}

// Up to `count` fields of `width` bytes from `offset`.
void PutFields(std::vector<std::uint8_t>& bytes, std::size_t offset, const std::vector<std::string>& texts,
               std::size_t width, std::size_t count)
{
    for (std::size_t i = 0; i < texts.size() && i < count; ++i) {
        PutField(bytes, offset + width * i, texts[i], width);
    }
}

template <class T>
void PutNumbers(std::vector<std::uint8_t>& bytes, std::size_t offset, const std::vector<T>& numbers, std::size_t count)
{
    for (std::size_t i = 0; i < numbers.size() && i < count; ++i) {
        PutLE(bytes.data(), offset + sizeof(T) * i, numbers[i], sizeof(T));
    }
}

void SetBit(std::vector<std::uint8_t>& bytes, std::size_t offset, std::size_t length, std::uint16_t drive)
{
    if (drive / 8u < length && offset + drive / 8u < bytes.size()) {
        bytes[offset + drive / 8u] = static_cast<std::uint8_t>(bytes[offset + drive / 8u] | (1u << (drive % 8u)));
    }
}

}  // namespace

BmicKey SenseBusParametersKey(std::uint8_t index, std::uint8_t highByte)
{
    return {SENSE_BUS_PARAMETERS, static_cast<std::uint32_t>(highByte) * 256u + index, 0};
}

BmicKey IdentifyPhysicalDriveKey(std::uint16_t index)
{
    // The unit's low byte travels in CDB byte 2, its high byte in byte 9.
    return {IDENTIFY_PHYSICAL_DRIVE, static_cast<std::uint32_t>(index & 0xFFu) << 24,
            static_cast<std::uint16_t>(index & 0xFF00u)};
}

std::vector<std::uint8_t> SenseBusParametersImage(const BoxDescription& box, std::uint16_t maxPhysicalUnits)
{
    std::vector<std::uint8_t> image(SENSE_BUS_PARAMETERS_SIZE, 0);
    PutField(image, 8, box.vendor, 8);
    PutField(image, 16, box.product, 16);
    PutField(image, 32, box.revision, 4);
    image[36] = box.inquiryValid ? 1 : 0;
    image[105] = box.physicalBox;
    image[107] = box.alarmStatus;
    image[108] = box.temperatureStatus;
    image[109] = box.validAlarmBits;
    PutLE(image.data(), 128, box.connectionFlags, 2);
    PutField(image, 214, box.physicalPort, 2);
    for (std::uint16_t drive : box.installedDrives) {
        SetBit(image, 216, 16, drive);
    }
    if (box.extendedMapOffset != 0) {
        PutLE(image.data(), 405, box.extendedMapOffset, 2);
        for (std::uint16_t drive : box.installedDrives) {
            SetBit(image, box.extendedMapOffset, (maxPhysicalUnits + 7u) / 8u, drive);
        }
    }
    image[266] = box.bayCount;
    image[267] = box.expanderCount;
    PutField(image, 268, box.serialNumber, 40);
    image[324] = box.sepCount;
    for (std::size_t i = 0; i < box.sepTypes.size() && i < 16; ++i) {
        image[325 + i] = box.sepTypes[i];
    }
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
    return image;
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
    // The controller numbers its units from 256 in address bytes 6 (low)
    // and 7 (high).
    const unsigned number = index + 256u;
    Lun address{};
    address[6] = static_cast<std::uint8_t>(number & 0xFFu);
    address[7] = static_cast<std::uint8_t>(number >> 8);
    return address;
}

LunEntry PhysicalUnitEntry(std::uint16_t index, std::uint8_t code)
{
    LunEntry entry{};
    const Lun address = PhysicalUnitAddress(index);
    std::copy(address.begin(), address.end(), entry.begin());
    entry[16] = code;
    return entry;
}

std::vector<LunEntry> BoxUnitEntries(const BoxesDescription& description)
{
    std::vector<LunEntry> entries;
    for (const PhysicalUnitDescription& sep : description.seps) {
        entries.push_back(PhysicalUnitEntry(sep.index, DEVICE_CODE_SEP));
    }
    for (const PhysicalUnitDescription& expander : description.expanders) {
        entries.push_back(PhysicalUnitEntry(expander.index, DEVICE_CODE_EXPANDER));
    }
    return entries;
}

void AnswerBoxesAsDescribed(CissController& controller, const BoxesDescription& description,
                            std::uint16_t maxPhysicalUnits)
{
    controller.SetReadData(SENSE_BUS_PARAMETERS, std::vector<std::uint8_t>(SENSE_BUS_PARAMETERS_SIZE, 0));
    for (const BoxDescription& box : description.boxes) {
        controller.SetAnswer(SenseBusParametersKey(box.index, box.highByte), SenseBusParametersImage(box, maxPhysicalUnits));
    }
    for (const std::vector<PhysicalUnitDescription>* units : {&description.seps, &description.expanders}) {
        for (const PhysicalUnitDescription& unit : *units) {
            controller.SetAnswer(IdentifyPhysicalDriveKey(unit.index), IdentifyPhysicalUnitImage(unit));
        }
    }
}

void AttachBoxTargets(TargetMap& targets, const BoxesDescription& description)
{
    for (const std::vector<PhysicalUnitDescription>* units : {&description.seps, &description.expanders}) {
        for (const PhysicalUnitDescription& unit : *units) {
            if (unit.target) {
                targets.Add(PhysicalUnitAddress(unit.index), unit.target);
            }
        }
    }
}

}  // namespace Sim
