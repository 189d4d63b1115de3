#include "esx/ReportRequest.h"

namespace Esx
{
namespace
{
// Local stand-in for Common::Trim: white space (C locale) and NUL at both ends.
std::string trimmed(std::string const& text)
{
    auto const trimmable = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == '\0';
    };
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && trimmable(text[begin]))
        ++begin;
    while (end > begin && trimmable(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

bool contains(std::string const& text, char const* part)
{
    return text.find(part) != std::string::npos;
}

// A report name must end with its first ".zip" and hold more than ".zip".
bool acceptableName(std::string const& name)
{
    std::size_t const at = name.find(".zip");
    return at != std::string::npos && at != 0 && at + 4 == name.size();
}
} // namespace

ReportRequest classifyArguments(std::vector<std::string> const& args,
                                std::function<bool(char const*)> const& isDefined)
{
    ReportRequest request;
    for (std::size_t i = 0; i < args.size(); ++i)
    {
        std::string const& arg = args[i];
        if (contains(arg, "--ssd"))
            request.ssd = true;
        else if (contains(arg, "--log"))
            request.log = true;
        else if (contains(arg, "--file="))
            request.fileName = arg.substr(7);
        else if (contains(arg, "--file"))
            request.fileName = i + 1 < args.size() ? args[++i] : std::string();
        else
        {
            request.passThrough.push_back(arg);
            ++request.count;
        }
    }

    if (request.count == 0)
        request.count = isDefined("VI_SERVER") && isDefined("VI_USERNAME") && isDefined("VI_PASSWORD") ? 1 : 0;
    if (request.ssd && request.log)
        request.count = 0;

    request.fileName = trimmed(request.fileName);
    if (!acceptableName(request.fileName))
        request.fileName.clear();
    return request;
}
} // namespace Esx
