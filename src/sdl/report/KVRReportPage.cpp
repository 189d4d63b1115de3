/*
 * Streams a page made of the viewer template with the report written in place of its one marker.
 * Template and report text both go through a ReplacingStream, which swaps DeviceSpool::PageNeedle
 * for its replacement on the way out. The report comes from a callback run between head and tail,
 * so it need not exist as one text first.
 */
#include "common/streams/OutputStreamToBuffer.h"
#include "sdl/report/DeviceSpool.h"
#include "sdl/report/ReplacingStream.h"
#include "sdl/report/ReportPages.h"
#include "sdl/report/ReportWriting.h"

namespace TVKSDL_PRIVATE {

namespace {

std::string_view const placeholder = "<!.DiagHtmlOutput>";

} // namespace

std::pair<std::string_view, std::string_view> KVRReportPageParts()
{
    std::string_view const viewer = KVRReportViewerTemplate;
    std::size_t const at = viewer.find(placeholder);
    if (at == std::string_view::npos)
        return {viewer, std::string_view()};
    return {viewer.substr(0, at), viewer.substr(at + placeholder.size())};
}

void WriteKVRReportPage(Common::OutputStream& out, std::function<void(Common::OutputStream&)> const& writeReport)
{
    ReplacingStream page(out, DeviceSpool::PageNeedle, DeviceSpool::PageReplacement);
    std::string_view const viewer = KVRReportViewerTemplate;
    // A template without the marker goes out unchanged and writeReport is not called.
    if (viewer.find(placeholder) == std::string_view::npos) {
        Write(page, viewer);
    } else {
        auto const [head, tail] = KVRReportPageParts();
        Write(page, head);
        writeReport(page);
        Write(page, tail);
    }
    // Without this the bytes still held back for a possible match would be missing from the page's
    // end.
    page.Finish();
}

std::string KVRReportPage(std::string const& htmlReport)
{
    Common::OutputStreamToBuffer out;
    WriteKVRReportPage(out, [&](Common::OutputStream& report) { Write(report, htmlReport); });
    return out.buffer();
}

} // namespace TVKSDL_PRIVATE
