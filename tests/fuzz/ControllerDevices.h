// The devices of the harnesses that run operations straight on a
// controller's devices: an array controller on a node of the fixed tree,
// the device-info string of a unit behind it by its index, and the check
// that no text a device published holds a NUL byte.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "FuzzSupport.h"
#include "core/tree/Device.h"
#include "storage/devices/controllers/ArrayController.h"
#include "sysmod/CommandTestSupport.h"
#include "sysmod/discovery/DeviceInfo.h"

namespace Fuzz {

// An array controller whose commands go to `node`.
inline Common::shared_ptr<Core::Device> NewController(const char* node, std::uint16_t physicalUnits)
{
    return Common::shared_ptr<Core::Device>(new Schema::ArrayController(
        CommandTest::DeviceInfo({node, 0, "CISS:0000000000000000", "CISS:0000000000000000", "ARRAY_CONTROLLER"}),
        false, 32, physicalUnits, "5"));
}

// The device-info string of unit `index` of `type` ("PHYSICAL_DRIVE",
// "SEP", ...) behind the controller on `node`.
inline std::string UnitInfo(const char* node, const char* type, std::uint16_t index)
{
    namespace SM = Core::SysMod;
    char address[32];
    std::snprintf(address, sizeof address, "CISS:00%04X0000000000", 0x4000 | index);
    SM::DeviceInfoArray fields;
    SM::toPropertyTable(CommandTest::DeviceInfo({node, 0, address, "CISS:0000000000000000", type}), fields);
    fields[SM::DEVICE_INFO_DEVICE_INDEX] = std::to_string(index);
    return SM::toDeviceInfo(fields);
}

inline void ExpectNoNul(const Core::Device& device)
{
    for (auto attribute = device.beginAttribute(); attribute != device.endAttribute(); ++attribute) {
        FUZZ_CHECK(attribute->second.toString().find('\0') == std::string::npos,
                   "a published text with a NUL byte: " + attribute->first);
    }
}

}  // namespace Fuzz
