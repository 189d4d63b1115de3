#include "storage/ReadArrayControllerInfo.h"

#include "common/Strings.h"

namespace Operations {

bool ReadArrayControllerInfo::isEvenMoreControllerFlagsValid(Common::copy_ptr<_IDENTIFY_CONTROLLER> identify)
{
    _IDENTIFY_CONTROLLER const* data = identify.get();
    if (data == nullptr || identify.byteSize() < sizeof(_IDENTIFY_CONTROLLER)) {
        return false;
    }
    return (data->dwYetMoreControllerFlags & (1u << 20)) != 0 && data->dwFixedStructureLength > 268;
}

} // namespace Operations

std::string ArrayControllerMarketingNameFor([[maybe_unused]] Core::Device* device)
{
    return Common::Trim("Vela Array");
}
