#pragma once

// A platform placed in front of the simulated one that sees every device
// command the program sends, whatever road carries it: SCSI generic
// requests (sg and bsg nodes, controller commands included), CSMI requests
// (SSP pass-through to the disk at its SAS address, SMP, the adapter's own
// requests) and NVMe admin commands. It lists each distinct command once,
// and can make one of them fail every time it is sent, as a device or its
// transport fails. Everything else goes to the simulated platform as is.
//
// A command's key is a line of text: the road, the node, and the bytes
// that tell commands apart there (a CDB; a CSMI request code with, for a
// pass-through, the destination SAS address and the CDB or SMP function;
// an NVMe opcode with its namespace and command dword 10; a pass-through
// record's logical unit address and CDB), then, after a tab, what it
// addresses: "node PATH", "sas ADDRESS" for a CSMI pass-through, "lun
// ADDRESS" for a device behind a controller; then, after a tab, the kinds
// below that the road can carry.
//
// The ways a command fails (FaultKind):
//   transport      the ioctl fails (EIO): the request never reached the device
//   hostError      the transport reports an error (host status 07h, bsg
//                  transport status 07h, CSMI: connection failed or return
//                  code 1 for a request without a SCSI status)
//   busy           SCSI status BUSY, no data
//   notReady       CHECK CONDITION, NOT READY, becoming ready (02h/04h/01h)
//   unitAttention  CHECK CONDITION, UNIT ATTENTION, reset (06h/29h/00h)
//   mediumError    CHECK CONDITION, MEDIUM ERROR, unrecovered read (03h/11h/00h)
//   hardwareError  CHECK CONDITION, HARDWARE ERROR (04h/44h/00h)
//   short          GOOD, but only the first 8 bytes of the device's answer
//                  arrived (the residual count says so)
//   garbage        GOOD, the device's answer overwritten with pseudo-random
//                  bytes
//   nvmeStatus     an NVMe completion status: internal error (0006h)
//   commandStatus  a RAID driver's pass-through: command status hardware
//                  error (0006h) without a SCSI status (hostError there:
//                  connection lost, 0007h)
//   nodeGone       the node vanishes when the command reaches it: that
//                  ioctl and every later one on it fail with ENODEV, opens
//                  of it with ENOENT

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "sysmod/Platform.h"

namespace E2e {

enum class FaultKind {
    TRANSPORT,
    HOST_ERROR,
    BUSY,
    NOT_READY,
    UNIT_ATTENTION,
    MEDIUM_ERROR,
    HARDWARE_ERROR,
    SHORT,
    GARBAGE,
    NVME_STATUS,
    COMMAND_STATUS,
    NODE_GONE,
};

// The kind named as above; nothing for an unknown name.
std::optional<FaultKind> FaultKindNamed(const std::string& name);

class FaultingPlatform final : public Core::SysMod::Platform {
public:
    // Installs itself in front of `inner` (the platform current now) for
    // its lifetime.
    explicit FaultingPlatform(Core::SysMod::Platform& inner);
    ~FaultingPlatform() override;

    // Every command whose key (without its addressee) is `key` fails so.
    void Fail(std::string key, FaultKind kind);
    // The keys of the distinct commands sent, in the order of first arrival.
    std::vector<std::string> Commands() const;
    // How many times the failing command was sent.
    unsigned Failed() const;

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
    bool ListDirectoryEntries(const std::string& path, std::vector<DirectoryEntry>& entries) override
    {
        return m_inner.ListDirectoryEntries(path, entries);
    }
    std::FILE* OpenStream(const std::string& path, const char* mode) override { return m_inner.OpenStream(path, mode); }
    int StatUserFile(const std::string& path, struct stat& status) override
    {
        return m_inner.StatUserFile(path, status);
    }
    int FstatUserFile(int descriptor, struct stat& status) override
    {
        return m_inner.FstatUserFile(descriptor, status);
    }
    int OpenUserFile(const std::string& path) override { return m_inner.OpenUserFile(path); }
    long ReadUserFileAt(int descriptor, void* buffer, std::size_t size, off_t offset) override
    {
        return m_inner.ReadUserFileAt(descriptor, buffer, size, offset);
    }
    int DuplicateUserFile(int descriptor) override { return m_inner.DuplicateUserFile(descriptor); }
    int CloseUserFile(int descriptor) override { return m_inner.CloseUserFile(descriptor); }
    long UserFileNameLimit(const std::string& folder) override { return m_inner.UserFileNameLimit(folder); }
    int CreateUserTemporaryFile(std::string& name) override { return m_inner.CreateUserTemporaryFile(name); }
    mode_t UserFileCreationMask() override { return m_inner.UserFileCreationMask(); }
    int ChangeUserFileMode(int descriptor, mode_t mode) override
    {
        return m_inner.ChangeUserFileMode(descriptor, mode);
    }
    int SyncUserFile(int descriptor) override { return m_inner.SyncUserFile(descriptor); }
    int RenameUserFile(const std::string& from, const std::string& to) override
    {
        return m_inner.RenameUserFile(from, to);
    }
    int RemoveUserFile(const std::string& path) override { return m_inner.RemoveUserFile(path); }
    int MakeNode(const std::string& path, mode_t mode, dev_t device) override
    {
        return m_inner.MakeNode(path, mode, device);
    }
    int Unlink(const std::string& path) override { return m_inner.Unlink(path); }
    int Open(const std::string& path, int flags) override;
    int Close(int descriptor) override;
    int Ioctl(int descriptor, unsigned long request, void* argument) override;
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
    void* LoadLibrary(const std::string& path) override { return m_inner.LoadLibrary(path); }
    void* FindSymbol(void* library, const std::string& name) override { return m_inner.FindSymbol(library, name); }
    int UnloadLibrary(void* library) override { return m_inner.UnloadLibrary(library); }
    void Sleep(std::uint32_t milliseconds) override { m_inner.Sleep(milliseconds); }
    bool SleepUntilWoken(const Common::Synchronization::Wakeup& wakeup, std::uint32_t milliseconds) override
    {
        return m_inner.SleepUntilWoken(wakeup, milliseconds);
    }
    std::uint64_t MonotonicMilliseconds() override { return m_inner.MonotonicMilliseconds(); }
    std::time_t WallClock() override { return m_inner.WallClock(); }

private:
    std::string PathOf(int descriptor) const;
    void Note(const std::string& key);

    Core::SysMod::Platform& m_inner;
    mutable std::mutex m_mutex;
    std::map<int, std::string> m_paths;  // open device descriptors
    std::vector<std::string> m_commands;
    std::set<std::string> m_seen;
    std::string m_failing;
    FaultKind m_kind = FaultKind::TRANSPORT;
    unsigned m_failed = 0;
    std::set<std::string> m_gone;  // nodes that vanished
    std::unique_ptr<Core::SysMod::ScopedPlatform> m_scope;
};

}  // namespace E2e
