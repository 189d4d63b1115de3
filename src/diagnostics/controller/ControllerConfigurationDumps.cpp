// The controller configuration dumps of the controller dump: the cache
// configuration status (C1h) and the controller parameters (64h), each
// dumped member by member and annotated. The flag and code tables are data
// walked by the forms of DumpAnnotation; the cache disable code texts are
// the controller's decoder's.

#include <algorithm>
#include <array>
#include <optional>
#include <set>
#include <string>

#include "command/controller/GetSenseFeaturePages.h"
#include "command/controller/SenseControllerCommand.h"
#include "command/structures/TypeProxy.h"
#include "diagnostics/DiagnosticsVocabulary.h"
#include "diagnostics/ReadDeviceDiagnosticInfo.h"
#include "diagnostics/controller/ControllerDumpSteps.h"
#include "diagnostics/frame/CompositeIndex.h"
#include "diagnostics/frame/DumpAnnotation.h"
#include "diagnostics/frame/DumpAssociations.h"
#include "diagnostics/frame/DumpDeviceLists.h"
#include "storage/controller/ReadArrayControllerInfo.h"
#include "storage/devices/DeviceFinders.h"
#include "storage/vocabulary/LogicalDriveVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"

namespace Operations {

namespace {

namespace SM = Interface::StorageMod::ArrayController;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace DM = Interface::DiagnosticMod::ArrayController;
namespace Tree = Interface::DiagnosticMod::AttributeComposite;
using BitRow = DumpAnnotation::BitRow;
using NodePtr = DumpAnnotation::NodePtr;

char const CONTROLLER_PARAMETERS[] = "CONTROLLER_PARAMETERS";
char const CACHE_CONFIG_STATUS[] = "CACHE_CONFIG_STATUS";

// ---- Controller parameters ---------------------------------------------------

BitRow const CONFIGURATION_FLAGS[] = {
    {2, DM::ATTR_NAME_CONTROLLER_CONFIGURATION_FLAG,
     DM::ATTR_VALUE_CONTROLLER_CONFIGURATION_FLAG_INCONSISTENCY_REPAIR_POLICY_ENABLED,
     DM::ATTR_VALUE_CONTROLLER_CONFIGURATION_FLAG_INCONSISTENCY_REPAIR_POLICY_DISABLED},
    {3, DM::ATTR_NAME_CONTROLLER_CONFIGURATION_FLAG,
     DM::ATTR_VALUE_CONTROLLER_CONFIGURATION_FLAG_DEGRADED_PERFORMANCE_OPTIMIZATION_ENABLED,
     DM::ATTR_VALUE_CONTROLLER_CONFIGURATION_FLAG_DEGRADED_PERFORMANCE_OPTIMIZATION_DISABLED},
};

BitRow const DRIVE_SLAMMING[] = {
    {0, DM::ATTR_NAME_AUTOMATIC_DRIVE_SLAMMING, DM::ATTR_VALUE_AUTOMATIC_DRIVE_SLAMMING_ENABLED,
     DM::ATTR_VALUE_AUTOMATIC_DRIVE_SLAMMING_DISABLED, Tree::ATTR_VALUE_STATUS_WARNING},
};

// Bits 2 and 3 are disable bits: set reads DISABLED.
BitRow const DRIVE_CONFIGURATION_FLAGS[] = {
    {0, DM::ATTR_NAME_DRIVE_CONFIGURATION_FLAG, DM::ATTR_VALUE_DRIVE_CONFIGURATION_FLAG_DRIVE_WRITE_CACHE_ENABLED,
     DM::ATTR_VALUE_DRIVE_CONFIGURATION_FLAG_DRIVE_WRITE_CACHE_DISABLED, Tree::ATTR_VALUE_STATUS_WARNING},
    {1, DM::ATTR_NAME_DRIVE_CONFIGURATION_FLAG, DM::ATTR_VALUE_DRIVE_CONFIGURATION_FLAG_WIMBO_POST_PROMPT_DISABLED},
    {2, DM::ATTR_NAME_DRIVE_CONFIGURATION_FLAG,
     DM::ATTR_VALUE_DRIVE_CONFIGURATION_FLAG_SKIP_NEVER_ACCESSED_REGIONS_DURING_EXPANSION_DISABLED,
     DM::ATTR_VALUE_DRIVE_CONFIGURATION_FLAG_SKIP_NEVER_ACCESSED_REGIONS_DURING_EXPANSION_ENABLED},
    {3, DM::ATTR_NAME_DRIVE_CONFIGURATION_FLAG,
     DM::ATTR_VALUE_DRIVE_CONFIGURATION_FLAG_SKIP_NEVER_ACCESSED_REGIONS_DURING_REBUILD_DISABLED,
     DM::ATTR_VALUE_DRIVE_CONFIGURATION_FLAG_SKIP_NEVER_ACCESSED_REGIONS_DURING_REBUILD_ENABLED},
    {4, DM::ATTR_NAME_DRIVE_CONFIGURATION_FLAG,
     DM::ATTR_VALUE_DRIVE_CONFIGURATION_FLAG_SKIPPING_READ_BUT_NEVER_WRITTEN_REGIONS},
    {5, DM::ATTR_NAME_DRIVE_CONFIGURATION_FLAG,
     DM::ATTR_VALUE_DRIVE_CONFIGURATION_FLAG_DISABLE_FIRMWARE_ENABLEMENT_OF_DRIVE_WRITE_CACHE},
};

BitRow const MORE_NVRAM_FLAGS[] = {
    {14, DM::ATTR_NAME_MORE_NVRAM_FLAGS, DM::ATTR_VALUE_MORE_NVRAM_FLAGS_NOTIFY_DRIVER_FLAG_ENABLED,
     DM::ATTR_VALUE_MORE_NVRAM_FLAGS_NOTIFY_DRIVER_FLAG_DISABLED},
};

BitRow const CONNECTOR_MODE_FLAGS[] = {
    {0, DM::ATTR_NAME_PORT_MODE_FLAGS, DM::ATTR_VALUE_PORT_MODE_FLAGS_PORT_MODE_CHANGED_WITHOUT_USER_INPUT, nullptr,
     Tree::ATTR_VALUE_STATUS_INFORMATIONAL},
    {1, DM::ATTR_NAME_PORT_MODE_FLAGS, DM::ATTR_VALUE_PORT_MODE_FLAGS_PORT_MODE_CONFLICT_USER_INPUT_REQUIRED, nullptr,
     Tree::ATTR_VALUE_STATUS_CRITICAL},
};

BitRow const SANITIZE_POLICY[] = {
    {0, DM::ATTR_NAME_SANITIZE_LOCK, DM::ATTR_VALUE_SANITIZE_LOCK_FREEZE_MODE_ENABLED},
    {1, DM::ATTR_NAME_SANITIZE_LOCK, DM::ATTR_VALUE_SANITIZE_LOCK_ANTIFREEZE_MODE_ENABLED},
    {4, DM::ATTR_NAME_PENDING_SANITIZE_LOCK, DM::ATTR_VALUE_PENDING_SANITIZE_LOCK_FREEZE_MODE_PENDING},
    {5, DM::ATTR_NAME_PENDING_SANITIZE_LOCK, DM::ATTR_VALUE_PENDING_SANITIZE_LOCK_ANTIFREEZE_MODE_PENDING},
};

// The drive write cache policy: six bytes (interface and medium), three
// 2-bit fields each (drive state); the value text is built from the class
// and the code's action word, its number depends on the code alone.
char const* const POLICY_CLASSES[] = {"SAS_HDD", "SAS_SSD", "SATA_HDD", "SATA_SSD", "NVME_HDD", "NVME_SSD"};
char const* const POLICY_STATES[] = {"CONFIGURED", "UNCONFIGURED", "HBA"};
struct PolicyAction {
    char const* word;
    std::uint8_t number;
};
PolicyAction const POLICY_ACTIONS[] = {{"DEFAULT", 0}, {"ENABLE", 0}, {"DISABLE", 1}, {"UNCHANGED", 3}};
constexpr std::size_t POLICY_OFFSET = 280;

void annotateDriveWriteCachePolicy(NodePtr const& member, unsigned char const* parameters)
{
    for (std::size_t byte = 0; byte < std::size(POLICY_CLASSES); ++byte) {
        for (std::size_t field = 0; field < std::size(POLICY_STATES); ++field) {
            PolicyAction const& action = POLICY_ACTIONS[(parameters[POLICY_OFFSET + byte] >> (2 * field)) & 3u];
            std::string const text = std::string("ATTR_VALUE_DRIVE_WRITE_CACHE_POLICY_") + POLICY_CLASSES[byte] +
                                     "_" + POLICY_STATES[field] + "_ACTION_IS_" + action.word;
            DumpAnnotation::addBitNode(member, Core::AttributeValue(action.number),
                                       DM::ATTR_NAME_DRIVE_WRITE_CACHE_POLICY, text);
        }
    }
}

// ---- Cache configuration status ----------------------------------------------

BitRow const CACHE_STATUS_FLAGS[] = {
    {0, DM::ATTR_NAME_CACHE_FLAG, DM::ATTR_VALUE_CACHE_FLAG_CONFIGURED_AND_ENABLED_FOR_AT_LEAST_ONE_LOGICAL_DRIVE},
    {1, DM::ATTR_NAME_CACHE_FLAG, DM::ATTR_VALUE_CACHE_FLAG_TEMPORARILY_DISABLED, nullptr,
     Tree::ATTR_VALUE_STATUS_WARNING},
    {2, DM::ATTR_NAME_CACHE_FLAG, DM::ATTR_VALUE_CACHE_FLAG_PERMANENTLY_DISABLED, nullptr,
     Tree::ATTR_VALUE_STATUS_WARNING},
    {3, DM::ATTR_NAME_CACHE_FLAG, DM::ATTR_VALUE_CACHE_FLAG_VALID_DATA_FOUND_AT_RESET, nullptr,
     Tree::ATTR_VALUE_STATUS_INFORMATIONAL},
    {4, DM::ATTR_NAME_CACHE_FLAG, DM::ATTR_VALUE_CACHE_FLAG_POSSIBLE_DATA_LOSS_AT_RESET_DUE_TO_LOW_OR_FAILED_BATTERIES,
     nullptr, Tree::ATTR_VALUE_STATUS_WARNING},
    {5, DM::ATTR_NAME_CACHE_FLAG, DM::ATTR_VALUE_CACHE_FLAG_OBSOLETE_DATA_FOUND_AT_RESET_FROM_DRIVE_MOVEMENT, nullptr,
     Tree::ATTR_VALUE_STATUS_WARNING},
    {6, DM::ATTR_NAME_CACHE_FLAG, DM::ATTR_VALUE_CACHE_FLAG_OBSOLETE_DATA_FLUSHED_TO_DRIVES, nullptr,
     Tree::ATTR_VALUE_STATUS_WARNING},
    {7, DM::ATTR_NAME_CACHE_FLAG, DM::ATTR_VALUE_CACHE_FLAG_OBSOLETE_DATA_DISCARDED, nullptr,
     Tree::ATTR_VALUE_STATUS_INFORMATIONAL},
    {8, DM::ATTR_NAME_CACHE_FLAG, DM::ATTR_VALUE_CACHE_FLAG_DIRTY_CACHE_LINE_UNABLE_TO_FLUSH_TO_DRIVES, nullptr,
     Tree::ATTR_VALUE_STATUS_WARNING},
    {9, DM::ATTR_NAME_CACHE_FLAG, DM::ATTR_VALUE_CACHE_FLAG_MAX_DIRTY_CACHE_LINES_NOT_FLUSHED_REACHED, nullptr,
     Tree::ATTR_VALUE_STATUS_WARNING},
    {10, DM::ATTR_NAME_CACHE_FLAG, DM::ATTR_VALUE_CACHE_FLAG_CACHE_LINE_DISABLED_DUE_TO_ECC_ERRORS, nullptr,
     Tree::ATTR_VALUE_STATUS_WARNING},
    {11, DM::ATTR_NAME_CACHE_FLAG, DM::ATTR_VALUE_CACHE_FLAG_DATA_IN_CACHE_LOST_FROM_NON_BATTERY_REASON, nullptr,
     Tree::ATTR_VALUE_STATUS_WARNING},
    {12, DM::ATTR_NAME_CACHE_FLAG, DM::ATTR_VALUE_CACHE_FLAG_CACHE_CONFIGURATION_IN_THE_RIS_AUTOMATICALLY_RECONFIGURED,
     nullptr, Tree::ATTR_VALUE_STATUS_INFORMATIONAL},
    {13, DM::ATTR_NAME_CACHE_FLAG,
     DM::ATTR_VALUE_CACHE_FLAG_REDUNDANT_CONTROLLER_CACHE_AT_POWER_UP_TRANSFERRED_TO_THIS_CONTROLLER, nullptr,
     Tree::ATTR_VALUE_STATUS_INFORMATIONAL},
    {14, DM::ATTR_NAME_CACHE_FLAG, DM::ATTR_VALUE_CACHE_FLAG_HARDWARE_PROBLEM_WITH_BATTERY_STATUS_BIT, nullptr,
     Tree::ATTR_VALUE_STATUS_WARNING},
    {15, DM::ATTR_NAME_CACHE_FLAG, DM::ATTR_VALUE_CACHE_FLAG_CPLD_INCOMPATIBLE_WITH_BBWC, nullptr,
     Tree::ATTR_VALUE_STATUS_WARNING},
    {16, DM::ATTR_NAME_CACHE_FLAG, DM::ATTR_VALUE_CACHE_FLAG_FLASH_BACKED_CACHE_MODULE_ATTACHED, nullptr,
     Tree::ATTR_VALUE_STATUS_INFORMATIONAL},
    {17, DM::ATTR_NAME_CACHE_FLAG, DM::ATTR_VALUE_CACHE_FLAG_FLASH_MEMORY_COMPONENT_DETACHED, nullptr,
     Tree::ATTR_VALUE_STATUS_INFORMATIONAL},
    {19, DM::ATTR_NAME_CACHE_FLAG, DM::ATTR_VALUE_CACHE_FLAG_INCOMPATIBLE_CACHE_MODULE, nullptr,
     Tree::ATTR_VALUE_STATUS_CRITICAL},
    {30, DM::ATTR_NAME_CACHE_FLAG, DM::ATTR_VALUE_CACHE_FLAG_DATA_LOSS_CHECK_DISABLE_CODE, nullptr,
     Tree::ATTR_VALUE_STATUS_CRITICAL},
};

// Bit numbers as unsigned 16-bit values.
BitRow const BACKUP_HARDWARE_ERRORS[] = {
    {0, SM::ATTR_NAME_BACKUP_HARDWARE_ERROR, SM::ATTR_VALUE_BACKUP_HARDWARE_ERROR_NOT_RESPONDING, nullptr, nullptr,
     nullptr, false, true},
    {1, SM::ATTR_NAME_BACKUP_HARDWARE_ERROR, SM::ATTR_VALUE_BACKUP_HARDWARE_ERROR_REGION_ERROR, nullptr, nullptr,
     nullptr, false, true},
    {2, SM::ATTR_NAME_BACKUP_HARDWARE_ERROR, SM::ATTR_VALUE_BACKUP_HARDWARE_ERROR_ENABLE_PROTECTION_ERROR, nullptr,
     nullptr, nullptr, false, true},
    {3, SM::ATTR_NAME_BACKUP_HARDWARE_ERROR, SM::ATTR_VALUE_BACKUP_HARDWARE_ERROR_NAND_FLASH_CLEANUP_ERROR, nullptr,
     nullptr, nullptr, false, true},
    {4, SM::ATTR_NAME_BACKUP_HARDWARE_ERROR, SM::ATTR_VALUE_BACKUP_HARDWARE_ERROR_SET_PRESERVATION_ERROR, nullptr,
     nullptr, nullptr, false, true},
    {5, SM::ATTR_NAME_BACKUP_HARDWARE_ERROR, SM::ATTR_VALUE_BACKUP_HARDWARE_ERROR_CHARGE_START_ERROR, nullptr,
     nullptr, nullptr, false, true},
    {6, SM::ATTR_NAME_BACKUP_HARDWARE_ERROR, SM::ATTR_VALUE_BACKUP_HARDWARE_ERROR_CHECK_PRESERVATION_ERROR, nullptr,
     nullptr, nullptr, false, true},
    {7, SM::ATTR_NAME_BACKUP_HARDWARE_ERROR, SM::ATTR_VALUE_BACKUP_HARDWARE_ERROR_NAND_ERASE_ERROR, nullptr, nullptr,
     nullptr, false, true},
    {15, SM::ATTR_NAME_BACKUP_HARDWARE_ERROR, SM::ATTR_VALUE_BACKUP_HARDWARE_ERROR_UNKNOWN_ERROR, nullptr, nullptr,
     nullptr, false, true},
};

BitRow const GREEN_BACKUP_FLAGS[] = {
    {0, DM::ATTR_NAME_GREEN_BACKUP_FLAGS, DM::ATTR_VALUE_GREEN_BACKUP_FLAGS_PRESERVATION_ENABLED,
     DM::ATTR_VALUE_GREEN_BACKUP_FLAGS_PRESERVATION_DISABLED, nullptr, nullptr, true},
    {1, DM::ATTR_NAME_GREEN_BACKUP_FLAGS, DM::ATTR_VALUE_GREEN_BACKUP_FLAGS_PRESERVATION_SET,
     DM::ATTR_VALUE_GREEN_BACKUP_FLAGS_PRESERVATION_NOT_SET, nullptr, nullptr, true},
};

char const* const BACKUP_POWER_TYPES[] = {
    DM::ATTR_VALUE_REQUIRED_BACKUP_POWER_TYPE_NONE,
    DM::ATTR_VALUE_REQUIRED_BACKUP_POWER_TYPE_SUPERCAP,
    DM::ATTR_VALUE_REQUIRED_BACKUP_POWER_TYPE_BATTERY,
    DM::ATTR_VALUE_REQUIRED_BACKUP_POWER_TYPE_QUEVAR_TORRIX,
};

// Cache disable codes whose status is critical; every other code warns.
constexpr std::array<std::uint16_t, 17> CRITICAL_DISABLE_CODES = {0,  8,  9,  16, 17, 18, 20, 21, 24,
                                                                   25, 27, 28, 29, 30, 31, 32, 33};

// The logical drive numbers of the list: texts that are plain decimal
// numbers up to 65535 (no sign, no leading zeros); other texts match no bit.
std::set<std::uint32_t> driveNumbers(Common::CompoundList const& texts)
{
    std::set<std::uint32_t> numbers;
    for (std::string const& text : texts) {
        if (text.empty() || text.size() > 5 || (text.size() > 1 && text.front() == '0') ||
            !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            continue;
        }
        std::uint32_t const number = static_cast<std::uint32_t>(std::stoul(text));
        if (number <= 0xFFFF) {
            numbers.insert(number);
        }
    }
    return numbers;
}

// One note per existing logical drive below `bits` (a map of `bits`
// indexes, drive n at bit n mod 8 of byte n div 8): its number (unsigned
// 16-bit), its association and whether its cache is disabled.
void addLogicalDriveNotes(NodePtr const& member, unsigned char const* map, std::uint64_t bits,
                          std::set<std::uint32_t> const& drives)
{
    for (std::uint32_t const n : drives) {
        if (n >= bits) {
            break;
        }
        bool const disabled = ((map[n / 8] >> (n % 8)) & 1u) != 0;
        auto const number = static_cast<std::uint16_t>(n);
        DumpTree::AttributeMap association;
        association[Tree::ATTR_NAME_ASSOCIATION] = Core::AttributeValue(logicalDriveAssociation(number));
        DumpAnnotation::addBitNode(
            member, Core::AttributeValue(number), LD::ATTR_NAME_ARRAY_ACCELERATOR,
            disabled ? LD::ATTR_VALUE_ARRAY_ACCELERATOR_DISABLED : LD::ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED, nullptr,
            association);
    }
}

}  // namespace

namespace ControllerDump {

void annotateCacheConfigStatus(NodePtr const& section, CacheStatusReply const& reply, CacheStatusFacts const& facts)
{
    unsigned char const* const bytes = DumpAnnotation::bytesOf(reply);
    std::uint64_t const length = reply.byteSize();
    auto const number = [&reply](std::uint64_t offset, std::uint64_t width) {
        return DumpAnnotation::numberAt(reply, offset, width);
    };
    // The members are looked up by name many times: indexed once (only the
    // extended map is added to the section meanwhile, never looked up).
    CompositeIndex const members(section);
    auto const member = [&members](char const* name) { return members.find(name); };

    // The 32 legacy cache-disabled bits, for the logical drives that exist.
    std::uint32_t const legacyMap = static_cast<std::uint32_t>(number(0, 4));
    std::array<unsigned char, 4> const legacyBytes = {
        static_cast<unsigned char>(legacyMap), static_cast<unsigned char>(legacyMap >> 8),
        static_cast<unsigned char>(legacyMap >> 16), static_cast<unsigned char>(legacyMap >> 24)};
    addLogicalDriveNotes(member("dwCacheDisabledMap"), legacyBytes.data(), 32, facts.logicalDrives);

    // Sizes count 2048 bytes with the shift factor 10, else 2.
    std::uint64_t const multiplier = number(217, 1) == 10 ? 2048 : 2;
    auto const size = [&](char const* name, std::uint64_t offset, char const* metaName) {
        DumpAnnotation::annotateMember(member(name), metaName,
                                       DumpAnnotation::decimalText(number(offset, 2) * multiplier));
    };
    size("wReadCacheSize", 4, SM::ATTR_NAME_CACHE_SIZE_READ);
    size("wWriteCacheSize", 6, SM::ATTR_NAME_CACHE_SIZE_WRITE);
    bool const boardDisabled = number(8, 1) != 0;
    DumpAnnotation::annotateMember(member("bDisableFlag"), DM::ATTR_NAME_CACHE_BOARD,
                                   boardDisabled ? DM::ATTR_VALUE_CACHE_BOARD_DISABLED
                                                 : DM::ATTR_VALUE_CACHE_BOARD_ENABLED,
                                   boardDisabled ? Tree::ATTR_VALUE_STATUS_INFORMATIONAL : nullptr);

    std::uint64_t const status = number(32, 4);
    DumpAnnotation::addBitNodes(member("dwStatus"), status, CACHE_STATUS_FLAGS);
    if ((status & 0x6u) != 0) {
        auto const code = static_cast<std::uint16_t>(number(36, 2));
        bool const critical =
            std::find(CRITICAL_DISABLE_CODES.begin(), CRITICAL_DISABLE_CODES.end(), code) != CRITICAL_DISABLE_CODES.end();
        DumpAnnotation::annotateMember(member("wCacheDisableCode"), SM::ATTR_NAME_CACHE_STATE_DISABLE_CODE,
                                       Schema::ArrayController::cacheDisableCode(code),
                                       critical ? Tree::ATTR_VALUE_STATUS_CRITICAL : Tree::ATTR_VALUE_STATUS_WARNING);
    }

    size("wTotalMemorySize", 38, SM::ATTR_NAME_CACHE_SIZE_TOTAL);
    size("wNonBatteryBackedMemorySize", 218, SM::ATTR_NAME_CACHE_SIZE_TOTAL_NON_BBBWC);
    size("wTotalAvailableMemorySize", 222, SM::ATTR_NAME_CACHE_SIZE_TOTAL);

    if (std::uint64_t const nvram = number(216, 1); nvram != 0) {
        bool const checksum = (nvram & 0x40u) != 0;
        DumpAnnotation::annotateMember(
            member("bNVRAMLoadStatus"), DM::ATTR_NAME_NVRAM_LOAD_STATUS,
            checksum ? DM::ATTR_VALUE_NVRAM_LOAD_STATUS_CHECKSUM_ERROR : DM::ATTR_VALUE_NVRAM_LOAD_STATUS_NVRAM_FAILURE,
            checksum ? Tree::ATTR_VALUE_STATUS_WARNING : Tree::ATTR_VALUE_STATUS_CRITICAL);
    }

    if (facts.maxLogicalUnits > 32) {
        // The extended map: the legacy four bytes for a structure without
        // one, else the reported bytes from the reported offset, cut at the
        // end of the reply as received.
        auto const offset = static_cast<std::uint16_t>(number(9, 2));
        unsigned char const* map = legacyBytes.data();
        std::uint64_t kept = legacyBytes.size();
        if (number(24, 4) > 9) {
            std::uint64_t const reported = (number(20, 2) + 7) / 8;
            kept = offset < length ? std::min<std::uint64_t>(reported, length - offset) : 0;
            map = bytes + std::min<std::uint64_t>(offset, length);
        }
        NodePtr const extended = DumpAnnotation::addPseudoMember(
            section, "BYTE []", 8 * kept, offset, "bExtendedCacheDisabledMap",
            toNumberTypeProxyWithSize<unsigned char>(map, static_cast<unsigned long>(kept)));
        addLogicalDriveNotes(extended, map, 8 * kept, facts.logicalDrives);
    }

    if (facts.backupStatus) {
        DumpAnnotation::addBitNodes(member("wBackupHardwareError"), number(245, 2), BACKUP_HARDWARE_ERRORS);
        DumpAnnotation::addBitNodes(member("bGreenBackupFlags"), number(247, 1), GREEN_BACKUP_FLAGS);
    }

    std::uint64_t const powerType = number(256, 1);
    DumpAnnotation::annotateMember(member("bRequiredBackupPowerType"), DM::ATTR_NAME_REQUIRED_BACKUP_POWER_TYPE,
                                   powerType < std::size(BACKUP_POWER_TYPES)
                                       ? BACKUP_POWER_TYPES[powerType]
                                       : DM::ATTR_VALUE_REQUIRED_BACKUP_POWER_TYPE_UNKNOWN);
}

void annotateControllerParameters(NodePtr const& section, ParametersReply const& reply, ParameterFacts const& facts)
{
    auto const byte = [&reply](std::uint64_t offset) {
        return static_cast<unsigned char>(DumpAnnotation::numberAt(reply, offset, 1));
    };
    CompositeIndex const members(section);
    auto const member = [&members](char const* name) { return members.find(name); };

    DumpAnnotation::addBitNodes(member("bControllerConfigurationFlags"), byte(5), CONFIGURATION_FLAGS);
    if (facts.logicalDrives) {
        DumpAnnotation::annotateMember(member("bElevatorState"), SM::ATTR_NAME_ELEVATOR_SORT,
                                       *facts.logicalDrives != 0 && byte(10) != 0 ? SM::ATTR_VALUE_ELEVATOR_SORT_DISABLED
                                                                                  : SM::ATTR_VALUE_ELEVATOR_SORT_ENABLED);
    }
    unsigned char const mode = byte(12);
    DumpAnnotation::annotateMember(member("bForcedTransferMode"), SM::ATTR_NAME_FORCED_TRANSFER_MODE,
                                   Schema::ArrayController::forcedTransferMode(mode),
                                   mode != 0 && mode != 2 ? Tree::ATTR_VALUE_STATUS_INFORMATIONAL : nullptr);
    unsigned char const width = byte(13);
    DumpAnnotation::annotateMember(member("bForcedTransferWidth"), SM::ATTR_NAME_FORCED_TRANSFER_WIDTH,
                                   Schema::ArrayController::forcedTransferWidth(width),
                                   width != 0 ? Tree::ATTR_VALUE_STATUS_INFORMATIONAL : nullptr);
    if (facts.logicalDrives) {
        unsigned char const rebuild = byte(14);
        unsigned char const expand = byte(15);
        DumpAnnotation::annotateMember(
            member("bRebuildPriority"), SM::ATTR_NAME_REBUILD_PRIORITY,
            Schema::ArrayController::rebuildPriority(facts.rapidRebuild, *facts.logicalDrives, rebuild));
        DumpAnnotation::annotateMember(member("bExpandPriority"), SM::ATTR_NAME_EXPAND_PRIORITY,
                                       Schema::ArrayController::expandPriority(*facts.logicalDrives, expand));
    }
    DumpAnnotation::addBitNodes(member("bAutomaticDriveSlamming"), byte(121), DRIVE_SLAMMING);
    unsigned char const path = byte(122);
    DumpAnnotation::annotateMember(member("bDevicePathSelectionMethod"), SM::ATTR_NAME_DEVICE_PATH_SELECTION_METHOD,
                                   Schema::ArrayController::devicePathSelectionMethod(path));

    DumpAnnotation::addBitNodes(member("bDriveConfigurationFlags"), byte(125), DRIVE_CONFIGURATION_FLAGS);
    if (facts.controllerParameterFlags && (*facts.controllerParameterFlags & 0x02u) != 0) {
        DumpAnnotation::addBitNodes(member("dwMoreNVRAMFlags"), DumpAnnotation::numberAt(reply, 200, 4),
                                    MORE_NVRAM_FLAGS);
    }
    DumpAnnotation::addBitNodes(member("bConnectorModeFlags"), byte(278), CONNECTOR_MODE_FLAGS);
    DumpAnnotation::addBitNodes(member("bSanitizePolicy"), byte(279), SANITIZE_POLICY);
    if (reply.byteSize() >= POLICY_OFFSET + std::size(POLICY_CLASSES)) {
        annotateDriveWriteCachePolicy(member("bDriveWriteCachePolicy"), DumpAnnotation::bytesOf(reply));
    }

    if (facts.expanderTimes) {
        DumpAnnotation::annotateMember(member("wExpanderSpinupMinDuration"),
                                       SM::ATTR_NAME_EXPANDER_MINIMUM_SCAN_DURATION_SECONDS,
                                       DumpAnnotation::decimalText(DumpAnnotation::numberAt(reply, 286, 2)));
        DumpAnnotation::annotateMember(member("wScanDevicesTimeOutPeriod"), SM::ATTR_NAME_EXPANDER_SCAN_TIMEOUT_SECONDS,
                                       DumpAnnotation::decimalText(DumpAnnotation::numberAt(reply, 288, 2)));
    }
}

}  // namespace ControllerDump

void ReadDeviceDiagnosticInfo::GetSenseControllerCacheConfigStatus(BMICDevice& controller, NodePtr const& root)
{
    auto* const device = dynamic_cast<Core::Device*>(&controller);
    DevicePtr const self = device != nullptr ? device->getDevicePtr() : DevicePtr();
    ControllerDump::CacheStatusFacts facts;
    facts.logicalDrives =
        driveNumbers(attributeListBelow(self, LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE, LD::ATTR_NAME_DRIVE_NUMBER));
    facts.maxLogicalUnits = controller.maxLogicalUnits();
    DevicePtr const storage = storageSystemFinder(self);
    facts.backupStatus =
        storage && storage->hasAttributeAndIs(SM::ATTR_NAME_BACKUP_POWER_AND_GREEN_BACKUP_STATUS_SUPPORTED,
                                              SM::ATTR_VALUE_BACKUP_POWER_AND_GREEN_BACKUP_STATUS_SUPPORTED_TRUE);

    SenseControllerCommand<SenseControllerCacheConfigStatusTrait> command;
    if (!command(controller)) {
        CommandError(command, CACHE_CONFIG_STATUS, root);
        return;
    }
    ControllerDump::CacheStatusReply const& reply = command.buffer();
    NodePtr const section = DumpAnnotation::addStructure(root, CACHE_CONFIG_STATUS);
    ProcessStructure(CACHE_CONFIG_STATUS, DumpAnnotation::bytesOf(reply), static_cast<unsigned long>(reply.byteSize()),
                     section, self);
    ControllerDump::annotateCacheConfigStatus(section, reply, facts);
}

void ReadDeviceDiagnosticInfo::GetSenseControllerParameters(Core::Device& device, BMICDevice& controller,
                                                            NodePtr const& root)
{
    // The logical-drive count: byte 0, or the extended count at 154 when
    // byte 0 reads 255. Unknown when Identify Controller fails.
    ControllerDump::ParameterFacts facts;
    SenseControllerCommand<IdentifyControllerTrait> identify;
    bool const identified = identify(controller);
    if (identified) {
        std::uint64_t const configured = DumpAnnotation::numberAt(identify.buffer(), 0, 1);
        facts.logicalDrives = static_cast<std::uint16_t>(
            configured == 0xFF ? DumpAnnotation::numberAt(identify.buffer(), 154, 2) : configured);
    }

    SenseControllerCommand<SenseControllerParametersTrait> parameters;
    if (!parameters(controller)) {
        CommandError(parameters, CONTROLLER_PARAMETERS, root);
        return;
    }
    ControllerDump::ParametersReply const& reply = parameters.buffer();
    NodePtr const section = DumpAnnotation::addStructure(root, CONTROLLER_PARAMETERS);
    ProcessStructure(CONTROLLER_PARAMETERS, DumpAnnotation::bytesOf(reply),
                     static_cast<unsigned long>(reply.byteSize()), section, device.getDevicePtr());

    // bFlags1 of feature page 14/5, when the controller answers feature
    // pages and the page holds at least that byte.
    if (identified && ReadArrayControllerInfo::isSenseFeatureSupported(identify.buffer())) {
        GetSenseFeaturePages features;
        if (features(controller)) {
            _SENSE_FEATURE_PAGE_HEADER const* const page =
                Schema::ArrayController::getSenseFeaturePage(features.buffer(), 14, 5);
            if (page != nullptr && ReadArrayControllerInfo::featurePageValue(features.buffer(), page, 2, 2) >= 1) {
                facts.controllerParameterFlags = ReadArrayControllerInfo::featurePageByte(features.buffer(), page, 4);
            }
        }
    }
    facts.rapidRebuild =
        device.hasAttributeAndIs(SM::ATTR_NAME_RAPID_REBUILD_SUPPORTED, SM::ATTR_VALUE_RAPID_REBUILD_SUPPORTED_TRUE);
    facts.expanderTimes = device.hasAttributeAndIs(SM::ATTR_NAME_EXPANDER_MINIMUM_SPINUP_TIME_SUPPORTED,
                                                   SM::ATTR_VALUE_EXPANDER_MINIMUM_SPINUP_TIME_SUPPORTED_TRUE);
    ControllerDump::annotateControllerParameters(section, reply, facts);
}

}  // namespace Operations
