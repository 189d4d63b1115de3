// The backplane NVRAM parser over hostile sub-component images: both
// segments as the read parses them, from an image of exactly 256 bytes (and,
// for the parser's own bound, of any shorter length). Nothing is read past
// the image; hex fields have their fixed widths; texts never exceed what
// their item could hold.

#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "diagnostics/DiagnosticsVocabulary.h"
#include "diagnostics/reads/ReadSEPInfo.h"
#include "storage/devices/enclosures/SEP.h"

namespace BackplaneNvram {

namespace DM = Interface::DiagnosticMod::SEP;
using Operations::ReadSEPInfo;

namespace {

void checkValues(Core::Device const& sep, std::size_t length)
{
    for (auto attribute = sep.beginAttribute(); attribute != sep.endAttribute(); ++attribute) {
        std::string const& name = attribute->first;
        if (name.find("IO_MODULE_") == std::string::npos) {
            continue;  // the SEP's own attributes
        }
        std::string const value = attribute->second.value.toString();
        FUZZ_CHECK(value.size() <= length, name);
        if (name == DM::ATTR_NAME_IO_MODULE_LOG_SERVICE_INFORMATION || name == DM::ATTR_NAME_IO_MODULE_LOG_POST_INFORMATION) {
            FUZZ_CHECK(value.size() == 2, name + "=" + value);
        } else if (name == DM::ATTR_NAME_IO_MODULE_LOG_RUNTIME_INFORMATION) {
            FUZZ_CHECK(value.size() == 8, name + "=" + value);
        } else if (name == DM::ATTR_NAME_IO_MODULE_LOG_DIAGNOSTIC_FAILURE_CODE) {
            FUZZ_CHECK(value.size() == 12, name + "=" + value);
        } else if (name == DM::ATTR_NAME_IO_MODULE_LOG_DIAGNOSTIC_FAILURE_DESCRIPTION) {
            FUZZ_CHECK(value.size() <= 20, name + "=" + value);
        }
    }
}

} // namespace

std::vector<std::string> Fuzz::Seeds()
{
    std::string image(256, '\0');
    std::string const items = std::string("\x22\x80\x00", 3) + std::string("\x8E\x04\x00SN01", 7) +
                              std::string("\x84\x20\x00", 3) + std::string(32, 'L') + "\x78";
    image.replace(0, items.size(), items);
    std::string const second = std::string("\x8F\x03\x00PN1", 6) + std::string("\x8D\x07\x00\x3D\x04\x00" "BSN1", 10) + "\x78";
    image.replace(0x80, second.size(), second);
    return {image};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string bytes(reinterpret_cast<const char*>(data), size);
    std::size_t const length = bytes.size() < ReadSEPInfo::NVRAM_IMAGE_SIZE ? bytes.size() : ReadSEPInfo::NVRAM_IMAGE_SIZE;
    Fuzz::ExactBuffer image(bytes.substr(0, length));
    Schema::SEP sep("", false, "");
    unsigned long const next = ReadSEPInfo::ReadNVRAMSegment(image.data(), image.size(), 0, sep, ReadSEPInfo::IO_MODULE_NAMES);
    if (next < image.size()) {
        ReadSEPInfo::ReadNVRAMSegment(image.data(), image.size(), next, sep, ReadSEPInfo::IO_MODULE_NAMES);
    }
    checkValues(sep, length);
    return 0;
}

}  // namespace BackplaneNvram
