// Texts joined into one, sized once, or appended: no chain of temporaries.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace Common
{
    // Appends the pieces to `text` in order.
    inline void Append(std::string& text, std::initializer_list<std::string_view> pieces)
    {
        for (std::string_view const piece : pieces) {
            text.append(piece);
        }
    }

    inline std::string Concat(std::initializer_list<std::string_view> pieces)
    {
        std::size_t size = 0;
        for (std::string_view const piece : pieces) {
            size += piece.size();
        }
        std::string text;
        text.reserve(size);
        Append(text, pieces);
        return text;
    }
}
