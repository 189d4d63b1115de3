// The output dispatch of a report tree and its XML, JSON and SSD wear-gauge
// script data writers.
#include <string>
#include <string_view>

#include "sdl/report/DeviceSpool.h"
#include "sdl/report/HTMLReport.h"
#include "sdl/report/Property.h"
#include "sdl/report/ReportEscaping.h"
#include "sdl/report/ReportWriting.h"
#include "sdl/report/TextReport.h"
#include "sdl/report/XMLReport.h"

namespace TVKSDL_PRIVATE {

using namespace std::string_view_literals;

namespace {

std::string const outputLineEnd = "\r\n";

std::string pad(unsigned int level)
{
    return std::string(3u * level, ' ');
}

// "name" : "value" with both texts escaped for a double-quoted script string.
std::string scriptMember(std::string const& name, std::string const& value)
{
    // Both texts are escaped before the quotes go round them, so a quotation mark inside a value
    // cannot end the string early: name n with value a"b gives "n" : "a\"b".
    return '"' + EscapeScriptString(name, '"') + "\" : \"" + EscapeScriptString(value, '"') + '"';
}

// The members of an object, one a line at `level`, separated by "," CR LF.
void writeScriptMembers(Common::OutputStream& out, Property::AttributeMap const& attributes, unsigned int level)
{
    bool first = true;
    for (auto const& [name, value] : attributes) {
        // The separator goes in front of each member but the first, so the last one is left
        // without a comma or a line end. The callers count on that: they add the line end and
        // closing brace, or a "," and a further list, themselves.
        if (!first)
            Write(out, "," + outputLineEnd);
        first = false;
        Write(out, pad(level) + scriptMember(name, value));
    }
}

// The script data key of each section a device object carries.
char const* sectionKey(std::string const& id)
{
    static std::pair<char const*, char const*> const keys[] = {
        {"SSD Wear Gauge", "SSDWearGauge"},
        {"Physical Drive Status", "PhysicalDriveStatus"},
        {"Physical Drive Info", "PhysicalDriveInfo"},
        {"Identify Controller", "IdentifyController"},
    };
    // The id has to match an entry exactly, case included. For any other id the null answer makes
    // getDeviceContent leave the section out, so a new section reaches the script data only with
    // an entry here.
    for (auto const& [section, key] : keys) {
        if (id == section)
            return key;
    }
    return nullptr;
}

} // namespace

void PropertyComposite::getTextContent(Common::OutputStream& out, TVKSDL::EDiagOutputType type, bool ssdReport,
                                       unsigned int level) const
{
    // A pair without a branch writes nothing, such as HTML with ssdReport set or the SSD script
    // without it. The level counts only for XML and the SSD script; the other two writers take
    // this object as the root of their report.
    if (!ssdReport) {
        if (type == TVKSDL::SDLOutputHTML)
            getHTMLReport(out, *this);
        else if (type == TVKSDL::SDLOutputXML)
            getXML(out, type, false, level);
        else if (type == TVKSDL::SDLOutputText)
            getPlainTextReport(out, *this, false);
    } else {
        if (type == TVKSDL::SDLOutputSSDScript)
            getSSDWearGaugeReport(out, static_cast<int>(level), 0);
        else if (type == TVKSDL::SDLOutputText)
            getPlainTextReport(out, *this, true);
    }
}

void WriteXMLStartTag(Common::OutputStream& out, Property const& property, unsigned int level, bool empty)
{
    bool const section = property.name() == "MetaStructure"sv;
    // In a section the variation is folded into the id: id "Wear" with variation "B" comes out as
    // id="Wear (B)", with no variation attribute of its own. Objects of other names keep both
    // attributes as they are.
    std::string const& variation = property.getAttribute("variation");
    // One write a tag, built in a buffer the thread keeps.
    thread_local std::string tag;
    tag.assign(3u * level, ' ');
    tag += '<';
    tag += property.name();
    for (auto const& [key, value] : property.attributes()) {
        if (section && key == "variation"sv)
            continue;
        tag += ' ';
        tag += key;
        tag += "=\""sv;
        if (section && key == "id"sv && !variation.empty())
            AppendXMLAttribute(tag, value + " (" + variation + ")");
        else
            AppendXMLAttribute(tag, value);
        tag += '"';
    }
    tag += empty ? "/>" : ">";
    tag += outputLineEnd;
    // Attribute values can be long, so this buffer goes out through the call that gives back a
    // large capacity. An end tag holds little more than a name and needs no such care.
    WriteKeptBuffer(out, tag);
}

void WriteXMLEndTag(Common::OutputStream& out, Property const& property, unsigned int level)
{
    thread_local std::string tag;
    tag.assign(3u * level, ' ');
    tag += "</"sv;
    tag += property.name();
    tag += '>';
    tag += outputLineEnd;
    Write(out, tag);
}

void WriteXMLReportHead(Common::OutputStream& out, Property const& root)
{
    DeviceSpool const* const spool = PropertyFactory::spoolOf(root);
    // Children held by the spool count here although the loop below passes over them. The tag
    // therefore stays open for the devices that the caller adds, and closes itself only when the
    // root has no child at all.
    WriteXMLStartTag(out, root, 0, root.beginChild() == root.endChild());
    for (auto child = root.beginChild(); child != root.endChild(); ++child) {
        if (spool == nullptr || !spool->Holds(**child))
            (*child)->getTextContent(out, TVKSDL::SDLOutputXML, false, 1);
    }
}

void PropertyComposite::getXML(Common::OutputStream& out, TVKSDL::EDiagOutputType type, bool ssdReport,
                               unsigned int level) const
{
    if (DeviceSpool const* spool = PropertyFactory::spoolOf(*this); spool != nullptr && type == TVKSDL::SDLOutputXML) {
        // The devices were written as they were completed, after the
        // information lines.
        WriteXMLReportHead(out, *this);
        // Without children the head was a self-closing tag, so an end tag here would have no
        // partner.
        if (beginChild() != endChild()) {
            spool->WriteDevices(DeviceSpool::XML, out);
            WriteXMLEndTag(out, *this, 0);
        }
        return;
    }
    WriteXMLStartTag(out, *this, level, beginChild() == endChild());
    if (beginChild() == endChild())
        return;
    // Going through getTextContent brings a composite child back to getXML for the XML type, one
    // level (three blanks) deeper.
    for (auto child = beginChild(); child != endChild(); ++child)
        (*child)->getTextContent(out, type, ssdReport, level + 1);
    WriteXMLEndTag(out, *this, level);
}

void PropertyComposite::getJSON(Common::OutputStream& out, int style, unsigned int level) const
{
    // Style 6 lays the data out with indents and line ends; with any other style both strings are
    // empty and the separators alone keep the items apart.
    std::string const indent = style == 6 ? pad(level) : std::string();
    std::string const end = style == 6 ? outputLineEnd : std::string();
    std::string const escapedName = EscapeScriptString(name(), '"');
    if (name() == "SSDWearGaugeReport"sv || name() == "KVRReport"sv)
        Write(out, indent + "{ \"" + escapedName + "\" : [");
    else
        Write(out, indent + "{ \"type\" : \"" + escapedName + "\"");
    for (auto const& [key, value] : attributes())
        Write(out, ", " + scriptMember(key, value));
    if (beginChild() == endChild()) {
        Write(out, "}" + end);
        return;
    }
    if (level != 0)
        Write(out, ", " + end);
    for (auto child = beginChild(); child != endChild(); ++child)
        (*child)->getContent(out, style, level + 1);
    Write(out, indent + "}," + end);
}

void PropertyComposite::getSSDWearGaugeReport(Common::OutputStream& out, int style, unsigned int level) const
{
    Write(out, pad(level) + "var SSDWearGaugeReportJSON = { " + outputLineEnd);
    Write(out, pad(level + 1) + "\"SSDWearGaugeReport\" : " + outputLineEnd);
    Write(out, pad(level + 1) + "{" + outputLineEnd);
    if (beginChild() != endChild()) {
        // Both lists below advance this one iterator, so the order of the children matters: the
        // "MetaProperty" children must come first and the "Device" children directly after them. A
        // child of another name ends the list being written, and the second list does not look
        // past it.
        auto child = beginChild();
        // One list of the children of `name`, from where the previous list
        // stopped up to the first child of another name.
        auto const writeList = [&](char const* listName, char const* elementName, char const* close, auto&& item) {
            Write(out, pad(level + 2));
            getOpenListContent(out, listName);
            Write(out, outputLineEnd + pad(level + 2) + "[" + outputLineEnd);
            for (bool first = true; child != endChild() && (*child)->name() == elementName; ++child, first = false) {
                if (!first)
                    Write(out, ", " + outputLineEnd);
                item(**child);
            }
            Write(out, outputLineEnd + pad(level + 2) + close + outputLineEnd);
        };
        // The closing text carries the comma because the "DeviceList" always follows, even when it
        // turns out empty.
        writeList("MetaPropertyList", "MetaProperty", "],",
                  [&](Property const& header) { header.getMetaPropertyContent(out, level + 3); });
        writeList("DeviceList", "Device", "]",
                  [&](Property const& device) { device.getDeviceContent(out, style, level + 3); });
    }
    Write(out, pad(level + 1) + "}" + outputLineEnd);
    Write(out, pad(level) + "}");
}

void PropertyComposite::getOpenListContent(Common::OutputStream& out, std::string const& listName) const
{
    Write(out, '"' + EscapeScriptString(listName, '"') + "\" : ");
}

void PropertyComposite::getMetaPropertyContent(Common::OutputStream& out, unsigned int level) const
{
    Write(out, pad(level) + "{" + outputLineEnd);
    writeScriptMembers(out, attributes(), level + 1);
    Write(out, outputLineEnd + pad(level) + "}");
}

void PropertyComposite::getMetaStructureContent(Common::OutputStream& out, int style, unsigned int level,
                                                std::string const& key) const
{
    // The style governs only the frame of the list; the objects inside come from
    // getMetaPropertyContent, which breaks and indents its lines whatever the style.
    std::string const indent = style == 6 ? pad(level) : std::string();
    std::string const end = style == 6 ? outputLineEnd : std::string();
    // The section continues an object whose members were left without a trailing comma, so it
    // brings its own in front.
    Write(out, "," + end + indent);
    getOpenListContent(out, key);
    Write(out, end + indent + "[" + end);
    bool first = true;
    for (auto child = beginChild(); child != endChild(); ++child) {
        // Children that are skipped leave `first` alone, so a table in front of the first
        // "MetaProperty" causes no stray comma.
        if ((*child)->name() != "MetaProperty"sv)
            continue;
        if (!first)
            Write(out, ", " + end);
        first = false;
        (*child)->getMetaPropertyContent(out, level + 1);
    }
    Write(out, end + indent + "]");
}

void PropertyComposite::getDeviceContent(Common::OutputStream& out, int style, unsigned int level) const
{
    Write(out, pad(level) + "{" + outputLineEnd);
    writeScriptMembers(out, attributes(), level + 1);
    // Sections are indented like the device's own members, and nested devices one step deeper
    // because they stand inside a list. With level 3 the members are at 4 and the nested devices
    // at 5.
    unsigned int childLevel = level + 1;
    bool anyDevice = false;
    for (auto child = beginChild(); child != endChild(); ++child) {
        Property const& property = **child;
        if (property.name() == "Device"sv) {
            // The list is opened by the first nested device, so a device without any gets no empty
            // "DeviceList". Later devices only need the comma, since getDeviceContent ends without
            // a line end.
            if (!anyDevice) {
                childLevel = level + 2;
                Write(out, "," + outputLineEnd + pad(level + 1));
                getOpenListContent(out, "DeviceList");
                Write(out, outputLineEnd + pad(level + 1) + "[" + outputLineEnd);
                anyDevice = true;
            } else {
                Write(out, "," + outputLineEnd);
            }
            property.getDeviceContent(out, style, childLevel);
        } else if (property.name() == "MetaStructure"sv) {
            if (char const* key = sectionKey(property.getAttribute("id")))
                property.getMetaStructureContent(out, style, childLevel, key);
        }
    }
    // The bracket is written only if the loop opened the list.
    if (anyDevice)
        Write(out, outputLineEnd + pad(level + 1) + "]");
    Write(out, outputLineEnd + pad(level) + "}");
}

} // namespace TVKSDL_PRIVATE
