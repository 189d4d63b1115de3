// The cache, backup-power and drive-count members of
// the controller information read, forwarded to the installed publishers.

#include "storage/ControllerFeaturePublishers.h"

#include <utility>

#include "storage/ReadArrayControllerInfo.h"

namespace Operations {

namespace {

std::shared_ptr<ControllerFeaturePublishers>& installed()
{
    static std::shared_ptr<ControllerFeaturePublishers> publishers = std::make_shared<ControllerFeaturePublishers>();
    return publishers;
}

} // namespace

void ControllerFeaturePublishers::install(std::shared_ptr<ControllerFeaturePublishers> publishers)
{
    installed() = publishers ? std::move(publishers) : std::make_shared<ControllerFeaturePublishers>();
}

ControllerFeaturePublishers& ControllerFeaturePublishers::current()
{
    return *installed();
}

void ReadArrayControllerInfo::publishDriveTypeCounts(Schema::ArrayController& controller)
{
    ControllerFeaturePublishers::current().publishDriveTypeCounts(controller);
}

void ReadArrayControllerInfo::publishAcceleratorInfo(Schema::ArrayController& controller,
                                                     Common::copy_ptr<_CACHE_CONFIG_STATUS> const& cacheStatus,
                                                     Common::copy_ptr<_IDENTIFY_CONTROLLER> const& identify,
                                                     Common::copy_ptr<_SUBSYSTEM_PARAMETERS> const& subsystem,
                                                     Common::copy_ptr<_SENSE_FEATURE> const& features,
                                                     bool senseFeatureSupported)
{
    ControllerFeaturePublishers::current().publishAcceleratorInfo(controller, cacheStatus, identify, subsystem,
                                                                  features, senseFeatureSupported);
}

void ReadArrayControllerInfo::publishGreenBackupInfo(Core::Device& controller,
                                                     Common::copy_ptr<_CACHE_CONFIG_STATUS> const& cacheStatus)
{
    ControllerFeaturePublishers::current().publishGreenBackupInfo(controller, cacheStatus);
}

} // namespace Operations
