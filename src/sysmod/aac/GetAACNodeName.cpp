#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/streams/DebugLogger.h"
#include "common/text/Conversion.h"
#include "common/text/Strings.h"
#include "sysmod/LogMasks.h"
#include "sysmod/Platform.h"
#include "sysmod/aac/SISAdapterAccess.h"
#include "sysmod/transport/DeviceNodeRun.h"

namespace Core {
namespace SysMod {

namespace {

constexpr int PROC_LINE_PIECE = 80;  // lines are read in pieces of at most 79 characters

// The major number "/proc/devices" gives the aacraid driver: the number at
// the start of the first line that mentions "aac". False when there is none.
bool AACMajorNumber(unsigned& major)
{
    std::FILE* devices = Platform::Current().OpenStream("/proc/devices", "r");
    if (devices == nullptr) {
        return false;
    }
    bool found = false;
    char line[PROC_LINE_PIECE];
    while (!found && std::fgets(line, sizeof line, devices) != nullptr) {
        if (std::strstr(line, "aac") != nullptr) {
            major = Conversion::toNumber<unsigned>(line);
            found = true;
        }
    }
    std::fclose(devices);
    return found;
}

// The host number of a "host<N>" name as the kernel writes it (decimal,
// no leading zero); false for any other name or a number past 32 bits.
bool HostNumber(const std::string& name, unsigned& number)
{
    const std::string digits = name.size() > 4 && name.compare(0, 4, "host") == 0 ? name.substr(4) : std::string();
    if (digits.empty() || digits.size() > 10 || (digits[0] == '0' && digits.size() > 1) ||
        digits.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    const unsigned long long value = std::stoull(digits);
    number = static_cast<unsigned>(value);
    return value <= 0xFFFFFFFFull;
}

// The minor number of an aacraid host: how many hosts with a lower number
// are driven by aacraid. Counted over the hosts that exist, so a huge host
// number costs no more than a small one.
unsigned AACMinorNumber(unsigned hostNumber)
{
    std::vector<std::string> names;
    Platform::Current().ListDirectory("/sys/class/scsi_host", names);
    unsigned minor = 0;
    for (const std::string& name : names) {
        unsigned index = 0;
        if (!HostNumber(name, index) || index >= hostNumber) {
            continue;
        }
        FMRegularFile procName("/sys/class/scsi_host/" + name + "/proc_name");
        if (procName.isRegularFile() && Common::Trim(procName.ReadLine()) == "aacraid") {
            ++minor;
        }
    }
    return minor;
}

bool IsCharacterNode(const std::string& path, struct stat& status)
{
    return Platform::Current().Lstat(path, status) == 0 && S_ISCHR(status.st_mode);
}

}  // namespace

bool GetAACNodeName(FMDirectory& directory, std::string& nodeName)
{
    const std::string host = directory.FindFirstChild("host*", false);
    if (host.empty()) {
        Common::DebugLogger::Log(LOG_DISCOVERY, "GetAACNodeName SCSI hostXX file not found under base dir: %s",
                         directory.path().c_str());
        return false;
    }
    const std::string hostName = FMItem::baseName(host);
    const auto hostNumber = Conversion::toNumber<unsigned>(hostName.size() > 4 ? hostName.substr(4) : "");
    const unsigned minor = AACMinorNumber(hostNumber);
    nodeName = "/dev/aac" + std::to_string(minor);

    unsigned major = 0;
    if (!AACMajorNumber(major)) {
        Common::DebugLogger::Log(LOG_DISCOVERY, "GetAACNodeName device major number not found for aac driver");
        return false;
    }

    struct stat status {};
    const bool present = IsCharacterNode(nodeName, status);
    if (!present || ::major(status.st_rdev) != major) {
        if (present) {
            Platform::Current().Unlink(nodeName);
        }
        Platform::Current().MakeNode(nodeName, S_IFCHR, ::makedev(major, minor));
        DeviceNodeRun::NodeMade(nodeName);
        Common::DebugLogger::Log(LOG_DISCOVERY, "GetAACNodeName Created Node:%s, Major/Minor:%d/%d, Result: %s",
                         nodeName.c_str(), static_cast<int>(major), static_cast<int>(minor),
                         IsCharacterNode(nodeName, status) ? "succeeded" : "failed");
    }
    if (!IsCharacterNode(nodeName, status)) {
        Common::DebugLogger::Log(LOG_DISCOVERY, "GetAACNodeName Bad Node:%s, Major/Minor:%d/%d, cannot be used",
                         nodeName.c_str(), static_cast<int>(major), static_cast<int>(minor));
        return false;
    }
    return true;
}

}  // namespace SysMod
}  // namespace Core
