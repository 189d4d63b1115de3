/*
 * Carries each platform call out on the running Linux system, mostly by handing the arguments to
 * one system or library call and returning its result with errno as that call left it. Calls that
 * need more turn special results such as MAP_FAILED and SEM_FAILED into null, or put errno back
 * after cleaning up. Both directory listings share one reader of raw directory records. Reading
 * the user's files goes straight to the system, while writing them goes through the foundation's
 * table of direct calls. The object keeps no state between calls, so descriptors, mappings and
 * handles are the caller's to release.
 */
#include "sysmod/LinuxPlatform.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <semaphore.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "common/streams/OutputFileCalls.h"
#include "common/threads/Wakeup.h"

namespace Core {
namespace SysMod {

int LinuxPlatform::Lstat(const std::string& path, struct stat& status)
{
    return ::lstat(path.c_str(), &status);
}

int LinuxPlatform::Stat(const std::string& path, struct stat& status)
{
    return ::stat(path.c_str(), &status);
}

bool LinuxPlatform::RealPath(const std::string& path, std::string& resolved)
{
    // realpath writes at most PATH_MAX bytes, its terminator included, into a buffer the caller
    // supplies. `resolved` is assigned only after success, so a failure leaves it as it was.
    char buffer[PATH_MAX];
    if (::realpath(path.c_str(), buffer) == nullptr) {
        return false;
    }
    resolved = buffer;
    return true;
}

long LinuxPlatform::ReadLink(const std::string& path, char* buffer, std::size_t size)
{
    return ::readlink(path.c_str(), buffer, size);
}

namespace {

// Calls `take` with the name and type of each entry of the directory but
// "." and "..". Reads the directory's records itself: a directory stream
// would first stat the descriptor, one system call more for every listing.
template <class Take>
bool ReadDirectory(const std::string& path, Take take)
{
    // O_DIRECTORY makes the open fail with ENOTDIR on anything that is not a directory, so the
    // loop below only meets directory records.
    const int directory = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    if (directory < 0) {
        return false;
    }
    // The records are read in place through a dirent64 pointer, so the buffer needs that type's
    // alignment.
    alignas(dirent64) char buffer[32 * 1024];
    int error = 0;
    for (;;) {
        // Each call fills the buffer with whole records and moves on in the directory; 0 means the
        // end and a negative result an error, whose errno is saved before close can change it.
        const ssize_t got = ::getdents64(directory, buffer, sizeof buffer);
        if (got <= 0) {
            error = got < 0 ? errno : 0;
            break;
        }
        for (ssize_t at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
            // Step on before the name is looked at: the `continue` for "." and ".." would
            // otherwise meet the same record for ever. Records vary in length: with lengths 24, 24
            // and 32 they start at 0, 24 and 48, and the loop ends at 80.
            at += entry->d_reclen;
            if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) {
                continue;
            }
            // The name points into the buffer, which the next getdents64 overwrites, so `take`
            // must copy it; both callers below build a std::string from it.
            take(entry->d_name, entry->d_type);
        }
    }
    ::close(directory);
    // Set after close, so the caller sees the reason the reading failed; a complete listing leaves
    // errno at 0.
    errno = error;
    return error == 0;
}

}  // namespace

bool LinuxPlatform::ListDirectory(const std::string& path, std::vector<std::string>& names)
{
    names.clear();
    return ReadDirectory(path, [&](const char* name, unsigned char) { names.emplace_back(name); });
}

bool LinuxPlatform::ListDirectoryEntries(const std::string& path, std::vector<DirectoryEntry>& entries)
{
    entries.clear();
    return ReadDirectory(path, [&](const char* name, unsigned char type) { entries.push_back(DirectoryEntry{name, type}); });
}

std::FILE* LinuxPlatform::OpenStream(const std::string& path, const char* mode)
{
    return std::fopen(path.c_str(), mode);
}

int LinuxPlatform::MakeNode(const std::string& path, mode_t mode, dev_t device)
{
    return ::mknod(path.c_str(), mode, device);
}

int LinuxPlatform::Unlink(const std::string& path)
{
    return ::unlink(path.c_str());
}

int LinuxPlatform::Open(const std::string& path, int flags)
{
    // O_CREAT is masked out because this call must never create a file, and because open would
    // then expect a third argument, the mode, which is not passed here.
    return ::open(path.c_str(), flags & ~O_CREAT);
}

int LinuxPlatform::Close(int descriptor)
{
    return ::close(descriptor);
}

int LinuxPlatform::Ioctl(int descriptor, unsigned long request, void* argument)
{
    if (argument == nullptr) {
        return ::ioctl(descriptor, request);
    }
    return ::ioctl(descriptor, request, argument);
}

long LinuxPlatform::Read(int descriptor, void* buffer, std::size_t size)
{
    return ::read(descriptor, buffer, size);
}

long LinuxPlatform::Write(int descriptor, const void* buffer, std::size_t size)
{
    return ::write(descriptor, buffer, size);
}

off_t LinuxPlatform::Seek(int descriptor, off_t offset, int whence)
{
    return ::lseek(descriptor, offset, whence);
}

int LinuxPlatform::Fstat(int descriptor, struct stat& status)
{
    return ::fstat(descriptor, &status);
}

const void* LinuxPlatform::MapMemory(int descriptor, std::size_t length, off_t offset)
{
    // mmap reports failure as MAP_FAILED, which is not null, so it is translated for callers that
    // test for null.
    void* address = ::mmap(nullptr, length, PROT_READ, MAP_SHARED, descriptor, offset);
    return address == MAP_FAILED ? nullptr : address;
}

int LinuxPlatform::UnmapMemory(const void* address, std::size_t length)
{
    return ::munmap(const_cast<void*>(address), length);
}

// Raises the soft limit at most to the hard one. With soft 1024 and hard 4096, a wish of 8192
// gives 4096, and a wish of 512 leaves 1024. If setrlimit fails, `limit` still holds the old
// values and the answer is the limit really in force.
long LinuxPlatform::DescriptorLimit(long wanted)
{
    struct rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) {
        return -1;
    }
    const auto asked = static_cast<rlim_t>(wanted);
    // The test for a positive wish matters: rlim_t is unsigned, so a negative one would turn into
    // a huge number and ask for the hard limit.
    if (wanted > 0 && limit.rlim_cur != RLIM_INFINITY && asked > limit.rlim_cur) {
        struct rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max == RLIM_INFINITY ? asked : std::min(asked, limit.rlim_max);
        // When the soft limit already equals the hard one there is nothing to gain, and setrlimit
        // is not called.
        if (raised.rlim_cur > limit.rlim_cur && ::setrlimit(RLIMIT_NOFILE, &raised) == 0) {
            limit = raised;
        }
    }
    // An unlimited value, or one too large for long, is told as LONG_MAX, so that it cannot come
    // out negative and be taken for the failure answer -1.
    return limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > static_cast<rlim_t>(LONG_MAX)
               ? LONG_MAX
               : static_cast<long>(limit.rlim_cur);
}

void* LinuxPlatform::LoadLibrary(const std::string& path)
{
    // RTLD_NOW resolves the library's undefined functions while loading, so a missing one fails
    // here and not at its first use.
    return ::dlopen(path.c_str(), RTLD_NOW);
}

void* LinuxPlatform::FindSymbol(void* library, const std::string& name)
{
    return ::dlsym(library, name.c_str());
}

int LinuxPlatform::UnloadLibrary(void* library)
{
    return ::dlclose(library);
}

int LinuxPlatform::StatUserFile(const std::string& path, struct stat& status)
{
    return ::stat(path.c_str(), &status);
}

int LinuxPlatform::FstatUserFile(int descriptor, struct stat& status)
{
    return ::fstat(descriptor, &status);
}

int LinuxPlatform::OpenUserFile(const std::string& path)
{
    // O_NONBLOCK keeps the open from waiting when the name is a FIFO that has no writer.
    return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

long LinuxPlatform::ReadUserFileAt(int descriptor, void* buffer, std::size_t size, off_t offset)
{
    // pread takes its own offset and leaves the descriptor's position alone. Descriptors from
    // DuplicateUserFile share one position, so plain reads through them would disturb each other.
    return ::pread(descriptor, buffer, size, offset);
}

int LinuxPlatform::DuplicateUserFile(int descriptor)
{
    return ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
}

int LinuxPlatform::CloseUserFile(int descriptor)
{
    return ::close(descriptor);
}

// The calls that write the user's files are the foundation's own, made
// straight to the system (the output file of a program without this layer
// makes the same).
namespace {

Common::OutputFileCalls const& direct()
{
    return Common::DirectOutputFileCalls();
}

}  // namespace

long LinuxPlatform::UserFileNameLimit(const std::string& folder)
{
    return direct().nameLimit(folder);
}

int LinuxPlatform::LstatUserFile(const std::string& path, struct stat& status)
{
    return direct().lstat(path, status);
}

int LinuxPlatform::CreateUserTemporaryFile(std::string& name)
{
    return direct().createTemporary(name);
}

mode_t LinuxPlatform::UserFileCreationMask()
{
    return direct().creationMask();
}

int LinuxPlatform::ChangeUserFileMode(int descriptor, mode_t mode)
{
    return direct().changeMode(descriptor, mode);
}

int LinuxPlatform::ReserveUserFileSpace(int descriptor, off_t length)
{
    return direct().reserve(descriptor, length);
}

int LinuxPlatform::UserFileAttributes(const std::string& path, std::uint64_t& attributes)
{
    return direct().attributes(path, attributes);
}

long LinuxPlatform::WriteUserFile(int descriptor, const void* buffer, std::size_t size)
{
    return direct().write(descriptor, buffer, size);
}

int LinuxPlatform::TruncateUserFile(int descriptor, off_t length)
{
    return direct().truncate(descriptor, length);
}

int LinuxPlatform::HoldStandardDescriptor(int descriptor)
{
    // Only EBADF means that the number is closed; any other failure of fcntl counts as open and
    // nothing is changed.
    if (::fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) {
        return 0;
    }
    // The lowest free number: this one, when those below it are open.
    const int held = ::open("/dev/null", O_RDWR | O_NOCTTY);
    // Reached when a lower number was free too: checking 1 while 0 is closed, open returns 0, dup2
    // puts /dev/null on 1, and 0 is closed again. Holding 0, 1 and 2 in rising order avoids this
    // detour.
    if (held >= 0 && held != descriptor) {
        ::dup2(held, descriptor);
        ::close(held);
    }
    // Set last, because the calls above may have changed errno; EBADF tells the caller that the
    // descriptor was closed on entry, even though it is now held.
    errno = EBADF;
    return -1;
}

void LinuxPlatform::IgnoreFileSizeSignal()
{
    // The setting holds for the whole process, and an ignored signal stays ignored across exec.
    std::signal(SIGXFSZ, SIG_IGN);
}

int LinuxPlatform::SyncUserFile(int descriptor)
{
    return direct().sync(descriptor);
}

int LinuxPlatform::SyncUserFolder(const std::string& folder)
{
    return direct().syncFolder(folder);
}

int LinuxPlatform::RenameUserFile(const std::string& from, const std::string& to)
{
    return direct().rename(from, to);
}

int LinuxPlatform::RemoveUserFile(const std::string& path)
{
    return direct().remove(path);
}

void* LinuxPlatform::OpenSemaphore(const std::string& name, int flags, mode_t mode, unsigned value)
{
    // sem_open reads the mode and the value only when O_CREAT is given, so they are passed only
    // then.
    sem_t* const semaphore = (flags & O_CREAT) != 0 ? ::sem_open(name.c_str(), flags, mode, value)
                                                    : ::sem_open(name.c_str(), flags);
    return semaphore == SEM_FAILED ? nullptr : semaphore;
}

int LinuxPlatform::TryWaitSemaphore(void* semaphore)
{
    return ::sem_trywait(static_cast<sem_t*>(semaphore));
}

int LinuxPlatform::PostSemaphore(void* semaphore)
{
    return ::sem_post(static_cast<sem_t*>(semaphore));
}

int LinuxPlatform::CloseSemaphore(void* semaphore)
{
    return ::sem_close(static_cast<sem_t*>(semaphore));
}

int LinuxPlatform::UnlinkSemaphore(const std::string& name)
{
    return ::sem_unlink(name.c_str());
}

void LinuxPlatform::RemoveOnTermination(const std::string& path)
{
    direct().removeOnTermination(path);
}

void LinuxPlatform::Sleep(std::uint32_t milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

bool LinuxPlatform::SleepUntilWoken(const Common::Synchronization::Wakeup& wakeup, std::uint32_t milliseconds)
{
    // Unlike the base version, this waits on the wakeup itself, so it can end before the time is
    // up.
    return wakeup.WaitFor(std::chrono::milliseconds(milliseconds));
}

std::uint64_t LinuxPlatform::MonotonicMilliseconds()
{
    // The steady clock does not jump when the system time is set, so differences between two
    // readings are usable as durations.
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

bool LinuxPlatform::EnvironmentVariable(const std::string& name, std::string& value)
{
    const char* const found = std::getenv(name.c_str());
    if (found == nullptr) {
        return false;
    }
    // Copied at once, since the text getenv points to may change with a later change of the
    // environment.
    value = found;
    return true;
}

std::time_t LinuxPlatform::WallClock()
{
    return std::time(nullptr);
}

}  // namespace SysMod
}  // namespace Core
