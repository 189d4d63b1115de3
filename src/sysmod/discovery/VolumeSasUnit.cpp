#include "sysmod/discovery/VolumeSasUnit.h"

#include <cstdint>

#include "common/text/Conversion.h"
#include "common/text/Strings.h"
#include "sysmod/discovery/DeviceInfo.h"
#include "sysmod/sysfs/FMItem.h"

namespace Interface {
namespace SysMod {
namespace Discovery {

namespace {

constexpr std::size_t MAX_DIGITS = 16;
constexpr unsigned MAX_LUN_DIGITS = 9;

// The logical unit number that ends an H:C:T:L name; false when there is none.
bool LunOf(const std::string& name, unsigned& lun)
{
    const std::size_t colon = name.rfind(':');
    if (colon == std::string::npos || colon + 1 == name.size() || name.size() - colon - 1 > MAX_LUN_DIGITS) {
        return false;
    }
    unsigned value = 0;
    for (std::size_t i = colon + 1; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') {
            return false;
        }
        value = value * 10 + static_cast<unsigned>(name[i] - '0');
    }
    lun = value;
    return true;
}

// Sixteen upper-case digits of the "sas_address" line; empty unless it is
// a non-zero hexadecimal number of at most 64 bits, "0x" before it or not.
std::string SasAddressText(const std::string& line)
{
    std::string digits = Common::Trim(line);
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        digits.erase(0, 2);
    }
    if (digits.empty() || digits.size() > MAX_DIGITS) {
        return std::string();
    }
    std::uint64_t value = 0;
    for (const char c : digits) {
        const int digit = Conversion::hexDigitValue(c);
        if (digit < 0) {
            return std::string();
        }
        value = value << 4 | static_cast<std::uint64_t>(digit);
    }
    if (value == 0) {
        return std::string();
    }
    return Conversion::hexToString(value);
}

}  // namespace

VolumeSasUnit VolumeSasUnitOf(const std::string& volumeInfo)
{
    Core::SysMod::DeviceInfoArray fields;
    Core::SysMod::toPropertyTable(volumeInfo, fields);
    VolumeSasUnit unit;
    const std::string& base = fields[Core::SysMod::DEVICE_INFO_BASE_ID];
    if (base.empty()) {
        return unit;
    }
    const std::string device = FMItem(base + "/device").canonicalName();
    if (device.empty() || !LunOf(FMItem::baseName(device), unit.lun)) {
        unit.lun = 0;
        return unit;
    }
    unit.address = SasAddressText(FMRegularFile(device + "/sas_address").ReadLine());
    if (unit.address.empty()) {
        unit.lun = 0;
    }
    return unit;
}

}  // namespace Discovery
}  // namespace SysMod
}  // namespace Interface
