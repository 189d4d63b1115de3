#pragma once

#include <string>
#include <string_view>

namespace TVKSDL_PRIVATE {

// Every text of a report tree goes through exactly one of these on its way
// into an output that has a syntax; the plain-text report takes texts byte
// for byte.

// A copy of `text` with every occurrence of `needle` replaced by
// `replacement`, searching on after each replacement (so a replacement that
// holds the needle is not replaced again). An empty needle changes nothing.
std::string ReplaceAll(std::string const& text, std::string const& needle, std::string const& replacement);

// HTML text or double-quoted attribute value: & < > " ' become character
// references. Every other byte (NUL and bytes that are not UTF-8 included)
// is kept.
std::string EscapeHTML(std::string_view text);

// The inside of a script string literal quoted with `quote` (' or "): a
// backslash and the quote get a backslash in front, every byte below 0x20 is
// written as \u00XX. Every other byte is kept.
std::string EscapeScriptString(std::string_view text, char quote);

// An XML 1.0 attribute value inside double quotes: & < " become &amp; &lt;
// &quot;; a byte sequence that is not UTF-8 becomes U+FFFD, one per maximal
// invalid piece; characters XML 1.0 does not allow (controls other than tab,
// line feed and carriage return; U+FFFE and U+FFFF) are dropped.
std::string EscapeXMLAttribute(std::string_view text);

// The inside of a JSON string: a quotation mark and a backslash get a
// backslash in front, every byte below 0x20 is written as \u00XX, and a
// byte sequence that is not UTF-8 becomes U+FFFD, one per maximal invalid
// piece, so the result is always valid UTF-8.
std::string EscapeJSONString(std::string_view text);

} // namespace TVKSDL_PRIVATE
