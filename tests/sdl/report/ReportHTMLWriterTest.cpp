#include <gtest/gtest.h>

#include <string>

#include "sdl/ReportTrees.h"
#include "sdl/report/HTMLReport.h"
#include "sdl/report/ReportEscaping.h"

namespace ReportHTMLWriterTest {

namespace {

using namespace ReportTrees;

std::string html(PropertyPtr const& property)
{
    return render([&](Common::OutputStream& out) { TVKSDL_PRIVATE::getHTML(out, property, 0); });
}

// Value rows alternate through one flag of the whole process: write rows
// until the next one is the alternate-colour form.
void alignRowAlternation()
{
    if (html(value(nullptr, "x", "y")).starts_with("<tr class=\"altRowColor\">"))
        html(value(nullptr, "x", "y"));
}

std::string const sep = "&#160;&#8594;&#160;";
std::string const top = "<a style=\"cursor:hand;cursor:pointer;\" title=\"Scroll to the top of the report\" "
                        "onclick=\"ScrollToKVRReportTop();\">[ Top ]</a>";
std::string const spacer = "<tr><td colspan=\"2\" height=\"15px;\"></td></tr>";

std::string titledLink(std::string const& id, std::string const& text)
{
    return "<a style=\"cursor:hand;cursor:pointer;\" title=\"Click to scroll to this device\" "
           "onclick=\"ScrollToKVRReportDevice('" + id + "');\">" + text + "</a>";
}

std::string link(std::string const& id, std::string const& text)
{
    return "<a style=\"cursor:hand;cursor:pointer;\" onclick=\"ScrollToKVRReportDevice('" + id + "');\">" + text +
           "</a>";
}

std::string iconRow(int n, char const* image, std::string const& id, std::string const& name)
{
    std::string const icon = "controllerIcon" + std::to_string(n);
    return "<tr><td colspan=\"2\">&#160;<script language=\"javascript\">AddFilterToIcon(\"" + icon + "\", \"" +
           image + "\", 20, 20);</script><span id=\"" + icon + "\"></span>&#160;&#160;" + link(id, name) +
           "</td></tr>";
}

TEST(ReportHTMLWriter, SummaryTable)
{
    PropertyPtr const report = root();
    EXPECT_EQ("", output(report, TVKSDL::SDLOutputHTML)) << "empty root";

    header(report, "KVR Version", "6.15 <beta>");
    std::string const infoStart = "<table id=\"KVRReportTop\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\" "
                                  "width=\"100%\" class=\"dataTable\"><caption>Diagnostic Report Information</caption>"
                                  "<tr><td width=\"20%\">KVR Version</td><td width=\"80%\">6.15 &lt;beta&gt;</td></tr>";
    std::string const devicesCaption = "<tr class=\"captionRow\"><th colspan=\"2\">Top-Level Controller(s)</th></tr>";
    EXPECT_EQ(infoStart + spacer + devicesCaption +
                  "<tr><td colspan=\"2\">No supported controllers were detected</td></tr></table>",
              output(report, TVKSDL::SDLOutputHTML));

    PropertyPtr const embedded = device(report, "AC:1", "Array R8 in Slot 0");
    embedded->attributes()["isEmbedded"] = "True";
    message(embedded, "AC:1,PD:3", "Drive 1I:1:3", "Critical", "Failed");
    message(embedded, "AC:1", "Array R8 in Slot 0", "Info", "Battery charging");
    header(report, "Time Generated", "Monday");
    device(report, "HBA:1", "Host Adapter", "HBA");
    PropertyPtr const slotted = device(report, "AC:2", "Array R8 in Slot 3");
    message(slotted, "AC:2", "Array R8 in Slot 3", "Warning", "Cache disabled");

    std::string const out = output(report, TVKSDL::SDLOutputHTML);
    std::string const summary = out.substr(0, out.find("</table>") + 8);
    EXPECT_EQ(infoStart + "<tr><td width=\"20%\">Time Generated</td><td width=\"80%\">Monday</td></tr>" + spacer +
                  devicesCaption + iconRow(0, "images/embedctrl20.png", "AC:1", "Array R8 in Slot 0") +
                  iconRow(1, "images/xrbdevice20.png", "HBA:1", "Host Adapter") +
                  iconRow(2, "images/ctrl20.png", "AC:2", "Array R8 in Slot 3") + spacer +
                  "<tr class=\"captionRow\"><th colspan=\"2\">Consolidated Error Report</th></tr>"
                  "<tr><td nowrap>" + titledLink("AC:1", "Array R8 in Slot 0") + " : " +
                  titledLink("AC:1,PD:3", "Drive 1I:1:3") + "</td><td><B>Critical: &nbsp</B>Failed</td></tr>"
                  "<tr><td nowrap>" + titledLink("AC:1", "Array R8 in Slot 0") +
                  "</td><td><B>Informational: &nbsp</B>Battery charging</td></tr>"
                  "<tr><td nowrap>" + titledLink("AC:2", "Array R8 in Slot 3") +
                  "</td><td><B>Warning: &nbsp</B>Cache disabled</td></tr>" + spacer + "</table>",
              summary);
    // Then one table per top-level device, in order.
    EXPECT_LT(out.find("<table id=\"AC:1\""), out.find("<table id=\"HBA:1\""));
    EXPECT_LT(out.find("<table id=\"HBA:1\""), out.find("<table id=\"AC:2\""));
}

TEST(ReportHTMLWriter, DeviceTable)
{
    PropertyPtr const report = root();
    PropertyPtr const controller = device(report, "AC:1", "Array R8 in Slot 2");
    message(controller, "AC:1,PD:3", "Drive 1I:1:3", "Critical", "Failed");
    message(controller, "AC:1", "Array R8 in Slot 2", "Warning", "Cache disabled");
    PropertyPtr const identify = section(controller, "Identify Controller");
    value(identify, "Serial Number", "PXT1234");
    value(identify, "RIS Hex Dump", "00 01 02");
    section(controller, "Cache Status", "2");
    PropertyPtr const drive = device(controller, "AC:1,PD:3", "Drive 1I:1:3", "PhysicalDrive");
    value(section(drive, "Drive Status"), "Status", "", "Failed");
    device(drive, "AC:1,PD:3,X:1", "Carrier 1", "Carrier");

    alignRowAlternation();
    std::string const controllerLink = titledLink("AC:1", "[ Array R8 in Slot 2 ]");
    std::string const driveTable =
        "<table id=\"AC:1,PD:3\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\" width=\"100%\" "
        "class=\"dataTable\">\n<caption>" + top + sep + controllerLink + sep + "Drive 1I:1:3</caption>"
        "<tr><td nowrap=\"1\" width=\"20%\" align=\"right\">Report Section(s):</td><td colspan=\"2\">"
        "<a style=\"cursor:hand;cursor:pointer;\" onclick=\"ScrollToKVRReportDeviceSection('AC:1,PD:3',"
        "'Drive Status');\">Drive Status</a></td></tr>"
        "<tr><td nowrap=\"1\" align=\"right\" valign=\"top\" rowspan=\"1\">Attached Device(s):</td>"
        "<td colspan=\"2\">" + link("AC:1,PD:3,X:1", "Carrier 1") + "</td></tr>"
        "<tr class=\"captionRow\" id=\"Drive Status\"><th colspan=\"3\">" + top + sep + controllerLink + sep +
        titledLink("AC:1,PD:3", "[ Drive 1I:1:3 ]") + sep + "Drive Status</th></tr>\r\n"
        "<tr class=\"altRowColor\"><td width=\"20%\">Status</td><td width=\"80%\" colspan=\"2\">empty</td></tr>"
        "<table id=\"AC:1,PD:3,X:1\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\" width=\"100%\" "
        "class=\"dataTable\">\n<caption>" + top + sep + controllerLink + sep +
        titledLink("AC:1,PD:3", "[ Drive 1I:1:3 ]") + sep + "Carrier 1</caption>"
        "<tr><td nowrap=\"1\" width=\"20%\" align=\"right\">Report Section(s):</td><td colspan=\"2\">"
        "<a style=\"cursor:hand;cursor:pointer;\">None<br/></a></td></tr></table></table>";
    EXPECT_EQ("<table id=\"AC:1\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\" width=\"100%\" "
              "class=\"dataTable\">\n<caption>" + top + sep + "Array R8 in Slot 2</caption>"
              "<tr><td nowrap=\"1\" width=\"20%\" align=\"right\">Report Section(s):</td><td colspan=\"2\">"
              "<a style=\"cursor:hand;cursor:pointer;\" onclick=\"ScrollToKVRReportDeviceSection('AC:1',"
              "'Identify Controller');\">Identify Controller</a><br/>"
              "<a style=\"cursor:hand;cursor:pointer;\" onclick=\"ScrollToKVRReportDeviceSection('AC:1',"
              "'Cache Status');\">Cache Status (2)</a></td></tr>"
              "<tr><td nowrap=\"1\" align=\"right\" valign=\"top\" rowspan=\"1\">Attached Device(s):</td>"
              "<td colspan=\"2\">" + link("AC:1,PD:3", "Drive 1I:1:3") +
              "<table style=\"margin-left:60px;border-collapse:collapse;\"><tr><td style=\"border:none;padding:0px;\">" +
              link("AC:1,PD:3,X:1", "Carrier 1") + "</td></tr></table></td></tr>"
              "<tr class=\"captionRow\"><th colspan=\"3\">" + top + sep + controllerLink + sep +
              "Device Error Report</th></tr><tr><th>Device</th><th align=\"left\">Status</th></tr>"
              "<tr><td nowrap>" + titledLink("AC:1,PD:3", "Drive 1I:1:3") +
              "</td><td><B>Critical: &nbsp</B>Failed</td></tr>"
              "<tr><td nowrap>" + titledLink("AC:1", "Array R8 in Slot 2") +
              "</td><td><B>Warning: &nbsp</B>Cache disabled</td></tr>"
              "<tr class=\"captionRow\" id=\"Identify Controller\"><th colspan=\"3\">" + top + sep + controllerLink +
              sep + "Identify Controller</th></tr>\r\n"
              "<tr class=\"altRowColor\"><td width=\"20%\">Serial Number</td><td width=\"80%\" colspan=\"2\">PXT1234"
              "</td></tr>"
              "<tr><td width=\"20%\">RIS Hex Dump</td><td width=\"80%\" colspan=\"2\">Not displayed.  Note: The "
              "configuration metadata has been captured but it is too large to display in this application. A "
              "complete report, including the metadata, is available by clicking on the \"Save Report\" button "
              "below.</td></tr>"
              "<tr class=\"captionRow\" id=\"Cache Status\"><th colspan=\"3\">" + top + sep + controllerLink + sep +
              "Cache Status (2)</th></tr>\r\n" + driveTable + "</table>",
              html(controller));
}

TEST(ReportHTMLWriter, ValueRowsAndTables)
{
    alignRowAlternation();
    struct Case {
        std::string id, value, metaValue, cell;
    };
    Case const cases[] = {
        {"Volume Label", "<a&b> \"x\" 'y' 50% a/b|c", "",
         "&lt;a&amp;b&gt; &quot;x&quot; &#x27;y&#x27; 50&#x25; a&#x2F;b&#x7C;c"},
        {"Model", "<a&b> \"x\" 'y' 50% a/b|c", "", "&lt;a&amp;b&gt; &quot;x&quot; &#x27;y&#x27; 50% a/b|c"},
        {"Cache", "1", "Enabled", "Enabled (1)"},
        {"Cache", "", "Enabled", "empty"},
    };
    bool alternate = true;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.id + " " + c.value);
        EXPECT_EQ(std::string(alternate ? "<tr class=\"altRowColor\">" : "<tr>") + "<td width=\"20%\">" + c.id +
                      "</td><td width=\"80%\" colspan=\"2\">" + c.cell + "</td></tr>",
                  html(value(nullptr, c.id, c.value, c.metaValue)));
        alternate = !alternate;
    }

    // A table-valued item takes its turn in the same alternation; its header
    // comes from the first row's cells.
    PropertyPtr const ports = node(nullptr, "MetaPropertyStructure", {{"id", "Ports"}, {"value", ""}});
    EXPECT_EQ("<tr class=\"altRowColor\"><td>Ports</td><td colspan=\"2\"><table cellspacing=\"0\" cellpadding=\"3\" "
              "class=\"nestedTable\"><tr class=\"captionRow\"></tr></table></td></tr>",
              html(ports));
    PropertyPtr const first = node(ports, "MetaStructure");
    value(first, "Port", "1I");
    value(first, "Link", "12G", "Fast");
    PropertyPtr const second = node(ports, "MetaStructure");
    value(second, "Port", "<2I>");
    ports->attributes()["value"] = "2";
    EXPECT_EQ("<tr><td>Ports</td><td colspan=\"2\">2<table cellspacing=\"0\" cellpadding=\"3\" "
              "class=\"nestedTable\"><tr class=\"captionRow\"><th>Port</th><th>Link</th></tr>"
              "<tr><td>1I</td><td>Fast (12G)</td></tr><tr><td>&lt;2I&gt;</td></tr></table></td></tr>",
              html(ports));
    EXPECT_EQ("", html(node(nullptr, "Message", {{"message", "x"}})));
}

// Texts are cleaned, then escaped; a control character or a byte above 127
// late in a text must not leave the escaped start behind twice.
TEST(ReportHTMLWriter, TextsAreCleanedThenEscaped)
{
    using namespace std::string_literals;
    std::string const R = "\xEF\xBF\xBD";
    struct Case {
        std::string in, html;
    };
    Case const cases[] = {
        {"", ""},
        {"plain text", "plain text"},
        {"<a&b> \"x\" 'y'", "&lt;a&amp;b&gt; &quot;x&quot; &#x27;y&#x27;"},
        {"a&b\x01", "a&amp;b" + R},
        {"<x>\r\n", "&lt;x&gt;" + R + R},
        {"\0&"s, R + "&amp;"},
        {"&\xC3\xA9<\xFF", "&amp;\xC3\xA9&lt;" + R},
        {"\xC0\xAF\xE0\x80\xAF'", R + R + R + R + R + "&#x27;"},
        {"it's \\ 'q'\x7F", "it&#x27;s \\ &#x27;q&#x27;" + R},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.in));
        EXPECT_EQ(c.html, TVKSDL_PRIVATE::EscapeHTML(c.in));
        std::string appended = "<td>";
        TVKSDL_PRIVATE::AppendHTML(appended, c.in);
        EXPECT_EQ("<td>" + c.html, appended);
        // A page function's argument: the script string's escapes, then the
        // HTML ones.
        std::string const argument =
            TVKSDL_PRIVATE::EscapeHTML(TVKSDL_PRIVATE::EscapeScriptString(c.in, '\''));
        EXPECT_EQ(argument, TVKSDL_PRIVATE::HTMLScriptArgument(c.in));
        appended = "f('";
        TVKSDL_PRIVATE::AppendHTMLScriptArgument(appended, c.in);
        EXPECT_EQ("f('" + argument, appended);
    }
    // Texts longer than a word, with a character to replace at every
    // position.
    std::string const filler = "Vela Array Osprel 12 in Slot 3";
    struct Odd {
        std::string in, html, xml;
    };
    Odd const odds[] = {{"&", "&amp;", "&amp;"}, {"'", "&#x27;", "'"},   {"\"", "&quot;", "&quot;"},
                        {">", "&gt;", ">"},    {"\n", R, R},           {"\xC3\xA9", "\xC3\xA9", "\xC3\xA9"},
                        {"\xFF", R, R}};
    for (Odd const& odd : odds) {
        for (std::size_t at = 0; at <= filler.size(); ++at) {
            std::string const text = filler.substr(0, at) + odd.in + filler.substr(at);
            SCOPED_TRACE(testing::PrintToString(text));
            EXPECT_EQ(filler.substr(0, at) + odd.html + filler.substr(at), TVKSDL_PRIVATE::EscapeHTML(text));
            EXPECT_EQ(filler.substr(0, at) + odd.xml + filler.substr(at), TVKSDL_PRIVATE::EscapeXMLAttribute(text));
        }
    }
    EXPECT_EQ("it\\&#x27;s \\\\ \\&#x27;q\\&#x27;" + R, TVKSDL_PRIVATE::HTMLScriptArgument("it's \\ 'q'\x7F"));
}

} // namespace

}  // namespace ReportHTMLWriterTest
