/*
 * Turns a controller's described logical drives into what a host can query: report entries, SCSI
 * targets, and device tree entries with their nodes. LogicalVolumes drops unconfigured drives and
 * settles each remaining one's address, identifier, serial number and size. The resulting
 * LogicalVolume feeds the other functions, so the report entry, the identification page and the
 * unique_id file all carry the same identifier. A target from LogicalVolumeTarget can be handed to
 * AddLogicalVolumeUnits, which puts it behind both device nodes. That target consults its
 * controller before it answers a command itself.
 */
#include "sim/controllers/SimulatedLogicalVolumes.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "sim/controllers/SimulatedArrayController.h"
#include "sim/drivers/Bytes.h"
#include "sim/platform/SystemTree.h"

namespace Sim {

namespace {

// Upper-case hexadecimal digits of `count` bytes from `bytes`.
std::string HexText(const std::uint8_t* bytes, std::size_t count)
{
    std::string text;
    char digits[3];
    for (std::size_t at = 0; at < count; ++at) {
        // Two digits and the terminating NUL fill the buffer exactly; a byte 0x0A gives "0A", so
        // the text is always twice `count` characters long.
        std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned>(bytes[at]));
        text += digits;
    }
    return text;
}

// FNV-1a over the texts, each ended by a zero byte.
std::uint64_t Digest(std::initializer_list<std::string> texts)
{
    std::uint64_t hash = 0xCBF29CE484222325ull;
    for (const std::string& text : texts) {
        for (const char c : text) {
            // The cast keeps a negative char from being sign-extended into the upper bits of the
            // hash.
            hash = (hash ^ static_cast<std::uint8_t>(c)) * 0x100000001B3ull;
        }
        // XOR with zero changes nothing, so multiplying alone is the whole step for the ending
        // zero byte. It keeps text boundaries significant: "ab", "c" and "a", "bc" feed different
        // byte sequences.
        hash *= 0x100000001B3ull;
    }
    return hash;
}

// A logical drive's SCSI side: its pages, or what the controller answers
// once it stopped answering. Its device identification page holds its
// identifier (NAA) and a vendor-specific designator of four characters,
// its number in hexadecimal.
class LogicalVolumeUnit : public VpdTarget {
public:
    // The base is initialized first and sees `data` with its identifier still in place; only
    // afterwards is `naa` moved into the member.
    LogicalVolumeUnit(VpdData data, std::uint16_t number, std::weak_ptr<const ScsiTarget> controller)
        : VpdTarget(data), m_identifier(std::move(data.naa)), m_controller(std::move(controller))
    {
        char digits[5];
        std::snprintf(digits, sizeof digits, "%04X", static_cast<unsigned>(number));
        // Takes the four digits without the NUL: number 31 gives "001F".
        m_vendorDesignator.assign(digits, digits + 4);
    }

protected:
    ScsiReply Answer(const ScsiCommand& command) override
    {
        // The controller's stopped reply takes precedence over every command, page 83h included.
        // If the controller object no longer exists, the lock fails and the volume answers for
        // itself.
        if (const std::shared_ptr<const ScsiTarget> controller = m_controller.lock()) {
            if (std::optional<ScsiReply> stopped = controller->StoppedReply()) {
                return *stopped;
            }
        }
        const std::vector<std::uint8_t>& cdb = command.cdb;
        // An INQUIRY with the EVPD bit set for page 83h is built here, because it needs the second
        // designator; all other commands go to the base class.
        if (cdb.size() >= 6 && cdb[0] == 0x12 && (cdb[1] & 0x01) != 0 && cdb[2] == 0x83) {
            // A four-byte page header, then the header of a binary NAA designator. Its length is
            // fixed at 16, so the identifier must have exactly 16 bytes.
            std::vector<std::uint8_t> page = {0x00, 0x83, 0x00, 0x00, 0x01, 0x03, 0x00, 16};
            page.insert(page.end(), m_identifier.begin(), m_identifier.end());
            page.insert(page.end(), {0x02, 0x00, 0x00, 0x04});
            page.insert(page.end(), m_vendorDesignator.begin(), m_vendorDesignator.end());
            // The page length excludes the four-byte header: 4 + 4 + 16 + 4 + 4 = 32 bytes in all,
            // so 28 is stored.
            page[3] = static_cast<std::uint8_t>(page.size() - 4);
            return DataReply(std::move(page), GetBE(cdb, 3, 2));
        }
        return VpdTarget::Answer(command);
    }

private:
    std::vector<std::uint8_t> m_identifier;
    std::vector<std::uint8_t> m_vendorDesignator;
    std::weak_ptr<const ScsiTarget> m_controller;
};

}  // namespace

bool IsConfigured(const LogicalDriveDescription& drive)
{
    // An explicit count wins over the list: an assigned count of 0 makes the drive unconfigured
    // even if `data` names drives.
    return drive.assigned.value_or(static_cast<std::uint16_t>(drive.data.size())) != 0;
}

std::array<std::uint8_t, 16> LogicalDriveIdentifier(const ArrayControllerDescription& description,
                                                    const LogicalDriveDescription& drive)
{
    std::array<std::uint8_t, 16> identifier{};
    // An identifier of any length other than 16 is ignored and a generated one is used.
    if (drive.naa.size() == identifier.size()) {
        std::copy(drive.naa.begin(), drive.naa.end(), identifier.begin());
        return identifier;
    }
    // NAA 6 with the simulated maker's company id, then the controller's
    // digest and the drive's number.
    identifier[0] = 0x60;
    identifier[1] = 0x0C;
    identifier[2] = 0x0F;
    identifier[3] = 0x0A;
    const std::uint64_t digest = Digest({description.information.serialNumber, description.pciAddress});
    for (std::size_t at = 0; at < 8; ++at) {
        // Stores the digest most significant byte first in bytes 4 to 11; bytes 12 and 13 stay
        // zero.
        identifier[4 + at] = static_cast<std::uint8_t>(digest >> (56 - 8 * at));
    }
    // The number goes in high byte first, which keeps drives of one controller apart: 0x0102 ends
    // the identifier with 01 02.
    identifier[14] = static_cast<std::uint8_t>(drive.number >> 8);
    identifier[15] = static_cast<std::uint8_t>(drive.number & 0xFFu);
    return identifier;
}

std::vector<LogicalVolume> LogicalVolumes(const ArrayControllerDescription& description)
{
    std::vector<LogicalVolume> volumes;
    for (const LogicalDriveDescription& drive : description.drives.logicalDrives) {
        if (!IsConfigured(drive)) {
            continue;
        }
        LogicalVolume volume;
        volume.number = drive.number;
        volume.address = LogicalDriveAddress(drive.number);
        volume.identifier = LogicalDriveIdentifier(description, drive);
        // Its own serial number, else the identifier's last ten bytes.
        volume.serialNumber =
            drive.serialNumber.empty() ? HexText(volume.identifier.data() + 6, 10) : drive.serialNumber;
        // The cap keeps the unsigned subtraction below from wrapping. Four data drives with one
        // spent and 1000 blocks each give 3000 sectors; a drive configured by its assigned count
        // alone, with `data` empty, gives 0.
        const std::size_t spent = std::min<std::size_t>(drive.drivesForFaultTolerance, drive.data.size());
        volume.sectors = static_cast<std::uint64_t>(drive.data.size() - spent) * drive.blocksPerDrive;
        volumes.push_back(volume);
    }
    return volumes;
}

LunEntry LogicalVolumeEntry(const LogicalVolume& volume)
{
    LunEntry entry{};
    std::copy(volume.address.begin(), volume.address.end(), entry.begin());
    std::copy(volume.identifier.begin(), volume.identifier.end(), entry.begin() + 8);
    return entry;
}

std::shared_ptr<ScsiTarget> LogicalVolumeTarget(const LogicalVolume& volume,
                                                std::weak_ptr<const ScsiTarget> controller)
{
    VpdData inquiry;
    inquiry.vendor = "DRAVSIM";
    inquiry.product = "LOGICAL VOLUME";
    inquiry.serial = volume.serialNumber;
    inquiry.naa.assign(volume.identifier.begin(), volume.identifier.end());
    return std::make_shared<LogicalVolumeUnit>(std::move(inquiry), volume.number, std::move(controller));
}

void AddLogicalVolumeUnits(SimulatedPlatform& platform, const std::string& host, const LogicalVolume& volume,
                           const LogicalVolumeNames& names, std::shared_ptr<ScsiTarget> target)
{
    FileTree& tree = platform.Tree();
    ScsiUnit unit;
    unit.channel = 1;
    unit.lun = volume.number;
    unit.vendor = "DRAVSIM";
    unit.model = "LOGICAL VOLUME";
    unit.genericName = names.generic;
    // The device folder must exist first: its returned path is where unique_id and the block
    // device are placed.
    const std::string device = AddScsiDevice(tree, host, unit);
    tree.AddFile(device + "/unique_id", HexText(volume.identifier.data(), volume.identifier.size()) + "\n");
    BlockDevice block;
    block.name = names.block;
    block.sectors = volume.sectors;
    AddBlockDevice(tree, device, block);
    // Each node gets its own ScsiDevice, but both are attached to the same target, so state kept
    // in the target is shared between them.
    for (const std::string& node : {names.block, names.generic}) {
        auto scsi = std::make_shared<ScsiDevice>();
        Attach(*scsi, target);
        platform.AddDeviceNode("/dev/" + node, scsi);
    }
}

std::string ScsiDiskName(unsigned index)
{
    std::string letters;
    // Letters are found from last to first in a base 26 without a zero digit, hence the minus one
    // in each round. Index 25 gives "sdz"; index 26 starts with rest 27, yields 'a', leaves 1,
    // yields another 'a', and gives "sdaa".
    for (unsigned rest = index + 1; rest > 0; rest = (rest - 1) / 26) {
        letters.insert(letters.begin(), static_cast<char>('a' + (rest - 1) % 26));
    }
    return "sd" + letters;
}

}  // namespace Sim
