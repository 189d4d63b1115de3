#include "sysmod/csmi/CSMIAddress.h"

#include "common/text/Conversion.h"

namespace Core {
namespace SysMod {

std::size_t DecodeHexBytes(std::string_view text, std::uint8_t* bytes, std::size_t count)
{
    std::size_t index = 0;
    for (; bytes != nullptr && index < count && 2 * index < text.size(); ++index) {
        bytes[index] = Conversion::hexStringToByte(std::string(text.substr(2 * index, 2)));
    }
    return index;
}

bool DecodeCSMIAddress(const std::string& text, CSMIAddress& address, bool& complete)
{
    complete = false;
    if (text.compare(0, 4, "CSMI") != 0) {
        return false;
    }
    const std::string_view rest = text.size() > 5 ? std::string_view(text).substr(5) : std::string_view();
    const std::size_t colon = rest.find(':');
    if (colon == std::string_view::npos) {
        return false;
    }
    CSMIAddress decoded;
    decoded.phyIdentifier = Conversion::toNumber<std::uint8_t>(std::string(rest.substr(0, colon)));
    DecodeHexBytes(rest.substr(colon + 1), decoded.sasAddress, sizeof decoded.sasAddress);
    complete = colon != 0 && colon + 1 < rest.size();
    address = decoded;
    return true;
}

}  // namespace SysMod
}  // namespace Core
