/*
 * Decides which platform the program's system calls reach and supplies the base answers for calls
 * a platform need not implement. An installed platform is found through an atomic pointer; without
 * one, a shared Linux platform is used. Each installation also advances a generation number, by
 * which cached knowledge can be told to be out of date. During static initialisation the
 * foundation's clock, archive and output hooks are pointed at this layer.
 */
#include "sysmod/Platform.h"

#include <atomic>
#include <cerrno>

#include "common/archive/ArchiveFiles.h"
#include "common/streams/OutputFileCalls.h"
#include "common/time/WallClock.h"
#include "common/threads/Wakeup.h"

#include "sysmod/LinuxPlatform.h"
#include "sysmod/UserArchiveFiles.h"
#include "sysmod/UserOutputFiles.h"

namespace Core {
namespace SysMod {

namespace {

// Both start from constants, so they are valid even when another file's static initialiser asks
// for the platform first.
std::atomic<Platform*> s_installed{nullptr};
std::atomic<std::uint64_t> s_generation{0};

Platform& RealPlatform()
{
    // Built at the first call, not at a fixed point of start-up, so code that runs before main can
    // use it.
    static LinuxPlatform platform;
    return platform;
}

std::time_t platformWallClock()
{
    return Platform::Current().WallClock();
}

// The foundation's time snapshots read the wall clock, its archive reader
// the user's archive files and its output files write the user's files,
// through the seam as well, from before main on.
bool const s_wallClockThroughPlatform = (Common::SetWallClockSource(&platformWallClock), true);
bool const s_archiveFilesThroughPlatform = (Common::Compression::SetArchiveFiles(&UserArchiveFiles()), true);
bool const s_outputFilesThroughPlatform = (Common::SetOutputFileCalls(&UserOutputFiles()), true);

}  // namespace

Platform& Platform::Current()
{
    Platform* installed = s_installed.load(std::memory_order_acquire);
    return installed != nullptr ? *installed : RealPlatform();
}

std::uint64_t Platform::Generation()
{
    return s_generation.load(std::memory_order_acquire);
}

bool Platform::ListDirectoryEntries(const std::string& path, std::vector<DirectoryEntry>& entries)
{
    entries.clear();
    std::vector<std::string> names;
    const bool listed = ListDirectory(path, names);
    for (std::string& name : names) {
        // Type 0 is DT_UNKNOWN. The names read before a failure are passed on too, along with the
        // false result.
        entries.push_back(DirectoryEntry{std::move(name), 0});
    }
    return listed;
}

long Platform::DescriptorLimit(long)
{
    return -1;
}

int Platform::HoldStandardDescriptor(int)
{
    return 0;
}

void Platform::IgnoreFileSizeSignal()
{
}

int Platform::UserFileAttributes(const std::string&, std::uint64_t& attributes)
{
    attributes = 0;
    return 0;
}

int Platform::ReserveUserFileSpace(int, off_t)
{
    errno = EOPNOTSUPP;
    return -1;
}

bool Platform::SleepUntilWoken(const Common::Synchronization::Wakeup& wakeup, std::uint32_t milliseconds)
{
    if (wakeup.IsSet()) {
        return true;
    }
    Sleep(milliseconds);
    return wakeup.IsSet();
}

bool Platform::ReadFully(int descriptor, void* buffer, std::size_t size)
{
    auto* bytes = static_cast<std::uint8_t*>(buffer);
    std::size_t done = 0;
    while (done < size) {
        // A read may bring fewer bytes than asked: for 4096, a first read of 1024 leaves 3072 to
        // ask for at offset 1024. A result of 0 ends it with false and sets no errno.
        const long got = Read(descriptor, bytes + done, size - done);
        if (got <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(got);
    }
    return true;
}

Platform* Platform::Install(Platform* platform)
{
    Platform* const previous = s_installed.exchange(platform, std::memory_order_acq_rel);
    // Counted after the exchange, so whoever reads the new number also finds the new platform.
    // Restoring counts as well: one ScopedPlatform advances the number by two.
    s_generation.fetch_add(1, std::memory_order_acq_rel);
    return previous;
}

// Only the address is kept, so the platform must outlive this object.
ScopedPlatform::ScopedPlatform(Platform& platform) : m_previous(Platform::Install(&platform)) {}

ScopedPlatform::~ScopedPlatform()
{
    // Puts back what was found at construction, so nested scopes must end in reverse order.
    Platform::Install(m_previous);
}

}  // namespace SysMod
}  // namespace Core
