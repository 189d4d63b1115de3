#include "common/text/Concat.h"
#include "common/threads/Mutex.h"
#include "common/threads/OSMutex.h"

#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace NamedMutexTest {

using Common::Synchronization::Mutex;
using namespace std::chrono_literals;

namespace {

// A semaphore name no other test or process uses; removed at the end.
class UniqueName {
public:
    UniqueName()
    {
        static std::atomic<int> counter{0};
        m_name = "dravix-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
    }
    ~UniqueName() { sem_unlink(("/" + m_name).c_str()); }
    char const* c_str() const { return m_name.c_str(); }
    std::string const& str() const { return m_name; }

private:
    std::string m_name;
};

// Runs `body` in a forked child process and returns its result (0-255).
int inChild(std::function<int()> const& body)
{
    pid_t const pid = fork();
    if (pid == 0) {
        _exit(body());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 255;
}

bool exists(char const* name)
{
    // Probes without creating: an exclusive create would leave the name.
    sem_t* handle = sem_open(Common::Concat({"/", name}).c_str(), 0);
    if (handle == SEM_FAILED) {
        return false;
    }
    sem_close(handle);
    return true;
}

} // namespace

TEST(NamedMutex, NewMutexIsReleasedAndReleasingRemovesNothing)
{
    UniqueName name;
    bool existed = true;
    sem_t* handle = CreateOSMutex(name.c_str(), existed);
    ASSERT_NE(handle, SEM_FAILED);
    EXPECT_FALSE(existed);
    sem_close(handle);

    Mutex mutex(name.str());
    EXPECT_EQ(mutex.eMutexState(), Mutex::Released);
    EXPECT_TRUE(mutex.release());
    EXPECT_TRUE(exists(name.c_str()));
}

TEST(NamedMutex, AnotherProcessIsRefusedUntilTheHolderReleases)
{
    UniqueName name;
    Mutex holder(name.str());
    ASSERT_TRUE(holder.capture());
    EXPECT_EQ(holder.eMutexState(), Mutex::Captured);
    EXPECT_TRUE(holder.capture()); // already captured

    // In another process: refused, and its release leaves the name alone.
    EXPECT_EQ(inChild([&] {
                  Mutex other("/" + name.str()); // same semaphore with the leading "/"
                  if (other.capture() || other.eMutexState() != Mutex::Refused) {
                      return 1;
                  }
                  if (other.release() || !exists(name.c_str())) {
                      return 2;
                  }
                  return other.capture() ? 3 : 0; // a retry is refused too
              }),
              0);
    EXPECT_EQ(holder.eMutexState(), Mutex::Captured);

    EXPECT_TRUE(holder.release());
    EXPECT_EQ(holder.eMutexState(), Mutex::Released);
    EXPECT_FALSE(exists(name.c_str()));
    EXPECT_EQ(inChild([&] {
                  Mutex other(name.str());
                  bool const got = other.capture();
                  return got && other.eMutexState() == Mutex::Captured ? 0 : 1;
                  // `other` releases the name as it goes.
              }),
              0);
    EXPECT_FALSE(exists(name.c_str()));
}

TEST(NamedMutex, CaptureIsExclusiveAmongRacingProcesses)
{
    UniqueName name;
    int winners = 0;
    std::vector<pid_t> children;
    for (int i = 0; i < 4; ++i) {
        pid_t const pid = fork();
        if (pid == 0) {
            Mutex mutex(name.str());
            bool const won = mutex.capture();
            usleep(200000); // hold while the others try
            _exit(won ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        winners += WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    EXPECT_EQ(winners, 1);
}

TEST(NamedMutex, DestroyingACapturedMutexRemovesTheName)
{
    UniqueName name;
    {
        Mutex mutex(name.str());
        ASSERT_TRUE(mutex.capture());
        EXPECT_TRUE(exists(name.c_str()));
    }
    EXPECT_FALSE(exists(name.c_str()));
}

TEST(NamedSemaphore, ExistsSemCreatesWhatWasMissing)
{
    UniqueName name;
    EXPECT_FALSE(ExistsSem(name.c_str()));
    EXPECT_TRUE(exists(name.c_str()));
    EXPECT_TRUE(ExistsSem(("/" + name.str()).c_str()));
    EXPECT_EQ(ClearSem(name.c_str()), 0);
    EXPECT_FALSE(exists(name.c_str()));
    EXPECT_EQ(ReleaseOSMutex(name.c_str()), 1);
    EXPECT_EQ(GetOSMutex(nullptr), SEM_FAILED);
    EXPECT_TRUE(ExistsSem(nullptr));
}

TEST(NamedSemaphore, WaitSemDiscardsEarlierPostsAndWaitsForTheNext)
{
    UniqueName name;
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(SignalSem(name.c_str()), 0);
    }
    std::future<int> waited = std::async(std::launch::async, [&] { return WaitSem(name.c_str()); });
    // A post that lands before the waiter has taken the earlier ones counts
    // as earlier too: post only once the waiter has drained them.
    sem_t* const handle = GetOSMutex(name.c_str());
    ASSERT_NE(handle, SEM_FAILED);
    int value = -1;
    for (int i = 0; i < 500 && (sem_getvalue(handle, &value) != 0 || value != 0); ++i) {
        std::this_thread::sleep_for(10ms);
    }
    sem_close(handle);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(waited.wait_for(150ms), std::future_status::timeout);
    ASSERT_EQ(SignalSem(name.c_str()), 0);
    ASSERT_EQ(waited.wait_for(5s), std::future_status::ready);
    EXPECT_EQ(waited.get(), 0);
}

TEST(NamedSemaphore, MutexWaitReleasesThenBlocksUntilAPost)
{
    UniqueName name;
    Mutex mutex(name.str());
    ASSERT_TRUE(mutex.capture());
    std::future<void> waited = std::async(std::launch::async, [&] { mutex.Wait(); });
    EXPECT_EQ(waited.wait_for(150ms), std::future_status::timeout);
    EXPECT_EQ(mutex.eMutexState(), Mutex::Released);
    ASSERT_EQ(SignalSem(name.c_str()), 0);
    EXPECT_EQ(waited.wait_for(5s), std::future_status::ready);
}

TEST(IpcKey, NameIsJoinedToTheLockFileDirectory)
{
    TempDir dir;
    dir.write("lockfile", "");
    std::string const directory = dir.path() + "/";
    // Read once per process: set before the first call.
    ASSERT_EQ(setenv("ZMTXE_LOCK_FILES_DIR", directory.c_str(), 1), 0);
    int const key = ipcNameToUnixKey("lockfile");
    EXPECT_NE(key, -1);
    EXPECT_EQ(key, ipcNameToUnixKeyFullPath((directory + "lockfile").c_str()));
    EXPECT_EQ(ipcNameToUnixKey("missing"), -1);
    EXPECT_EQ(ipcNameToUnixKey(std::string(300, 'x').c_str()), -1);
    EXPECT_EQ(ipcNameToUnixKeyFullPath(dir.file("missing").c_str()), -1);
}

}  // namespace NamedMutexTest
