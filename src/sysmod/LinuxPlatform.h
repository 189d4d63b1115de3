/*
 * Declares the implementation of the platform interface that works on the running machine. It
 * overrides the pure calls and also those for which the base has only a modest answer, so callers
 * get entry types, descriptor limits and early wakeups here. Platform::Current() hands out one
 * shared instance of it whenever no other platform is installed, and callers reach it through the
 * base class.
 */
#pragma once

// The real platform: each call is the Linux call it names.

#include "sysmod/Platform.h"

namespace Core {
namespace SysMod {

// Has no data members: whatever lasts between calls lives in the system or in the foundation's
// calls, and so one instance can serve the whole process. It is final, so a simulated platform
// derives from Platform instead.
class LinuxPlatform final : public Platform {
public:
    LinuxPlatform() = default;

    int Lstat(const std::string& path, struct stat& status) override;
    int Stat(const std::string& path, struct stat& status) override;
    bool RealPath(const std::string& path, std::string& resolved) override;
    long ReadLink(const std::string& path, char* buffer, std::size_t size) override;
    bool ListDirectory(const std::string& path, std::vector<std::string>& names) override;
    // Gives the types found in the directory records, where the base version leaves each one
    // unknown. A file system may still report DT_UNKNOWN, so callers must be ready for it.
    bool ListDirectoryEntries(const std::string& path, std::vector<DirectoryEntry>& entries) override;
    std::FILE* OpenStream(const std::string& path, const char* mode) override;
    int MakeNode(const std::string& path, mode_t mode, dev_t device) override;
    int Unlink(const std::string& path) override;

    int Open(const std::string& path, int flags) override;
    int Close(int descriptor) override;
    int Ioctl(int descriptor, unsigned long request, void* argument) override;
    long Read(int descriptor, void* buffer, std::size_t size) override;
    long Write(int descriptor, const void* buffer, std::size_t size) override;
    off_t Seek(int descriptor, off_t offset, int whence) override;
    int Fstat(int descriptor, struct stat& status) override;
    const void* MapMemory(int descriptor, std::size_t length, off_t offset) override;
    int UnmapMemory(const void* address, std::size_t length) override;
    // Changes the limit of the whole process, not of one caller, when `wanted` is above the
    // present soft limit.
    long DescriptorLimit(long wanted) override;

    void* LoadLibrary(const std::string& path) override;
    void* FindSymbol(void* library, const std::string& name) override;
    int UnloadLibrary(void* library) override;

    int StatUserFile(const std::string& path, struct stat& status) override;
    int FstatUserFile(int descriptor, struct stat& status) override;
    int OpenUserFile(const std::string& path) override;
    long ReadUserFileAt(int descriptor, void* buffer, std::size_t size, off_t offset) override;
    int DuplicateUserFile(int descriptor) override;
    int CloseUserFile(int descriptor) override;
    // From here to RemoveUserFile the calls go to the foundation's direct output calls, except
    // HoldStandardDescriptor and IgnoreFileSizeSignal, which call the system themselves.
    long UserFileNameLimit(const std::string& folder) override;
    int LstatUserFile(const std::string& path, struct stat& status) override;
    int CreateUserTemporaryFile(std::string& name) override;
    mode_t UserFileCreationMask() override;
    int ChangeUserFileMode(int descriptor, mode_t mode) override;
    int ReserveUserFileSpace(int descriptor, off_t length) override;
    int UserFileAttributes(const std::string& path, std::uint64_t& attributes) override;
    long WriteUserFile(int descriptor, const void* buffer, std::size_t size) override;
    int TruncateUserFile(int descriptor, off_t length) override;
    int HoldStandardDescriptor(int descriptor) override;
    void IgnoreFileSizeSignal() override;
    int SyncUserFile(int descriptor) override;
    int SyncUserFolder(const std::string& folder) override;
    int RenameUserFile(const std::string& from, const std::string& to) override;
    int RemoveUserFile(const std::string& path) override;

    // The handle is a sem_t pointer passed as void*; the calls below cast it back without a check,
    // so they must get a handle from here that is not yet closed.
    void* OpenSemaphore(const std::string& name, int flags, mode_t mode, unsigned value) override;
    int TryWaitSemaphore(void* semaphore) override;
    int PostSemaphore(void* semaphore) override;
    int CloseSemaphore(void* semaphore) override;
    int UnlinkSemaphore(const std::string& name) override;

    void RemoveOnTermination(const std::string& path) override;

    bool EnvironmentVariable(const std::string& name, std::string& value) override;

    void Sleep(std::uint32_t milliseconds) override;
    bool SleepUntilWoken(const Common::Synchronization::Wakeup& wakeup, std::uint32_t milliseconds) override;
    std::uint64_t MonotonicMilliseconds() override;
    std::time_t WallClock() override;
};

}  // namespace SysMod
}  // namespace Core
