/*
 * Checks the two report pages by searching their text. The first test passes fragments through
 * KVRReportPage and compares the result with the raw viewer template, which pins where a fragment
 * lands, what it displaces and how the metadata note changes. The second searches both pages for
 * the markup, functions, ids and captions they have to carry. The tests share only the counting
 * helper and no state, so they can run in either order.
 */
#include <gtest/gtest.h>

#include <string>

#include "sdl/ReportTrees.h"
#include "sdl/report/HTMLReport.h"
#include "sdl/report/ReportPages.h"

namespace ReportPagesTest {

namespace {

using TVKSDL_PRIVATE::KVRReportPage;
using TVKSDL_PRIVATE::KVRReportViewerTemplate;
using TVKSDL_PRIVATE::VelaSSDWearGaugeReportPage;

// Counts the positions at which part starts in text. The search resumes one character after each
// hit, not after the whole match, so overlapping matches count too: "aa" is found twice in "aaa".
// An expected count of 1 therefore rules out any second start.
std::size_t count(std::string const& text, std::string const& part)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

TEST(ReportViewerPageAssembly, PlaceholderAndMetadataNote)
{
    std::string const placeholder = "<!.DiagHtmlOutput>";
    std::string const viewer(KVRReportViewerTemplate);
    // Has to stop the test on failure: the position of the placeholder is used below as a length,
    // and a failed find would turn that prefix into the whole template.
    ASSERT_EQ(1u, count(viewer, placeholder));
    // With an empty report the page is shorter than the template by exactly the 18 characters of
    // the placeholder, so nothing else is added or dropped.
    EXPECT_EQ(viewer.size() - placeholder.size(), KVRReportPage("").size());
    EXPECT_EQ(0u, count(KVRReportPage(""), placeholder));

    // Only the first placeholder is replaced: a copy inside the report stays.
    std::string const report = "<p>" + placeholder + "</p>";
    std::string const page = KVRReportPage(report);
    // The report holds a placeholder of its own, 3 characters in. Finding it whole shows that the
    // inserted text is not searched again.
    EXPECT_EQ(1u, count(page, report));
    EXPECT_EQ(viewer.substr(0, viewer.find(placeholder)), page.substr(0, viewer.find(placeholder)));

    // The metadata note points at the XML report, however often it occurs.
    ReportTrees::PropertyPtr const row = ReportTrees::value(nullptr, "RIS Hex Dump", "00 01");
    // The note comes from the HTML renderer instead of being spelled out here, so the page
    // function is tested against the wording the renderer really writes.
    std::string const note =
        ReportTrees::render([&](Common::OutputStream& out) { TVKSDL_PRIVATE::getHTML(out, row, 0); });
    // Two copies in one fragment show that the replacement goes on after its first hit.
    std::string const archived = KVRReportPage(note + note);
    EXPECT_EQ(2u, count(archived, "A complete report, including the metadata, is available in KVRReport.xml."));
    // Covers the whole page, so the template must not contain these words either.
    EXPECT_EQ(0u, count(archived, "Save Report"));
}

// What the report fragment and the archive rely on of the two pages.
TEST(ReportPages, CarryTheirNamedParts)
{
    // Matching is exact down to line breaks and indentation, as in the container div with its
    // three spaces before the placeholder. Reformatting the page can therefore fail this test
    // although it would display the same. Each missing part is reported by its text, and the loop
    // goes on to the next.
    std::string const viewer(KVRReportViewerTemplate);
    for (char const* part :
         {"<title>KVR Report Viewer</title>",
          "<body onload=\"onLoadHandler();\" onresize=\"onResizeHandler();\" scroll=\"no\">",
          "<div id=\"KVR_CONTAINER_AREA\" style=\"position:absolute;overflow:auto;background:#fff;\">\n"
          "   <!.DiagHtmlOutput>\n</div>",
          "function onLoadHandler()", "function onResizeHandler()",
          "function AsyncLoadXML(documentXMLPath, documentXSLPath, documentDOMID)", "function ResetKVRReportSections()",
          "function ScrollToKVRReportTop()", "function ScrollToKVRReportDevice(sID)",
          "function ScrollToKVRReportDeviceSection(sID, sectionID)",
          "function AddFilterToIcon(parentID, iconFileName, iconHeight, iconWidth, iconClass, iconID)",
          "var g_documentXML", "var g_navigatorXSLProcessor", "\"Internal XML Error\"", "\"KVRReportXSL\"",
          "\"KVRReportXML\"", "MSXML2.FreeThreadedDOMDocument", "MSXML2.DOMDocument", "MSXML2.XSLTemplate",
          ".dataTable {", ".dataTable td {", "tr.altRowColor td {", "tr.captionRow th {", ".nestedTable {",
          "span.whiteSpacer", "div.clearFloats", "div.visualColumnHeader a:hover", "</body>\n</html>\n"})
        EXPECT_NE(std::string::npos, viewer.find(part)) << part;

    // Many parts include their quotes, which ties the match to a complete string literal:
    // "SSDLabel" in quotes is not satisfied by "SSDLabelSelected". The space inside the quotes
    // before moreInfoAltRow is part of the match as well.
    std::string const ssd(VelaSSDWearGaugeReportPage);
    for (char const* part :
         {"<title>VelaSSD Wear Gauge Report</title>", "<script type=\"text/javascript\" src=\"VelaSSDWearGaugeReport.js\"",
          "<body onload=\"HandleOnLoad();\" onresize=\"CResizeCtrl.handleResize();\">",
          "<div id=\"banner\"></div>\n<div id=\"SSDWearGaugeReport\"></div>", "function HandleOnLoad()",
          "function GE(id)", "function disableSelection(", "function getAttribute(array, id)",
          "function CSSDWearGaugeReport(", "prototype.draw =", "prototype.Update =", "prototype.DrawSummary =",
          "prototype.DrawMoreInfo =", "prototype.selectElement =", "prototype.collapseAllNodes =",
          "prototype.expandAllNodes =", "prototype.updateGroupBy =", "prototype.updateSortBy =",
          "prototype.updateFilterBy =", "function CSSDContainer(", "prototype.getSSDs = function (id, value)",
          "prototype.getCtrls =", "function CSSD(", "function CSSDTree(", "function CSSDTreeGroup(",
          "function CSSDTreeElement(", "function CSSDStatus(", "function CSSDView(",
          "function ConvertToMarketingSize(blocks, blockSize)", "function filterIcon(", "var CResizeCtrl",
          "function CSplitterBar(containerId, barId, setLeftSize, offset, minLeft, minRight)", "globalCallFromApp",
          "\"ApplicationHeader\"", "\"SSD_SPLITTER_CONTAINER\"", "\"SSD_SPLITTER_BAR\"", "\"DIV_STATUS_ID\"",
          "\"_INFO\"", "\"DIV_VIEW_ID\"", "\"_BUTTONS\"", "\"DIV_TREE_ID\"", "\"DIV_INFO_ID\"",
          "\"DIAGNOSTICS_SSD_INFO_TABLE\"", "\"VIEW_SSD_SUMMARY_ID\"", "\"SSD_EXPAND_ALL_NODES\"",
          "\"SSD_COLLAPSE_ALL_NODES\"", "\"SSD_GROUP_BY\"", "\"SSD_SORT_BY\"", "\"SSD_FILTER_BY\"",
          "\"labelSSDTree\"", "\"groupSSDTree\"", "\"imageSSDTree\"", "\"btnSSDTree\"", "\"SSDDivBar\"",
          "\"SSDDivBarIE\"", "\"SSDTreeToggleViewer\"", "\"SSDInfoHeaderViewer\"", "\"SSDLabelSelected\"",
          "\"SSDLabelBlurred\"", "\"SSDLabel\"", "\"moreInfoTable\"", "\"moreInfoLabel\"", "\"moreInfoValue\"",
          "\" moreInfoAltRow\"", "\"moreInfoHeader\"", "\"SSDs Overall Status\"",
          "\"Solid State Drives and Devices\"", "\"VelaSSD Wear Gauge Summary\"", "\"Version: \"",
          "\"CSplitterBar(Constructor): One of the required DOM elements (\"", "\") does not exist\""})
        EXPECT_NE(std::string::npos, ssd.find(part)) << part;
}

} // namespace

}  // namespace ReportPagesTest
