#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Esx
{
// What one run of dravesx was asked for, taken from its command line.
struct ReportRequest
{
    std::vector<std::string> passThrough; // arguments for esxcli, in order
    int count = 0;                        // 0 means the run cannot go ahead
    bool ssd = false;                     // "--ssd": SSD wear-gauge report
    bool log = false;                     // "--log": controller log report
    std::string fileName;                 // the zip file to write; empty when refused

    // True when the request can be run; false means the usage text is due.
    bool runnable() const { return count != 0 && !fileName.empty(); }
};

// Classifies the arguments after the program name. Options match whole:
// "--ssd", "--log", "--file=NAME" and "--file" followed by NAME (which is
// taken whatever it looks like; none after it leaves the name empty). Every
// other argument passes through to esxcli unchanged and in order, also one
// that merely contains an option's text (a password "ab--ssd"). Without pass-through arguments the
// request is runnable only when isDefined says VI_SERVER, VI_USERNAME and
// VI_PASSWORD are all set (asked in that order, stopping at the first missing
// one; not asked at all when there are pass-through arguments). "--ssd"
// together with "--log" is refused. The file name is trimmed and kept only
// when it ends with its first ".zip" and is more than ".zip".
ReportRequest classifyArguments(std::vector<std::string> const& args,
                                std::function<bool(char const*)> const& isDefined);
} // namespace Esx
