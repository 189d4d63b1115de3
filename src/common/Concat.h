// Texts joined into one, sized once: no chain of temporaries.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace Common
{
    // Adds up the sizes first, so the appends never have to regrow the text: "ab" and "cde"
    // reserve 5. No pieces give the empty text.
    inline std::string Concat(std::initializer_list<std::string_view> pieces)
    {
        std::size_t size = 0;
        for (std::string_view const piece : pieces) {
            size += piece.size();
        }
        std::string text;
        text.reserve(size);
        for (std::string_view const piece : pieces) {
            text.append(piece);
        }
        return text;
    }
}
