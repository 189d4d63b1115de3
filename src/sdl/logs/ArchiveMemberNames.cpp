/*
 * Keeps archive member names distinct by remembering those handed out, and makes text usable as a
 * single file name.
 */
#include "sdl/logs/ArchiveMemberNames.h"

namespace TVKSDL_PRIVATE {

std::string ArchiveMemberNames::unique(std::string const& name)
{
    std::string candidate = name;
    std::string::size_type dot = name.rfind('.');
    // Without an extension the number goes at the end: ".log" met again becomes ".log_2", and
    // "log" becomes "log_2".
    if (dot == std::string::npos || dot == 0) {
        dot = name.size();
    }
    for (unsigned number = 2; m_taken.count(candidate) != 0; ++number) {
        candidate = name.substr(0, dot) + "_" + std::to_string(number) + name.substr(dot);
    }
    m_taken.insert(candidate);
    return candidate;
}

std::string fileNameSafe(std::string text)
{
    for (char& c : text) {
        auto const byte = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F) {
            c = '_';
        }
    }
    return text;
}

} // namespace TVKSDL_PRIVATE
