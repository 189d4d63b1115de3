/*
 * Turns the values a ReportParser has stored into two outputs, a plain text for a terminal and a
 * JSON document. Both walk the controller names in report order and look up the areas of each
 * name, so parsing must have come first. The plain text goes out line by line, while the JSON is
 * gathered in one string and written at the end. Stored values pass through writeLine or quoted,
 * which clean or escape them; labels, blanks and brackets are fixed text.
 */
#include <string>

#include "sdl/readers/ReportKeys.h"
#include "sdl/readers/ReportParser.h"
#include "sdl/report/ReportEscaping.h"

namespace TVKSDL_PRIVATE {

namespace {

// A plain-text line: `label`, then `value` up to its first NUL byte and
// cleaned (it goes to a terminal), then LF.
void writeLine(Common::OutputStream& out, char const* label, std::string const& value)
{
    out << label << PlainText(value.c_str()).c_str() << "\n";
}

// A missing key gives an empty string, so its line or JSON member is still written, with an empty
// value.
std::string valueOf(Common::map<std::string, std::string> const& values, char const* key)
{
    auto const found = values.find(key);
    return found == values.end() ? std::string() : found->second;
}

// The text of a JSON string holding `text`.
std::string quoted(std::string const& text)
{
    return '"' + EscapeJSONString(text) + '"';
}

// `indent` blanks, then "name" : "value", then `end`.
std::string member(std::size_t indent, char const* name, std::string const& value, char const* end)
{
    return std::string(indent, ' ') + "\"" + name + "\" : " + quoted(value) + end;
}

// A comma behind every element of a list but the last.
template <class List, class Position>
char const* comma(List const& list, Position position)
{
    // `position` is a copy, so the caller's iterator stays where it is. It must point at an
    // element, since stepping beyond end() is undefined.
    return ++position == list.end() ? "" : ",";
}

} // namespace

void ReportParser::GetRISInfo(Common::OutputStream& out)
{
    writeLine(out, "Application Name : ", headerValue(APPLICATION_NAME));
    writeLine(out, "Version : ", headerValue(APPLICATION_VERSION));
    writeLine(out, "Diagnostic Module Version : ", headerValue(MIRTAPI_VERSION));
    writeLine(out, "Time Generated : ", headerValue(TIMESTAMP));
    out << "\nController List:\n\n";
    for (std::string const& name : m_controllerNames) {
        writeLine(out, "", name);
        // ProcessControllers stores a list, perhaps an empty one, for each name it lists, so this
        // lookup adds nothing to the map. A controller without areas prints its name and a blank
        // line.
        for (RISArea const& area : m_controllers[name]) {
            writeLine(out, "Device(s)               : ", valueOf(area.values, DEVICE_NAMES));
            writeLine(out, "Controller Serial Number: ", valueOf(area.values, CTRL_SERIAL_NUMBER));
        }
        out << "\n";
    }
    out << "\n";
}

void ReportParser::GetEventLogJSON(Common::OutputStream& out)
{
    std::string json = "{\n  \"RISData\":\n  {\n    \"MetaPropertyList\":\n    [\n";
    // Pairs each printed ID with its storage key. The array order is the output order, and a key
    // that was not stored prints an empty value instead of dropping out.
    std::pair<char const*, char const*> const header[] = {
        {"Application Name", APPLICATION_NAME},     {"Version", APPLICATION_VERSION},
        {"Diagnostic Module Version", MIRTAPI_VERSION}, {"TALLYMGR Version", TALLYMGR_VERSION},
        {"Time Generated", TIMESTAMP},
    };
    for (std::size_t i = 0; i < std::size(header); ++i) {
        // JSON allows no comma behind the last element: with five entries, i = 4 gives i + 1 = 5
        // and an empty string.
        json += "      { \"ID\" : " + quoted(header[i].first) + " , \"Value\" : " + quoted(headerValue(header[i].second)) +
                " }" + (i + 1 == std::size(header) ? "" : ",") + "\n";
    }
    json += "    ],\n    \"ControllerList\":\n    [\n";
    for (auto name = m_controllerNames.begin(); name != m_controllerNames.end(); ++name) {
        Common::list<RISArea> const& areas = m_controllers[*name];
        json += "      {\n";
        // Without areas the name is the object's last member, so it ends without a comma and no
        // "EventLogs" follows.
        if (areas.empty()) {
            json += member(8, "Name", *name, "\n");
        } else {
            json += member(8, "Name", *name, ",\n");
            json += "        \"EventLogs\" :\n           [\n";
            for (auto area = areas.begin(); area != areas.end(); ++area) {
                json += "             {\n";
                // The count is written as a string too: three events give "3" in quotes.
                json += member(15, "NumEvents", std::to_string(area->events.size()), ",\n");
                json += member(15, "Devices", valueOf(area->values, DEVICE_NAMES), ",\n");
                json += "               \"Events\" : \n                 [\n";
                for (auto event = area->events.begin(); event != area->events.end(); ++event) {
                    json += "                   {\n";
                    // Shown numbers are one higher than stored ones: 0 becomes "Event 1". Widening
                    // before the addition keeps 2147483647 from overflowing; it gives "Event
                    // 2147483648".
                    json += member(21, "ID", "Event " + std::to_string(std::int64_t{event->number} + 1), ",\n");
                    json += member(21, "Timestamp", event->timestamp, ",\n");
                    json += member(21, "Class", event->className, ",\n");
                    json += member(21, "Subclass", event->subclassName, ",\n");
                    json += member(21, "Summary", event->summary, ",\n");
                    // The last member of the event takes no comma; a member added behind it needs
                    // one here.
                    json += member(21, "Detail", event->detail, "\n");
                    json += std::string("                   }") + comma(area->events, event) + "\n";
                }
                json += "                 ]\n";
                json += std::string("             }") + comma(areas, area) + "\n";
            }
            json += "           ]\n";
        }
        json += std::string("      }") + comma(m_controllerNames, name) + "\n";
    }
    json += "    ]\n  }\n}\n";
    out << json.c_str(); // escaped: holds no NUL byte
}

} // namespace TVKSDL_PRIVATE
