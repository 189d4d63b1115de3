#include "common/threads/OSMutex.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/ipc.h>

namespace {

constexpr mode_t Permissions = 0644;

std::string semaphoreName(char const* name)
{
    std::string text = name[0] == '/' ? "" : "/";
    return text.append(name);
}

int waitOn(sem_t* handle)
{
    int result;
    do {
        result = sem_wait(handle);
    } while (result != 0 && errno == EINTR);
    return result;
}

} // namespace

sem_t* GetOSMutex(char const* name)
{
    if (name == nullptr) {
        return SEM_FAILED;
    }
    return sem_open(semaphoreName(name).c_str(), O_CREAT, Permissions, 0u);
}

bool ExistsSem(char const* name)
{
    if (name == nullptr) {
        return true;
    }
    sem_t* const handle = sem_open(semaphoreName(name).c_str(), O_CREAT | O_EXCL, Permissions, 0u);
    if (handle == SEM_FAILED) {
        return true;
    }
    sem_close(handle);
    return false;
}

sem_t* CreateOSMutex(char const* name, bool& existed)
{
    existed = false;
    if (ExistsSem(name)) {
        existed = true;
    }
    return GetOSMutex(name);
}

int ClearSem(char const* name)
{
    sem_t* const handle = GetOSMutex(name);
    if (handle == SEM_FAILED) {
        return -1;
    }
    sem_close(handle);
    return sem_unlink(semaphoreName(name).c_str());
}

int ReleaseOSMutex(char const* name)
{
    ClearSem(name);
    return 1;
}

int SignalSem(char const* name)
{
    sem_t* const handle = GetOSMutex(name);
    if (handle == SEM_FAILED) {
        return -1;
    }
    int const result = sem_post(handle);
    sem_close(handle);
    return result;
}

int WaitSem(char const* name)
{
    sem_t* const handle = GetOSMutex(name);
    if (handle == SEM_FAILED) {
        return -1;
    }
    // Take the earlier posts without blocking, so that a post taken by
    // someone else meanwhile cannot make this wait for two new ones.
    while (sem_trywait(handle) == 0 || errno == EINTR) {
    }
    int const result = waitOn(handle);
    sem_close(handle);
    return result;
}

int WaitOSMutexClear(char const* name)
{
    sem_t* const handle = GetOSMutex(name);
    if (handle == SEM_FAILED) {
        return -1;
    }
    int const result = waitOn(handle);
    sem_close(handle);
    return result;
}

int WaitMutexClear(sem_t* handle)
{
    if (handle == nullptr || handle == SEM_FAILED) {
        return -1;
    }
    return waitOn(handle);
}

int ipcNameToUnixKey(char const* name)
{
    static std::optional<std::string> const directory = []() -> std::optional<std::string> {
        char const* value = std::getenv("ZMTXE_LOCK_FILES_DIR");
        if (value == nullptr) {
            return std::nullopt;
        }
        return std::string(value);
    }();
    if (!directory || name == nullptr) {
        return -1;
    }
    std::string const path = *directory + name;
    if (path.size() > 255) {
        return -1;
    }
    return ftok(path.c_str(), 0);
}

int ipcNameToUnixKeyFullPath(char const* path)
{
    if (path == nullptr) {
        return -1;
    }
    return ftok(path, 0);
}
