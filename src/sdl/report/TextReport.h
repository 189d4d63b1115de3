#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/streams/OutputStream.h"
#include "sdl/report/Property.h"

namespace TVKSDL_PRIVATE {

// The plain-text report's layout is read back by the text report scanner:
// lines end with CR LF; a name/value line puts its value at column 40 (one
// blank behind a longer label); values wrap at 160 characters; a section
// starts with an empty line, its path line and another empty line. Texts of
// the tree are written cleaned (PlainText: no control character or byte that
// is not UTF-8, so no text of a device starts or ends a line) and otherwise
// byte for byte.
inline constexpr std::uint64_t tabLength = 40;
inline constexpr std::uint64_t maxLineWidth = 160;

// Writes `property` and its subtree as plain text at indentation `level`:
// "MetaStructure" sections, the "Errors" table, "MetaProperty" lines,
// "MetaPropertyStructure" tables and "Device" bodies. Any other name writes
// nothing and leaves a debug-log line.
void getTextReport(Common::OutputStream& out, PropertyPtr property, unsigned int level);

// The SSD wear-gauge text of `property`: only the "SSD Wear Gauge" and
// "Physical Drive Info" sections, their lines and tables, and device bodies.
void getSSDTextReport(Common::OutputStream& out, PropertyPtr property, unsigned int level);

// The whole plain-text report of a report root: its header lines, "Device
// Summary:", the consolidated error report (not in the SSD text), then a
// "Report for" heading and the body of each top-level device. With `ssd`
// the bodies come from getSSDTextReport.
void getPlainTextReport(Common::OutputStream& out, Property const& root, bool ssd);
// All of it before the first heading; answers the top-level devices.
std::vector<PropertyPtr> WritePlainTextReportTop(Common::OutputStream& out, Property const& root, bool ssd);
// A top-level device's heading: "Report for " + name and a line of dashes
// as long, each ended by CR LF.
std::string TextReportHeading(std::string const& name);

// Builds a section's path line into `path`: with an empty path, the
// property's "id" (and " (variation)"); then each ancestor's non-empty
// "marketingName" + `separator` in front, outermost first.
void devicePath(PropertyPtr property, std::string& path, char const* separator);

// Writes `value` from `column` on, wrapped so that no line passes `width`
// characters: split at the last blank that fits (the blank is dropped), or
// cut at the width (never inside a UTF-8 character) when the piece has no
// blank from its third character on.
// Continuation lines start with `column` blanks and every line but the last
// ends with `lineEnd`; the caller ends the last line. A column at or beyond
// the width writes the value whole.
void outputTextValueLine(Common::OutputStream& out, std::string_view value, std::string const& lineEnd,
                         std::uint64_t column, std::uint64_t width);

} // namespace TVKSDL_PRIVATE
