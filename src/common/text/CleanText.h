#pragma once

#include <string>
#include <string_view>

namespace Common {

// The one rule for text from outside the program (a device's answers, a
// system file, the PCI ID database) on its way to a terminal or into any
// output: every byte sequence that is not UTF-8 (one per maximal invalid
// piece) and every control character (U+0000 to U+001F and U+007F to
// U+009F: NUL, tab, CR, LF, ESC and the others) becomes U+FFFD; every other
// character is kept. So outside text can neither end nor start a line, nor
// move a terminal's cursor or clear its screen, and what is written stays
// UTF-8. Text that needs nothing replaced comes back unchanged, and
// cleaning twice gives what cleaning once gave.
std::string CleanText(std::string_view text);

// The same text, appended to `out`.
void AppendCleanText(std::string& out, std::string_view text);

// The same text without a copy where none is needed: `text` itself when it
// is printable ASCII, else the cleaned text built in `scratch` (replacing
// what it held). The answer lives as long as both `text` and `scratch` stay
// unchanged; `text` must not lie in `scratch`.
std::string_view CleanTextView(std::string_view text, std::string& scratch);

} // namespace Common
