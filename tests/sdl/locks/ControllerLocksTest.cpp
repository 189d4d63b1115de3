// Controller locks on real named semaphores. Every lock name carries this
// process's id, so tests running side by side never meet; a forked child
// plays the other process.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <semaphore.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <memory>
#include <string>

#include "sdl/locks/ControllerLocks.h"
#include "sim/platform/SimulatedPlatform.h"
#include "storage/TypedDevice.h"

namespace {

using DevicePtr = Common::shared_ptr<Core::Device>;

// A controller whose unique identifier is `id` followed by this process's id.
DevicePtr controller(std::string const& id)
{
    std::string const unique = id + "-" + std::to_string(getpid());
    DevicePtr const device = StorageTest::typed("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", unique);
    StorageTest::put(device, "ATTR_NAME_UNIQUE_ID", unique);
    return device;
}

std::string lockName(DevicePtr const& device)
{
    return "/tvk.lock." + TVKCOMMON::EscapeReservedCharacters(device->getValueFor("ATTR_NAME_UNIQUE_ID"));
}

bool nameExists(std::string const& name)
{
    sem_t* const semaphore = sem_open(name.c_str(), 0);
    if (semaphore == SEM_FAILED) {
        return false;
    }
    sem_close(semaphore);
    return true;
}

// One byte over a pipe, to let the other process go on.
struct Signal {
    int ends[2] = {-1, -1};
    Signal() { EXPECT_EQ(pipe(ends), 0); }
    ~Signal()
    {
        close(ends[0]);
        close(ends[1]);
    }
    void give() const { EXPECT_EQ(write(ends[1], "x", 1), 1); }
    void await() const
    {
        char byte = 0;
        EXPECT_EQ(read(ends[0], &byte, 1), 1);
    }
};

// The exit status of a child that ends with _exit.
int exitStatusOf(pid_t child)
{
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ControllerLocks, EscapingReservedCharacters)
{
    struct Case {
        std::string text;
        std::string escaped;
    };
    Case const cases[] = {
        {"a/b:c", "aH2FbH3Ac"},
        {" \"%*/:;<>?\\|", "H20H22H25H2AH2FH3AH3BH3CH3EH3FH5CH7C"},
        {"//x::", "H2FH2FxH3AH3A"},
        {"", ""},
        {"plain-Text_09.H", "plain-Text_09.H"},
        // "H" is not escaped: two identifiers can share a lock.
        {"x y", "xH20y"},
        {"xH20y", "xH20y"},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(TVKCOMMON::EscapeReservedCharacters(c.text), c.escaped) << c.text;
    }
}

TEST(ControllerLocks, LockAndUnlockInOneProcess)
{
    DevicePtr const device = controller("a/b:c");
    std::string const key = "aH2FbH3Ac-" + std::to_string(getpid());
    std::string const name = "/tvk.lock." + key;
    sem_unlink(name.c_str());

    ASSERT_TRUE(TVKCOMMON::TryLockController(device));
    EXPECT_TRUE(nameExists(name));
    EXPECT_TRUE(TVKCOMMON::TryLockController(device)) << "a held lock is held again";
    EXPECT_TRUE(TVKCOMMON::IsControllerLockedByMe(device));
    EXPECT_FALSE(TVKCOMMON::IsControllerLockedByOther(device));

    // An identifier that escapes to the same text shares the lock.
    std::string const unique = device->getValueFor("ATTR_NAME_UNIQUE_ID");
    DevicePtr const twin = StorageTest::typed("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "twin");
    StorageTest::put(twin, "ATTR_NAME_UNIQUE_ID", "aH2Fb:c" + unique.substr(5));
    EXPECT_TRUE(TVKCOMMON::IsControllerLockedByMe(twin));

    TVKCOMMON::UnlockController(device);
    EXPECT_FALSE(TVKCOMMON::IsControllerLockedByMe(device));
    EXPECT_FALSE(TVKCOMMON::IsControllerLockedByOther(device));
    EXPECT_FALSE(nameExists(name));
    auto const entry = TVKCOMMON::gControllerLockInstances.find(key);
    ASSERT_NE(entry, TVKCOMMON::gControllerLockInstances.end()) << "the entry stays";
    EXPECT_FALSE(entry->second);

    // UnlockAllControllers releases every lock held, and only those.
    DevicePtr const other = controller("other");
    ASSERT_TRUE(TVKCOMMON::TryLockController(device));
    ASSERT_TRUE(TVKCOMMON::TryLockController(other));
    TVKCOMMON::UnlockAllControllers();
    TVKCOMMON::UnlockAllControllers();
    EXPECT_FALSE(nameExists(name));
    EXPECT_FALSE(nameExists(lockName(other)));
    EXPECT_FALSE(TVKCOMMON::IsControllerLockedByMe(other));

    // An empty handle locks nothing and is locked by no one.
    EXPECT_FALSE(TVKCOMMON::TryLockController(DevicePtr()));
    EXPECT_FALSE(TVKCOMMON::IsControllerLockedByMe(DevicePtr()));
    EXPECT_FALSE(TVKCOMMON::IsControllerLockedByOther(DevicePtr()));
    TVKCOMMON::UnlockController(DevicePtr());
}

TEST(ControllerLocks, AnotherProcessIsRefusedUntilTheLockIsReleased)
{
    DevicePtr const device = controller("shared controller");
    sem_unlink(lockName(device).c_str());
    Signal toChild;
    Signal fromChild;
    pid_t const child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int result = 0;
        toChild.await(); // the parent holds the lock
        result |= TVKCOMMON::TryLockController(device) ? 0 : 1;
        result |= TVKCOMMON::IsControllerLockedByOther(device) ? 2 : 0;
        result |= TVKCOMMON::IsControllerLockedByMe(device) ? 0 : 4;
        fromChild.give();
        toChild.await(); // the parent unlocked
        result |= TVKCOMMON::TryLockController(device) ? 8 : 0;
        TVKCOMMON::UnlockController(device);
        _exit(result);
    }
    EXPECT_TRUE(TVKCOMMON::TryLockController(device));
    toChild.give();
    fromChild.await();
    TVKCOMMON::UnlockController(device);
    toChild.give();
    EXPECT_EQ(exitStatusOf(child), 15) << "1: refused, 2: locked by other, 4: not by itself, 8: locked after unlock";
    EXPECT_FALSE(nameExists(lockName(device))) << "the child unlocked";
}

TEST(ControllerLocks, AHolderThatDiesWithoutUnlockingLeavesTheControllerLocked)
{
    DevicePtr const device = controller("orphaned lock");
    std::string const name = lockName(device);
    sem_unlink(name.c_str());
    pid_t const child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        _exit(TVKCOMMON::TryLockController(device) ? 0 : 1); // no unlock, no clean-up
    }
    ASSERT_EQ(exitStatusOf(child), 0);

    EXPECT_FALSE(TVKCOMMON::TryLockController(device));
    EXPECT_FALSE(TVKCOMMON::IsControllerLockedByMe(device));
    EXPECT_TRUE(TVKCOMMON::IsControllerLockedByOther(device));

    ASSERT_EQ(sem_unlink(name.c_str()), 0);
    EXPECT_FALSE(TVKCOMMON::IsControllerLockedByOther(device));
    EXPECT_TRUE(TVKCOMMON::TryLockController(device));
    TVKCOMMON::UnlockController(device);
    EXPECT_FALSE(nameExists(name));
}

// Under a simulated machine the locks are its own semaphores, with the same
// names and values, and none reaches the host; a lock still held when that
// machine goes is forgotten, not closed or unlinked on the next platform.
TEST(ControllerLocks, ASimulatedMachineKeepsItsOwnLocks)
{
    DevicePtr const device = controller("sim/one");
    DevicePtr const other = controller("sim two");
    std::string const name = lockName(device);
    std::string const otherName = lockName(other);
    auto sim = std::make_unique<Sim::SimulatedPlatform>();
    ASSERT_TRUE(TVKCOMMON::TryLockController(device));
    EXPECT_EQ(sim->Semaphores(), (std::map<std::string, unsigned>{{name, 0u}})) << "created held";
    EXPECT_FALSE(nameExists(name));

    // Another holder's name on the machine refuses the lock until it goes.
    Core::SysMod::Platform& platform = *sim;
    void* const held = platform.OpenSemaphore(otherName, O_CREAT | O_EXCL, 0644, 0);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(platform.OpenSemaphore(otherName, O_CREAT | O_EXCL, 0644, 0), nullptr);
    EXPECT_EQ(errno, EEXIST);
    EXPECT_TRUE(TVKCOMMON::IsControllerLockedByOther(other));
    EXPECT_FALSE(TVKCOMMON::TryLockController(other));
    EXPECT_EQ(platform.CloseSemaphore(held), 0);
    EXPECT_EQ(platform.UnlinkSemaphore(otherName), 0);
    EXPECT_FALSE(TVKCOMMON::IsControllerLockedByOther(other));
    EXPECT_TRUE(TVKCOMMON::TryLockController(other));
    EXPECT_EQ(sim->Semaphores(), (std::map<std::string, unsigned>{{name, 0u}, {otherName, 0u}}));

    TVKCOMMON::UnlockController(other);
    EXPECT_EQ(sim->Semaphores(), (std::map<std::string, unsigned>{{name, 0u}})) << "unlinked";
    // On the next machine the same name is another holder's: the lock of
    // the machine gone leaves it alone.
    sim.reset();
    Sim::SimulatedPlatform next;
    Core::SysMod::Platform& nextPlatform = next;
    void* const theirs = nextPlatform.OpenSemaphore(name, O_CREAT | O_EXCL, 0644, 0);
    ASSERT_NE(theirs, nullptr);
    TVKCOMMON::UnlockController(device);
    EXPECT_EQ(next.Semaphores(), (std::map<std::string, unsigned>{{name, 0u}}));
    EXPECT_TRUE(TVKCOMMON::IsControllerLockedByOther(device));
    EXPECT_FALSE(nameExists(name));
    nextPlatform.CloseSemaphore(theirs);
}

TEST(ControllerLocks, GlobalLockStates)
{
    std::string const name = "/tvk.lock.state-" + std::to_string(getpid());
    sem_unlink(name.c_str());
    {
        TVKCOMMON::GlobalLock free(name);
        EXPECT_FALSE(free.Test());
        EXPECT_FALSE(free.OpenExisting());
        ASSERT_TRUE(free.OpenNew(false)); // created free, value 1
        EXPECT_TRUE(free.OpenNew(false));
        EXPECT_FALSE(free.Test()) << "free, and left free";

        TVKCOMMON::GlobalLock other(name);
        ASSERT_TRUE(other.OpenExisting());
        EXPECT_TRUE(other.Acquire(false));
        EXPECT_TRUE(free.Test()) << "held through the other handle";
        EXPECT_FALSE(free.Acquire(false));
        other.Release(false);
        EXPECT_TRUE(free.Acquire(false));
        EXPECT_TRUE(free.Test());
        free.Release(false);
        other.Close();
        EXPECT_EQ(other.GetLockName(), name);
    } // the owner unlinks the name
    EXPECT_FALSE(nameExists(name));

    // A handle that gave up ownership leaves the name behind.
    {
        TVKCOMMON::GlobalLock creator(name);
        ASSERT_TRUE(creator.OpenNew(true));
        creator.Release(true);
    }
    EXPECT_TRUE(nameExists(name));
    TVKCOMMON::GlobalLock cleaner(name);
    cleaner.Destroy(true);
    EXPECT_FALSE(nameExists(name));
}

} // namespace
