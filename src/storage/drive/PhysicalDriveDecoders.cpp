/*
 * Turns the raw codes and flags of a drive's identify data into value texts for its interface,
 * protocol, medium, link rates, recording mode and last failure. Some methods take one code byte
 * and look it up in a constant table; the others take the whole identify data and read the fields
 * they need. interfaceTypeEx, protocolType and mediaType share driveInterface, so they agree on
 * which device types are drives, and the first and last also share the two medium tests. Nothing
 * here sends a command or keeps state, and a code without a table entry yields an unknown or other
 * text instead of an error.
 */
#include <cstdint>
#include <iterator>

#include "storage/devices/drives/PhysicalDrive.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"

// The decoders of a device's identify data (PHYSICAL_DRIVE_STATUS). Every
// value text equals the name of its vocabulary constant.

namespace Schema {

namespace PD = Interface::StorageMod::PhysicalDrive;

namespace {

constexpr unsigned int EXTRA_FLAG_SOLID_STATE = 0x20; // wExtraDeviceFlags
constexpr unsigned int DEVICE_FLAG_ROTATING = 0x01;   // bDeviceFlags
constexpr unsigned int RPM_SOLID_STATE = 1;           // dwRPM of a drive without rotation
// Compared for equality with wLogicalBlockSize, so 512 or 520 bytes add no suffix to the interface
// text.
constexpr unsigned int LOGICAL_BLOCK_SIZE_4K = 4096;

// Link-rate suffixes by code, SAS/SATA and PCIe columns; codes past the table
// are unknown.
struct LinkRateSuffix {
    char const* sas;
    char const* pcie;
};
// The position in the array is the code, so rows must not be reordered or dropped: the UNKNOWN
// rows at 4 to 7 keep 1_5_GBPS at 8 and 22_5_GBPS at 12. A code that has a meaning in one column
// alone carries UNKNOWN in the other, as 1 does for PCIe.
constexpr LinkRateSuffix linkRateSuffixes[] = {
    {"UNKNOWN", "UNKNOWN"},           {"PHY_DISABLED", "UNKNOWN"}, {"NEGOTIATION_FAILED", "UNKNOWN"},
    {"SATA_SPIN_UP_HOLD", "UNKNOWN"}, {"UNKNOWN", "UNKNOWN"},      {"UNKNOWN", "UNKNOWN"},
    {"UNKNOWN", "UNKNOWN"},           {"UNKNOWN", "UNKNOWN"},      {"1_5_GBPS", "PCIE_GEN1"},
    {"3_0_GBPS", "PCIE_GEN2"},        {"6_0_GBPS", "PCIE_GEN3"},   {"12_0_GBPS", "PCIE_GEN4"},
    {"22_5_GBPS", "PCIE_GEN5"},
};

// Joins a family prefix and a suffix, so the three families share one table. Code 10 with the
// prefix of maximumLinkRate gives ATTR_VALUE_MAXIMUM_LINK_RATE_6_0_GBPS, or the same prefix with
// PCIE_GEN3 when pcie is true. The text is put together at run time, so the compiler cannot catch
// a misspelt suffix as it would a wrong PD constant.
std::string linkRate(char const* family, unsigned char code, bool pcie)
{
    char const* suffix = "UNKNOWN";
    // The table covers codes 0 to 12; 13 to 255 must not index it and keep the default suffix.
    if (code < std::size(linkRateSuffixes)) {
        suffix = pcie ? linkRateSuffixes[code].pcie : linkRateSuffixes[code].sas;
    }
    return std::string(family) + suffix;
}

// A row of a sparse table. The code is stored with its text, so gaps need no filler rows and the
// row order does not matter while the codes are unique.
struct Code {
    unsigned char code;
    char const* text;
};

// Codes 1, 2 and 9 recur in driveInterfaces; their texts here are the ones interfaceTypeEx keeps
// for rotating drives. Codes 3 and 4 have no row and decode as unknown.
constexpr Code interfaceTypes[] = {
    {1, PD::ATTR_VALUE_INTERFACE_SATA},       {2, PD::ATTR_VALUE_INTERFACE_SAS},
    {5, PD::ATTR_VALUE_INTERFACE_EXPANDER},   {6, PD::ATTR_VALUE_INTERFACE_SEP},
    {7, PD::ATTR_VALUE_INTERFACE_CONTROLLER}, {8, PD::ATTR_VALUE_INTERFACE_SMP},
    {9, PD::ATTR_VALUE_INTERFACE_NVME_HDD},   {255, PD::ATTR_VALUE_INTERFACE_PHY_NOT_CONNECTED},
};

// The codes are not contiguous: 0x2C to 0x2F, 0x39 to 0x3F and 0x43 to 0x4B, among others, have no
// row and decode as unknown. 0x00 has its own row, which keeps "no failure" apart from a code that
// is not recognised.
constexpr Code failureReasons[] = {
    {0x00, PD::ATTR_VALUE_LAST_FAILURE_REASON_NO_FAILURE},
    {0x01, PD::ATTR_VALUE_LAST_FAILURE_REASON_INIT_REPLACEMENT_TOO_SMALL},
    {0x02, PD::ATTR_VALUE_LAST_FAILURE_REASON_ERROR_ERASING_RIS},
    {0x03, PD::ATTR_VALUE_LAST_FAILURE_REASON_ERROR_SAVING_RIS},
    {0x04, PD::ATTR_VALUE_LAST_FAILURE_REASON_FAIL_DRIVE_COMMAND},
    {0x05, PD::ATTR_VALUE_LAST_FAILURE_REASON_MARK_BAD_FAILED},
    {0x06, PD::ATTR_VALUE_LAST_FAILURE_REASON_MARK_BAD_FAILED_IN_FINISH_REMAP},
    {0x07, PD::ATTR_VALUE_LAST_FAILURE_REASON_TIMEOUT},
    {0x08, PD::ATTR_VALUE_LAST_FAILURE_REASON_AUTOSENSE_FAILED},
    {0x09, PD::ATTR_VALUE_LAST_FAILURE_REASON_MEDIUM_ERROR_1},
    {0x0A, PD::ATTR_VALUE_LAST_FAILURE_REASON_MEDIUM_ERROR_2},
    {0x0B, PD::ATTR_VALUE_LAST_FAILURE_REASON_NOT_READY_BAD_SENSE},
    {0x0C, PD::ATTR_VALUE_LAST_FAILURE_REASON_NOT_READY},
    {0x0D, PD::ATTR_VALUE_LAST_FAILURE_REASON_HARDWARE_ERROR},
    {0x0E, PD::ATTR_VALUE_LAST_FAILURE_REASON_ABORTED_COMMAND},
    {0x0F, PD::ATTR_VALUE_LAST_FAILURE_REASON_WRITE_PROTECTED},
    {0x10, PD::ATTR_VALUE_LAST_FAILURE_REASON_SPIN_UP_FAILURE_IN_RECOVER},
    {0x11, PD::ATTR_VALUE_LAST_FAILURE_REASON_REBUILD_WRITE_ERROR},
    {0x12, PD::ATTR_VALUE_LAST_FAILURE_REASON_HOT_PLUG_REPLACEMENT_TOO_SMALL},
    {0x13, PD::ATTR_VALUE_LAST_FAILURE_REASON_BUS_RESET_RECOVERY_ABORTED},
    {0x14, PD::ATTR_VALUE_LAST_FAILURE_REASON_HOT_REMOVED},
    {0x15, PD::ATTR_VALUE_LAST_FAILURE_REASON_INIT_REQUEST_SENSE_FAILED},
    {0x16, PD::ATTR_VALUE_LAST_FAILURE_REASON_INIT_START_UNIT_FAILED},
    {0x17, PD::ATTR_VALUE_LAST_FAILURE_REASON_INQUIRY_FAILED},
    {0x18, PD::ATTR_VALUE_LAST_FAILURE_REASON_NON_DISK_DEVICE},
    {0x19, PD::ATTR_VALUE_LAST_FAILURE_REASON_READ_CAPACITY_FAILED},
    {0x1A, PD::ATTR_VALUE_LAST_FAILURE_REASON_INVALID_BLOCK_SIZE},
    {0x1B, PD::ATTR_VALUE_LAST_FAILURE_REASON_HOT_PLUG_REQUEST_SENSE_FAILED},
    {0x1C, PD::ATTR_VALUE_LAST_FAILURE_REASON_HOT_PLUG_START_UNIT_FAILED},
    {0x1D, PD::ATTR_VALUE_LAST_FAILURE_REASON_WRITE_ERROR_AFTER_REMAP},
    {0x1E, PD::ATTR_VALUE_LAST_FAILURE_REASON_INIT_RESET_RECOVERY_ABORTED},
    {0x1F, PD::ATTR_VALUE_LAST_FAILURE_REASON_DEFERRED_WRITE_ERROR},
    {0x20, PD::ATTR_VALUE_LAST_FAILURE_REASON_MISSING_IN_SAVE_RIS},
    {0x21, PD::ATTR_VALUE_LAST_FAILURE_REASON_WRONG_REPLACE},
    {0x22, PD::ATTR_VALUE_LAST_FAILURE_REASON_GDP_VPD_INQUIRY_FAILED},
    {0x23, PD::ATTR_VALUE_LAST_FAILURE_REASON_GDP_MODE_SENSE_FAILED},
    {0x24, PD::ATTR_VALUE_LAST_FAILURE_REASON_DRIVE_NOT_IN_48BIT_MODE},
    {0x25, PD::ATTR_VALUE_LAST_FAILURE_REASON_HOT_PLUG_DRIVE_TYPE_MIX},
    {0x26, PD::ATTR_VALUE_LAST_FAILURE_REASON_INIT_DRIVE_TYPE_MIX},
    {0x27, PD::ATTR_VALUE_LAST_FAILURE_REASON_PROTOCOL_ADAPTER_FAILED},
    {0x28, PD::ATTR_VALUE_LAST_FAILURE_REASON_FAULTY_ID_BAY_EMPTY},
    {0x29, PD::ATTR_VALUE_LAST_FAILURE_REASON_FAULTY_ID_BAY_OCCUPIED},
    {0x2A, PD::ATTR_VALUE_LAST_FAILURE_REASON_FAULTY_ID_INVALID_BAY},
    {0x2B, PD::ATTR_VALUE_LAST_FAILURE_REASON_WRITE_RETRIES_FAILED},
    {0x30, PD::ATTR_VALUE_LAST_FAILURE_REASON_INVALID_TARGET_TSH},
    {0x31, PD::ATTR_VALUE_LAST_FAILURE_REASON_CHIM_HUNG_BUS},
    {0x32, PD::ATTR_VALUE_LAST_FAILURE_REASON_HOT_PLUG_DOMAIN_VALIDATION_FAILED},
    {0x33, PD::ATTR_VALUE_LAST_FAILURE_REASON_INIT_DOMAIN_VALIDATION_FAILED},
    {0x34, PD::ATTR_VALUE_LAST_FAILURE_REASON_INIT_HOT_PLUG_PROBE_FAILED},
    {0x35, PD::ATTR_VALUE_LAST_FAILURE_REASON_CHIM_SCAN_FAILED},
    {0x36, PD::ATTR_VALUE_LAST_FAILURE_REASON_QUEUE_FULL_ON_ZERO},
    {0x37, PD::ATTR_VALUE_LAST_FAILURE_REASON_SMART_ERROR_REPORTED},
    {0x38, PD::ATTR_VALUE_LAST_FAILURE_REASON_PHY_RESET_FAILED},
    {0x40, PD::ATTR_VALUE_LAST_FAILURE_REASON_ONLY_ONE_CTLR_CAN_SEE_DRIVE},
    {0x41, PD::ATTR_VALUE_LAST_FAILURE_REASON_KC_VOLUME_FAILED},
    {0x42, PD::ATTR_VALUE_LAST_FAILURE_REASON_UNEXPECTED_REPLACEMENT},
    {0x4C, PD::ATTR_VALUE_LAST_FAILURE_REASON_PD_SED_QUAL_FAILED},
    {0x4D, PD::ATTR_VALUE_LAST_FAILURE_REASON_PD_SED_CMD_FAILED},
    {0x52, PD::ATTR_VALUE_LAST_FAILURE_REASON_PD_SED_LOCKOUT},
    {0x80, PD::ATTR_VALUE_LAST_FAILURE_REASON_OFFLINE_ERASE},
    {0x81, PD::ATTR_VALUE_LAST_FAILURE_REASON_OFFLINE_TOO_SMALL},
    {0x82, PD::ATTR_VALUE_LAST_FAILURE_REASON_OFFLINE_DRIVE_TYPE_MIX},
    {0x83, PD::ATTR_VALUE_LAST_FAILURE_REASON_OFFLINE_ERASE_COMPLETE},
};

// Linear search in which the first matching row wins, so a duplicate code further down would have
// no effect. N is deduced from the array, so a table can grow without a count to maintain.
template <std::size_t N>
char const* lookup(Code const (&table)[N], unsigned char code, char const* otherwise)
{
    for (Code const& entry : table) {
        if (entry.code == code) {
            return entry.text;
        }
    }
    return otherwise;
}

// The drive reports no rotation: a solid-state device.
bool isSolidState(_PHYSICAL_DRIVE_STATUS const& status)
{
    // Either sign is enough. A drive with dwRPM 0, the 0x20 flag set and the rotating flag clear
    // satisfies isMediumUnknown as well, so callers have to test for solid state first.
    return status.dwRPM == RPM_SOLID_STATE || (status.wExtraDeviceFlags & EXTRA_FLAG_SOLID_STATE) != 0;
}

// Neither a rotation rate nor the rotating flag: the medium is not known.
bool isMediumUnknown(_PHYSICAL_DRIVE_STATUS const& status)
{
    // Both signs must be missing: dwRPM 0 with the rotating flag set is a rotating drive of
    // unstated speed, and dwRPM 7200 without the flag is not unknown either.
    return (status.bDeviceFlags & DEVICE_FLAG_ROTATING) == 0 && status.dwRPM == 0;
}

// The device types that are drives, with their refined interface texts and
// their protocol.
struct DriveInterface {
    // Compared with bDeviceType, the same numbering as in interfaceTypes.
    unsigned char deviceType;
    char const* solidState;
    // Used when isMediumUnknown holds. There is no column for rotating drives, because the
    // interfaceTypes text already serves them.
    char const* unknownMedium;
    char const* protocol;
};
// A type added here needs a row in interfaceTypes too, or its rotating drives would come out with
// the unknown interface. Types left out, such as 5 (expander) and 7 (controller), get OTHER as
// protocol and medium.
constexpr DriveInterface driveInterfaces[] = {
    {1, PD::ATTR_VALUE_INTERFACE_SATA_SSD, PD::ATTR_VALUE_INTERFACE_SATA_UNKNOWN, PD::ATTR_VALUE_PROTOCOL_SATA},
    {2, PD::ATTR_VALUE_INTERFACE_SAS_SSD, PD::ATTR_VALUE_INTERFACE_SAS_UNKNOWN, PD::ATTR_VALUE_PROTOCOL_SAS},
    {9, PD::ATTR_VALUE_INTERFACE_NVME_SSD, PD::ATTR_VALUE_INTERFACE_NVME_UNKNOWN, PD::ATTR_VALUE_PROTOCOL_NVME},
};

// Also serves as the test for whether a device type is a drive: null means it has no row. The
// pointer leads into the constant table, so it stays valid and is not to be freed.
DriveInterface const* driveInterface(unsigned char deviceType)
{
    for (DriveInterface const& drive : driveInterfaces) {
        if (drive.deviceType == deviceType) {
            return &drive;
        }
    }
    return nullptr;
}

} // namespace

std::string PhysicalDrive::maximumLinkRate(unsigned char code, bool pcie)
{
    return linkRate("ATTR_VALUE_MAXIMUM_LINK_RATE_", code, pcie);
}

std::string PhysicalDrive::negotiatedLinkRate(unsigned char code, bool pcie)
{
    return linkRate("ATTR_VALUE_NEGOTIATED_LINK_RATE_", code, pcie);
}

std::string PhysicalDrive::negotiatedPhysicalLinkRate(unsigned char code, bool pcie)
{
    return linkRate("ATTR_VALUE_NEGOTIATED_PHYSICAL_LINK_RATE_", code, pcie);
}

std::string PhysicalDrive::interfaceType(unsigned char code)
{
    return lookup(interfaceTypes, code, PD::ATTR_VALUE_INTERFACE_UNKNOWN);
}

// Starts from the plain text and refines it in two steps, first the medium, then the block size.
// Type 2 with dwRPM 1 and 4096-byte blocks moves from the SAS text to the SAS SSD text and ends as
// ATTR_VALUE_INTERFACE_SAS_SSD_4K; at 10000 rpm with 512-byte blocks it stays
// ATTR_VALUE_INTERFACE_SAS.
std::string PhysicalDrive::interfaceTypeEx(IdentifyData const& data)
{
    _PHYSICAL_DRIVE_STATUS const& status = *data;
    std::string result = interfaceType(status.bDeviceType);
    if (DriveInterface const* drive = driveInterface(status.bDeviceType)) {
        if (isSolidState(status)) {
            result = drive->solidState;
        }
        else if (isMediumUnknown(status)) {
            result = drive->unknownMedium;
        }
    }
    // Independent of the drive lookup above, so the suffix goes on whatever text has been chosen
    // so far.
    if (status.wLogicalBlockSize == LOGICAL_BLOCK_SIZE_4K) {
        result += "_4K";
    }
    return result;
}

// Looks at the device type alone, so a solid-state and a rotating drive of type 1 both give SATA.
std::string PhysicalDrive::protocolType(IdentifyData const& data)
{
    DriveInterface const* drive = driveInterface(data->bDeviceType);
    return drive != nullptr ? drive->protocol : PD::ATTR_VALUE_PROTOCOL_OTHER;
}

std::string PhysicalDrive::mediaType(IdentifyData const& data)
{
    _PHYSICAL_DRIVE_STATUS const& status = *data;
    // Devices that are not drives leave before the medium tests; otherwise an expander with the
    // rotating flag set would be reported as HDD.
    if (driveInterface(status.bDeviceType) == nullptr) {
        return PD::ATTR_VALUE_MEDIA_TYPE_OTHER;
    }
    if (isSolidState(status)) {
        return PD::ATTR_VALUE_MEDIA_TYPE_SSD;
    }
    // A drive that is not solid state counts as HDD only on positive evidence, a rotation rate or
    // the rotating flag.
    return isMediumUnknown(status) ? PD::ATTR_VALUE_MEDIA_TYPE_OTHER : PD::ATTR_VALUE_MEDIA_TYPE_HDD;
}

std::string PhysicalDrive::shingledMagneticRecordingSupport(IdentifyData const& data)
{
    static constexpr struct {
        unsigned int bit;
        char const* text;
    } modes[] = {
        {0x0800, PD::ATTR_VALUE_SHINGLED_MAGNETIC_RECORDING_SUPPORT_HA},
        {0x1000, PD::ATTR_VALUE_SHINGLED_MAGNETIC_RECORDING_SUPPORT_HM},
        {0x2000, PD::ATTR_VALUE_SHINGLED_MAGNETIC_RECORDING_SUPPORT_DM},
    };
    std::uint32_t const flags = data->dwMiscDriveFlags;
    // The table order is the priority when several bits are set: 0x1800 gives HA, not HM.
    for (auto const& mode : modes) {
        if ((flags & mode.bit) != 0) {
            return mode.text;
        }
    }
    return PD::ATTR_VALUE_SHINGLED_MAGNETIC_RECORDING_SUPPORT_NONE;
}

std::string PhysicalDrive::lastFailureReason(unsigned char code)
{
    return lookup(failureReasons, code, PD::ATTR_VALUE_LAST_FAILURE_REASON_UNKNOWN);
}

} // namespace Schema
