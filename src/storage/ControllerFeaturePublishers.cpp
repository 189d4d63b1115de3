// The feature-page and encryption members of the controller information
// read not written yet, forwarded to the installed publishers.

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

// The feature-page publishers still to be written.
#define DRAVIX_PENDING_FEATURE_PAGE(member)                                                                   \
    void ReadArrayControllerInfo::member(Schema::ArrayController& controller,                                   \
                                         Common::copy_ptr<_IDENTIFY_CONTROLLER> const& identify,                \
                                         Common::copy_ptr<_SENSE_FEATURE> const& features, bool senseFeatureSupported) \
    {                                                                                                          \
        ControllerFeaturePublishers::current().publishPendingFeaturePage(#member, controller, identify, features, \
                                                                         senseFeatureSupported);               \
    }

DRAVIX_PENDING_FEATURE_PAGE(publishKlombarInfo)
DRAVIX_PENDING_FEATURE_PAGE(publishControllerMiscInfo)
DRAVIX_PENDING_FEATURE_PAGE(publishCommandInfo)
DRAVIX_PENDING_FEATURE_PAGE(publishOOBSupport)
DRAVIX_PENDING_FEATURE_PAGE(publishIdentifyControllerSupportInfo)
DRAVIX_PENDING_FEATURE_PAGE(publishControllerParamsInfo)
DRAVIX_PENDING_FEATURE_PAGE(publishOFAStatusInfo)
DRAVIX_PENDING_FEATURE_PAGE(publishNVMEInfo)
DRAVIX_PENDING_FEATURE_PAGE(publishBackplaneDiscoveryProtocolInfo)
DRAVIX_PENDING_FEATURE_PAGE(publishManufacturingDataInfo)
DRAVIX_PENDING_FEATURE_PAGE(publishManagedSEDInfo)
DRAVIX_PENDING_FEATURE_PAGE(publishSPDMInfo)

#undef DRAVIX_PENDING_FEATURE_PAGE

void ReadArrayControllerInfo::publishEncryptionInfo(Schema::ArrayController& controller,
                                                    Common::copy_ptr<_IDENTIFY_CONTROLLER> const& identify,
                                                    Common::copy_ptr<_SENSE_FEATURE> const& features,
                                                    bool senseFeatureSupported)
{
    ControllerFeaturePublishers::current().publishEncryptionInfo(controller, identify, features, senseFeatureSupported);
}

} // namespace Operations
