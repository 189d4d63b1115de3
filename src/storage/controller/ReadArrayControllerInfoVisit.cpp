// The controller information read's visit of a controller: the commands it
// sends, the health decisions it takes and the order in which it calls the
// publishers; and the two publishers only the visit calls.

#include <string>

#include "command/sending/DeviceCommandReturn.h"
#include "command/controller/GetSenseFeaturePages.h"
#include "command/controller/LogicalDriveCommand.h"
#include "command/controller/SenseControllerCommand.h"
#include "common/text/lcngordr.h"
#include "core/operations/OperationContext.h"
#include "storage/devices/EarlierAnswer.h"
#include "storage/devices/logical/Array.h"
#include "storage/controller/ControllerInfoSupport.h"
#include "storage/controller/ReadArrayControllerInfo.h"
#include "storage/models/WriteAllowedControllerDiscovery.h"
#include "storage/operations/WriteBusRescanType.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/controller/ControllerIdentityVocabulary.h"
#include "storage/vocabulary/controller/ControllerModelVocabulary.h"
#include "storage/discovery/LogicalDriveScan.h"
#include "storage/devices/FailureRecords.h"
#include "storage/devices/RecordFindingFailure.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
using namespace ControllerInfo;

// The host-bus-adapter models of the families that make some: a controller
// of such a family and model is an HBA, any other known one a RAID
// controller.
struct HbaModel {
    char const* family;
    char const* controllerName;
};

HbaModel const hbaModels[] = {
    {AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_PLINDOR, AC::ATTR_VALUE_CONTROLLER_NAME_KESH_4E},
    {AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_PLINDOR, AC::ATTR_VALUE_CONTROLLER_NAME_KESH_8E},
    {AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_PLINDOR, AC::ATTR_VALUE_CONTROLLER_NAME_KESH_16E},
    {AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_PLINDOR, AC::ATTR_VALUE_CONTROLLER_NAME_KESH_24E},
    {AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GRUNVEL, AC::ATTR_VALUE_CONTROLLER_NAME_GENERIC_GRUNVEL},
    {AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_OBRANTE, AC::ATTR_VALUE_CONTROLLER_NAME_MORVIK},
    {AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_OEM1, AC::ATTR_VALUE_CONTROLLER_NAME_KESH_2M},
};

constexpr unsigned PMS_RUNNING_BIT = 10;         // of wTaskFlags
constexpr unsigned EXPANSION_SENSEABLE_BIT = 22; // of dwYetMoreControllerFlags
constexpr unsigned ZMR_MODE_BIT = 8;             // of dwEvenMoreControllerFlags
constexpr unsigned DIRTY_CACHE_BIT = 28;         // of dwExtraControllerFlags
constexpr unsigned POWERLESS_TRANSFORM_BIT = 5;  // of dwSupportFlags
constexpr std::uint8_t NEWEST_KNOWN_CONFIGURATION_LAYOUT = 20;
constexpr std::uint8_t WRONG_DRIVE_REPLACED = 6;
constexpr std::uint8_t DRIVE_IMPROPERLY_CONNECTED = 7;
constexpr std::uint32_t VENDOR_AND_PRODUCT_ID_OFFSET = 208;
constexpr unsigned long long MIN_CACHEABLE_DATA_VOLUME_KB = 16777216; // 16 GiB

std::string adapterType(std::string const& family, std::string const& name)
{
    if (family == AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_UNKNOWN) {
        return AC::ATTR_VALUE_ADAPTER_TYPE_GENERIC_ARRAY_CONTROLLER;
    }
    for (HbaModel const& model : hbaModels) {
        if (family == model.family && name == model.controllerName) {
            return AC::ATTR_VALUE_ADAPTER_TYPE_VELA_HBA;
        }
    }
    return AC::ATTR_VALUE_ADAPTER_TYPE_VELA_ARRAY;
}

// Health to start from, firmware family, OEM id and adapter type. Returns
// the family.
std::string publishIdentity(Schema::ArrayController& controller, std::string const& name)
{
    publishAlways(controller, AC::ATTR_NAME_STATUS, AC::ATTR_VALUE_STATUS_OK);
    controller.Clear(AC::ATTR_NAME_CONTROLLER_STATE);
    std::string const family = WriteAllowedControllerDiscovery::controllerNameToFamilyString(name);
    publishAlways(controller, AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, family);
    publishAlways(controller, AC::ATTR_NAME_CONTROLLER_OEM_ID,
                  WriteAllowedControllerDiscovery::controllerNameToOEMIDString(name));
    publishAlways(controller, AC::ATTR_NAME_ADAPTER_TYPE, adapterType(family, name));
    return family;
}

// The four expansion abilities and the transformation support, when the
// controller can report them.
void publishExpansionAbilities(Schema::ArrayController& controller, _IDENTIFY_CONTROLLER const& id,
                               Common::copy_ptr<_SENSE_FEATURE> const& features, bool senseFeatureSupported)
{
    bool senseable = bit(id.dwYetMoreControllerFlags, EXPANSION_SENSEABLE_BIT);
    if (senseFeatureSupported) {
        _SENSE_FEATURE_PAGE_HEADER const* page = Schema::ArrayController::getSenseFeaturePage(features, 4, 1);
        senseable = page != nullptr && bit(ReadArrayControllerInfo::featurePageByte(features, page, 4), 0);
    }
    if (!senseable) {
        return;
    }
    SenseControllerCommand<SenseExpansionAbilityTrait> command;
    if (!command(controller)) {
        return;
    }
    _SENSE_EXPANSION_ABILITY const ability = structureOf(command.buffer());
    std::uint32_t const flags = ability.dwSupportFlags;
    controller.setPowerlessTransformSupport(bit(flags, POWERLESS_TRANSFORM_BIT));
    controller.setTransformationMemorySize(ability.dwExpansionMemorySize);
    publishFlag(controller, AC::ATTR_NAME_SENSE_SUPPORT_VOLUME_EXPANSION, bit(flags, 0));
    publishFlag(controller, AC::ATTR_NAME_SENSE_SUPPORT_STRIPE_MIGRATION, bit(flags, 1));
    publishFlag(controller, AC::ATTR_NAME_SENSE_SUPPORT_RAID_MIGRATION, bit(flags, 2));
    publishFlag(controller, AC::ATTR_NAME_SENSE_SUPPORT_VOLUME_EXTENSION, bit(flags, 3));
}

// Hands `visit(number, configuration)` the configured logical drives whose
// configuration was read, by ascending number, until `visit` answers false:
// discovery's own walk (LogicalDriveScan.h), so both read the same numbers
// and stop at the same one. A number whose configuration cannot be read
// (or cannot be one) is not visited, and the walk reads on past it while
// short of the count; the controller keeps its failure.
template <class Visit>
void forEachConfiguredLogicalDrive(Schema::ArrayController& controller, unsigned short count, Visit visit)
{
    // The failed sends count in no result of this operation.
    LogicalDriveScan::FirstFailure ignored;
    LogicalDriveScan::forEachConfiguredLogicalDrive(
        controller, count, ignored, [&](std::uint16_t number, LogicalDriveScan::Configuration const* configuration) {
            return configuration == nullptr || visit(number, structureOf(configuration->buffer()));
        });
}

// False (and the controller marked) when an existing logical drive was
// written by a configuration layout newer than this program knows.
bool configurationLayoutsKnown(Schema::ArrayController& controller, unsigned short logicalDriveCount)
{
    bool known = true;
    forEachConfiguredLogicalDrive(controller, logicalDriveCount, [&](std::uint16_t, _LOGICAL_DRIVE_CONFIG const& config) {
        known = config.bTVKScratchPadConfigModMajorVer <= NEWEST_KNOWN_CONFIGURATION_LAYOUT;
        return known;
    });
    if (!known) {
        controller.SetControllerStatusNotOk(AC::ATTR_VALUE_CONTROLLER_STATE_NEED_UPDATED_STORAGEMOD_VERSION);
    }
    return known;
}

// One of the controller's status reads, on a result of its own: true when
// it answered. A failure is recorded on the controller (the diagnostic dump
// sends the same read and shows its record there) and, the first one's
// details, in `result`; an answer forgets an earlier failure.
template <class Command>
bool readStatus(Command& command, Schema::ArrayController& controller, char const* structure,
                Core::OperationReturn& result)
{
    Core::OperationReturn read;
    if (DeviceCommandReturn::executeCommand(command, controller, read)) {
        Storage::forgetFindingFailure(controller, structure, "");
        return true;
    }
    Storage::recordFindingFailure(controller, structure, "", Storage::FailureOfCommand(command), true);
    if (result) {
        result = read;
    }
    return false;
}

// Everything the visit does for a controller of a known family, up to the
// out-of-band information. Failures of the commands that count go into
// `result`.
void readKnownController(ReadArrayControllerInfo& operation, Schema::ArrayController& controller,
                         Common::copy_ptr<_IDENTIFY_CONTROLLER> const& identify,
                         Common::copy_ptr<_SENSE_FEATURE> const& features, bool senseFeatureSupported,
                         std::string const& name, std::string const& family, bool velaArrayMode,
                         Core::OperationReturn& result)
{
    _IDENTIFY_CONTROLLER const id = structureOf(identify);
    publishExpansionAbilities(controller, id, features, senseFeatureSupported);
    if (name == AC::ATTR_VALUE_CONTROLLER_NAME_BRUMEK) {
        controller.Clear(AC::ATTR_NAME_ENCRYPTION_CONFIG_LOCKOUT);
        if (!bit(id.dwEncryptionStatus, 0)) {
            publishFlag(controller, AC::ATTR_NAME_ENCRYPTION_CONFIG_LOCKOUT, true);
        }
    }
    if (ReadArrayControllerInfo::isEvenMoreControllerFlagsValid(identify) &&
        bit(id.dwEvenMoreControllerFlags, ZMR_MODE_BIT)) {
        controller.SetControllerStatusNotOk(AC::ATTR_VALUE_CONTROLLER_STATE_UNSUPPORTED_ZMR_MODE);
    }
    publishFlag(controller, AC::ATTR_NAME_PMS_RUNNING, bit(id.wTaskFlags, PMS_RUNNING_BIT));
    operation.publishControllerAndHBAModeInfo(controller, identify, features, senseFeatureSupported);
    if (velaArrayMode) {
        operation.publishDisabledConfigInfo(controller, identify);
    }
    unsigned short const count = configuredLogicalDriveCount(id);
    if (controller.hasAttributeAndIs(AC::ATTR_NAME_CONTROLLER_MODE, AC::ATTR_VALUE_CONTROLLER_MODE_UNKNOWN)) {
        controller.SetControllerStatusNotOk(AC::ATTR_VALUE_CONTROLLER_STATE_UNSUPPORTED_CONTROLLER_MODE);
        return;
    }
    operation.checkForAbnormalLogicalDriveStatus(controller, identify, count);
    if (!configurationLayoutsKnown(controller, count)) {
        return;
    }

    operation.publishIdentifyInfo(controller, identify, features, senseFeatureSupported);
    operation.publishControllerFeatureInfo(controller, identify, features, senseFeatureSupported);
    operation.publishMinStripSize(controller, identify);
    if (controller.hasAttributeAndIsTrue(AC::ATTR_NAME_FAMILY_ID_SUPPORTED)) {
        publish(controller, AC::ATTR_NAME_FAMILY_ID,
                Core::AttributeValue(boundedText(id.sFamilyID, sizeof id.sFamilyID)));
    }
    if (velaArrayMode) {
        // Caching version "1" selects the second algorithm (an SSD caching
        // version of 2 names the same algorithm elsewhere).
        Schema::Array::CachingAlgorithm const algorithm =
            controller.getValueFor(AC::ATTR_NAME_SSD_CACHING_VERSION) == "1" ? 2 : 1;
        unsigned long long const blocks =
            Schema::Array::MaxDataVolumePossibleIn512BlocksByAlgo(controller.getDevicePtr(), algorithm);
        publishAlways(controller, AC::ATTR_NAME_SSD_CACHING_MAX_CACHEABLE_DATA_VOLUME_SIZE_KB, number(blocks / 2));
        publishAlways(controller, AC::ATTR_NAME_SSD_CACHING_MIN_CACHEABLE_DATA_VOLUME_SIZE_KB,
                      number(MIN_CACHEABLE_DATA_VOLUME_KB));
    }

    // Each status read is sent whatever an earlier one answered: a failed
    // read costs what it alone would have told (its failure goes into
    // `result`, the first one's details kept, and into the controller's
    // records), not the reads after it.
    Common::copy_ptr<_SUBSYSTEM_PARAMETERS> subsystem;
    {
        SenseControllerCommand<SenseSubsystemInformationTrait> command;
        if (readStatus(command, controller, "SUBSYSTEM_PARAMETERS", result)) {
            subsystem = command.buffer();
            operation.publishSubsystemSystemInfo(controller, subsystem);
            if (ReadArrayControllerInfo::isExtraControllerFlagsValid(identify)) {
                std::uint32_t const milliwatts = structureOf(subsystem).dwCurrentControllerPowermW;
                publishAlways(controller, AC::ATTR_NAME_CONTROLLER_CURRENT_POWER_MW,
                              number(ConvertLittleEndianToValue(milliwatts)));
            }
        }
    }
    {
        SenseControllerCommand<SenseControllerCacheConfigStatusTrait> command;
        if (readStatus(command, controller, "CACHE_CONFIG_STATUS", result)) {
            if (featurePagesUnread(features, senseFeatureSupported)) {
                // The feature pages went unread: whether cache operations are
                // supported is not known (the cache is decoded as usable).
                controller.Clear(AC::ATTR_NAME_CACHE_OPERATIONS_SUPPORTED);
            } else {
                publishFlag(controller, AC::ATTR_NAME_CACHE_OPERATIONS_SUPPORTED,
                            ReadArrayControllerInfo::areCacheOperationsSupported(identify, command.buffer(), features,
                                                                                 senseFeatureSupported));
            }
            operation.publishAcceleratorInfo(controller, command.buffer(), identify, subsystem, features,
                                             senseFeatureSupported);
            operation.publishGreenBackupInfo(controller, command.buffer());
        } else {
            // Unread: the cache may be in any state, a permanently disabled
            // one among them.
            controller.Clear(AC::ATTR_NAME_CACHE_STATE);
            publishAlways(controller, AC::ATTR_NAME_CACHE_STATUS,
                          Core::AttributeValue(AC::ATTR_VALUE_CACHE_STATUS_UNKNOWN));
        }
    }
    {
        SenseControllerCommand<SenseControllerParametersTrait> command;
        if (readStatus(command, controller, "CONTROLLER_PARAMETERS", result)) {
            operation.publishParameterInfo(controller, identify, command.buffer(), subsystem, std::string(), features,
                                           senseFeatureSupported);
        }
    }
    if (!velaArrayMode) {
        return;
    }
    {
        SenseControllerCommand<SenseSurfaceStatusTrait> command;
        if (readStatus(command, controller, "SURFACE_STATUS", result)) {
            operation.publishSurfaceStatusInfo(controller, identify, command.buffer());
        }
    }
    if (family != AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_XRB_BELSKO) {
        SenseControllerCommand<SenseMNPStatusTrait> command;
        if (readStatus(command, controller, "MNP_STATUS", result)) {
            operation.publishMNPStatusInfo(controller, identify, command.buffer());
        }
    }
}

} // namespace

Core::OperationReturn ReadArrayControllerInfo::visit(Schema::ArrayController& controller)
{
    Core::OperationReturn result = readController(controller);
    // The operation dump shows the controller's failure records as the
    // diagnostic dump does.
    Storage::PublishFailureRecords(controller, controller.findingFailures());
    return result;
}

Core::OperationReturn ReadArrayControllerInfo::readController(Schema::ArrayController& controller)
{
    Core::OperationReturn result;
    SenseControllerCommand<IdentifyControllerTrait> identifyCommand;
    Core::OperationReturn identified;
    DeviceCommandReturn::executeCommand(identifyCommand, controller, identified);
    Common::copy_ptr<_IDENTIFY_CONTROLLER> const identify = identifyCommand.buffer();

    bool const velaArrayMode = controller.isVelaArrayMode();
    std::string const name = controller.getValueFor(AC::ATTR_NAME_CONTROLLER_NAME);
    Core::DeviceOperation::ContextPtr const context = getOperationContext();
    bool const bottomUp = context && context->isBottomUpReenumerateContext();

    // A controller that came up late says how many tries it took; one
    // still not ready says so.
    if (!bottomUp) {
        PublishReadinessNotes(controller, static_cast<bool>(identified));
    }
    // Without identify data nothing is read from its buffer: the controller
    // keeps its identity, is marked unreachable, and the failure is returned.
    if (!identified) {
        if (bottomUp) {
            if (velaArrayMode) {
                publishDriveTypeCounts(controller);
            }
            return identified;
        }
        publishIdentity(controller, name);
        publish(controller, AC::ATTR_NAME_MARKETING_NAME,
                Core::AttributeValue(ArrayControllerMarketingNameFor(&controller)));
        controller.SetControllerStatusNotOk(AC::ATTR_VALUE_CONTROLLER_STATE_CONTROLLER_COMMUNICATION_ERROR);
        return identified;
    }

    publishFirmwareVersion(controller, name, identify);
    bool const senseFeatureSupported = isSenseFeatureSupported(identify);
    Common::copy_ptr<_SENSE_FEATURE> features;
    if (senseFeatureSupported) {
        // Unread, the pages hold no byte: what they tell is not known
        // (featurePagesUnread), never what an empty page would say.
        GetSenseFeaturePages pages;
        Core::OperationReturn read;
        features = readStatus(pages, controller, "SENSE_FEATURE", read) ? pages.buffer() : unreadPages();
    }
    if (bottomUp) {
        if (velaArrayMode) {
            publishDriveTypeCounts(controller);
        }
        publishRebootStatus(controller, identify);
        return result;
    }

    if (WriteBusRescanType::isBusScanAllowed() && WriteBusRescanType::isDiscoveryBusScanAllowed()) {
        controller.rescanScsiBus();
    }
    std::string const family = publishIdentity(controller, name);
    _IDENTIFY_CONTROLLER const id = structureOf(identify);
    // These models' firmware 2.04 must be upgraded.
    bool const firmware204Model =
        isOneOf(name, {AC::ATTR_VALUE_CONTROLLER_NAME_CULBRY, AC::ATTR_VALUE_CONTROLLER_NAME_FRALIX,
                       AC::ATTR_VALUE_CONTROLLER_NAME_VANTREC});
    if (firmware204Model && controller.getValueFor(AC::ATTR_NAME_FIRMWARE_VERSION) == "2.04") {
        controller.SetControllerStatusNotOk(AC::ATTR_VALUE_CONTROLLER_STATE_QUOMBY_204_FIRMWARE_NEEDS_UPGRADE);
    } else if (name == AC::ATTR_VALUE_CONTROLLER_NAME_GENERIC) {
        controller.SetControllerStatusNotOk(AC::ATTR_VALUE_CONTROLLER_STATE_CONTROLLER_NOT_RECOGNIZED);
    }
    if (bit(id.dwExtraControllerFlags, DIRTY_CACHE_BIT)) {
        controller.SetControllerStatusNotOk(AC::ATTR_VALUE_CONTROLLER_STATE_DIRTY_CACHE_NEEDS_FIRMWARE_DOWNGRADE);
    }

    if (family != AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_UNKNOWN) {
        readKnownController(*this, controller, identify, features, senseFeatureSupported, name, family, velaArrayMode,
                            result);
        publishOOBInfo(controller);
    }
    if (id.dwTotalStructureLength > VENDOR_AND_PRODUCT_ID_OFFSET) {
        publish(controller, AC::ATTR_NAME_CONTROLLER_VENDOR_ID,
                Core::AttributeValue(boundedText(id.sVendorID, sizeof id.sVendorID)));
        publish(controller, AC::ATTR_NAME_CONTROLLER_PRODUCT_ID,
                Core::AttributeValue(boundedText(id.sProductID, sizeof id.sProductID)));
    }
    publish(controller, AC::ATTR_NAME_MARKETING_NAME,
            Core::AttributeValue(ArrayControllerMarketingNameFor(&controller)));
    if (controller.hasAttributeAndIsTrue(AC::ATTR_NAME_CONTROLLER_SUPPORTS_MARKETING_REV_MINOR_FIELD)) {
        publish(controller, AC::ATTR_NAME_HARDWARE_REVISION_MINOR, number(id.bMarketingRevisionMinor));
    }
    if (!result) {
        controller.SetStatusReadFailed();
    }
    publishRebootStatus(controller, identify);
    return result;
}

void ReadArrayControllerInfo::publishDisabledConfigInfo(Schema::ArrayController& controller,
                                                        Common::copy_ptr<_IDENTIFY_CONTROLLER> const& identify)
{
    _IDENTIFY_CONTROLLER const id = structureOf(identify);
    char const* status = AC::ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_OK;
    if (bit(id.bSwappedCableFlags, 2)) {
        status = AC::ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_HAS_UNSUPPORTED_CONFIG;
    }
    if (bit(id.bSwappedCableFlags, 5)) {
        status = AC::ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_MAX_VOLUMES_REACHED;
    } else if (bit(id.bSwappedCableFlags, 6)) {
        status = AC::ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_MAX_PDRIVES_REACHED;
    } else if (bit(id.bSwappedCableFlags, 7)) {
        status = AC::ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_NOT_BACKWARDS_COMPATIBLE;
    }
    if (bit(id.bMoreSwappedCableFlags, 3) || bit(id.bMoreSwappedCableFlags, 4)) {
        status = AC::ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_HAS_UNSUPPORTED_PARITY_RAID;
    }
    if (bit(id.bMoreSwappedCableFlags, 6)) {
        status = AC::ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_REDUNDANT_PATHS_NOT_SUPPORTED;
    }
    if (bit(id.wYetMoreSwappedCableFlags, 12)) {
        status = AC::ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_HAS_UNFLUSHABLE_CACHE_FROM_LOCKED_SED;
    }
    publish(controller, AC::ATTR_NAME_CONTROLLER_DISABLED_CONFIG_STATUS, Core::AttributeValue(status));
}

void ReadArrayControllerInfo::checkForAbnormalLogicalDriveStatus(Schema::ArrayController& controller,
                                                                 Common::copy_ptr<_IDENTIFY_CONTROLLER> const& identify,
                                                                 unsigned short logicalDriveCount)
{
    controller.Clear(AC::ATTR_NAME_HAS_LOGICAL_DRIVE_WITH_ABNORMAL_STATE);
    bool abnormal = false;
    forEachConfiguredLogicalDrive(controller, logicalDriveCount, [&](std::uint16_t number, _LOGICAL_DRIVE_CONFIG const&) {
        SenseLogicalDriveCommand<SenseLogicalDriveStatusTrait> command(number);
        if (command(controller)) {
            std::uint8_t const status = structureOf(command.buffer()).bUnitStatus;
            abnormal = status == WRONG_DRIVE_REPLACED || status == DRIVE_IMPROPERLY_CONNECTED;
        }
        return !abnormal;
    });
    std::uint16_t const flags = structureOf(identify).wYetMoreSwappedCableFlags;
    if (abnormal || bit(flags, 11) || bit(flags, 12)) {
        publishFlag(controller, AC::ATTR_NAME_HAS_LOGICAL_DRIVE_WITH_ABNORMAL_STATE, true);
    }
}

} // namespace Operations
