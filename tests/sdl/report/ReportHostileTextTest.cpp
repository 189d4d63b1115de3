// Device texts are outside input: whatever bytes they hold, every output
// shows them by one rule (control characters and bytes that are not UTF-8
// replaced), stays well formed and keeps everything that follows them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "common/TempDir.h"
#include "common/text/Utf8.h"
#include "sdl/ReportTrees.h"

namespace ReportHostileTextTest {

namespace {

using namespace ReportTrees;
using namespace std::string_literals;

// NUL, control bytes, markup, quotes, a backslash, bytes that are not UTF-8
// (a stray byte, an overlong NUL, an encoded surrogate), a line separator
// and a line break.
std::string const hostile = "A\0B\x01\x1f<b>&\"'x'\\\xff\xc0\x80\xed\xa0\x80 \xe2\x80\xa8\r\n</script>-"s;

std::string const R = "\xEF\xBF\xBD"; // U+FFFD
// The hostile text as every output shows it (before the format's escapes).
std::string const shown = "A" + R + "B" + R + R + "<b>&\"'x'\\" + R + R + R + R + R + R + " \xe2\x80\xa8" + R + R +
                          "</script>-";

std::string h(char const* marker)
{
    return hostile + "#" + marker;
}

std::string shownAs(char const* marker)
{
    return shown + "#" + marker;
}

// What an output must never hold: a byte sequence that is not UTF-8, or a
// control character other than the line ends it writes (CR LF, or with
// `bareLineFeeds` LF alone too). Answers the first offence's offset.
std::size_t firstOffence(std::string const& out, bool bareLineFeeds)
{
    for (std::size_t pos = 0; pos < out.size();) {
        Common::UTF8Character const c = Common::DecodeUTF8(out, pos);
        bool const lineEnd = (c.codePoint == '\r' && pos + 1 < out.size() && out[pos + 1] == '\n') ||
                             (c.codePoint == '\n' && (bareLineFeeds || (pos > 0 && out[pos - 1] == '\r')));
        if (!c.valid || ((c.codePoint < 0x20 || (c.codePoint >= 0x7F && c.codePoint <= 0x9F)) && !lineEnd))
            return pos;
        pos += c.length;
    }
    return std::string::npos;
}

bool haveTool(char const* command)
{
    return std::system((std::string(command) + " >/dev/null 2>&1").c_str()) == 0;
}

// A report over one controller and one drive, every text hostile and ending
// in its own marker.
PropertyPtr hostileReport(std::string const& rootName)
{
    PropertyPtr const report = root(rootName);
    node(report, "MetaProperty", {{"id", h("hid")}, {"value", h("hvalue")}});
    PropertyPtr const controller = node(report, "Device", {{"deviceType", h("ctype")}, {"id", h("cid")},
                                                           {"marketingName", h("cname")}});
    node(node(controller, "Errors"), "Message",
         {{"id", h("mid")}, {"marketingName", h("mname")}, {"severity", h("msev")}, {"message", h("mtext")}});
    node(node(controller, "MetaStructure", {{"id", h("sid")}, {"variation", h("svar")}}), "MetaProperty",
         {{"id", h("vid")}, {"value", h("vvalue")}, {"metaValue", h("vmeta")}});
    PropertyPtr const drive = node(controller, "Device", {{"deviceType", h("dtype")}, {"id", h("did")},
                                                          {"marketingName", h("dname")}, {"port", h("dport")}});
    node(drive, "Errors");
    PropertyPtr const gauge = node(drive, "MetaStructure", {{"id", "SSD Wear Gauge"}});
    node(gauge, "MetaProperty", {{"id", h("gid")}, {"value", h("gvalue")}});
    PropertyPtr const table = node(gauge, "MetaPropertyStructure", {{"id", h("tid")}, {"value", h("tvalue")}});
    node(node(table, "MetaStructure"), "MetaProperty", {{"id", h("cellid")}, {"value", h("cellvalue")}});
    node(node(drive, "MetaStructure", {{"id", "Volume Label"}}), "MetaProperty",
         {{"id", "Volume Label"}, {"value", h("label")}});
    return report;
}

void expectMarkers(std::string const& out, std::vector<char const*> const& markers)
{
    for (char const* marker : markers)
        EXPECT_NE(std::string::npos, out.find("#"s + marker)) << marker;
}

// No text of a device starts or ends a line of the text report: every
// line end is the writer's own CR LF.
TEST(ReportHostileText, TextShowsEveryTextCleaned)
{
    std::string const text = output(hostileReport("KVRReport"), TVKSDL::SDLOutputText);
    for (char const* marker : {"hid", "hvalue", "cname", "mname", "msev", "mtext", "sid", "svar", "vid", "vmeta",
                               "vvalue", "dname", "gid", "gvalue", "tid", "tvalue", "cellid", "cellvalue", "label"})
        EXPECT_NE(std::string::npos, text.find(shownAs(marker))) << marker;
    EXPECT_EQ(std::string::npos, firstOffence(text, false));
    EXPECT_EQ(std::string::npos, text.find("\r\n</script>"));

    std::string const ssdText = output(hostileReport("SSDWearGaugeReport"), TVKSDL::SDLOutputText, true);
    for (char const* marker : {"hid", "hvalue", "cname", "dname", "gid", "gvalue", "tid", "tvalue", "cellvalue"})
        EXPECT_NE(std::string::npos, ssdText.find(shownAs(marker))) << marker;
    EXPECT_EQ(std::string::npos, firstOffence(ssdText, false));
}

TEST(ReportHostileText, HTMLCarriesNoMarkupFromValues)
{
    std::string const html = output(hostileReport("KVRReport"), TVKSDL::SDLOutputHTML);
    EXPECT_EQ(std::string::npos, html.find("<b>"));
    EXPECT_EQ(std::string::npos, html.find("\"'"));
    EXPECT_EQ(std::string::npos, html.find("</script>-"));
    EXPECT_EQ(std::string::npos, firstOffence(html, true));
    std::string const escaped = "A" + R + "B" + R + R + "&lt;b&gt;&amp;&quot;&#x27;x&#x27;\\" + R + R + R + R + R + R +
                                " \xe2\x80\xa8" + R + R;
    EXPECT_NE(std::string::npos, html.find(escaped + "&lt;/script&gt;-#cname"));
    EXPECT_NE(std::string::npos, html.find(escaped + "&lt;&#x2F;script&gt;-#label"));
    // An id handed to a page function is a script string inside an attribute.
    EXPECT_NE(std::string::npos, html.find("onclick=\"ScrollToKVRReportDevice('A" + R + "B" + R + R +
                                           "&lt;b&gt;&amp;&quot;\\&#x27;x\\&#x27;\\\\" + R + R + R + R + R + R +
                                           " \xe2\x80\xa8" + R + R + "&lt;/script&gt;-#cid');\">"));
    expectMarkers(html, {"hid", "hvalue", "cid", "cname", "mid", "mname", "mtext", "sid", "svar", "vid", "vmeta",
                         "vvalue", "did", "dname", "gid", "gvalue", "tid", "tvalue", "cellid", "cellvalue", "label"});
}

TEST(ReportHostileText, XMLIsWellFormed)
{
    if (!haveTool("xmllint --version"))
        GTEST_SKIP() << "xmllint is not installed (scripts/install-deps.sh installs libxml2-utils)";
    std::string const xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" +
                            output(hostileReport("KVRReport"), TVKSDL::SDLOutputXML);
    expectMarkers(xml, {"hid", "hvalue", "ctype", "cid", "cname", "mid", "mname", "msev", "mtext", "sid", "svar",
                        "vid", "vvalue", "vmeta", "dtype", "did", "dname", "dport", "gid", "gvalue", "tid", "tvalue",
                        "cellid", "cellvalue", "label"});
    EXPECT_EQ(std::string::npos, firstOffence(xml, true));
    EXPECT_NE(std::string::npos, xml.find("value=\"A" + R + "B" + R + R + "&lt;b>&amp;&quot;'x'\\" + R + R + R + R +
                                          R + R + " \xe2\x80\xa8" + R + R + "&lt;/script>-#hvalue\""));
    TempDir dir;
    dir.write("report.xml", xml);
    std::string const command =
        "xmllint --noout '" + dir.file("report.xml") + "' 2>'" + dir.file("errors.txt") + "'";
    EXPECT_EQ(0, std::system(command.c_str())) << dir.read("errors.txt");
}

TEST(ReportHostileText, ScriptDataEvaluatesWithItsListsIntact)
{
    if (!haveTool("node --version"))
        GTEST_SKIP() << "node is not installed (scripts/install-deps.sh installs nodejs)";
    TempDir dir;
    dir.write("data.js", output(hostileReport("SSDWearGaugeReport"), TVKSDL::SDLOutputSSDScript, true));
    // Lists every text of the object, depth first, as marker and whether it
    // still begins with the hostile prefix.
    dir.write("check.js", R"(
const fs = require('fs');
const vm = require('vm');
const context = {};
vm.runInNewContext(fs.readFileSync(process.argv[2], 'utf8') + ';this.data = SSDWearGaugeReportJSON;', context);
const lines = [];
const walk = (value, path) => {
  if (Array.isArray(value)) { lines.push(path + '[' + value.length + ']'); value.forEach((v, i) => walk(v, path + i)); }
  else if (typeof value === 'object') { for (const k of Object.keys(value)) walk(value[k], path + '.' + k); }
  else {
    const intact = value.startsWith('A\uFFFDB\uFFFD\uFFFD<b>&"\'x\'\\\uFFFD') &&
                   value.includes('\u2028\uFFFD\uFFFD</script>-#');
    lines.push(path + ' ' + (intact ? 'intact ' + value.split('#').pop() : 'plain ' + value));
  }
};
walk(context.data, '');
fs.writeFileSync(process.argv[3], lines.join('\n') + '\n');
)");
    std::string const command = "node '" + dir.file("check.js") + "' '" + dir.file("data.js") + "' '" +
                                dir.file("out.txt") + "' 2>'" + dir.file("errors.txt") + "'";
    ASSERT_EQ(0, std::system(command.c_str())) << dir.read("errors.txt");
    EXPECT_EQ(".SSDWearGaugeReport.MetaPropertyList[1]\n"
              ".SSDWearGaugeReport.MetaPropertyList0.id intact hid\n"
              ".SSDWearGaugeReport.MetaPropertyList0.value intact hvalue\n"
              ".SSDWearGaugeReport.DeviceList[1]\n"
              ".SSDWearGaugeReport.DeviceList0.deviceType intact ctype\n"
              ".SSDWearGaugeReport.DeviceList0.id intact cid\n"
              ".SSDWearGaugeReport.DeviceList0.marketingName intact cname\n"
              ".SSDWearGaugeReport.DeviceList0.DeviceList[1]\n"
              ".SSDWearGaugeReport.DeviceList0.DeviceList0.deviceType intact dtype\n"
              ".SSDWearGaugeReport.DeviceList0.DeviceList0.id intact did\n"
              ".SSDWearGaugeReport.DeviceList0.DeviceList0.marketingName intact dname\n"
              ".SSDWearGaugeReport.DeviceList0.DeviceList0.port intact dport\n"
              ".SSDWearGaugeReport.DeviceList0.DeviceList0.SSDWearGauge[1]\n"
              ".SSDWearGaugeReport.DeviceList0.DeviceList0.SSDWearGauge0.id intact gid\n"
              ".SSDWearGaugeReport.DeviceList0.DeviceList0.SSDWearGauge0.value intact gvalue\n",
              dir.read("out.txt"));
}

} // namespace

}  // namespace ReportHostileTextTest
