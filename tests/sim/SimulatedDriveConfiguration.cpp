#include "sim/SimulatedDriveConfiguration.h"

#include "sim/Bytes.h"
#include "sim/SimulatedArrayController.h"

namespace Sim {

namespace {

constexpr std::size_t LOGICAL_DRIVE_CONFIG_SIZE = 1024;
constexpr std::size_t LOGICAL_DRIVE_STATUS_SIZE = 3584;
constexpr std::size_t MIRROR_PAIR_SIZE = 1536;
constexpr std::size_t BUS_PARAMETERS_SIZE = 1536;
constexpr std::size_t SPECIAL_INQUIRY_SIZE = 802;
constexpr std::size_t PHYSICAL_DRIVE_STATUS_SIZE = 3072;
constexpr std::size_t PAIRED_WORDS = 256;

// Where one drive map of a structure lies: the 16-byte member, and the u16
// member that holds the extended map's offset.
struct MapPlace {
    std::size_t big;
    std::size_t offsetMember;
};

constexpr MapPlace PRESENT{54, 162};
constexpr MapPlace NON_DISK{86, 166};
constexpr MapPlace ASSIGNMENT{98, 250};
constexpr MapPlace SPARE_ASSIGNMENT{114, 252};
constexpr MapPlace FAILURE{539, 1004};
constexpr MapPlace ACTIVE_SPARE{827, 1008};
constexpr MapPlace INSTALLED{216, 405};

std::uint32_t PhysicalUnits(const ArrayControllerDescription& description)
{
    return description.maxPhysicalUnits != 0 ? description.maxPhysicalUnits : 128u;
}

std::size_t MapLength(const ArrayControllerDescription& description)
{
    const std::uint32_t units = PhysicalUnits(description);
    return units <= 128 ? 16 : (units + 7) / 8;
}

// Sets the drives' bits of a map of `length` bytes at `position`; bits
// outside the map or the image are left out.
void PutDrives(std::vector<std::uint8_t>& image, std::size_t position, std::size_t length, const DriveNumbers& drives)
{
    for (std::uint16_t drive : drives) {
        const std::size_t byte = drive / 8u;
        if (byte < length && position + byte < image.size()) {
            image[position + byte] |= static_cast<std::uint8_t>(1u << (drive % 8u));
        }
    }
}

// The map in the 16-byte member, or at `extended` with its offset written
// into the offset member. Returns where the next extended map may go.
std::size_t PutMap(std::vector<std::uint8_t>& image, const ArrayControllerDescription& description, MapPlace place,
                   std::size_t extended, const DriveNumbers& drives)
{
    const std::size_t length = MapLength(description);
    if (PhysicalUnits(description) <= 128) {
        PutDrives(image, place.big, length, drives);
        return extended;
    }
    PutLE(image.data(), place.offsetMember, extended, 2);
    PutDrives(image, extended, length, drives);
    return extended + length;
}

}  // namespace

DriveConfiguration StandardDriveConfiguration()
{
    DriveConfiguration configuration;
    configuration.present = {0, 1, 2, 3, 4, 5, 6};
    configuration.nonDisk = {6};
    LogicalDriveDescription first;
    first.number = 0;
    first.data = {0, 1};
    first.spares = {4};
    LogicalDriveDescription second;
    second.number = 1;
    second.data = {0, 1};
    second.configurationFlags = 0x02;
    second.original = {0, 1, 5};
    second.activeSpares = {4};
    configuration.logicalDrives = {first, second};
    BoxDescription box;
    box.bays = 8;
    box.installed = {2, 3};
    configuration.boxes = {box};
    for (std::uint16_t number = 0; number <= 5; ++number) {
        configuration.devices.push_back({number, 0, 0});
        configuration.driveAnswers.push_back({number, 0x00, 512});
    }
    configuration.devices.push_back({6, 1, 0x01});
    configuration.driveAnswers.push_back({6, 0x00, 512});
    return configuration;
}

BmicKey LogicalDriveKey(std::uint8_t opcode, std::uint16_t number)
{
    return BmicKey{opcode, 0, number};
}

BmicKey PhysicalDriveKey(std::uint8_t opcode, std::uint16_t number)
{
    return BmicKey{opcode, static_cast<std::uint32_t>(number & 0xFFu) << 24,
                   static_cast<std::uint16_t>(number & 0xFF00u)};
}

BmicKey BoxKey(std::uint32_t parameter)
{
    return BmicKey{0x65, parameter, 0};
}

void PutDriveConfiguration(std::vector<std::uint8_t>& identify, const ArrayControllerDescription& description)
{
    const DriveConfiguration& drives = description.drives;
    identify[0] = drives.configuredCount.value_or(static_cast<std::uint8_t>(drives.logicalDrives.size()));
    PutLE(identify.data(), 154, drives.extendedCount, 2);
    identify[160] = drives.enclosureCount.value_or(static_cast<std::uint8_t>(drives.boxes.size()));
    const std::size_t next = PutMap(identify, description, PRESENT, EXTENDED_PRESENT_MAP, drives.present);
    PutMap(identify, description, NON_DISK, next, drives.nonDisk);
}

std::vector<std::uint8_t> LogicalDriveConfigImage(const ArrayControllerDescription& description,
                                                  const LogicalDriveDescription& drive, bool original)
{
    std::vector<std::uint8_t> image(LOGICAL_DRIVE_CONFIG_SIZE, 0);
    const DriveNumbers& data = original ? drive.original : drive.data;
    const std::uint16_t assigned =
        original ? static_cast<std::uint16_t>(data.size()) : drive.assigned.value_or(static_cast<std::uint16_t>(data.size()));
    PutLE(image.data(), 10, assigned, 2);
    image[26] = drive.moreUnitFlags;
    image[57] = drive.configurationFlags;
    image[82] = drive.layoutMajorVersion;
    const std::size_t next = PutMap(image, description, ASSIGNMENT, EXTENDED_ASSIGNMENT_MAP, data);
    PutMap(image, description, SPARE_ASSIGNMENT, next, original ? DriveNumbers{} : drive.spares);
    return image;
}

std::vector<std::uint8_t> LogicalDriveStatusImage(const ArrayControllerDescription& description,
                                                  const LogicalDriveDescription& drive)
{
    std::vector<std::uint8_t> image(LOGICAL_DRIVE_STATUS_SIZE, 0);
    image[0] = drive.unitStatus;
    const std::size_t next = PutMap(image, description, FAILURE, EXTENDED_FAILURE_MAP, drive.failed);
    PutMap(image, description, ACTIVE_SPARE, next, drive.activeSpares);
    return image;
}

std::vector<std::uint8_t> MirrorPairImage(const LogicalDriveDescription& drive)
{
    std::vector<std::uint8_t> image(MIRROR_PAIR_SIZE, 0);
    for (const auto& [index, word] : drive.pairedWords) {
        if (index < PAIRED_WORDS) {
            PutLE(image.data(), 2u * index, word, 2);
        }
    }
    return image;
}

std::vector<std::uint8_t> BusParametersImage(const ArrayControllerDescription& description, const BoxDescription& box)
{
    std::vector<std::uint8_t> image(BUS_PARAMETERS_SIZE, 0);
    image[36] = box.inquiryValid;
    image[266] = box.bays;
    image[267] = box.expanders;
    PutBoxDetails(image, box);
    PutMap(image, description, INSTALLED, EXTENDED_INSTALLED_MAP, box.installed);
    return image;
}

LunEntry PhysicalDeviceLunEntry(const PhysicalDeviceEntry& device)
{
    LunEntry entry{};
    if (device.code == 7) {
        entry[0] = static_cast<std::uint8_t>(device.number);  // external controllers: index in byte 0
    } else {
        // The report's index is (byte 7 & 3Fh) * 256 + byte 6 - 256.
        const unsigned biased = device.number + 256u;
        entry[6] = static_cast<std::uint8_t>(biased & 0xFFu);
        entry[7] = static_cast<std::uint8_t>((biased >> 8) & 0x3Fu);
    }
    entry[16] = device.code;
    entry[17] = device.flags;
    return entry;
}

void AnswerDriveConfiguration(CissController& controller, const ArrayControllerDescription& description)
{
    // Numbers and boxes not described answer zeros.
    for (std::uint8_t opcode : {0x50, 0x12, 0x55, 0x5D, 0x65, 0x92, 0x15}) {
        std::size_t size = LOGICAL_DRIVE_CONFIG_SIZE;
        switch (opcode) {
        case 0x12: size = LOGICAL_DRIVE_STATUS_SIZE; break;
        case 0x5D: size = MIRROR_PAIR_SIZE; break;
        case 0x65: size = BUS_PARAMETERS_SIZE; break;
        case 0x92: size = SPECIAL_INQUIRY_SIZE; break;
        case 0x15: size = PHYSICAL_DRIVE_STATUS_SIZE; break;
        default: break;
        }
        controller.SetReadData(opcode, std::vector<std::uint8_t>(size, 0));
    }

    const DriveConfiguration& drives = description.drives;
    for (const LogicalDriveDescription& drive : drives.logicalDrives) {
        controller.SetAnswer(LogicalDriveKey(0x50, drive.number), LogicalDriveConfigImage(description, drive));
        controller.SetAnswer(LogicalDriveKey(0x12, drive.number), LogicalDriveStatusImage(description, drive));
        controller.SetAnswer(LogicalDriveKey(0x55, drive.number), LogicalDriveConfigImage(description, drive, true));
        controller.SetAnswer(LogicalDriveKey(0x5D, drive.number), MirrorPairImage(drive));
    }
    for (const BoxDescription& box : drives.boxes) {
        controller.SetAnswer(BoxKey(box.parameter), BusParametersImage(description, box));
    }
    for (const DriveAnswers& drive : drives.driveAnswers) {
        std::vector<std::uint8_t> inquiry(SPECIAL_INQUIRY_SIZE, 0);
        inquiry[280] = drive.inquiryDeviceType;
        controller.SetAnswer(PhysicalDriveKey(0x92, drive.number), inquiry);
        std::vector<std::uint8_t> identify(PHYSICAL_DRIVE_STATUS_SIZE, 0);
        PutLE(identify.data(), 2, drive.logicalBlockSize, 2);
        controller.SetAnswer(PhysicalDriveKey(0x15, drive.number), identify);
    }
    std::vector<LunEntry> entries;
    for (const PhysicalDeviceEntry& device : drives.devices) {
        entries.push_back(PhysicalDeviceLunEntry(device));
    }
    for (const auto& [units, code] : {std::pair{&drives.seps, DEVICE_CODE_SEP}, std::pair{&drives.expanders, DEVICE_CODE_EXPANDER}}) {
        for (const PhysicalUnitDescription& unit : *units) {
            entries.push_back(PhysicalDeviceLunEntry({unit.index, code, 0}));
            controller.SetAnswer(PhysicalDriveKey(0x15, unit.index), IdentifyPhysicalUnitImage(unit));
        }
    }
    controller.SetPhysicalLuns(entries);
}

}  // namespace Sim
