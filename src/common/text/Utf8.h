#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Common {

// One character of a UTF-8 text.
struct UTF8Character {
    std::size_t length;       // bytes taken: the character's, or the invalid piece's (at least 1)
    std::uint32_t codePoint;  // meaningful only when valid
    bool valid;
};

// Decodes the character that starts at `pos` (which must be inside `text`).
// A well-formed sequence (no overlong form, no surrogate, nothing above
// U+10FFFF) is valid; otherwise the answer covers the longest start of a
// sequence that could still have been valid (its maximal invalid piece), so
// that a reader replacing each such piece by one U+FFFD follows the Unicode
// recommendation.
UTF8Character DecodeUTF8(std::string_view text, std::size_t pos);

} // namespace Common
