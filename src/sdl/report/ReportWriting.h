#pragma once

#include <string>
#include <string_view>

#include "common/OutputStream.h"

namespace TVKSDL_PRIVATE {

// Writes every byte of `text` (NUL bytes included).
inline void Write(Common::OutputStream& out, std::string_view text)
{
    if (!text.empty()) {
        unsigned long const length = text.size();
        out.Accept(text.data(), length);
    }
}

// Writes `count` blanks.
inline void WriteBlanks(Common::OutputStream& out, std::size_t count)
{
    Write(out, std::string(count, ' '));
}

} // namespace TVKSDL_PRIVATE
