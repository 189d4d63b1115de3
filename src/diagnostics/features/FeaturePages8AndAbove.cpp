// The feature page decoders of pages 8 and above: each page's data for the
// frame (FeaturePageFrame.h). Bits are annotated in table order, then the
// member's unknown bits, unless the member says otherwise; members in the
// page's order.

#include "diagnostics/DiagnosticsVocabulary.h"
#include "diagnostics/ReadDeviceDiagnosticInfo.h"
#include "diagnostics/features/FeaturePageFrame.h"

namespace Operations {

namespace FeaturePages8AndAbove {

namespace {

namespace DM = Interface::DiagnosticMod::ArrayController;
using FeaturePageFrame::BitRow;
using FeaturePageFrame::FlagMember;
using FeaturePageFrame::flag;
using Page = FeaturePageFrame::Page;

// A bit reported only while set, without "ATTR_NAME_BIT_VALUE".
constexpr BitRow setOnly(std::uint8_t bit, char const* metaName, char const* whenSet)
{
    // The null text for the clear state keeps a clear bit silent, and the first false leaves out
    // the bit value. A row made by flag() differs in both: it reports either state and carries 1
    // or 0.
    return BitRow{bit, metaName, whenSet, nullptr, nullptr, nullptr, false, false};
}

// ---- Page 8: I/O -----------------------------------------------------------

// Bit 4 has no meaning and is not swept.
BitRow const PAGE_8_1_FLAGS[] = {
    flag(0, DM::ATTR_NAME_FLAG, DM::ATTR_VALUE_FLAG_FLEXIBLE_LATENCY_SCHEDULER_SUPPORTED,
         DM::ATTR_VALUE_FLAG_FLEXIBLE_LATENCY_SCHEDULER_NOT_SUPPORTED),
    flag(1, DM::ATTR_NAME_FLAG, DM::ATTR_VALUE_FLAG_IO_BYPASS_SUPPORTED, DM::ATTR_VALUE_FLAG_IO_BYPASS_NOT_SUPPORTED),
    flag(2, DM::ATTR_NAME_FLAG, DM::ATTR_VALUE_FLAG_WRITE_VERIFY_SWITCH_SUPPORTED,
         DM::ATTR_VALUE_FLAG_WRITE_VERIFY_SWITCH_NOT_SUPPORTED),
    flag(3, DM::ATTR_NAME_FLAG, DM::ATTR_VALUE_FLAG_IO_ACCEL_ADVANCED_WRITES_SUPPORTED,
         DM::ATTR_VALUE_FLAG_IO_ACCEL_ADVANCED_WRITES_NOT_SUPPORTED),
    flag(5, DM::ATTR_NAME_FLAG, DM::ATTR_VALUE_FLAG_CBE_ON_NVME_SUPPORTED, DM::ATTR_VALUE_FLAG_CBE_ON_NVME_NOT_SUPPORTED),
};

// The RAID levels of each AIO support byte.
BitRow const PAGE_8_2_RAID_LEVELS[] = {
    flag(0, DM::ATTR_NAME_FLAG, DM::ATTR_VALUE_FLAG_RAID_0_SUPPORTED, DM::ATTR_VALUE_FLAG_RAID_0_NOT_SUPPORTED),
    flag(1, DM::ATTR_NAME_FLAG, DM::ATTR_VALUE_FLAG_RAID_1_10_1N_SUPPORTED,
         DM::ATTR_VALUE_FLAG_RAID_1_10_1N_NOT_SUPPORTED),
    flag(2, DM::ATTR_NAME_FLAG, DM::ATTR_VALUE_FLAG_RAID_5_50_SUPPORTED, DM::ATTR_VALUE_FLAG_RAID_5_50_NOT_SUPPORTED),
    flag(3, DM::ATTR_NAME_FLAG, DM::ATTR_VALUE_FLAG_RAID_6_60_SUPPORTED, DM::ATTR_VALUE_FLAG_RAID_6_60_NOT_SUPPORTED),
};

// The sweep starts at 6, past the known bits, so bit 4 falls between the two and leaves no trace.
// For 0x51 (bits 0, 4 and 6) the nodes are bit 0 supported, bits 1, 2, 3 and 5 not supported, then
// bit 6 unknown.
FlagMember const PAGE_8_1_MEMBERS[] = {
    {.name = "bFlags", .offset = 4, .width = 1, .bits = PAGE_8_1_FLAGS, .sweepFirst = 6, .sweepLast = 7},
};
// Four bytes with the same meaning for different paths share one bit table; the member name tells
// them apart. Each has the default gate of its own offset, so a page length of 2 annotates the two
// read bytes and leaves out the two write bytes.
FlagMember const PAGE_8_2_MEMBERS[] = {
    {.name = "bFWAIOReadSupport", .offset = 4, .width = 1, .bits = PAGE_8_2_RAID_LEVELS, .sweepFirst = 4,
     .sweepLast = 7},
    {.name = "bDriverAIOReadSupport", .offset = 5, .width = 1, .bits = PAGE_8_2_RAID_LEVELS, .sweepFirst = 4,
     .sweepLast = 7},
    {.name = "bFWAIOWriteSupport", .offset = 6, .width = 1, .bits = PAGE_8_2_RAID_LEVELS, .sweepFirst = 4,
     .sweepLast = 7},
    {.name = "bDriverAIOWriteSupport", .offset = 7, .width = 1, .bits = PAGE_8_2_RAID_LEVELS, .sweepFirst = 4,
     .sweepLast = 7},
};

// A page record only points at its member table, which in turn points at the bit tables. All of
// them must therefore live as long as the program and be declared ahead of their users, as they
// are at namespace scope here.
Page const PAGE_8_1{8, 1, "SENSE_FEATURE_PAGE_8_IO_SUB_PAGE_1", "SENSE_FEATURE_PAGE_8_IO_SUB_PAGE_1",
                    PAGE_8_1_MEMBERS};
// Its section is named IO, its layout AIO.
Page const PAGE_8_2{8, 2, "SENSE_FEATURE_PAGE_8_IO_SUB_PAGE_2", "SENSE_FEATURE_PAGE_8_AIO_SUB_PAGE_2",
                    PAGE_8_2_MEMBERS};

// ---- Page 9/1: power management --------------------------------------------

BitRow const PAGE_9_1_POWER_MODES[] = {
    flag(0, DM::ATTR_NAME_POWER_MODE_SUPPORT_MAP, DM::ATTR_VALUE_POWER_MODE_SUPPORT_MAP_MAX_PERFORMANCE_SUPPORTED,
         DM::ATTR_VALUE_POWER_MODE_SUPPORT_MAP_MAX_PERFORMANCE_NOT_SUPPORTED),
    flag(1, DM::ATTR_NAME_POWER_MODE_SUPPORT_MAP, DM::ATTR_VALUE_POWER_MODE_SUPPORT_MAP_MIN_POWER_SUPPORTED,
         DM::ATTR_VALUE_POWER_MODE_SUPPORT_MAP_MIN_POWER_NOT_SUPPORTED),
    flag(2, DM::ATTR_NAME_POWER_MODE_SUPPORT_MAP, DM::ATTR_VALUE_POWER_MODE_SUPPORT_MAP_BALANCED_SUPPORTED,
         DM::ATTR_VALUE_POWER_MODE_SUPPORT_MAP_BALANCED_NOT_SUPPORTED),
};

// The three bits are reported independently of each other. A value of 0x05 reads as supported, not
// configurable and always enabled; nothing here checks that the combination makes sense.
BitRow const PAGE_9_1_SURVIVAL_MODE[] = {
    flag(0, DM::ATTR_NAME_SURVIVAL_MODE_FLAG, DM::ATTR_VALUE_SURVIVAL_MODE_FLAG_SURVIVAL_MODE_SUPPORTED,
         DM::ATTR_VALUE_SURVIVAL_MODE_FLAG_SURVIVAL_MODE_NOT_SUPPORTED),
    flag(1, DM::ATTR_NAME_SURVIVAL_MODE_FLAG, DM::ATTR_VALUE_SURVIVAL_MODE_FLAG_SURVIVAL_MODE_CONFIGURABLE,
         DM::ATTR_VALUE_SURVIVAL_MODE_FLAG_SURVIVAL_MODE_NOT_CONFIGURABLE),
    flag(2, DM::ATTR_NAME_SURVIVAL_MODE_FLAG, DM::ATTR_VALUE_SURVIVAL_MODE_FLAG_SURVIVAL_MODE_ALWAYS_ENABLED,
         DM::ATTR_VALUE_SURVIVAL_MODE_FLAG_SURVIVAL_MODE_NOT_ALWAYS_ENABLED),
};

// Bits 0 to 2 are neither known nor swept.
BitRow const PAGE_9_1_SUB_COMMANDS[] = {
    flag(3, DM::ATTR_NAME_POWER_MODE_SUB_CMD_GET_DEFAULT_MODE_FLAG,
         DM::ATTR_VALUE_POWER_MODE_SUB_CMD_GET_DEFAULT_MODE_FLAG_ENABLED,
         DM::ATTR_VALUE_POWER_MODE_SUB_CMD_GET_DEFAULT_MODE_FLAG_NOT_ENABLED),
};

// The third byte has one known bit and a sweep from 4. For 0x17 (bits 0, 1, 2 and 4) it shows bit
// 3 as not enabled and bit 4 as unknown, and says nothing of bits 0 to 2. It needs a page length
// of at least 3, its offset being 6.
FlagMember const PAGE_9_1_MEMBERS[] = {
    {.name = "bPowerModeSupportBitmap", .offset = 4, .width = 1, .bits = PAGE_9_1_POWER_MODES, .sweepFirst = 3,
     .sweepLast = 7},
    {.name = "bSurvivalModeFlag", .offset = 5, .width = 1, .bits = PAGE_9_1_SURVIVAL_MODE, .sweepFirst = 3,
     .sweepLast = 7},
    {.name = "bPowerModeSubCommandSupportBitmap", .offset = 6, .width = 1, .bits = PAGE_9_1_SUB_COMMANDS,
     .sweepFirst = 4, .sweepLast = 7},
};

// The section title comes first and the layout name second. They are equal here but serve
// different ends: changing the first renames the section in the report, changing the second dumps
// the page with another layout.
Page const PAGE_9_1{9, 1, "SENSE_FEATURE_PAGE_9_POWER_MANAGEMENT_SUB_PAGE_1",
                    "SENSE_FEATURE_PAGE_9_POWER_MANAGEMENT_SUB_PAGE_1", PAGE_9_1_MEMBERS};

// ---- Pages A/1, B/1 and D/1: one flag byte each ----------------------------

BitRow const PAGE_A_1_FLAGS1[] = {
    flag(0, DM::ATTR_NAME_FLAG1, DM::ATTR_VALUE_FLAG1_CONTROLLER_IS_SOFTWARE_RAID,
         DM::ATTR_VALUE_FLAG1_CONTROLLER_IS_NOT_SOFTWARE_RAID),
};
// Uses the same meta name as the flag bytes of pages A/1, C/1, E/5 and E/6. The value text alone
// says which feature is meant, so the bit tables of these pages cannot be exchanged.
BitRow const PAGE_B_1_FLAGS1[] = {
    flag(0, DM::ATTR_NAME_FLAG1, DM::ATTR_VALUE_FLAG1_SMR_VIRTUALIZATION_SUPPORTED,
         DM::ATTR_VALUE_FLAG1_SMR_VIRTUALIZATION_NOT_SUPPORTED),
};
// Support for NVMe and support for configuring it are separate bits: 0x01 shows NVMe as supported
// and its configuration as not supported.
BitRow const PAGE_D_1_NVME_FLAGS[] = {
    flag(0, DM::ATTR_NAME_NVME_FLAG, DM::ATTR_VALUE_NVME_FLAG_NVME_SUPPORTED, DM::ATTR_VALUE_NVME_FLAG_NVME_NOT_SUPPORTED),
    flag(1, DM::ATTR_NAME_NVME_FLAG, DM::ATTR_VALUE_NVME_FLAG_NVME_CONFIGURATION_SUPPORTED,
         DM::ATTR_VALUE_NVME_FLAG_NVME_CONFIGURATION_NOT_SUPPORTED),
};

// Bit 0 is the one known bit, so the sweep takes the remaining seven. A value of 0x81 gives the
// software RAID node for bit 0 and one unknown node for bit 7.
FlagMember const PAGE_A_1_MEMBERS[] = {
    {.name = "bFlags1", .offset = 4, .width = 1, .bits = PAGE_A_1_FLAGS1, .sweepFirst = 1, .sweepLast = 7},
};
// The member has the same name, offset and sweep as that of page A/1. The name is looked up inside
// the page's own section, so the two do not collide.
FlagMember const PAGE_B_1_MEMBERS[] = {
    {.name = "bFlags1", .offset = 4, .width = 1, .bits = PAGE_B_1_FLAGS1, .sweepFirst = 1, .sweepLast = 7},
};
// The sweep has to start right after the last known bit. If bit 2 is ever given a row, sweepFirst
// must move to 3, or a set bit 2 would be reported twice: once with its meaning and once as
// unknown.
FlagMember const PAGE_D_1_MEMBERS[] = {
    {.name = "bNVMeFlags", .offset = 4, .width = 1, .bits = PAGE_D_1_NVME_FLAGS, .sweepFirst = 2, .sweepLast = 7},
};

// The letter in the page's name is its code in hexadecimal, so page A is 0x0A, or 10.
Page const PAGE_A_1{0x0A, 1, "SENSE_FEATURE_PAGE_A_SOFTWARE_RAID_SUB_PAGE_1",
                    "SENSE_FEATURE_PAGE_A_SOFTWARE_RAID_SUB_PAGE_1", PAGE_A_1_MEMBERS};
// The section and layout names must keep this spelling: the layout is looked up by its text, and a
// misspelt one would still compile.
Page const PAGE_B_1{0x0B, 1, "SENSE_FEATURE_PAGE_B_KLOMBAR_SUB_PAGE_1", "SENSE_FEATURE_PAGE_B_KLOMBAR_SUB_PAGE_1",
                    PAGE_B_1_MEMBERS};
// Page code first, subpage second. Both are plain bytes, so the compiler accepts them swapped;
// 0x0D is a page here but a subpage in the SPDM record of page E.
Page const PAGE_D_1{0x0D, 1, "SENSE_FEATURE_PAGE_D_NVME_SUB_PAGE_1", "SENSE_FEATURE_PAGE_D_NVME_SUB_PAGE_1",
                    PAGE_D_1_MEMBERS};

// ---- Page C/1: miscellaneous capabilities (no sweeps) ----------------------

BitRow const PAGE_C_1_FLAGS1[] = {
    flag(0, DM::ATTR_NAME_FLAG1, DM::ATTR_VALUE_FLAG1_DIAGNOSTIC_MODE_ENABLED,
         DM::ATTR_VALUE_FLAG1_DIAGNOSTIC_MODE_DISABLED),
    flag(1, DM::ATTR_NAME_FLAG1, DM::ATTR_VALUE_FLAG1_32_MB_EXPAND_FIX_SUPPORTED,
         DM::ATTR_VALUE_FLAG1_32_MB_EXPAND_FIX_NOT_SUPPORTED),
    flag(4, DM::ATTR_NAME_FLAG1, DM::ATTR_VALUE_FLAG1_INCONSISTENCY_EVENT_NOTIFICATION_CONTROL_SUPPORTED,
         DM::ATTR_VALUE_FLAG1_INCONSISTENCY_EVENT_NOTIFICATION_CONTROL_NOT_SUPPORTED),
};

// Bit 2 has no row, and this page sweeps nothing, so a set bit 2 does not show up among the nodes.
// A value of 0x04 gives seven nodes, all for the clear state of the other bits.
BitRow const PAGE_C_1_FLAGS2[] = {
    flag(0, DM::ATTR_NAME_FLAG2, DM::ATTR_VALUE_FLAG2_VOD_SUPPORTED, DM::ATTR_VALUE_FLAG2_VOD_NOT_SUPPORTED),
    flag(1, DM::ATTR_NAME_FLAG2, DM::ATTR_VALUE_FLAG2_ACE_SUPPORTED, DM::ATTR_VALUE_FLAG2_ACE_NOT_SUPPORTED),
    flag(3, DM::ATTR_NAME_FLAG2, DM::ATTR_VALUE_FLAG2_MOVE_LUN_SUPPORTED, DM::ATTR_VALUE_FLAG2_MOVE_LUN_NOT_SUPPORTED),
    flag(4, DM::ATTR_NAME_FLAG2, DM::ATTR_VALUE_FLAG2_LUN_PROFILING_SUPPORTED,
         DM::ATTR_VALUE_FLAG2_LUN_PROFILING_NOT_SUPPORTED),
    flag(5, DM::ATTR_NAME_FLAG2, DM::ATTR_VALUE_FLAG2_SIGNED_FIRMWARE_REQUIRED_TRUE,
         DM::ATTR_VALUE_FLAG2_SIGNED_FIRMWARE_REQUIRED_FALSE),
    flag(6, DM::ATTR_NAME_FLAG2, DM::ATTR_VALUE_FLAG2_SUPPORTS_SETTING_DCACHE_ERROR_HANDLING_TRUE,
         DM::ATTR_VALUE_FLAG2_SUPPORTS_SETTING_DCACHE_ERROR_HANDLING_FALSE),
    flag(7, DM::ATTR_NAME_FLAG2, DM::ATTR_VALUE_FLAG2_SUPPORTS_SETTING_ICACHE_ERROR_HANDLING_TRUE,
         DM::ATTR_VALUE_FLAG2_SUPPORTS_SETTING_ICACHE_ERROR_HANDLING_FALSE),
};

// Here bit 0 is the one without a row and is passed over in the same way. The other seven are
// reported whether set or clear, so each annotated byte adds seven nodes.
BitRow const PAGE_C_1_FLAGS3[] = {
    flag(1, DM::ATTR_NAME_FLAG3, DM::ATTR_VALUE_FLAG3_FAMILY_ID_SUPPORTED_TRUE,
         DM::ATTR_VALUE_FLAG3_FAMILY_ID_SUPPORTED_FALSE),
    flag(2, DM::ATTR_NAME_FLAG3, DM::ATTR_VALUE_FLAG3_MISSING_DRIVE_COUNT_SUPPORTED_TRUE,
         DM::ATTR_VALUE_FLAG3_MISSING_DRIVE_COUNT_SUPPORTED_FALSE),
    flag(3, DM::ATTR_NAME_FLAG3, DM::ATTR_VALUE_FLAG3_CONTROLLER_SUPPORTS_SS_PERIOD_TRUE,
         DM::ATTR_VALUE_FLAG3_CONTROLLER_SUPPORTS_SS_PERIOD_FALSE),
    flag(4, DM::ATTR_NAME_FLAG3, DM::ATTR_VALUE_FLAG3_CONTROLLER_SUPPORTS_OFA_TRUE,
         DM::ATTR_VALUE_FLAG3_CONTROLLER_SUPPORTS_OFA_FALSE),
    flag(5, DM::ATTR_NAME_FLAG3, DM::ATTR_VALUE_FLAG3_UEFI_CLI_UTILITY_AVAILABLE_TRUE,
         DM::ATTR_VALUE_FLAG3_UEFI_CLI_UTILITY_AVAILABLE_FALSE),
    flag(6, DM::ATTR_NAME_FLAG3, DM::ATTR_VALUE_FLAG3_CONTROLLER_SHOULD_BE_FLASHED_ONCE_TRUE,
         DM::ATTR_VALUE_FLAG3_CONTROLLER_SHOULD_BE_FLASHED_ONCE_FALSE),
    flag(7, DM::ATTR_NAME_FLAG3, DM::ATTR_VALUE_FLAG3_DEBUG_TOKEN_SUPPORTED_TRUE,
         DM::ATTR_VALUE_FLAG3_DEBUG_TOKEN_SUPPORTED_FALSE),
};

// This byte is fully known: all eight bits have a row, so there would be nothing left to sweep.
BitRow const PAGE_C_1_FLAGS4[] = {
    flag(0, DM::ATTR_NAME_FLAG4, DM::ATTR_VALUE_FLAG4_PERSISTENT_EVENT_LOG_SUPPORTED_TRUE,
         DM::ATTR_VALUE_FLAG4_PERSISTENT_EVENT_LOG_SUPPORTED_FALSE),
    flag(1, DM::ATTR_NAME_FLAG4, DM::ATTR_VALUE_FLAG4_PERSISTENT_REPORT_VARIANT_ID_SUPPORTED_TRUE,
         DM::ATTR_VALUE_FLAG4_PERSISTENT_REPORT_VARIANT_ID_SUPPORTED_FALSE),
    flag(2, DM::ATTR_NAME_FLAG4, DM::ATTR_VALUE_FLAG4_PERSISTENT_HANG_DETECTION_SUPPORTED_TRUE,
         DM::ATTR_VALUE_FLAG4_PERSISTENT_HANG_DETECTION_SUPPORTED_FALSE),
    flag(3, DM::ATTR_NAME_FLAG4, DM::ATTR_VALUE_FLAG4_PERSISTENT_LOG_ACROSS_WARM_BOOT_SUPPORTED_TRUE,
         DM::ATTR_VALUE_FLAG4_PERSISTENT_LOG_ACROSS_WARM_BOOT_SUPPORTED_FALSE),
    flag(4, DM::ATTR_NAME_FLAG4, DM::ATTR_VALUE_FLAG4_PERSISTENT_LOG_ACROSS_COLD_BOOT_SUPPORTED_TRUE,
         DM::ATTR_VALUE_FLAG4_PERSISTENT_LOG_ACROSS_COLD_BOOT_SUPPORTED_FALSE),
    flag(5, DM::ATTR_NAME_FLAG4, DM::ATTR_VALUE_FLAG4_PERSISTENT_DRIVE_UNFAILING_SUPPORTED_TRUE,
         DM::ATTR_VALUE_FLAG4_PERSISTENT_DRIVE_UNFAILING_SUPPORTED_FALSE),
    flag(6, DM::ATTR_NAME_FLAG4, DM::ATTR_VALUE_FLAG4_PERSISTENT_EVENT_COALESCING_STATUS_REPORTING_TRUE,
         DM::ATTR_VALUE_FLAG4_PERSISTENT_EVENT_COALESCING_STATUS_REPORTING_FALSE),
    flag(7, DM::ATTR_NAME_FLAG4, DM::ATTR_VALUE_FLAG4_PERSISTENT_LOG_POLICY_CHANGE_SUPPORTED_TRUE,
         DM::ATTR_VALUE_FLAG4_PERSISTENT_LOG_POLICY_CHANGE_SUPPORTED_FALSE),
};

// No member sets a sweep range, and the defaults (first 1, last 0) make an empty one. The offsets
// are not consecutive: bytes 6 and 8 to 10 get no bit nodes. The gates follow the offsets, so
// bFlags4 at offset 11 needs a page length of at least 8, while an older, shorter page still has
// its first flag bytes annotated.
FlagMember const PAGE_C_1_MEMBERS[] = {
    {.name = "bFlags1", .offset = 4, .width = 1, .bits = PAGE_C_1_FLAGS1},
    {.name = "bFlags2", .offset = 5, .width = 1, .bits = PAGE_C_1_FLAGS2},
    {.name = "bFlags3", .offset = 7, .width = 1, .bits = PAGE_C_1_FLAGS3},
    {.name = "bFlags4", .offset = 11, .width = 1, .bits = PAGE_C_1_FLAGS4},
};

// The four flag bytes above are what gets annotated; what else the section shows of the page comes
// from the layout named here.
Page const PAGE_C_1{0x0C, 1, "SENSE_FEATURE_PAGE_C_MISC_SUB_PAGE_1", "SENSE_FEATURE_PAGE_C_MISC_SUB_PAGE_1",
                    PAGE_C_1_MEMBERS};

// ---- Page E: command subpages ----------------------------------------------

// E/2: the bit number of its one known bit is held as unsigned 32-bit.
BitRow const PAGE_E_2_DETAIL_BITS[] = {
    flag(0, DM::ATTR_NAME_SUPPORTED_DETAIL_BITS, DM::ATTR_VALUE_SUPPORTED_DETAIL_BITS_REQUERY_SUPPORTED,
         DM::ATTR_VALUE_SUPPORTED_DETAIL_BITS_REQUERY_NOT_SUPPORTED),
};
// Four bytes from offset 5, read as one little-endian number: the bytes 01 01 00 00 are 0x101,
// which gives the known bit 0 and an unknown bit 8. The gate looks at the member's first byte
// alone, so a page length of 2 is enough to annotate all four. The wide setting reaches the known
// bit; the swept bits take the ordinary path.
FlagMember const PAGE_E_2_MEMBERS[] = {
    {.name = "dwDetailBitsSupported", .offset = 5, .width = 4, .bits = PAGE_E_2_DETAIL_BITS, .sweepFirst = 1,
     .sweepLast = 31, .wideKnownBits = true},
};

// E/3: one gate (a length above 1) for all three members; of the reserved
// pair only its first byte is swept.
BitRow const PAGE_E_3_SUB_COMMANDS[] = {
    flag(0, DM::ATTR_NAME_SUBCOMMAND_SUPPORTED, DM::ATTR_VALUE_SUBCOMMAND_SUPPORTED_PBSI_SET_SUPPORTED,
         DM::ATTR_VALUE_SUBCOMMAND_SUPPORTED_PBSI_SET_NOT_SUPPORTED),
    flag(1, DM::ATTR_NAME_SUBCOMMAND_SUPPORTED, DM::ATTR_VALUE_SUBCOMMAND_SUPPORTED_PBSI_GET_SUPPORTED,
         DM::ATTR_VALUE_SUBCOMMAND_SUPPORTED_PBSI_GET_NOT_SUPPORTED),
    flag(2, DM::ATTR_NAME_SUBCOMMAND_SUPPORTED, DM::ATTR_VALUE_SUBCOMMAND_SUPPORTED_MCTP_GET_SUPPORTED,
         DM::ATTR_VALUE_SUBCOMMAND_SUPPORTED_MCTP_GET_NOT_SUPPORTED),
    flag(3, DM::ATTR_NAME_SUBCOMMAND_SUPPORTED, DM::ATTR_VALUE_SUBCOMMAND_SUPPORTED_MCTP_SET_SUPPORTED,
         DM::ATTR_VALUE_SUBCOMMAND_SUPPORTED_MCTP_SET_NOT_SUPPORTED),
    flag(4, DM::ATTR_NAME_SUBCOMMAND_SUPPORTED, DM::ATTR_VALUE_SUBCOMMAND_SUPPORTED_SWITCH_OOB_MESSAGING_INTERFACE,
         DM::ATTR_VALUE_SUBCOMMAND_SUPPORTED_SWITCH_OOB_MESSAGING_INTERFACE_NOT_SUPPORTED),
};
// Tells which interfaces are switched on, while the table above tells which subcommands exist. A
// value of 0x02 shows PBSI as disabled and MCTP as enabled.
BitRow const PAGE_E_3_INTERFACES[] = {
    flag(0, DM::ATTR_NAME_INTERFACES_ENABLED, DM::ATTR_VALUE_INTERFACES_ENABLED_PBSI_ENABLED,
         DM::ATTR_VALUE_INTERFACES_ENABLED_PBSI_DISABLED),
    flag(1, DM::ATTR_NAME_INTERFACES_ENABLED, DM::ATTR_VALUE_INTERFACES_ENABLED_MCTP_ENABLED,
         DM::ATTR_VALUE_INTERFACES_ENABLED_MCTP_DISABLED),
};
// By their offsets the three members would need page lengths of 2, 3 and 4. The explicit gate lets
// a length of 2 open all of them. The reserved byte has no known bits and is swept whole, so it
// adds nodes only when something in it is set: 0x00 adds none, 0x80 adds one for bit 7.
FlagMember const PAGE_E_3_MEMBERS[] = {
    {.name = "bSubcommandsSupported", .offset = 5, .width = 1, .bits = PAGE_E_3_SUB_COMMANDS, .sweepFirst = 5,
     .sweepLast = 7, .gate = 1},
    {.name = "bInterfacesEnabled", .offset = 6, .width = 1, .bits = PAGE_E_3_INTERFACES, .sweepFirst = 2,
     .sweepLast = 7, .gate = 1},
    {.name = "reserved", .offset = 7, .width = 1, .bits = {}, .sweepFirst = 0, .sweepLast = 7, .gate = 1},
};

// E/4: swept up to bit 15 only.
BitRow const PAGE_E_4_FLAGS1[] = {
    flag(0, DM::ATTR_NAME_ID_CONTROLLER_FLAG, DM::ATTR_VALUE_ID_CONTROLLER_FLAG_BOARD_CONFIG_HASH_SUPPORTED,
         DM::ATTR_VALUE_ID_CONTROLLER_FLAG_BOARD_CONFIG_HASH_NOT_SUPPORTED),
    flag(1, DM::ATTR_NAME_ID_CONTROLLER_FLAG, DM::ATTR_VALUE_ID_CONTROLLER_FLAG_REBOOT_REASONS_FIELD_SUPPORTED,
         DM::ATTR_VALUE_ID_CONTROLLER_FLAG_REBOOT_REASONS_FIELD_NOT_SUPPORTED),
    flag(2, DM::ATTR_NAME_ID_CONTROLLER_FLAG, DM::ATTR_VALUE_ID_CONTROLLER_FLAG_MARKETING_REVISION_MINOR_SUPPORTED,
         DM::ATTR_VALUE_ID_CONTROLLER_FLAG_MARKETING_REVISION_MINOR_NOT_SUPPORTED),
};
// Four bytes wide despite the "b" name. Set bits 16 to 31 are read but not reported: 0x00018001
// (bits 0, 15 and 16) shows bit 0 as supported, bits 1 and 2 as not supported and bit 15 as
// unknown, with nothing for bit 16.
FlagMember const PAGE_E_4_MEMBERS[] = {
    {.name = "bFlags1", .offset = 4, .width = 4, .bits = PAGE_E_4_FLAGS1, .sweepFirst = 3, .sweepLast = 15},
};

// Each feature has its own bit and is reported in both states: 0x06 shows event notification and
// relaxed ordering as supported and the runtime mode change as not supported.
BitRow const PAGE_E_5_FLAGS1[] = {
    flag(0, DM::ATTR_NAME_FLAG1, DM::ATTR_VALUE_FLAG1_CONNECTOR_MODE_CHANGE_AT_RUNTIME_SUPPORTED,
         DM::ATTR_VALUE_FLAG1_CONNECTOR_MODE_CHANGE_AT_RUNTIME_NOT_SUPPORTED),
    flag(1, DM::ATTR_NAME_FLAG1, DM::ATTR_VALUE_FLAG1_CONTROLLER_DRIVER_EVENT_NOTIFICATION_SUPPORTED,
         DM::ATTR_VALUE_FLAG1_CONTROLLER_DRIVER_EVENT_NOTIFICATION_NOT_SUPPORTED),
    flag(2, DM::ATTR_NAME_FLAG1, DM::ATTR_VALUE_FLAG1_CONTROLLER_PCIE_RELAXED_ORDERING_SUPPORTED,
         DM::ATTR_VALUE_FLAG1_CONTROLLER_PCIE_RELAXED_ORDERING_NOT_SUPPORTED),
};
// Known bits 0 to 2 and swept bits 3 to 7 cover the byte without a gap or an overlap, so each set
// bit is reported once.
FlagMember const PAGE_E_5_MEMBERS[] = {
    {.name = "bFlags1", .offset = 4, .width = 1, .bits = PAGE_E_5_FLAGS1, .sweepFirst = 3, .sweepLast = 7},
};

// Supported and enabled are reported as they stand, with no check of one against the other: 0x01
// reads as supported but not enabled, and 0x02 as enabled but not supported.
BitRow const PAGE_E_6_OFA_SUPPORT[] = {
    flag(0, DM::ATTR_NAME_FLAG1, DM::ATTR_VALUE_FLAG1_OFA_SUPPORTED, DM::ATTR_VALUE_FLAG1_OFA_NOT_SUPPORTED),
    flag(1, DM::ATTR_NAME_FLAG1, DM::ATTR_VALUE_FLAG1_OFA_ENABLED, DM::ATTR_VALUE_FLAG1_OFA_NOT_ENABLED),
    flag(2, DM::ATTR_NAME_FLAG1, DM::ATTR_VALUE_FLAG1_OFA_KSR_SUPPORTED, DM::ATTR_VALUE_FLAG1_OFA_KSR_NOT_SUPPORTED),
};
// The member starts at offset 5, the second body byte, so a page length of 1 is too short for it.
// The byte at offset 4 is not annotated.
FlagMember const PAGE_E_6_MEMBERS[] = {
    {.name = "bOFASupport", .offset = 5, .width = 1, .bits = PAGE_E_6_OFA_SUPPORT, .sweepFirst = 3, .sweepLast = 7},
};

// E/7: every one of the 16 protocol entries under the one member node, its
// unknown bits 3 to 5 between its known bits 2 and 6. The length gates the
// entries only.
BitRow const PAGE_E_7_PROTOCOLS[] = {
    flag(0, DM::ATTR_NAME_BP_DISCOVERY_PROTOCOL, DM::ATTR_VALUE_BP_DISCOVERY_PROTOCOL_AUTODETECT_SUPPORTED,
         DM::ATTR_VALUE_BP_DISCOVERY_PROTOCOL_AUTODETECT_NOT_SUPPORTED),
    flag(1, DM::ATTR_NAME_BP_DISCOVERY_PROTOCOL, DM::ATTR_VALUE_BP_DISCOVERY_PROTOCOL_UBM_SAS_SATA_SUPPORTED,
         DM::ATTR_VALUE_BP_DISCOVERY_PROTOCOL_UBM_SAS_SATA_NOT_SUPPORTED),
    flag(2, DM::ATTR_NAME_BP_DISCOVERY_PROTOCOL, DM::ATTR_VALUE_BP_DISCOVERY_PROTOCOL_SGPIO_SUPPORTED,
         DM::ATTR_VALUE_BP_DISCOVERY_PROTOCOL_SGPIO_NOT_SUPPORTED),
    flag(6, DM::ATTR_NAME_BP_DISCOVERY_PROTOCOL, DM::ATTR_VALUE_BP_DISCOVERY_PROTOCOL_VPP_SUPPORTED,
         DM::ATTR_VALUE_BP_DISCOVERY_PROTOCOL_VPP_NOT_SUPPORTED),
    flag(7, DM::ATTR_NAME_BP_DISCOVERY_PROTOCOL, DM::ATTR_VALUE_BP_DISCOVERY_PROTOCOL_DIRECT_ATTACH_SUPPORTED,
         DM::ATTR_VALUE_BP_DISCOVERY_PROTOCOL_DIRECT_ATTACH_NOT_SUPPORTED),
};
// One bit per subcommand, reading and setting kept apart: 0x03 means the current and next-reboot
// protocols can be read, but the next-reboot one cannot be set and the defaults cannot be read.
BitRow const PAGE_E_7_SUB_COMMANDS[] = {
    flag(0, DM::ATTR_NAME_BP_DISCOVERY_PROTOCOL_SUPPORTED_SUB_COMMAND,
         DM::ATTR_VALUE_BP_DISCOVERY_PROTOCOL_SUPPORTED_SUB_COMMAND_GET_CURRENT_SUPPORTED,
         DM::ATTR_VALUE_BP_DISCOVERY_PROTOCOL_SUPPORTED_SUB_COMMAND_GET_CURRENT_NOT_SUPPORTED),
    flag(1, DM::ATTR_NAME_BP_DISCOVERY_PROTOCOL_SUPPORTED_SUB_COMMAND,
         DM::ATTR_VALUE_BP_DISCOVERY_PROTOCOL_SUPPORTED_SUB_COMMAND_GET_NEXT_REBOOT_SUPPORTED,
         DM::ATTR_VALUE_BP_DISCOVERY_PROTOCOL_SUPPORTED_SUB_COMMAND_GET_NEXT_REBOOT_NOT_SUPPORTED),
    flag(2, DM::ATTR_NAME_BP_DISCOVERY_PROTOCOL_SUPPORTED_SUB_COMMAND,
         DM::ATTR_VALUE_BP_DISCOVERY_PROTOCOL_SUPPORTED_SUB_COMMAND_SET_NEXT_REBOOT_SUPPORTED,
         DM::ATTR_VALUE_BP_DISCOVERY_PROTOCOL_SUPPORTED_SUB_COMMAND_SET_NEXT_REBOOT_NOT_SUPPORTED),
    flag(3, DM::ATTR_NAME_BP_DISCOVERY_PROTOCOL_SUPPORTED_SUB_COMMAND,
         DM::ATTR_VALUE_BP_DISCOVERY_PROTOCOL_SUPPORTED_SUB_COMMAND_GET_DEFAULTS_SUPPORTED,
         DM::ATTR_VALUE_BP_DISCOVERY_PROTOCOL_SUPPORTED_SUB_COMMAND_GET_DEFAULTS_NOT_SUPPORTED),
};
// The other seven bits have no row, and the member below asks for no sweep, so 0xFE is reported
// just like 0x00.
BitRow const PAGE_E_7_FLAGS[] = {
    flag(0, DM::ATTR_NAME_SUPPORTED_BACKPLANES_FOR_DIRECT_ATTACH, DM::ATTR_VALUE_SUPPORTED_BACKPLANES_FOR_DIRECT_ATTACH_TRUE,
         DM::ATTR_VALUE_SUPPORTED_BACKPLANES_FOR_DIRECT_ATTACH_FALSE),
};
// The link widths' meta name is the literal text the report has always shown.
char const PORT_LINK[] = "ATTR_NAME_PORT_LINK";
// Bit n stands for a width of 2 to the power n: 0x05 shows widths 1 and 4 as supported and width 2
// as not supported.
BitRow const PAGE_E_7_LINK_WIDTHS[] = {
    flag(0, PORT_LINK, DM::ATTR_VALUE_PORT_LINK_WIDTH_1_SUPPORTED_TRUE, DM::ATTR_VALUE_PORT_LINK_WIDTH_1_SUPPORTED_FALSE),
    flag(1, PORT_LINK, DM::ATTR_VALUE_PORT_LINK_WIDTH_2_SUPPORTED_TRUE, DM::ATTR_VALUE_PORT_LINK_WIDTH_2_SUPPORTED_FALSE),
    flag(2, PORT_LINK, DM::ATTR_VALUE_PORT_LINK_WIDTH_4_SUPPORTED_TRUE, DM::ATTR_VALUE_PORT_LINK_WIDTH_4_SUPPORTED_FALSE),
};
// The 16 entries fill bytes 4 to 19, right up to the subcommand byte at 20. One gate serves the
// whole array, so a page length of 1 opens all entries. Each entry adds five known nodes plus its
// unknown ones: 0x49 (bits 0, 3 and 6) gives bits 0, 1, 2, the unknown 3, then 6 and 7. The
// protocol table must stay in ascending bit order for this split. The last three members are
// annotated even when the page length is 0.
FlagMember const PAGE_E_7_MEMBERS[] = {
    {.name = "bAllowedProtocols", .offset = 4, .width = 1, .bits = PAGE_E_7_PROTOCOLS, .sweepFirst = 3,
     .sweepLast = 5, .entries = 16, .sweepInBitOrder = true},
    {.name = "bSupportedSubCommands", .offset = 20, .width = 1, .bits = PAGE_E_7_SUB_COMMANDS, .sweepFirst = 4,
     .sweepLast = 7, .ungated = true},
    {.name = "bFlags", .offset = 21, .width = 1, .bits = PAGE_E_7_FLAGS, .ungated = true},
    {.name = "bLinkWidthSupport", .offset = 22, .width = 1, .bits = PAGE_E_7_LINK_WIDTHS, .sweepFirst = 3,
     .sweepLast = 7, .ungated = true},
};

// E/8: the OEM id's meaning on its member node itself.
char const* oemIdMeaning(std::uint64_t id)
{
    // The whole byte is compared as a number, not tested bit by bit.
    switch (id) {
    case 0:
        return DM::ATTR_VALUE_MANUFACTURING_DATA_OEM_ID_DEFAULT;
    case 1:
        return DM::ATTR_VALUE_MANUFACTURING_DATA_OEM_ID_1;
    // Takes in the ids from 2 up, so every id gets a text and the member is never left without a
    // meaning.
    default:
        return DM::ATTR_VALUE_MANUFACTURING_DATA_OEM_ID_UNKNOWN;
    }
}
// Setting the meaning function is what switches the member from bits to a code, which is why it
// has no bit table or sweep. It still passes the usual length test: with a page length of 0 the id
// gets no meaning.
FlagMember const PAGE_E_8_MEMBERS[] = {
    {.name = "bOEMID", .offset = 4, .width = 1, .bits = {}, .meaningName = DM::ATTR_NAME_MANUFACTURING_DATA_OEM_ID,
     .meaning = oemIdMeaning},
};

// E/0D: set bits only, each under a meta name of its own; no sweep.
BitRow const PAGE_E_0D_FLAGS[] = {
    setOnly(0, DM::ATTR_NAME_SPDM_GET_CONTROLLER_INFO_COMMAND_SUPPORTED,
            DM::ATTR_VALUE_SPDM_GET_CONTROLLER_INFO_COMMAND_SUPPORTED_TRUE),
    setOnly(1, DM::ATTR_NAME_SPDM_GET_SLOT_INFO_COMMAND_SUPPORTED, DM::ATTR_VALUE_SPDM_GET_SLOT_INFO_COMMAND_SUPPORTED_TRUE),
    setOnly(2, DM::ATTR_NAME_SPDM_GET_SLOT_CERTIFICATE_COMMAND_SUPPORTED,
            DM::ATTR_VALUE_SPDM_GET_SLOT_CERTIFICATE_COMMAND_SUPPORTED_TRUE),
    setOnly(3, DM::ATTR_NAME_SPDM_SET_SECURITY_CERTIFICATE_COMMAND_SUPPORTED,
            DM::ATTR_VALUE_SPDM_SET_SECURITY_CERTIFICATE_COMMAND_SUPPORTED_TRUE),
    setOnly(4, DM::ATTR_NAME_SPDM_SET_INVALIDATE_SLOT_COMMAND_SUPPORTED,
            DM::ATTR_VALUE_SPDM_SET_INVALIDATE_SLOT_COMMAND_SUPPORTED_TRUE),
};
// With set-only rows and no sweep the number of nodes varies with the value: 0x12 (bits 1 and 4)
// gives two, and 0x00 gives none. Set bits 5 to 7 are not reported.
FlagMember const PAGE_E_0D_MEMBERS[] = {
    {.name = "bFlags", .offset = 4, .width = 1, .bits = PAGE_E_0D_FLAGS},
};

// The layouts of E/2 to E/7 carry their section names; E/8's and E/0D's
// sections add "_COMMAND".
Page const PAGE_E_2{0x0E, 2, "SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_2_PERFORM_DEVICE_MGMT",
                    "SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_2_PERFORM_DEVICE_MGMT", PAGE_E_2_MEMBERS};
// The subpages of page E share the code 0x0E and are told apart by the second number, so a new
// subpage needs a record of its own and a decoder entry in FeaturePageDumps.cpp.
Page const PAGE_E_3{0x0E, 3, "SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_3_OOB_COMMAND",
                    "SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_3_OOB_COMMAND", PAGE_E_3_MEMBERS};
Page const PAGE_E_4{0x0E, 4, "SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_4_ID_CONTROLLER",
                    "SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_4_ID_CONTROLLER", PAGE_E_4_MEMBERS};
Page const PAGE_E_5{0x0E, 5, "SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_5_CONTROLLER_PARAMETERS",
                    "SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_5_CONTROLLER_PARAMETERS", PAGE_E_5_MEMBERS};
Page const PAGE_E_6{0x0E, 6, "SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_6_OFA", "SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_6_OFA",
                    PAGE_E_6_MEMBERS};
// The layout must name its members exactly as the table above does, since each annotation finds
// its node by that name.
Page const PAGE_E_7{0x0E, 7, "SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_7_BP_DISCOVERY_PROTOCOL",
                    "SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_7_BP_DISCOVERY_PROTOCOL", PAGE_E_7_MEMBERS};
// The two names differ on purpose, so copying the section name over the layout name would ask for
// a layout of another name.
Page const PAGE_E_8{0x0E, 8, "SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_8_MANUFACTURING_DATA_COMMAND",
                    "SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_8_MANUFACTURING_DATA", PAGE_E_8_MEMBERS};
// The subpage number is hexadecimal too: 0x0D is 13, so it does not follow directly on subpage 8.
Page const PAGE_E_0D{0x0E, 0x0D, "SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_0D_SPDM_COMMAND",
                     "SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_0D_SPDM", PAGE_E_0D_MEMBERS};

// ---- Page 10/1: PLDM (no sweeps) --------------------------------------------

BitRow const PAGE_10_1_ENABLED[] = {
    flag(0, DM::ATTR_NAME_PLDM_ENABLED, DM::ATTR_VALUE_PLDM_ENABLED_TRUE, DM::ATTR_VALUE_PLDM_ENABLED_FALSE),
};
// Nineteen known bits of an 8-byte word. Bits 19 to 63 have no row and the member has no sweep, so
// a feature bit added there stays out of the report until it gets a row here.
BitRow const PAGE_10_1_FLAGS[] = {
    flag(0, DM::ATTR_NAME_FLAG, DM::ATTR_VALUE_FLAG_BASIC_READ_ENABLED, DM::ATTR_VALUE_FLAG_BASIC_READ_DISABLED),
    flag(1, DM::ATTR_NAME_FLAG, DM::ATTR_VALUE_FLAG_STORAGE_CONTROLLER_COLLECTION_ENABLED,
         DM::ATTR_VALUE_FLAG_STORAGE_CONTROLLER_COLLECTION_DISABLED),
    flag(2, DM::ATTR_NAME_FLAG, DM::ATTR_VALUE_FLAG_STORAGE_DEVICE_REGISTRY_ALERTS_ENABLED,
         DM::ATTR_VALUE_FLAG_STORAGE_DEVICE_REGISTRY_ALERTS_DISABLED),
    flag(3, DM::ATTR_NAME_FLAG, DM::ATTR_VALUE_FLAG_DELETE_VOLUME_ENABLED, DM::ATTR_VALUE_FLAG_DELETE_VOLUME_DISABLED),
    flag(4, DM::ATTR_NAME_FLAG, DM::ATTR_VALUE_FLAG_CREATE_VOLUME_ENABLED, DM::ATTR_VALUE_FLAG_CREATE_VOLUME_DISABLED),
    flag(5, DM::ATTR_NAME_FLAG, DM::ATTR_VALUE_FLAG_SECURE_ERASE_ENABLED, DM::ATTR_VALUE_FLAG_SECURE_ERASE_DISABLED),
    flag(6, DM::ATTR_NAME_FLAG, DM::ATTR_VALUE_FLAG_PATCH_VOLUME_CACHE_POLICY_ENABLED,
         DM::ATTR_VALUE_FLAG_PATCH_VOLUME_CACHE_POLICY_DISABLED),
    flag(7, DM::ATTR_NAME_FLAG, DM::ATTR_VALUE_FLAG_SPARE_MANAGEMENT_ENABLED,
         DM::ATTR_VALUE_FLAG_SPARE_MANAGEMENT_DISABLED),
    flag(8, DM::ATTR_NAME_FLAG, DM::ATTR_VALUE_FLAG_CONTROLLER_RATES_ENABLED,
         DM::ATTR_VALUE_FLAG_CONTROLLER_RATES_DISABLED),
    flag(9, DM::ATTR_NAME_FLAG, DM::ATTR_VALUE_FLAG_RESET_TO_DEFAULT_ENABLED,
         DM::ATTR_VALUE_FLAG_RESET_TO_DEFAULT_DISABLED),
    flag(10, DM::ATTR_NAME_FLAG, DM::ATTR_VALUE_FLAG_CHASSIS_FABRIC_SUPPORT_ENABLED,
         DM::ATTR_VALUE_FLAG_CHASSIS_FABRIC_SUPPORT_DISABLED),
    flag(11, DM::ATTR_NAME_FLAG, DM::ATTR_VALUE_FLAG_UBM_FIRMWARE_UPDATE_ENABLED,
         DM::ATTR_VALUE_FLAG_UBM_FIRMWARE_UPDATE_DISABLED),
    flag(12, DM::ATTR_NAME_FLAG, DM::ATTR_VALUE_FLAG_DRIVE_FIRMWARE_UPDATE_ENABLED,
         DM::ATTR_VALUE_FLAG_DRIVE_FIRMWARE_UPDATE_DISABLED),
    flag(13, DM::ATTR_NAME_FLAG, DM::ATTR_VALUE_FLAG_HBA_DRIVES_AS_VOLUMES_ENABLED,
         DM::ATTR_VALUE_FLAG_HBA_DRIVES_AS_VOLUMES_DISABLED),
    flag(14, DM::ATTR_NAME_FLAG, DM::ATTR_VALUE_FLAG_REDFISH_RESOURCE_EVENTS_ENABLED,
         DM::ATTR_VALUE_FLAG_REDFISH_RESOURCE_EVENTS_DISABLED),
    flag(15, DM::ATTR_NAME_FLAG, DM::ATTR_VALUE_FLAG_ASYNC_SENSOR_EVENTS_ENABLED,
         DM::ATTR_VALUE_FLAG_ASYNC_SENSOR_EVENTS_DISABLED),
    flag(16, DM::ATTR_NAME_FLAG, DM::ATTR_VALUE_FLAG_SMBUS_SUPPORT_ENABLED, DM::ATTR_VALUE_FLAG_SMBUS_SUPPORT_DISABLED),
    flag(17, DM::ATTR_NAME_FLAG, DM::ATTR_VALUE_FLAG_REDFISH_METRICS_ENABLED,
         DM::ATTR_VALUE_FLAG_REDFISH_METRICS_DISABLED),
    flag(18, DM::ATTR_NAME_FLAG, DM::ATTR_VALUE_FLAG_PRIVELEGE_TOKEN_ENABLED,
         DM::ATTR_VALUE_FLAG_PRIVELEGE_TOKEN_DISABLED),
};
// The flag word counts only while the whole enable byte is non-zero.
FlagMember const PAGE_10_1_MEMBERS[] = {
    {.name = "bPLDMEnabled", .offset = 4, .width = 1, .bits = PAGE_10_1_ENABLED},
    {.name = "qwFlags", .offset = 5, .width = 8, .bits = PAGE_10_1_FLAGS, .enabledBy = 4},
};
// Page 0x10 is 16 in decimal. The test on the enable byte and the node for it can disagree: with
// 0x02 bit 0 is clear, so PLDM shows as not enabled, yet the byte is non-zero and the flag word is
// still annotated. With 0x00 the flag word gets no bit nodes at all.
Page const PAGE_10_1{0x10, 1, "SENSE_FEATURE_PAGE_10_PLDM_SUB_PAGE_1", "SENSE_FEATURE_PAGE_10_PLDM_SUB_PAGE_1",
                     PAGE_10_1_MEMBERS};

// ---- Page 11/1: managed SED --------------------------------------------------

// One meta name for the three bits; their values tell them apart.
BitRow const PAGE_11_1_FEATURES[] = {
    flag(0, DM::ATTR_NAME_MANAGED_SED_SUPPORTED, DM::ATTR_VALUE_MANAGED_SED_SUPPORTED_TRUE,
         DM::ATTR_VALUE_MANAGED_SED_SUPPORTED_FALSE),
    flag(1, DM::ATTR_NAME_MANAGED_SED_SUPPORTED, DM::ATTR_VALUE_MANAGED_SED_LOCAL_MODE_SUPPORTED_TRUE,
         DM::ATTR_VALUE_MANAGED_SED_LOCAL_MODE_SUPPORTED_FALSE),
    flag(2, DM::ATTR_NAME_MANAGED_SED_SUPPORTED, DM::ATTR_VALUE_MANAGED_SED_REMOTE_MODE_SUPPORTED_TRUE,
         DM::ATTR_VALUE_MANAGED_SED_REMOTE_MODE_SUPPORTED_FALSE),
};
// For 0x03 the nodes say that managed SED and its local mode are supported and its remote mode is
// not. Any of bits 3 to 7 that is set follows as unknown.
FlagMember const PAGE_11_1_MEMBERS[] = {
    {.name = "bFeatureFlags", .offset = 4, .width = 1, .bits = PAGE_11_1_FEATURES, .sweepFirst = 3, .sweepLast = 7},
};
// Page 0x11 is 17 in decimal. Its section name contains "COMMAND" like those of page E, but the
// page code is its own.
Page const PAGE_11_1{0x11, 1, "SENSE_FEATURE_PAGE_11_COMMAND_SUB_PAGE_1_MANAGED_SED",
                     "SENSE_FEATURE_PAGE_11_COMMAND_SUB_PAGE_1_MANAGED_SED", PAGE_11_1_MEMBERS};

}  // namespace

}  // namespace FeaturePages8AndAbove

// Subpage 2 is looked for only when subpage 1 is there.
void ReadDeviceDiagnosticInfo::GetFeaturePage8SubpagesIO(FeaturePages const& pages, NodePtr const& root)
{
    // True means that the section for subpage 1 was appended, whatever its flags say. A reply too
    // short to search also answers false, and then neither section is added.
    if (FeaturePageFrame::decodeFeaturePage(*this, pages, root, FeaturePages8AndAbove::PAGE_8_1)) {
        // The answer is not needed here: without subpage 2 the section of subpage 1 simply stands
        // alone.
        FeaturePageFrame::decodeFeaturePage(*this, pages, root, FeaturePages8AndAbove::PAGE_8_2);
    }
}

// The signature has to match the Decoder type in FeaturePageDumps.cpp, as for the decoders that
// follow, because they are called through its table.
void ReadDeviceDiagnosticInfo::GetFeaturePage9Subpage1PowerManagement(FeaturePages const& pages, NodePtr const& root)
{
    FeaturePageFrame::decodeFeaturePage(*this, pages, root, FeaturePages8AndAbove::PAGE_9_1);
}

void ReadDeviceDiagnosticInfo::GetFeaturePageASubpage1SoftwareRAID(FeaturePages const& pages, NodePtr const& root)
{
    // The reader passes itself along because the frame calls back into its ProcessStructure to
    // dump the page.
    FeaturePageFrame::decodeFeaturePage(*this, pages, root, FeaturePages8AndAbove::PAGE_A_1);
}

void ReadDeviceDiagnosticInfo::GetFeaturePageBSubpage1Klombar(FeaturePages const& pages, NodePtr const& root)
{
    FeaturePageFrame::decodeFeaturePage(*this, pages, root, FeaturePages8AndAbove::PAGE_B_1);
}

void ReadDeviceDiagnosticInfo::GetFeaturePageCSubpage1Misc(FeaturePages const& pages, NodePtr const& root)
{
    // Adds known-bit nodes only. This page sweeps nothing, so a bit without a row goes
    // unmentioned.
    FeaturePageFrame::decodeFeaturePage(*this, pages, root, FeaturePages8AndAbove::PAGE_C_1);
}

void ReadDeviceDiagnosticInfo::GetFeaturePageDSubpage1NVMe(FeaturePages const& pages, NodePtr const& root)
{
    FeaturePageFrame::decodeFeaturePage(*this, pages, root, FeaturePages8AndAbove::PAGE_D_1);
}

void ReadDeviceDiagnosticInfo::GetFeaturePageESubpage2PerformDeviceMgmt(FeaturePages const& pages, NodePtr const& root)
{
    // The dropped result means that a controller without this subpage leaves the root unchanged
    // and records no failure.
    FeaturePageFrame::decodeFeaturePage(*this, pages, root, FeaturePages8AndAbove::PAGE_E_2);
}

void ReadDeviceDiagnosticInfo::GetFeaturePageESubpage3OutOfBandMessaging(FeaturePages const& pages,
                                                                          NodePtr const& root)
{
    // A set bit in the first reserved byte shows up here as an unknown flag.
    FeaturePageFrame::decodeFeaturePage(*this, pages, root, FeaturePages8AndAbove::PAGE_E_3);
}

void ReadDeviceDiagnosticInfo::GetFeaturePageESubpage4IDController(FeaturePages const& pages, NodePtr const& root)
{
    FeaturePageFrame::decodeFeaturePage(*this, pages, root, FeaturePages8AndAbove::PAGE_E_4);
}

void ReadDeviceDiagnosticInfo::GetFeaturePageESubpage5SenseControllerParameters(FeaturePages const& pages,
                                                                                 NodePtr const& root)
{
    FeaturePageFrame::decodeFeaturePage(*this, pages, root, FeaturePages8AndAbove::PAGE_E_5);
}

void ReadDeviceDiagnosticInfo::GetFeaturePageESubpage6OFA(FeaturePages const& pages, NodePtr const& root)
{
    FeaturePageFrame::decodeFeaturePage(*this, pages, root, FeaturePages8AndAbove::PAGE_E_6);
}

void ReadDeviceDiagnosticInfo::GetFeaturePageESubpage7BackplaneDiscoveryProtocol(FeaturePages const& pages,
                                                                                  NodePtr const& root)
{
    // The one decoder here with an array member: the nodes of all 16 protocol entries land under a
    // single member node, in entry order.
    FeaturePageFrame::decodeFeaturePage(*this, pages, root, FeaturePages8AndAbove::PAGE_E_7);
}

void ReadDeviceDiagnosticInfo::GetFeaturePageESubpage8ManufacturingData(FeaturePages const& pages, NodePtr const& root)
{
    // Annotates a code, so the meaning goes on the member's own node and no bit nodes are added
    // under it.
    FeaturePageFrame::decodeFeaturePage(*this, pages, root, FeaturePages8AndAbove::PAGE_E_8);
}

void ReadDeviceDiagnosticInfo::GetFeaturePageESubpageDSPDMData(FeaturePages const& pages, NodePtr const& root)
{
    // The "D" in the method's name is the hexadecimal subpage 0x0D, not page D, which has a
    // decoder of its own.
    FeaturePageFrame::decodeFeaturePage(*this, pages, root, FeaturePages8AndAbove::PAGE_E_0D);
}

void ReadDeviceDiagnosticInfo::GetFeaturePage10Subpage1PLDM(FeaturePages const& pages, NodePtr const& root)
{
    // The frame reads the enable byte twice, once as a member of its own and once as the condition
    // for the flag word.
    FeaturePageFrame::decodeFeaturePage(*this, pages, root, FeaturePages8AndAbove::PAGE_10_1);
}

void ReadDeviceDiagnosticInfo::GetFeaturePage11Subpage1ManagedSEDData(FeaturePages const& pages, NodePtr const& root)
{
    // Last in the decoder table, so its section closes the feature pages when the reply holds the
    // page.
    FeaturePageFrame::decodeFeaturePage(*this, pages, root, FeaturePages8AndAbove::PAGE_11_1);
}

}  // namespace Operations
