#pragma once

#include <semaphore.h>

// POSIX named semaphores shared by every process on the machine. A name
// that does not begin with "/" is taken as "/" followed by it, so both
// spellings address one semaphore. New semaphores get permissions 0644 and
// the value 0. Handles these functions open only for their own use are
// closed again; the semaphores themselves stay until removed.

// Opens the semaphore, creating it when missing. SEM_FAILED when the open
// fails or `name` is null.
sem_t* GetOSMutex(char const* name);

// Creates the semaphore exclusively. False when this call created it (it
// then exists with the value 0); true when creation failed for any reason,
// existence included.
bool ExistsSem(char const* name);

// Sets `existed` to ExistsSem(name), then returns GetOSMutex(name): an open
// handle whether or not the semaphore existed before.
sem_t* CreateOSMutex(char const* name, bool& existed);

// Removes the name (creating it first when missing). 0 on success.
int ClearSem(char const* name);

// ClearSem(name); always 1.
int ReleaseOSMutex(char const* name);

// Posts the semaphore. 0 on success.
int SignalSem(char const* name);

// Discards every post made before the call, then waits for the next one.
// 0 on success.
int WaitSem(char const* name);

// Waits on the semaphore (takes one post, blocking until there is one).
int WaitOSMutexClear(char const* name);

// Waits on an open handle; -1 for a failed or null handle.
int WaitMutexClear(sem_t* handle);

// System V key of the file `name` in the directory given by the
// environment variable ZMTXE_LOCK_FILES_DIR (read once per process; it must
// end with "/"). -1 when the variable is unset, the joined path is longer
// than 255 characters or the file does not exist.
int ipcNameToUnixKey(char const* name);

// ftok of `path` with project id 0; -1 when the file does not exist.
int ipcNameToUnixKeyFullPath(char const* path);
