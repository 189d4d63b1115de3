#pragma once

// The one seam between the program and the operating system. Every read of
// sysfs, procfs or another system file, every device node opened, every
// ioctl, every shared library loaded, every read of physical memory, every
// sleep, every clock reading, every touch of the user's own files, every
// named semaphore between processes, every environment variable read above
// the foundation library and the program's own end by a signal go through
// Platform::Current(). The
// default is the real Linux implementation; tests install a simulated one
// for their scope with ScopedPlatform.
//
// The calls mirror the POSIX calls they stand for: on failure they return
// -1 (or null / false) and leave the reason in errno, so the code above can
// keep the errno it reports.

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

namespace Common::Synchronization {
class Wakeup;
}

namespace Core {
namespace SysMod {

class Platform {
public:
    virtual ~Platform() = default;

    // The platform in use: the installed one, else the real Linux platform.
    static Platform& Current();
    // Changes whenever a platform is installed or removed: what was learnt
    // through one platform says nothing of another.
    static std::uint64_t Generation();

    // --- File system -------------------------------------------------------
    // lstat / stat: 0 and the status filled, or -1 and errno.
    virtual int Lstat(const std::string& path, struct stat& status) = 0;
    virtual int Stat(const std::string& path, struct stat& status) = 0;
    // realpath: true and the absolute, link-free path in `resolved`; false,
    // errno and `resolved` untouched when the path cannot be resolved.
    virtual bool RealPath(const std::string& path, std::string& resolved) = 0;
    // readlink: the number of bytes placed in `buffer` (not NUL-terminated,
    // cut at `size`), or -1 and errno.
    virtual long ReadLink(const std::string& path, char* buffer, std::size_t size) = 0;
    // Lists a directory: true and the entry names in the order the directory
    // returns them ("." and ".." left out); false and errno when the
    // directory cannot be opened, or when reading it fails partway (`names`
    // then holds what was read before the failure). `names` is emptied first.
    virtual bool ListDirectory(const std::string& path, std::vector<std::string>& names) = 0;
    // An entry of a listing: its name and its type as the listing tells it
    // (DT_DIR, DT_LNK, DT_REG, ...; DT_UNKNOWN when it does not).
    struct DirectoryEntry {
        std::string name;
        unsigned char type = 0;
    };
    // ListDirectory with the entries' types. The base answers DT_UNKNOWN
    // for every entry.
    virtual bool ListDirectoryEntries(const std::string& path, std::vector<DirectoryEntry>& entries);
    // fopen: a C stream the caller closes with fclose, or null and errno.
    // Also the source of mount tables (getmntent reads any stream).
    virtual std::FILE* OpenStream(const std::string& path, const char* mode) = 0;
    // mknod / unlink: 0, or -1 and errno.
    virtual int MakeNode(const std::string& path, mode_t mode, dev_t device) = 0;
    virtual int Unlink(const std::string& path) = 0;

    // --- Descriptors: device nodes, system files, /dev/mem -----------------
    // open: a descriptor >= 0, or -1 and errno. Never creates a file.
    virtual int Open(const std::string& path, int flags) = 0;
    virtual int Close(int descriptor) = 0;
    // ioctl: the call's result (>= 0), or -1 and errno. A null argument
    // issues the request without a third argument.
    virtual int Ioctl(int descriptor, unsigned long request, void* argument) = 0;
    virtual long Read(int descriptor, void* buffer, std::size_t size) = 0;
    // Reads until `size` bytes are in `buffer`: false when the file ends or
    // a read fails first (errno from that read).
    bool ReadFully(int descriptor, void* buffer, std::size_t size);
    virtual long Write(int descriptor, const void* buffer, std::size_t size) = 0;
    virtual off_t Seek(int descriptor, off_t offset, int whence) = 0;
    virtual int Fstat(int descriptor, struct stat& status) = 0;
    // A read-only shared mapping of `length` bytes at `offset` (a multiple
    // of the page size), or null and errno. Released with UnmapMemory.
    virtual const void* MapMemory(int descriptor, std::size_t length, off_t offset) = 0;
    virtual int UnmapMemory(const void* address, std::size_t length) = 0;
    // How many descriptors the process may hold open at once (the soft
    // limit of RLIMIT_NOFILE), first raised to `wanted` where that is more,
    // as far as the hard limit lets it (never lowered; 0 only asks): the
    // limit now, or -1 when it cannot be told. The base answers -1.
    virtual long DescriptorLimit(long wanted);

    // --- Shared libraries loaded at run time -------------------------------
    // dlopen with RTLD_NOW: a handle, or null.
    virtual void* LoadLibrary(const std::string& path) = 0;
    // dlsym: the symbol's address, or null.
    virtual void* FindSymbol(void* library, const std::string& name) = 0;
    virtual int UnloadLibrary(void* library) = 0;

    // --- The user's own files ------------------------------------------------
    // The files a user names (a report archive to check, a report being
    // written) live on the user's file system, not on the machine examined:
    // a simulated platform still reaches them on the real disk. Each call is
    // the POSIX call it names.
    // stat / fstat: 0 and the status filled, or -1 and errno.
    virtual int StatUserFile(const std::string& path, struct stat& status) = 0;
    virtual int FstatUserFile(int descriptor, struct stat& status) = 0;
    // lstat: 0 and the status of the name itself (a link is told, not
    // followed), or -1 and errno.
    virtual int LstatUserFile(const std::string& path, struct stat& status) = 0;
    // open for reading only, without blocking, without a controlling
    // terminal, closed on exec: a descriptor, or -1 and errno.
    virtual int OpenUserFile(const std::string& path) = 0;
    // pread: the bytes read (0 at the end), or -1 and errno.
    virtual long ReadUserFileAt(int descriptor, void* buffer, std::size_t size, off_t offset) = 0;
    // fcntl F_DUPFD_CLOEXEC: a second descriptor on the same open file.
    virtual int DuplicateUserFile(int descriptor) = 0;
    virtual int CloseUserFile(int descriptor) = 0;
    // pathconf _PC_NAME_MAX of a folder: the longest name it takes, or -1.
    virtual long UserFileNameLimit(const std::string& folder) = 0;
    // mkstemp: `name` ends in XXXXXX, which become the new file's name; a
    // descriptor of the new file (mode 0600, closed on exec), or -1 and
    // errno.
    virtual int CreateUserTemporaryFile(std::string& name) = 0;
    // The process's file mode creation mask (umask), left as it is.
    virtual mode_t UserFileCreationMask() = 0;
    // fchmod / fsync / rename / unlink: 0, or -1 and errno.
    virtual int ChangeUserFileMode(int descriptor, mode_t mode) = 0;
    // fallocate (FALLOC_FL_KEEP_SIZE) of the file's first `length` bytes: 0
    // when the file system holds room for them, or -1 and errno (ENOSPC,
    // EFBIG, EDQUOT; EOPNOTSUPP where the file system cannot tell). The
    // file's size stays as it was. The base answers EOPNOTSUPP.
    virtual int ReserveUserFileSpace(int descriptor, off_t length);
    // write: the bytes written (perhaps fewer than `size`), or -1 and errno.
    virtual long WriteUserFile(int descriptor, const void* buffer, std::size_t size) = 0;
    // ftruncate: 0 and the file cut (or grown) to `length` bytes, or -1 and
    // errno.
    virtual int TruncateUserFile(int descriptor, off_t length) = 0;
    // statx of `path`: 0 and the file's attribute flags that the file system
    // reports (STATX_ATTR_IMMUTABLE, STATX_ATTR_APPEND, ...), or -1 and
    // errno. The base answers 0 and none.
    virtual int UserFileAttributes(const std::string& path, std::uint64_t& attributes);
    virtual int SyncUserFile(int descriptor) = 0;
    // fsync of the folder itself (opened read-only for it): 0, or -1 and
    // errno.
    virtual int SyncUserFolder(const std::string& folder) = 0;
    virtual int RenameUserFile(const std::string& from, const std::string& to) = 0;
    virtual int RemoveUserFile(const std::string& path) = 0;

    // --- Named semaphores between processes ---------------------------------
    // The locks that several programs on the machine share (the controller
    // locks). A handle stands for one sem_t of this process.
    // sem_open: a handle, or null and errno. `flags` are O_CREAT and O_EXCL
    // as sem_open takes them; `mode` and `value` count only when creating.
    virtual void* OpenSemaphore(const std::string& name, int flags, mode_t mode, unsigned value) = 0;
    // sem_trywait / sem_post / sem_close: 0, or -1 and errno (EAGAIN from
    // TryWaitSemaphore when the value is 0).
    virtual int TryWaitSemaphore(void* semaphore) = 0;
    virtual int PostSemaphore(void* semaphore) = 0;
    virtual int CloseSemaphore(void* semaphore) = 0;
    // sem_unlink: 0, or -1 and errno.
    virtual int UnlinkSemaphore(const std::string& name) = 0;

    // --- The end of the program by a signal ---------------------------------
    // Every signal whose default action ends the program (SIGINT, SIGTERM,
    // SIGPIPE, SIGUSR1, SIGALRM, ...) that is at its default when the call is
    // made removes the user's file `path` before it ends the program as it
    // would have; an ignored or handled signal is left alone. A later call
    // names another file, an empty path none. One such file at a time.
    virtual void RemoveOnTermination(const std::string& path) = 0;

    // --- The process's standard descriptors ---------------------------------
    // fcntl F_GETFD of 0, 1 or 2: 0 when it is open. When it is closed, opens
    // /dev/null on it, so that no file the program opens later takes its
    // number (and its output with it), and answers -1 with errno EBADF. The
    // base answers 0.
    virtual int HoldStandardDescriptor(int descriptor);
    // Sets SIGXFSZ to be ignored, so that a write past the file-size limit
    // (RLIMIT_FSIZE) fails with EFBIG, to be told and cleaned up, instead of
    // ending the program. The base does nothing.
    virtual void IgnoreFileSizeSignal();

    // --- The process's environment ------------------------------------------
    // getenv: true and the variable's value in `value` when it is set (an
    // empty value too); false and `value` untouched when it is not.
    virtual bool EnvironmentVariable(const std::string& name, std::string& value) = 0;

    // --- Time ---------------------------------------------------------------
    // Suspends the calling thread for that many milliseconds.
    virtual void Sleep(std::uint32_t milliseconds) = 0;
    // Sleeps at most that many milliseconds, ending as soon as `wakeup` is
    // set: true when it is. The base answers at once when it is set already,
    // else sleeps the whole time (Sleep) and then tells whether it is.
    virtual bool SleepUntilWoken(const Common::Synchronization::Wakeup& wakeup, std::uint32_t milliseconds);
    // A monotonic clock in milliseconds from an arbitrary origin.
    virtual std::uint64_t MonotonicMilliseconds() = 0;
    // The wall clock: seconds since the epoch, as time() reads it. For time
    // stamps shown to people; durations use the monotonic clock.
    virtual std::time_t WallClock() = 0;

protected:
    Platform() = default;
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

private:
    friend class ScopedPlatform;
    // Installs `platform` (null: the real one) and returns the previous one.
    static Platform* Install(Platform* platform);
};

// Installs a platform for the lifetime of this object and restores the
// previous one afterwards. Scopes nest. Meant for tests and tools; the
// program itself never installs anything.
class ScopedPlatform {
public:
    explicit ScopedPlatform(Platform& platform);
    ~ScopedPlatform();
    ScopedPlatform(const ScopedPlatform&) = delete;
    ScopedPlatform& operator=(const ScopedPlatform&) = delete;

private:
    Platform* m_previous;
};

}  // namespace SysMod
}  // namespace Core
