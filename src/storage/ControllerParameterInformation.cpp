// The controller information read's parameter, surface, monitoring,
// out-of-band, subsystem and RAID-capability members. Not written yet: each
// publishes nothing, and the capability is an empty tree.

#include "storage/ReadArrayControllerInfo.h"

namespace Operations {

void ReadArrayControllerInfo::publishParameterInfo(Core::Device&, Common::copy_ptr<_IDENTIFY_CONTROLLER> const&,
                                                   Common::copy_ptr<_CONTROLLER_PARAMETERS> const&,
                                                   Common::copy_ptr<_SUBSYSTEM_PARAMETERS> const&, std::string const&,
                                                   Common::copy_ptr<_SENSE_FEATURE> const&, bool)
{
}

bool ReadArrayControllerInfo::isATransformer(Schema::ArrayController& controller)
{
    return controller.getTransformationMemorySize() != 0 || controller.getPowerlessTransformSupport();
}

void ReadArrayControllerInfo::publishSurfaceStatusInfo(Core::Device&, Common::copy_ptr<_IDENTIFY_CONTROLLER> const&,
                                                       Common::copy_ptr<_SURFACE_STATUS> const&)
{
}

void ReadArrayControllerInfo::publishMNPStatusInfo(Core::Device&, Common::copy_ptr<_IDENTIFY_CONTROLLER> const&,
                                                   Common::copy_ptr<_MNP_STATUS> const&)
{
}

void ReadArrayControllerInfo::publishOOBInfo(Schema::ArrayController&) {}

void ReadArrayControllerInfo::publishSubsystemSystemInfo(Schema::ArrayController&,
                                                         Common::copy_ptr<_SUBSYSTEM_PARAMETERS> const&)
{
}

Common::shared_ptr<Core::Capability> ReadArrayControllerInfo::getCapabilityPtr(Common::shared_ptr<Core::Device>)
{
    return Common::shared_ptr<Core::Capability>(new Core::Capability());
}

} // namespace Operations
