#include "sdl/report/ReportEscaping.h"
#include "sdl/report/ReportPages.h"

namespace TVKSDL_PRIVATE {

std::string KVRReportPage(std::string const& htmlReport)
{
    static std::string const placeholder = "<!.DiagHtmlOutput>";
    std::string page(KVRReportViewerTemplate);
    std::size_t const at = page.find(placeholder);
    if (at != std::string::npos)
        page.replace(at, placeholder.size(), htmlReport);
    return ReplaceAll(page, "by clicking on the \"Save Report\" button below", "in KVRReport.xml");
}

} // namespace TVKSDL_PRIVATE
