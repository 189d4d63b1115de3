// Device-info strings on any text: split, join, the field readers, and the
// CSMI and bus/target/LUN addresses. A joined string always splits back into
// 28 fields (27 separators, the fields' control characters blanks); readers
// write only the bytes they promise.

#include <string>

#include "FuzzSupport.h"
#include "common/text/Strings.h"
#include "sysmod/csmi/CSMIAddress.h"
#include "sysmod/discovery/DeviceInfo.h"
#include "sysmod/transport/SCSICommandHandler.h"

namespace DeviceInfoStrings {

using namespace Core::SysMod;

namespace {

// Checks the splitter first, by rebuilding the text from its fields, then compares the joiner and
// the single-field readers with those fields. A wrong split therefore fails before anything relies
// on it.
void Readers(const std::string& text)
{
    DeviceInfoArray fields;
    toPropertyTable(text, fields);
    std::string rejoined;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        rejoined += (i == 0 ? "" : DEVICE_INFO_SEPARATOR) + fields[i];
    }
    // Missing fields are empty; a surplus stays in the last one.
    std::string expected = text;
    // A text with 2 separators gets 25 more, since 28 rejoined fields have 27 between them. One
    // with 30 gets none: its three surplus separators are still inside the last field.
    for (std::size_t k = Fuzz::Separators(text); k < 27; ++k) {
        expected += DEVICE_INFO_SEPARATOR;
    }
    FUZZ_CHECK(rejoined == expected, "split fields do not give the text back");

    const std::string joined = toDeviceInfo(fields);
    // This holds for a surplus too, so the join may not let separators inside the last field
    // through.
    FUZZ_CHECK(Fuzz::Separators(joined) == 27, "a joined string without 27 separators");
    DeviceInfoArray again;
    toPropertyTable(joined, again);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        FUZZ_CHECK(again[i] == Common::ControlsToSpaces(fields[i]), "field " + std::to_string(i) + " changed");
    }

    FUZZ_CHECK(getDeviceUniqueKey(text) == fields[DEVICE_INFO_BASE_ID], "unique key");
    // The answer is worked out from both field sets and not assumed true: blanking a control
    // character in either field makes the joined string name another device.
    FUZZ_CHECK(isSameDevice(text, joined) == (fields[DEVICE_INFO_BASE_ID] == again[DEVICE_INFO_BASE_ID] &&
                                              fields[DEVICE_INFO_PROTOCOL_ADDRESS] == again[DEVICE_INFO_PROTOCOL_ADDRESS]),
               "same device");
    const std::uint16_t type = getDeviceType(text);
    // Every text must give one of these codes. The readers called after it have no result to
    // compare, so they only have to return.
    FUZZ_CHECK(type == 0 || type == 1 || type == 5 || type == 6 || type == 8, "device type code");
    (void)getDeviceIndex(text);
    (void)getDeviceBusIndex(text);
    (void)getPhyIdentifier(text);
    (void)getParentPhyIdentifier(text);
    (void)getParentSasAddress(text);

    Fuzz::ExactBuffer address(8, 0xA5);
    const std::string digits = getSasAddress(text);
    getSasAddress(text, address.data());
    for (std::size_t i = 0; i < 8; ++i) {
        // With 5 digits only bytes 0 and 1 may change and bytes 2 to 7 must keep the fill; with 16
        // digits all eight may change.
        FUZZ_CHECK((i < digits.size() / 2) || address.bytes()[i] == 0xA5, "a SAS address byte past its digits");
    }
    getSasAddress(text, nullptr);
}

void Addresses(const std::string& text, std::size_t capacity)
{
    CSMIAddress address;
    address.phyIdentifier = 0x5A;
    // Starts as true so that a refusal which forgets to clear it fails the check.
    bool complete = true;
    if (!DecodeCSMIAddress(text, address, complete)) {
        FUZZ_CHECK(address.phyIdentifier == 0x5A && !complete, "a refused CSMI address changed its output");
    }
    Fuzz::ExactBuffer bytes(capacity, 0xA5);
    const std::size_t set = DecodeHexBytes(text, bytes.data(), capacity);
    // The rounding up allows an odd last digit a byte of its own: 5 characters give at most 3
    // bytes.
    FUZZ_CHECK(set <= capacity && set <= (text.size() + 1) / 2, "hexadecimal bytes set");
    for (std::size_t i = set; i < capacity; ++i) {
        FUZZ_CHECK(bytes.bytes()[i] == 0xA5, "a byte past those converted");
    }
    std::uint8_t bus = 1, target = 2, lun = 3;
    SCSICommandHandler::DecodeBTLFromAddress(text, bus, target, lun);
    // The search starts after a five-character prefix such as "SCSI:", so "SCSI:0:3:1" is found to
    // have a separator at 6, while "CISS:" must leave the three presets alone.
    if (text.find(':', 5) == std::string::npos || text.size() <= 5) {
        FUZZ_CHECK(bus == 1 && target == 2 && lun == 3, "an address without ':' set bus, target or LUN");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz::Input input(data, size);
    if (input.Flag()) {
        // Picked in a statement of its own, because C++ does not fix the order in which arguments
        // are evaluated and Rest must come after it.
        const std::size_t capacity = input.Pick(12);
        Addresses(input.Rest(), capacity);
    } else {
        Readers(input.Rest());
    }
    return 0;
}

std::vector<std::string> Fuzz::Seeds()
{
    std::vector<std::string> seeds;
    DeviceInfoArray fields;
    fields[DEVICE_INFO_BASE_ID] = "/sys/devices/pci0000:00/0000:03:00.0";
    fields[DEVICE_INFO_NODE] = "/dev/sg3";
    fields[DEVICE_INFO_DEVICE_INDEX] = "12";
    fields[DEVICE_INFO_PROTOCOL_TYPE] = "0";
    fields[DEVICE_INFO_PROTOCOL_ADDRESS] = "CISS:0000004001000000";
    fields[DEVICE_INFO_PARENT_PROTOCOL_ADDRESS] = "CISS:0000000000000000";
    fields[DEVICE_INFO_DEVICE_TYPE] = "LOCAL_LOGICAL_DEVICE";
    seeds.push_back(Seed().Put<std::uint8_t>(0).Raw(toDeviceInfo(fields)).Bytes());
    // The other fields keep the values of the first seed.
    fields[DEVICE_INFO_PROTOCOL_TYPE] = "3";
    fields[DEVICE_INFO_PROTOCOL_ADDRESS] = "CSMI:7:5000C50012345678";
    fields[DEVICE_INFO_PARENT_PROTOCOL_ADDRESS] = "CSMI:0:0000000000000000";
    fields[DEVICE_INFO_DEVICE_TYPE] = "EXPANDER";
    seeds.push_back(Seed().Put<std::uint8_t>(0).Raw(toDeviceInfo(fields)).Bytes());
    for (const char* address : {"CSMI:7:5000C50012345678", "SCSI:0:3:1", "CISS:", "BMIC:12"}) {
        // The 1 chooses Addresses and the 8 is the capacity pick, enough for a whole SAS address.
        seeds.push_back(Seed().Put<std::uint8_t>(1).Put<std::uint16_t>(8).Raw(address).Bytes());
    }
    return seeds;
}

}  // namespace DeviceInfoStrings
