#include "flash/sep/SEPFlashThreadable.h"

#include <cstdio>

#include "command/csmi/CSMICommand.h"
#include "command/firmware/FlashSESFirmware.h"
#include "command/sending/DeviceCommandReturn.h"
#include "common/streams/DebugLogger.h"
#include "core/MIRTModVocabulary.h"
#include "flash/FlashModVocabulary.h"
#include "flash/FlashProgressLog.h"
#include "flash/sep/FlashProductInfo.h"
#include "storage/devices/enclosures/SEP.h"

namespace {

namespace Result = Interface::MIRTMod::OperationReturn;

constexpr std::uint32_t MODE_7_CHUNK = 4096;
constexpr std::uint32_t MODE_EF_CHUNK = 4096;

char const* const FLASH_ERROR = Interface::FlashMod::OperationReturn::ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR;

bool isFlashError(Core::OperationReturn const& result)
{
    return result.getValueFor(Result::ATTR_NAME_STATUS) == FLASH_ERROR;
}

// A download of one chunked mode: pause (adapter), "Flash started", the
// command, resume (adapter), the outcome line and the unique id.
void chunkedFlash(SEPFlashThreadable& job, FlashSESFirmware::EnFlashType type, std::uint32_t chunk,
                  Schema::SEP* sep)
{
    FlashSESFirmware command(type, const_cast<std::uint8_t*>(job.image), job.imageSize, chunk, 0);
    job.PauseDeviceActivity();
    Common::DebugLogger::Log(LOG_PROGRESS, "Flash started");
    if (sep != nullptr) {
        DeviceCommandReturn::executeCommand(command, *sep, job.result);
    } else {
        job.result = Core::OperationReturn(Result::ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE);
    }
    job.ResumeDeviceActivity();
    Common::DebugLogger::Log(LOG_PROGRESS, job.result ? "Flash succeeded" : "Flash failed");
}

} // namespace

SEPFlashThreadable::SEPFlashThreadable(Common::shared_ptr<Core::Device> device_, std::string productId_,
                                       std::uint8_t const* image_, std::uint32_t imageSize_,
                                       bool behindArrayController_)
    : device(std::move(device_)),
      productId(std::move(productId_)),
      image(image_),
      imageSize(imageSize_),
      behindArrayController(behindArrayController_)
{
}

void SEPFlashThreadable::operator()()
{
    Flash();
}

Schema::SEP* SEPFlashThreadable::Sep() const
{
    return device ? dynamic_cast<Schema::SEP*>(device.get()) : nullptr;
}

void SEPFlashThreadable::PauseDeviceActivity()
{
    if (Schema::SEP* const sep = Sep(); sep != nullptr && !behindArrayController) {
        CSMIPauseResumeActivity(true)(*sep);
    }
}

void SEPFlashThreadable::ResumeDeviceActivity()
{
    if (Schema::SEP* const sep = Sep(); sep != nullptr && !behindArrayController) {
        CSMIPauseResumeActivity(false)(*sep);
    }
}

void SEPFlashThreadable::PublishUniqueId()
{
    std::string const uniqueId = device ? device->getValueFor(Interface::MIRTMod::Device::ATTR_NAME_UNIQUE_ID) : "";
    if (!uniqueId.empty()) {
        result.Receive(Core::Attribute(Interface::MIRTMod::Device::ATTR_NAME_UNIQUE_ID, Core::AttributeValue(uniqueId)));
    }
}

void Mode7SEPFlashThreadable::Flash()
{
    chunkedFlash(*this, FlashSESFirmware::DOWNLOAD_OFFSETS_SAVE_AND_ACTIVATE, MODE_7_CHUNK, Sep());
    PublishUniqueId();
}

ModeESEPFlashThreadable::ModeESEPFlashThreadable(Common::shared_ptr<Core::Device> device_, std::string productId_,
                                                 std::uint8_t const* image_, std::uint32_t imageSize_,
                                                 bool behindArrayController_, std::uint32_t chunkSize_)
    : SEPFlashThreadable(std::move(device_), std::move(productId_), image_, imageSize_, behindArrayController_),
      chunkSize(chunkSize_)
{
}

void ModeESEPFlashThreadable::Flash()
{
    chunkedFlash(*this, FlashSESFirmware::DOWNLOAD_OFFSETS_SAVE_AND_DEFER, chunkSize, Sep());
    PublishUniqueId();
}

ModeEFSEPFlashThreadable::ModeEFSEPFlashThreadable(Common::shared_ptr<Core::Device> device_, std::string productId_,
                                                   std::uint8_t const* image_, std::uint32_t imageSize_,
                                                   bool behindArrayController_)
    : SEPFlashThreadable(device_, productId_, image_, imageSize_, behindArrayController_),
      identity(device_, productId_, behindArrayController_)
{
}

void ModeEFSEPFlashThreadable::operator()()
{
    PauseDeviceActivity();
    Flash();
}

std::string ModeEFSEPFlashThreadable::Location() const
{
    ::Flash::SEPLocation const& location = identity.location();
    char box[8];
    std::snprintf(box, sizeof box, "%u", static_cast<unsigned>(location.box != 0 ? location.box : location.alternateBox));
    return (location.port.empty() ? location.alternatePort : location.port) + ":" + box;
}

void ModeEFSEPFlashThreadable::Flash()
{
    FlashSESFirmware::EnFlashType const type = isRawImageProduct(productId)
                                                   ? FlashSESFirmware::DOWNLOAD_OFFSETS_SAVE_AND_DEFER
                                                   : FlashSESFirmware::SRECORD_OFFSETS_SAVE_AND_DEFER;
    std::string const location = Location();
    Schema::SEP* const sep = Sep();
    unsigned const index = sep != nullptr ? sep->bmicIndex() : 0u;
    FlashSESFirmware command(type, const_cast<std::uint8_t*>(image), imageSize, MODE_EF_CHUNK, 0);
    Common::DebugLogger::Log(LOG_PROGRESS, "Flash started (Mode E) : SEP at %s (%u)", location.c_str(), index);
    if (sep != nullptr) {
        DeviceCommandReturn::executeCommand(command, *sep, result);
    } else {
        result = Core::OperationReturn(Result::ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE);
    }
    Common::DebugLogger::Log(LOG_PROGRESS, "Flash finished (Mode E) : SEP at %s (%u)", location.c_str(), index);
    if (isFlashError(result)) {
        char additional[16];
        std::snprintf(additional, sizeof additional, "%u", static_cast<unsigned>(command.addtionalStatus()));
        result.Receive(Core::Attribute(Interface::FlashMod::OperationReturn::ATTR_NAME_ADDITIONAL_STATUS,
                                       Core::AttributeValue(std::string(additional))));
        Common::DebugLogger::Log(LOG_PROGRESS, "ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR");
    }
    if (result) {
        Common::DebugLogger::Log(LOG_PROGRESS, "Flash succeeded (Mode E) : SEP at %s (%u)", location.c_str(), index);
    } else {
        PublishUniqueId();
        Common::DebugLogger::Log(LOG_PROGRESS, "Flash failed (Mode E) : SEP at %s (%u)", location.c_str(), index);
    }
}

void ModeEFSEPFlashThreadable::Reset()
{
    if (!result && !isFlashError(result)) {
        return;
    }
    Schema::SEP* const sep = Sep();
    if (sep == nullptr) {
        return;
    }
    std::string const location = Location();
    unsigned const index = sep->bmicIndex();
    Core::OperationReturn reset;
    FlashSESFirmware command(FlashSESFirmware::ACTIVATE_DEFERRED, nullptr, 0, MODE_EF_CHUNK, 0);
    Common::DebugLogger::Log(LOG_PROGRESS, "Resetting SEP (Mode F) : SEP at %s (%u)", location.c_str(), index);
    DeviceCommandReturn::executeCommand(command, *sep, reset);
    if (result) {
        result = reset;
        PublishUniqueId();
    }
    Common::DebugLogger::Log(LOG_PROGRESS,
                             reset ? "Reset succeeded (Mode F) : SEP at %s (%u)" : "Reset failed (Mode F) : SEP at %s (%u)",
                             location.c_str(), index);
}

bool ModeEFSEPFlashThreadable::Ping()
{
    if (!result && !isFlashError(result)) {
        return false;
    }
    return identity.Ping();
}
