// Whether a controller runs in RAID, HBA or mixed mode, which HBA modes it
// supports and what mode it takes after the next reboot; its minimum strip
// sizes.

#include "command/controller/SenseControllerCommand.h"
#include "command/sending/DeviceCommandReturn.h"
#include "storage/controller/ControllerInfoSupport.h"
#include "storage/controller/ReadArrayControllerInfo.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/controller/ControllerIdentityVocabulary.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
using namespace ControllerInfo;

constexpr unsigned HBA_MODE_SUPPORTED_BIT = 25;        // of dwYetMoreControllerFlags
constexpr unsigned VELA_HBA_MODE_SUPPORTED_BIT = 5;    // of dwExtraControllerFlags
constexpr unsigned MIXED_MODE_SUPPORTED_BIT = 12;      // of dwExtraControllerFlags
constexpr unsigned NVRAM_HBA_MODE_BIT = 3;             // of bNVRAMFlags
constexpr unsigned NVRAM_MIXED_MODE_BIT = 2;           // of bNVRAMFlags
constexpr unsigned BYPASS_THRESHOLD_SUPPORTED_BIT = 3; // of page 1/1 byte 4
constexpr std::uint32_t DEFAULT_BYPASS_THRESHOLD = 65;

} // namespace

void ReadArrayControllerInfo::publishControllerAndHBAModeInfo(Schema::ArrayController& controller,
                                                              Common::copy_ptr<_IDENTIFY_CONTROLLER> const& identify,
                                                              Common::copy_ptr<_SENSE_FEATURE> const& features,
                                                              bool senseFeatureSupported)
{
    _IDENTIFY_CONTROLLER const id = structureOf(identify);
    bool const extraValid = isExtraControllerFlagsValid(identify);
    bool const hbaSupported = bit(id.dwYetMoreControllerFlags, HBA_MODE_SUPPORTED_BIT);
    bool const velaHbaSupported = extraValid && bit(id.dwExtraControllerFlags, VELA_HBA_MODE_SUPPORTED_BIT);
    bool const mixedSupported = extraValid && bit(id.dwExtraControllerFlags, MIXED_MODE_SUPPORTED_BIT);
    publishFlag(controller, AC::ATTR_NAME_HBA_MODE_SUPPORTED, hbaSupported);
    publishFlag(controller, AC::ATTR_NAME_VELA_HBA_MODE_SUPPORTED, velaHbaSupported);
    publishFlag(controller, AC::ATTR_NAME_HBA_MIXED_MODE_SUPPORTED, mixedSupported);

    if (mixedSupported) {
        publishAlways(controller, AC::ATTR_NAME_CONTROLLER_MODE, AC::ATTR_VALUE_CONTROLLER_MODE_MIXED);
    } else if (Schema::ArrayController::isControllerModeFieldValid(identify)) {
        if (id.bCurrentControllerMode > 1) {
            publishAlways(controller, AC::ATTR_NAME_CONTROLLER_MODE, AC::ATTR_VALUE_CONTROLLER_MODE_UNKNOWN);
            return;
        }
        publishAlways(controller, AC::ATTR_NAME_CONTROLLER_MODE,
                      id.bCurrentControllerMode == 0 ? AC::ATTR_VALUE_CONTROLLER_MODE_VELAARRAY
                                                     : AC::ATTR_VALUE_CONTROLLER_MODE_HBA);
    }
    if (!hbaSupported && !velaHbaSupported && !mixedSupported) {
        return;
    }

    SenseControllerCommand<SenseControllerParametersTrait> command;
    Core::OperationReturn result;
    DeviceCommandReturn::executeCommand(command, controller, result);
    if (!result) {
        return;
    }
    _CONTROLLER_PARAMETERS const parameters = structureOf(command.buffer());

    _SENSE_FEATURE_PAGE_HEADER const* page =
        senseFeatureSupported ? Schema::ArrayController::getSenseFeaturePage(features, 1, 1) : nullptr;
    bool const thresholdSupported = featurePageValue(features, page, 2, 2) != 0 &&
                                    bit(featurePageByte(features, page, 4), BYPASS_THRESHOLD_SUPPORTED_BIT);
    if (featurePagesUnread(features, senseFeatureSupported)) {
        // Whether the threshold is supported, and so what it is, is not known.
        controller.Clear(AC::ATTR_NAME_LARGE_WRITE_CACHE_BYPASS_THRESHOLD_SUPPORTED);
        controller.Clear(AC::ATTR_NAME_LARGE_WRITE_CACHE_BYPASS_THRESHOLD_SIZE);
    } else {
        publishFlag(controller, AC::ATTR_NAME_LARGE_WRITE_CACHE_BYPASS_THRESHOLD_SUPPORTED, thresholdSupported);
    }
    if (controller.hasAttributeAndIsTrue(AC::ATTR_NAME_LARGE_WRITE_CACHE_BYPASS_THRESHOLD_SUPPORTED)) {
        std::uint32_t const limit = parameters.dwBigBlockCacheLineBypassLimit;
        publish(controller, AC::ATTR_NAME_LARGE_WRITE_CACHE_BYPASS_THRESHOLD_SIZE,
                number(limit != 0 ? limit : DEFAULT_BYPASS_THRESHOLD));
    }

    if (mixedSupported) {
        return;
    }
    std::uint8_t const nvram = parameters.bNVRAMFlags;
    publishFlag(controller, AC::ATTR_NAME_HBA_MODE_CHANGED, id.bPowerUpNVRAMFlags != nvram);
    if (!velaHbaSupported) {
        publishFlag(controller, AC::ATTR_NAME_HBA_MODE_ENABLED,
                    bit(nvram, NVRAM_HBA_MODE_BIT) || bit(nvram, NVRAM_MIXED_MODE_BIT));
        return;
    }
    publishFlag(controller, AC::ATTR_NAME_HBA_MODE_ENABLED, bit(nvram, NVRAM_HBA_MODE_BIT));
    publishFlag(controller, AC::ATTR_NAME_HBA_MIXED_MODE_ENABLED, bit(nvram, NVRAM_MIXED_MODE_BIT));
    char const* pending = AC::ATTR_VALUE_PENDING_CONTROLLER_MODE_UNKNOWN;
    if (!bit(nvram, NVRAM_MIXED_MODE_BIT)) {
        pending = bit(nvram, NVRAM_HBA_MODE_BIT) ? AC::ATTR_VALUE_PENDING_CONTROLLER_MODE_HBA
                                                 : AC::ATTR_VALUE_PENDING_CONTROLLER_MODE_VELAARRAY;
    }
    publishAlways(controller, AC::ATTR_NAME_PENDING_CONTROLLER_MODE, pending);
}

void ReadArrayControllerInfo::publishMinStripSize(Schema::ArrayController& controller,
                                                  Common::copy_ptr<_IDENTIFY_CONTROLLER> const& identify)
{
    if (!controller.hasAttributeAndIsTrue(AC::ATTR_NAME_MIN_STRIP_SIZE_SUPPORTED)) {
        return;
    }
    _IDENTIFY_CONTROLLER const id = structureOf(identify);
    publish(controller, AC::ATTR_NAME_MIN_RAID_0_1_STRIP_SIZE, number(id.wMinRAID01StripSize));
    publish(controller, AC::ATTR_NAME_MIN_PARITY_STRIP_SIZE, number(id.wMinParityStripSize));
}

} // namespace Operations
