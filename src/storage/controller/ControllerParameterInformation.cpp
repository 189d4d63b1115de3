// The controller information read's parameter publisher: port modes,
// event-log policy, power-on prompt, boot volumes, connector mode, expander
// scan timing, sanitize lock, drive write cache, the RAID-mode policies and
// PCIe relaxed ordering. The option-ROM password of the parameters is never
// read.

#include <cstdint>
#include <string>

#include "common/text/Conversion.h"
#include "storage/controller/ControllerInfoSupport.h"
#include "storage/controller/DriveWriteCachePolicy.h"
#include "storage/controller/ReadArrayControllerInfo.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/controller/ControllerIdentityVocabulary.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
using namespace ControllerInfo;

// A port with this mode agrees with whatever the others use. publishPortModes also uses the value
// to mean that no reference mode has been found yet, so leading ports of this kind leave the
// choice of reference to a later port.
constexpr std::uint8_t MATCHES_EVERY_MODE = 255; // bConnectionMode
// This bounds the walk in publishPortModes, because a port count is a byte and could exceed the
// entries of its list. The lists are taken there as references to arrays of exactly this length,
// so changing the length of either structure member stops the build until this constant follows.
constexpr std::size_t PORT_ENTRIES = 8;          // entries of each port list

// One row of a table searched by lookUp: the number found in a controller structure and the
// vocabulary text published for it.
struct Code {
    unsigned code;
    char const* value;
};

// Apart from 0xFFFF, which means automatic, the code is the depth itself. A depth not in the
// table, such as 64, makes lookUp return empty text rather than the nearest depth or the automatic
// one.
Code const queueDepths[] = {
    {2, AC::ATTR_VALUE_QUEUE_DEPTH_2},   {4, AC::ATTR_VALUE_QUEUE_DEPTH_4},
    {8, AC::ATTR_VALUE_QUEUE_DEPTH_8},   {16, AC::ATTR_VALUE_QUEUE_DEPTH_16},
    {32, AC::ATTR_VALUE_QUEUE_DEPTH_32}, {0xFFFF, AC::ATTR_VALUE_QUEUE_DEPTH_AUTOMATIC},
};

// By wElevatorLatencySetting; any other setting is the default.
char const* const latencySettings[] = {
    AC::ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_DEFAULT,
    AC::ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_LOW_250,
    AC::ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_MIDDLE_100,
    AC::ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_MIDDLE_50,
    AC::ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_AGGRESSIVE_30,
    AC::ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_AGGRESSIVE_10,
};

// The text of `code` in the table; "" when it is not listed.
template <std::size_t N> std::string lookUp(Code const (&table)[N], unsigned code)
{
    for (Code const& row : table) {
        if (row.code == code) {
            return row.value;
        }
    }
    return std::string();
}

// A two-valued attribute: `yes` when set, else `no`.
void publishEither(Core::AttributeSource& controller, char const* name, bool set, char const* yes, char const* no)
{
    publish(controller, name, Core::AttributeValue(set ? yes : no));
}

// Whether every port is in one connection mode, and which: the ports are
// walked (internal, then external; at most the 8 entries each list holds)
// until one disagrees with the first port of a definite mode; ports that
// match every mode are skipped.
void publishPortModes(Schema::ArrayController& controller, _SUBSYSTEM_PARAMETERS const& subsystem)
{
    // Holds the first definite mode met. With modes 255, 1, 255, 0 it becomes 1 at the second
    // port, the third port is passed over, and the fourth clears the match. The counts are then
    // one port each for modes 0 and 1, so the controller's mode is mixed.
    std::uint8_t reference = MATCHES_EVERY_MODE;
    // Indexed by connection mode, 0 to 2. A port with any other value is not counted, though
    // unless it is 255 it can still become the reference or break the match.
    unsigned counts[3] = {0, 0, 0};
    bool match = true;
    // The reference, counts and match are captured by reference, so the second call carries on
    // where the first stopped. A mismatch among the internal ports therefore keeps the external
    // ports from being walked at all.
    auto scan = [&](_ADDITIONAL_PHYSICAL_PORT_INFO const (&ports)[PORT_ENTRIES], std::uint8_t count) {
        for (std::size_t index = 0; index < count && index < PORT_ENTRIES && match; ++index) {
            std::uint8_t const mode = ports[index].bConnectionMode;
            if (reference == MATCHES_EVERY_MODE) {
                reference = mode;
            }
            match = reference == MATCHES_EVERY_MODE || mode == MATCHES_EVERY_MODE || mode == reference;
            // The count comes after the comparison so that the port that disagreed is included.
            // Without it, a mode 0 port followed by a mode 1 port would leave only mode 0 counted
            // and the controller would not be reported as mixed.
            if (mode < 3) {
                ++counts[mode];
            }
        }
    };
    scan(subsystem.additionalInternalPortInfo, subsystem.bInternalPortCount);
    scan(subsystem.additionalExternalPortInfo, subsystem.bExternalPortCount);
    // With no ports, or only ports that match every mode, nothing disagrees and the flag is true.
    publishFlag(controller, AC::ATTR_NAME_ALL_PORTS_MATCH, match);
    // Mixed is the starting answer and stays unless mode 0 or mode 1 is the only one counted. It
    // therefore also covers ports that are all in mode 2 and the case where no port was counted,
    // even though the match flag is then true.
    char const* mode = AC::ATTR_VALUE_CONTROLLER_MODE_MIXED;
    if (counts[0] > 0 && counts[1] == 0 && counts[2] == 0) {
        mode = AC::ATTR_VALUE_CONTROLLER_MODE_VELAARRAY;
    } else if (counts[1] > 0 && counts[0] == 0 && counts[2] == 0) {
        mode = AC::ATTR_VALUE_CONTROLLER_MODE_HBA;
    }
    publish(controller, AC::ATTR_NAME_CONTROLLER_MODE, Core::AttributeValue(mode));
}

// The policy byte packs two codes: bits 0 and 1 hold the current lock, bits 4 and 5 the pending
// one. For 0x21 the current code is 1 (freeze) and the pending code is 2 (antifreeze), so the
// changed flag is true.
void publishSanitizeLock(Schema::ArrayController& controller, std::uint8_t policy)
{
    unsigned const current = policy & 3u;
    unsigned const pending = (policy >> 4) & 3u;
    // Two bits can hold 0 to 3, so both tables need four entries for the index to stay inside
    // them. Code 3 reads as no lock, like code 0.
    char const* const locks[] = {AC::ATTR_VALUE_SANITIZE_LOCK_NONE, AC::ATTR_VALUE_SANITIZE_LOCK_FREEZE,
                                 AC::ATTR_VALUE_SANITIZE_LOCK_ANTIFREEZE, AC::ATTR_VALUE_SANITIZE_LOCK_NONE};
    char const* const pendingLocks[] = {
        AC::ATTR_VALUE_PENDING_SANITIZE_LOCK_NONE, AC::ATTR_VALUE_PENDING_SANITIZE_LOCK_FREEZE,
        AC::ATTR_VALUE_PENDING_SANITIZE_LOCK_ANTIFREEZE, AC::ATTR_VALUE_PENDING_SANITIZE_LOCK_NONE};
    publish(controller, AC::ATTR_NAME_SANITIZE_LOCK, Core::AttributeValue(locks[current]));
    publish(controller, AC::ATTR_NAME_PENDING_SANITIZE_LOCK, Core::AttributeValue(pendingLocks[pending]));
    publishFlag(controller, AC::ATTR_NAME_SANITIZE_LOCK_CHANGED, current != pending);
}

// The flags the RAID-mode policies depend on: whether the firmware supports
// RAID1 write buffering (W) and configuring it (C), and predictive spare
// rebuild (P).
struct WriteBufferingSupport {
    // The defaults mean not supported. A feature page that is absent or empty leaves them so with
    // `known` still true, which is reported as a definite no, unlike a page that could not be
    // read.
    bool writeBuffering = false;
    bool configurable = false;
    bool predictiveSpare = false;
    // False when the page that tells W and P went unread: both, and the
    // settings they gate, are unknown.
    bool known = true;
};

// W and P come from a sense feature page when the controller supports that command, and otherwise
// from the identify data. C comes from the identify data in both cases.
WriteBufferingSupport writeBufferingSupport(Common::copy_ptr<_IDENTIFY_CONTROLLER> const& identify,
                                            Common::copy_ptr<_SENSE_FEATURE> const& features,
                                            bool senseFeatureSupported)
{
    WriteBufferingSupport support;
    bool const evenMoreValid = ReadArrayControllerInfo::isEvenMoreControllerFlagsValid(identify);
    // Zero stands in when the identify data does not validly hold this field, so each bit taken
    // from it below reads as unsupported.
    std::uint32_t const evenMore = evenMoreValid ? structureOf(identify).dwEvenMoreControllerFlags : 0;
    // This is tested first so that a failed read is not mistaken for a missing feature. W and P
    // stay false here, which also keeps publishRaidModePolicies from publishing the settings that
    // depend on them.
    if (featurePagesUnread(features, senseFeatureSupported)) {
        support.known = false;
    } else if (senseFeatureSupported) {
        _SENSE_FEATURE_PAGE_HEADER const* page = Schema::ArrayController::getSenseFeaturePage(features, 2, 1);
        std::uint32_t const length = ReadArrayControllerInfo::featurePageValue(features, page, 2, 2);
        if (page != nullptr && length != 0) {
            support.writeBuffering = bit(ReadArrayControllerInfo::featurePageByte(features, page, 4), 3);
            // Byte 6 is consulted only when the page's length is above 2. A page of length 1 or 2
            // can still report W from byte 4, while P stays false.
            support.predictiveSpare = length > 2 && bit(ReadArrayControllerInfo::featurePageByte(features, page, 6), 2);
        }
    } else {
        // Without sense feature support the same two answers are bits of the identify flags:
        // 0x8020 sets both W (bit 5) and P (bit 15).
        support.writeBuffering = bit(evenMore, 5);
        support.predictiveSpare = bit(evenMore, 15);
    }
    // Set outside the branches because it does not depend on the feature page, so it is meaningful
    // even when `known` is false.
    support.configurable = bit(evenMore, 6);
    return support;
}

constexpr std::uint32_t MORE_CONFIG_FLAGS_END = 196; // dwMoreConfigFlags present beyond this length

// The rebuild, expand, sort, queue, error-handling and spare policies of a
// controller in RAID mode.
void publishRaidModePolicies(Schema::ArrayController& controller, _CONTROLLER_PARAMETERS const& parameters,
                             unsigned short logicalDrives, bool transformer, WriteBufferingSupport const& support)
{
    std::uint8_t const configuration = parameters.bControllerConfigurationFlags;
    std::uint8_t const drives = parameters.bDriveConfigurationFlags;
    std::uint32_t const nvram = parameters.dwMoreNVRAMFlags;
    // Several settings below count only once a logical drive exists. With none, elevator sort is
    // reported enabled, queue depth automatic, and degraded performance optimization and
    // inconsistency repair disabled, whatever the parameters hold.
    bool const configured = logicalDrives > 0;

    if (transformer) {
        publish(controller, AC::ATTR_NAME_EXPAND_PRIORITY,
                Core::AttributeValue(Schema::ArrayController::expandPriority(logicalDrives, parameters.bExpandPriority)));
    }
    // Whether rapid rebuild is supported is read back from the controller's own attributes and
    // affects how the priority byte is turned into text. That attribute, like the other support
    // attributes tested below, must be published before this method runs.
    bool const rapid = controller.hasAttributeAndIs(AC::ATTR_NAME_RAPID_REBUILD_SUPPORTED,
                                                    AC::ATTR_VALUE_RAPID_REBUILD_SUPPORTED_TRUE);
    publish(controller, AC::ATTR_NAME_REBUILD_PRIORITY,
            Core::AttributeValue(
                Schema::ArrayController::rebuildPriority(rapid, logicalDrives, parameters.bRebuildPriority)));
    // The sense is inverted: a nonzero state means sorting is disabled. State 1 with two logical
    // drives gives disabled, and state 1 with no drives gives enabled.
    publishEither(controller, AC::ATTR_NAME_ELEVATOR_SORT, configured && parameters.bElevatorState != 0,
                  AC::ATTR_VALUE_ELEVATOR_SORT_DISABLED, AC::ATTR_VALUE_ELEVATOR_SORT_ENABLED);
    // The two policies nested in this block need their own support attribute as well as this one.
    if (controller.hasAttributeAndIs(AC::ATTR_NAME_VOD_SUPPORTED, AC::ATTR_VALUE_VOD_SUPPORTED_TRUE)) {
        // A configured controller with code 16 gets the text for depth 16 and one with 0xFFFF gets
        // automatic, while an unlisted code gives empty text.
        std::string const depth = configured ? lookUp(queueDepths, parameters.wQueueDepth)
                                             : std::string(AC::ATTR_VALUE_QUEUE_DEPTH_AUTOMATIC);
        publish(controller, AC::ATTR_NAME_QUEUE_DEPTH, Core::AttributeValue(depth));
        if (controller.hasAttributeAndIsTrue(AC::ATTR_NAME_DEGRADED_PERFORMANCE_OPTIMIZATION_SUPPORTED)) {
            publishEither(controller, AC::ATTR_NAME_DEGRADED_PERFORMANCE_OPTIMIZATION,
                          configured && bit(configuration, 3),
                          AC::ATTR_VALUE_DEGRADED_PERFORMANCE_OPTIMIZATION_ENABLED,
                          AC::ATTR_VALUE_DEGRADED_PERFORMANCE_OPTIMIZATION_DISABLED);
        }
        if (controller.hasAttributeAndIsTrue(AC::ATTR_NAME_INCONSISTENCY_REPAIR_POLICY_SUPPORTED)) {
            publishEither(controller, AC::ATTR_NAME_INCONSISTENCY_REPAIR_POLICY, configured && bit(configuration, 2),
                          AC::ATTR_VALUE_INCONSISTENCY_REPAIR_POLICY_ENABLED,
                          AC::ATTR_VALUE_INCONSISTENCY_REPAIR_POLICY_DISABLED);
        }
    }
    if (controller.hasAttributeAndIs(AC::ATTR_NAME_FIRMWARE_SUPPORTS_INCONSISTENCY_EVENT_NOTIFICATION_CONTROL,
                                     AC::ATTR_VALUE_FIRMWARE_SUPPORTS_INCONSISTENCY_EVENT_NOTIFICATION_CONTROL_TRUE)) {
        publishFlag(controller, AC::ATTR_NAME_SURFACE_ANALYSIS_INCONSISTENCY_EVENT_NOTIFICATION, bit(configuration, 4));
    }
    // Bit 7 turns coalescing off, so it is negated: a configuration byte of 0x80 publishes false
    // and 0x00 publishes true.
    publishFlag(controller, AC::ATTR_NAME_FIRMWARE_REQUEST_COALESCING, !bit(configuration, 7));
    publishFlag(controller, AC::ATTR_NAME_FIRMWARE_SUPPORTS_CONFIGURING_RAID1_WRITE_BUFFERING, support.configurable);
    // C is published above without this test, because it never comes from the feature page. When W
    // and P are unknown, their support flags and the two settings they gate are removed, so values
    // from an earlier read do not pass for current ones.
    if (support.known) {
        publishFlag(controller, AC::ATTR_NAME_FIRMWARE_SUPPORTS_RAID1_WRITE_BUFFERING, support.writeBuffering);
        publishFlag(controller, AC::ATTR_NAME_PREDICTIVE_SPARE_REBUILD_SUPPORTED, support.predictiveSpare);
    } else {
        for (char const* name : {AC::ATTR_NAME_FIRMWARE_SUPPORTS_RAID1_WRITE_BUFFERING, AC::ATTR_NAME_RAID1_WRITE_BUFFERING,
                                 AC::ATTR_NAME_PREDICTIVE_SPARE_REBUILD_SUPPORTED, AC::ATTR_NAME_PREDICTIVE_SPARE_REBUILD}) {
            controller.Clear(name);
        }
    }
    // W is false when it is unknown, so this cannot bring back the setting just cleared. When W is
    // known to be false, the setting stays absent because publishParameterInfo cleared it before
    // calling.
    if (support.writeBuffering) {
        publishFlag(controller, AC::ATTR_NAME_RAID1_WRITE_BUFFERING, bit(configuration, 6));
    }
    publishEither(controller, AC::ATTR_NAME_FAIL_DRIVES_WITH_SMART_ERRORS, bit(drives, 6),
                  AC::ATTR_VALUE_FAIL_DRIVES_WITH_SMART_ERRORS_ENABLED,
                  AC::ATTR_VALUE_FAIL_DRIVES_WITH_SMART_ERRORS_DISABLED);
    if (support.predictiveSpare) {
        publishEither(controller, AC::ATTR_NAME_PREDICTIVE_SPARE_REBUILD, bit(drives, 7),
                      AC::ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED,
                      AC::ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_DISABLED);
    }
    if (controller.hasAttributeAndIs(AC::ATTR_NAME_ENABLE_DISABLE_RIGHT_PHYS_SUPPORTED,
                                     AC::ATTR_VALUE_ENABLE_DISABLE_RIGHT_PHYS_SUPPORTED_TRUE)) {
        publishFlag(controller, AC::ATTR_NAME_RIGHT_PHYS_ENABLED, bit(nvram, 5));
    }
    if (controller.hasAttributeAndIsTrue(AC::ATTR_NAME_NOTIFY_DRIVER_ON_EVENT_SUPPORTED)) {
        publishFlag(controller, AC::ATTR_NAME_NOTIFY_DRIVER_ON_EVENT, bit(nvram, 14));
    }
    if (controller.hasAttributeAndIs(AC::ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SUPPORTED,
                                     AC::ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SUPPORTED_TRUE)) {
        // The setting is used directly as an index into latencySettings, so the order of that
        // table must not change. With six entries, 5 gives the last one and 6 or more falls back
        // to the default.
        unsigned const setting = parameters.wElevatorLatencySetting;
        publish(controller, AC::ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SETTING,
                Core::AttributeValue(setting < std::size(latencySettings) ? latencySettings[setting]
                                                                          : latencySettings[0]));
    }
    if (controller.hasAttributeAndIsTrue(AC::ATTR_NAME_DCACHE_ERROR_HANDLING_SUPPORTED)) {
        publish(controller, AC::ATTR_NAME_DCACHE_ERROR_HANDLING_VALUE, number(parameters.bDcacheErrorHandling));
    }
    if (controller.hasAttributeAndIsTrue(AC::ATTR_NAME_ICACHE_ERROR_HANDLING_SUPPORTED)) {
        publish(controller, AC::ATTR_NAME_ICACHE_ERROR_HANDLING_VALUE, number(parameters.bIcacheErrorHandling));
    }
    if (transformer) {
        // The length is tested first so that the flags are read only from a structure long enough
        // to hold them. A structure of 196 bytes or less is reported as automatic.
        bool const manual =
            parameters.dwTotalStructureLength > MORE_CONFIG_FLAGS_END && bit(parameters.dwMoreConfigFlags, 2);
        publishEither(controller, AC::ATTR_NAME_CURRENT_REBUILD_MODE, manual, AC::ATTR_VALUE_CURRENT_REBUILD_MODE_MANUAL,
                      AC::ATTR_VALUE_CURRENT_REBUILD_MODE_AUTOMATIC);
    }
}

} // namespace

// Publishes in an order that matters: attributes that might be stale are cleared before the
// RAID-mode policies, which set some of them again. Support attributes already on the controller
// decide much of what is published, so whatever sets them has to run earlier.
void ReadArrayControllerInfo::publishParameterInfo(Core::Device& device,
                                                   Common::copy_ptr<_IDENTIFY_CONTROLLER> const& identify,
                                                   Common::copy_ptr<_CONTROLLER_PARAMETERS> const& parameterBuffer,
                                                   Common::copy_ptr<_SUBSYSTEM_PARAMETERS> const& subsystem,
                                                   std::string const&, Common::copy_ptr<_SENSE_FEATURE> const& features,
                                                   bool senseFeatureSupported)
{
    // A device that is not an array controller is left untouched.
    auto* const found = dynamic_cast<Schema::ArrayController*>(&device);
    if (found == nullptr) {
        return;
    }
    Schema::ArrayController& controller = *found;
    _IDENTIFY_CONTROLLER const id = structureOf(identify);
    _CONTROLLER_PARAMETERS const parameters = structureOf(parameterBuffer);
    unsigned short const logicalDrives = configuredLogicalDriveCount(id);
    bool const transformer = isATransformer(controller);

    if (controller.hasAttributeAndIsTrue(AC::ATTR_NAME_HBA_MIXED_MODE_SUPPORTED)) {
        if (subsystem.get() != nullptr) {
            publishPortModes(controller, structureOf(subsystem));
        } else {
            // The subsystem information went unread: the ports' modes, and
            // the controller's mode they decide, are not known.
            controller.Clear(AC::ATTR_NAME_ALL_PORTS_MATCH);
            controller.Clear(AC::ATTR_NAME_CONTROLLER_MODE);
        }
    }
    if (controller.hasAttributeAndIsTrue(AC::ATTR_NAME_PERSISTENT_EVENT_LOG_POLICY_CHANGE_SUPPORTED)) {
        publishEither(controller, AC::ATTR_NAME_PERSISTENT_LOGGING_POLICY, bit(parameters.dwMoreNVRAMFlags, 16),
                      AC::ATTR_VALUE_PERSISTENT_LOGGING_POLICY_MORE_RECENT_OCCURRED,
                      AC::ATTR_VALUE_PERSISTENT_LOGGING_POLICY_LEAST_RECENT_CONSUMED);
    }
    // The byte is published as decimal text, so 15 becomes "15".
    publish(controller, AC::ATTR_NAME_POST_PROMPT_TIMEOUT,
            Core::AttributeValue(std::to_string(unsigned{parameters.bPOSTPromptTimeout})));
    if (controller.hasAttributeAndIs(AC::ATTR_NAME_BOOT_VOLUME_SUPPORTED, AC::ATTR_VALUE_BOOT_VOLUME_SUPPORTED_TRUE)) {
        publish(controller, AC::ATTR_NAME_BOOT_VOLUME_PRIMARY,
                Core::AttributeValue(
                    Conversion::arrayToString(parameters.sPrimaryBootLUN, sizeof parameters.sPrimaryBootLUN, "")));
        publish(controller, AC::ATTR_NAME_BOOT_VOLUME_SECONDARY,
                Core::AttributeValue(
                    Conversion::arrayToString(parameters.sSecondaryBootLUN, sizeof parameters.sSecondaryBootLUN, "")));
    }
    // These three are published again only in RAID mode, two of them behind further conditions.
    // Clearing them here, before that step, keeps a controller that has left RAID mode or lost the
    // support from showing values of an earlier read.
    controller.Clear(AC::ATTR_NAME_SURFACE_ANALYSIS_INCONSISTENCY_EVENT_NOTIFICATION);
    controller.Clear(AC::ATTR_NAME_RAID1_WRITE_BUFFERING);
    controller.Clear(AC::ATTR_NAME_FIRMWARE_REQUEST_COALESCING);
    if (controller.hasAttributeAndIsTrue(AC::ATTR_NAME_CONNECTOR_MODE_RUNTIME_CHANGE_SUPPORTED)) {
        // The low two bits form one state rather than two separate flags. State 1 sets only the
        // first attribute, state 2 only the second, and 0 or 3 makes both false.
        unsigned const state = parameters.bConnectorModeFlags & 3u;
        publishFlag(controller, AC::ATTR_NAME_PORT_MODE_CHANGED_WITHOUT_USER_INPUT, state == 1);
        publishFlag(controller, AC::ATTR_NAME_PORT_MODE_CONFLICT_USER_INPUT_REQUIRED, state == 2);
    }
    if (controller.hasAttributeAndIsTrue(AC::ATTR_NAME_EXPANDER_MINIMUM_SPINUP_TIME_SUPPORTED)) {
        publish(controller, AC::ATTR_NAME_EXPANDER_MINIMUM_SCAN_DURATION_SECONDS,
                number(parameters.wExpanderSpinupMinDuration));
        publish(controller, AC::ATTR_NAME_EXPANDER_SCAN_TIMEOUT_SECONDS, number(parameters.wScanDevicesTimeOutPeriod));
    }
    if (controller.hasAttributeAndIsTrue(AC::ATTR_NAME_SANITIZE_LOCK_FREEZE_SUPPORTED)) {
        publishSanitizeLock(controller, parameters.bSanitizePolicy);
    }
    // This runs in every controller mode, so it stays outside the RAID-mode test that follows.
    publishDriveWriteCachePolicy(controller, id, logicalDrives, parameters);
    if (controller.isVelaArrayMode()) {
        publishRaidModePolicies(controller, parameters, logicalDrives, transformer,
                                writeBufferingSupport(identify, features, senseFeatureSupported));
    }
    // Current and pending come from separate bytes and may differ; any nonzero value means
    // enabled.
    if (controller.hasAttributeAndIsTrue(AC::ATTR_NAME_PCIE_RELAXED_ORDERING_SUPPORTED)) {
        publishEither(controller, AC::ATTR_NAME_PCIE_RELAXED_ORDERING_CURRENT,
                      parameters.bPCIeRelaxedOrderingCurrent != 0,
                      AC::ATTR_VALUE_PCIE_RELAXED_ORDERING_CURRENT_ENABLED,
                      AC::ATTR_VALUE_PCIE_RELAXED_ORDERING_CURRENT_DISABLED);
        publishEither(controller, AC::ATTR_NAME_PCIE_RELAXED_ORDERING_PENDING,
                      parameters.bPCIeRelaxedOrderingPending != 0,
                      AC::ATTR_VALUE_PCIE_RELAXED_ORDERING_PENDING_ENABLED,
                      AC::ATTR_VALUE_PCIE_RELAXED_ORDERING_PENDING_DISABLED);
    }
}

// Either transformation memory or support for transforming without power is enough. In
// publishRaidModePolicies the result decides whether the expand priority and the current rebuild
// mode are published.
bool ReadArrayControllerInfo::isATransformer(Schema::ArrayController& controller)
{
    return controller.getTransformationMemorySize() != 0 || controller.getPowerlessTransformSupport();
}

} // namespace Operations
