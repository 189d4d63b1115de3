#include "flash/backplane/BackplaneNVRAM.h"

#include <cstdlib>
#include <string>

#include "command/controller/SenseControllerCommand.h"
#include "command/controller/SetControllerCommand.h"
#include "command/sending/DeviceCommandReturn.h"
#include "core/MIRTModVocabulary.h"
#include "flash/FlashModVocabulary.h"
#include "flash/download/FlashCapability.h"
#include "flash/download/ImageArguments.h"
#include "storage/filters/FilterControllerStatus.h"
#include "storage/filters/FilterOFAStatus.h"
#include "storage/vocabulary/UnavailableOperationReasonVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/controller/ControllerModelVocabulary.h"

namespace Flash::BackplaneNVRAM {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace NVRAMNames = Interface::FlashMod::NVRAM;
namespace Reason = Interface::FlashMod::UnavailableOperationReason;
namespace Result = Interface::MIRTMod::OperationReturn;
namespace Caps = Interface::MIRTMod::Capability;

// Whether the bus-parameters read of `parameter` succeeds and reports bays.
bool reportsBays(Schema::ArrayController& controller, std::uint32_t parameter)
{
    SenseControllerCommand<SenseBusParametersTrait> sense(parameter);
    return sense(controller) && sense.buffer()->bBayCount != 0;
}

// The id the request addresses, in CDB byte 2; `extra` fills byte 3.
std::uint32_t requestParameter(std::uint8_t id, std::uint8_t extra)
{
    return std::uint32_t(id) << 24 | std::uint32_t(extra) << 16;
}

} // namespace

bool FamilyIs(Core::Device const& controller, std::initializer_list<char const*> families)
{
    for (char const* family : families) {
        if (controller.hasAttributeAndIs(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, family)) {
            return true;
        }
    }
    return false;
}

std::vector<std::uint8_t> OfferedI2CIds(Schema::ArrayController& controller, bool offerId8)
{
    std::vector<std::uint8_t> ids;
    if (FamilyIs(controller, {AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_OBRANTE,
                              AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GRUNVEL,
                              AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_OEM1})) {
        ids.push_back(1);
    }
    for (std::uint32_t parameter : {0u, 1u}) {
        if (reportsBays(controller, parameter)) {
            ids.push_back(static_cast<std::uint8_t>(parameter + 4));
        }
    }
    if (offerId8 && FamilyIs(controller, {AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_PLINDOR,
                                          AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GRUNVEL,
                                          AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_OEM1})) {
        ids.push_back(8);
    }
    return ids;
}

Common::shared_ptr<Core::Capability> I2CIdClass(std::vector<std::uint8_t> const& ids)
{
    CapabilityPtr const idClass =
        NewCapabilityClass(NVRAMNames::ATTR_NAME_BMIC_I2C_ID, Caps::ATTR_VALUE_INSTANCE_TYPE_STRING,
                           Caps::ATTR_VALUE_INSTANCE_RANGE_CLOSED);
    for (std::uint8_t const id : ids) {
        idClass->Subscribe(NewCapabilityInstance(Core::AttributeValue(static_cast<int>(id))));
    }
    return idClass;
}

Common::shared_ptr<Core::Capability> NotFoundCapability()
{
    CapabilityPtr const root(new Core::Capability());
    Core::AttributePublisher::Publish(*root, Core::Attribute(Interface::MIRTMod::UnavailableOperationReason::ATTR_NAME_UNAVAILABLE_REASON,
                                                             Reason::ATTR_VALUE_UNAVAILABLE_REASON_NVRAM_NOT_FOUND));
    return root;
}

Core::FilterReturn Availability(Common::shared_ptr<Core::Device> const& device, bool strictActivation,
                                bool minimumFirmware, bool offerId8)
{
    Core::FilterReturn answer = FilterControllerStatus().applyImpl(device);
    if (answer.isAllowed()) {
        answer = FilterOFAStatus(strictActivation ? 1 : 0).applyImpl(device);
    }
    auto* const controller = dynamic_cast<Schema::ArrayController*>(device.get());
    if (!answer.isAllowed() || controller == nullptr) {
        return answer;
    }
    if (!FamilyIs(*controller, {AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_FLENDRO,
                                AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_MARNOX,
                                AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_PLINDOR,
                                AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_OEM1,
                                AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GRUNVEL,
                                AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_OBRANTE})) {
        answer = Reason::ATTR_VALUE_UNAVAILABLE_REASON_OPERATION_NOT_SUPPORTED;
        return answer;
    }
    if (minimumFirmware && controller->hasAttribute(AC::ATTR_NAME_FIRMWARE_VERSION)) {
        // The leading number of the version text; none reads 0.
        std::string const version = controller->getValueFor(AC::ATTR_NAME_FIRMWARE_VERSION);
        if (std::strtof(version.c_str(), nullptr) < 0.02f) {
            answer = Interface::StorageMod::UnavailableOperationReason::
                ATTR_VALUE_UNAVAILABLE_REASON_REQUIRE_CONTROLLER_FIRMWARE_UPGRADE;
            return answer;
        }
    }
    if (OfferedI2CIds(*controller, offerId8).empty()) {
        answer = Reason::ATTR_VALUE_UNAVAILABLE_REASON_NVRAM_NOT_FOUND;
    }
    return answer;
}

bool ReadI2CId(Core::DeviceOperation const& operation, Schema::ArrayController const& controller, std::uint8_t& id,
               Core::OperationReturn& result)
{
    std::uint64_t value = 0;
    bool const valid =
        ReadDecimalNumber(operation.getArgValue(NVRAMNames::ATTR_NAME_BMIC_I2C_ID), 0xFF, value) &&
        (value != 1 || FamilyIs(controller, {AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_OBRANTE,
                                             AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GRUNVEL,
                                             AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_OEM1}));
    if (!valid) {
        DeviceCommandReturn::ArgumentProblem(Result::ATTR_VALUE_STATUS_ARGUMENT_INVALID, NVRAMNames::ATTR_NAME_BMIC_I2C_ID,
                                             result);
        return false;
    }
    id = static_cast<std::uint8_t>(value);
    return true;
}

bool Write(Schema::ArrayController& controller, std::uint8_t id, std::uint8_t const* data, std::uint32_t size,
           Core::OperationReturn& result)
{
    SetControllerCommand<NVRAMPassThroughTrait> command(data, size, requestParameter(id, 0x01), 0, size);
    return DeviceCommandReturn::executeCommand(command, controller, result);
}

bool Read(Schema::ArrayController& controller, std::uint8_t id, std::uint32_t length, std::uint32_t bufferSize,
          std::vector<std::uint8_t>& data, Core::OperationReturn& result)
{
    SenseControllerCommand<NVRAMPassThroughTrait> command(requestParameter(id, 0x00), 0, length);
    if (bufferSize > NVRAM_SIZE) {
        command.buffer() = SenseControllerCommand<NVRAMPassThroughTrait>::Buffer(bufferSize);
    }
    if (!DeviceCommandReturn::executeCommand(command, controller, result)) {
        return false;
    }
    auto const* bytes = reinterpret_cast<std::uint8_t const*>(command.buffer().get());
    data.assign(bytes, bytes + command.buffer().byteSize());
    return true;
}

} // namespace Flash::BackplaneNVRAM
