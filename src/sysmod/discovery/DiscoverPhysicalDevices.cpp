/*
 * Lists the physical devices behind a storage adapter as packed property strings, grouped by kind.
 * The adapter's device type picks the path: an array controller is asked for an extended physical
 * LUN report, whose address and type bytes decide the kind and index of each device, and other
 * adapters go to the CSMI discovery. The masked variant sends no request and appends one entry for
 * a given drive number, for array controllers only.
 */
#include <vector>

#include "common/streams/DebugLogger.h"
#include "common/text/Conversion.h"
#include "sysmod/LogMasks.h"
#include "sysmod/discovery/DeviceInfo.h"
#include "sysmod/discovery/PhysicalDeviceDiscovery.h"
#include "sysmod/discovery/ReportLuns.h"

namespace Interface {
namespace SysMod {
namespace Discovery {

using namespace Core::SysMod;

namespace {

constexpr std::uint8_t PHYSICAL_EXTENDED_ENTRIES = 0x02;

// A code without a name here still keeps its own key in the device map; only its text becomes
// UNKNOWN.
const char* KindText(std::uint16_t kind)
{
    switch (kind) {
    case PHYSICAL_DEVICE_DRIVE: return "PHYSICAL_DRIVE";
    case PHYSICAL_DEVICE_TAPE: return "TAPE_DRIVE";
    case PHYSICAL_DEVICE_EXPANDER: return "EXPANDER";
    case PHYSICAL_DEVICE_SEP: return "SEP";
    case PHYSICAL_DEVICE_EXTERNAL_CONTROLLER: return "EXTERNAL_ARRAY_CONTROLLER";
    default: return "UNKNOWN";
    }
}

}  // namespace

int DiscoverUnmaskedPhysicalDevices(const std::string& adapterInfo, PhysicalDeviceMap& devices)
{
    devices.clear();
    DeviceInfoArray adapter;
    toPropertyTable(adapterInfo, adapter);
    Common::DebugLogger::Log(LOG_DISCOVERY, "Entered DiscoverUnmaskedPhysicalDevices");
    const int count = adapter[DEVICE_INFO_DEVICE_TYPE] == "ARRAY_CONTROLLER"
                          ? DiscoverVelaArrayPhysicalDevices(adapterInfo, devices)
                          : DiscoverCSMIPhysicalDevices(adapterInfo, devices);
    Common::DebugLogger::Log(LOG_DISCOVERY, "DiscoverUnmaskedPhysicalDevices discovered %d devices", count);
    return count;
}

int DiscoverVelaArrayPhysicalDevices(const std::string& adapterInfo, PhysicalDeviceMap& devices)
{
    devices.clear();
    DeviceInfoArray adapter;
    toPropertyTable(adapterInfo, adapter);
    std::vector<std::uint8_t> entries;
    // The map was cleared above, so a failed report returns 0 with an empty map.
    if (!ReadExtendedReportLuns(adapterInfo, REPORT_PHYSICAL_LUNS, PHYSICAL_EXTENDED_ENTRIES, entries)) {
        return 0;
    }
    int count = 0;
    for (std::size_t offset = 0; offset + REPORT_LUNS_ENTRY_SIZE <= entries.size(); offset += REPORT_LUNS_ENTRY_SIZE) {
        const std::uint8_t* entry = entries.data() + offset;
        const std::uint8_t* lun = entry;
        const std::uint8_t code = entry[16];
        const std::uint8_t flags = entry[17];
        std::uint16_t kind = code;
        std::uint16_t index = 0;
        if (code == PHYSICAL_DEVICE_EXTERNAL_CONTROLLER) {
            // External controllers are numbered by the first address byte alone, and the test on
            // byte 3 below does not apply to them.
            index = lun[0];
        } else {
            // Any of the low six bits of byte 3 drops the entry uncounted; the top two bits are
            // ignored, so 0x40 passes and 0x41 is skipped.
            if ((lun[3] & 0x3F) != 0) {
                continue;
            }
            // The low six bits of byte 7 count from 1: bytes 7 and 6 of 01 05 give 256 + 5 - 256 =
            // 5, and 02 05 give 261.
            index = static_cast<std::uint16_t>((lun[7] & 0x3F) * 256 + lun[6] - 256);
            // These three codes share one rule: bit 0 of the flags separates tape from disk, and
            // the result replaces the raw code as map key.
            if (code == 1 || code == 2 || code == 9) {
                kind = (flags & 0x01) != 0 ? PHYSICAL_DEVICE_TAPE : PHYSICAL_DEVICE_DRIVE;
            }
        }
        DeviceInfoArray fields;
        fields[DEVICE_INFO_BASE_ID] = adapter[DEVICE_INFO_BASE_ID];
        fields[DEVICE_INFO_NODE] = adapter[DEVICE_INFO_NODE];
        fields[DEVICE_INFO_PROTOCOL_TYPE] = adapter[DEVICE_INFO_PROTOCOL_TYPE];
        fields[DEVICE_INFO_PROTOCOL_ADDRESS] = "CISS:" + Conversion::arrayToString(lun, 8, "");
        fields[DEVICE_INFO_PARENT_PROTOCOL_ADDRESS] = adapter[DEVICE_INFO_PROTOCOL_ADDRESS];
        fields[DEVICE_INFO_DEVICE_TYPE] = KindText(kind);
        fields[DEVICE_INFO_DEVICE_INDEX] = std::to_string(index);
        devices[kind].push_back(toDeviceInfo(fields));
        ++count;
    }
    return count;
}

// The device kind argument is unnamed and has no effect. The list is appended to, not cleared, and
// stays untouched when the result is false.
bool DiscoverMaskedPhysicalDevice(const std::string& controllerInfo, unsigned short driveNumber,
                                  EnPhysicalDeviceType, Common::list<std::string>& devices)
{
    DeviceInfoArray controller;
    toPropertyTable(controllerInfo, controller);
    if (controller[DEVICE_INFO_DEVICE_TYPE] != "ARRAY_CONTROLLER") {
        return false;
    }
    DeviceInfoArray fields;
    fields[DEVICE_INFO_BASE_ID] = controller[DEVICE_INFO_BASE_ID];
    fields[DEVICE_INFO_NODE] = controller[DEVICE_INFO_NODE];
    fields[DEVICE_INFO_PROTOCOL_TYPE] = std::to_string(9);
    fields[DEVICE_INFO_PROTOCOL_ADDRESS] = "CISS:";
    fields[DEVICE_INFO_DEVICE_INDEX] = std::to_string(driveNumber);
    devices.push_back(toDeviceInfo(fields));
    return true;
}

}  // namespace Discovery
}  // namespace SysMod
}  // namespace Interface
