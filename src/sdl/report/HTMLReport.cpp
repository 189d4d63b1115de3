/*
 * Turns the property tree into the HTML report. getHTMLReport writes the top table first, then the
 * devices, either from the spool or by walking the tree with getHTML, which picks a writer by
 * element name; devices and sections come back to getHTML for their children. DeviceSpool uses the
 * same opening, link and section writers one by one, so both ways must keep the same order of
 * output. Rows are built in buffers kept for each thread and must be written out before a nested
 * call can reuse them. Attribute texts are escaped where they are appended, and markup constants
 * go in as they are.
 */
#include "sdl/report/HTMLReport.h"

#include <atomic>
#include <string_view>
#include <vector>

#include "common/text/Concat.h"
#include "sdl/report/DeviceSpool.h"
#include "sdl/report/ReportEscaping.h"
#include "sdl/report/ReportWriting.h"

namespace TVKSDL_PRIVATE {

using namespace std::string_view_literals;

namespace {

// Ready HTML, a right arrow between no-break spaces, so it must not pass through the escaping
// functions.
char const separator[] = "&#160;&#8594;&#160;";
// The tag is left open on purpose: callers add a title or an onclick, and the onclick text brings
// the closing bracket.
char const linkStart[] = "<a style=\"cursor:hand;cursor:pointer;\"";
char const deviceTitle[] = " title=\"Click to scroll to this device\"";

// Row alternation of the whole process: the first value row written by the
// process gets the alternate colour, each further one the other form.
std::atomic<unsigned int> valueRows{0};

char const* nextRowStart()
{
    // fetch_add gives the count before this row, so 0 is coloured, 1 plain, 2 coloured. Wrapping
    // past the largest unsigned value keeps the alternation, as the number of values is even.
    // Since rows of earlier reports count too, a report can start with either form.
    return valueRows.fetch_add(1) % 2 == 0 ? "<tr class=\"altRowColor\">" : "<tr>";
}

std::string attribute(Property const& property, char const* key)
{
    return EscapeHTML(property.getAttribute(key));
}

// onclick="ScrollToKVRReportDevice('id');">
void appendDeviceOnClick(std::string& out, std::string_view id)
{
    out += " onclick=\"ScrollToKVRReportDevice('"sv;
    // The id stands inside a script string that itself stands inside an HTML attribute, so the
    // plain HTML escaping used for visible text is not what is called here.
    AppendHTMLScriptArgument(out, id);
    out += "');\">"sv;
}

std::string deviceOnClick(std::string const& id)
{
    std::string out;
    appendDeviceOnClick(out, id);
    return out;
}

// The value's display text in a buffer the thread keeps for one use at a
// time.
std::string_view shownValue(Property const& property)
{
    // The returned view may point into this buffer, so it has to be used up before the next
    // shownValue call on the same thread.
    thread_local std::string scratch;
    return ShownValue(property, KeptScratch(scratch));
}

// The section's id, with its variation in brackets, HTML-escaped.
void appendSectionName(std::string& out, Property const& section)
{
    AppendHTML(out, section.getAttribute("id"));
    std::string const& variation = section.getAttribute("variation");
    if (!variation.empty()) {
        out += " ("sv;
        AppendHTML(out, variation);
        out += ')';
    }
}

std::string volumeLabel(std::string const& text)
{
    // The ampersand has to be replaced first. If it came after the others, the `&lt;` made from
    // `<` would turn into `&amp;lt;`. None of the later needles occurs in a replacement made
    // before it, so `a&b/c` ends as `a&amp;b&#x2F;c`.
    static std::pair<char const*, char const*> const replacements[] = {
        {"&", "&amp;"},   {"<", "&lt;"},    {">", "&gt;"},    {"\"", "&quot;"},
        {"'", "&#x27;"}, {"/", "&#x2F;"}, {"%", "&#x25;"}, {"|", "&#x7C;"},
    };
    std::string result = PlainText(text);
    for (auto const& [needle, replacement] : replacements)
        result = ReplaceAll(result, needle, replacement);
    return result;
}

// Child devices are written inside their parent's table, which is closed only after them.
// DeviceSpool::DeviceDone puts its pieces together in this same order: opening, attached devices,
// sections and child devices, closing.
void writeDevice(Common::OutputStream& out, PropertyPtr const& device, unsigned int level)
{
    WriteHTMLDeviceOpening(out, device);
    WriteHTMLAttachedDevices(out, device);
    for (auto child = device->beginChild(); child != device->endChild(); ++child)
        getHTML(out, *child, level);
    Write(out, "</table>");
}

void writeErrors(Common::OutputStream& target, PropertyPtr const& errors)
{
    GatheredWrites out(target);
    bool first = true;
    for (auto child = errors->beginChild(); child != errors->endChild(); ++child) {
        Property const& message = **child;
        if (message.name() != "Message"sv)
            continue;
        // The caption waits for the first message, so an Errors element without messages leaves no
        // empty table rows behind.
        if (first) {
            std::string path;
            // The path ends with a separator, because the errors element itself adds no link; the
            // words "Device Error Report" take its place.
            htmlDevicePath(errors, path, separator);
            Write(out, Common::Concat({"<tr class=\"captionRow\"><th colspan=\"3\">", path,
                                       "Device Error Report</th></tr>",
                                       "<tr><th>Device</th><th align=\"left\">Status</th></tr>"}));
            first = false;
        }
        Write(out, Common::Concat({"<tr><td nowrap>", linkStart, deviceTitle, deviceOnClick(message.getAttribute("id")),
                                   attribute(message, "marketingName"), "</a></td><td>",
                                   HTMLSeverityLabel(message.getAttribute("severity")), attribute(message, "message"),
                                   "</td></tr>"}));
    }
}

void writeSection(Common::OutputStream& out, PropertyPtr const& section, unsigned int level)
{
    // Built in buffers the thread keeps; done with before the children.
    thread_local std::string path;
    thread_local std::string row;
    path.clear();
    // The path must be empty on entry: only then does the section itself add just a separator,
    // after which its name is appended. Left-over text from an earlier section would end up in
    // this caption.
    htmlDevicePath(section, path, separator);
    row.assign("<tr class=\"captionRow\" id=\"");
    AppendHTML(row, section->getAttribute("id"));
    row += "\"><th colspan=\"3\">"sv;
    row += path;
    appendSectionName(row, *section);
    row += "</th></tr>\r\n"sv;
    // Written out before the children, since a nested section reuses both buffers on this thread.
    WriteKeptBuffer(out, row);
    KeptScratch(path);
    for (auto child = section->beginChild(); child != section->endChild(); ++child)
        getHTML(out, *child, level);
}

void writeValueRow(Common::OutputStream& out, PropertyPtr const& property)
{
    std::string const& id = property->getAttribute("id");
    thread_local std::string row;
    row.assign(nextRowStart());
    row += "<td width=\"20%\">"sv;
    AppendHTML(row, id);
    row += "</td><td width=\"80%\" colspan=\"2\">"sv;
    if (id == "RIS Hex Dump"sv) {
        // The wording contains DeviceSpool::PageNeedle letter for letter, and the archive page
        // replaces it so that the sentence ends "is available in KVRReport.xml." Changing the text
        // here without the needle would leave the page pointing to a button. The quotes stay
        // unescaped for the same match.
        row += "Not displayed.  Note: The configuration metadata has been captured but it is too large to "
               "display in this application. A complete report, including the metadata, is available by "
               "clicking on the \"Save Report\" button below.";
    } else if (id == "Volume Label"sv) {
        // This one value has its own escaping, which also covers the slash, percent sign and
        // vertical bar.
        row += volumeLabel(std::string(shownValue(*property)));
    } else {
        AppendHTML(row, shownValue(*property));
    }
    row += "</td></tr>"sv;
    WriteKeptBuffer(out, row);
}

// One row for a table-like property: its name, its own value if there is one, and a nested table
// whose lines are the children and whose cells are the grandchildren.
void writeTableRow(Common::OutputStream& out, PropertyPtr const& item)
{
    thread_local std::string row;
    row.assign(nextRowStart());
    row += "<td>"sv;
    AppendHTML(row, item->getAttribute("id"));
    row += "</td><td colspan=\"2\">"sv;
    std::string_view const shown = shownValue(*item);
    // ShownValue gives the word "empty" for a missing value. In a value row that is shown, but
    // here the nested table is the content, so it is left out. The view is used up before the
    // cells below call shownValue again.
    if (!shown.empty() && shown != "empty"sv)
        AppendHTML(row, shown);
    row += "<table cellspacing=\"0\" cellpadding=\"3\" class=\"nestedTable\"><tr class=\"captionRow\">"sv;
    if (item->beginChild() != item->endChild()) {
        // The headings come from the ids of the first line's cells alone. Later lines are written
        // cell by cell without comparing ids, so they need the same cells in the same order to
        // stand under the right heading.
        PropertyPtr const& first = *item->beginChild();
        for (auto cell = first->beginChild(); cell != first->endChild(); ++cell) {
            row += "<th>"sv;
            AppendHTML(row, (*cell)->getAttribute("id"));
            row += "</th>"sv;
        }
    }
    row += "</tr>"sv;
    for (auto line = item->beginChild(); line != item->endChild(); ++line) {
        row += "<tr>"sv;
        for (auto cell = (*line)->beginChild(); cell != (*line)->endChild(); ++cell) {
            row += "<td>"sv;
            AppendHTML(row, shownValue(**cell));
            row += "</td>"sv;
        }
        row += "</tr>"sv;
    }
    row += "</table></td></tr>"sv;
    WriteKeptBuffer(out, row);
}

} // namespace

// Leaves the table open for the caller to close. The sections must still be children of the device
// when this runs, since their links are read from the tree.
void WriteHTMLDeviceOpening(Common::OutputStream& out, PropertyPtr const& device)
{
    std::string const& id = device->getAttribute("id");
    thread_local std::string text;
    text.assign("<table id=\"");
    AppendHTML(text, id);
    text += "\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\" width=\"100%\" class=\"dataTable\">\n<caption>"sv;
    std::string path;
    htmlDevicePath(device, path, separator);
    text += path;
    AppendHTML(text, device->getAttribute("marketingName"));
    text += "</caption>"sv;

    text += "<tr><td nowrap=\"1\" width=\"20%\" align=\"right\">Report Section(s):</td><td colspan=\"2\">"sv;
    bool anySection = false;
    for (auto child = device->beginChild(); child != device->endChild(); ++child) {
        Property const& property = **child;
        // Only MetaStructure children get a link; errors and child devices are passed over.
        if (property.name() != "MetaStructure"sv)
            continue;
        if (anySection)
            text += "<br/>"sv;
        anySection = true;
        text += linkStart;
        text += " onclick=\"ScrollToKVRReportDeviceSection('"sv;
        AppendHTMLScriptArgument(text, id);
        text += "','"sv;
        AppendHTMLScriptArgument(text, property.getAttribute("id"));
        text += "');\">"sv;
        appendSectionName(text, property);
        text += "</a>"sv;
    }
    // A device without such sections still gets an entry, a link without any action that reads
    // "None".
    if (!anySection) {
        text += linkStart;
        text += ">None<br/></a>"sv;
    }
    text += "</td></tr>"sv;
    WriteKeptBuffer(out, text);
}

void WriteHTMLAttachedDevices(Common::OutputStream& out, PropertyPtr const& device)
{
    // The label cell spans all the link rows and is written with the first of them, so the number
    // must be known beforehand. With three child devices the first row has rowspan 3 and the other
    // two hold only their links. Without child devices nothing is written, which is why
    // DeviceSpool can skip the call for them.
    unsigned int childDevices = 0;
    for (auto child = device->beginChild(); child != device->endChild(); ++child)
        childDevices += (*child)->name() == "Device"sv ? 1 : 0;
    bool firstDevice = true;
    for (auto child = device->beginChild(); child != device->endChild(); ++child) {
        if ((*child)->name() != "Device"sv)
            continue;
        Write(out, "<tr>");
        if (firstDevice) {
            Write(out, "<td nowrap=\"1\" align=\"right\" valign=\"top\" rowspan=\"" + std::to_string(childDevices) +
                           "\">Attached Device(s):</td>");
            firstDevice = false;
        }
        Write(out, "<td colspan=\"2\">");
        WriteChildDeviceLinks(*child, out);
        Write(out, "</td></tr>");
    }
}

std::string HTMLScriptArgument(std::string const& text)
{
    std::string out;
    AppendHTMLScriptArgument(out, text);
    return out;
}

std::string HTMLSeverityLabel(std::string const& severity)
{
    if (severity == "Critical"sv)
        return "<B>Critical: &nbsp</B>";
    if (severity == "Warning"sv)
        return "<B>Warning: &nbsp</B>";
    // Any other severity, an empty one included, counts as informational.
    return "<B>Informational: &nbsp</B>";
}

std::string_view ShownValue(Property const& property, std::string& scratch)
{
    std::string const& value = property.getAttribute("value");
    // The value decides: without it the result is "empty", even when a metaValue is set.
    if (value.empty())
        return "empty";
    std::string const& metaValue = property.getAttribute("metaValue");
    if (metaValue.empty())
        return value;
    // A metaValue of `Enabled` with the value `1` gives `Enabled (1)`. Only this case uses the
    // buffer; otherwise the view refers to the property's value or to a literal. It therefore
    // lasts only as long as the property and the buffer stay unchanged.
    scratch.assign(metaValue);
    scratch += " ("sv;
    scratch += value;
    scratch += ')';
    return scratch;
}

// Puts the links from the top of the report down to `property` in front of what `path` already
// holds. What the last node adds depends on whether `path` was empty.
void htmlDevicePath(PropertyPtr property, std::string& path, char const* pathSeparator)
{
    // The nodes from `property` up to (not including) the root; the root
    // brings the "[ Top ]" link.
    thread_local std::vector<Property const*> chain;
    chain.clear();
    bool top = false;
    for (; property; property = property->pParent()) {
        if (!property->hasParent()) {
            top = true;
            break;
        }
        chain.push_back(property.get());
    }
    // With an empty path the first node gives the separator alone (and so
    // does each further one while the separator is empty).
    bool const separatorEmpty = *pathSeparator == '\0';
    thread_local std::string prefix;
    prefix.clear();
    if (top) {
        prefix += linkStart;
        prefix += " title=\"Scroll to the top of the report\" onclick=\"ScrollToKVRReportTop();\">[ Top ]</a>"sv;
    }
    // The chain was gathered from the inside out, so it is read backwards to begin with the
    // top-level device.
    for (std::size_t n = chain.size(); n-- > 0;) {
        prefix += pathSeparator;
        // For a section in device D and an empty path, the result is the top link, a separator,
        // D's link and a separator, ready for the section's name. With text already in `path`, the
        // last node gets a link as well.
        if (path.empty() && (n == 0 || separatorEmpty))
            continue;
        Property const& node = *chain[n];
        prefix += linkStart;
        prefix += deviceTitle;
        appendDeviceOnClick(prefix, node.getAttribute("id"));
        prefix += "[ "sv;
        AppendHTML(prefix, node.getAttribute("marketingName"));
        prefix += " ]</a>"sv;
    }
    path.insert(0, prefix);
    KeptScratch(prefix);
}

// Calls itself for each child device, so the links form nested tables, each indented by 60 pixels.
// The table is opened only at the first child device; a device without any gives just its link.
void WriteChildDeviceLinks(PropertyPtr device, Common::OutputStream& out)
{
    Write(out, linkStart + deviceOnClick(device->getAttribute("id")) + attribute(*device, "marketingName") + "</a>");
    bool any = false;
    for (auto child = device->beginChild(); child != device->endChild(); ++child) {
        if ((*child)->name() != "Device"sv)
            continue;
        if (!any)
            Write(out, "<table style=\"margin-left:60px;border-collapse:collapse;\">");
        any = true;
        Write(out, "<tr><td style=\"border:none;padding:0px;\">");
        WriteChildDeviceLinks(*child, out);
        Write(out, "</td></tr>");
    }
    if (any)
        Write(out, "</table>");
}

void getHTMLReport(Common::OutputStream& out, Property const& root)
{
    if (root.beginChild() == root.endChild())
        return;
    std::vector<PropertyPtr> const devices = WriteHTMLReportTop(out, root);
    // Spooled devices have lost their written sections, so walking the tree would give nearly
    // empty tables. Their text comes from the pieces instead, and the list of devices is not
    // needed.
    if (DeviceSpool const* spool = PropertyFactory::spoolOf(root)) {
        spool->WriteDevices(DeviceSpool::HTMLPage, out);
        return;
    }
    for (PropertyPtr const& device : devices)
        getHTML(out, device, 0);
}

std::vector<PropertyPtr> WriteHTMLReportTop(Common::OutputStream& out, Property const& root)
{
    if (root.beginChild() == root.endChild())
        return {};
    char const spacerRow[] = "<tr><td colspan=\"2\" height=\"15px;\"></td></tr>";
    Write(out, "<table id=\"KVRReportTop\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\" width=\"100%\" "
               "class=\"dataTable\"><caption>Diagnostic Report Information</caption>");
    std::vector<PropertyPtr> devices;
    for (auto child = root.beginChild(); child != root.endChild(); ++child) {
        // A marketing name is what tells a device from an information line. Information rows are
        // written at once, while devices are gathered for the controller list below and returned
        // in tree order.
        if (!(*child)->getAttribute("marketingName").empty()) {
            devices.push_back(*child);
            continue;
        }
        Write(out, "<tr><td width=\"20%\">" + attribute(**child, "id") + "</td><td width=\"80%\">" +
                       attribute(**child, "value") + "</td></tr>");
    }
    Write(out, spacerRow);
    Write(out, "<tr class=\"captionRow\"><th colspan=\"2\">Top-Level Controller(s)</th></tr>");
    if (devices.empty()) {
        Write(out, "<tr><td colspan=\"2\">No supported controllers were detected</td></tr>");
    } else {
        // Filled while the controller rows are being written, because the error rows belong after
        // all of them. Being empty also shows that the caption has not been added yet.
        std::string errorReport;
        for (std::size_t n = 0; n < devices.size(); ++n) {
            Property const& device = *devices[n];
            // The script call and the span must carry the same id; the running number keeps it
            // different for each controller.
            std::string const iconID = "controllerIcon" + std::to_string(n);
            char const* icon = "images/xrbdevice20.png";
            if (device.getAttribute("deviceType") == "ArrayController"sv)
                icon = device.getAttribute("isEmbedded") == "True"sv ? "images/embedctrl20.png" : "images/ctrl20.png";
            Write(out, "<tr><td colspan=\"2\">&#160;<script language=\"javascript\">AddFilterToIcon(\"" + iconID +
                           "\", \"" + icon + "\", 20, 20);</script><span id=\"" + iconID + "\"></span>&#160;&#160;");
            std::string const id = device.getAttribute("id");
            std::string const name = device.getAttribute("marketingName");
            Write(out, linkStart + deviceOnClick(id) + EscapeHTML(name) + "</a></td></tr>");

            // These children are still there for spooled devices too, as DeviceSpool keeps the
            // errors of top-level devices for this table.
            for (auto errors = device.beginChild(); errors != device.endChild(); ++errors) {
                if ((*errors)->name() != "Errors"sv)
                    continue;
                for (auto m = (*errors)->beginChild(); m != (*errors)->endChild(); ++m) {
                    Property const& message = **m;
                    if (errorReport.empty())
                        errorReport = "<tr class=\"captionRow\"><th colspan=\"2\">Consolidated Error Report</th></tr>";
                    errorReport += "<tr><td nowrap>"sv;
                    // A message about another device is preceded by its controller's link, as in
                    // `controller : drive`. A message about the controller itself shows the name
                    // once.
                    if (message.getAttribute("marketingName") != name)
                        errorReport += linkStart + std::string(deviceTitle) + deviceOnClick(id) + EscapeHTML(name) +
                                       "</a> : ";
                    errorReport += linkStart + std::string(deviceTitle) + deviceOnClick(message.getAttribute("id")) +
                                   attribute(message, "marketingName") + "</a></td><td>" +
                                   HTMLSeverityLabel(message.getAttribute("severity")) +
                                   attribute(message, "message") + "</td></tr>";
                }
            }
        }
        Write(out, spacerRow);
        if (!errorReport.empty()) {
            Write(out, errorReport);
            Write(out, spacerRow);
        }
    }
    Write(out, "</table>");
    return devices;
}

// Elements with any other name write nothing, and neither do their children.
void getHTML(Common::OutputStream& out, PropertyPtr property, unsigned int level)
{
    std::string const& name = property->name();
    if (name == "Device"sv)
        writeDevice(out, property, level);
    else if (name == "Errors"sv)
        writeErrors(out, property);
    else if (name == "MetaStructure"sv)
        writeSection(out, property, level);
    else if (name == "MetaProperty"sv)
        writeValueRow(out, property);
    else if (name == "MetaPropertyStructure"sv)
        writeTableRow(out, property);
}

} // namespace TVKSDL_PRIVATE
