#include "command/structures/StructureText.h"

#include <cstring>

namespace Operations {

std::string fieldText(void const* field, std::size_t width)
{
    char const* const text = static_cast<char const*>(field);
    void const* const nul = std::memchr(text, '\0', width);
    return std::string(text, nul == nullptr ? width : static_cast<std::size_t>(static_cast<char const*>(nul) - text));
}

} // namespace Operations
