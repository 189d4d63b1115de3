/*
 * Hands each call with its arguments to one wrapped platform and returns the result unchanged,
 * errno included, since nothing runs in between. Wrappers can be stacked, because the wrapped
 * platform may itself be a forwarding one. Control only goes downwards: when the wrapped platform
 * calls one of its own methods, it reaches its own version and not the override in a wrapper
 * above. A subclass therefore has to override each call through which the behaviour it changes can
 * be reached.
 */
#pragma once

// A platform that passes every call on to another, as is: the base of the
// test platforms that watch or change only a few calls on their way to the
// platform below them and override just those.

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "sysmod/Platform.h"

namespace Sim {

// A pure virtual call added to Platform must be forwarded here too, or the subclasses stay
// abstract. One added with a default body would compile without it, but run that default in place
// of the wrapped platform's answer.
class ForwardingPlatform : public Core::SysMod::Platform {
public:
    // Keeps a reference and takes no ownership, so the wrapped platform must outlive this object.
    // Unlike SimulatedPlatform's constructor, this one makes no ScopedPlatform; whoever creates
    // the wrapper has to put it in use.
    explicit ForwardingPlatform(Core::SysMod::Platform& inner) : m_inner(inner) {}

    // Lstat, Stat and RealPath are forwarded separately, so a subclass that changes how one of
    // them sees a path leaves the other two as they were.
    int Lstat(const std::string& path, struct stat& status) override { return m_inner.Lstat(path, status); }
    int Stat(const std::string& path, struct stat& status) override { return m_inner.Stat(path, status); }
    bool RealPath(const std::string& path, std::string& resolved) override { return m_inner.RealPath(path, resolved); }
    long ReadLink(const std::string& path, char* buffer, std::size_t size) override
    {
        return m_inner.ReadLink(path, buffer, size);
    }
    bool ListDirectory(const std::string& path, std::vector<std::string>& names) override
    {
        return m_inner.ListDirectory(path, names);
    }
    // Does not go through ListDirectory of this object. A subclass that hides or adds names has to
    // override both listings, even when the platform below builds one from the other.
    bool ListDirectoryEntries(const std::string& path, std::vector<DirectoryEntry>& entries) override
    {
        return m_inner.ListDirectoryEntries(path, entries);
    }
    std::FILE* OpenStream(const std::string& path, const char* mode) override { return m_inner.OpenStream(path, mode); }
    int MakeNode(const std::string& path, mode_t mode, dev_t device) override
    {
        return m_inner.MakeNode(path, mode, device);
    }
    int Unlink(const std::string& path) override { return m_inner.Unlink(path); }

    // The descriptor is the lower platform's own number. It has to come back through the same
    // chain, because SimulatedPlatform, for one, looks it up to find the simulated device behind
    // it.
    int Open(const std::string& path, int flags) override { return m_inner.Open(path, flags); }
    // A subclass that overrides this should still pass the call on, or the lower platform keeps
    // its entry for the descriptor and the device never hears of the close.
    int Close(int descriptor) override { return m_inner.Close(descriptor); }
    int Ioctl(int descriptor, unsigned long request, void* argument) override
    {
        return m_inner.Ioctl(descriptor, request, argument);
    }
    long Read(int descriptor, void* buffer, std::size_t size) override { return m_inner.Read(descriptor, buffer, size); }
    long Write(int descriptor, const void* buffer, std::size_t size) override
    {
        return m_inner.Write(descriptor, buffer, size);
    }
    off_t Seek(int descriptor, off_t offset, int whence) override { return m_inner.Seek(descriptor, offset, whence); }
    int Fstat(int descriptor, struct stat& status) override { return m_inner.Fstat(descriptor, status); }
    const void* MapMemory(int descriptor, std::size_t length, off_t offset) override
    {
        return m_inner.MapMemory(descriptor, length, offset);
    }
    int UnmapMemory(const void* address, std::size_t length) override { return m_inner.UnmapMemory(address, length); }
    // Not a plain query: SimulatedPlatform, for one, may raise its limit towards `wanted` and keep
    // it there, so an extra call from a subclass can change later answers.
    long DescriptorLimit(long wanted) override { return m_inner.DescriptorLimit(wanted); }

    // The handle is opaque and belongs to the platform that issued it; FindSymbol and
    // UnloadLibrary must receive that same pointer.
    void* LoadLibrary(const std::string& path) override { return m_inner.LoadLibrary(path); }
    void* FindSymbol(void* library, const std::string& name) override { return m_inner.FindSymbol(library, name); }
    int UnloadLibrary(void* library) override { return m_inner.UnloadLibrary(library); }

    int StatUserFile(const std::string& path, struct stat& status) override
    {
        return m_inner.StatUserFile(path, status);
    }
    int FstatUserFile(int descriptor, struct stat& status) override
    {
        return m_inner.FstatUserFile(descriptor, status);
    }
    int LstatUserFile(const std::string& path, struct stat& status) override
    {
        return m_inner.LstatUserFile(path, status);
    }
    int OpenUserFile(const std::string& path) override { return m_inner.OpenUserFile(path); }
    long ReadUserFileAt(int descriptor, void* buffer, std::size_t size, off_t offset) override
    {
        return m_inner.ReadUserFileAt(descriptor, buffer, size, offset);
    }
    int DuplicateUserFile(int descriptor) override { return m_inner.DuplicateUserFile(descriptor); }
    int CloseUserFile(int descriptor) override { return m_inner.CloseUserFile(descriptor); }
    long UserFileNameLimit(const std::string& folder) override { return m_inner.UserFileNameLimit(folder); }
    // `name` is passed by reference straight through, so whatever the lower platform writes into
    // it reaches the caller.
    int CreateUserTemporaryFile(std::string& name) override { return m_inner.CreateUserTemporaryFile(name); }
    mode_t UserFileCreationMask() override { return m_inner.UserFileCreationMask(); }
    int ChangeUserFileMode(int descriptor, mode_t mode) override
    {
        return m_inner.ChangeUserFileMode(descriptor, mode);
    }
    int ReserveUserFileSpace(int descriptor, off_t length) override
    {
        return m_inner.ReserveUserFileSpace(descriptor, length);
    }
    int SyncUserFile(int descriptor) override { return m_inner.SyncUserFile(descriptor); }
    int SyncUserFolder(const std::string& folder) override { return m_inner.SyncUserFolder(folder); }
    long WriteUserFile(int descriptor, const void* buffer, std::size_t size) override
    {
        return m_inner.WriteUserFile(descriptor, buffer, size);
    }
    int TruncateUserFile(int descriptor, off_t length) override { return m_inner.TruncateUserFile(descriptor, length); }
    int UserFileAttributes(const std::string& path, std::uint64_t& attributes) override
    {
        return m_inner.UserFileAttributes(path, attributes);
    }
    int HoldStandardDescriptor(int descriptor) override { return m_inner.HoldStandardDescriptor(descriptor); }
    void IgnoreFileSizeSignal() override { m_inner.IgnoreFileSizeSignal(); }
    int RenameUserFile(const std::string& from, const std::string& to) override
    {
        return m_inner.RenameUserFile(from, to);
    }
    int RemoveUserFile(const std::string& path) override { return m_inner.RemoveUserFile(path); }

    // As with libraries, the returned pointer means something only to the platform below, which
    // the other semaphore calls hand it back to.
    void* OpenSemaphore(const std::string& name, int flags, mode_t mode, unsigned value) override
    {
        return m_inner.OpenSemaphore(name, flags, mode, value);
    }
    int TryWaitSemaphore(void* semaphore) override { return m_inner.TryWaitSemaphore(semaphore); }
    int PostSemaphore(void* semaphore) override { return m_inner.PostSemaphore(semaphore); }
    int CloseSemaphore(void* semaphore) override { return m_inner.CloseSemaphore(semaphore); }
    int UnlinkSemaphore(const std::string& name) override { return m_inner.UnlinkSemaphore(name); }

    void RemoveOnTermination(const std::string& path) override { m_inner.RemoveOnTermination(path); }

    bool EnvironmentVariable(const std::string& name, std::string& value) override
    {
        return m_inner.EnvironmentVariable(name, value);
    }

    // Sleep and SleepUntilWoken are independent here. A subclass that counts or shortens waits has
    // to override both to see them all.
    void Sleep(std::uint32_t milliseconds) override { m_inner.Sleep(milliseconds); }
    bool SleepUntilWoken(const Common::Synchronization::Wakeup& wakeup, std::uint32_t milliseconds) override
    {
        return m_inner.SleepUntilWoken(wakeup, milliseconds);
    }
    // Both clocks come from below, so a subclass that swallows a Sleep also keeps a simulated
    // clock from advancing.
    std::uint64_t MonotonicMilliseconds() override { return m_inner.MonotonicMilliseconds(); }
    std::time_t WallClock() override { return m_inner.WallClock(); }

protected:
    // The platform below, for the calls a subclass overrides.
    Core::SysMod::Platform& Inner() const { return m_inner; }

private:
    Core::SysMod::Platform& m_inner;
};

}  // namespace Sim
