#include "sysmod/discovery/DeviceInfo.h"

#include <string_view>

#include "common/text/Strings.h"

namespace Core {
namespace SysMod {

namespace {

const char* const s_fieldLabels[DEVICE_INFO_FIELD_COUNT] = {
    "PCI Vendor/Device ID   :", "PCI SS Vendor/Device ID:", "PCI Device class       :",
    "Device Base ID         :", "Device Node            :", "Slot Info              :",
    "Serial Number          :", "Firmware Version       :", "Option ROM Version     :",
    "Controller Status      :", "Driver Type            :", "Driver ID              :",
    "Driver Name            :", "Driver Version         :", "Driver IO BypassSupport:",
    "PCI Address (DBDF)     :", "Volume OS Name         :", "OS Description         :",
    "Volume Unique ID       :", "Device Index           :", "Protocol Type          :",
    "Protocol Address       :", "Bus Type               :", "Device Type            :",
    "Parent Protocol Address:", "Device Model           :", "Volume In Use          :",
    "IDE Channel            :",
};

}  // namespace

std::string_view DeviceInfoFieldView(std::string_view info, DeviceInfoField index)
{
    const std::string_view separator(DEVICE_INFO_SEPARATOR);
    std::size_t position = 0;
    for (std::size_t at = 0; at < static_cast<std::size_t>(index); ++at) {
        const std::size_t found = info.find(separator, position);
        if (found == std::string_view::npos) {
            return std::string_view();
        }
        position = found + separator.size();
    }
    if (static_cast<std::size_t>(index) + 1 == DEVICE_INFO_FIELD_COUNT) {
        return info.substr(position);
    }
    return info.substr(position, info.find(separator, position) - position);
}

const char* DeviceInfoFieldLabel(std::size_t index)
{
    return index < DEVICE_INFO_FIELD_COUNT ? s_fieldLabels[index] : "";
}

void toPropertyTable(const std::string& deviceInfo, DeviceInfoArray& fields)
{
    // Each field is copied straight from the string into its slot (sends
    // split their handle every time, so no temporary is made).
    const std::string_view separator(DEVICE_INFO_SEPARATOR);
    std::size_t position = 0;
    std::size_t index = 0;
    for (;;) {
        const std::size_t found = deviceInfo.find(separator, position);
        if (found == std::string::npos || index + 1 == DEVICE_INFO_FIELD_COUNT) {
            fields[index].assign(deviceInfo, position, std::string::npos);
            break;
        }
        fields[index].assign(deviceInfo, position, found - position);
        position = found + separator.size();
        ++index;
    }
    for (++index; index < fields.size(); ++index) {
        fields[index].clear();
    }
}

std::string toDeviceInfo(const DeviceInfoArray& fields)
{
    // Made in one buffer of the joined length: each field is appended and
    // its control characters blanked where they landed.
    const std::string_view separator(DEVICE_INFO_SEPARATOR);
    std::size_t length = separator.size() * (fields.size() - 1);
    for (const std::string& field : fields) {
        length += field.size();
    }
    std::string joined;
    joined.reserve(length);
    for (std::size_t index = 0; index < fields.size(); ++index) {
        if (index != 0) {
            joined.append(separator);
        }
        const std::size_t start = joined.size();
        joined.append(fields[index]);
        Common::BlankControls(joined, start);
    }
    return joined;
}

std::string getDeviceUniqueKey(const std::string& deviceInfo)
{
    return std::string(DeviceInfoFieldView(deviceInfo, DEVICE_INFO_BASE_ID));
}

bool isSameDevice(const std::string& first, const std::string& second)
{
    return DeviceInfoFieldView(first, DEVICE_INFO_BASE_ID) == DeviceInfoFieldView(second, DEVICE_INFO_BASE_ID) &&
           DeviceInfoFieldView(first, DEVICE_INFO_PROTOCOL_ADDRESS) ==
               DeviceInfoFieldView(second, DEVICE_INFO_PROTOCOL_ADDRESS);
}

std::uint16_t getDeviceType(const std::string& deviceInfo)
{
    const std::string_view type = DeviceInfoFieldView(deviceInfo, DEVICE_INFO_DEVICE_TYPE);
    if (type == "SEP") {
        return 6;
    }
    if (type == "EXPANDER") {
        return 5;
    }
    if (type == "PHYSICAL_DRIVE") {
        return 0;
    }
    if (type == "TAPE_DRIVE") {
        return 1;
    }
    return 8;
}

}  // namespace SysMod
}  // namespace Core
