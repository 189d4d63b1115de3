#include "core/attributes/AttributeValue.h"

#include <utility>

namespace Core {

AttributeValue::AttributeValue() : value(std::string()) {}

AttributeValue::AttributeValue(char const* text)
{
    if (text != nullptr) {
        value.take(std::string(text));
    }
}

AttributeValue::AttributeValue(char* text) : AttributeValue(static_cast<char const*>(text)) {}

AttributeValue::AttributeValue(std::string&& text)
{
    value.take(std::move(text));
}

std::string const& AttributeValue::text(std::string& scratch) const
{
    if (std::string const* const held = value.getIf<std::string>()) {
        return *held;
    }
    scratch = value.toString();
    return scratch;
}

AttributeValue& AttributeValue::operator=(char const* text)
{
    value = std::move(AttributeValue(text).value);
    return *this;
}

AttributeValue& AttributeValue::operator=(char* text)
{
    return *this = static_cast<char const*>(text);
}

bool AttributeValue::operator==(AttributeValue const& other) const
{
    return value == other.value;
}

} // namespace Core
