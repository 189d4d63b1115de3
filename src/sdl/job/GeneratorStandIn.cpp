// Stand-in until the report generator joins the job: an empty run and
// empty outputs.

#include "sdl/job/GeneratorStandIn.h"
#include "sdl/job/SDReportHelper.h"

namespace TVKSDL_PRIVATE {

bool identifierListHas(std::string const& list, std::string const& identifier)
{
    if (identifier.empty()) {
        return false;
    }
    std::string::size_type start = 0;
    while (start <= list.size()) {
        std::string::size_type end = list.find(',', start);
        if (end == std::string::npos) {
            end = list.size();
        }
        if (list.compare(start, end - start, identifier) == 0) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

bool SDReportHelper::RunGeneration(std::string const&, bool, bool)
{
    return ProgressReportingCallback(0, 0, 0, std::string(), 0, 0, std::string());
}

std::string SDReportHelper::Format(TVKSDL::EDiagOutputType)
{
    return std::string();
}

} // namespace TVKSDL_PRIVATE
