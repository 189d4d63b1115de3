#pragma once

// The device-info string: the identity of every adapter, device and volume
// the system layer reports. 28 text fields joined by "\r\n" (27 separators,
// none after the last field; an empty field is always legal). No field holds
// a control character: joining turns each into a blank, so whatever text a
// device or a file supplied, a joined string always splits back into the
// same 28 fields. The split form is a DeviceInfoArray of exactly 28 texts.
//
// Every function here is a pure function of its text: none fails, logs or
// keeps state. A text that is not a device-info string still splits; the
// fields it lacks are empty and the readers return their neutral value
// (empty text, 0, false or device type code 8).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace Core {
namespace SysMod {

constexpr std::size_t DEVICE_INFO_FIELD_COUNT = 28;
constexpr const char DEVICE_INFO_SEPARATOR[] = "\r\n";

using DeviceInfoArray = std::array<std::string, DEVICE_INFO_FIELD_COUNT>;

// Field positions.
enum DeviceInfoField : std::size_t {
    DEVICE_INFO_PCI_VENDOR_DEVICE_ID = 0,
    DEVICE_INFO_PCI_SUBSYSTEM_ID = 1,
    DEVICE_INFO_PCI_DEVICE_CLASS = 2,
    DEVICE_INFO_BASE_ID = 3,
    DEVICE_INFO_NODE = 4,
    DEVICE_INFO_SLOT = 5,
    DEVICE_INFO_SERIAL_NUMBER = 6,
    DEVICE_INFO_FIRMWARE_VERSION = 7,
    DEVICE_INFO_OPTION_ROM_VERSION = 8,
    DEVICE_INFO_CONTROLLER_STATUS = 9,
    DEVICE_INFO_DRIVER_TYPE = 10,
    DEVICE_INFO_DRIVER_ID = 11,
    DEVICE_INFO_DRIVER_NAME = 12,
    DEVICE_INFO_DRIVER_VERSION = 13,
    DEVICE_INFO_DRIVER_IO_BYPASS = 14,
    DEVICE_INFO_PCI_ADDRESS = 15,
    DEVICE_INFO_VOLUME_OS_NAME = 16,
    DEVICE_INFO_OS_DESCRIPTION = 17,
    DEVICE_INFO_VOLUME_UNIQUE_ID = 18,
    DEVICE_INFO_DEVICE_INDEX = 19,
    DEVICE_INFO_PROTOCOL_TYPE = 20,
    DEVICE_INFO_PROTOCOL_ADDRESS = 21,
    DEVICE_INFO_BUS_TYPE = 22,
    DEVICE_INFO_DEVICE_TYPE = 23,
    DEVICE_INFO_PARENT_PROTOCOL_ADDRESS = 24,
    DEVICE_INFO_DEVICE_MODEL = 25,
    DEVICE_INFO_VOLUME_IN_USE = 26,
    DEVICE_INFO_IDE_CHANNEL = 27,
};

// The label under which a field is printed (23 characters and a colon);
// the empty text for an index of 28 or more.
const char* DeviceInfoFieldLabel(std::size_t index);

// Splits `deviceInfo` into `fields`, which is overwritten: every entry is
// emptied, then the texts between separators fill entries 0, 1, ... in
// order. Nothing is stored past entry 27: a string with more than 27
// separators leaves its whole remainder, separators included, in entry 27.
void toPropertyTable(const std::string& deviceInfo, DeviceInfoArray& fields);

// The one field toPropertyTable would put at `index`, as a view into
// `deviceInfo`, without splitting the rest.
std::string_view DeviceInfoFieldView(std::string_view deviceInfo, DeviceInfoField index);

// Joins the 28 fields with "\r\n", each field's control characters turned
// into blanks (Common::ControlsToSpaces), so the result holds exactly 27
// separators.
std::string toDeviceInfo(const DeviceInfoArray& fields);

// Field 3, the Device Base ID.
std::string getDeviceUniqueKey(const std::string& deviceInfo);

// True when field 3 and field 21 of both strings are equal (exact,
// case-sensitive).
bool isSameDevice(const std::string& first, const std::string& second);

// Device type code of field 23: "PHYSICAL_DRIVE" 0, "TAPE_DRIVE" 1,
// "EXPANDER" 5, "SEP" 6, any other word 8.
std::uint16_t getDeviceType(const std::string& deviceInfo);

// Field 19 read as a decimal number (0 when empty).
std::uint16_t getDeviceIndex(const std::string& deviceInfo);

// The bus byte of a "CISS:" address in field 21: byte 2 for logical
// devices ("LOCAL_LOGICAL_DEVICE", "EXTERNAL_LOGICAL_DEVICE" in field 23),
// else byte 3 AND 3Fh. 0 for any other scheme; missing address bytes read
// as 0.
std::uint16_t getDeviceBusIndex(const std::string& deviceInfo);

// The address digits of field 21: after "CSMI:<phy>:" or after "CISS:";
// empty for any other scheme or a "CSMI:" address without a second ':'.
std::string getSasAddress(const std::string& deviceInfo);

// The same digits converted two hexadecimal characters per byte into at
// most 8 bytes of `address`; bytes not converted are left untouched; a
// null `address` does nothing.
void getSasAddress(const std::string& deviceInfo, std::uint8_t* address);

// The SAS address digits of a "CSMI:" address in field 24; empty otherwise.
std::string getParentSasAddress(const std::string& deviceInfo);

// The phy of a "CSMI:<phy>:..." address in field 21 (field 24 for the
// parent form), in 8 bits; 0 for any other text.
std::uint8_t getPhyIdentifier(const std::string& deviceInfo);
std::uint8_t getParentPhyIdentifier(const std::string& deviceInfo);

}  // namespace SysMod
}  // namespace Core
