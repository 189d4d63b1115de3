// Adapter, volume and extent discovery on this machine's real /sys, /proc
// and /etc. The real platform is wrapped so that anything that would change
// the system (a device node made or removed, a write) is refused and
// counted; the test prints what it found and expects nothing refused.

#include <fcntl.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "sim/controllers/FakeAllowedControllers.h"
#include "sim/platform/ForwardingPlatform.h"
#include "sysmod/LinuxPlatform.h"
#include "sysmod/discovery/DeviceInfo.h"
#include "sysmod/discovery/StorageAdapterDiscovery.h"
#include "sysmod/discovery/StorageExtents.h"
#include "sysmod/discovery/StorageVolumeDiscovery.h"

namespace RealDiscoverySmokeTest {

using namespace Core::SysMod;
using namespace Interface::SysMod::Discovery;

namespace {

// The real platform, with every change to the system refused.
class ReadOnlyPlatform final : public Sim::ForwardingPlatform {
public:
    explicit ReadOnlyPlatform(LinuxPlatform& real) : ForwardingPlatform(real) {}

    // Listings without the entries' types, and sleeps that no wakeup
    // shortens, as a platform answers them by default.
    bool ListDirectoryEntries(const std::string& path, std::vector<DirectoryEntry>& entries) override
    {
        return Platform::ListDirectoryEntries(path, entries);
    }
    bool SleepUntilWoken(const Common::Synchronization::Wakeup& wakeup, std::uint32_t milliseconds) override
    {
        return Platform::SleepUntilWoken(wakeup, milliseconds);
    }
    std::FILE* OpenStream(const std::string& path, const char* mode) override
    {
        if (std::string(mode).find_first_of("wa+") != std::string::npos) {
            return Refuse<std::FILE*>(nullptr);
        }
        return Inner().OpenStream(path, mode);
    }
    int MakeNode(const std::string&, mode_t, dev_t) override { return Refuse(-1); }
    int Unlink(const std::string&) override { return Refuse(-1); }
    int Open(const std::string& path, int flags) override
    {
        // Device nodes open read/write for ioctls; a regular file never
        // opens for writing, and nothing is created or truncated.
        if ((flags & (O_CREAT | O_TRUNC | O_APPEND)) != 0) {
            return Refuse(-1);
        }
        return Inner().Open(path, flags);
    }
    long Write(int, const void*, std::size_t) override { return Refuse(-1L); }
    const void* MapMemory(int, std::size_t, off_t) override { return Refuse<const void*>(nullptr); }
    int UnmapMemory(const void*, std::size_t) override { return Refuse(-1); }
    void* LoadLibrary(const std::string&) override { return Refuse<void*>(nullptr); }
    void* FindSymbol(void*, const std::string&) override { return nullptr; }
    int UnloadLibrary(void*) override { return -1; }
    int CreateUserTemporaryFile(std::string&) override { return Refuse(-1); }
    int ChangeUserFileMode(int, mode_t) override { return Refuse(-1); }
    int SyncUserFile(int) override { return Refuse(-1); }
    int RenameUserFile(const std::string&, const std::string&) override { return Refuse(-1); }
    int RemoveUserFile(const std::string&) override { return Refuse(-1); }

    unsigned refused = 0;

private:
    template <class T>
    T Refuse(T value)
    {
        ++refused;
        errno = EROFS;
        return value;
    }
};

void Print(const char* kind, const std::string& deviceInfo)
{
    DeviceInfoArray fields;
    toPropertyTable(deviceInfo, fields);
    std::printf("%s: node %s, driver %s, type %s, base %s\n", kind, fields[DEVICE_INFO_NODE].c_str(),
                fields[DEVICE_INFO_DRIVER_ID].c_str(), fields[DEVICE_INFO_DEVICE_TYPE].c_str(),
                fields[DEVICE_INFO_BASE_ID].c_str());
}

TEST(RealDiscoverySmoke, AdaptersVolumesAndExtentsOfThisMachine)
{
    LinuxPlatform real;
    ReadOnlyPlatform platform(real);
    ScopedPlatform scope(platform);

    Sim::FakeAllowedControllers predicate;  // no model known: RAID drivers are treated as generic
    Common::list<std::string> raid, csmi, nvme, other;
    const std::int32_t count = DiscoverStorageAdapters(raid, csmi, nvme, other, predicate);
    std::printf("adapter discovery count %d: %zu RAID, %zu CSMI, %zu NVMe, %zu other\n", count, raid.size(),
                csmi.size(), nvme.size(), other.size());

    for (const Common::list<std::string>* list : {&raid, &csmi, &nvme, &other}) {
        for (const std::string& adapter : *list) {
            Print("adapter", adapter);
            Common::list<std::string> volumes;
            DiscoverStorageVolumes(adapter, volumes);
            for (const std::string& volume : volumes) {
                Print("  volume", volume);
                StorageVolumeInformation information;
                EXPECT_TRUE(GetStorageVolumeInformation(volume, information));
                Common::list<StorageExtentInfo> extents;
                DiscoverStorageExtents(volume, extents);
                for (const StorageExtentInfo& extent : extents) {
                    std::printf("    extent %u %s at %llu, %llu bytes, mounted on %s\n", extent.extentNumber,
                                extent.name.c_str(), static_cast<unsigned long long>(extent.offset),
                                static_cast<unsigned long long>(extent.size), extent.mountPoint.c_str());
                }
            }
        }
    }
    EXPECT_EQ(platform.refused, 0u);
}

}  // namespace

}  // namespace RealDiscoverySmokeTest
