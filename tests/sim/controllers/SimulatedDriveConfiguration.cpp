/*
 * Renders the drive side of an array controller description into the replies of the simulated
 * controller, and attaches the targets that stand behind the described units.
 * AnswerDriveConfiguration first gives a set of opcodes zero-filled data, then sets keyed images
 * for the described logical drives, boxes and physical units, and last hands over the physical LUN
 * report. The image builders share the drive map helpers, which change layout at 128 physical
 * units: up to there a map lies in its 16-byte member, above that in an extended area found
 * through an offset word. Extended areas are chained, with one helper call returning where the
 * next area may start.
 */
#include "sim/controllers/SimulatedDriveConfiguration.h"

#include <algorithm>
#include <tuple>

#include "sim/controllers/SimulatedArrayController.h"
#include "sim/controllers/SimulatedLogicalVolumes.h"
#include "sim/drivers/Bytes.h"
#include "sim/targets/DriveData.h"
#include "sim/targets/SasDrive.h"

namespace Sim {

namespace {

constexpr std::size_t IDENTIFY_LOGICAL_DRIVE_SIZE = 512;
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
    // Used up to 128 physical units.
    std::size_t big;
    // Written above 128 physical units; otherwise PutMap leaves it alone.
    std::size_t offsetMember;
};

// These two lie in the identify controller image.
constexpr MapPlace PRESENT{54, 162};
constexpr MapPlace NON_DISK{86, 166};
// These two lie in the logical drive configuration image.
constexpr MapPlace ASSIGNMENT{98, 250};
constexpr MapPlace SPARE_ASSIGNMENT{114, 252};
// These three lie in the logical drive status image.
constexpr MapPlace FAILURE{539, 1004};
constexpr MapPlace ACTIVE_SPARE{827, 1008};
constexpr MapPlace REPLACEMENT{811, 1006};
// These two lie in the bus parameters image.
constexpr MapPlace INSTALLED{216, 405};
constexpr MapPlace BUS{232, 407};

// The 32-bit form of a map: drives 0 to 31.
std::uint32_t SmallMap(const DriveNumbers& drives)
{
    std::uint32_t map = 0;
    for (std::uint16_t drive : drives) {
        // Drives from 32 up add nothing; the test also keeps the shift below the width of the
        // type, beyond which it would be undefined. Drives 0, 1 and 6 give 43h.
        map |= drive < 32 ? 1u << drive : 0u;
    }
    return map;
}

std::uint32_t PhysicalUnits(const ArrayControllerDescription& description)
{
    // A description that leaves the number at 0 counts as 128 units, the largest number that still
    // uses the 16-byte maps.
    return description.maxPhysicalUnits != 0 ? description.maxPhysicalUnits : 128u;
}

std::size_t MapLength(const ArrayControllerDescription& description)
{
    const std::uint32_t units = PhysicalUnits(description);
    // Small controllers get the full 16 bytes even with few units. Above 128 the bit count is
    // rounded up to whole bytes: 129 units need 17 bytes, 256 need 32.
    return units <= 128 ? 16 : (units + 7) / 8;
}

// Sets the drives' bits of a map of `length` bytes at `position`; bits
// outside the map or the image are left out.
void PutDrives(std::vector<std::uint8_t>& image, std::size_t position, std::size_t length, const DriveNumbers& drives)
{
    for (std::uint16_t drive : drives) {
        // Drive 10 falls in byte 1 as bit 2, value 04h. Bits are ORed in, so a drive listed twice
        // does no harm.
        const std::size_t byte = drive / 8u;
        if (byte < length && position + byte < image.size()) {
            image[position + byte] |= static_cast<std::uint8_t>(1u << (drive % 8u));
        }
    }
}

// The map in the 16-byte member, or at `extended` with its offset written
// into the offset member; a growing image is lengthened to hold it, any
// other cuts it. Returns where the next extended map may go.
std::size_t PutMap(std::vector<std::uint8_t>& image, const ArrayControllerDescription& description, MapPlace place,
                   std::size_t extended, const DriveNumbers& drives, bool grow = false)
{
    const std::size_t length = MapLength(description);
    // The extended area is not used here, so the position comes back unchanged and a chain of
    // calls stays where it began.
    if (PhysicalUnits(description) <= 128) {
        PutDrives(image, place.big, length, drives);
        return extended;
    }
    // Without growth the offset word below is still written, while drive bits past the end of the
    // image are dropped by PutDrives.
    if (grow && image.size() < extended + length) {
        image.resize(extended + length, 0);
    }
    PutLE(image.data(), place.offsetMember, extended, 2);
    PutDrives(image, extended, length, drives);
    return extended + length;
}

// A byte per drive at 843 (at most 128 units), else a word per drive at
// `extended` with its offset written at 1012, the image lengthened to hold
// them (nothing when no spare is described).
void PutSpareToReplace(std::vector<std::uint8_t>& image, const ArrayControllerDescription& description,
                       std::size_t extended, const std::map<std::uint16_t, std::uint16_t>& replaced)
{
    const std::uint32_t units = PhysicalUnits(description);
    if (units <= 128) {
        for (const auto& [spare, drive] : replaced) {
            // The byte array has 128 entries. A spare 4 standing in for drive 1 puts 1 at byte
            // 847.
            if (spare < 128) {
                image[843 + spare] = static_cast<std::uint8_t>(drive);
            }
        }
        return;
    }
    // The offset at 1012 then stays zero and the image does not grow.
    if (replaced.empty()) {
        return;
    }
    // The array has a word for each possible unit, not just for the spares described, because it
    // is indexed by the spare's number. With 256 units it takes 512 bytes, and spare 4 has its
    // word 8 bytes in.
    if (image.size() < extended + 2u * units) {
        image.resize(extended + 2u * units, 0);
    }
    PutLE(image.data(), 1012, extended, 2);
    for (const auto& [spare, drive] : replaced) {
        if (spare < units) {
            PutLE(image.data(), extended + 2u * spare, drive, 2);
        }
    }
}

// Above 128 physical units the structure states its whole length, extended
// arrays included, in the 32-bit member at `member`.
void PutTotalLength(std::vector<std::uint8_t>& image, const ArrayControllerDescription& description,
                    std::size_t member)
{
    // Reads the image's present size, so it has to run after the last step that may lengthen the
    // image.
    if (PhysicalUnits(description) > 128) {
        PutLE(image.data(), member, image.size(), 4);
    }
}

}  // namespace

// Builds a ready-made configuration with two logical drives, one box, six disks, one further
// device, a tape and an external controller. The parts refer to each other by number, so changing
// a number means changing it in the maps, device list and box as well.
DriveConfiguration StandardDriveConfiguration()
{
    DriveConfiguration configuration;
    configuration.present = {0, 1, 2, 3, 4, 5, 6};
    configuration.nonDisk = {6};
    LogicalDriveDescription first;
    first.number = 0;
    first.data = {0, 1};
    // Drive 4 is an assigned spare here but an active spare of the second logical drive, so it
    // shows up in the configuration image of the first and in the status image of the second.
    first.spares = {4};
    LogicalDriveDescription second;
    second.number = 1;
    second.data = {0, 1};
    second.configurationFlags = 0x02;
    // Differs from the data drives on purpose of the two replies: the 55h image reports drives 0,
    // 1 and 5, the 50h image 0 and 1.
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
    // Device 6 is the one also listed as non-disk. Its code 1 and flag 01h are the same values
    // that AnswerDriveConfiguration gives to tapes.
    configuration.devices.push_back({6, 1, 0x01});
    configuration.driveAnswers.push_back({6, 0x00, 512});
    // Two phys per drive: phy 0 attached to the controller at 12 Gb/s, phy 1
    // not attached.
    for (DriveAnswers& drive : configuration.driveAnswers) {
        drive.phys = {PhyAnswer{2, 0, 11, 11, 11}, PhyAnswer{}};
    }

    // Tape drive 7 in the box, an OBDR-capable drive of the house vendor.
    TapeDescription tape;
    tape.unit.index = 7;
    tape.unit.physicalPort = "1I";
    tape.unit.wwid = {0x50, 0x0C, 0xA0, 0x00, 0x0D, 0x0D, 0x00, 0x07};
    tape.bay = 4;
    tape.vendor = "NORVEL  ";
    tape.product = "Tarrow TD-9     ";
    tape.revision = "K1A0";
    tape.obdrMarker = "DR-";
    tape.serialNumber = "TP0007";
    tape.norvelVendor = "NORVEL  ";
    tape.norvelProduct = "Tarrow TD-9     ";
    tape.norvelRevision = "K1A0";
    configuration.tapes = {tape};
    // The maps are built from these lists alone, so the tape must be entered in them by hand;
    // adding it to the tapes does not set its bits.
    configuration.present.push_back(7);
    configuration.nonDisk.push_back(7);
    configuration.boxes[0].installed.push_back(7);
    configuration.boxes[0].busMap = {2, 3, 7};

    // An external array controller, unit 200, whose volumes lie in remote
    // box 2 (StandardLogicalUnits lists one).
    ExternalControllerDescription external;
    external.unit.index = 200;
    external.unit.vendor = "SIMVEND ";
    external.unit.product = "Farlow 2040     ";
    external.unit.firmware = "7.10    ";
    external.unit.physicalPort = "1E";
    external.unit.wwid = {0x50, 0x0C, 0xA0, 0x00, 0x11, 0x22, 0x33, 0xC8};
    external.unit.pathPresentMap = 0x01;
    external.unit.pathPorts = {"1E"};
    external.box = 2;
    auto target = std::make_shared<SasDrive>("SIMVEND", "Farlow 2040");
    // Device identification: the TBM address 10.20.30.40 in a vendor-specific
    // designator, the controller's own NAA name, then its enclosure's.
    std::vector<std::uint8_t> page = {0x0C, 0x83, 0, 0};
    const std::vector<std::vector<std::uint8_t>> designators = {
        {0x01, 0x00, 0x00, 20, 'S', 'I', 'M', 'V', 'E', 'N', 'D', ' ', 'T', 'B', 'M', ' ', ' ', ' ', ' ', ' ', 10, 20, 30, 40},
        {0x01, 0x03, 0x00, 8, 0x50, 0x0C, 0xA0, 0x00, 0x11, 0x22, 0x33, 0xC8},
        {0x01, 0x03, 0x00, 8, 0x50, 0x0C, 0xA0, 0x00, 0x11, 0x22, 0x33, 0xE0},
    };
    for (const std::vector<std::uint8_t>& designator : designators) {
        page.insert(page.end(), designator.begin(), designator.end());
    }
    // The length is known once the designators are in: 24 + 12 + 12 = 48 bytes after the 4-byte
    // header. Just the low length byte is filled, which holds while the designators stay below 256
    // bytes.
    page[3] = static_cast<std::uint8_t>(page.size() - 4);
    target->SetVpdPage(0x83, page);
    external.target = target;
    configuration.externalControllers = {external};
    return configuration;
}

BmicKey LogicalDriveKey(std::uint8_t opcode, std::uint16_t number)
{
    // The whole number travels in the third member, and the parameter stays 0.
    return BmicKey{opcode, 0, number};
}

BmicKey PhysicalDriveKey(std::uint8_t opcode, std::uint16_t number)
{
    // The number is split: its low byte goes to the top of the parameter, its high byte stays in
    // place in the third member. Drive 300 (012Ch) gives parameter 2C000000h and 0100h.
    return BmicKey{opcode, static_cast<std::uint32_t>(number & 0xFFu) << 24,
                   static_cast<std::uint16_t>(number & 0xFF00u)};
}

BmicKey BoxKey(std::uint32_t parameter)
{
    return BmicKey{0x65, parameter, 0};
}

BmicKey ExtendedDriveDataKey(std::uint16_t number)
{
    BmicKey key = PhysicalDriveKey(0x84, number);
    // The drive's number fills the top byte, so the low bit is free: drive 5 gives 05000001h.
    key.parameter |= 0x01u;
    return key;
}

BmicKey DriveStatisticsKey(std::uint16_t number, std::uint8_t selector)
{
    BmicKey key = PhysicalDriveKey(0xA0, number);
    // Drive 5 with selector 1 gives 05010200h. The selector has its own byte, which keeps the two
    // statistics answers of one drive under different keys.
    key.parameter |= static_cast<std::uint32_t>(selector) << 16 | 0x200u;
    return key;
}

std::vector<std::uint8_t> DriveStatisticsImage(const DriveAnswers& drive, const DriveStatistics& statistics)
{
    std::vector<std::uint8_t> image(512, 0);
    // The three texts lie back to back at 0, 20 and 28 and end where the reference time begins, so
    // they are cut to their widths first.
    PutText(image, 0, drive.serialNumber.substr(0, 20), 20);
    PutText(image, 20, drive.firmware.substr(0, 8), 8);
    PutText(image, 28, drive.model.substr(0, 40), 40);
    PutLE(image.data(), 68, statistics.referenceTime, 4);
    PutLE(image.data(), 72, statistics.sectorsRead, 8);
    PutLE(image.data(), 80, statistics.readErrorsHard, 4);
    PutLE(image.data(), 84, statistics.readErrorsRecovered, 4);
    PutLE(image.data(), 88, statistics.eccCorrected, 8);
    PutLE(image.data(), 96, statistics.sectorsWritten, 8);
    PutLE(image.data(), 104, statistics.writeErrorsHard, 4);
    PutLE(image.data(), 108, statistics.writeErrorsRecovered, 4);
    PutLE(image.data(), 112, statistics.seekCount, 8);
    PutLE(image.data(), 128, statistics.spinCycles, 4);
    PutLE(image.data(), 132, statistics.spinUpTime, 2);
    PutLE(image.data(), 146, statistics.reallocatedSectors, 4);
    PutLE(image.data(), 152, statistics.otherTimeOuts, 2);
    PutLE(image.data(), 182, statistics.hotPlugCount, 4);
    return image;
}

void PutDriveConfiguration(std::vector<std::uint8_t>& identify, const ArrayControllerDescription& description)
{
    const DriveConfiguration& drives = description.drives;
    // A given count wins over the list's size, which lets the reply state a number that differs
    // from the drives described. The default is narrowed to one byte.
    identify[0] = drives.configuredCount.value_or(static_cast<std::uint8_t>(drives.logicalDrives.size()));
    PutLE(identify.data(), 154, drives.extendedCount, 2);
    identify[53] = drives.drivesPerBus;
    identify[160] = drives.enclosureCount.value_or(static_cast<std::uint8_t>(drives.boxes.size()));
    // The non-disk map follows the present map. With 256 units a map takes 32 bytes, so the second
    // starts 32 bytes after the first. The identify image is not grown here, as its size is the
    // caller's choice.
    const std::size_t next = PutMap(identify, description, PRESENT, EXTENDED_PRESENT_MAP, drives.present);
    PutMap(identify, description, NON_DISK, next, drives.nonDisk);
    // The 32-bit maps repeat drives 0 to 31 of the maps above and are left untouched unless the
    // description asks for them.
    if (drives.smallMaps) {
        PutLE(identify.data(), 18, SmallMap(drives.present), 4);
        PutLE(identify.data(), 31, SmallMap(drives.nonDisk), 4);
    }
}

std::vector<std::uint8_t> IdentifyLogicalDriveImage(const LogicalDriveDescription& drive,
                                                    const std::array<std::uint8_t, 16>& identifier)
{
    std::vector<std::uint8_t> image(IDENTIFY_LOGICAL_DRIVE_SIZE, 0);
    image[24] = drive.biosDisableFlag;
    // The caller passes zeros for a logical drive that is not configured, so the field then reads
    // as no identifier.
    std::copy(identifier.begin(), identifier.end(), image.begin() + 102);
    return image;
}

std::vector<std::uint8_t> LogicalDriveConfigImage(const ArrayControllerDescription& description,
                                                  const LogicalDriveDescription& drive, bool original)
{
    std::vector<std::uint8_t> image(LOGICAL_DRIVE_CONFIG_SIZE, 0);
    // One builder serves both the 50h and the 55h reply; the flag chooses which set of drives the
    // image describes.
    const DriveNumbers& data = original ? drive.original : drive.data;
    // The override for the assigned count applies to the current configuration; the original one
    // reports the size of its own list.
    const std::uint16_t assigned =
        original ? static_cast<std::uint16_t>(data.size()) : drive.assigned.value_or(static_cast<std::uint16_t>(data.size()));
    PutLE(image.data(), 0, drive.signature, 4);
    PutLE(image.data(), 10, assigned, 2);
    image[26] = drive.moreUnitFlags;
    image[57] = drive.configurationFlags;
    // In the original configuration these fields stay zero. Blocks per drive and data offset are
    // written in two widths, four bytes at 78 and 66 and eight bytes at 242 and 234, and the pairs
    // must be kept in step.
    if (!original) {
        image[6] = drive.distributionMode;
        PutLE(image.data(), 12, drive.faultToleranceMode, 2);
        PutLE(image.data(), 14, drive.drivesForFaultTolerance, 2);
        PutLE(image.data(), 78, drive.blocksPerDrive, 4);
        PutLE(image.data(), 242, drive.blocksPerDrive, 8);
        PutLE(image.data(), 66, drive.dataOffset, 4);
        PutLE(image.data(), 234, drive.dataOffset, 8);
        image[88] = drive.alignExponent;
    }
    image[82] = drive.layoutMajorVersion;
    const std::size_t next = PutMap(image, description, ASSIGNMENT, EXTENDED_ASSIGNMENT_MAP, data, true);
    // Called for the original configuration too, with no drives: above 128 units the spare map
    // still gets its area and offset word, filled with zeros.
    PutMap(image, description, SPARE_ASSIGNMENT, next, original ? DriveNumbers{} : drive.spares, true);
    // Must follow both maps, since either may have lengthened the image.
    PutTotalLength(image, description, 256);
    return image;
}

std::vector<std::uint8_t> LogicalDriveStatusImage(const ArrayControllerDescription& description,
                                                  const LogicalDriveDescription& drive)
{
    std::vector<std::uint8_t> image(LOGICAL_DRIVE_STATUS_SIZE, 0);
    image[0] = drive.unitStatus;
    PutLE(image.data(), 421, drive.blocksLeft, 4);
    PutLE(image.data(), 988, drive.bigBlocksLeft, 8);
    image[1027] = drive.redundantCablingFlags;
    // FFFFh stands for no drive being rebuilt.
    const std::uint16_t rebuilding = drive.rebuilding.value_or(0xFFFF);
    // The byte and the word at 1002 share the number. Drive 10 gives byte 10 and word FFFFh, drive
    // 300 gives byte 255 and word 300, and with no rebuild both hold their filler, 255 and FFFFh.
    image[987] = static_cast<std::uint8_t>(rebuilding < 255 ? rebuilding : 255);
    PutLE(image.data(), 1002, rebuilding < 255 ? 0xFFFF : rebuilding, 2);
    // The order of these calls fixes the layout of the extended area. With 256 units the three
    // maps take 32 bytes apiece, so the spare words start 96 bytes after the failure map.
    std::size_t next = PutMap(image, description, FAILURE, EXTENDED_FAILURE_MAP, drive.failed, true);
    next = PutMap(image, description, ACTIVE_SPARE, next, drive.activeSpares, true);
    next = PutMap(image, description, REPLACEMENT, next, drive.replacement, true);
    PutSpareToReplace(image, description, next, drive.spareToReplace);
    // Comes last because the spare words may have been the final growth.
    PutTotalLength(image, description, 1020);
    return image;
}

std::vector<std::uint8_t> MirrorPairImage(const ArrayControllerDescription& description,
                                          const LogicalDriveDescription& drive)
{
    std::vector<std::uint8_t> image(MIRROR_PAIR_SIZE, 0);
    PutLE(image.data(), 514, drive.maximumPairedDrives, 2);
    const std::uint32_t units = PhysicalUnits(description);
    if (units > 128) {
        // Every drive's word behind the fixed part.
        PutLE(image.data(), 512, MIRROR_PAIR_SIZE, 2);
        image.resize(MIRROR_PAIR_SIZE + 2u * units, 0);
        for (const auto& [index, word] : drive.pairedWords) {
            if (index < units) {
                PutLE(image.data(), MIRROR_PAIR_SIZE + 2u * index, word, 2);
            }
        }
        PutTotalLength(image, description, 516);
    }
    // Runs for both layouts, so the first 256 words also appear in the fixed part when there is an
    // extended array. Words of higher drives are left out here, as they would overwrite the
    // members from 512 on.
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
    // The image keeps its 1536 bytes, since growth is not requested: extended map bits beyond that
    // are dropped.
    const std::size_t next = PutMap(image, description, INSTALLED, EXTENDED_INSTALLED_MAP, box.installed);
    PutMap(image, description, BUS, next, box.busMap);
    if (description.drives.smallMaps) {
        PutLE(image.data(), 37, SmallMap(box.installed), 4);
        PutLE(image.data(), 200, SmallMap(box.busMap), 4);
    }
    return image;
}

LunEntry PhysicalDeviceLunEntry(const PhysicalDeviceEntry& device, const std::array<std::uint8_t, 8>& name)
{
    LunEntry entry{};
    // Bytes 0 to 7 hold the unit's address, 8 to 15 its name.
    std::copy(name.begin(), name.end(), entry.begin() + 8);
    if (device.code == 7) {
        // Byte 3, the remote box, is left zero here and filled in by the callers that know it.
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

std::vector<std::uint8_t> PhysicalDriveIdentifyImage(const DriveAnswers& drive)
{
    std::vector<std::uint8_t> identify(PHYSICAL_DRIVE_STATUS_SIZE, 0);
    PutLE(identify.data(), 2, drive.logicalBlockSize, 2);
    // Fills the capacity, texts, location, path and phy fields, while the lines around it write
    // the remaining ones.
    PutDrivePhys(identify, drive);
    PutLE(identify.data(), 8, drive.reservedBlocks, 4);
    identify[102] = drive.lastFailureReason;
    PutLE(identify.data(), 130, drive.risStart, 8);
    PutLE(identify.data(), 138, drive.risBlocks, 4);
    PutLE(identify.data(), 1222, drive.extraDeviceFlags, 2);
    identify[1792] = drive.currentTemperature;
    identify[1793] = drive.temperatureThreshold;
    identify[1794] = drive.maximumTemperature;
    std::copy(drive.wwid.begin(), drive.wwid.end(), identify.begin() + 142);
    PutLE(identify.data(), 1858, drive.powerOnHours, 2);
    PutLE(identify.data(), 1860, drive.percentEnduranceUsed, 2);
    identify[1795] = drive.blockExponent;
    identify[1946] = drive.connectorMode;
    std::copy(drive.connectorInfo.begin(), drive.connectorInfo.end(), identify.begin() + 1947);
    PutLE(identify.data(), 2554, drive.featureFlags, 4);
    // Tells the reader that extended data exist. AnswerDriveConfiguration sets the extended answer
    // from the same optional, so flag and answer agree.
    identify[2608] = drive.extendedData ? 1 : 0;
    return identify;
}

void PutDrivePhys(std::vector<std::uint8_t>& identify, const DriveAnswers& drive)
{
    // The low 32 bits of the block count; the whole count goes to 122 below. A drive of 100000001h
    // blocks shows 1 here.
    PutLE(identify.data(), 4, drive.totalBlocks & 0xFFFFFFFFu, 4);
    // Empty texts stay zeros, as the drive had none.
    for (const auto& [offset, text, width] : {std::tuple{12, &drive.model, 40}, std::tuple{52, &drive.serialNumber, 40},
                                              std::tuple{92, &drive.firmware, 8}, std::tuple{112, &drive.physicalPort, 2}}) {
        if (!text->empty()) {
            PutText(identify, static_cast<std::size_t>(offset), *text, static_cast<std::size_t>(width));
        }
    }
    identify[103] = drive.deviceFlags;
    identify[114] = drive.physicalBox;
    identify[115] = drive.physicalBay;
    identify[1736] = drive.pathPresentMap;
    identify[1737] = drive.pathFailureMap;
    PutLE(identify.data(), 116, drive.rpm, 4);
    PutLE(identify.data(), 122, drive.totalBlocks, 8);
    identify[120] = drive.deviceType;
    // The count can be given apart from the list, so the reply may state more or fewer phys than
    // it has entries for.
    PutLE(identify.data(), 194, drive.phyCount.value_or(static_cast<std::uint16_t>(drive.phys.size())), 2);
    // The arrays have 256 entries, and the one at 2031 ends exactly where the one at 2287 begins,
    // so a longer list is cut. Phy 1 lands at 197, 710, 1225, 2032 and 2288; the second array is
    // made of words, hence the doubled step.
    for (std::size_t n = 0; n < std::min<std::size_t>(drive.phys.size(), 256); ++n) {
        const PhyAnswer& phy = drive.phys[n];
        identify[196 + n] = phy.attachedType;
        PutLE(identify.data(), 708 + 2 * n, phy.attachedIndex, 2);
        identify[1224 + n] = phy.negotiated;
        identify[2031 + n] = phy.maximum;
        identify[2287 + n] = phy.physical;
    }
}

void AnswerDriveConfiguration(CissController& controller, const ArrayControllerDescription& description)
{
    // Numbers and boxes not described answer zeros.
    for (std::uint8_t opcode : {0x10, 0x50, 0x12, 0x55, 0x5D, 0x65, 0x92, 0x15}) {
        // The default is the size for 50h and 55h, the two opcodes without a case below.
        std::size_t size = LOGICAL_DRIVE_CONFIG_SIZE;
        switch (opcode) {
        case 0x10: size = IDENTIFY_LOGICAL_DRIVE_SIZE; break;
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
        // A configured logical drive's identify data carry its volume identifier.
        controller.SetAnswer(LogicalDriveKey(0x10, drive.number),
                             IdentifyLogicalDriveImage(drive, IsConfigured(drive)
                                                                  ? LogicalDriveIdentifier(description, drive)
                                                                  : std::array<std::uint8_t, 16>{}));
        controller.SetAnswer(LogicalDriveKey(0x50, drive.number), LogicalDriveConfigImage(description, drive));
        controller.SetAnswer(LogicalDriveKey(0x12, drive.number), LogicalDriveStatusImage(description, drive));
        // The same builder as for 50h, told to describe the original drives.
        controller.SetAnswer(LogicalDriveKey(0x55, drive.number), LogicalDriveConfigImage(description, drive, true));
        controller.SetAnswer(LogicalDriveKey(0x5D, drive.number), MirrorPairImage(description, drive));
    }
    for (const BoxDescription& box : drives.boxes) {
        controller.SetAnswer(BoxKey(box.parameter), BusParametersImage(description, box));
    }
    for (const DriveAnswers& drive : drives.driveAnswers) {
        std::vector<std::uint8_t> inquiry(SPECIAL_INQUIRY_SIZE, 0);
        inquiry[280] = drive.inquiryDeviceType;
        controller.SetAnswer(PhysicalDriveKey(0x92, drive.number), inquiry);
        controller.SetAnswer(PhysicalDriveKey(0x15, drive.number), PhysicalDriveIdentifyImage(drive));
        // A drive without a log gets no answer from here, not an empty one.
        if (!drive.errorLog.empty()) {
            controller.SetAnswer(PhysicalDriveKey(0xA6, drive.number), drive.errorLog);
        }
        if (drive.extendedData) {
            controller.SetAnswer(ExtendedDriveDataKey(drive.number), *drive.extendedData);
        }
        // The loop holds pointers to the optionals, which spares copying the statistics: one
        // dereference asks whether they are given, the second reaches the values. Selector 0 is
        // since factory, 1 since reset.
        for (const auto& [selector, statistics] : {std::pair{0, &drive.sinceFactory}, std::pair{1, &drive.sinceReset}}) {
            if (*statistics) {
                controller.SetAnswer(DriveStatisticsKey(drive.number, static_cast<std::uint8_t>(selector)),
                                     DriveStatisticsImage(drive, **statistics));
            }
        }
    }
    // Each entry carries its unit's world wide name: a drive's, a tape's and
    // an external controller's as its identify data give it, a SEP's or an
    // expander's its SAS address (UnitAddress).
    std::vector<LunEntry> entries;
    for (const PhysicalDeviceEntry& device : drives.devices) {
        // A device without matching drive answers is still reported, with a name of zeros.
        auto const answers = std::find_if(drives.driveAnswers.begin(), drives.driveAnswers.end(),
                                          [&device](const DriveAnswers& drive) { return drive.number == device.number; });
        entries.push_back(PhysicalDeviceLunEntry(
            device, answers != drives.driveAnswers.end() ? answers->wwid : std::array<std::uint8_t, 8>{}));
    }
    // These units need no entry in the device list; their LUN entries and their 15h answers both
    // come from the unit's own description.
    for (const auto& [units, code] : {std::pair{&drives.seps, DEVICE_CODE_SEP}, std::pair{&drives.expanders, DEVICE_CODE_EXPANDER}}) {
        for (const PhysicalUnitDescription& unit : *units) {
            entries.push_back(PhysicalDeviceLunEntry({unit.index, code, 0}, UnitAddress(unit)));
            controller.SetAnswer(PhysicalDriveKey(0x15, unit.index), IdentifyPhysicalUnitImage(unit));
        }
    }
    for (const ExternalControllerDescription& external : drives.externalControllers) {
        LunEntry entry = PhysicalDeviceLunEntry({external.unit.index, 7, 0}, external.unit.wwid);
        // Has to match ExternalControllerAddress, which builds the address the target is attached
        // at.
        entry[3] = static_cast<std::uint8_t>(external.box & 0x3Fu);
        entries.push_back(entry);
        controller.SetAnswer(PhysicalDriveKey(0x15, external.unit.index), IdentifyPhysicalUnitImage(external.unit));
    }
    for (const TapeDescription& tape : drives.tapes) {
        // Code 1 with flag 01h marks the tape entry.
        entries.push_back(PhysicalDeviceLunEntry({tape.unit.index, 1, 0x01}, tape.unit.wwid));
        controller.SetAnswer(PhysicalDriveKey(0x92, tape.unit.index), TapeInquiryImage(tape));
        controller.SetAnswer(PhysicalDriveKey(0x15, tape.unit.index), TapeIdentifyImage(tape));
    }
    // The report is handed over once, complete, in the order devices, SEPs, expanders, external
    // controllers, tapes.
    controller.SetPhysicalLuns(entries);
}

std::vector<std::uint8_t> TapeInquiryImage(const TapeDescription& tape)
{
    std::vector<std::uint8_t> image(SPECIAL_INQUIRY_SIZE, 0);
    auto text = [&image](std::size_t offset, const std::string& value, std::size_t width) {
        // Cuts at the field's width and does not pad, so a short text is followed by the zeros of
        // the image.
        std::copy_n(value.begin(), std::min(value.size(), width), image.begin() + static_cast<std::ptrdiff_t>(offset));
    };
    image[14] = tape.peripheral;
    text(22, tape.vendor, 8);
    text(30, tape.product, 16);
    text(46, tape.revision, 4);
    text(58, tape.obdrMarker, 3);
    image[280] = tape.deviceType;
    text(284, tape.serialNumber, 64);
    text(554, tape.norvelVendor, 8);
    text(562, tape.norvelProduct, 16);
    text(578, tape.norvelRevision, 4);
    return image;
}

std::vector<std::uint8_t> TapeIdentifyImage(const TapeDescription& tape)
{
    // Starts from the general unit image and adds the bay and the path failure map, at the same
    // offsets PutDrivePhys uses for drives.
    std::vector<std::uint8_t> image = IdentifyPhysicalUnitImage(tape.unit);
    image[115] = tape.bay;
    image[1737] = tape.pathFailureMap;
    return image;
}

std::shared_ptr<TapeDrive> TapeTarget(const TapeDescription& tape)
{
    auto target = std::make_shared<TapeDrive>(tape.vendor, tape.product);
    target->SetVpdPage(0x80, UnitSerialNumberPage(tape.serialNumber));
    // The blanks cover the 8 characters of vendor and 16 of product, so a short text stays
    // blank-filled and the serial number begins at character 24.
    Designator vendorIdentification{2, 1, 0, std::vector<std::uint8_t>(24, ' ')};
    PutText(vendorIdentification.bytes, 0, tape.vendor, 8);
    PutText(vendorIdentification.bytes, 8, tape.product, 16);
    AppendBytes(vendorIdentification.bytes, tape.serialNumber);
    std::vector<Designator> designators = {vendorIdentification};
    // A tape without a world wide name gets no NAA designator rather than one made of zeros.
    if (tape.unit.wwid != std::array<std::uint8_t, 8>{}) {
        designators.push_back({1, 3, 0, std::vector<std::uint8_t>(tape.unit.wwid.begin(), tape.unit.wwid.end())});
    }
    target->SetVpdPage(0x83, DeviceIdentificationPage(designators));
    // Header (buffered mode, 8 bytes of block descriptor), then the block
    // descriptor: default density, variable block length.
    target->SetModeData({0x00, 0x0E, 0x00, 0x10, 0x00, 0x00, 0x00, 0x08, 0, 0, 0, 0, 0, 0, 0, 0});
    return target;
}

void AttachTapeTargets(TargetMap& targets, const std::vector<TapeDescription>& tapes)
{
    for (const TapeDescription& tape : tapes) {
        // A tape without a target may still be described in the replies; nothing is attached for
        // it here.
        if (tape.target) {
            targets.Add(PhysicalUnitAddress(tape.unit.index), tape.target);
        }
    }
}

Lun ExternalControllerAddress(const ExternalControllerDescription& external)
{
    // Uses the same encoding as the LUN report, so that the target sits at the address the report
    // lists. Unit 200 in box 2 gives C8h in byte 0 and 02h in byte 3, the rest zero.
    const LunEntry entry = PhysicalDeviceLunEntry({external.unit.index, 7, 0});
    Lun address{};
    // Takes the address part of the entry and leaves the name, code and flags behind.
    std::copy_n(entry.begin(), address.size(), address.begin());
    address[3] = static_cast<std::uint8_t>(external.box & 0x3Fu);
    return address;
}

void AttachExternalControllerTargets(TargetMap& targets, const std::vector<ExternalControllerDescription>& externals)
{
    for (const ExternalControllerDescription& external : externals) {
        // Descriptions without a target are skipped, so a controller can be reported without one.
        if (external.target) {
            targets.Add(ExternalControllerAddress(external), external.target);
        }
    }
}

Lun LogicalDriveAddress(std::uint16_t number)
{
    Lun address{};
    // The number is stored low byte first: 258 gives 02h 01h 00h 40h, then zeros.
    address[0] = static_cast<std::uint8_t>(number & 0xFFu);
    address[1] = static_cast<std::uint8_t>(number >> 8);
    address[3] = 0x40;  // volume addressing
    return address;
}

void AttachDriveTargets(TargetMap& targets, const std::vector<DriveAnswers>& drives)
{
    for (const DriveAnswers& drive : drives) {
        // Drives that have replies but no target are passed over, as with tapes.
        if (drive.target) {
            targets.Add(PhysicalUnitAddress(drive.number), drive.target);
        }
    }
}

}  // namespace Sim
