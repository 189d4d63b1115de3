#include "common/containers/Any.h"

#include <charconv>
#include <cstdio>

namespace Common::Detail {

std::string signedText(long long value)
{
    char text[24];
    auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

std::string unsignedText(unsigned long long value)
{
    char text[24];
    auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

std::string realText(double value)
{
    int const length = std::snprintf(nullptr, 0, "%f", value);
    if (length <= 0)
        return std::string();
    std::string text(static_cast<std::size_t>(length), '\0');
    std::snprintf(text.data(), text.size() + 1, "%f", value);
    return text;
}

} // namespace Common::Detail
