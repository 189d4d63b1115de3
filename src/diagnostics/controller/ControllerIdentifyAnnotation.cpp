// The annotations of the Identify Controller section: member tables as data
// (member, offset, width, bit rows) walked by one routine, and the few
// members whose form departs from the plain one (the even-more flags' bit
// 31, the redundancy mode and failure codes, the drive maps).

#include <algorithm>
#include <array>
#include <span>

#include "command/structures/TypeProxy.h"
#include "diagnostics/frame/CompositeIndex.h"
#include "diagnostics/controller/ControllerDumpSteps.h"
#include "diagnostics/DiagnosticsVocabulary.h"
#include "diagnostics/frame/DumpAnnotation.h"
#include "diagnostics/ReadDeviceDiagnosticInfo.h"
#include "storage/devices/controllers/ArrayController.h"
#include "storage/controller/ReadArrayControllerInfo.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"

namespace Operations::ControllerDump {

namespace {

namespace DM = Interface::DiagnosticMod::ArrayController;
namespace SM = Interface::StorageMod::ArrayController;
namespace Tree = Interface::DiagnosticMod::AttributeComposite;
using BitRow = DumpAnnotation::BitRow;

// The severities a row can carry. They are defined ahead of the tables because the rows copy these
// pointers, and objects within one source file are initialized in the order of their definition.
char const* const INFO = Tree::ATTR_VALUE_STATUS_INFORMATIONAL;
char const* const WARN = Tree::ATTR_VALUE_STATUS_WARNING;
char const* const CRIT = Tree::ATTR_VALUE_STATUS_CRITICAL;

// A flag member: where it lies in the reply and its listed bits.
struct FlagMember {
    // Name under which the dumped section lists the member. Name and offset must denote the same
    // member: the name picks the node that receives the annotations, the offset picks the bytes
    // they are derived from, and nothing here compares the two.
    char const* name;
    // Byte offset from the start of the reply, not from a neighbouring member.
    std::uint16_t offset;
    // Bytes to read: 1, 2 or 4 in the tables below. A row's bit number has to stay below eight
    // times this width, so a one-byte member can list bits 0 to 7 only.
    std::uint8_t width;
    // A view, not a copy: the row arrays must outlive it, which the constant arrays of this file
    // do.
    std::span<BitRow const> rows;
};

// Both swapped-cable names and controller flag names are shared by several members. Bit 0 of
// bSwappedCableFlags and bit 0 of bMoreSwappedCableFlags therefore carry the same attribute name
// and are told apart by the member they hang under and by their text.
constexpr char const* CABLE = DM::ATTR_NAME_SWAPPED_CABLE_FLAG;
constexpr char const* FLAG = DM::ATTR_NAME_CONTROLLER_FLAG;

// A row gives the bit, the attribute name, the text for a set bit, the text for a clear bit (null
// when a clear bit is not reported) and the severity. A value of 0x05 has bits 0 and 2 set, so it
// yields the interchanged cables as informational and the unsupported drive movement as critical.
BitRow const SWAPPED_CABLE[] = {
    {0, CABLE, DM::ATTR_VALUE_SWAPPED_CABLE_FLAG_CABLES_INTERCHANGED, nullptr, INFO},
    {1, CABLE, DM::ATTR_VALUE_SWAPPED_CABLE_FLAG_DRIVE_MOVEMENT_DETECTED, nullptr, INFO},
    {2, CABLE, DM::ATTR_VALUE_SWAPPED_CABLE_FLAG_UNSUPPORTED_DRIVE_MOVEMENT, nullptr, CRIT},
    {3, CABLE, DM::ATTR_VALUE_SWAPPED_CABLE_FLAG_UNSUPPORTED_DRIVE_MOVEMENT_WHILE_EXPANDING, nullptr, CRIT},
    {4, CABLE, DM::ATTR_VALUE_SWAPPED_CABLE_FLAG_LOGICAL_DRIVE_ADDED_FROM_DRIVE_MOVEMENT, nullptr, INFO},
    {5, CABLE, DM::ATTR_VALUE_SWAPPED_CABLE_FLAG_MAXIMUM_LOGICAL_DRIVE_COUNT_EXCEEDED_FROM_DRIVE_MOVEMENT, nullptr, CRIT},
    {6, CABLE, DM::ATTR_VALUE_SWAPPED_CABLE_FLAG_DRIVE_MOVEMENT_TO_CONTROLLER_WITH_FEWER_DRIVES_SUPPORTED, nullptr, WARN},
    {7, CABLE,
     DM::ATTR_VALUE_SWAPPED_CABLE_FLAG_DRIVE_MOVEMENT_OF_DRIVE_WITH_UNSUPPORTED_CONFIGURATION_INFORMATION_FORMAT, nullptr,
     WARN},
};

// Bits 0 and 1 describe a condition and warn; the remaining rows state capabilities and leave the
// severity out.
BitRow const CONTROLLER_FLAGS[] = {
    {0, FLAG, DM::ATTR_VALUE_CONTROLLER_FLAG_BOOT_BLOCK_INSTALLED, nullptr, WARN},
    {1, FLAG, DM::ATTR_VALUE_CONTROLLER_FLAG_DIAGNOSTIC_MODE, nullptr, WARN},
    {2, FLAG, DM::ATTR_VALUE_CONTROLLER_FLAG_EXPAND_32MB_FIX},
    {3, FLAG, DM::ATTR_VALUE_CONTROLLER_FLAG_MORE_THAN_7_SUPPORTED},
    {4, FLAG, DM::ATTR_VALUE_CONTROLLER_FLAG_DAISY_CHAIN_SUPPORTED},
    {5, FLAG, DM::ATTR_VALUE_CONTROLLER_FLAG_SNAPSHOTS_SUPPORTED},
    {6, FLAG, DM::ATTR_VALUE_CONTROLLER_FLAG_MDC_SUPPORTED},
    {7, FLAG, DM::ATTR_VALUE_CONTROLLER_FLAG_BIG_MAPS_SUPPORTED},
};

constexpr char const* EXPAND = DM::ATTR_NAME_EXPAND_DISABLE_CODE;
// Despite the "code" in the member's name the value is treated as a bit mask, so several reasons
// can stand together: 0x60 sets bits 5 and 6 and reports the batteries both as discharged and as
// removed.
BitRow const EXPAND_DISABLE[] = {
    {0, EXPAND, DM::ATTR_VALUE_EXPAND_DISABLE_CODE_EXPAND_NOT_NEEDED},
    {1, EXPAND, DM::ATTR_VALUE_EXPAND_DISABLE_CODE_MISSING_CACHE_BOARD},
    {2, EXPAND, DM::ATTR_VALUE_EXPAND_DISABLE_CODE_WCXC_FATAL_CACHE_BITS},
    {3, EXPAND, DM::ATTR_VALUE_EXPAND_DISABLE_CODE_CACHE_PERMANENTLY_DISABLED},
    {4, EXPAND, DM::ATTR_VALUE_EXPAND_DISABLE_CODE_RAM_ALLOCATION_FAILED},
    {5, EXPAND, DM::ATTR_VALUE_EXPAND_DISABLE_CODE_BATTERIES_DISCHARGED},
    {6, EXPAND, DM::ATTR_VALUE_EXPAND_DISABLE_CODE_BATTERIES_REMOVED},
    {7, EXPAND, DM::ATTR_VALUE_EXPAND_DISABLE_CODE_REBUILD_RUNNING},
};

// Bits 0 to 4 warn, while the overflow and redundant cabling conditions in bits 5 to 7 are
// critical.
BitRow const MORE_SWAPPED_CABLE[] = {
    {0, CABLE, DM::ATTR_VALUE_SWAPPED_CABLE_FLAG_SPARE_DRIVE_SETTINGS_CLEARED, nullptr, WARN},
    {1, CABLE, DM::ATTR_VALUE_SWAPPED_CABLE_FLAG_ACL_DATA_LUN_CONFLICT, nullptr, WARN},
    {2, CABLE, DM::ATTR_VALUE_SWAPPED_CABLE_FLAG_INSUFFICIENT_ACL_RESOURCES, nullptr, WARN},
    {3, CABLE, DM::ATTR_VALUE_SWAPPED_CABLE_FLAG_UNSUPPORTED_RAID6_DRIVE_DETECTED, nullptr, WARN},
    {4, CABLE, DM::ATTR_VALUE_SWAPPED_CABLE_FLAG_PHYSICAL_DRIVE_WITH_UNSUPPORTED_RAID6_DRIVE_DETECTED, nullptr, WARN},
    {5, CABLE, DM::ATTR_VALUE_SWAPPED_CABLE_FLAG_DEVICE_TABLE_OVERFLOWED, nullptr, CRIT},
    {6, CABLE, DM::ATTR_VALUE_SWAPPED_CABLE_FLAG_REDUNDANT_CABLING_ON_AN_UNSUPPORTED_CONTROLLER, nullptr, CRIT},
    {7, CABLE, DM::ATTR_VALUE_SWAPPED_CABLE_FLAG_REDUNDANT_PATH_OVERFLOW_FROM_EXCESS_CABLING, nullptr, CRIT},
};

// Only the two daughter board firmware mismatches, bits 1 and 2, warn; the other bits are reported
// without a severity.
BitRow const MORE_CONTROLLER_FLAGS[] = {
    {0, FLAG, DM::ATTR_VALUE_CONTROLLER_FLAG_INTELLIGENT_DAUGHTER_BOARD_ATTACHED},
    {1, FLAG, DM::ATTR_VALUE_CONTROLLER_FLAG_INTELLIGENT_DAUGHTER_BOARD_FIRMWARE_MISMATCH, nullptr, WARN},
    {2, FLAG, DM::ATTR_VALUE_CONTROLLER_FLAG_INTELLIGENT_DAUGHTER_BOARD_FIRMWARE_MISMATCH_2, nullptr, WARN},
    {3, FLAG, DM::ATTR_VALUE_CONTROLLER_FLAG_DEFERRED_DRIVE_FW_UPDATES_SUPPORTED},
    {4, FLAG, DM::ATTR_VALUE_CONTROLLER_FLAG_SPLIT_MIRRORS_SUPPORTED},
    {5, FLAG, DM::ATTR_VALUE_CONTROLLER_FLAG_SAS_SUPPORTED},
    {6, FLAG, DM::ATTR_VALUE_CONTROLLER_FLAG_EXTENDED_PHYSICAL_DRIVE_MAPS_SUPPORTED},
    {7, FLAG, DM::ATTR_VALUE_CONTROLLER_FLAG_GREATER_THAN_2TB_VOLUMES_SUPPORTED},
};

// Covers a four-byte member with bit 24 left out, so a reply with that bit set gets no text for
// it. Only bit 0 (informational) and bit 3 (warning) carry a severity.
BitRow const YET_MORE_CONTROLLER_FLAGS[] = {
    {0, FLAG, DM::ATTR_VALUE_CONTROLLER_FLAG_RAID_WITH_PARITY_NOT_SUPPORTED, nullptr, INFO},
    {1, FLAG, DM::ATTR_VALUE_CONTROLLER_FLAG_SAS_OBDR_SUPPORTED},
    {2, FLAG, DM::ATTR_VALUE_CONTROLLER_FLAG_SAS_REORDER_LUNS_SUPPORTED},
    {3, FLAG, DM::ATTR_VALUE_CONTROLLER_FLAG_CONTROLLER_LOCKUP_OCCURED, nullptr, WARN},
    {4, FLAG, DM::ATTR_VALUE_CONTROLLER_FLAG_MULTIPLE_PARITY_GROUPS_SUPPORTED},
    {5, FLAG, DM::ATTR_VALUE_CONTROLLER_FLAG_MMR_CONTROLLER},
    {6, FLAG, DM::ATTR_VALUE_CONTROLLER_FLAG_ONE_OR_MORE_DEVICES_ATTACHED_HAVE_REDUNDANT_CABLING},
    {7, FLAG, DM::ATTR_VALUE_CONTROLLER_FLAG_ALL_DEVICES_ATTACHED_HAVE_REDUNDANT_CABLING},
    {8, FLAG, DM::ATTR_VALUE_CONTROLLER_FLAG_CONTROLLER_PORT_CABLING_IS_FULLY_REDUNDANT},
    {9, FLAG, DM::ATTR_VALUE_CONTROLLER_FLAG_NCQ_SUPPORTED},
    {10, FLAG, DM::ATTR_VALUE_CONTROLLER_FLAG_ALTERNATE_XRB_CACHE_ALGORITHM_SUPPORTED},
    {11, FLAG, DM::ATTR_VALUE_CONTROLLER_FLAG_ALTERNATE_XRB_SURFACE_DELAY_ALGORITHM_SUPPORTED},
    {12, FLAG, DM::ATTR_VALUE_CONTROLLER_FLAG_ALTERNATE_XRB_PREFERRED_PATH_ALGORITHM_SUPPORTED},
    {13, FLAG, DM::ATTR_VALUE_CONTROLLER_FLAG_PHY_TO_PHY_MAP_IS_SUPPORTED},
    {14, FLAG, DM::ATTR_VALUE_CONTROLLER_FLAG_DRIVE_WRITE_CACHE_ENABLE_SUPPORTED},
    {15, FLAG, DM::ATTR_VALUE_CONTROLLER_FLAG_SAT_PASS_THROUGH_READ_SUPPORTED},
    {16, FLAG, DM::ATTR_VALUE_CONTROLLER_FLAG_SAT_PASS_THROUGH_WRITE_SUPPORTED},
    {17, FLAG, DM::ATTR_VALUE_CONTROLLER_FLAG_MULTI_DOMAIN_SUPPORTED},
    {18, FLAG, DM::ATTR_VALUE_CONTROLLER_FLAG_SAS_ZONING_SUPPORTED},
    {19, FLAG, DM::ATTR_VALUE_CONTROLLER_FLAG_USING_DYNAMIC_DEVICE_NUMBERING_SCHEME},
    {20, FLAG, DM::ATTR_VALUE_CONTROLLER_FLAG_FIXED_FIELDS_LENGTH_SUPPORTED},
    {21, FLAG, DM::ATTR_VALUE_CONTROLLER_FLAG_SET_PHY_LOSS_INFORMATION_SUPPORTED},
    {22, FLAG, DM::ATTR_VALUE_CONTROLLER_FLAG_SENSE_EXPANSION_ABILITY_SUPPORTED},
    {23, FLAG, DM::ATTR_VALUE_CONTROLLER_FLAG_EJECT_ACCEPT_SUPPORTED},
    {25, FLAG, DM::ATTR_VALUE_CONTROLLER_FLAG_HBA_MODE_SUPPORTED},
    {26, FLAG, DM::ATTR_VALUE_CONTROLLER_FLAG_CONTROLLER_IS_SOFTWARE_RAID},
    {27, FLAG, DM::ATTR_VALUE_CONTROLLER_FLAG_CACHE_CONFIG_FLAGS_SUPPORTED},
    {28, FLAG, DM::ATTR_VALUE_CONTROLLER_FLAG_BOOT_VOLUME_SUPPORTED},
    {29, FLAG, DM::ATTR_VALUE_CONTROLLER_FLAG_PERIODIC_SAMPLING_SUPPORTED},
    {30, FLAG, DM::ATTR_VALUE_CONTROLLER_FLAG_STEP_INTERNAL_OPTION_ROM_SUPPORTED},
    {31, FLAG, DM::ATTR_VALUE_CONTROLLER_FLAG_FLASH_BACKED_WRITE_CACHE_SUPPORTED},
};

// Three bits of a two-byte member are named. Bit 12 lies in the upper half of the value, so
// reading a single byte would not be enough.
BitRow const YET_MORE_SWAPPED_CABLE[] = {
    {0, CABLE, DM::ATTR_VALUE_SWAPPED_CABLE_FLAG_NOT_RECOMMENDED_CABLING_MIXED_IO_MODULES_CABLED, nullptr, INFO},
    {1, CABLE, DM::ATTR_VALUE_SWAPPED_CABLE_FLAG_NOT_RECOMMENDED_CABLING_DIRECT_LOOPBACK, nullptr, INFO},
    {12, CABLE, DM::ATTR_VALUE_SWAPPED_CABLE_FLAG_UNFLUSHABLE_DIRTY_CACHE_FROM_LOCKED_SED, nullptr, INFO},
};

// Bit 31 (Sense Feature Pages supported) stands alone: when it is set no
// other bit of the member is annotated.
BitRow const EVEN_MORE_SENSE_FEATURES[] = {
    {31, FLAG, DM::ATTR_VALUE_CONTROLLER_FLAG_SENSE_FEATURES_COMMAND_SUPPORTED},
};
// Used only while bit 31 is clear. A value of 0x20010000 sets bits 16 and 29 and reports rapid
// parity initialization and rapid rebuild as supported.
BitRow const EVEN_MORE_CONTROLLER_FLAGS[] = {
    {16, FLAG, DM::ATTR_VALUE_CONTROLLER_FLAG_RAPID_PARITY_INITIALIZATION_SUPPORTED},
    {17, FLAG, DM::ATTR_VALUE_CONTROLLER_FLAG_IO_BYPASS_FUNCTION_SUPPORTED},
    {18, FLAG, DM::ATTR_VALUE_CONTROLLER_FLAG_ROAMING_SPARES_SUPPORTED},
    {22, FLAG, DM::ATTR_VALUE_CONTROLLER_FLAG_RSYNC_ROLLBACK_SUPPORTED},
    {23, FLAG, DM::ATTR_VALUE_CONTROLLER_FLAG_ENHANCED_RAPID_PARITY_INITIALIZATION_SUPPORTED},
    {26, FLAG, DM::ATTR_VALUE_CONTROLLER_FLAG_READ_CACHE_ALLOCATED_BUT_NOT_MAPPED},
    {27, FLAG, DM::ATTR_VALUE_CONTROLLER_FLAG_HAS_DEGRADED_CACHE_AT_FAILSAFE_SPEED},
    {28, FLAG, DM::ATTR_VALUE_CONTROLLER_FLAG_IN_ZMR_DUE_TO_BAD_CACHE},
    {29, FLAG, DM::ATTR_VALUE_CONTROLLER_FLAG_RAPID_REBUILD_SUPPORTED},
    {30, FLAG, DM::ATTR_VALUE_CONTROLLER_FLAG_FLS_ELEVATOR_SUPPORTED},
};

constexpr char const* EXTRA = DM::ATTR_NAME_EXTRA_CONTROLLER_FLAGS;
// Sparse on purpose of the lookup by bit number: rows need not be contiguous, and a set bit
// without a row, such as bit 5, is not named.
BitRow const EXTRA_CONTROLLER_FLAGS[] = {
    {0, EXTRA, DM::ATTR_VALUE_EXTRA_CONTROLLER_FLAGS_SOME_LDRIVES_PLAINTEXT_SOME_ENCRYPTED},
    {1, EXTRA, DM::ATTR_VALUE_EXTRA_CONTROLLER_FLAGS_ALL_LDRIVES_ENCRYPTED},
    {2, EXTRA, DM::ATTR_VALUE_EXTRA_CONTROLLER_FLAGS_OPO_SUPPORTED},
    {3, EXTRA, DM::ATTR_VALUE_EXTRA_CONTROLLER_FLAGS_CLEAR_CONFIG_SUPPORTED},
    {4, EXTRA, DM::ATTR_VALUE_EXTRA_CONTROLLER_FLAGS_DISABLE_RIGHT_PHYS_SUPPORTED},
    {11, EXTRA, DM::ATTR_VALUE_EXTRA_CONTROLLER_FLAGS_SANITIZE_SUPPORTED},
    {12, EXTRA, DM::ATTR_VALUE_EXTRA_CONTROLLER_FLAGS_MIXED_MODE_SUPPORTED},
    {15, EXTRA, DM::ATTR_VALUE_EXTRA_CONTROLLER_FLAGS_LONG_CONNECTOR_NAMES_SUPPORTED},
    {24, EXTRA, DM::ATTR_VALUE_EXTRA_CONTROLLER_FLAGS_MIN_STRIP_SIZE_SUPPORTED},
    {25, EXTRA, DM::ATTR_VALUE_EXTRA_CONTROLLER_FLAGS_LONG_BOX_CONNECTOR_NAME_SUPPORTED},
};

constexpr char const* ENCRYPTION = DM::ATTR_NAME_CONTROLLER_ENCRYPTION_STATUS;
// State and capability bits are mixed here, all without a severity, even the failure bits 3 to 5.
// A value of 0x1005 sets bits 0, 2 and 12: encryption enabled, local key mode and user password
// set.
BitRow const ENCRYPTION_STATUS[] = {
    {0, ENCRYPTION, DM::ATTR_VALUE_CONTROLLER_ENCRYPTION_STATUS_ENCRYPTION_ENABLED},
    {2, ENCRYPTION, DM::ATTR_VALUE_CONTROLLER_ENCRYPTION_STATUS_LOCAL_KEY_MODE},
    {3, ENCRYPTION, DM::ATTR_VALUE_CONTROLLER_ENCRYPTION_STATUS_HAS_FAILED_ASIC},
    {4, ENCRYPTION, DM::ATTR_VALUE_CONTROLLER_ENCRYPTION_STATUS_FAILED_CSP_NVRAM},
    {5, ENCRYPTION, DM::ATTR_VALUE_CONTROLLER_ENCRYPTION_STATUS_FAILED_RTC_SRAM},
    {8, ENCRYPTION, DM::ATTR_VALUE_CONTROLLER_ENCRYPTION_STATUS_MASTER_KEY_RESET_IN_PROGRESS},
    {10, ENCRYPTION, DM::ATTR_VALUE_CONTROLLER_ENCRYPTION_STATUS_LOCAL_KEY_CACHE_ENABLED},
    {11, ENCRYPTION, DM::ATTR_VALUE_CONTROLLER_ENCRYPTION_STATUS_CRYPTO_PASSWORD_SET},
    {12, ENCRYPTION, DM::ATTR_VALUE_CONTROLLER_ENCRYPTION_STATUS_USER_PASSWORD_SET},
    {14, ENCRYPTION, DM::ATTR_VALUE_CONTROLLER_ENCRYPTION_STATUS_FW_LOCKED},
    {16, ENCRYPTION, DM::ATTR_VALUE_CONTROLLER_ENCRYPTION_STATUS_RECOVERY_PARAMS_SET},
    {17, ENCRYPTION, DM::ATTR_VALUE_CONTROLLER_ENCRYPTION_STATUS_LOCAL_KEY_NAME_SET},
    {18, ENCRYPTION, DM::ATTR_VALUE_CONTROLLER_ENCRYPTION_STATUS_HAS_DRIVES_LOCKED},
    {19, ENCRYPTION, DM::ATTR_VALUE_CONTROLLER_ENCRYPTION_STATUS_CAN_CREATE_PLAINTEXT},
    {24, ENCRYPTION, DM::ATTR_VALUE_CONTROLLER_ENCRYPTION_STATUS_CREATION_NOT_ALLOWED},
    {25, ENCRYPTION, DM::ATTR_VALUE_CONTROLLER_ENCRYPTION_STATUS_CONTROLLER_PASSWORD_ENABLED},
    {26, ENCRYPTION, DM::ATTR_VALUE_CONTROLLER_ENCRYPTION_STATUS_MASTER_KEY_MISMATCH},
    {27, ENCRYPTION, DM::ATTR_VALUE_CONTROLLER_ENCRYPTION_STATUS_REMOTE_KEY_NAME_SET},
};

constexpr char const* REBOOT = DM::ATTR_NAME_CONTROLLER_REBOOT_REASON;
// Bits 0 to 9 name causes, whereas bit 31 tells which kind of reboot is needed and can accompany
// any of them: 0x80000001 reports a firmware update together with a required cold reboot.
BitRow const REBOOT_REASONS[] = {
    {0, REBOOT, DM::ATTR_VALUE_CONTROLLER_REBOOT_REASON_FIRMWARE_UPDATE},
    {1, REBOOT, DM::ATTR_VALUE_CONTROLLER_REBOOT_REASON_CPLD_UPDATE},
    {2, REBOOT, DM::ATTR_VALUE_CONTROLLER_REBOOT_REASON_POWER_MODE_CHANGED},
    {3, REBOOT, DM::ATTR_VALUE_CONTROLLER_REBOOT_REASON_BACKPLANE_DISCOVERY_PROTOCOL_CHANGED},
    {4, REBOOT, DM::ATTR_VALUE_CONTROLLER_REBOOT_REASON_OUT_OF_BAND_MESSAGING_PROTOCOL_CHANGED},
    {5, REBOOT, DM::ATTR_VALUE_CONTROLLER_REBOOT_REASON_UNLOCKED_SED_WITH_RIS_DISCOVERED},
    {6, REBOOT, DM::ATTR_VALUE_CONTROLLER_REBOOT_REASON_PCIE_RELAXED_ORDERING_CHANGED},
    {7, REBOOT, DM::ATTR_VALUE_CONTROLLER_REBOOT_REASON_PCIE_MRSS_OVERRIDE_SET},
    {8, REBOOT, DM::ATTR_VALUE_CONTROLLER_REBOOT_REASON_UEFI_KMS_ENCRYPTION_ENABLEMENT},
    {9, REBOOT, DM::ATTR_VALUE_CONTROLLER_REBOOT_REASON_UEFI_KMS_MASTER_KEY_REKEY_RESET},
    {31, REBOOT, DM::ATTR_VALUE_CONTROLLER_REBOOT_REASON_COLD_REBOOT_REQUIRED},
};

// Redundancy: no severity but on the failure code.
constexpr char const* MODES = SM::ATTR_NAME_REDUNDANCY_MODES_SUPPORTED;
// Bit 2 is not a mode but the ability to disable the other controller; it is listed under the same
// attribute name because it shares the byte.
BitRow const REDUNDANCY_MODES_SUPPORTED[] = {
    {0, MODES, SM::ATTR_VALUE_REDUNDANCY_MODES_SUPPORTED_ACTIVE_STANDBY},
    {1, MODES, SM::ATTR_VALUE_REDUNDANCY_MODES_SUPPORTED_PRIMARY_SECONDARY},
    {2, MODES, SM::ATTR_VALUE_SUPPORTS_DISABLE_OTHER_CONTROLLER_TRUE},
    {3, MODES, SM::ATTR_VALUE_REDUNDANCY_MODES_SUPPORTED_ASYMMETRICAL_ACTIVE_ACTIVE},
    {4, MODES, SM::ATTR_VALUE_REDUNDANCY_MODES_SUPPORTED_SYMMETRICAL_ACTIVE_ACTIVE},
};

constexpr char const* MODE = SM::ATTR_NAME_REDUNDANCY_MODE;
// The bit positions match those of the supported modes above, but only 0, 1 and 3 have a row. The
// value 0 has no bit to match and is handled in annotateRedundancy.
BitRow const REDUNDANCY_MODE[] = {
    {0, MODE, SM::ATTR_VALUE_REDUNDANCY_MODE_ACTIVE_STANDBY},
    {1, MODE, SM::ATTR_VALUE_REDUNDANCY_MODE_PRIMARY_SECONDARY},
    {3, MODE, SM::ATTR_VALUE_REDUNDANCY_MODE_ASYMMETRICAL_ACTIVE_ACTIVE},
};

constexpr char const* STATUS = DM::ATTR_NAME_CONTROLLER_STATUS;
// Bit 0 is the one row in this file with a text for the clear state, so the location is reported
// for either value. A status of 0x06 gives an external location, a detected redundant controller
// and the preferred state.
BitRow const REDUNDANT_CONTROLLER_STATUS[] = {
    {0, STATUS, DM::ATTR_VALUE_CONTROLLER_STATUS_LOCATION_INTERNAL, DM::ATTR_VALUE_CONTROLLER_STATUS_LOCATION_EXTERNAL},
    {1, STATUS, DM::ATTR_VALUE_CONTROLLER_STATUS_REDUNDANT_CONTROLLER_DETECTED},
    {2, STATUS, DM::ATTR_VALUE_CONTROLLER_STATUS_PREFERRED},
    {3, STATUS, DM::ATTR_VALUE_CONTROLLER_STATUS_REALLY_ASYMMETRICAL_ACTIVE_ACTIVE},
};

// The members annotated in the plain form, by step.
FlagMember const FIRST_FLAGS[] = {
    {"bSwappedCableFlags", 30, 1, SWAPPED_CABLE},
    {"bControllerFlags", 41, 1, CONTROLLER_FLAGS},
    {"bExpandDisableCode", 43, 1, EXPAND_DISABLE},
};
// Kept apart from the first flags because the drive maps and the redundancy members are annotated
// in between. The array order is the order of annotation.
FlagMember const LATER_FLAGS[] = {
    {"bMoreSwappedCableFlags", 114, 1, MORE_SWAPPED_CABLE},
    {"bMoreControllerFlags", 145, 1, MORE_CONTROLLER_FLAGS},
    {"dwYetMoreControllerFlags", 184, 4, YET_MORE_CONTROLLER_FLAGS},
    {"wYetMoreSwappedCableFlags", 234, 2, YET_MORE_SWAPPED_CABLE},
};
// This member and the next are single objects rather than array entries, since each depends on a
// validity check of its own.
FlagMember const EVEN_MORE{"dwEvenMoreControllerFlags", 268, 4, EVEN_MORE_CONTROLLER_FLAGS};
FlagMember const EXTRA_FLAGS{"dwExtraControllerFlags", 286, 4, EXTRA_CONTROLLER_FLAGS};
// Annotated only for controllers of more than 128 physical units. The reboot reasons start at the
// odd offset 527, so the four bytes are not aligned and should not be read through a plain 32-bit
// pointer.
FlagMember const EXTENDED_BRANCH_FLAGS[] = {
    {"dwEncryptionStatus", 282, 4, ENCRYPTION_STATUS},
    {"dwRebootReasons", 527, 4, REBOOT_REASONS},
};

// The 128-bit drive maps, 16 bytes each.
struct BigMap {
    char const* name;
    // Here the map itself starts at this offset, unlike the extended maps, whose position must
    // first be read from the reply.
    std::uint16_t offset;
};
// The maps lie back to back: 54 + 16 = 70, 70 + 16 = 86, and the last one ends before byte 102,
// well inside the fixed 1024 bytes.
BigMap const BIG_MAPS[] = {
    {"pbBigDrivePresentMap", 54},
    {"pbBigExternalDriveMap", 70},
    {"pbBigNonDiskMap", 86},
};

// The extended drive maps of controllers with more than 128 drives: the
// pseudo-member's name and the offset word that places the map.
struct ExtendedMap {
    char const* name;
    // Where to find the 16-bit word that holds the map's offset. With 600 stored in the word at
    // 162, the drive present map starts at byte 600 of the reply.
    std::uint16_t offsetWord;
};
// The first three words are adjacent; the one for the zoned-in map lies apart at 238, so the
// positions cannot be computed from the index.
ExtendedMap const EXTENDED_MAPS[] = {
    {"bExtendedDrivePresentMap", 162},
    {"bExtendedExternalDriveMap", 164},
    {"bExtendedNonDiskMap", 166},
    {"bExtendedZonedInDriveMap", 238},
};

// Takes the rows separately and does not look at member.rows, which lets the caller replace a
// member's usual table, as the even-more flags need when bit 31 is set.
void annotateFlags(CompositeIndex const& identify, IdentifyReply const& reply, FlagMember const& member,
                   std::span<BitRow const> rows)
{
    // The node comes from the dumped section, the number straight from the reply bytes, so the
    // annotation does not depend on how the dump formatted the value.
    DumpAnnotation::addBitNodes(identify.find(member.name), DumpAnnotation::numberAt(reply, member.offset, member.width),
                                rows);
}

// Walks a table in its order and gives each member its own rows; the arrays passed by the callers
// convert to the span implicitly.
void annotateFlags(CompositeIndex const& identify, IdentifyReply const& reply, std::span<FlagMember const> members)
{
    for (FlagMember const& member : members) {
        annotateFlags(identify, reply, member, member.rows);
    }
}

// Handles four consecutive bytes, 105 to 108, in three different forms: bit masks, a mask with a
// special meaning for zero, and a plain code.
void annotateRedundancy(CompositeIndex const& identify, IdentifyReply const& reply)
{
    DumpAnnotation::addBitNodes(identify.find("bSupportedRedundantControllerModes"), DumpAnnotation::numberAt(reply, 105, 1),
                                REDUNDANCY_MODES_SUPPORTED);

    NodePtr const mode = identify.find("bCurrentRedundantControllerMode");
    // Zero needs its own branch: the mode rows speak for set bits only, so without it a controller
    // that is not redundant would get no mode text at all.
    if (std::uint64_t const value = DumpAnnotation::numberAt(reply, 106, 1); value == 0) {
        DumpAnnotation::annotateMember(mode, MODE, SM::ATTR_VALUE_REDUNDANCY_MODE_NOT_REDUNDANT);
    } else {
        DumpAnnotation::addBitNodes(mode, value, REDUNDANCY_MODE);
    }

    DumpAnnotation::addBitNodes(identify.find("bRedundantControllerStatus"), DumpAnnotation::numberAt(reply, 107, 1),
                                REDUNDANT_CONTROLLER_STATUS);

    // The reason is a number looked up as a whole, not a mask, and 0 leaves the member without an
    // annotation. Any other value is marked critical.
    if (auto const reason = static_cast<unsigned char>(DumpAnnotation::numberAt(reply, 108, 1)); reason != 0) {
        DumpAnnotation::annotateMember(identify.find("bRedundantFailureReason"), SM::ATTR_NAME_REDUNDANCY_STATE,
                                       Schema::ArrayController::redundancyFailReason(reason), CRIT);
    }
}

// An extended drive map lies at the offset its word gives, inside the reply
// as returned: a word of 0 places no map (its bytes would be the start of
// the structure), a map running past the reply keeps the bytes inside it,
// one starting past the reply is not written.
void annotateExtendedMaps(NodePtr const& identify, IdentifyReply const& reply, std::uint16_t maxPhysicalUnits)
{
    // Bytes needed for one bit per physical unit, rounded up: 256 units take (256 + 7) / 8 = 32
    // bytes, 129 units take 17.
    std::uint64_t const length = (std::uint64_t{maxPhysicalUnits} + 7) / 8;
    auto const* const bytes = DumpAnnotation::bytesOf(reply);
    for (ExtendedMap const& map : EXTENDED_MAPS) {
        // Two bytes are read, so the cast to 16 bits loses nothing.
        auto const offset = static_cast<std::uint16_t>(DumpAnnotation::numberAt(reply, map.offsetWord, 2));
        // This has to come before the subtraction below, which would wrap to a huge unsigned
        // length for an offset past the end. An offset equal to the reply size is skipped as well,
        // since no byte would be left. Only this map is passed over; the loop goes on with the
        // next.
        if (offset == 0 || offset >= reply.byteSize()) {
            continue;
        }
        // With a reply of 1024 bytes, an offset of 1000 and a length of 32, only 24 bytes remain,
        // so 24 are kept.
        std::uint64_t const kept = std::min(length, reply.byteSize() - offset);
        // The size is passed in bits and the offset in bytes: the 24 bytes of the example become a
        // size of 192.
        NodePtr const member = DumpAnnotation::addPseudoMember(
            identify, "BYTE []", kept * 8, offset, map.name,
            toNumberTypeProxyWithSize<unsigned char>(bytes + offset, static_cast<unsigned long>(kept)));
        // Uses the kept length rather than the full one, so the drive bits of a cut-off map are
        // never taken from beyond the reply.
        DumpAnnotation::addDriveMapNodes(member, bytes + offset, kept);
    }
}

}  // namespace

// Works on two views of the same data: `identify` supplies the nodes to annotate and `reply` the
// raw bytes. The fixed offsets are read without a length check here and rely on the reply holding
// at least the 1024-byte structure; only the extended maps, placed by the controller, are checked
// against the actual size.
void annotateIdentifyController(NodePtr const& identify, IdentifyReply const& reply, std::uint16_t maxPhysicalUnits)
{
    // The members as dumped, indexed once: the pseudo-members added below
    // are not looked up.
    CompositeIndex const members(identify);
    annotateFlags(members, reply, FIRST_FLAGS);

    auto const* const bytes = DumpAnnotation::bytesOf(reply);
    for (BigMap const& map : BIG_MAPS) {
        // 16 bytes are 128 drive bits, read in full whatever maxPhysicalUnits says.
        DumpAnnotation::addDriveMapNodes(members.find(map.name), bytes + map.offset, 16);
    }

    annotateRedundancy(members, reply);
    annotateFlags(members, reply, LATER_FLAGS);

    // The member may be dumped even when the controller does not declare it valid; the check keeps
    // its bits from being given a meaning in that case.
    if (ReadArrayControllerInfo::isEvenMoreControllerFlagsValid(reply)) {
        // Tests bit 31 before choosing the table. A value of 0xA0000000 has bits 31 and 29 set,
        // yet only the Sense Feature Pages text is added and rapid rebuild is not mentioned.
        bool const senseFeatures = (DumpAnnotation::numberAt(reply, EVEN_MORE.offset, 4) & 0x80000000u) != 0;
        // The explicit span gives both branches of the conditional the same type; an array and a
        // span of rows would otherwise have to be reconciled by conversion.
        annotateFlags(members, reply, EVEN_MORE, senseFeatures ? std::span<BitRow const>(EVEN_MORE_SENSE_FEATURES)
                                                                : EVEN_MORE.rows);
    }
    if (ReadArrayControllerInfo::isExtraControllerFlagsValid(reply)) {
        annotateFlags(members, reply, EXTRA_FLAGS, EXTRA_FLAGS.rows);
    }

    // 128 is what the 16-byte maps can hold, so a controller with exactly 128 units still does
    // without the extended maps, and also without the encryption status and reboot reasons.
    if (maxPhysicalUnits > 128) {
        // Receives the section itself instead of the index because it appends new members. The
        // flags annotated next are members of the original dump, so the index built at the start
        // still finds them.
        annotateExtendedMaps(identify, reply, maxPhysicalUnits);
        annotateFlags(members, reply, EXTENDED_BRANCH_FLAGS);
    }
}

}  // namespace Operations::ControllerDump
