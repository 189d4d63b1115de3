// What the identify data says of a controller: drive counts, stripe limits,
// memory, capability flags, PCIe link, firmware build, tag, stamp and part
// number, revisions, NVRAM checksum and deferred-update coverage.

#include <bit>
#include <cstring>
#include <string>

#include "common/text/Strings.h"
#include "storage/controller/ControllerInfoSupport.h"
#include "storage/controller/ReadArrayControllerInfo.h"
#include "storage/vocabulary/controller/ControllerAvailabilityVocabulary.h"
#include "storage/vocabulary/controller/ControllerModelVocabulary.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
using namespace ControllerInfo;

// Turns the identify structure into controller attributes, copying some fields as they are and
// decoding others from flag bits, maps and lookup tables. publishIdentifyInfo drives the work: it
// first hands the raw data to the controller, then takes one copy of the structure and passes it
// to the helpers. The firmware family must already be an attribute of the controller, because it
// selects which helpers read family-specific bytes. Size and path helpers run in RAID mode alone.
// Fields that older or shorter structures may lack are guarded by the reported length or a
// validity check.
constexpr std::size_t IDENTIFY_SIZE = sizeof(_IDENTIFY_CONTROLLER);
constexpr std::uint16_t SMALL_DRIVE_MAP_UNITS = 128;
constexpr std::size_t PRESENT_MAP_OFFSET = 54;
// The external map directly follows the present map: 54 + 16 = 70.
constexpr std::size_t EXTERNAL_MAP_OFFSET = 70;
constexpr std::size_t SMALL_DRIVE_MAP_SIZE = 16;

std::string decimal(unsigned value)
{
    // Byte and word fields widen to unsigned on the way in, so they print as digits and not as
    // characters.
    return std::to_string(value);
}

// The number of drive positions set in the present map or the external map.
// Up to 128 positions the maps are the 16-byte members; beyond, each is
// (positions + 7) / 8 bytes at the offset the controller gives. Bytes that
// would lie outside the identify data count as empty.
unsigned short identifyDriveCount(_IDENTIFY_CONTROLLER const& id, std::uint16_t positions)
{
    // A byte view is needed because the extended maps have no fixed member; their offsets are
    // known only at run time.
    auto const* bytes = reinterpret_cast<std::uint8_t const*>(&id);
    std::size_t length = SMALL_DRIVE_MAP_SIZE;
    std::size_t present = PRESENT_MAP_OFFSET;
    std::size_t external = EXTERNAL_MAP_OFFSET;
    // Exactly 128 positions still use the fixed maps, while 129 give (129 + 7) / 8 = 17 bytes at
    // the reported offsets.
    if (positions > SMALL_DRIVE_MAP_UNITS) {
        length = (std::size_t{positions} + 7) / 8;
        present = id.wOffsetToExtendedDrivePresentMap;
        external = id.wOffsetToExtendedExternalDriveMap;
    }
    // The offsets and the length come from the device, so each access is checked against the
    // structure's size. The sums are formed in size_t, where a 16-bit offset plus the index cannot
    // wrap round.
    auto at = [bytes](std::size_t offset) -> std::uint8_t { return offset < IDENTIFY_SIZE ? bytes[offset] : 0; };
    unsigned short count = 0;
    for (std::size_t index = 0; index < length; ++index) {
        // The maps are combined before counting, so a drive set in both counts once: 0x03 and 0x06
        // merge to 0x07, which is three drives, not four.
        count = static_cast<unsigned short>(
            count + std::popcount(static_cast<unsigned>(at(present + index) | at(external + index))));
    }
    return count;
}

// The flags of the three families whose firmware reports them in bytes 120
// and 121 of the identify data.
void publishFamilyFeatureFlags(Schema::ArrayController& controller, _IDENTIFY_CONTROLLER const& id)
{
    // Elements 2 and 3 are bytes 120 and 121, which puts the start of the array at byte 118.
    std::uint8_t const first = id.pbFeaturesSupported[2];
    std::uint8_t const second = id.pbFeaturesSupported[3];
    publishFlag(controller, AC::ATTR_NAME_FIRMWARE_SUPPORTS_DURSKEL_HOTPLUG, bit(first, 0));
    publishFlag(controller, AC::ATTR_NAME_FIRMWARE_ENABLES_DURSKEL_HOTPLUG, bit(first, 1));
    publishFlag(controller, AC::ATTR_NAME_WOLDAX_BASE_SUPPORT, bit(first, 3));
    // The option ROM revision and build are published only with base support; the flags after them
    // go out either way.
    if (bit(first, 3)) {
        publish(controller, AC::ATTR_NAME_WOLDAX_OPTION_ROM_FW_REVISION,
                Core::AttributeValue(boundedText(id.sOptionRomFWRev, sizeof id.sOptionRomFWRev)));
        publish(controller, AC::ATTR_NAME_WOLDAX_OPTION_ROM_FW_BUILD,
                Core::AttributeValue(decimal(id.wOptionRomFWBuild)));
    }
    publishFlag(controller, AC::ATTR_NAME_WOLDAX_ACCEL_PCI_INSTALLED, bit(first, 4));
    publishFlag(controller, AC::ATTR_NAME_WOLDAX_ACCEL_PCI_FUNCTIONAL, bit(first, 5));
    publishFlag(controller, AC::ATTR_NAME_WOLDAX_I2C_FUNCTIONAL, bit(first, 6));
    publishFlag(controller, AC::ATTR_NAME_WOLDAX_SAS_SUPPORTED, bit(first, 7));
    publishFlag(controller, AC::ATTR_NAME_WOLDAX_SAS_ENABLED, bit(second, 0));
    publishFlag(controller, AC::ATTR_NAME_WOLDAX_CACHE_SUPPORTED, bit(second, 1));
    publishFlag(controller, AC::ATTR_NAME_WOLDAX_CACHE_INSTALLED, bit(second, 2));
}

// Sizes, counts and RAID-mode flags of a controller in RAID mode.
void publishRaidModeSizes(Schema::ArrayController& controller, _IDENTIFY_CONTROLLER const& id,
                          std::string const& family)
{
    // All three conditions must hold: both flag bits set and no daughterboard type reported.
    bool const zmr = bit(id.dwYetMoreControllerFlags, 5) && bit(id.bActiveROMStatus, 5) && id.bDaughterboardType == 0;
    publishFlag(controller, AC::ATTR_NAME_CONTROLLER_ZMR_MODE, zmr);
    // Zero leaves both attributes unpublished. Otherwise the size goes out in 512-byte blocks and
    // in KB, so 4 MB gives 8192 and 4096. The value is widened first because 2097152 MB times 2048
    // is already 2 to the power 32.
    if (id.dwMaximumSafeFullStripeSizeMB != 0) {
        unsigned long long const megabytes = id.dwMaximumSafeFullStripeSizeMB;
        publish(controller, AC::ATTR_NAME_MAX_SAFE_FULL_STRIPE_SIZE, Core::AttributeValue(megabytes * 2048));
        publish(controller, AC::ATTR_NAME_MAX_SAFE_FULL_STRIPE_SIZE_KB, Core::AttributeValue(megabytes * 1024));
    }
    publish(controller, AC::ATTR_NAME_RAID_01_STRIPE_SIZE, number(id.wMaximumRAID01StripeSize));
    publish(controller, AC::ATTR_NAME_RAID_45_STRIPE_SIZE, number(id.wMaximumRAID45StripeSize));
    publish(controller, AC::ATTR_NAME_RAID_6_STRIPE_SIZE, number(id.wMaximumRAID6StripeSize));
    publishFlag(controller, AC::ATTR_NAME_HAS_SWAPPED_CABLE_FLAGS,
                id.bSwappedCableFlags != 0 || id.bMoreSwappedCableFlags != 0);
    // The same block and KB factors apply here, but the largest 16-bit size, 65535 times 2048,
    // still fits in 32 bits. Zero is passed on like any other size.
    unsigned int const memory = id.wTotalAvailableMemorySize;
    publish(controller, AC::ATTR_NAME_CONTROLLER_MEMORY_SIZE, Core::AttributeValue(memory * 2048));
    publish(controller, AC::ATTR_NAME_CONTROLLER_MEMORY_SIZE_KB, Core::AttributeValue(memory * 1024));
    publish(controller, AC::ATTR_NAME_LOGICAL_DRIVE_COUNT,
            Core::AttributeValue(decimal(configuredLogicalDriveCount(id))));
    // These feature bytes are interpreted for the three listed families alone; for other families
    // the flags are not published from here.
    if (isOneOf(family,
                {AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_DURSKEL, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_WOLDAX,
                 AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_TREVASK})) {
        publishFamilyFeatureFlags(controller, id);
    }
    // Hotplug counts as supported unless the family is DURSKEL and its enable bit is clear, so
    // families that do not report the bit still get true.
    bool const hotplugOff =
        family == AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_DURSKEL && !bit(id.pbFeaturesSupported[2], 1);
    publishFlag(controller, AC::ATTR_NAME_HOTPLUG_SUPPORTED, !hotplugOff);
}

void publishPcieLink(Schema::ArrayController& controller, _IDENTIFY_CONTROLLER const& id, std::string const& family)
{
    // Indexed by generation minus one, so the entries must stay in ascending order.
    static char const* const generations[] = {AC::ATTR_VALUE_PCIE_GEN_GEN1, AC::ATTR_VALUE_PCIE_GEN_GEN2,
                                              AC::ATTR_VALUE_PCIE_GEN_GEN3, AC::ATTR_VALUE_PCIE_GEN_GEN4};
    bool const reports = isOneOf(
        family, {AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_MARNOX, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_PLINDOR,
                 AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GRUNVEL, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_OEM1,
                 AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_OBRANTE});
    // Keeps the index within 0 to 3, and needs to change together with the table. A generation of
    // 0 or 5 publishes nothing, not even the width.
    if (!reports || id.bPCIEGeneration < 1 || id.bPCIEGeneration > 4) {
        return;
    }
    publish(controller, AC::ATTR_NAME_PCIE_GEN, Core::AttributeValue(generations[id.bPCIEGeneration - 1]));
    // A zero width is left out, though the generation is still published.
    if (id.bPCIEWidth != 0) {
        publish(controller, AC::ATTR_NAME_PCIE_WIDTH, number(id.bPCIEWidth));
    }
}

// Path, queueing, recovery-ROM and limit flags of a controller in RAID mode.
void publishRaidModeFlags(Schema::ArrayController& controller, _IDENTIFY_CONTROLLER const& id)
{
    struct Flag {
        char const* name;
        unsigned bit; // of dwYetMoreControllerFlags
    };
    // Each row pairs an attribute with its bit number, so a further flag of the same word needs
    // just a new row. Bit 5 also feeds the ZMR test in publishRaidModeSizes.
    static Flag const flags[] = {
        {AC::ATTR_NAME_REDUNDANT_PATHS_TO_SOME_DRIVES, 6},
        {AC::ATTR_NAME_REDUNDANT_PATHS_TO_ALL_DRIVES, 8},
        {AC::ATTR_NAME_MINIMUM_MEMORY_RAID, 5},
        {AC::ATTR_NAME_NCQ_SUPPORTED, 9},
        {AC::ATTR_NAME_ALTERNATE_XRB_CACHE_ALGORITHM, 10},
        {AC::ATTR_NAME_ALTERNATE_XRB_SURFACE_DELAY_ALGORITHM, 11},
        {AC::ATTR_NAME_ALTERNATE_XRB_PREFERRED_PATH_ALGORITHM, 12},
        {AC::ATTR_NAME_MULTI_PATH_SUPPORTED, 17},
    };
    for (Flag const& flag : flags) {
        publishFlag(controller, flag.name, bit(id.dwYetMoreControllerFlags, flag.bit));
    }
    // The bit is inverted: set means there is no recovery ROM.
    bool const recoveryRom = !bit(id.bActiveROMStatus, 4);
    publishFlag(controller, AC::ATTR_NAME_RECOVERY_ROM_SUPPORTED, recoveryRom);
    // The active image is named only when a recovery ROM exists; bit 0 then selects B when set and
    // A when clear.
    if (recoveryRom) {
        publish(controller, AC::ATTR_NAME_RECOVERY_ROM_ACTIVE_IMAGE,
                Core::AttributeValue(bit(id.bActiveROMStatus, 0) ? AC::ATTR_VALUE_RECOVERY_ROM_ACTIVE_IMAGE_B
                                                                 : AC::ATTR_VALUE_RECOVERY_ROM_ACTIVE_IMAGE_A));
    }
    // Zero in the identify data means no limit was given, so the controller object's own limit is
    // used. The logical volume limit below falls back in the same way.
    unsigned short const drivesPerArray = id.wMaximumPhysicalDrivesPerLogicalUnit != 0
                                              ? id.wMaximumPhysicalDrivesPerLogicalUnit
                                              : controller.maxPhysicalUnits();
    unsigned short const logicalVolumes =
        id.wMaximumLogicalDevicesSupported != 0 ? id.wMaximumLogicalDevicesSupported : controller.maxLogicalUnits();
    publish(controller, AC::ATTR_NAME_MAX_DRIVES_PER_ARRAY, number(drivesPerArray));
    publish(controller, AC::ATTR_NAME_MAX_LOGICAL_VOLUMES, number(logicalVolumes));
    // Zero is published as 256, a count that a single byte cannot hold.
    publish(controller, AC::ATTR_NAME_DRIVES_PER_PORT,
            Core::AttributeValue(decimal(id.bDrivesPerBus != 0 ? id.bDrivesPerBus : 256u)));
}

// Build number, tag and compile stamp.
void publishFirmwareBuild(Schema::ArrayController& controller, _IDENTIFY_CONTROLLER const& id)
{
    // The build number is set again only under conditions, so without this a number from an
    // earlier read could remain.
    controller.Clear(AC::ATTR_NAME_FIRMWARE_BUILD);
    // Stays empty when the tag serves as the version or the structure is too short, and the
    // compile stamp then goes out without a suffix.
    std::string tag;
    // When bit 29 is set, publishFirmwareVersion has its own use for the tag as the running
    // version, so it is not repeated here as a tag.
    if (!bit(id.dwExtraControllerFlags, 29)) {
        if (id.wFirmwareBuildNumber != 0) {
            publish(controller, AC::ATTR_NAME_FIRMWARE_BUILD, Core::AttributeValue(decimal(id.wFirmwareBuildNumber)));
        }
        // A length of 326 or more is required before the tag is read, so that bytes the controller
        // did not report are not taken for text.
        if (id.dwFixedStructureLength > 325) {
            tag = Common::Trim(boundedText(id.sFWTag, sizeof id.sFWTag));
            publish(controller, AC::ATTR_NAME_FIRMWARE_TAG, Core::AttributeValue(tag));
        }
    }
    // Does not depend on bit 29: the stamp is published even when the build number and tag are
    // held back.
    if (id.dwFixedStructureLength > 244) {
        std::string const stamp =
            Common::Trim(boundedText(id.sFirmwareCompileTimeStamp, sizeof id.sFirmwareCompileTimeStamp));
        if (!stamp.empty()) {
            // A stamp "S" with a tag "T" is published as "S T". A blank stamp publishes nothing,
            // even if there is a tag.
            publish(controller, AC::ATTR_NAME_FIRMWARE_COMPILE_STAMP,
                    Core::AttributeValue(tag.empty() ? stamp : stamp + " " + tag));
        }
    }
}

void publishRevisions(Schema::ArrayController& controller, _IDENTIFY_CONTROLLER const& id)
{
    char const letter = id.cMarketingRevision;
    // Accepts a single capital letter; a zero byte, a digit or a lower-case letter gives the
    // unknown value instead of an unreadable character.
    publish(controller, AC::ATTR_NAME_HARDWARE_REVISION,
            Core::AttributeValue(letter >= 'A' && letter <= 'Z'
                                     ? std::string(1, letter)
                                     : std::string(AC::ATTR_VALUE_HARDWARE_REVISION_UNKNOWN)));
    publish(controller, AC::ATTR_NAME_INACTIVE_FIRMWARE_REVISION,
            Core::AttributeValue(boundedText(id.sROMInactiveRev, sizeof id.sROMInactiveRev)));
    if (id.dwFixedStructureLength > 293) {
        publish(controller, AC::ATTR_NAME_FIRMWARE_PART_NUMBER,
                Core::AttributeValue(Common::Trim(boundedText(id.sPartNumber, sizeof id.sPartNumber))));
    }
}

void publishNvramAndTofu(Schema::ArrayController& controller, Common::copy_ptr<_IDENTIFY_CONTROLLER> const& identify,
                         _IDENTIFY_CONTROLLER const& id)
{
    // If the flag word is not valid, TOFU support is published as false and the checksum status is
    // not published, since both would come from that word.
    if (!ReadArrayControllerInfo::isEvenMoreControllerFlagsValid(identify)) {
        publishFlag(controller, AC::ATTR_NAME_IS_TOFU_SUPPORTED, false);
        return;
    }
    // The position in this table is the code held in the two lowest flag bits, so the entries
    // cannot be reordered.
    static char const* const checksum[] = {
        AC::ATTR_VALUE_NVRAM_CHECKSUM_STATUS_OK, AC::ATTR_VALUE_NVRAM_CHECKSUM_STATUS_NO_BOARD_ID,
        AC::ATTR_VALUE_NVRAM_CHECKSUM_STATUS_USING_BACKUP, AC::ATTR_VALUE_NVRAM_CHECKSUM_STATUS_FAILED};
    // The mask keeps the index between 0 and 3, matching the four entries. A word of 0x82 gives
    // index 2, using backup, and its bit 7 makes TOFU supported.
    publish(controller, AC::ATTR_NAME_NVRAM_CHECKSUM_STATUS,
            Core::AttributeValue(checksum[id.dwEvenMoreControllerFlags & 0x3u]));
    publishFlag(controller, AC::ATTR_NAME_IS_TOFU_SUPPORTED, bit(id.dwEvenMoreControllerFlags, 7));
}

// The deferred drive-firmware update's coverage from the four DDFF version
// characters; nothing for any other content.
void publishDdffVersion(Schema::ArrayController& controller, _IDENTIFY_CONTROLLER const& id)
{
    struct Version {
        // Four characters with no terminating zero, hence the fixed-length memcmp below; string
        // functions would read past the end.
        char text[4];
        char const* value;
    };
    // The last two characters decide the coverage, 01 for SAS alone and 02 for SAS and SATA, while
    // the first two may be 01 or 02. "0301" matches no row, so nothing is published.
    static Version const versions[] = {
        {{'0', '1', '0', '1'}, AC::ATTR_VALUE_DDFF_VERSION_SAS_ONLY},
        {{'0', '2', '0', '1'}, AC::ATTR_VALUE_DDFF_VERSION_SAS_ONLY},
        {{'0', '1', '0', '2'}, AC::ATTR_VALUE_DDFF_VERSION_SAS_AND_SATA},
        {{'0', '2', '0', '2'}, AC::ATTR_VALUE_DDFF_VERSION_SAS_AND_SATA},
    };
    for (Version const& version : versions) {
        if (std::memcmp(id.sDDFFVersion, version.text, sizeof version.text) == 0) {
            publish(controller, AC::ATTR_NAME_DDFF_VERSION, Core::AttributeValue(version.value));
            return;
        }
    }
}

} // namespace

void ReadArrayControllerInfo::publishIdentifyInfo(Schema::ArrayController& controller,
                                                  Common::copy_ptr<_IDENTIFY_CONTROLLER> const& identify,
                                                  Common::copy_ptr<_SENSE_FEATURE> const& features,
                                                  bool senseFeatureSupported)
{
    // Comes before the limits and the mode are queried from the controller, so that the queries
    // below see it after it has received this data.
    controller.InitializeSupport(identify, features, senseFeatureSupported);
    _IDENTIFY_CONTROLLER const id = structureOf(identify);
    // Read once and passed on; a family that matches none of the lists merely skips the
    // family-specific parts.
    std::string const family = controller.getValueFor(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY);

    // The position limit chooses between the fixed and the extended drive maps. The count is
    // published in every mode.
    publish(controller, AC::ATTR_NAME_PHYSICAL_DRIVE_COUNT,
            Core::AttributeValue(decimal(identifyDriveCount(id, controller.maxPhysicalUnits()))));
    if (controller.isVelaArrayMode()) {
        publishRaidModeSizes(controller, id, family);
    }
    if (featurePagesUnread(features, senseFeatureSupported)) {
        // Whether the controller encrypts is not known (its page went
        // unread): it may be locked.
        {
            // Takes effect through its lifetime: the inner braces keep it alive for the encryption
            // call and end it before the attributes below are changed.
            PageValuesUnread const unread;
            publishEncryptionInfo(controller, identify, features, senseFeatureSupported);
        }
        // Has to follow publishEncryptionInfo, so that no support value set there survives; the
        // lock state is then given explicitly as unknown.
        controller.Clear(AC::ATTR_NAME_ENCRYPTION_SUPPORTED);
        publishAlways(controller, AC::ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED,
                      Core::AttributeValue(AC::ATTR_VALUE_ENCRYPTION_CONTROLLER_LOCKED_UNKNOWN));
    } else {
        publishEncryptionInfo(controller, identify, features, senseFeatureSupported);
    }
    publishPcieLink(controller, id, family);
    publishFlag(controller, AC::ATTR_NAME_BOOT_VOLUME_SUPPORTED, bit(id.dwYetMoreControllerFlags, 28));
    // The same mode test as above, made again so the flags are published after the encryption and
    // PCIe details.
    if (controller.isVelaArrayMode()) {
        publishRaidModeFlags(controller, id);
    }
    publishFirmwareBuild(controller, id);
    publishRevisions(controller, id);
    publishNvramAndTofu(controller, identify, id);
    publish(controller, AC::ATTR_NAME_CPLD_REVISION, number(id.bCPLDRevision));
    publish(controller, AC::ATTR_NAME_CPU_REVISION, number(id.bCPURev));
    publishDdffVersion(controller, id);
}

} // namespace Operations
