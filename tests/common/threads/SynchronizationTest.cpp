#include "common/threads/ProcessMutex.h"
#include "common/threads/RecursiveProcessMutex.h"
#include "common/threads/ScopedMutexLock.h"
#include "common/threads/Thread.h"
#include "common/threads/ThreadGroup.h"
#include "common/time/Sleep.h"
#include "common/time/Timer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace SynchronizationTest {

using namespace Common::Synchronization;
using namespace std::chrono_literals;

namespace {

// Tries to Lock `mutex` on another thread. locked() tells whether it got it
// within the given time; the thread unlocks and ends when released.
template <typename M>
class Contender {
public:
    explicit Contender(M& mutex)
        : m_thread([this, &mutex] {
              mutex.Lock();
              m_got.set_value();
              m_release.get_future().wait();
              mutex.Unlock();
          })
    {
    }
    ~Contender()
    {
        m_release.set_value();
        m_thread.join();
    }
    bool locked(std::chrono::milliseconds within)
    {
        return m_gotFuture.wait_for(within) == std::future_status::ready;
    }

private:
    std::promise<void> m_got;
    std::future<void> m_gotFuture = m_got.get_future();
    std::promise<void> m_release;
    std::thread m_thread;
};

// Records the events of a thread body, with the thread they ran on.
class Recorder : public Threadable {
public:
    void operator()() override { note("body"); }
    void OnThreadExit() override { note("exit"); }
    std::vector<std::string> events;
    std::vector<std::thread::id> threads;

private:
    void note(char const* event)
    {
        std::this_thread::sleep_for(10ms);
        std::lock_guard<std::mutex> lock(m_mutex);
        events.push_back(event);
        threads.push_back(std::this_thread::get_id());
    }
    std::mutex m_mutex;
};

// A body that runs until released; counts the threads that finished.
class Gate : public Threadable {
public:
    void operator()() override { m_open.wait(); }
    void OnThreadExit() override { finished.fetch_add(1); }
    void open() { m_release.set_value(); }
    // Waits until `count` threads have left the gate for good.
    void awaitFinished(int count)
    {
        while (finished.load() < count) {
            std::this_thread::sleep_for(1ms);
        }
    }
    std::atomic<int> finished{0};

private:
    std::promise<void> m_release;
    std::shared_future<void> m_open = m_release.get_future().share();
};

} // namespace

TEST(Timer, MeasuresElapsedTimeIncludingWaits)
{
    Timer timer;
    EXPECT_LT(timer.elapsedSeconds(), 0.05f);
    std::this_thread::sleep_for(200ms); // a wait uses no processor time but must count
    float const waited = timer.elapsedSeconds();
    EXPECT_GE(waited, 0.19f);
    EXPECT_LT(waited, 5.0f);
    timer.Reset();
    EXPECT_LT(timer.elapsedSeconds(), 0.05f);
}

TEST(Sleep, WaitsTheGivenMilliseconds)
{
    Timer timer;
    Sleep(0);
    EXPECT_LT(timer.elapsedSeconds(), 0.05f);
    timer.Reset();
    Sleep(60);
    EXPECT_GE(timer.elapsedSeconds(), 0.059f);
}

TEST(Thread, RunsBodyThenExitHookOnOneThreadBeforeJoinReturns)
{
    Recorder recorder;
    Thread thread(recorder);
    EXPECT_TRUE(thread.isRunning());
    EXPECT_TRUE(thread == thread);
    thread.Join();
    ASSERT_EQ(recorder.events, (std::vector<std::string>{"body", "exit"}));
    EXPECT_EQ(recorder.threads[0], recorder.threads[1]);
    EXPECT_NE(recorder.threads[0], std::this_thread::get_id());

    // Joined: a second Join does nothing and the object equals nothing.
    thread.Join();
    EXPECT_FALSE(thread.isRunning());
    EXPECT_FALSE(thread == thread);
}

TEST(Thread, DistinctThreadsDifferAndUnjoinedThreadsAreDetached)
{
    Gate gate;
    {
        Thread a(gate);
        Thread b(gate);
        EXPECT_FALSE(a == b);
        // Both go out of scope while running: detached, not joined.
    }
    gate.open();
    gate.awaitFinished(2);
}

TEST(Thread, LaunchRunsAThreadNobodyJoins)
{
    struct Signal : Threadable {
        std::promise<std::thread::id> ran;
        void operator()() override {}
        void OnThreadExit() override { ran.set_value(std::this_thread::get_id()); }
    } body;
    std::future<std::thread::id> ran = body.ran.get_future();
    EXPECT_TRUE(Thread::Launch(body));
    ASSERT_EQ(ran.wait_for(5s), std::future_status::ready);
    EXPECT_NE(ran.get(), std::this_thread::get_id());
    std::this_thread::sleep_for(20ms); // let it leave `body` before it goes
}

TEST(ThreadGroup, JoinAllWaitsForEveryMemberAndKeepsThem)
{
    Recorder first, second;
    Gate gate;
    ThreadGroup group;
    auto* a = new Thread(first);
    auto* b = new Thread(gate);
    auto* c = new Thread(second);
    group.Add(a);
    group.Add(b);
    group.Add(c);

    std::atomic<bool> joined{false};
    std::thread joiner([&] {
        group.JoinAll();
        joined = true;
    });
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(joined); // still waiting for the gated member
    gate.open();
    joiner.join();
    EXPECT_EQ(first.events.size(), 2u);
    EXPECT_EQ(second.events.size(), 2u);
    EXPECT_FALSE(a->isRunning() || b->isRunning() || c->isRunning());
    group.JoinAll(); // members stay; joining again does nothing
    // The group deletes a, b and c.
}

TEST(ThreadGroup, HoldsEachThreadObjectOnceAndForgetsOnRequest)
{
    Gate gate;
    auto* running = new Thread(gate);
    auto* joined = new Thread(gate);
    Thread* kept = nullptr;
    {
        ThreadGroup group;
        group.Add(running);
        group.Add(running); // same running thread: once
        gate.open();
        joined->Join();
        group.Add(joined);
        group.Add(joined); // a joined thread equals nothing, yet is held once
        group.Add(nullptr);

        kept = new Thread(gate);
        group.Add(kept);
        group.Remove(kept);
        group.JoinAll();
        // Leaving the scope deletes `running` and `joined` once each (a
        // double delete shows under the address sanitizer), not `kept`.
    }
    EXPECT_TRUE(kept->isRunning()); // removed before JoinAll: not joined
    kept->Join();
    delete kept;

    Thread* cleared = new Thread(gate);
    {
        ThreadGroup group;
        group.Add(cleared);
        group.Clear();
    }
    cleared->Join(); // still alive after Clear and the group's end
    delete cleared;
}

TEST(ProcessMutex, ExcludesOtherThreads)
{
    ProcessMutex mutex;
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                ScopedMutexLock<ProcessMutex> lock(mutex);
                long const seen = counter;
                counter = seen + 1;
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(counter, 80000);

    mutex.Lock();
    {
        Contender<ProcessMutex> other(mutex);
        EXPECT_FALSE(other.locked(50ms));
        mutex.Unlock();
        EXPECT_TRUE(other.locked(5s));
    }
}

TEST(RecursiveProcessMutex, IsFreeOnlyWhenTheHolderUnlockedAsOftenAsItLocked)
{
    RecursiveProcessMutex mutex;
    mutex.Lock();
    mutex.Lock();
    mutex.Lock();
    mutex.Unlock();
    mutex.Unlock();
    Contender<RecursiveProcessMutex> other(mutex);
    EXPECT_FALSE(other.locked(100ms));
    mutex.Unlock();
    EXPECT_TRUE(other.locked(5s));
}

TEST(RecursiveProcessMutex, UnlockByAThreadThatDoesNotHoldItChangesNothing)
{
    RecursiveProcessMutex mutex;
    mutex.Lock();
    mutex.Lock();
    std::thread([&] {
        mutex.Unlock();
        mutex.Unlock();
    }).join();
    Contender<RecursiveProcessMutex> other(mutex);
    EXPECT_FALSE(other.locked(100ms));
    mutex.Unlock();
    EXPECT_FALSE(other.locked(50ms)); // the holder's count was not lowered
    mutex.Unlock();
    EXPECT_TRUE(other.locked(5s));
}

TEST(RecursiveProcessMutex, UnlockWhileFreeHasNoLastingEffect)
{
    RecursiveProcessMutex mutex;
    mutex.Unlock();
    mutex.Lock();
    {
        Contender<RecursiveProcessMutex> other(mutex);
        EXPECT_FALSE(other.locked(50ms));
        mutex.Unlock();
        EXPECT_TRUE(other.locked(5s));
    }
}

TEST(ScopedMutexLock, NestedGuardsFreeTheRecursiveMutexAtTheOutermostEnd)
{
    RecursiveProcessMutex mutex;
    std::optional<Contender<RecursiveProcessMutex>> other;
    {
        ScopedMutexLock<RecursiveProcessMutex> outer(mutex);
        {
            ScopedMutexLock<RecursiveProcessMutex> middle(mutex);
            ScopedMutexLock<RecursiveProcessMutex> inner(mutex);
        }
        other.emplace(mutex);
        EXPECT_FALSE(other->locked(50ms));
    }
    EXPECT_TRUE(other->locked(5s));
}

}  // namespace SynchronizationTest
