#pragma once

#include <string>

#include "command/ControllerStructures.h"
#include "common/CopyPtr.h"
#include "core/Device.h"

namespace Operations {

// The controller information read. So far only the identify-data predicate
// that controller discovery shares with it.
class ReadArrayControllerInfo {
public:
    // dwEvenMoreControllerFlags holds valid data (the reply as the identify
    // command leaves it, in host byte order): bit 20 of
    // dwYetMoreControllerFlags is set and dwFixedStructureLength (unsigned)
    // is greater than 268, the member's offset. False for an empty or short buffer.
    static bool isEvenMoreControllerFlagsValid(Common::copy_ptr<_IDENTIFY_CONTROLLER> identify);
};

} // namespace Operations

// The marketing name of a controller device (never null), trimmed; reads
// attributes only. So far every controller is "Vela Array": the table of
// the models' marketing names is not there yet.
std::string ArrayControllerMarketingNameFor(Core::Device* device);
