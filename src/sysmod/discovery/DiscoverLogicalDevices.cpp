/*
 * Turns a controller's logical LUN report into packed device descriptions, split into a list of
 * external devices and a map of local drives keyed by drive number. Each description starts from a
 * few properties copied from the controller and then gains its own address, type and index. The
 * masked variant sends no request: it adds an entry for the drive number it is given and refuses
 * one already in the map. Run it after the unmasked pass, which clears that map first.
 */
#include <vector>

#include "common/text/Conversion.h"
#include "sysmod/discovery/DeviceInfo.h"
#include "sysmod/discovery/DiscoveryConfiguration.h"
#include "sysmod/discovery/LogicalDeviceDiscovery.h"
#include "sysmod/discovery/ReportLuns.h"

namespace Interface {
namespace SysMod {
namespace Discovery {

using namespace Core::SysMod;

namespace {

constexpr std::uint8_t REPORT_LOGICAL_LUNS_SIS = 0xC4;
constexpr std::uint8_t EXTENDED_ENTRIES = 0x01;
constexpr std::uint16_t PROTOCOL_SIS = 2;

// The controller's own address becomes the parent address here, so the caller must still set the
// device's address, type and index.
DeviceInfoArray ComposeFromController(const DeviceInfoArray& controller)
{
    DeviceInfoArray fields;
    fields[DEVICE_INFO_BASE_ID] = controller[DEVICE_INFO_BASE_ID];
    fields[DEVICE_INFO_NODE] = controller[DEVICE_INFO_NODE];
    fields[DEVICE_INFO_PROTOCOL_TYPE] = controller[DEVICE_INFO_PROTOCOL_TYPE];
    fields[DEVICE_INFO_PARENT_PROTOCOL_ADDRESS] = controller[DEVICE_INFO_PROTOCOL_ADDRESS];
    return fields;
}

}  // namespace

unsigned DiscoverUnmaskedLogicalDevices(const std::string& controllerInfo, Common::list<std::string>& externalDevices,
                                        LogicalDeviceMap& localDrives)
{
    externalDevices.clear();
    localDrives.clear();
    DeviceInfoArray controller;
    toPropertyTable(controllerInfo, controller);
    // Protocol type 2 selects opcode 0xC4 and any other type the ordinary report; the entries are
    // then decoded alike.
    const std::uint8_t opcode =
        Conversion::toNumber<std::uint16_t>(controller[DEVICE_INFO_PROTOCOL_TYPE]) == PROTOCOL_SIS
            ? REPORT_LOGICAL_LUNS_SIS
            : REPORT_LOGICAL_LUNS;
    std::vector<std::uint8_t> entries;
    // Both outputs are already cleared, so a failed report looks the same to the caller as a
    // controller without logical drives.
    if (!ReadExtendedReportLuns(controllerInfo, opcode, EXTENDED_ENTRIES, entries)) {
        return 0;
    }
    const bool wordSwapped = controller[DEVICE_INFO_PCI_SUBSYSTEM_ID] == WORD_SWAPPED_EXTERNAL_VOLUME_SUBSYSTEM_ID;
    unsigned count = 0;
    // The bound admits whole entries only, so a cut-off tail is ignored instead of being read past
    // the end.
    for (std::size_t offset = 0; offset + REPORT_LUNS_ENTRY_SIZE <= entries.size(); offset += REPORT_LUNS_ENTRY_SIZE) {
        const std::uint8_t* entry = entries.data() + offset;
        // Little-endian: bytes 05 01 give drive number 261.
        const auto number = static_cast<std::uint16_t>(entry[0] | entry[1] << 8);
        DeviceInfoArray fields = ComposeFromController(controller);
        fields[DEVICE_INFO_PROTOCOL_ADDRESS] = "CISS:" + Conversion::arrayToString(entry, 8, "");
        fields[DEVICE_INFO_DEVICE_INDEX] = std::to_string(number);
        fields[DEVICE_INFO_VOLUME_UNIQUE_ID] = Conversion::arrayToString(entry + 8, 16, "");
        if (entry[4] == 1) {
            fields[DEVICE_INFO_DEVICE_TYPE] = "EXTERNAL_LOGICAL_DEVICE";
            if (wordSwapped) {
                std::uint8_t identifier[16];
                // Reverses the bytes inside each 4-byte word but keeps the word order: 01 02 03 04
                // becomes 04 03 02 01.
                for (std::size_t word = 0; word < 4; ++word) {
                    for (std::size_t byte = 0; byte < 4; ++byte) {
                        identifier[4 * word + byte] = entry[8 + 4 * word + 3 - byte];
                    }
                }
                fields[DEVICE_INFO_VOLUME_UNIQUE_ID] = Conversion::arrayToString(identifier, 16, "");
            }
            externalDevices.push_back(toDeviceInfo(fields));
        } else {
            fields[DEVICE_INFO_DEVICE_TYPE] = "LOCAL_LOGICAL_DEVICE";
            // A repeated number replaces the earlier description, while count follows report
            // entries.
            localDrives[number] = toDeviceInfo(fields);
        }
        ++count;
    }
    return count;
}

bool DiscoverMaskedLogicalDevice(const std::string& controllerInfo, unsigned short driveNumber,
                                 LogicalDeviceMap& localDrives)
{
    if (localDrives.find(driveNumber) != localDrives.end()) {
        return false;
    }
    DeviceInfoArray controller;
    toPropertyTable(controllerInfo, controller);
    DeviceInfoArray fields = ComposeFromController(controller);
    fields[DEVICE_INFO_PROTOCOL_ADDRESS] = "BMIC:" + std::to_string(driveNumber);
    fields[DEVICE_INFO_DEVICE_TYPE] = "LOCAL_LOGICAL_DRIVE";
    fields[DEVICE_INFO_DEVICE_INDEX] = std::to_string(driveNumber);
    localDrives[driveNumber] = toDeviceInfo(fields);
    return true;
}

}  // namespace Discovery
}  // namespace SysMod
}  // namespace Interface
