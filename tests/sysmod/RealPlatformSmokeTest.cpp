// The real platform on this machine's own /sys and /proc, read-only: it
// must answer whatever it finds without crashing. No ioctl is sent.

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sysmod/FMItem.h"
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
    const std::time_t now = std::time(nullptr);
    EXPECT_LE(std::abs(static_cast<long long>(platform.WallClock() - now)), 1);
}

// The walker over the same folders, as discovery would use it.
TEST(RealPlatformSmoke, WalkerReadsThisMachinesSysfs)
{
    Common::list<FMItem> functions;
    FMDirectory("/sys/bus/pci/devices").GetChildren(functions);
    for (FMItem& entry : functions) {
        const std::string key = entry.canonicalName();
        FMRegularFile(key + "/vendor").ReadLine();
        FMRegularFile(key + "/class").ReadLineToFirstWhitespace();
        FMSymLink(key + "/driver").ReadLink();
        Common::list<FMItem> hosts;
        FMDirectory(key).FindChildren("host*", hosts, false, true);
        EXPECT_LE(entry.canonicalDirName(1).size(), key.size());
    }
    Common::list<FMItem> hosts;
    FMDirectory("/sys/class/scsi_host").GetChildren(hosts);
    for (const FMItem& host : hosts) {
        FMRegularFile(host.path() + "/proc_name").ReadLine();
    }
    FMRegularFile devices("/proc/devices");
    if (devices.FindOpen()) {
        std::string line;
        devices.FindLine("aac", line, 0);
        devices.FindClose();
    }
    Common::list<FMItem> blocks;
    FMDirectory("/sys/block").FindChildren("*", blocks, false, false);
    for (const FMItem& block : blocks) {
        FMItem(block.path()).canonicalDirDepth();
    }
}

}  // namespace
