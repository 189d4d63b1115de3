#include "flash/backplane/WriteFlashNVRAM.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "command/sending/DeviceCommandReturn.h"
#include "common/streams/DebugLogger.h"
#include "core/MIRTModVocabulary.h"
#include "core/operations/Filter.h"
#include "flash/FlashModVocabulary.h"
#include "flash/backplane/BackplaneNVRAM.h"
#include "flash/download/FlashCapability.h"
#include "flash/download/ImageArguments.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/controller/ControllerModelVocabulary.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace NVRAMNames = Interface::FlashMod::NVRAM;
namespace Result = Interface::MIRTMod::OperationReturn;
namespace Caps = Interface::MIRTMod::Capability;
namespace NVRAM = ::Flash::BackplaneNVRAM;

class WriteFlashNVRAMFilter : public Core::Filter {
public:
    Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device> device) const override
    {
        return NVRAM::Availability(device, true, false, true);
    }
};

} // namespace

WriteFlashNVRAM::WriteFlashNVRAM() : Core::DeviceOperation(TYPE_MODIFIER_DEFAULT) {}

Core::OperationReturn WriteFlashNVRAM::visit(Schema::ArrayController& controller)
{
    Core::OperationReturn result;
    bool const complete = ::Flash::RecordMissingImageArguments(*this, result);
    if (!hasArgument(NVRAMNames::ATTR_NAME_BMIC_I2C_ID)) {
        DeviceCommandReturn::ArgumentProblem(Result::ATTR_VALUE_STATUS_ARGUMENT_MISSING, NVRAMNames::ATTR_NAME_BMIC_I2C_ID,
                                             result);
        return result;
    }
    std::uint8_t id = 0;
    bool const idValid = NVRAM::ReadI2CId(*this, controller, id, result);
    ::Flash::ImageView image;
    if (!complete || !idValid || !::Flash::ReadImageArguments(*this, ::Flash::MAXIMUM_SINGLE_COMMAND_IMAGE, image, result)) {
        return result;
    }
    if (id == 8 && !NVRAM::FamilyIs(controller, {AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_PLINDOR,
                                                 AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GRUNVEL,
                                                 AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_OEM1})) {
        return Core::OperationReturn(Result::ATTR_VALUE_STATUS_ARGUMENT_INVALID);
    }
    auto const size = static_cast<std::uint32_t>(image.size);
    Common::DebugLogger::Log(2, "Flashing NVRAM with I2C ID of %u", unsigned(id));
    if (!NVRAM::Write(controller, id, image.data, size, result)) {
        Common::DebugLogger::Log(2, "Failed to flash NVRAM");
        return result;
    }
    std::vector<std::uint8_t> readBack;
    if (!NVRAM::Read(controller, id, size, std::max(size, NVRAM::NVRAM_SIZE), readBack, result)) {
        Common::DebugLogger::Log(2, "Failed to verify (read back) NVRAM flash");
        return result;
    }
    // Only what the image and the NVRAM both hold can be compared.
    std::size_t const compared = std::min<std::size_t>(size, NVRAM::NVRAM_SIZE);
    if (readBack.size() >= compared && std::memcmp(readBack.data(), image.data, compared) == 0) {
        Common::DebugLogger::Log(2, "NVRAM Flash verified");
    } else {
        Common::DebugLogger::Log(2, "NVRAM Flash verification failed (data mismatch)");
        result = Core::OperationReturn(Result::ATTR_VALUE_STATUS_FAILURE);
    }
    return result;
}

Common::shared_ptr<Core::Capability> WriteFlashNVRAM::getCapabilityPtr(Common::shared_ptr<Core::Device> device)
{
    auto* const controller = dynamic_cast<Schema::ArrayController*>(device.get());
    std::vector<std::uint8_t> const ids =
        controller != nullptr ? NVRAM::OfferedI2CIds(*controller, true) : std::vector<std::uint8_t>();
    if (ids.empty()) {
        return NVRAM::NotFoundCapability();
    }
    ::Flash::CapabilityPtr const root(new Core::Capability());
    for (char const* name : {NVRAMNames::ATTR_NAME_BUFFER_ADDRESS, NVRAMNames::ATTR_NAME_BUFFER_SIZE}) {
        root->Subscribe(::Flash::NewSingleInstanceClass(name, Caps::ATTR_VALUE_INSTANCE_TYPE_NUMERIC,
                                                        Caps::ATTR_VALUE_INSTANCE_RANGE_OPEN, Core::AttributeValue(0)));
    }
    root->Subscribe(NVRAM::I2CIdClass(ids));
    return root;
}

std::string WriteFlashNVRAM::nameImpl() const
{
    return NVRAMNames::OPERATION_WRITE_FLASH_NVRAM;
}

int WriteFlashNVRAM::eTypeImpl() const
{
    return OPERATION_TYPE_WRITE;
}

Common::shared_ptr<Core::Filter> WriteFlashNVRAM::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteFlashNVRAMFilter());
}

} // namespace Operations
