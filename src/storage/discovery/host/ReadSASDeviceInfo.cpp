// The SAS reader of host-side drive discovery: INQUIRY, vital product data,
// MODE SENSE and READ CAPACITY.

#include <algorithm>
#include <cstring>
#include <optional>

#include "command/scsi/ModeSense.h"
#include "command/scsi/ReadCapacity.h"
#include "command/scsi/ScsiInquiry.h"
#include "command/scsi/VPDPage83.h"
#include "command/sending/ReadOutcome.h"
#include "common/text/Strings.h"
#include "storage/devices/FailureOfCommand.h"
#include "storage/devices/drives/NonVelaArrayPhysicalDrive.h"
#include "storage/discovery/host/DiscoverNonVelaArrayPhysicalDrive.h"
#include "storage/discovery/host/DriveReaderSupport.h"
#include "storage/drive/StoragePres.h"
#include "storage/vocabulary/PhysicalDriveIdentityVocabulary.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"

namespace Operations {

namespace {

namespace PD = Interface::StorageMod::PhysicalDrive;

constexpr unsigned TIMEOUT_SECONDS = 15;
constexpr std::uint32_t INQUIRY_BYTES = 96;
constexpr std::uint32_t PAGE_LIST_CODES = 92;  // what the 96-byte buffer holds after its header
constexpr std::uint32_t PAGE_B1_BYTES = 64;
constexpr std::uint32_t MODE_SENSE_BYTES = 32;
constexpr std::uint32_t NO_CAPACITY = 0xFFFFFFFFu;

// Every command of the reader may take 15 s. What it reads is the drive's
// identity: inside a report operation the command cache answers it again
// when the operation dump discovers the drive once more. A command that
// fails is noted on the drive under the section its answer fills; one the
// drive refuses is no failure.
template <class Command>
ReadOutcome ask(Command& command, Schema::NonVelaArrayPhysicalDrive& device, char const* structure)
{
    command.SetTimeout(TIMEOUT_SECONDS);
    bool const answered = command(static_cast<SCSIDevice&>(device));
    ReadOutcome const outcome = OutcomeOf(answered, static_cast<SCSIStatus const&>(command));
    if (outcome == ReadOutcome::FAILED) {
        device.identityFailures().add(structure, std::string(), Storage::FailureOfCommand(command));
    }
    return outcome;
}

template <class Command>
bool send(Command& command, Schema::NonVelaArrayPhysicalDrive& device, char const* structure)
{
    return ask(command, device, structure) == ReadOutcome::ANSWERED;
}

std::uint16_t bigEndian16(std::uint8_t const* bytes)
{
    return static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1]);
}

struct ListedPages {
    // The list answered (or the drive has none): the flags below are its
    // word. Unread, whether the drive is a SATA one is unknown, and the
    // pages it would have named are asked all the same (their own answers
    // tell); the rotation rate comes from MODE SENSE, as without B1h.
    bool known = true;
    bool serialNumber = false;  // 80h
    bool identification = false;  // 83h
    bool ataInformation = false;  // 89h
    bool characteristics = false;  // B1h
};

ListedPages listedPages(Schema::NonVelaArrayPhysicalDrive& device, std::uint8_t* buffer)
{
    ListedPages listed;
    SCSIReadVPDPage pageList(buffer, INQUIRY_BYTES, 0x00);
    ReadOutcome const outcome = ask(pageList, device, "VPD_PAGE_00");
    if (outcome == ReadOutcome::FAILED) {
        listed.known = false;
        listed.serialNumber = true;
        listed.identification = true;
        return listed;
    }
    if (outcome == ReadOutcome::REFUSED) {
        return listed;
    }
    std::uint32_t const count = std::min<std::uint32_t>(bigEndian16(buffer + 2), PAGE_LIST_CODES);
    for (std::uint32_t i = 0; i < count; ++i) {
        switch (buffer[4 + i]) {
        case 0x80:
            listed.serialNumber = true;
            break;
        case 0x83:
            listed.identification = true;
            break;
        case 0x89:
            listed.ataInformation = true;
            break;
        case 0xB1:
            listed.characteristics = true;
            break;
        default:
            break;
        }
    }
    return listed;
}

// The names page 83h gives a drive.
struct Names {
    // The second code-set-1 NAA designator of the page, or its only one;
    // with none, the first SCSI name string (code set 2 or 3) or EUI-64
    // (code set 1). A disk's second NAA name is its target port's.
    std::string wwid;
    // The first code-set-1 NAA designator of the addressed logical unit
    // (association 0) of 8 or 16 bytes: the name its operating-system
    // volume is known by.
    std::string logicalUnit;
};

Names worldWideNames(Schema::NonVelaArrayPhysicalDrive& device)
{
    VPDPage83 page;
    if (!send(page, device, "VPD_PAGE_83")) {
        return Names();
    }
    Names names;
    int naaFound = 0;
    for (DEVICE_IDENTIFICATION const& designator : page) {
        if (designator.codeSet != 1 || designator.identifierType != 3) {
            continue;
        }
        if (names.logicalUnit.empty() && designator.association == 0 &&
            (designator.identifierLength == 8 || designator.identifierLength == 16)) {
            names.logicalUnit = designator.identifierText;
        }
        if (naaFound < 2) {
            names.wwid = designator.identifierText;
            ++naaFound;
        }
    }
    if (naaFound != 0) {
        return names;
    }
    for (DEVICE_IDENTIFICATION const& designator : page) {
        if ((designator.codeSet == 2 || designator.codeSet == 3) && designator.identifierType == 8) {
            names.wwid = designator.identifier.substr(0, designator.identifier.find('\0'));
            return names;
        }
        if (designator.codeSet == 1 && designator.identifierType == 2) {
            names.wwid = designator.identifierText;
            return names;
        }
    }
    return names;
}

std::string unitSerialNumber(Schema::NonVelaArrayPhysicalDrive& device)
{
    _VPD_PAGE_80 page{};
    VPDPage80 read(page);
    if (!send(read, device, "VPD_PAGE_80")) {
        return std::string();
    }
    std::size_t const length = std::min<std::size_t>(page.bPageLength, sizeof page.sSerialNumber);
    return Common::Trim(DriveReader::fieldText(reinterpret_cast<std::uint8_t const*>(page.sSerialNumber), 0, length));
}

// From page B1h when listed, else from the rigid disk geometry mode page (0
// when the drive has neither, as its answer); nothing when the read that
// would tell failed.
std::optional<std::uint16_t> rotationRate(Schema::NonVelaArrayPhysicalDrive& device, bool characteristicsListed)
{
    if (characteristicsListed) {
        std::uint8_t page[PAGE_B1_BYTES] = {};
        SCSIReadVPDPage read(page, sizeof page, 0xB1);
        switch (ask(read, device, "VPD_PAGE_B1")) {
        case ReadOutcome::ANSWERED:
            return bigEndian16(page + 4);
        case ReadOutcome::REFUSED:
            return 0;
        case ReadOutcome::FAILED:
            break;
        }
        return std::nullopt;
    }
    std::uint8_t mode[MODE_SENSE_BYTES] = {};
    SCSIModeSense read(mode, sizeof mode, 0x04, 0);
    switch (ask(read, device, "MODE_SENSE")) {
    case ReadOutcome::ANSWERED:
        return (mode[8] & 0x3F) == 0x04 ? bigEndian16(mode + 28) : 0;
    case ReadOutcome::REFUSED:
        return 0;
    case ReadOutcome::FAILED:
        break;
    }
    return std::nullopt;
}

struct Capacity {
    std::optional<std::uint64_t> blocks;  // with blockLength; nothing when no read gave them
    std::uint32_t blockLength = 0;
    bool read = false;  // READ CAPACITY (10) answered
};

Capacity capacityOf(Schema::NonVelaArrayPhysicalDrive& device)
{
    Capacity capacity;
    READ_CAPACITY_10 short_{};
    SCSIReadCapacity10 read10(0, short_);
    if (!send(read10, device, "READ_CAPACITY_10")) {
        return capacity;
    }
    capacity.read = true;
    if (short_.dwReturnedLogicalBlockAddress != NO_CAPACITY) {
        capacity.blocks = std::uint64_t{short_.dwReturnedLogicalBlockAddress} + 1;
        capacity.blockLength = short_.dwBlockLength;
        return capacity;
    }
    READ_CAPACITY_16 long_{};
    SCSIReadCapacity16 read16(0, long_);
    if (send(read16, device, "READ_CAPACITY_16")) {
        capacity.blocks = long_.qwReturnedLogicalBlockAddress + 1;
        capacity.blockLength = long_.dwBlockLength;
    }
    return capacity;
}

// What the reads say the drive is: each part left out when unknown (its
// protocol and interface without the page list that tells SATA; its media
// type, and the medium in its interface, without the rotation rate).
struct Classification {
    char const* interface = nullptr;
    char const* protocol = nullptr;
    char const* mediaType = nullptr;
};

enum class Bus { SAS, SATA, NVME };

struct BusKinds {
    Bus bus;
    char const* solidState;
    char const* rotating;
    char const* unknownMedium;
    char const* protocol;
};

constexpr BusKinds BUS_KINDS[] = {
    {Bus::SAS, PD::ATTR_VALUE_INTERFACE_SAS_SSD, PD::ATTR_VALUE_INTERFACE_SAS, PD::ATTR_VALUE_INTERFACE_SAS_UNKNOWN,
     PD::ATTR_VALUE_PROTOCOL_SAS},
    {Bus::SATA, PD::ATTR_VALUE_INTERFACE_SATA_SSD, PD::ATTR_VALUE_INTERFACE_SATA,
     PD::ATTR_VALUE_INTERFACE_SATA_UNKNOWN, PD::ATTR_VALUE_PROTOCOL_SATA},
    {Bus::NVME, PD::ATTR_VALUE_INTERFACE_NVME_SSD, PD::ATTR_VALUE_INTERFACE_NVME_HDD,
     PD::ATTR_VALUE_INTERFACE_NVME_UNKNOWN, PD::ATTR_VALUE_PROTOCOL_NVME},
};

Classification classify(std::optional<Bus> bus, std::optional<std::uint16_t> rate)
{
    Classification kind;
    if (rate) {
        kind.mediaType = *rate == 1 ? PD::ATTR_VALUE_MEDIA_TYPE_SSD : PD::ATTR_VALUE_MEDIA_TYPE_HDD;
    }
    for (BusKinds const& row : BUS_KINDS) {
        if (bus == row.bus) {
            kind.interface = !rate ? row.unknownMedium : *rate == 1 ? row.solidState : row.rotating;
            kind.protocol = row.protocol;
        }
    }
    return kind;
}

} // namespace

bool DiscoverNonVelaArrayPhysicalDrive::ReadSASDeviceInfo(Common::shared_ptr<Core::Device> drive, bool nvme, bool skip)
{
    auto* target = dynamic_cast<Schema::NonVelaArrayPhysicalDrive*>(drive.get());
    if (skip || target == nullptr) {
        return false;
    }
    Schema::NonVelaArrayPhysicalDrive& device = *target;
    std::uint8_t inquiry[INQUIRY_BYTES] = {};
    SCSIIdentify identify(inquiry, sizeof inquiry);
    if (!send(identify, device, "INQUIRY")) {
        return false;
    }

    bool result = false;
    Classification kind;
    if (inquiry[0] == 0) {
        std::string const model = Common::Trim(DriveReader::fieldText(inquiry, 8, 24));
        std::string const firmware = Common::Trim(DriveReader::fieldText(inquiry, 32, 4));
        ListedPages const listed = listedPages(device, inquiry);
        Names const names = listed.identification ? worldWideNames(device) : Names();
        std::string const& wwid = names.wwid;
        device.logicalUnitName(names.logicalUnit);
        std::string const serialNumber = listed.serialNumber ? unitSerialNumber(device) : std::string();
        std::optional<std::uint16_t> const rate = rotationRate(device, listed.characteristics);
        // The identity stands without a world wide name (many virtual
        // disks have none); only the association with volumes needs one.
        if (!wwid.empty()) {
            DriveReader::publish(*drive, PD::ATTR_NAME_WWID, wwid);
            result = true;
        }
        std::optional<Bus> bus;
        if (nvme) {
            bus = Bus::NVME;
        } else if (listed.known) {
            bus = listed.ataInformation ? Bus::SATA : Bus::SAS;
        }
        kind = classify(bus, rate);
        if (kind.protocol != nullptr) {
            DriveReader::publish(*drive, PD::ATTR_NAME_PROTOCOL, kind.protocol);
        }
        if (kind.mediaType != nullptr) {
            DriveReader::publish(*drive, PD::ATTR_NAME_MEDIA_TYPE, kind.mediaType);
        }
        DriveReader::publish(*drive, PD::ATTR_NAME_DRIVE_MODEL, model);
        DriveReader::publish(*drive, PD::ATTR_NAME_SERIAL_NUMBER, serialNumber);
        DriveReader::publish(*drive, PD::ATTR_NAME_FIRMWARE_REVISION, firmware);
    }

    Capacity const capacity = capacityOf(device);
    result = result || capacity.read;
    // A size no read gave is unknown, not none: no blocks, block size or
    // marketing blocks.
    if (capacity.blocks) {
        DriveReader::publishCapacity(*drive, *capacity.blocks, capacity.blockLength);
    }
    if (kind.interface != nullptr) {
        // (the 4Kn mark only a known block size gives)
        DriveReader::publish(*drive, PD::ATTR_NAME_INTERFACE,
                             capacity.blocks ? DriveReader::withBlockLength(kind.interface, capacity.blockLength)
                                             : std::string(kind.interface));
    }
    if (capacity.blocks) {
        DriveReader::publish(*drive, PD::ATTR_NAME_MARKETING_BLOCKS,
                             StoragePres::PhysicalDrive::marketingBlocksFor(*drive));
    }
    return result;
}

} // namespace Operations
