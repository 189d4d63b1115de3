// The real platform on this machine's own /sys and /proc, read-only: it
// must answer whatever it finds without crashing. No ioctl is sent. The
// process's descriptor limit is raised and set back.

#include <sys/resource.h>
#include <sys/stat.h>

#include <dirent.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "common/threads/Wakeup.h"
#include "sysmod/Platform.h"
#include "sysmod/sysfs/FMItem.h"

namespace RealPlatformSmokeTest {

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

// A folder of its own, listed whole with each entry's type: more entries
// than one read of the directory's records holds.
TEST(RealPlatformSmoke, ListsAFolderWholeWithTheEntriesTypes)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("dravix-listing-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "sub");
    std::map<std::string, unsigned char> expected = {{"sub", DT_DIR}, {"link", DT_LNK}};
    fs::create_symlink("sub", folder / "link");
    for (int index = 0; index < 1500; ++index) {
        const std::string name = "file-with-a-long-name-to-fill-the-records-" + std::to_string(index);
        std::ofstream(folder / name) << index;
        expected[name] = DT_REG;
    }
    std::vector<Platform::DirectoryEntry> entries;
    ASSERT_TRUE(Platform::Current().ListDirectoryEntries(folder.string(), entries));
    std::map<std::string, unsigned char> listed;
    for (const Platform::DirectoryEntry& entry : entries) {
        EXPECT_TRUE(listed.emplace(entry.name, entry.type).second) << entry.name;
    }
    // tmpfs and the usual disk file systems tell the types; one that does
    // not answers DT_UNKNOWN for every entry.
    if (!listed.empty() && listed.begin()->second == DT_UNKNOWN) {
        for (auto& [name, type] : expected) {
            type = DT_UNKNOWN;
        }
    }
    EXPECT_EQ(expected, listed);
    std::vector<std::string> names;
    ASSERT_TRUE(Platform::Current().ListDirectory(folder.string(), names));
    EXPECT_EQ(expected.size(), names.size());
    fs::remove_all(folder);

    errno = 0;
    EXPECT_FALSE(Platform::Current().ListDirectoryEntries(folder.string(), entries));
    EXPECT_EQ(ENOENT, errno);
    EXPECT_TRUE(entries.empty());
}

// A sleep that a wakeup set on another thread ends at once; unset, it lasts.
// The descriptor limit is the process's soft limit, raised when asked as
// far as the hard limit lets it, never lowered.
TEST(RealPlatformSmoke, TheDescriptorLimitIsTheProcesssSoftLimitRaisedWhenAsked)
{
    struct rlimit before{};
    ASSERT_EQ(0, ::getrlimit(RLIMIT_NOFILE, &before));
    ASSERT_NE(RLIM_INFINITY, before.rlim_cur);
    Platform& platform = Platform::Current();
    const auto soft = static_cast<long>(before.rlim_cur);
    EXPECT_EQ(soft, platform.DescriptorLimit(0));
    EXPECT_EQ(soft, platform.DescriptorLimit(soft / 2));
    if (before.rlim_cur < before.rlim_max) {
        EXPECT_EQ(soft + 1, platform.DescriptorLimit(soft + 1));
        struct rlimit after{};
        ASSERT_EQ(0, ::getrlimit(RLIMIT_NOFILE, &after));
        EXPECT_EQ(before.rlim_cur + 1, after.rlim_cur);
        ASSERT_EQ(0, ::setrlimit(RLIMIT_NOFILE, &before));
    }
    if (before.rlim_max != RLIM_INFINITY) {
        const auto hard = static_cast<long>(before.rlim_max);
        EXPECT_EQ(hard, platform.DescriptorLimit(hard + 1));
        ASSERT_EQ(0, ::setrlimit(RLIMIT_NOFILE, &before));
    }
}

TEST(RealPlatformSmoke, SleepUntilWokenEndsWhenWoken)
{
    using Clock = std::chrono::steady_clock;
    Common::Synchronization::Wakeup wakeup;
    Clock::time_point start = Clock::now();
    EXPECT_FALSE(Platform::Current().SleepUntilWoken(wakeup, 30));
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(30));

    std::thread setter([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        wakeup.Set();
    });
    start = Clock::now();
    EXPECT_TRUE(Platform::Current().SleepUntilWoken(wakeup, 60000));
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(30));
    setter.join();
    EXPECT_TRUE(Platform::Current().SleepUntilWoken(wakeup, 60000));  // stays set
    wakeup.Reset();
    EXPECT_FALSE(Platform::Current().SleepUntilWoken(wakeup, 1));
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

}  // namespace RealPlatformSmokeTest
