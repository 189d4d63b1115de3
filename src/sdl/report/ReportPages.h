#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "common/streams/OutputStream.h"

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
// The same page written to `out` as it is produced: `writeReport` writes the
// HTML report in the placeholder's place.
void WriteKVRReportPage(Common::OutputStream& out, std::function<void(Common::OutputStream&)> const& writeReport);
// The viewer page's text before and after its placeholder (all of it before
// and nothing after when it has none).
std::pair<std::string_view, std::string_view> KVRReportPageParts();

} // namespace TVKSDL_PRIVATE
