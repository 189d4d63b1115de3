// The real platform on this machine's own /sys and /proc, read-only: it
// must answer whatever it finds without crashing. No ioctl is sent.

#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sysmod/Platform.h"

using Core::SysMod::Platform;

namespace {

TEST(RealPlatformSmoke, ReadsThisMachinesSysfsAndProcfs)
{
    Platform& platform = Platform::Current();
    for (const char* folder : {"/sys/bus/pci/devices", "/sys/class/scsi_host", "/sys/bus/scsi/devices", "/sys/block",
                               "/sys/class/scsi_device"}) {
        std::vector<std::string> names;
        if (!platform.ListDirectory(folder, names)) {
            continue;  // a machine without that bus
        }
        for (const std::string& name : names) {
            const std::string path = std::string(folder) + "/" + name;
            struct stat status;
            if (platform.Lstat(path, status) == 0 && S_ISLNK(status.st_mode)) {
                char target[4096];
                EXPECT_GE(platform.ReadLink(path, target, sizeof target), 0) << path;
                std::string resolved;
                if (platform.RealPath(path, resolved)) {
                    EXPECT_EQ('/', resolved[0]) << path;
                }
            }
        }
    }
    std::FILE* devices = platform.OpenStream("/proc/devices", "r");
    if (devices != nullptr) {
        char line[80];
        while (std::fgets(line, sizeof line, devices) != nullptr) {
        }
        std::fclose(devices);
    }
    const std::uint64_t before = platform.MonotonicMilliseconds();
    platform.Sleep(1);
    EXPECT_GE(platform.MonotonicMilliseconds(), before + 1);
}

}  // namespace
