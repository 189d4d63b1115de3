#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Esx
{
// What one run of dravesx was asked for, taken from its command line.
struct ReportRequest
{
    std::vector<std::string> passThrough; // arguments for esxcli, in order, the password's left out
    int count = 0;                        // 0 means the run cannot go ahead
    bool ssd = false;                     // "--ssd": SSD wear-gauge report
    bool log = false;                     // "--log": controller log report
    std::string fileName;                 // the zip file to write; empty when refused
    // The password of the last password option, for esxcli's VI_PASSWORD.
    std::optional<std::string> password;

    // True when the request can be run; false means the usage text is due.
    bool runnable() const { return count != 0 && !fileName.empty(); }
};

// Classifies the arguments after the program name, in one pass from the left.
// dravesx's own options match whole: "--ssd", "--log", "--file=NAME" and
// "--file" followed by NAME (which is taken whatever it looks like; none after
// it leaves the name empty). A password, in any form esxcli takes it
// ("--password=X", "-pX", and "--password X" or "-p X", where X is the next
// argument whatever it looks like, also "--ssd" or "--file=x"), leaves the
// command line for `password`; the last one given counts. A "--password" or
// "-p" with nothing after it is refused, as esxcli would refuse it. Every
// other argument passes through to esxcli unchanged and in order, also one
// that merely contains an option's text ("--server=h--file=x.zip"); password
// options count as pass-through arguments too. Without pass-through arguments
// the request is runnable only when isDefined says VI_SERVER, VI_USERNAME and
// VI_PASSWORD are all set (asked in that order, stopping at the first missing
// one; not asked at all when there are pass-through arguments). "--ssd"
// together with "--log" is refused. The file name is trimmed and kept only
// when it ends with its first ".zip" and is more than ".zip".
ReportRequest classifyArguments(std::vector<std::string> const& args,
                                std::function<bool(char const*)> const& isDefined);
} // namespace Esx
