#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/streams/OutputStream.h"
#include "sdl/report/Property.h"

namespace TVKSDL_PRIVATE {

// The HTML report's device sections. The fragment relies on the report
// viewer page's ScrollToKVRReportTop, ScrollToKVRReportDevice,
// ScrollToKVRReportDeviceSection and its classes "dataTable", "captionRow",
// "altRowColor" and "nestedTable". Every text of the tree is HTML-escaped
// where it is written; ids handed to the page's functions are script-string
// escaped first.

// Writes the markup of one property: a "Device" table with its rows and the
// tables of the devices below it, "Errors" rows, a "MetaStructure" caption
// row and its value rows, "MetaProperty" and "MetaPropertyStructure" rows.
// Other names write nothing. `level` is passed on and changes nothing.
// Value rows alternate their class through one flag of the whole process.
void getHTML(Common::OutputStream& out, PropertyPtr property, unsigned int level);

// The display text of a value (unescaped): "empty" for an empty "value";
// the value when "metaValue" is empty; else metaValue + " (" + value + ")",
// built in `scratch`. The answer lives while the property's attributes and
// `scratch` stay unchanged.
std::string_view ShownValue(Property const& property, std::string& scratch);

// Prepends to `path` the breadcrumb of the property's ancestors: the
// "[ Top ]" link, then a link to each device down to the property's parent,
// each followed by `separator`.
void htmlDevicePath(PropertyPtr property, std::string& path, char const* separator);

// Writes the link to `device` and, in tables indented by 60 pixels a
// generation, the links to every device below it.
void WriteChildDeviceLinks(PropertyPtr device, Common::OutputStream& out);

// The parts of a "Device" table before its rows: the table, its caption and
// the "Report Section(s)" row (links to its "MetaStructure" children); then
// the "Attached Device(s)" rows (links to its "Device" children and below).
void WriteHTMLDeviceOpening(Common::OutputStream& out, PropertyPtr const& device);
void WriteHTMLAttachedDevices(Common::OutputStream& out, PropertyPtr const& device);

// The whole HTML report of a report root: the summary table (report
// information, top-level devices with their icons, consolidated error
// report), then each top-level device's table. An empty root writes nothing.
void getHTMLReport(Common::OutputStream& out, Property const& root);
// The summary table alone (nothing for an empty root); answers the
// top-level devices whose tables follow it.
std::vector<PropertyPtr> WriteHTMLReportTop(Common::OutputStream& out, Property const& root);

// "<B>Critical: &nbsp</B>", "<B>Warning: &nbsp</B>", or for any other
// severity "<B>Informational: &nbsp</B>".
std::string HTMLSeverityLabel(std::string const& severity);

// A value of `text` for the argument of a page function quoted with single
// quotes inside a double-quoted attribute.
std::string HTMLScriptArgument(std::string const& text);

} // namespace TVKSDL_PRIVATE
