#pragma once

// Helpers shared by the command tests: device-info strings for a target
// and hexadecimal renderings of byte ranges, so expectations read like the
// bytes on the wire ("26 02 12 34").

#include <cstdint>
#include <string>
#include <vector>

#include "common/text/Conversion.h"
#include "sysmod/discovery/DeviceInfo.h"

namespace CommandTest {

struct Target {
    std::string node;
    unsigned protocolType = 0;
    std::string address;
    std::string parentAddress;
    std::string deviceType;
    std::string busType;
};

inline std::string DeviceInfo(const Target& target)
{
    using namespace Core::SysMod;
    DeviceInfoArray fields;
    fields[DEVICE_INFO_BASE_ID] = "/sys/devices/pci0000:00/0000:00:1f.0";
    fields[DEVICE_INFO_NODE] = target.node;
    fields[DEVICE_INFO_DRIVER_ID] = "simdrv";
    fields[DEVICE_INFO_PROTOCOL_TYPE] = std::to_string(target.protocolType);
    fields[DEVICE_INFO_PROTOCOL_ADDRESS] = target.address;
    fields[DEVICE_INFO_PARENT_PROTOCOL_ADDRESS] = target.parentAddress;
    fields[DEVICE_INFO_DEVICE_TYPE] = target.deviceType;
    fields[DEVICE_INFO_BUS_TYPE] = target.busType;
    return toDeviceInfo(fields);
}

inline std::string Hex(const std::uint8_t* bytes, std::size_t count)
{
    return Conversion::arrayToString(bytes, count, " ");
}

inline std::string Hex(const std::vector<std::uint8_t>& bytes, std::size_t offset = 0, std::size_t count = SIZE_MAX)
{
    if (offset >= bytes.size()) {
        return "";
    }
    return Hex(bytes.data() + offset, std::min(count, bytes.size() - offset));
}

}  // namespace CommandTest
