#include "flash/drive/SenseDeferredUpdate.h"

#include <cstring>
#include <vector>

#include "command/sending/DeviceCommandReturn.h"
#include "core/MIRTModVocabulary.h"
#include "core/operations/Filter.h"
#include "flash/FlashModVocabulary.h"
#include "flash/download/DeviceFlashCapability.h"
#include "flash/download/DeviceFlashVisit.h"
#include "flash/download/ImageArguments.h"
#include "flash/download/ImageView.h"
#include "flash/drive/DeferredUpdateController.h"

namespace Operations {

namespace {

namespace DriveNames = Interface::FlashMod::PhysicalDrive;
namespace Reason = Interface::FlashMod::UnavailableOperationReason;
namespace Result = Interface::MIRTMod::OperationReturn;
namespace DU = ::Flash::DeferredUpdate;

class SenseDeferredUpdateFilter : public Core::Filter {
public:
    Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device> device) const override
    {
        Core::FilterReturn answer = DU::FilterControllerAndPackage(device, 0);
        return answer;
    }
};

} // namespace

SenseDeferredUpdate::SenseDeferredUpdate() : Core::DeviceOperation(TYPE_MODIFIER_DEFAULT) {}

Core::OperationReturn SenseDeferredUpdate::visit(Schema::PhysicalDrive& drive)
{
    Core::OperationReturn result(Result::ATTR_VALUE_STATUS_SUCCESS);
    if (!::Flash::RecordMissingImageArguments(*this, result)) {
        return result;
    }
    Core::AttributeValue const address = getArgAnyValue(DriveNames::ATTR_NAME_BUFFER_ADDRESS);
    ::Flash::WritableImageView view;
    std::uint64_t size = 0;
    if (address.value.type() == typeid(::Flash::WritableImageView)) {
        view = address.getAs<::Flash::WritableImageView>();
    }
    if (!::Flash::ReadDecimalNumber(getArgValue(DriveNames::ATTR_NAME_BUFFER_SIZE), DU::STATUS_SIZE, size) ||
        size != DU::STATUS_SIZE) {
        ::Flash::RefuseArgument(DriveNames::ATTR_NAME_BUFFER_SIZE, result);
        return result;
    }
    if (view.data == nullptr || view.size != DU::STATUS_SIZE) {
        ::Flash::RefuseArgument(DriveNames::ATTR_NAME_BUFFER_ADDRESS, result);
        return result;
    }
    std::vector<std::uint8_t> status;
    if (DU::SenseStatus(drive, status, result)) {
        std::memcpy(view.data, status.data(), DU::STATUS_SIZE);
    }
    return result;
}

Common::shared_ptr<Core::Capability> SenseDeferredUpdate::getCapabilityPtr(Common::shared_ptr<Core::Device>)
{
    Common::shared_ptr<Core::Capability> const root(new Core::Capability());
    root->Subscribe(::Flash::BufferAddressClass(DriveNames::ATTR_NAME_BUFFER_ADDRESS));
    root->Subscribe(::Flash::BufferAddressClass(DriveNames::ATTR_NAME_BUFFER_SIZE));
    return root;
}

std::string SenseDeferredUpdate::nameImpl() const
{
    return DriveNames::OPERATION_SENSE_DEFERRED_UPDATE_STATUS;
}

int SenseDeferredUpdate::eTypeImpl() const
{
    return OPERATION_TYPE_READ;
}

Common::shared_ptr<Core::Filter> SenseDeferredUpdate::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new SenseDeferredUpdateFilter());
}

} // namespace Operations
