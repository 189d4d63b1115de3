#include "esx/ReportRequest.h"

#include "common/text/Strings.h"

namespace Esx
{
namespace
{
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
    bool passwordMissing = false;
    for (std::size_t i = 0; i < args.size(); ++i)
    {
        std::string const& arg = args[i];
        if (arg == "--password" || arg == "-p")
        {
            // The next argument is the password, as esxcli would take it.
            if (i + 1 < args.size())
            {
                request.password = args[++i];
                request.count += 2;
            }
            else
                passwordMissing = true;
        }
        else if (arg.starts_with("--password="))
        {
            request.password = arg.substr(sizeof "--password=" - 1);
            ++request.count;
        }
        else if (arg.starts_with("-p") && !arg.starts_with("--"))
        {
            request.password = arg.substr(2);
            ++request.count;
        }
        else if (arg == "--ssd")
            request.ssd = true;
        else if (arg == "--log")
            request.log = true;
        else if (arg.starts_with("--file="))
            request.fileName = arg.substr(sizeof "--file=" - 1);
        else if (arg == "--file")
            request.fileName = i + 1 < args.size() ? args[++i] : std::string();
        else
        {
            request.passThrough.push_back(arg);
            ++request.count;
        }
    }

    if (request.count == 0)
        request.count = isDefined("VI_SERVER") && isDefined("VI_USERNAME") && isDefined("VI_PASSWORD") ? 1 : 0;
    if ((request.ssd && request.log) || passwordMissing)
        request.count = 0;

    request.fileName = Common::Trim(request.fileName);
    if (!acceptableName(request.fileName))
        request.fileName.clear();
    return request;
}
} // namespace Esx
