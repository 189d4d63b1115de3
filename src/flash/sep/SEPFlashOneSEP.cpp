// The SEP firmware flash performed on one backplane processor.

#include <vector>

#include "command/controller/NoTransferControllerCommand.h"
#include "command/sending/DeviceCommandReturn.h"
#include "common/streams/DebugLogger.h"
#include "core/MIRTModVocabulary.h"
#include "flash/FlashModVocabulary.h"
#include "flash/FlashProgressLog.h"
#include "flash/controller/WriteFlashArrayControllerFirmware.h"
#include "flash/download/ImageArguments.h"
#include "flash/download/StorageSystemOf.h"
#include "flash/sep/SEPFlashJobs.h"
#include "flash/sep/WriteFlashSEPFirmware.h"
#include "sysmod/Platform.h"

namespace Operations {

namespace {

namespace SepNames = Interface::FlashMod::SEP;
namespace Result = Interface::MIRTMod::OperationReturn;

constexpr std::uint32_t SETTLE_MILLISECONDS = 15000;
constexpr std::uint32_t PING_INTERVAL_MILLISECONDS = 15000;
constexpr unsigned MAXIMUM_PINGS = 25;

bool isFlashError(Core::OperationReturn const& result)
{
    return result.getValueFor(Result::ATTR_NAME_STATUS) ==
           Interface::FlashMod::OperationReturn::ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR;
}

} // namespace

// The flash of one SEP once its image is known: the checks, the pause of a
// controller, the job, its reset and wait, the resume.
Core::OperationReturn WriteFlashSEPFirmware::flashOneSEP(Schema::SEP& sep, ::Flash::ImageView const& image,
                                                         char const* imageArgument)
{
    Core::OperationReturn result;
    Common::shared_ptr<Core::Device> const device = sep.getDevicePtr();
    bool const hba = ::Flash::StorageSystemOf(device).hba;
    bool const reset = !hasArgument(SepNames::ATTR_NAME_RESET_SEP) ||
                       getArgValue(SepNames::ATTR_NAME_RESET_SEP) == SepNames::ATTR_VALUE_RESET_SEP_TRUE;
    bool const suppressHotplug = !hasArgument(SepNames::ATTR_NAME_DISABLE_HOTPLUG_EVENTS) ||
                                 getArgValue(SepNames::ATTR_NAME_DISABLE_HOTPLUG_EVENTS) ==
                                     SepNames::ATTR_VALUE_DISABLE_HOTPLUG_EVENTS_TRUE;

    // Everything that can refuse the flash is asked before anything is sent.
    if (!::Flash::AcceptsSEP(device, result)) {
        return result;
    }
    std::string const productId = getFlashProductID(device);
    FlashProductInfo record = ::Flash::DefaultFlashProductInfo();
    lookupFlashInfo(device, record);
    if (record.flashMode != FLASH_MODE_DEFER_THEN_ACTIVATE && record.flashMode != FLASH_MODE_OFFSETS_SAVE_AND_ACTIVATE &&
        record.flashMode != FLASH_MODE_OFFSETS_SAVE_AND_DEFER) {
        result = Core::OperationReturn(Result::ATTR_VALUE_STATUS_FAILURE);
        result.Receive(Core::Attribute(
            Result::ATTR_NAME_OPERATION_FAILURE_REASON,
            Core::AttributeValue(Interface::FlashMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_SEP_NOT_FLASHABLE)));
        ::Flash::PublishUniqueId(device, result);
        return result;
    }
    if (!::Flash::AcceptsImage(record, productId, image, imageArgument, result)) {
        return result;
    }

    if (!hba) {
        Common::DebugLogger::Log(LOG_PROGRESS, "Issuing pause background activity");
        Core::OperationReturn ignored;
        NoTransferControllerCommand<PauseBackgroundActivityTrait> pause(suppressHotplug ? 1u : 0u);
        DeviceCommandReturn::executeCommand(pause, static_cast<BMICDevice&>(sep), ignored);
        Common::DebugLogger::Log(LOG_PROGRESS, "Pause background activity completed");
    }
    Common::DebugLogger::Log(LOG_PROGRESS, "Flash started");
    std::unique_ptr<SEPFlashThreadable> const job = ::Flash::MakeSEPFlashJob(record, device, productId, image, !hba);
    job->PauseDeviceActivity();
    job->Flash();
    result = job->result;
    if (record.flashMode != FLASH_MODE_DEFER_THEN_ACTIVATE) {
        job->ResumeDeviceActivity();
    } else {
        if (reset && canPerformReset(record, result)) {
            job->Reset();
            result = job->result;
            if (!hba && (result || isFlashError(result))) {
                Core::SysMod::Platform& platform = Core::SysMod::Platform::Current();
                Common::DebugLogger::Log(LOG_PROGRESS, "Waiting for the SEP to come back online after reset");
                platform.Sleep(SETTLE_MILLISECONDS);
                bool answered = false;
                for (unsigned ping = 0; ping < MAXIMUM_PINGS && !answered; ++ping) {
                    platform.Sleep(PING_INTERVAL_MILLISECONDS);
                    answered = job->Ping();
                }
                if (!answered) {
                    Common::DebugLogger::Log(LOG_PROGRESS, "WARNING: Device did not answer ping after 375 seconds!");
                }
                result = job->result;
            }
        }
        job->ResumeDeviceActivity();
    }
    if (!hba) {
        Common::DebugLogger::Log(LOG_PROGRESS, "Issuing resume background activity");
        Core::OperationReturn ignored;
        NoTransferControllerCommand<ResumeBackgroundActivityTrait> resume(0u);
        DeviceCommandReturn::executeCommand(resume, static_cast<BMICDevice&>(sep), ignored);
        Common::DebugLogger::Log(LOG_PROGRESS, "Resume background activity completed");
    }
    return result;
}

Core::OperationReturn WriteFlashSEPFirmware::visit(Schema::SEP& sep)
{
    if (hasArgument(SepNames::ATTR_NAME_BUFFER_ADDRESS) && hasArgument(SepNames::ATTR_NAME_BUFFER_SIZE)) {
        return visitOld(sep);
    }
    Core::OperationReturn result;
    if (!hasArgument(SepNames::ATTR_NAME_FIRMWARE_FILE_NAME)) {
        DeviceCommandReturn::ArgumentProblem(Result::ATTR_VALUE_STATUS_ARGUMENT_MISSING, SepNames::ATTR_NAME_FIRMWARE_FILE_NAME,
                                             result);
        return result;
    }
    // The file is read whole before anything is sent.
    std::uint32_t size = 0;
    std::vector<std::uint8_t> data;
    WriteFlashArrayControllerFirmware::ReadFileData(getArgValue(SepNames::ATTR_NAME_FIRMWARE_FILE_NAME), size, data, result);
    if (!result) {
        return result;
    }
    return flashOneSEP(sep, ::Flash::ImageView{data.data(), data.size()}, SepNames::ATTR_NAME_FIRMWARE_FILE_NAME);
}

Core::OperationReturn WriteFlashSEPFirmware::visitOld(Schema::SEP& sep)
{
    Core::OperationReturn result;
    ::Flash::ImageView image;
    if (!::Flash::ReadImageArguments(*this, 0xFFFFFFFFu, image, result)) {
        return result;
    }
    return flashOneSEP(sep, image, SepNames::ATTR_NAME_BUFFER_ADDRESS);
}

} // namespace Operations
