#include "sdl/commandline/ToNumber.h"

#include "common/text/Conversion.h"

namespace TVKCOMMON {

void toNumber(std::uint32_t& number, std::string const& text)
{
    Conversion::toNumber(number, text);
}

} // namespace TVKCOMMON
