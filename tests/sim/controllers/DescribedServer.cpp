#include "sim/controllers/DescribedServer.h"

#include <algorithm>
#include <memory>

#include "sim/drivers/Bytes.h"
#include "sim/targets/DriveData.h"
#include "sim/targets/SasDrive.h"

namespace Sim {

namespace {

constexpr std::uint16_t RESET_HOURS = 720;  // the controller was last reset a month ago

// Mode parameter data of a drive behind the controller, no block
// descriptor: read-write error recovery (automatic reallocation on read
// and write), rigid disk geometry with the rotation rate, caching (the
// controller keeps the drive's write cache off) and control.
std::vector<std::uint8_t> DriveModeData(std::uint16_t rotationRate)
{
    std::vector<std::uint8_t> data(8, 0);
    data[3] = 0x10;  // DPOFUA
    const std::vector<std::uint8_t> recovery = {0x01, 0x0A, 0xC0, 0x18, 0, 0, 0, 0, 0x18, 0, 0xFF, 0xFF};
    std::vector<std::uint8_t> geometry(24, 0);
    geometry[0] = 0x04;
    geometry[1] = 0x16;
    PutBE(geometry.data(), 20, rotationRate, 2);
    const std::vector<std::uint8_t> caching = {0x08, 0x12, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF,
                                               0xFF, 0xFF, 0x80, 0x20, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    const std::vector<std::uint8_t> control = {0x0A, 0x0A, 0x02, 0x10, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x1E};
    for (const std::vector<std::uint8_t>* page : {&recovery, static_cast<const std::vector<std::uint8_t>*>(&geometry), &caching, &control}) {
        data.insert(data.end(), page->begin(), page->end());
    }
    PutBE(data.data(), 0, data.size() - 2, 2);
    return data;
}

DriveStatistics Statistics(const DriveAnswers& drive, std::uint16_t hours, std::uint64_t read, std::uint64_t written)
{
    const bool spins = drive.rpm > 1;
    DriveStatistics counts;
    counts.referenceTime = static_cast<std::uint32_t>(hours) * 3600u;
    counts.sectorsRead = read;
    counts.sectorsWritten = written;
    counts.readErrorsRecovered = hours / 2000u;
    counts.eccCorrected = read / 250000u;
    counts.writeErrorsRecovered = hours / 4000u;
    counts.seekCount = spins ? static_cast<std::uint64_t>(hours) * 90000u : 0;
    counts.spinCycles = spins ? 4u + hours / 1000u : 0;
    counts.spinUpTime = spins ? 82 : 0;
    counts.otherTimeOuts = static_cast<std::uint16_t>(hours / 8000u);
    counts.hotPlugCount = 1;
    return counts;
}

std::vector<std::uint8_t> LocalNvramImage(const ArrayControllerDescription& description)
{
    std::vector<std::uint8_t> image(1024, 0);
    image[1] = 0x01;  // GPIO flag
    PutLE(image.data(), 2, description.diagnostics.boardId, 4);
    constexpr std::uint32_t SIGNATURE = 0x5A3C1F00;
    PutLE(image.data(), 6, SIGNATURE, 4);
    for (const LogicalDriveDescription& volume : description.drives.logicalDrives) {
        if (volume.number < 32) {
            PutLE(image.data(), 10 + 4u * volume.number, SIGNATURE + 1u + volume.number, 4);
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
        description.diagnostics.localNvram = LocalNvramImage(description);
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

void CompleteDrive(DriveAnswers& drive, unsigned controller, const DriveUse& use)
{
    if (drive.powerOnHours == 0) {
        drive.powerOnHours = use.hours;
    }
    const bool solidState = drive.rpm == 1;
    if (drive.rpm == 0) {
        drive.rpm = drive.totalBlocks > 4000000000u ? 7200 : 10000;
    }
    if (drive.currentTemperature == 0) {
        drive.currentTemperature = static_cast<std::uint8_t>(30 + drive.number % 8);
        drive.temperatureThreshold = 60;
        drive.maximumTemperature = 45;
    }
    if (drive.wwid == std::array<std::uint8_t, 8>{}) {
        drive.wwid = {0x50, 0x0C, 0x0A, 0x00, static_cast<std::uint8_t>(0xD0 | (controller & 0x0F)),
                      static_cast<std::uint8_t>(drive.number >> 8), static_cast<std::uint8_t>(drive.number), 0x00};
    }
    const std::uint16_t hours = drive.powerOnHours;
    const std::uint64_t read = use.blocksRead != 0 ? use.blocksRead : static_cast<std::uint64_t>(hours) * 1000000u;
    const std::uint64_t written = use.blocksWritten != 0 ? use.blocksWritten : static_cast<std::uint64_t>(hours) * 600000u;
    if (!drive.sinceFactory) {
        drive.sinceFactory = Statistics(drive, hours, read, written);
    }
    if (!drive.sinceReset) {
        const std::uint16_t since = std::min(hours, RESET_HOURS);
        const std::uint64_t share = std::max<std::uint64_t>(hours, 1);
        drive.sinceReset = Statistics(drive, since, read * since / share, written * since / share);
        drive.sinceReset->hotPlugCount = 0;
    }
    if (drive.errorLog.empty()) {
        drive.errorLog = EmptyErrorLogImage();
    }
    std::shared_ptr<SasDrive> side = std::dynamic_pointer_cast<SasDrive>(drive.target);
    if (!side) {
        if (drive.target) {
            return;  // a target of the test's own kind
        }
        side = std::make_shared<SasDrive>("DRAVSIM", drive.model, std::max<std::uint64_t>(drive.totalBlocks, 0x100000));
        drive.target = side;
    }
    side->SetVpdPage(0x80, UnitSerialNumberPage(drive.serialNumber));
    std::array<std::uint8_t, 8> port = drive.wwid;
    port[7] = static_cast<std::uint8_t>(port[7] + 1);
    side->SetVpdPage(0x83, DeviceIdentificationPage({{1, 3, 0, {drive.wwid.begin(), drive.wwid.end()}},
                                                     {1, 3, 1, {port.begin(), port.end()}}}));
    side->SetModeData(DriveModeData(solidState ? 1 : static_cast<std::uint16_t>(drive.rpm)));
}

}  // namespace Sim
