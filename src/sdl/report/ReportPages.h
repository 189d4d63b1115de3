#pragma once

#include <string>
#include <string_view>

namespace TVKSDL_PRIVATE {

// The report's two fixed browser pages, ASCII with line feeds.

// The viewer page around the HTML report: its style sheet, the script
// functions the report's links call and the scrolling container
// "KVR_CONTAINER_AREA" holding the placeholder "<!.DiagHtmlOutput>".
extern std::string_view const KVRReportViewerTemplate;

// The SSD wear-gauge page; it loads "VelaSSDWearGaugeReport.js" beside it.
extern std::string_view const VelaSSDWearGaugeReportPage;

// The archive's "KVRReport.htm": the viewer page with its first placeholder
// replaced by `htmlReport`, and every "by clicking on the "Save Report"
// button below" of the result (the configuration-metadata note) replaced by
// "in KVRReport.xml".
std::string KVRReportPage(std::string const& htmlReport);

} // namespace TVKSDL_PRIVATE
