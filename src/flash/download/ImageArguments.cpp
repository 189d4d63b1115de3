#include "flash/download/ImageArguments.h"

#include <limits>
#include <string>

#include "command/sending/DeviceCommandReturn.h"
#include "core/MIRTModVocabulary.h"
#include "flash/FlashModVocabulary.h"

namespace Flash {

namespace {

namespace Names = Interface::FlashMod::ArrayController;
namespace Result = Interface::MIRTMod::OperationReturn;

// A decimal number of digits only (no sign, no blanks), within 64 bits.
bool readDecimal(std::string const& text, std::uint64_t& value)
{
    if (text.empty()) {
        return false;
    }
    std::uint64_t number = 0;
    for (char const c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        unsigned const digit = static_cast<unsigned>(c - '0');
        if (number > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) {
            return false;
        }
        number = number * 10 + digit;
    }
    value = number;
    return true;
}

bool refuse(char const* argument, Core::OperationReturn& result)
{
    result = Core::OperationReturn(Result::ATTR_VALUE_STATUS_ARGUMENT_INVALID);
    DeviceCommandReturn::ArgumentProblem(Result::ATTR_VALUE_STATUS_ARGUMENT_INVALID, argument, result);
    return false;
}

} // namespace

bool ReadDecimalNumber(std::string const& text, std::uint64_t maximum, std::uint64_t& value)
{
    std::uint64_t number = 0;
    if (!readDecimal(text, number) || number > maximum) {
        return false;
    }
    value = number;
    return true;
}

bool HasImageArguments(Core::DeviceOperation const& operation)
{
    return operation.hasArgument(Names::ATTR_NAME_BUFFER_ADDRESS) && operation.hasArgument(Names::ATTR_NAME_BUFFER_SIZE);
}

bool RecordMissingImageArguments(Core::DeviceOperation const& operation, Core::OperationReturn& result)
{
    bool complete = true;
    for (char const* name : {Names::ATTR_NAME_BUFFER_ADDRESS, Names::ATTR_NAME_BUFFER_SIZE}) {
        if (!operation.hasArgument(name)) {
            DeviceCommandReturn::ArgumentProblem(Result::ATTR_VALUE_STATUS_ARGUMENT_MISSING, name, result);
            complete = false;
        }
    }
    return complete;
}

bool ReadImageArguments(Core::DeviceOperation const& operation, std::uint64_t maximumSize, ImageView& image,
                        Core::OperationReturn& result)
{
    Core::AttributeValue const address = operation.getArgAnyValue(Names::ATTR_NAME_BUFFER_ADDRESS);
    if (address.value.type() != typeid(ImageView)) {
        return refuse(Names::ATTR_NAME_BUFFER_ADDRESS, result);
    }
    ImageView const view = address.getAs<ImageView>();
    if (view.data == nullptr || view.size == 0) {
        return refuse(Names::ATTR_NAME_BUFFER_ADDRESS, result);
    }
    std::uint64_t size = 0;
    if (!readDecimal(operation.getArgValue(Names::ATTR_NAME_BUFFER_SIZE), size) || size != view.size ||
        size > maximumSize) {
        return refuse(Names::ATTR_NAME_BUFFER_SIZE, result);
    }
    image = view;
    return true;
}

} // namespace Flash
