#pragma once

// Names of the members of one zip archive being written: a name met again
// is numbered, so no member hides another.

#include <set>
#include <string>

namespace TVKSDL_PRIVATE {

class ArchiveMemberNames {
public:
    // `name` the first time; then the name with "_2", "_3", ... put before
    // its extension (the text from its last dot, unless the name starts
    // with that dot), never a name taken before. The answer is taken.
    std::string unique(std::string const& name);

private:
    std::set<std::string> m_taken;
};

// Replaces path separators ('/', '\\') and control bytes by '_'.
std::string fileNameSafe(std::string text);

} // namespace TVKSDL_PRIVATE
