#include "sim/controllers/DescribedServer.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>

#include "sim/drivers/Bytes.h"
#include "sim/targets/DriveData.h"
#include "sim/targets/SasDrive.h"
#include "sysmod/discovery/DiscoveryConfiguration.h"

namespace Sim {

namespace {

constexpr std::uint16_t RESET_HOURS = 720;  // the controller was last reset a month ago

// The monitoring statistics of a drive of these facts over `hours` of
// them (its whole life, or the time since the controller's last reset).
DriveStatistics Statistics(const DriveFacts& facts, std::uint32_t hours)
{
    const std::uint64_t life = std::max<std::uint64_t>(facts.powerOnHours, 1);
    auto share = [&](std::uint64_t count) { return count * hours / life; };
    const bool spins = !facts.ssd;
    DriveStatistics counts;
    counts.referenceTime = hours * 3600u;
    counts.sectorsRead = share(facts.blocksRead);
    counts.sectorsWritten = share(facts.blocksWritten);
    counts.readErrorsHard = static_cast<std::uint32_t>(share(facts.readUncorrected));
    counts.eccCorrected = share(facts.readCorrected);
    counts.writeErrorsHard = static_cast<std::uint32_t>(share(facts.writeUncorrected));
    counts.writeErrorsRecovered = static_cast<std::uint32_t>(share(facts.writeCorrected));
    counts.seekCount = spins ? std::uint64_t{hours} * 90000u : 0;
    counts.spinCycles = spins ? static_cast<std::uint32_t>(share(facts.startStopCycles)) : 0;
    counts.spinUpTime = spins ? 82 : 0;
    counts.reallocatedSectors = static_cast<std::uint32_t>(share(facts.grownDefects));
    counts.hotPlugCount = hours == facts.powerOnHours ? 1 : 0;
    return counts;
}

// The boards whose NVRAM keeps the 1024-byte layout these images use, as
// the identify data carry their ids (the two 16-bit halves swapped); a
// controller's is picked by its subsystem device id modulo 7, which keeps
// the machines' models (1101h, 1102h, 110Bh) on different boards.
constexpr std::uint32_t BOARD_IDS[] = {
    0x0E113C1A, 0x0E113C1B, 0x0E113C1C, 0x0E113C2A, 0x0E113C2B,
    0x0E113C3A, 0x0E113C3B, 0x0E113C4A, 0x0E113C4B, 0x0E113C5A,
};

// A configuration signature made from a text (FNV-1a), never 0.
std::uint32_t SignatureOf(const std::string& text)
{
    std::uint32_t hash = 2166136261u;
    for (const char c : text) {
        hash = (hash ^ static_cast<std::uint8_t>(c)) * 16777619u;
    }
    return hash != 0 ? hash : 1;
}

// A little-endian value the patches write at `offset`, the last one
// winning; none when no patch covers all its bytes.
std::optional<std::uint32_t> PatchedValue(const BytePatches& patches, std::size_t offset, std::size_t width)
{
    std::optional<std::uint32_t> found;
    for (const auto& [at, bytes] : patches) {
        if (at <= offset && offset + width <= at + bytes.size()) {
            found = static_cast<std::uint32_t>(GetLE(bytes.data(), offset - at, width));
        }
    }
    return found;
}

std::vector<std::uint8_t> LocalNvramImage(const ArrayControllerDescription& description, std::uint32_t signature)
{
    std::vector<std::uint8_t> image(1024, 0);
    image[1] = 0x01;  // GPIO flag
    PutLE(image.data(), 2, description.diagnostics.boardId, 4);
    PutLE(image.data(), 6, signature, 4);
    for (const LogicalDriveDescription& volume : description.drives.logicalDrives) {
        if (volume.number < 32) {
            PutLE(image.data(), 10 + 4u * volume.number, volume.signature, 4);
        }
    }
    image[330] = 0x01;  // memory state: good
    image[331] = 0x02;  // bridge revision
    image[332] = 0x04;  // NVRAM flags
    PutLE(image.data(), 349, 3, 2);  // incarnation number
    image[416] = description.pciSlot;
    for (std::size_t phy = 0; phy < 8; ++phy) {
        PutLE(image.data(), 417 + 4 * phy, 0x00000C0Cu, 4);  // 12 Gb/s maximum and minimum
    }
    image[449] = 0xFF;  // phy settings valid
    image[450] = 0xFF;  // phys enabled
    const std::vector<std::uint8_t>& naa = description.information.naa;
    std::copy_n(naa.begin(), std::min<std::size_t>(naa.size(), 8), image.begin() + 452);
    std::uint16_t sum = 0;
    for (std::size_t at = 0; at < 1022; ++at) {
        sum = static_cast<std::uint16_t>(sum + image[at]);
    }
    PutLE(image.data(), 1022, static_cast<std::uint16_t>(0x10000u - sum), 2);
    return image;
}

// The cache module: its size (MiB), batteries and write share, as the
// cache status the description gives them (the module then present),
// else a 4 GiB module without batteries (so all of it reads, none of it
// writes back), written before the description's own bytes.
struct CacheModule {
    std::uint32_t mebibytes = 0;
    std::uint32_t batteries = 0;
    std::uint32_t writePercent = 0;
};

CacheModule CompleteCacheStatus(ControllerInformation& info)
{
    const BytePatches& given = info.cacheStatusBytes;
    const std::optional<std::uint32_t> total = PatchedValue(given, 38, 2);
    if (!total) {
        constexpr std::uint32_t MEBIBYTES = 4096;
        BytePatches module;
        const auto put = [&module](std::size_t offset, std::uint32_t value, std::size_t width) {
            std::vector<std::uint8_t> bytes(width, 0);
            PutLE(bytes.data(), 0, value, width);
            module.emplace_back(offset, bytes);
        };
        put(4, MEBIBYTES, 2);    // read cache
        put(32, 1, 4);           // status: configured
        put(38, MEBIBYTES, 2);   // total memory
        put(210, 1, 1);          // board present
        put(217, 10, 1);         // sizes in MiB (KiB shifted by 10)
        put(218, MEBIBYTES, 2);  // none of it battery backed
        put(222, MEBIBYTES, 2);  // all of it available
        put(224, 100, 1);        // read and write shares, now and by default
        put(226, 100, 1);
        info.cacheStatusBytes.insert(info.cacheStatusBytes.begin(), module.begin(), module.end());
        return CacheModule{MEBIBYTES, 0, 0};
    }
    if (*total != 0) {
        // A module of that size is there, all of it available.
        const std::vector<std::uint8_t> available{static_cast<std::uint8_t>(*total),
                                                  static_cast<std::uint8_t>(*total >> 8)};
        info.cacheStatusBytes.insert(info.cacheStatusBytes.begin(),
                                     {{210, std::vector<std::uint8_t>{1}}, {222, available}});
    }
    const std::uint32_t shift = PatchedValue(given, 217, 1).value_or(0) & 0x1Fu;
    return CacheModule{static_cast<std::uint32_t>((std::uint64_t{*total} << shift) / 1024),
                       PatchedValue(given, 40, 2).value_or(0), PatchedValue(given, 225, 1).value_or(0)};
}

// Each box lists the SEPs and expanders of its place (box and port) that
// it does not list yet, SEPs as SGPIO over SMP (the backplane discovery's
// finding), and its revision is its first SEP's firmware; its inquiry
// bytes are an enclosure services device's.
void CompleteBoxes(DriveConfiguration& drives)
{
    for (std::size_t at = 0; at < drives.boxes.size(); ++at) {
        BoxDescription& box = drives.boxes[at];
        const auto here = [&box](const PhysicalUnitDescription& unit) {
            return unit.physicalBox == box.physicalBox && unit.physicalPort == box.physicalPort;
        };
        if (box.sepNumbers.empty()) {
            for (PhysicalUnitDescription& sep : drives.seps) {
                if (here(sep) && box.sepNumbers.size() < 16) {
                    box.sepNumbers.push_back(sep.index);
                    box.sepTypes.push_back(2);
                    sep.boxIndex = sep.boxIndex != 0xFF ? sep.boxIndex : static_cast<std::uint8_t>(at);
                }
            }
            box.sepCount = static_cast<std::uint8_t>(box.sepNumbers.size());
        }
        if (box.expanderNumbers.empty()) {
            for (PhysicalUnitDescription& expander : drives.expanders) {
                if (here(expander) && box.expanderNumbers.size() < 16) {
                    box.expanderNumbers.push_back(expander.index);
                    expander.boxIndex =
                        expander.boxIndex != 0xFF ? expander.boxIndex : static_cast<std::uint8_t>(at);
                }
            }
            box.expanders = static_cast<std::uint8_t>(box.expanderNumbers.size());
        }
        if (box.revision.empty() && !box.sepNumbers.empty()) {
            for (const PhysicalUnitDescription& sep : drives.seps) {
                if (sep.index == box.sepNumbers.front()) {
                    box.revision = sep.firmware.substr(0, 4);
                }
            }
        }
        if (box.inquiry == std::array<std::uint8_t, 8>{}) {
            box.inquiry = {0x0D, 0x00, 0x06, 0x02, 0x1F, 0x00, 0x00, 0x00};  // SPC-4, 36 bytes
        }
    }
}

std::uint16_t MakerVendorId()
{
    return static_cast<std::uint16_t>(std::strtoul(Interface::SysMod::Discovery::MAKER_PCI_VENDOR_ID, nullptr, 16));
}

std::string HexWord(std::uint16_t value)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text(4, '0');
    for (std::size_t at = 0; at < 4; ++at) {
        text[3 - at] = digits[(value >> (4 * at)) & 0xFu];
    }
    return text;
}

}  // namespace

void CompleteControllerIdentity(ArrayControllerDescription& description, const std::string& serialNumber)
{
    ControllerInformation& info = description.information;
    info.hardwareRevision = info.hardwareRevision != 0 ? info.hardwareRevision : 'B';
    info.bootBlockRevision = info.bootBlockRevision.empty() ? "1.08" : info.bootBlockRevision;
    info.marketingRevision = info.marketingRevision != 0 ? info.marketingRevision : 'A';
    info.maximumBlocks = info.maximumBlocks != 0 ? info.maximumBlocks : 0x2000;  // 4 MiB a request
    info.controllerClock = info.controllerClock != 0 ? info.controllerClock : 1200;
    info.firmwareBuildNumber = info.firmwareBuildNumber != 0 ? info.firmwareBuildNumber : 4181;
    info.compileTimeStamp = info.compileTimeStamp.empty() ? "Oct 14 2026 09:31:55" : info.compileTimeStamp;
    info.pcieGeneration = info.pcieGeneration != 0 ? info.pcieGeneration : 3;
    info.pcieWidth = info.pcieWidth != 0 ? info.pcieWidth : 8;
    info.partNumber = info.partNumber.empty() ? "DRV-8I-0A02" : info.partNumber;
    DriveConfiguration& drives = description.drives;
    drives.smallMaps = true;
    // Drive numbers by bus: 32 a bus, two targets of 16. Each box's bus map
    // lists what its bus holds: its drives and the tapes numbered on it.
    drives.drivesPerBus = drives.drivesPerBus != 0 ? drives.drivesPerBus : 0x20;
    for (BoxDescription& box : drives.boxes) {
        if (!box.busMap.empty()) {
            continue;
        }
        box.busMap = box.installed;
        for (const TapeDescription& tape : drives.tapes) {
            if (tape.unit.index / drives.drivesPerBus == (box.parameter & 0xFFu)) {
                box.busMap.push_back(tape.unit.index);
            }
        }
    }
    // Limits and identities every controller of these families reports,
    // written before the description's own identify bytes (which win).
    // The fixed part reaches the last field written; past 453 the slot is
    // read from the extended slot word.
    description.fixedStructureLength = std::max<std::uint32_t>(description.fixedStructureLength, 560);
    description.extendedPciSlot = description.extendedPciSlot != 0 ? description.extendedPciSlot : description.pciSlot;
    BytePatches identity;
    auto word = [&identity](std::size_t offset, std::uint32_t value, std::size_t width) {
        std::vector<std::uint8_t> bytes(width, 0);
        PutLE(bytes.data(), 0, value, width);
        identity.emplace_back(offset, bytes);
    };
    const std::uint32_t signature = SignatureOf(serialNumber);
    for (LogicalDriveDescription& volume : drives.logicalDrives) {
        if (volume.signature == 0) {
            volume.signature = SignatureOf(serialNumber + "V" + std::to_string(volume.number));
        }
    }
    const CacheModule cache = CompleteCacheStatus(info);
    CompleteBoxes(drives);
    if (description.diagnostics.boardId == 0) {
        description.diagnostics.boardId = BOARD_IDS[description.subsystemDevice % 7u];
    }
    const auto field = [&identity](std::size_t offset, const std::string& value, std::size_t width) {
        const auto end = value.begin() + static_cast<std::ptrdiff_t>(std::min(value.size(), width));
        identity.emplace_back(offset, std::vector<std::uint8_t>(value.begin(), end));
    };
    word(1, signature, 4);   // configuration signature (the NVRAM's global one)
    word(36, 0x02, 1);       // CPU revision
    word(41, 0x88, 1);       // controller flags: more than 7 drives a bus, big drive maps
    word(119, 0x14, 1);      // features: RAID 50 and RAID 60
    word(123, 0x03, 1);      // features: N-way mirroring
    field(129, info.runningFirmware, 4);
    word(139, cache.writePercent, 1);
    word(140, cache.mebibytes, 2);  // cache module, MiB
    word(142, cache.batteries, 1);
    word(143, cache.mebibytes, 2);  // memory for the cache, MiB
    word(145, 0xA0, 1);      // more controller flags: SAS, volumes over 2 TiB
    word(161, static_cast<std::uint32_t>(drives.expanders.size()), 1);
    word(158, std::min<std::uint32_t>(description.maxPhysicalUnits, 128), 2);  // drives per logical unit
    word(192, 8, 4);         // largest safe full stripe, MiB
    for (const std::size_t offset : {std::size_t{228}, std::size_t{230}, std::size_t{232}}) {
        word(offset, 2048, 2);  // largest RAID 0/1, 4/5 and 6 stripes, blocks
    }
    word(236, 2, 1);         // paths to a device
    word(357, 4, 4);         // drives spun up at once
    word(361, 2, 4);         // seconds between spin-ups
    word(365, description.device, 2);
    word(367, description.vendor != 0 ? description.vendor : MakerVendorId(), 2);
    word(369, description.subsystemDevice, 2);
    word(371, description.subsystemVendor != 0 ? description.subsystemVendor : MakerVendorId(), 2);
    word(373, 3, 4);         // PCIe link: 8 GT/s
    word(377, 8, 4);         // x8
    word(381, 1024, 4);      // host requests outstanding
    word(385, 16, 2);        // smallest RAID 0/1 and parity strips, KiB
    word(387, 16, 2);
    // The option ROM comes with the firmware: its revision and build.
    field(276, info.runningFirmware, 4);
    word(280, info.firmwareBuildNumber, 2);
    field(325, "REL-" + info.runningFirmware, 32);  // firmware tag
    field(389, "DRV-" + HexWord(description.device), 32);  // family id
    field(455, info.runningFirmware, 32);  // pending firmware: none but the running one
    field(495, info.runningFirmware, 32);  // option ROM firmware revision
    word(556, 1, 1);         // marketing revision minor
    info.identifyBytes.insert(info.identifyBytes.begin(), identity.begin(), identity.end());
    // Subsystem information: its slot, serial number and product id, and
    // the controller's and cache module's temperatures as its ASIC and
    // cache sensors read them; before the description's own bytes.
    BytePatches subsystem;
    subsystem.emplace_back(0, std::vector<std::uint8_t>{description.pciSlot});
    const auto characters = [](const std::string& text, std::size_t width) {
        std::vector<std::uint8_t> bytes(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(std::min(text.size(), width)));
        return bytes;
    };
    subsystem.emplace_back(44, characters(serialNumber, 32));
    subsystem.emplace_back(688, characters(info.productId, 16));
    for (const SensorRecord& sensor : description.sensors) {
        if (sensor.location == 1 || sensor.location == 6) {  // ASIC, cache module
            subsystem.emplace_back(sensor.location == 1 ? 1220 : 1221,
                                   std::vector<std::uint8_t>{static_cast<std::uint8_t>(sensor.current)});
        }
    }
    info.subsystemBytes.insert(info.subsystemBytes.begin(), subsystem.begin(), subsystem.end());
    if (info.serialNumber.empty()) {
        info.serialNumber = serialNumber;
    }
    if (info.naa.empty()) {
        // NAA 6 of the simulated vendor (OUI 00C0A0), the serial's bytes
        // folded into the vendor-specific part.
        info.naa = {0x60, 0x0C, 0x0A, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        for (std::size_t at = 0; at < info.serialNumber.size(); ++at) {
            info.naa[4 + at % 12] = static_cast<std::uint8_t>(info.naa[4 + at % 12] * 31 + info.serialNumber[at]);
        }
    }
    if (description.diagnostics.localNvram.empty()) {
        description.diagnostics.localNvram = LocalNvramImage(description, signature);
    }
    // Each volume: the controller's serial and its number, and the
    // controller's designator with the number in its last two bytes.
    for (LogicalDriveDescription& volume : drives.logicalDrives) {
        if (volume.serialNumber.empty()) {
            volume.serialNumber = info.serialNumber + "V" + std::to_string(volume.number);
        }
        if (volume.naa.empty()) {
            volume.naa = info.naa;
            volume.naa[14] = static_cast<std::uint8_t>(volume.number >> 8);
            volume.naa[15] = static_cast<std::uint8_t>(volume.number + 1);
        }
    }
}

std::vector<std::uint8_t> EmptyErrorLogImage()
{
    std::vector<std::uint8_t> image(1536, 0);
    image[0] = 20;
    PutLE(image.data(), 1, 64, 2);
    PutLE(image.data(), 1288, 74400, 4);
    return image;
}

DriveFacts DriveBehindControllerFacts(const DriveAnswers& drive, unsigned controller, const DriveUse& use)
{
    DriveFacts facts;
    facts.sata = drive.deviceType == 1;
    facts.vendor = facts.sata ? "ATA" : "DRAVSIM";
    facts.model = drive.model;
    facts.serial = drive.serialNumber;
    facts.firmware = drive.firmware;
    facts.blocks = std::max<std::uint64_t>(drive.totalBlocks, 0x100000);
    facts.ssd = drive.rpm == 1;
    facts.rotationRate = facts.ssd ? 1 : drive.rpm != 0 ? static_cast<std::uint16_t>(drive.rpm)
                                        : drive.totalBlocks > 4000000000u ? 7200 : 10000;
    facts.powerOnHours = drive.powerOnHours != 0 ? drive.powerOnHours : use.hours;
    facts.percentUsed = static_cast<std::uint8_t>(drive.percentEnduranceUsed / 100);
    facts.temperature = drive.currentTemperature;
    facts.temperatureTrip = drive.temperatureThreshold;
    facts.maximumTemperature = drive.maximumTemperature;
    facts.blocksRead = use.blocksRead;
    facts.blocksWritten = use.blocksWritten;
    if (drive.errorLog.size() >= 8) {
        // The errors its log counts are the unrecovered reads it reports.
        facts.readUncorrected = static_cast<std::uint32_t>(GetLE(drive.errorLog.data(), 4, 4));
    }
    for (std::uint8_t byte : drive.wwid) {
        facts.worldWideName = facts.worldWideName << 8 | byte;
    }
    if (facts.sata && drive.workloadRating) {
        facts.workloadLog = true;
        facts.workloadRating = *drive.workloadRating;
    }
    Realistic(facts, controller * 4096u + drive.number);
    return facts;
}

void CompleteDrive(DriveAnswers& drive, unsigned controller, const DriveUse& use)
{
    const DriveFacts facts = DriveBehindControllerFacts(drive, controller, use);
    drive.powerOnHours = static_cast<std::uint16_t>(std::min<std::uint32_t>(facts.powerOnHours, 0xFFFF));
    drive.rpm = facts.rotationRate;
    drive.currentTemperature = facts.temperature;
    drive.temperatureThreshold = facts.temperatureTrip;
    drive.maximumTemperature = facts.maximumTemperature;
    for (std::size_t at = 0; at < drive.wwid.size(); ++at) {
        drive.wwid[at] = static_cast<std::uint8_t>(facts.worldWideName >> (56 - 8 * at));
    }
    if (!drive.sinceFactory) {
        drive.sinceFactory = Statistics(facts, facts.powerOnHours);
    }
    if (!drive.sinceReset) {
        drive.sinceReset = Statistics(facts, std::min<std::uint32_t>(facts.powerOnHours, RESET_HOURS));
    }
    if (drive.errorLog.empty()) {
        drive.errorLog = EmptyErrorLogImage();
    }
    std::shared_ptr<SasDrive> side = std::dynamic_pointer_cast<SasDrive>(drive.target);
    if (!side) {
        if (drive.target) {
            return;  // a target of the test's own kind
        }
        side = std::make_shared<SasDrive>(facts.vendor, facts.model, facts.blocks);
        drive.target = side;
    }
    side->Describe(facts);
}

}  // namespace Sim
