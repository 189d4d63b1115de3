/*
 * Gives each controller a lock shared between processes by turning its unique identifier into a
 * semaphore name. Locking, unlocking and querying one controller derive the same escaped key, so
 * the device must report the same identifier between those calls. A non-empty handle in the map
 * means the lock is held here; dropping that handle destroys the GlobalLock, which unlinks the
 * name.
 */
#include "sdl/locks/ControllerLocks.h"

#include "core/MIRTModVocabulary.h"

namespace TVKCOMMON {

Common::map<std::string, Common::shared_ptr<GlobalLock>> gControllerLockInstances;

namespace {

using DevicePtr = Common::shared_ptr<Core::Device>;
using LockPtr = Common::shared_ptr<GlobalLock>;

char const ControllerLockPrefix[] = "/tvk.lock.";

struct Substitute {
    char character;
    char const* replacement;
};

// Applied in this order; no replacement holds a reserved character.
constexpr Substitute substituteList[] = {
    {' ', "H20"}, {'"', "H22"}, {'%', "H25"}, {'*', "H2A"}, {'/', "H2F"},  {':', "H3A"},
    {';', "H3B"}, {'<', "H3C"}, {'>', "H3E"}, {'?', "H3F"}, {'\\', "H5C"}, {'|', "H7C"},
};

std::string keyOf(DevicePtr const& device)
{
    return EscapeReservedCharacters(device->getValueFor(Interface::MIRTMod::Device::ATTR_NAME_UNIQUE_ID));
}

std::string lockNameOf(std::string const& key)
{
    return ControllerLockPrefix + key;
}

} // namespace

std::string EscapeReservedCharacters(std::string text)
{
    for (Substitute const& substitute : substituteList) {
        // The search resumes at the replaced position, since the inserted text cannot match again.
        // For example "a/b:c" becomes "aH2Fb:c" in the slash pass and "aH2FbH3Ac" in the colon
        // pass.
        for (std::string::size_type at = text.find(substitute.character); at != std::string::npos;
             at = text.find(substitute.character, at)) {
            text.replace(at, 1, substitute.replacement);
        }
    }
    return text;
}

bool TryLockController(DevicePtr device)
{
    if (!device) {
        return false;
    }
    std::string const key = keyOf(device);
    std::string const name = lockNameOf(key);
    // Indexing inserts an empty handle for a new key, which the queries read as not locked.
    LockPtr& entry = gControllerLockInstances[key];
    if (entry && entry->GetLockName() == name) {
        return true;
    }
    entry = LockPtr(new GlobalLock(name));
    if (!entry->OpenNew(true)) {
        // A failed lock must not stay in the map, because IsControllerLockedByMe tests only
        // whether the handle is set.
        entry = LockPtr();
        return false;
    }
    return true;
}

void UnlockController(DevicePtr device)
{
    if (!device) {
        return;
    }
    auto const found = gControllerLockInstances.find(keyOf(device));
    if (found != gControllerLockInstances.end()) {
        found->second = LockPtr();
    }
}

void UnlockAllControllers()
{
    for (auto& entry : gControllerLockInstances) {
        entry.second = LockPtr();
    }
}

bool IsControllerLockedByMe(DevicePtr device)
{
    if (!device) {
        return false;
    }
    auto const found = gControllerLockInstances.find(keyOf(device));
    return found != gControllerLockInstances.end() && static_cast<bool>(found->second);
}

bool IsControllerLockedByOther(DevicePtr device)
{
    if (!device || IsControllerLockedByMe(device)) {
        return false;
    }
    // The probe never becomes owner, so its destructor closes the handle and leaves the other
    // process's name in place.
    GlobalLock probe(lockNameOf(keyOf(device)));
    return probe.OpenExisting();
}

} // namespace TVKCOMMON
