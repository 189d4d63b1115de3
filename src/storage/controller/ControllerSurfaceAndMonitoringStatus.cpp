// The controller information read's surface-analysis and MNP monitoring
// publishers (RAID mode only).

#include <string>

#include "storage/controller/ControllerInfoSupport.h"
#include "storage/controller/ReadArrayControllerInfo.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
using namespace ControllerInfo;

constexpr unsigned ALTERNATE_SURFACE_DELAY_BIT = 11;     // of dwYetMoreControllerFlags
constexpr std::uint32_t PARALLEL_SCAN_LIMITS_END = 1447; // both limits present beyond this length

Core::AttributeValue decimalValue(unsigned value)
{
    return Core::AttributeValue(std::to_string(value));
}

} // namespace

void ReadArrayControllerInfo::publishSurfaceStatusInfo(Core::Device& controller,
                                                       Common::copy_ptr<_IDENTIFY_CONTROLLER> const& identify,
                                                       Common::copy_ptr<_SURFACE_STATUS> const& surfaceStatus)
{
    controller.Clear(AC::ATTR_NAME_SURFACE_ANALYSIS_DELAY);
    controller.Clear(AC::ATTR_NAME_PARALLEL_SURFACE_SCAN_SUPPORTED);
    controller.Clear(AC::ATTR_NAME_CURRENT_PARALLEL_SURFACE_SCAN_COUNT);
    controller.Clear(AC::ATTR_NAME_MAX_PARALLEL_SURFACE_SCAN_COUNT);
    if (bit(structureOf(identify).dwYetMoreControllerFlags, ALTERNATE_SURFACE_DELAY_BIT)) {
        return;
    }
    _SURFACE_STATUS const status = structureOf(surfaceStatus);
    unsigned const delay = status.wSurfaceDelay;
    publish(controller, AC::ATTR_NAME_SURFACE_ANALYSIS_DELAY_EXTENDED, decimalValue(delay));
    publish(controller, AC::ATTR_NAME_SURFACE_ANALYSIS_DELAY, decimalValue(delay / 10));
    publishFlag(controller, AC::ATTR_NAME_SURFACE_ANALYSIS_MODE_AGGRESSIVE, delay == 1);
    bool const parallel = status.dwFixedStructureLength > PARALLEL_SCAN_LIMITS_END && status.bMaxParallelScanLimit > 1;
    publishFlag(controller, AC::ATTR_NAME_PARALLEL_SURFACE_SCAN_SUPPORTED, parallel);
    if (parallel) {
        publish(controller, AC::ATTR_NAME_CURRENT_PARALLEL_SURFACE_SCAN_COUNT,
                decimalValue(status.bCurrentParallelScanLimit));
        publish(controller, AC::ATTR_NAME_MAX_PARALLEL_SURFACE_SCAN_COUNT, decimalValue(status.bMaxParallelScanLimit));
    }
}

void ReadArrayControllerInfo::publishMNPStatusInfo(Core::Device& controller,
                                                   Common::copy_ptr<_IDENTIFY_CONTROLLER> const& identify,
                                                   Common::copy_ptr<_MNP_STATUS> const& mnpStatus)
{
    bool const softwareRaid =
        controller.hasAttributeAndIs(AC::ATTR_NAME_IS_SOFTWARE_RAID, AC::ATTR_VALUE_IS_SOFTWARE_RAID_TRUE);
    controller.Clear(AC::ATTR_NAME_MNP_DELAY);
    bool const vod = controller.hasAttributeAndIs(AC::ATTR_NAME_VOD_SUPPORTED, AC::ATTR_VALUE_VOD_SUPPORTED_TRUE);
    if (!softwareRaid && !vod) {
        return;
    }
    bool const configured = configuredLogicalDriveCount(structureOf(identify)) > 0;
    publish(controller, AC::ATTR_NAME_MNP_DELAY,
            decimalValue(configured ? unsigned{structureOf(mnpStatus).wMNPDelay} : unsigned{MNP_DEFAULT}));
}

} // namespace Operations
