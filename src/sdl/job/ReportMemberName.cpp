#include "sdl/job/ReportMemberName.h"

#include "storage/vocabulary/controller/ControllerIdentityVocabulary.h"

namespace TVKSDL_PRIVATE {

namespace {

namespace AC = Interface::StorageMod::ArrayController;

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
    return !name.empty() && name != "." && name != ".." && ReportMemberName(name) == name;
}

std::string ReportMemberName(std::string const& name)
{
    std::string mapped = name;
    for (char& c : mapped) {
        if (!isNameByte(c)) {
            c = '_';
        }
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
    if (dot == std::string::npos || dot == 0) {
        dot = base.size();
    }
    std::string stored = base;
    for (unsigned number = 2; m_taken.count(lowerCase(stored)) != 0; ++number) {
        stored = base.substr(0, dot) + "_" + std::to_string(number) + base.substr(dot);
    }
    m_taken.insert(lowerCase(stored));
    return stored;
}

} // namespace TVKSDL_PRIVATE
