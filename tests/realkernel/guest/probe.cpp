// Runs inside the test guest against the real kernel: lists the SCSI hosts
// through the system-access seam's real platform, one line per host,
//   host <number> <driver>
// in host number order. Exits 1 when the hosts cannot be listed or read.
#include "sysmod/Platform.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using Core::SysMod::Platform;

namespace {

// The first line of a sysfs attribute without its trailing white space.
bool ReadAttribute(const std::string& path, std::string& value)
{
    std::FILE* stream = Platform::Current().OpenStream(path, "r");
    if (stream == nullptr) {
        return false;
    }
    char line[256];
    const bool read = std::fgets(line, sizeof line, stream) != nullptr;
    std::fclose(stream);
    if (!read) {
        return false;
    }
    value = line;
    while (!value.empty() && (value.back() == '\n' || value.back() == ' ')) {
        value.pop_back();
    }
    return true;
}

long HostNumber(const std::string& name)
{
    return std::strtol(name.c_str() + std::strlen("host"), nullptr, 10);
}

}  // namespace

int main()
{
    const std::string root = "/sys/class/scsi_host";
    std::vector<std::string> hosts;
    if (!Platform::Current().ListDirectory(root, hosts)) {
        std::printf("probe: cannot list %s: %s\n", root.c_str(), std::strerror(errno));
        return 1;
    }
    std::sort(hosts.begin(), hosts.end(),
              [](const std::string& a, const std::string& b) { return HostNumber(a) < HostNumber(b); });
    int failures = 0;
    for (const std::string& host : hosts) {
        std::string driver;
        if (!ReadAttribute(root + "/" + host + "/proc_name", driver)) {
            std::printf("probe: cannot read %s/%s/proc_name: %s\n", root.c_str(), host.c_str(),
                        std::strerror(errno));
            ++failures;
            continue;
        }
        std::printf("host %ld %s\n", HostNumber(host), driver.c_str());
    }
    return failures == 0 ? 0 : 1;
}
