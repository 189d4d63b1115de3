// Readers of the index, address and phy fields of a device-info string; the
// fields are read where the string holds them, not split into copies.

#include <string>
#include <string_view>

#include "common/text/Conversion.h"
#include "sysmod/discovery/DeviceInfo.h"

namespace Core {
namespace SysMod {

namespace {

constexpr const char CISS_SCHEME[] = "CISS:";
constexpr const char CSMI_SCHEME[] = "CSMI:";
constexpr std::size_t SCHEME_LENGTH = 5;
constexpr std::size_t SAS_ADDRESS_BYTES = 8;

bool BeginsWith(std::string_view text, const char* prefix)
{
    return text.substr(0, SCHEME_LENGTH) == std::string_view(prefix, SCHEME_LENGTH);
}

// "CSMI:<phy>:<address>": the address digits, empty without the second ':'.
std::string_view CSMIAddressDigits(std::string_view address)
{
    if (!BeginsWith(address, CSMI_SCHEME)) {
        return std::string_view();
    }
    const std::string_view rest = address.substr(SCHEME_LENGTH);
    const std::size_t colon = rest.find(':');
    return colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
}

// "CSMI:<phy>:...": the phy in 8 bits; 0 for any other text.
std::uint8_t CSMIPhy(std::string_view address)
{
    if (!BeginsWith(address, CSMI_SCHEME)) {
        return 0;
    }
    const std::string_view rest = address.substr(SCHEME_LENGTH);
    const std::size_t colon = rest.find(':');
    if (colon == std::string_view::npos) {
        return 0;
    }
    return Conversion::toNumber<unsigned char>(std::string(rest.substr(0, colon)));
}

// getSasAddress's digits, as a view into the string.
std::string_view SasAddressDigits(const std::string& deviceInfo)
{
    const std::string_view address = DeviceInfoFieldView(deviceInfo, DEVICE_INFO_PROTOCOL_ADDRESS);
    if (BeginsWith(address, CSMI_SCHEME)) {
        return CSMIAddressDigits(address);
    }
    if (BeginsWith(address, CISS_SCHEME)) {
        return address.substr(SCHEME_LENGTH);
    }
    return std::string_view();
}

}  // namespace

std::uint16_t getDeviceIndex(const std::string& deviceInfo)
{
    return Conversion::toNumber<unsigned short>(std::string(DeviceInfoFieldView(deviceInfo, DEVICE_INFO_DEVICE_INDEX)));
}

std::uint16_t getDeviceBusIndex(const std::string& deviceInfo)
{
    const std::string_view address = DeviceInfoFieldView(deviceInfo, DEVICE_INFO_PROTOCOL_ADDRESS);
    if (!BeginsWith(address, CISS_SCHEME)) {
        return 0;
    }
    std::uint8_t lun[SAS_ADDRESS_BYTES] = {};
    Conversion::stringToArray(std::string(address.substr(SCHEME_LENGTH)), lun, SAS_ADDRESS_BYTES);
    const std::string_view type = DeviceInfoFieldView(deviceInfo, DEVICE_INFO_DEVICE_TYPE);
    if (type == "EXTERNAL_LOGICAL_DEVICE" || type == "LOCAL_LOGICAL_DEVICE") {
        return lun[2];
    }
    return lun[3] & 0x3F;
}

std::string getSasAddress(const std::string& deviceInfo)
{
    return std::string(SasAddressDigits(deviceInfo));
}

void getSasAddress(const std::string& deviceInfo, std::uint8_t* address)
{
    if (address == nullptr) {
        return;
    }
    Conversion::stringToArray(std::string(SasAddressDigits(deviceInfo)), address, SAS_ADDRESS_BYTES);
}

std::string getParentSasAddress(const std::string& deviceInfo)
{
    return std::string(CSMIAddressDigits(DeviceInfoFieldView(deviceInfo, DEVICE_INFO_PARENT_PROTOCOL_ADDRESS)));
}

std::uint8_t getPhyIdentifier(const std::string& deviceInfo)
{
    return CSMIPhy(DeviceInfoFieldView(deviceInfo, DEVICE_INFO_PROTOCOL_ADDRESS));
}

std::uint8_t getParentPhyIdentifier(const std::string& deviceInfo)
{
    return CSMIPhy(DeviceInfoFieldView(deviceInfo, DEVICE_INFO_PARENT_PROTOCOL_ADDRESS));
}

}  // namespace SysMod
}  // namespace Core
