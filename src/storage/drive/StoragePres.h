#pragma once

#include <string>

#include "common/containers/SharedPtr.h"
#include "core/tree/Device.h"

namespace Schema {
class PhysicalDrive;
}

namespace StoragePres {

// Presentation values of a drive, computed from attributes already published
// on it; no command is sent.
class PhysicalDrive {
public:
    PhysicalDrive() = delete;

    // The block count of the drive's marketed capacity as decimal text, from
    // its ATTR_NAME_TOTAL_BLOCKS: the count stored for that exact text in
    // the table of known drive sizes, else an estimate that reads the size in
    // bytes (with ATTR_NAME_BLOCK_SIZE, 512 when absent or 0) as decimal
    // units cut to one decimal place and counts those units in 1024-based
    // ones, rounded down to tens plus ten. "" without ATTR_NAME_TOTAL_BLOCKS.
    static std::string marketingBlocksFor(Core::Device& drive);

    // ATTR_VALUE_LOCATION_HINT_FARTHEST_FROM_MEMORY for bay "6" and
    // ATTR_VALUE_LOCATION_HINT_CLOSEST_TO_MEMORY for bay "7" of box "0" on a
    // controller named ATTR_VALUE_CONTROLLER_NAME_GLEMSA;
    // ATTR_VALUE_LOCATION_HINT_NONE otherwise (also without a controller).
    static std::string locationHintFor(Common::shared_ptr<Core::Device> controller, Schema::PhysicalDrive& drive);
};

} // namespace StoragePres
