#pragma once

#include <string>
#include <string_view>

namespace TVKSDL_PRIVATE {

// Every text of a report tree goes through exactly one of these on its way
// into an output, and each of them first applies the one rule for outside
// text (Common::CleanText: control characters and bytes that are not UTF-8
// become U+FFFD), so a device's text reads the same in every output and
// never starts a line, moves a terminal's cursor or breaks a format.

// A copy of `text` with every occurrence of `needle` replaced by
// `replacement`, searching on after each replacement (so a replacement that
// holds the needle is not replaced again). An empty needle changes nothing.
std::string ReplaceAll(std::string const& text, std::string const& needle, std::string const& replacement);

// A text of the plain-text report: the text cleaned, nothing else changed.
std::string PlainText(std::string_view text);

// HTML text or double-quoted attribute value: the text cleaned, then & < >
// " ' become character references.
std::string EscapeHTML(std::string_view text);
// The same, appended to `out`.
void AppendHTML(std::string& out, std::string_view text);

// The inside of a script string literal quoted with `quote` (' or "): the
// text cleaned, then a backslash and the quote get a backslash in front.
std::string EscapeScriptString(std::string_view text, char quote);

// A script string quoted with single quotes inside a double-quoted HTML
// attribute: EscapeHTML(EscapeScriptString(text, '\'')), appended to `out`.
void AppendHTMLScriptArgument(std::string& out, std::string_view text);

// An XML 1.0 attribute value inside double quotes: the text cleaned, then
// & < " become &amp; &lt; &quot; and the characters XML 1.0 does not allow
// (U+FFFE and U+FFFF) become U+FFFD.
std::string EscapeXMLAttribute(std::string_view text);
// The same, appended to `out`.
void AppendXMLAttribute(std::string& out, std::string_view text);

// The inside of a JSON string: the text cleaned, then a quotation mark and a
// backslash get a backslash in front; the result is always valid UTF-8.
std::string EscapeJSONString(std::string_view text);

} // namespace TVKSDL_PRIVATE
