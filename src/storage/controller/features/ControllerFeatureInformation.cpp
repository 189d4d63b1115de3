// The feature publishing of the controller information read: every
// feature-page publisher, in the order later ones and later steps of the
// visit rely on (the RAID page reads the software-RAID flag published just
// before it). With pages that went unread, every value a publisher decides
// from them is removed (PageValuesUnread); a publisher whose page gates a
// read of its own says what it does then.

#include <optional>

#include "storage/controller/ControllerInfoSupport.h"
#include "storage/controller/ReadArrayControllerInfo.h"
#include "storage/controller/features/ControllerFeaturePublishers.h"

namespace Operations {

namespace {

using Publisher = void (ReadArrayControllerInfo::*)(Schema::ArrayController&,
                                                    Common::copy_ptr<_IDENTIFY_CONTROLLER> const&,
                                                    Common::copy_ptr<_SENSE_FEATURE> const&, bool);

constexpr Publisher FEATURE_PUBLISHERS[] = {
    &ReadArrayControllerInfo::publishCacheInfo,
    &ReadArrayControllerInfo::publishLUCacheSupport,
    &ReadArrayControllerInfo::publishSoftwareRAIDInfo,
    &ReadArrayControllerInfo::publishRAIDSupport,
    &ReadArrayControllerInfo::publishControllerBackupInfo,
    &ReadArrayControllerInfo::publishControllerConnectivityInfo,
    &ReadArrayControllerInfo::publishControllerIOInfo,
    &ReadArrayControllerInfo::publishPowerMode,
    &ReadArrayControllerInfo::publishKlombarInfo,
    &ReadArrayControllerInfo::publishPhysicalDriveInfo,
    &ReadArrayControllerInfo::publishBackgroundInfo,
    &ReadArrayControllerInfo::publishControllerMiscInfo,
    &ReadArrayControllerInfo::publishCommandInfo,
    &ReadArrayControllerInfo::publishOOBSupport,
    &ReadArrayControllerInfo::publishIdentifyControllerSupportInfo,
    &ReadArrayControllerInfo::publishControllerParamsInfo,
    &ReadArrayControllerInfo::publishOFAStatusInfo,
    &ReadArrayControllerInfo::publishNVMEInfo,
    &ReadArrayControllerInfo::publishBackplaneDiscoveryProtocolInfo,
    &ReadArrayControllerInfo::publishManufacturingDataInfo,
    &ReadArrayControllerInfo::publishManagedSEDInfo,
    &ReadArrayControllerInfo::publishSPDMInfo,
};

} // namespace

void ReadArrayControllerInfo::publishControllerFeatureInfo(Schema::ArrayController& controller,
                                                           Common::copy_ptr<_IDENTIFY_CONTROLLER> const& identify,
                                                           Common::copy_ptr<_SENSE_FEATURE> const& features,
                                                           bool senseFeatureSupported)
{
    {
        // Pages that went unread leave every value they decide unknown.
        std::optional<ControllerInfo::PageValuesUnread> unread;
        if (ControllerInfo::featurePagesUnread(features, senseFeatureSupported)) {
            unread.emplace();
        }
        for (Publisher const publisher : FEATURE_PUBLISHERS) {
            (this->*publisher)(controller, identify, features, senseFeatureSupported);
        }
    }
    ControllerFeaturePublishers::current().afterFeaturePages(controller);
}

} // namespace Operations
