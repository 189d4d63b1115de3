#include "sdl/job/ReportMemberName.h"

#include <algorithm>

#include "common/archive/ExtractedName.h"

#include "storage/vocabulary/controller/ControllerIdentityVocabulary.h"

namespace TVKSDL_PRIVATE {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace Zip = Common::Compression;

// The longest extension kept whole when a name is cut to fit.
constexpr std::string::size_type LONGEST_KEPT_EXTENSION = 32;
// The longest number put before an extension: "_" and ten digits.
constexpr std::string::size_type LONGEST_NUMBER = 11;

bool isNameByte(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
           c == '-';
}

std::string lowerCase(std::string name)
{
    for (char& c : name) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return name;
}

} // namespace

bool IsReportMemberName(std::string const& name)
{
    // "." and "..", which name folders, end in a dot.
    return !name.empty() && ReportMemberName(name) == name;
}

std::string ReportMemberName(std::string const& name)
{
    std::string mapped = name;
    for (char& c : mapped) {
        if (!isNameByte(c)) {
            c = '_';
        }
    }
    if (mapped.size() > Zip::LongestExtractedName) {
        // The bytes before a short extension cut, or the name's end.
        std::string::size_type const dot = mapped.rfind('.');
        std::string const extension =
            dot != std::string::npos && dot > 0 && mapped.size() - dot <= LONGEST_KEPT_EXTENSION ? mapped.substr(dot)
                                                                                                 : std::string();
        mapped = mapped.substr(0, Zip::LongestExtractedName - extension.size()) + extension;
    }
    // A trailing dot, which Windows drops, and the last byte of a device's
    // name, which Windows writes to the device, are mapped as the others.
    for (std::string::size_type end = mapped.size(); end > 0 && mapped[end - 1] == '.'; --end) {
        mapped[end - 1] = '_';
    }
    if (Zip::IsDeviceName(mapped)) {
        std::string::size_type const dot = mapped.find('.');
        mapped[(dot == std::string::npos ? mapped.size() : dot) - 1] = '_';
    }
    return mapped;
}

std::string ControllerMemberTag(Common::shared_ptr<Core::Device> const& controller)
{
    if (controller->hasAttribute(AC::ATTR_NAME_SLOT) &&
        controller->getValueFor(AC::ATTR_NAME_SLOT) != AC::ATTR_VALUE_SLOT_UNKNOWN) {
        return ReportMemberName("slot_" + controller->getValueFor(AC::ATTR_NAME_SLOT));
    }
    if (controller->hasAttribute(AC::ATTR_NAME_CONTROLLER_SERIAL_NUMBER)) {
        return ReportMemberName("sn_" + controller->getValueFor(AC::ATTR_NAME_CONTROLLER_SERIAL_NUMBER));
    }
    return std::string();
}

std::string ReportMemberNames::take(std::string const& name)
{
    std::string const base = ReportMemberName(name);
    std::string::size_type dot = base.rfind('.');
    // An extension that leaves no room for a number within the longest name
    // is not kept apart.
    if (dot == std::string::npos || dot == 0 || base.size() - dot > Zip::LongestExtractedName - LONGEST_NUMBER) {
        dot = base.size();
    }
    std::string stored = base;
    for (unsigned number = 2; m_taken.count(lowerCase(stored)) != 0; ++number) {
        // The number and the extension kept whole, within the longest name.
        std::string const tail = "_" + std::to_string(number) + base.substr(dot);
        stored = base.substr(0, std::min(dot, Zip::LongestExtractedName - tail.size())) + tail;
    }
    m_taken.insert(lowerCase(stored));
    return stored;
}

} // namespace TVKSDL_PRIVATE
