#include "flash/backplane/ReadNVRAM.h"

#include <cerrno>
#include <cstdio>
#include <vector>

#include "command/sending/DeviceCommandReturn.h"
#include "core/MIRTModVocabulary.h"
#include "core/operations/Filter.h"
#include "flash/FlashModVocabulary.h"
#include "flash/backplane/BackplaneNVRAM.h"
#include "flash/download/FlashCapability.h"
#include "sysmod/Platform.h"

namespace Operations {

namespace {

namespace NVRAMNames = Interface::FlashMod::NVRAM;
namespace Result = Interface::MIRTMod::OperationReturn;
namespace Caps = Interface::MIRTMod::Capability;
namespace NVRAM = ::Flash::BackplaneNVRAM;

class ReadNVRAMFilter : public Core::Filter {
public:
    Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device> device) const override
    {
        return NVRAM::Availability(device, false, true, false);
    }
};

// Writes `data` as the whole file `path`; 0, else the error number.
int writeFile(std::string const& path, std::vector<std::uint8_t> const& data)
{
    errno = 0;
    std::FILE* const file = Core::SysMod::Platform::Current().OpenStream(path, "wb");
    if (file == nullptr) {
        return errno != 0 ? errno : EIO;
    }
    std::size_t const written = std::fwrite(data.data(), 1, data.size(), file);
    int error = written == data.size() ? 0 : (errno != 0 ? errno : EIO);
    if (std::fclose(file) != 0 && error == 0) {
        error = errno != 0 ? errno : EIO;
    }
    return error;
}

} // namespace

ReadNVRAM::ReadNVRAM() : Core::DeviceOperation(TYPE_MODIFIER_DEFAULT) {}

Core::OperationReturn ReadNVRAM::visit(Schema::ArrayController& controller)
{
    Core::OperationReturn result;
    bool complete = true;
    for (char const* name : {NVRAMNames::ATTR_NAME_OUTPUT_FILE_NAME, NVRAMNames::ATTR_NAME_BMIC_I2C_ID}) {
        if (!hasArgument(name)) {
            DeviceCommandReturn::ArgumentProblem(Result::ATTR_VALUE_STATUS_ARGUMENT_MISSING, name, result);
            complete = false;
        }
    }
    std::uint8_t id = 0;
    if (!complete || !NVRAM::ReadI2CId(*this, controller, id, result)) {
        return result;
    }
    std::vector<std::uint8_t> contents;
    if (!NVRAM::Read(controller, id, NVRAM::NVRAM_SIZE, NVRAM::NVRAM_SIZE, contents, result)) {
        return result;
    }
    contents.resize(NVRAM::NVRAM_SIZE);
    if (int const error = writeFile(getArgValue(NVRAMNames::ATTR_NAME_OUTPUT_FILE_NAME), contents); error != 0) {
        result = Core::OperationReturn(Result::ATTR_VALUE_STATUS_FAILURE);
        Core::AttributePublisher::Publish(
            result, Core::Attribute(Result::ATTR_NAME_OPERATION_FAILURE_REASON_ERRNO, Core::AttributeValue(error)));
    }
    return result;
}

Common::shared_ptr<Core::Capability> ReadNVRAM::getCapabilityPtr(Common::shared_ptr<Core::Device> device)
{
    auto* const controller = dynamic_cast<Schema::ArrayController*>(device.get());
    std::vector<std::uint8_t> const ids =
        controller != nullptr ? NVRAM::OfferedI2CIds(*controller, false) : std::vector<std::uint8_t>();
    if (ids.empty()) {
        return NVRAM::NotFoundCapability();
    }
    ::Flash::CapabilityPtr const root(new Core::Capability());
    root->Subscribe(::Flash::NewSingleInstanceClass(NVRAMNames::ATTR_NAME_OUTPUT_FILE_NAME,
                                                    Caps::ATTR_VALUE_INSTANCE_TYPE_STRING,
                                                    Caps::ATTR_VALUE_INSTANCE_RANGE_OPEN, Core::AttributeValue(""), true));
    root->Subscribe(NVRAM::I2CIdClass(ids));
    return root;
}

std::string ReadNVRAM::nameImpl() const
{
    return NVRAMNames::OPERATION_READ_NVRAM;
}

int ReadNVRAM::eTypeImpl() const
{
    return OPERATION_TYPE_WRITE;
}

Common::shared_ptr<Core::Filter> ReadNVRAM::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new ReadNVRAMFilter());
}

} // namespace Operations
