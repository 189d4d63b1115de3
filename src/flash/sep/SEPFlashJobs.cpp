#include "flash/sep/SEPFlashJobs.h"

#include "command/sending/DeviceCommandReturn.h"
#include "core/MIRTModVocabulary.h"
#include "flash/FlashModVocabulary.h"
#include "flash/sep/SRecordImage.h"
#include "flash/sep/WriteFlashSEPFirmware.h"
#include "storage/vocabulary/SEPFlashReasonVocabulary.h"
#include "storage/vocabulary/UnavailableOperationReasonVocabulary.h"

namespace Flash {

namespace {

namespace Result = Interface::MIRTMod::OperationReturn;

} // namespace

FlashProductInfo DefaultFlashProductInfo()
{
    return FlashProductInfo{FLASH_MODE_DEFER_THEN_ACTIVATE, 4096, 20, 0, 0xFF};
}

bool AcceptsSEP(Common::shared_ptr<Core::Device> const& sep, Core::OperationReturn& refusal)
{
    char const* reason = nullptr;
    if (!Operations::WriteFlashSEPFirmware::checkIsSEPModelRegisteredForFlashing(sep)) {
        reason = Interface::FlashMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_SEP_NOT_FLASHABLE;
    } else if (!Operations::WriteFlashSEPFirmware::checkSEPFWVersion(sep)) {
        reason = Interface::StorageMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_SEP_FIRMWARE_BELOW_MINIMUM_REVISION;
    } else {
        return true;
    }
    refusal = Core::OperationReturn(Result::ATTR_VALUE_STATUS_FAILURE);
    refusal.Receive(Core::Attribute(Result::ATTR_NAME_OPERATION_FAILURE_REASON, Core::AttributeValue(reason)));
    PublishUniqueId(sep, refusal);
    return false;
}

bool AcceptsImage(FlashProductInfo const& record, std::string const& productId, ImageView const& image,
                  char const* argument, Core::OperationReturn& result)
{
    if (record.flashMode != FLASH_MODE_DEFER_THEN_ACTIVATE || isRawImageProduct(productId) ||
        IsWholeSRecordText(image.data, image.size)) {
        return true;
    }
    result = Core::OperationReturn(Result::ATTR_VALUE_STATUS_ARGUMENT_INVALID);
    DeviceCommandReturn::ArgumentProblem(Result::ATTR_VALUE_STATUS_ARGUMENT_INVALID, argument, result);
    return false;
}

std::unique_ptr<SEPFlashThreadable> MakeSEPFlashJob(FlashProductInfo const& record,
                                                    Common::shared_ptr<Core::Device> const& sep,
                                                    std::string const& productId, ImageView const& image,
                                                    bool behindArrayController)
{
    auto const size = static_cast<std::uint32_t>(image.size);
    switch (record.flashMode) {
    case FLASH_MODE_DEFER_THEN_ACTIVATE:
        return std::make_unique<ModeEFSEPFlashThreadable>(sep, productId, image.data, size, behindArrayController);
    case FLASH_MODE_OFFSETS_SAVE_AND_ACTIVATE:
        return std::make_unique<Mode7SEPFlashThreadable>(sep, productId, image.data, size, behindArrayController);
    case FLASH_MODE_OFFSETS_SAVE_AND_DEFER:
        return std::make_unique<ModeESEPFlashThreadable>(sep, productId, image.data, size, behindArrayController,
                                                         record.chunkSize);
    default:
        return nullptr;
    }
}

void PublishUniqueId(SEPFlashThreadable& job)
{
    PublishUniqueId(job.device, job.result);
}

void PublishUniqueId(Common::shared_ptr<Core::Device> const& sep, Core::OperationReturn& result)
{
    std::string const uniqueId = sep ? sep->getValueFor(Interface::MIRTMod::Device::ATTR_NAME_UNIQUE_ID) : "";
    if (!uniqueId.empty()) {
        result.Receive(Core::Attribute(Interface::MIRTMod::Device::ATTR_NAME_UNIQUE_ID, Core::AttributeValue(uniqueId)));
    }
}

} // namespace Flash
