#pragma once

// Locks of controllers between processes: a controller is locked by the
// process that created the named semaphore "/tvk.lock." + its escaped unique
// identifier (ATTR_NAME_UNIQUE_ID). A lock lasts until its process unlocks
// it or exits normally; a process that is killed leaves the name behind, and
// the controller stays locked until the name is unlinked. Several unique
// identifiers can share a name (the escape is not one-to-one), which at
// worst locks more than asked. Not synchronised: one thread at a time.

#include <string>

#include "common/containers/Map.h"
#include "common/containers/SharedPtr.h"
#include "core/tree/Device.h"
#include "sdl/locks/GlobalLock.h"

namespace TVKCOMMON {

// The locks this process took, by escaped unique identifier. An entry whose
// handle is empty was unlocked (or failed to lock); entries stay.
extern Common::map<std::string, Common::shared_ptr<GlobalLock>> gControllerLockInstances;

// The text with each of  " % * / : ; < > ? \ |  and the blank replaced by "H"
// and its two upper-case hexadecimal digits ("/" becomes "H2F").
std::string EscapeReservedCharacters(std::string text);

// True when this process holds the controller's lock (at once when it held
// it already); false when another process holds it, the name cannot be
// created, or the handle is empty.
bool TryLockController(Common::shared_ptr<Core::Device> device);

// Releases and unlinks the controller's lock when this process holds it.
void UnlockController(Common::shared_ptr<Core::Device> device);
void UnlockAllControllers();

// This process holds the controller's lock.
bool IsControllerLockedByMe(Common::shared_ptr<Core::Device> device);
// Not held here, but a semaphore of the controller's lock name exists.
bool IsControllerLockedByOther(Common::shared_ptr<Core::Device> device);

} // namespace TVKCOMMON
