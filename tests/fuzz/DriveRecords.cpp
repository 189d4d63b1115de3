// What a drive reports about itself when it is asked directly: the sanitize
// capability (vital product data page list and vendor page, REPORT
// SUPPORTED OPERATION CODES, the ATA log directory and vendor log page,
// IDENTIFY DEVICE) and the erase status (REQUEST SENSE, SANITIZE STATUS EXT)
// through the drive's SCSI node, the reserved information sector area read
// through the same node, and the controller's erase progress structure and
// the reserved information sector record over buffers of exactly their size.
//
// Promises checked: erase is supported exactly when a method is; a percent
// from the drive is at most 100 and from the controller at most 127; a
// status reader sets only whole values; a drive's word lies inside the
// table the structure states; the area read has the size of its blocks;
// the record's serial number has at most 16 characters and no NUL, and a
// device identifier is empty or whole.

#include <cstring>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "FreshCommandCache.h"
#include "OneNodeTree.h"
#include "StandInDriver.h"
#include "command/cache/CommandCache.h"
#include "command/CommandMod.h"
#include "command/ata/ConcreteATADevice.h"
#include "command/scsi/ConcreteSCSIDevice.h"
#include "common/text/lcngordr.h"
#include "sim/drivers/Bytes.h"
#include "sim/drivers/ScsiDevice.h"
#include "sim/targets/ScsiTarget.h"
#include "sim/targets/SanitizeDrive.h"
#include "storage/devices/Crc32.h"
#include "storage/drive/DriveSanitize.h"
#include "storage/drive/RIS.h"
#include "storage/drive/RISRecord.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"
#include "sysmod/CommandTestSupport.h"

namespace DriveRecords {

using namespace Fuzz;

namespace {

namespace PD = Interface::StorageMod::PhysicalDrive;

const char* const NODE = "/dev/sg1";
const CommandTest::Target DRIVE = {NODE, 5, "", "", "PHYSICAL_DRIVE", "SCSI"};
const char* const INTERFACES[] = {PD::ATTR_VALUE_INTERFACE_SAS,     PD::ATTR_VALUE_INTERFACE_SAS_4K,
                                  PD::ATTR_VALUE_INTERFACE_SAS_SSD, PD::ATTR_VALUE_INTERFACE_SAS_SSD_4K,
                                  PD::ATTR_VALUE_INTERFACE_SATA,    PD::ATTR_VALUE_INTERFACE_SATA_SSD};
constexpr unsigned INTERFACE_COUNT = sizeof INTERFACES / sizeof INTERFACES[0];
const char* const UNSET = "unset";
constexpr unsigned short UNSET_PERCENT = 999;

enum Operation : std::uint16_t { READ_SAS, READ_SATA, STATUS_SAS, STATUS_SATA, AREA, ERASE_TABLE, RECORD, OPERATIONS };

Nodes& Fixed()
{
    return OneNodeTree(NODE);
}

void ExpectMethodsDecideErase(const DriveSanitize::Capability& capability)
{
    FUZZ_CHECK(capability.mEraseSupported == (capability.mCryptoScrambleSupported || capability.mBlockEraseSupported ||
                                              capability.mOverwriteSupported),
               "erase support that does not follow the methods");
}

// A status reader's outputs: each left as it was or set to a whole value.
struct Outputs {
    std::string status = UNSET;
    std::string eraseStatus = UNSET;
    std::string pattern = UNSET;
    unsigned short percent = UNSET_PERCENT;

    DriveSanitize::EraseStatus Out() { return {status, eraseStatus, pattern, percent}; }
    void Expect(unsigned short highest) const
    {
        for (const std::string* text : {&status, &eraseStatus, &pattern}) {
            FUZZ_CHECK(*text == UNSET || text->rfind("ATTR_VALUE_", 0) == 0, "a status text that is no value: " + *text);
        }
        FUZZ_CHECK(percent == UNSET_PERCENT || percent <= highest, "a percent of " + std::to_string(percent));
    }
};

void Record(Input& input)
{
    ExactBuffer bytes(input.Rest());
    const RISRecord record(bytes.data(), bytes.size());
    record.IsValid();
    FUZZ_CHECK(record.DriveIndex() == (bytes.size() == 0 ? RISRecord::NO_DRIVE_INDEX : bytes.bytes()[0]),
               "a drive index that is not byte 0");
    const std::string serial = record.CtrlSerialNumber();
    FUZZ_CHECK(serial.size() <= RISRecord::SERIAL_NUMBER_LENGTH && serial.find('\0') == std::string::npos,
               "a serial number of more than 16 characters or with a NUL");
    for (unsigned index : {0u, 1u, 254u, 255u, static_cast<unsigned>(record.DriveIndex())}) {
        const std::string identifier = record.DeviceID(static_cast<std::uint8_t>(index));
        FUZZ_CHECK(identifier.empty() || identifier.size() == RISRecord::DEVICE_ID_LENGTH, "a partial identifier");
        FUZZ_CHECK(record.BoxIndex(static_cast<std::uint8_t>(index)) <= 255 &&
                       record.BayInBox(static_cast<std::uint8_t>(index)) <= 255,
                   "a box or bay of more than a byte");
    }
}

void EraseTable(Input& input)
{
    const auto number = input.Take<std::uint16_t>();
    ExactBuffer structure(input.Rest());
    DriveSanitize::EraseStateTable table;
    if (DriveSanitize::EraseStateTableOf(structure.data(), structure.size(), table)) {
        FUZZ_CHECK(table.entries == 0 || table.offset + 2 * table.entries <= structure.size(),
                   "a table that runs past the structure");
    }
    std::uint16_t word = 0xA5A5;
    if (!DriveSanitize::EraseStateWordOf(structure.data(), structure.size(), number, word)) {
        FUZZ_CHECK(word == 0xA5A5, "a word set for a drive beyond the table");
        return;
    }
    Outputs outputs;
    DriveSanitize::DecodeEraseStateWord(word, outputs.Out());
    outputs.Expect(127);
    const unsigned state = word & 0x07;
    FUZZ_CHECK((state == 1 || state == 2) == (outputs.pattern != UNSET), "a pattern set for a state without one");
}

void Run(Input& input, bool fuzzing)
{
    Nodes& nodes = Fixed();
    const auto operation = static_cast<Operation>(input.Pick(OPERATIONS));
    const std::string interface = INTERFACES[input.Pick(INTERFACE_COUNT)];
    if (operation == ERASE_TABLE) {
        EraseTable(input);
        return;
    }
    if (operation == RECORD) {
        Record(input);
        return;
    }
    const std::string handle = CommandTest::DeviceInfo(DRIVE);
    FreshCommandCache({handle});
    if (fuzzing) {
        nodes.Driver().Script(&input);
    }
    ConcreteSCSIDevice scsi(handle);
    ConcreteATADevice ata(handle);
    DriveSanitize::Capability capability;
    Outputs outputs;
    switch (operation) {
    case READ_SAS:
        DriveSanitize::ReadSAS(scsi, interface, capability);
        ExpectMethodsDecideErase(capability);
        break;
    case READ_SATA:
        DriveSanitize::ReadSATA(ata, interface, capability);
        ExpectMethodsDecideErase(capability);
        FUZZ_CHECK(capability.mUnrestrictedSupported == capability.mEraseSupported || capability.mWhitelisted,
                   "the unrestricted option without the vendor page differs from erase support");
        break;
    case STATUS_SAS:
        DriveSanitize::ReadStatusSAS(scsi, outputs.Out());
        outputs.Expect(100);
        break;
    case STATUS_SATA:
        DriveSanitize::ReadStatusSATA(ata, outputs.Out());
        outputs.Expect(100);
        break;
    default: {
        // A small area, so that a run stays short: up to 64 blocks of up
        // to 4 KiB, at any place.
        const auto location = input.Take<std::uint64_t>();
        const std::uint64_t blocks = input.Pick(65);
        const auto blockSize = static_cast<std::uint16_t>(input.Pick(4097));
        std::vector<std::uint8_t> area;
        RIS::ReadArea(scsi, location, blocks, blockSize, area);
        FUZZ_CHECK(area.size() == blocks * blockSize, "an area of another size than its blocks");
        const RISRecord record(area.data(), area.size());
        record.IsValid();
        record.CtrlSerialNumber();
        break;
    }
    }
    nodes.Driver().Script(nullptr);
    SetCommandCacheState(false);
}

// A record as a controller writes it, `size` bytes long, sealed with its CRC.
std::string RecordImage(std::size_t size)
{
    std::vector<std::uint8_t> image(size, 0);
    image[0] = 2;
    std::memcpy(image.data() + 16, "KVSD_RIS", 8);
    Sim::PutBE(image.data(), 24, 100, 2);
    Sim::PutBE(image.data(), 40, size, 4);
    std::memcpy(image.data() + RISRecord::SERIAL_NUMBER_OFFSET, "SIMCTRL00042", 12);
    for (std::size_t i = 0; i < 4 && RISRecord::DRIVE_TABLE_OFFSET + 32 * (i + 1) <= size; ++i) {
        std::uint8_t* entry = image.data() + RISRecord::DRIVE_TABLE_OFFSET + 32 * i;
        std::memcpy(entry, "SIMDRIVE-IDENTIFIER0", 20);
        entry[21] = static_cast<std::uint8_t>(1 + i);
        entry[22] = static_cast<std::uint8_t>(10 + i);
    }
    Sim::PutBE(image.data(), 8,
               Schema::crc32(std::string_view(reinterpret_cast<const char*>(image.data() + 16), size - 16)), 4);
    return std::string(image.begin(), image.end());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Input input(data, size);
    Run(input, true);
    return 0;
}

std::vector<std::string> Fuzz::Seeds()
{
    Nodes& nodes = Fixed();
    std::vector<std::string> seeds;
    // The simulated drive: the vendor page for SAS, operation codes, the
    // ATA logs, sense data of a sanitize in progress and ATA status registers.
    Sim::VendorPage vendor;
    vendor.methods = 0x0E;
    vendor.overwriteTime = 30;
    vendor.cryptoTime = 1;
    vendor.cryptoUnrestricted = true;
    const std::vector<std::uint8_t> vendorPage = Sim::VendorPageD0(vendor);
    std::vector<std::uint8_t> directory(512, 0);
    directory[2 * 0xD0] = 1;
    std::vector<std::uint8_t> inProgress(18, 0);
    inProgress[0] = 0x70;
    inProgress[2] = 0x02;
    inProgress[7] = 10;
    inProgress[12] = 0x04;
    inProgress[13] = 0x1B;
    inProgress[15] = 0x80;
    inProgress[16] = 0x40;
    const Sim::AtaRegisters registers = {0, 0, 0x40, 0, 0x80, 0, 0, 0, 0, 0x40, 0x50};
    for (const bool withVendorPage : {true, false}) {
        for (std::uint16_t operation = READ_SAS; operation <= AREA; ++operation) {
            auto drive = std::make_shared<Sim::SanitizeDrive>("SIMVEND", "SIM SAS DRIVE");
            if (withVendorPage) {
                drive->SetVpdPage(0xD0, vendorPage);
                drive->SetAtaLog(0x00, 0, directory);
                drive->SetAtaLog(0xD0, 0, [&] {
                    std::vector<std::uint8_t> page = vendorPage;
                    page.resize(512);
                    return page;
                }());
            }
            drive->SetSanitizeOpcode(0x03, 3, 0x3F);
            drive->SetSanitizeOpcode(0x01, 3);
            drive->SetRequestSense(inProgress);
            drive->SetSanitizeStatus(registers, withVendorPage ? Sim::AtaSenseLayout::DESCRIPTOR
                                                               : Sim::AtaSenseLayout::FIXED);
            auto node = std::make_shared<Sim::ScsiDevice>();
            Sim::Attach(*node, drive);
            Seed recording;
            nodes.Record(NODE, node, recording);
            Seed prefix;
            prefix.Put(operation).Put<std::uint16_t>(withVendorPage ? 0 : 4);
            if (operation == AREA) {
                prefix.Put<std::uint64_t>(withVendorPage ? 0x1000 : 0x1FFFFFFFFull).Put<std::uint16_t>(8).Put<std::uint16_t>(512);
            }
            seeds.push_back(nodes.Recorded(prefix, recording, [](Input& input) { Run(input, false); }));
        }
    }
    // The erase progress structure: a table of four drives at 22, the
    // second queued for erase with pattern 2, the third erasing at 40 %.
    std::vector<std::uint8_t> structure(30, 0);
    Sim::PutLE(structure.data(), 0, 22, 4);
    Sim::PutLE(structure.data(), 8, 4, 2);
    Sim::PutLE(structure.data(), 16, 30, 4);
    Sim::PutLE(structure.data(), 24, 0x0021, 2);
    Sim::PutLE(structure.data(), 26, 0x2822, 2);
    for (std::uint16_t drive : {1, 2}) {
        seeds.push_back(Seed().Put<std::uint16_t>(ERASE_TABLE).Put<std::uint16_t>(0).Put(drive)
                            .Raw(std::string(structure.begin(), structure.end())).Bytes());
    }
    for (std::size_t size : {std::size_t{RISRecord::DRIVE_TABLE_OFFSET + 32 * 4}, std::size_t{4300}}) {
        seeds.push_back(Seed().Put<std::uint16_t>(RECORD).Put<std::uint16_t>(0).Raw(RecordImage(size)).Bytes());
    }
    return seeds;
}

}  // namespace DriveRecords
