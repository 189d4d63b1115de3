#include "sdl/job/ReportMemberName.h"

namespace TVKSDL_PRIVATE {

namespace {

bool isNameByte(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
           c == '-';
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

} // namespace TVKSDL_PRIVATE
