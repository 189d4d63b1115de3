#include "flash/download/DeviceFlashVisit.h"

#include <limits>

#include "command/sending/DeviceCommandReturn.h"
#include "common/streams/DebugLogger.h"
#include "core/MIRTModVocabulary.h"
#include "core/attributes/AttributePublisher.h"

namespace Flash {

namespace {

namespace Result = Interface::MIRTMod::OperationReturn;

constexpr std::uint64_t LARGEST = std::numeric_limits<std::uint64_t>::max();

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

std::uint64_t ReadFlashNumber(std::string const& text)
{
    std::string::size_type i = 0;
    while (i < text.size() && isBlank(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    std::uint64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        unsigned const digit = static_cast<unsigned>(text[i] - '0');
        if (value > (LARGEST - digit) / 10) {
            return LARGEST;
        }
        value = value * 10 + digit;
    }
    return negative && value != 0 ? LARGEST : value;
}

unsigned LoggedNumber(std::uint64_t value)
{
    return value > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<unsigned>(value);
}

std::uint64_t FlashNumberArgument(Core::DeviceOperation const& operation, char const* name, std::uint64_t missing)
{
    return operation.hasArgument(name) ? ReadFlashNumber(operation.getArgValue(name)) : missing;
}

bool RefuseArgument(char const* argument, Core::OperationReturn& result)
{
    result = Core::OperationReturn(Result::ATTR_VALUE_STATUS_ARGUMENT_INVALID);
    DeviceCommandReturn::ArgumentProblem(Result::ATTR_VALUE_STATUS_ARGUMENT_INVALID, argument, result);
    return false;
}

bool ReadTransferSize(Core::DeviceOperation const& operation, char const* name, std::uint32_t missing,
                      std::uint32_t& size, Core::OperationReturn& result)
{
    std::uint64_t const value = FlashNumberArgument(operation, name, missing);
    if (value == 0 || value > MAXIMUM_PIECE_SIZE) {
        return RefuseArgument(name, result);
    }
    size = static_cast<std::uint32_t>(value);
    return true;
}

void LogFlashOutcome(Core::OperationReturn const& result)
{
    Common::DebugLogger::Log(2, result ? "Flash succeeded" : "Flash failed");
}

void CopyUniqueId(Core::Device const& device, Core::OperationReturn& result)
{
    char const* const name = Interface::MIRTMod::Device::ATTR_NAME_UNIQUE_ID;
    std::string const id = device.getValueFor(name);
    if (!id.empty()) {
        Core::AttributePublisher::Publish(result, Core::Attribute(name, Core::AttributeValue(id)));
    }
}

} // namespace Flash
