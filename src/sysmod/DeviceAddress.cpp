// Readers of the index, address and phy fields of a device-info string.

#include "common/Conversion.h"
#include "sysmod/DeviceInfo.h"

namespace Core {
namespace SysMod {

namespace {

// Both scheme texts are five characters long, so SCHEME_LENGTH serves to compare either one and to
// cut it off; a scheme of another length would need a length of its own.
constexpr const char CISS_SCHEME[] = "CISS:";
constexpr const char CSMI_SCHEME[] = "CSMI:";
constexpr std::size_t SCHEME_LENGTH = 5;
constexpr std::size_t SAS_ADDRESS_BYTES = 8;

// A text shorter than the prefix compares unequal, so "CSMI" or an empty text gives false and
// callers may then cut SCHEME_LENGTH characters off without a range error.
bool BeginsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, SCHEME_LENGTH, prefix) == 0;
}

DeviceInfoArray Split(const std::string& deviceInfo)
{
    DeviceInfoArray fields;
    toPropertyTable(deviceInfo, fields);
    return fields;
}

// "CSMI:<phy>:<address>": the address digits, empty without the second ':'.
std::string CSMIAddressDigits(const std::string& address)
{
    if (!BeginsWith(address, CSMI_SCHEME)) {
        return std::string();
    }
    const std::string rest = address.substr(SCHEME_LENGTH);
    const std::size_t colon = rest.find(':');
    // "CSMI:3:5000C500" leaves the rest "3:5000C500" with the colon at 1, so the digits are
    // "5000C500".
    return colon == std::string::npos ? std::string() : rest.substr(colon + 1);
}

// "CSMI:<phy>:...": the phy in 8 bits; 0 for any other text.
std::uint8_t CSMIPhy(const std::string& address)
{
    if (!BeginsWith(address, CSMI_SCHEME)) {
        return 0;
    }
    const std::string rest = address.substr(SCHEME_LENGTH);
    const std::size_t colon = rest.find(':');
    if (colon == std::string::npos) {
        return 0;
    }
    return Conversion::toNumber<unsigned char>(rest.substr(0, colon));
}

}  // namespace

std::uint16_t getDeviceIndex(const std::string& deviceInfo)
{
    return Conversion::toNumber<unsigned short>(Split(deviceInfo)[DEVICE_INFO_DEVICE_INDEX]);
}

std::uint16_t getDeviceBusIndex(const std::string& deviceInfo)
{
    const DeviceInfoArray fields = Split(deviceInfo);
    const std::string& address = fields[DEVICE_INFO_PROTOCOL_ADDRESS];
    if (!BeginsWith(address, CISS_SCHEME)) {
        return 0;
    }
    // Zeroed first, so that a byte the conversion does not fill reads as 0 below.
    std::uint8_t lun[SAS_ADDRESS_BYTES] = {};
    Conversion::stringToArray(address.substr(SCHEME_LENGTH), lun, SAS_ADDRESS_BYTES);
    const std::string& type = fields[DEVICE_INFO_DEVICE_TYPE];
    if (type == "EXTERNAL_LOGICAL_DEVICE" || type == "LOCAL_LOGICAL_DEVICE") {
        return lun[2];
    }
    // Other devices take the low six bits of byte 3, so the result is 0 to 63 (0x41 gives 1),
    // while a logical device above takes the whole of byte 2.
    return lun[3] & 0x3F;
}

std::string getSasAddress(const std::string& deviceInfo)
{
    // Copied, not bound by reference: the array Split returns is gone at the end of this
    // statement.
    const std::string address = Split(deviceInfo)[DEVICE_INFO_PROTOCOL_ADDRESS];
    if (BeginsWith(address, CSMI_SCHEME)) {
        return CSMIAddressDigits(address);
    }
    if (BeginsWith(address, CISS_SCHEME)) {
        return address.substr(SCHEME_LENGTH);
    }
    return std::string();
}

// Writes the address as bytes instead of digits. `address` must have room for SAS_ADDRESS_BYTES;
// bytes that have no digits keep what the caller put there, so a caller that needs zeros must set
// them first.
void getSasAddress(const std::string& deviceInfo, std::uint8_t* address)
{
    if (address == nullptr) {
        return;
    }
    // The digits are read in place: the cache keys every SCSI read with them.
    const std::string_view field = DeviceInfoFieldView(deviceInfo, DEVICE_INFO_PROTOCOL_ADDRESS);
    // Stays empty for a field of neither scheme, and the loop then writes nothing.
    std::string_view digits;
    if (field.starts_with(CSMI_SCHEME)) {
        const std::string_view rest = field.substr(SCHEME_LENGTH);
        const std::size_t colon = rest.find(':');
        digits = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    } else if (field.starts_with(CISS_SCHEME)) {
        digits = field.substr(SCHEME_LENGTH);
    }
    // Whole pairs only: "50014" has size 5, so two bytes are written, 0x50 and 0x01, and the odd
    // digit is dropped. Digits past the sixteenth are ignored.
    for (std::size_t i = 0; i < SAS_ADDRESS_BYTES && i < digits.size() / 2; ++i) {
        address[i] = Conversion::hexStringToByte(std::string(digits.substr(2 * i, 2)));
    }
}

std::string getParentSasAddress(const std::string& deviceInfo)
{
    // Only the CSMI form counts here: a parent field that begins with "CISS:" gives an empty text,
    // unlike the device's own address.
    return CSMIAddressDigits(Split(deviceInfo)[DEVICE_INFO_PARENT_PROTOCOL_ADDRESS]);
}

std::uint8_t getPhyIdentifier(const std::string& deviceInfo)
{
    return CSMIPhy(Split(deviceInfo)[DEVICE_INFO_PROTOCOL_ADDRESS]);
}

std::uint8_t getParentPhyIdentifier(const std::string& deviceInfo)
{
    return CSMIPhy(Split(deviceInfo)[DEVICE_INFO_PARENT_PROTOCOL_ADDRESS]);
}

}  // namespace SysMod
}  // namespace Core
