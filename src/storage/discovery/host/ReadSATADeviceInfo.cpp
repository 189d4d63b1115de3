// The SATA reader of host-side drive discovery: ATA IDENTIFY DEVICE.

#include <cstdio>
#include <cstring>

#include "command/ata/ATAIdentify.h"
#include "common/text/Strings.h"
#include "storage/devices/drives/NonVelaArrayPhysicalDrive.h"
#include "storage/discovery/host/DiscoverNonVelaArrayPhysicalDrive.h"
#include "storage/discovery/host/DriveReaderSupport.h"
#include "storage/drive/StoragePres.h"
#include "storage/vocabulary/PhysicalDriveIdentityVocabulary.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"

namespace Operations {

namespace {

namespace PD = Interface::StorageMod::PhysicalDrive;

// Byte offsets of the identify data (after the command's byte swapping).
constexpr std::size_t SATA_SERIAL_NUMBER = 20;     // words 10-19
// Word n begins at byte 2n, so word 23 gives 46, and the four words up to 26 give the eight bytes
// read below.
constexpr std::size_t SATA_FIRMWARE_REVISION = 46; // words 23-26
constexpr std::size_t SATA_MODEL_NUMBER = 54;      // words 27-46
constexpr std::size_t TOTAL_BLOCKS = 200;     // words 100-103, host order
// Numeric words have their low byte first: word 106 starts at 212 and its high byte is 213. Bit 12
// of the word is thus bit 4 of this byte, the mask 0x10 below.
constexpr std::size_t SECTOR_SIZE_FLAGS = 213; // word 106, high byte
constexpr std::uint8_t LONG_LOGICAL_SECTOR = 0x10;
constexpr std::size_t WORLD_WIDE_NAME = 216;  // words 108-111
constexpr std::size_t ROTATION_RATE = 434;    // word 217

} // namespace

// Either publishes nothing and returns false, when the drive is of another type or IDENTIFY fails,
// or goes through all the attributes and returns true. Missing single values, such as a world wide
// name, do not change the result.
bool DiscoverNonVelaArrayPhysicalDrive::ReadSATADeviceInfo(Common::shared_ptr<Core::Device> drive)
{
    auto* target = dynamic_cast<Schema::NonVelaArrayPhysicalDrive*>(drive.get());
    if (target == nullptr) {
        return false;
    }
    // The drive's identity: inside a report operation the command cache
    // answers it again when the operation dump discovers the drive once more.
    ATAIdentify identify;
    identify.PassThrough(false);
    if (!identify(static_cast<ATADevice&>(*target))) {
        return false;
    }
    unsigned char data[ATAIdentify::DATA_BYTES];
    std::memcpy(data, identify.result().get(), sizeof data);

    std::string wwid;
    for (std::size_t i = 0; i < 8; ++i) {
        // Two digits and the closing NUL. The fixed width keeps leading zeros, so the text has 16
        // digits, which the comparison after the loop relies on.
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02X", data[WORLD_WIDE_NAME + i]);
        wwid += hex;
    }
    // Eight zero bytes mean that the drive gives no name, and the WWID is then left out.
    if (wwid != "0000000000000000") {
        DriveReader::publish(*drive, PD::ATTR_NAME_WWID, wwid);
    }

    bool const fourK = (data[SECTOR_SIZE_FLAGS] & LONG_LOGICAL_SECTOR) != 0;
    // Word 217 is joined low byte first. The value 1 stands for a non-rotating medium; 0x20 0x1C
    // gives 7200, a disk. A 0, where no rate is reported, also counts as a disk.
    bool const solidState = (data[ROTATION_RATE] | data[ROTATION_RATE + 1] << 8) == 1;
    std::uint32_t const blockLength = fourK ? 4096 : 512;
    DriveReader::publish(*drive, PD::ATTR_NAME_INTERFACE,
            DriveReader::withBlockLength(solidState ? PD::ATTR_VALUE_INTERFACE_SATA_SSD : PD::ATTR_VALUE_INTERFACE_SATA,
                                         blockLength));
    DriveReader::publish(*drive, PD::ATTR_NAME_PROTOCOL, PD::ATTR_VALUE_PROTOCOL_SATA);
    DriveReader::publish(*drive, PD::ATTR_NAME_MEDIA_TYPE, solidState ? PD::ATTR_VALUE_MEDIA_TYPE_SSD : PD::ATTR_VALUE_MEDIA_TYPE_HDD);

    std::uint64_t blocks = 0;
    // The four words are already in host order, so they are copied as one number without
    // conversion.
    std::memcpy(&blocks, data + TOTAL_BLOCKS, sizeof blocks);
    DriveReader::publish(*drive, PD::ATTR_NAME_TOTAL_BLOCKS, std::to_string(blocks));
    DriveReader::publish(*drive, PD::ATTR_NAME_BLOCK_SIZE, std::to_string(blockLength));
    // 1953525168 blocks of 512 bytes come to 976762584 KB.
    publishNonEmpty(*drive, PD::ATTR_NAME_TOTAL_KB, Core::AttributeValue(DriveReader::kilobytes(blocks, blockLength)));
    // Works from the drive, so it comes after the block count and block size are published.
    DriveReader::publish(*drive, PD::ATTR_NAME_MARKETING_BLOCKS, StoragePres::PhysicalDrive::marketingBlocksFor(*drive));

    DriveReader::publish(*drive, PD::ATTR_NAME_DRIVE_MODEL, Common::Trim(DriveReader::fieldText(data, SATA_MODEL_NUMBER, 40)));
    DriveReader::publish(*drive, PD::ATTR_NAME_SERIAL_NUMBER, Common::Trim(DriveReader::fieldText(data, SATA_SERIAL_NUMBER, 20)));
    // Only the right side is trimmed, because leading blanks count towards the full width tested
    // next.
    std::string firmware = Common::TrimRight(DriveReader::fieldText(data, SATA_FIRMWARE_REVISION, 8));
    // A revision that fills all eight characters is cut to its last four: "ABCD1234" becomes
    // "1234", and four blanks before "AB12" leave "AB12". A shorter one is published whole.
    if (firmware.size() == 8) {
        firmware = firmware.substr(4);
    }
    DriveReader::publish(*drive, PD::ATTR_NAME_FIRMWARE_REVISION, firmware);
    return true;
}

} // namespace Operations
