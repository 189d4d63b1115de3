#pragma once

// The names of the members of the archives dravix writes (the report
// archive and the -logs archive), in one place: ASCII letters, digits, ".",
// "_" and "-" only, so no name has a folder part, is absolute or steps out
// of the folder it is unpacked into; each a name every extractor writes as
// it stands (common/archive/ExtractedName.h: at most 255 bytes, no trailing
// dot, no Windows device name); and each name once even without regard to
// letter case, so no member replaces another where case is not told apart.
// The writers name every member so, and the validation refuses a member
// named otherwise.

#include <set>
#include <string>

#include "common/containers/SharedPtr.h"
#include "core/tree/Device.h"

namespace TVKSDL_PRIVATE {

// True when `name` is one a report could write: not empty, and as
// ReportMemberName leaves it.
bool IsReportMemberName(std::string const& name);

// `name` with every byte outside those characters replaced by "_" (a
// device's slot or serial number may hold any byte), cut to 255 bytes (the
// bytes before an extension of at most 32 cut), and a trailing dot, or the
// last byte of a device's name ("CON", "nul.txt"), replaced by "_" as well.
std::string ReportMemberName(std::string const& name);

// The controller's part of its members' names: "slot_" and its slot when
// the slot is known, otherwise "sn_" and its serial number when it has one,
// otherwise empty; mapped as ReportMemberName does.
std::string ControllerMemberTag(Common::shared_ptr<Core::Device> const& controller);

// The names of one archive being written.
class ReportMemberNames {
public:
    // `name` mapped as ReportMemberName does; when a name taken before
    // equals that without regard to letter case, the name with "_2", "_3",
    // ... put before its extension (the text from its last dot, unless the
    // name starts with that dot or it leaves no room for the number) until
    // it is new, the bytes before the number cut to keep it within 255
    // bytes. The answer is taken.
    std::string take(std::string const& name);
    void clear() { m_taken.clear(); }

private:
    std::set<std::string> m_taken{}; // in lower case
};

} // namespace TVKSDL_PRIVATE
