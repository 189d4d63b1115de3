#include "flash/sep/WriteFlashSESFirmware.h"

#include <cstdio>
#include <optional>

#include "command/firmware/FlashSESFirmware.h"
#include "command/sending/DeviceCommandReturn.h"
#include "common/streams/DebugLogger.h"
#include "common/text/Conversion.h"
#include "core/MIRTModVocabulary.h"
#include "core/operations/Filter.h"
#include "flash/FlashModVocabulary.h"
#include "flash/FlashProgressLog.h"
#include "flash/download/DeviceFlashVisit.h"
#include "flash/download/FlashCapability.h"
#include "flash/download/ImageArguments.h"
#include "flash/download/StorageSystemOf.h"
#include "flash/sep/ControllerFirmwareRules.h"
#include "flash/sep/SESPinger.h"
#include "storage/devices/DeviceFinders.h"
#include "storage/filters/FilterControllerStatus.h"
#include "storage/filters/FilterOFAStatus.h"
#include "storage/vocabulary/HostBusAdapterVocabulary.h"
#include "storage/vocabulary/SEPVocabulary.h"
#include "storage/vocabulary/UnavailableOperationReasonVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerDiscoveryVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "sysmod/Platform.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace SepNames = Interface::FlashMod::SEP;
namespace Result = Interface::MIRTMod::OperationReturn;
namespace Caps = Interface::MIRTMod::Capability;
namespace MIRTReason = Interface::MIRTMod::UnavailableOperationReason;
namespace StorageReason = Interface::StorageMod::UnavailableOperationReason;


enum Mode : std::uint8_t {
    VENDOR_SPECIFIC = 1,
    SAVE_AND_ACTIVATE = 5,
    OFFSETS_SAVE_AND_ACTIVATE = 7,
    OFFSETS_SAVE_AND_DEFER = 14,
    ACTIVATE_DEFERRED = 15,
    DEFER_THEN_ACTIVATE = 239,
};

constexpr std::uint8_t OFFERED_MODES[] = {VENDOR_SPECIFIC, SAVE_AND_ACTIVATE, OFFSETS_SAVE_AND_ACTIVATE,
                                          OFFSETS_SAVE_AND_DEFER, DEFER_THEN_ACTIVATE, ACTIVATE_DEFERRED};

bool segmented(std::uint8_t mode)
{
    return mode == VENDOR_SPECIFIC || mode == OFFSETS_SAVE_AND_ACTIVATE || mode == OFFSETS_SAVE_AND_DEFER ||
           mode == DEFER_THEN_ACTIVATE;
}


// The largest transfer the driver of the controller above the device takes.
std::uint32_t getMaxPlatformTransferSize(Common::shared_ptr<Core::Device> device)
{
    Common::shared_ptr<Core::Device> const controller = arrayControllerFinder(device);
    if (controller && (controller->hasAttributeAndIs(AC::ATTR_NAME_DRIVER_NAME, "archba.sys") ||
                       controller->hasAttributeAndIs(AC::ATTR_NAME_DRIVER_NAME, "aacraid"))) {
        return 0x3F000;
    }
    return 0xFFFFFF;
}

std::string decimal(std::uint32_t value)
{
    char text[21];
    std::snprintf(text, sizeof text, "%u", value);
    return text;
}

class WriteFlashSESFirmwareFilter : public Core::Filter {
public:
    Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device> device) const override
    {
        Core::FilterReturn answer;
        Flash::StorageSystemOf const owner(device);
        if (owner.unreachable()) {
            answer = MIRTReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE;
            return answer;
        }
        if (owner.hba) {
            if (!owner.storageSystem->hasAttributeAndIs(Interface::StorageMod::HostBusAdapter::ATTR_NAME_ADAPTER_TYPE,
                                                        Interface::StorageMod::HostBusAdapter::ATTR_VALUE_ADAPTER_TYPE_CSMI_HBA)) {
                answer = MIRTReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE;
            }
            return answer;
        }
        if (owner.storageSystem == owner.controller) {
            answer = FilterOFAStatus(1).applyImpl(owner.controller);
            if (answer.isAllowed()) {
                answer = FilterControllerStatus().applyImpl(owner.controller);
            }
        }
        if (answer.isAllowed() &&
            device->hasAttributeAndIs(Interface::MIRTMod::Device::ATTR_NAME_TYPE,
                                      Interface::StorageMod::SEP::ATTR_VALUE_TYPE_SEP) &&
            !Flash::PassesControllerFirmwareRules(*owner.controller, Flash::SEPFlashFirmwareRules())) {
            answer = StorageReason::ATTR_VALUE_UNAVAILABLE_REASON_REQUIRE_CONTROLLER_FIRMWARE_UPGRADE;
        }
        return answer;
    }
};

// Behind an array controller: waits for the SEP to answer again after its
// firmware restarted it. Sleeps go through the platform.
void waitForSEP(SESPinger const& pinger)
{
    Core::SysMod::Platform& platform = Core::SysMod::Platform::Current();
    Common::DebugLogger::Log(LOG_PROGRESS, "Waiting for device (max %d seconds)", 375);
    platform.Sleep(WriteFlashSESFirmware::SETTLE_MILLISECONDS);
    for (unsigned ping = 1; ping <= WriteFlashSESFirmware::MAXIMUM_PINGS; ++ping) {
        platform.Sleep(WriteFlashSESFirmware::PING_INTERVAL_MILLISECONDS);
        if (pinger.Ping()) {
            return;
        }
    }
    Common::DebugLogger::Log(LOG_PROGRESS, "WARNING: Device did not answer ping after 375 seconds!");
}

} // namespace

WriteFlashSESFirmware::WriteFlashSESFirmware() : Core::DeviceOperation(TYPE_MODIFIER_DEFAULT) {}

Core::OperationReturn WriteFlashSESFirmware::visit(Schema::SEP& sep)
{
    Core::OperationReturn result;
    if (!hasArgument(SepNames::ATTR_NAME_SCSI_WRITE_BUFFER_MODE)) {
        DeviceCommandReturn::ArgumentProblem(Result::ATTR_VALUE_STATUS_ARGUMENT_MISSING,
                                             SepNames::ATTR_NAME_SCSI_WRITE_BUFFER_MODE, result);
    }
    std::uint8_t const mode = Conversion::toNumber<std::uint8_t>(getArgValue(SepNames::ATTR_NAME_SCSI_WRITE_BUFFER_MODE));
    if (mode != ACTIVATE_DEFERRED) {
        ::Flash::RecordMissingImageArguments(*this, result);
    }
    // The identity is recorded before anything is downloaded.
    SESPinger const pinger(sep.getDevicePtr());
    if (!result) {
        return result;
    }

    ::Flash::ImageView image;
    std::uint32_t transferSize = DEFAULT_TRANSFER_SIZE;
    if (mode != ACTIVATE_DEFERRED) {
        if (!::Flash::ReadImageArguments(*this, MAXIMUM_TRANSFER, image, result)) {
            return result;
        }
        if (segmented(mode) && !::Flash::ReadTransferSize(*this, SepNames::ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE,
                                                          DEFAULT_TRANSFER_SIZE, transferSize, result)) {
            return result;
        }
    }
    if (!segmented(mode) && hasArgument(SepNames::ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE)) {
        // Not used by the mode; shown as given.
        transferSize = Conversion::toNumber<std::uint32_t>(getArgValue(SepNames::ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE));
    }
    std::uint8_t const bufferId = Conversion::toNumber<std::uint8_t>(getArgValue(SepNames::ATTR_NAME_SCSI_WRITE_BUFFER_ID));

    Common::DebugLogger::Log(LOG_PROGRESS, "Flash started SCSI WRITE BUFFER - mode:0x%02X,ts:%d", mode,
                             static_cast<int>(transferSize));
    auto* const data = const_cast<std::uint8_t*>(image.data);
    auto const length = static_cast<std::uint32_t>(image.size);
    auto download = [&](FlashSESFirmware::EnFlashType type) {
        FlashSESFirmware command(type, data, length, transferSize, bufferId);
        DeviceCommandReturn::executeCommand(command, sep, result);
        return command.addtionalStatus();
    };
    auto activate = [&] {
        FlashSESFirmware command(FlashSESFirmware::ACTIVATE_DEFERRED, nullptr, 0, 0, 0);
        DeviceCommandReturn::executeCommand(command, sep, result);
    };
    switch (mode) {
    case VENDOR_SPECIFIC:
    case SAVE_AND_ACTIVATE:
    case OFFSETS_SAVE_AND_ACTIVATE:
    case OFFSETS_SAVE_AND_DEFER:
        download(static_cast<FlashSESFirmware::EnFlashType>(mode));
        break;
    case ACTIVATE_DEFERRED:
        activate();
        break;
    case DEFER_THEN_ACTIVATE: {
        std::uint32_t const additional = download(FlashSESFirmware::DOWNLOAD_OFFSETS_SAVE_AND_DEFER);
        if (result.getValueFor(Result::ATTR_NAME_STATUS) ==
            Interface::FlashMod::OperationReturn::ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR) {
            result.Receive(Core::Attribute(Interface::FlashMod::OperationReturn::ATTR_NAME_ADDITIONAL_STATUS,
                                           Core::AttributeValue(decimal(additional))));
            Common::DebugLogger::Log(LOG_PROGRESS, "ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR");
        }
        if (result) {
            activate();
        }
        break;
    }
    default:
        result = Core::OperationReturn(Result::ATTR_VALUE_STATUS_ARGUMENT_INVALID);
        break;
    }

    // Only a SEP with an array controller to ask is waited for: behind an
    // adapter, or with no controller to reach, no ping could answer.
    if (result && pinger.behindArrayController()) {
        waitForSEP(pinger);
    }
    Common::DebugLogger::Log(LOG_PROGRESS, result ? "Flash succeeded" : "Flash failed");
    std::string const uniqueId = sep.getValueFor(Interface::MIRTMod::Device::ATTR_NAME_UNIQUE_ID);
    if (!uniqueId.empty()) {
        result.Receive(Core::Attribute(Interface::MIRTMod::Device::ATTR_NAME_UNIQUE_ID, Core::AttributeValue(uniqueId)));
    }
    return result;
}

Common::shared_ptr<Core::Capability> WriteFlashSESFirmware::getTransferSizeCapabilityPtr(
    Common::shared_ptr<Core::Device> device)
{
    ::Flash::CapabilityPtr const transfer = ::Flash::NewCapabilityClass(
        SepNames::ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE, Caps::ATTR_VALUE_INSTANCE_TYPE_NUMERIC, Caps::ATTR_VALUE_INSTANCE_RANGE_OPEN);
    transfer->Receive(Core::Attribute(Caps::ATTR_NAME_MAXIMUM_VALUE,
                                      Core::AttributeValue(decimal(getMaxPlatformTransferSize(device)))));
    transfer->Subscribe(::Flash::NewCapabilityInstance(Core::AttributeValue(DEFAULT_TRANSFER_SIZE), true, true));
    return transfer;
}

Common::shared_ptr<Core::Capability> WriteFlashSESFirmware::getCapabilityPtr(Common::shared_ptr<Core::Device> device)
{
    ::Flash::CapabilityPtr const root(new Core::Capability());
    ::Flash::CapabilityPtr const bufferId = ::Flash::NewCapabilityClass(
        SepNames::ATTR_NAME_SCSI_WRITE_BUFFER_ID, Caps::ATTR_VALUE_INSTANCE_TYPE_NUMERIC, Caps::ATTR_VALUE_INSTANCE_RANGE_OPEN);
    bufferId->Receive(Core::Attribute(Caps::ATTR_NAME_MAXIMUM_VALUE, Core::AttributeValue(std::string("255"))));
    bufferId->Subscribe(::Flash::NewCapabilityInstance(Core::AttributeValue(std::uint8_t{0}), true, true));
    root->Subscribe(bufferId);

    ::Flash::CapabilityPtr const modes = ::Flash::NewCapabilityClass(
        SepNames::ATTR_NAME_SCSI_WRITE_BUFFER_MODE, Caps::ATTR_VALUE_INSTANCE_TYPE_STRING, Caps::ATTR_VALUE_INSTANCE_RANGE_CLOSED);
    root->Subscribe(modes);
    ::Flash::CapabilityPtr const address =
        ::Flash::NewSingleInstanceClass(SepNames::ATTR_NAME_BUFFER_ADDRESS, Caps::ATTR_VALUE_INSTANCE_TYPE_NUMERIC,
                                        Caps::ATTR_VALUE_INSTANCE_RANGE_OPEN, Core::AttributeValue(""));
    for (std::uint8_t const mode : OFFERED_MODES) {
        ::Flash::CapabilityPtr const instance = ::Flash::NewCapabilityInstance(Core::AttributeValue(mode));
        modes->Subscribe(instance);
        if (mode == ACTIVATE_DEFERRED) {
            continue;
        }
        if (segmented(mode)) {
            instance->Subscribe(getTransferSizeCapabilityPtr(device));
        }
        instance->Subscribe(address);
        ::Flash::CapabilityPtr const size =
            ::Flash::NewSingleInstanceClass(SepNames::ATTR_NAME_BUFFER_SIZE, Caps::ATTR_VALUE_INSTANCE_TYPE_NUMERIC,
                                            Caps::ATTR_VALUE_INSTANCE_RANGE_OPEN, Core::AttributeValue(""));
        size->Receive(Core::Attribute(
            Caps::ATTR_NAME_MAXIMUM_VALUE,
            Core::AttributeValue(decimal(mode == SAVE_AND_ACTIVATE ? getMaxPlatformTransferSize(device) : 0xFFFFFFFFu))));
        instance->Subscribe(size);
    }
    return root;
}

std::string WriteFlashSESFirmware::nameImpl() const
{
    return SepNames::OPERATION_WRITE_FLASH_SES_FIRMWARE;
}

int WriteFlashSESFirmware::eTypeImpl() const
{
    return OPERATION_TYPE_WRITE;
}

Common::shared_ptr<Core::Filter> WriteFlashSESFirmware::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteFlashSESFirmwareFilter());
}

} // namespace Operations
