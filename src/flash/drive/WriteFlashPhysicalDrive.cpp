#include "flash/drive/WriteFlashPhysicalDrive.h"

#include "core/MIRTModVocabulary.h"
#include "core/operations/Filter.h"
#include "flash/FlashModVocabulary.h"
#include "flash/download/DeviceFlashCapability.h"
#include "flash/download/DeviceFlashVisit.h"
#include "flash/download/PlatformTransferSize.h"
#include "flash/download/WriteBufferDefaults.h"
#include "storage/filters/FilterControllerStatus.h"
#include "storage/filters/FilterOFAStatus.h"
#include "storage/vocabulary/NonVelaArrayPhysicalDriveVocabulary.h"
#include "storage/vocabulary/PhysicalDriveInfoVocabulary.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"

namespace Operations {

namespace {

namespace PD = Interface::StorageMod::PhysicalDrive;
namespace NVAPD = Interface::StorageMod::NonVelaArrayPhysicalDrive;
namespace Reason = Interface::FlashMod::UnavailableOperationReason;
namespace Result = Interface::MIRTMod::OperationReturn;

constexpr char const* TYPE = Interface::MIRTMod::Device::ATTR_NAME_TYPE;

bool isNonArrayNVMe(Core::Device const& drive)
{
    return drive.hasAttributeAndIs(TYPE, NVAPD::ATTR_VALUE_TYPE_NON_VELAARRAY_PHYSICAL_DRIVE) &&
           drive.hasAttributeAndIs(PD::ATTR_NAME_PROTOCOL, PD::ATTR_VALUE_PROTOCOL_NVME);
}

class WriteFlashPhysicalDriveFilter : public Core::Filter {
public:
    Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device> device) const override
    {
        Core::FilterReturn answer;
        if (!device) {
            answer = Reason::ATTR_VALUE_UNAVAILABLE_REASON_OPERATION_NOT_APPLICABLE;
            return answer;
        }
        if (device->hasAttributeAndIs(TYPE, PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE)) {
            answer = FilterControllerStatus().applyImpl(device);
            if (answer.isAllowed()) {
                answer = FilterOFAStatus(1).applyImpl(device);
            }
            if (answer.isAllowed() && !device->hasAttributeAndIs(PD::ATTR_NAME_STATUS, PD::ATTR_VALUE_STATUS_OK)) {
                answer = "ATTR_VALUE_UNAVAILABLE_REASON_HAS_FAILED_PHYSICAL_DRIVE";
            }
        } else if (!device->hasAttributeAndIs(TYPE, NVAPD::ATTR_VALUE_TYPE_NON_VELAARRAY_PHYSICAL_DRIVE)) {
            answer = Reason::ATTR_VALUE_UNAVAILABLE_REASON_OPERATION_NOT_APPLICABLE;
        }
        if (answer.isAllowed() && device->hasAttributeAndIs(PD::ATTR_NAME_DRIVE_SED_SECURITY_STATUS,
                                                            PD::ATTR_VALUE_DRIVE_SED_SECURITY_STATUS_LOCKED)) {
            answer = Reason::ATTR_VALUE_UNAVAILABLE_REASON_PHYSICAL_DRIVE_SED_LOCKED;
        }
        return answer;
    }
};

} // namespace

WriteFlashPhysicalDrive::WriteFlashPhysicalDrive() : Core::DeviceOperation(TYPE_MODIFIER_DEFAULT) {}

Core::OperationReturn WriteFlashPhysicalDrive::visit(Schema::PhysicalDrive& drive)
{
    Core::OperationReturn result = visitSCSI(drive.getDevicePtr());
    ::Flash::CopyUniqueId(drive, result);
    return result;
}

Core::OperationReturn WriteFlashPhysicalDrive::visit(Schema::NonVelaArrayPhysicalDrive& drive)
{
    Core::OperationReturn result =
        isNonArrayNVMe(drive) ? visitNVME(drive.getDevicePtr()) : visitSCSI(drive.getDevicePtr());
    ::Flash::CopyUniqueId(drive, result);
    return result;
}

Common::shared_ptr<Core::Capability> WriteFlashPhysicalDrive::getCapabilityPtr(Common::shared_ptr<Core::Device> device)
{
    if (device && (device->hasAttributeAndIs(TYPE, PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE) ||
                   device->hasAttributeAndIs(TYPE, NVAPD::ATTR_VALUE_TYPE_NON_VELAARRAY_PHYSICAL_DRIVE))) {
        return getPhysicalDriveCapabilityPtr(device);
    }
    return Common::shared_ptr<Core::Capability>(new Core::Capability());
}

Common::shared_ptr<Core::Capability> WriteFlashPhysicalDrive::getPhysicalDriveCapabilityPtr(
    Common::shared_ptr<Core::Device> drive)
{
    return drive && isNonArrayNVMe(*drive) ? getNvmeDriveCapabilityPtr(drive) : getScsiDriveCapabilityPtr(drive);
}

Common::shared_ptr<Core::Capability> WriteFlashPhysicalDrive::getTransferSizeCapabilityPtr(
    Common::shared_ptr<Core::Device> drive, std::string name)
{
    return ::Flash::TransferSizeClass(name, std::to_string(::Flash::getMaxPlatformTransferSize(drive)),
                                      DEFAULT_TRANSFER_SIZE);
}

std::string WriteFlashPhysicalDrive::nameImpl() const
{
    return Interface::FlashMod::PhysicalDrive::OPERATION_WRITE_FLASH_PHYSICAL_DRIVE;
}

int WriteFlashPhysicalDrive::eTypeImpl() const
{
    return OPERATION_TYPE_WRITE;
}

Common::shared_ptr<Core::Filter> WriteFlashPhysicalDrive::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteFlashPhysicalDriveFilter());
}

} // namespace Operations
