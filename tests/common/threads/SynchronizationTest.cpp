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

// How long a test waits for something that must happen before it calls it a
// hang: never a measure of speed, so a loaded machine cannot fail a test.
constexpr auto HANG_BOUND = 30s;
// How long a test watches for something that must not happen (a contender
// getting a held mutex): a loaded machine only lets it see less.
constexpr auto WATCHED = 50ms;

float secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count();
}

// Tries to Lock `mutex` on another thread. locked() tells whether it got it
// within the given time; the thread unlocks and ends when released.
template <typename M>
class Contender {
public:
    explicit Contender(M& mutex)
        : m_thread([this, &mutex] {
              m_trying.set_value();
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
    // Whether it got the mutex while watched: from its call of Lock (waited
    // for within the hang bound) for the watched time.
    bool lockedWhileWatched()
    {
        return m_tryingFuture.wait_for(HANG_BOUND) != std::future_status::ready || locked(WATCHED);
    }

private:
    std::promise<void> m_trying;
    std::future<void> m_tryingFuture = m_trying.get_future();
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
    // Waits until `count` threads have left the gate for good; false when
    // they have not within the hang bound.
    bool awaitFinished(int count)
    {
        const auto start = std::chrono::steady_clock::now();
        while (finished.load() < count) {
            if (std::chrono::steady_clock::now() - start > HANG_BOUND) {
                return false;
            }
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }
    std::atomic<int> finished{0};

private:
    std::promise<void> m_release;
    std::shared_future<void> m_open = m_release.get_future().share();
};

} // namespace

// The timer's readings lie within a clock read around them: from before its
// start (or Reset) to after the reading, however long the machine kept the
// test waiting.
TEST(Timer, MeasuresElapsedTimeIncludingWaits)
{
    // Each reading is taken before the clock it is held against: the
    // operands of one comparison may be evaluated in either order.
    auto const started = std::chrono::steady_clock::now();
    Timer timer;
    float const first = timer.elapsedSeconds();
    EXPECT_LE(first, secondsSince(started));
    std::this_thread::sleep_for(200ms); // a wait uses no processor time but must count
    float const waited = timer.elapsedSeconds();
    EXPECT_GE(waited, 0.19f);
    EXPECT_LE(waited, secondsSince(started));
    auto const reset = std::chrono::steady_clock::now();
    timer.Reset();
    float const afterReset = timer.elapsedSeconds();
    EXPECT_LE(afterReset, secondsSince(reset));
}

TEST(Sleep, WaitsTheGivenMilliseconds)
{
    // Sleep(0) returns without sleeping: a thousand of them end within the
    // hang bound.
    auto const started = std::chrono::steady_clock::now();
    for (int i = 0; i < 1000; ++i) {
        Sleep(0);
    }
    EXPECT_LT(secondsSince(started), 1.0f * HANG_BOUND.count());
    Timer timer;
    Sleep(60);
    EXPECT_GE(timer.elapsedSeconds(), 0.059f);
    EXPECT_LT(timer.elapsedSeconds(), 1.0f * HANG_BOUND.count()); // milliseconds, not seconds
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
    EXPECT_TRUE(gate.awaitFinished(2));
}

TEST(Thread, LaunchRunsAThreadNobodyJoins)
{
    // The thread's last touch of the test's objects is its hold on `ran`,
    // which it keeps until it has set the value: the test may end at once.
    struct Signal : Threadable {
        std::shared_ptr<std::promise<std::thread::id>> ran = std::make_shared<std::promise<std::thread::id>>();
        void operator()() override {}
        void OnThreadExit() override
        {
            std::shared_ptr<std::promise<std::thread::id>> const held = ran;
            held->set_value(std::this_thread::get_id());
        }
    } body;
    std::future<std::thread::id> ran = body.ran->get_future();
    EXPECT_TRUE(Thread::Launch(body));
    ASSERT_EQ(ran.wait_for(HANG_BOUND), std::future_status::ready);
    EXPECT_NE(ran.get(), std::this_thread::get_id());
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
        EXPECT_FALSE(other.lockedWhileWatched());
        mutex.Unlock();
        EXPECT_TRUE(other.locked(HANG_BOUND));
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
    EXPECT_FALSE(other.lockedWhileWatched());
    mutex.Unlock();
    EXPECT_TRUE(other.locked(HANG_BOUND));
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
    EXPECT_FALSE(other.lockedWhileWatched());
    mutex.Unlock();
    EXPECT_FALSE(other.lockedWhileWatched()); // the holder's count was not lowered
    mutex.Unlock();
    EXPECT_TRUE(other.locked(HANG_BOUND));
}

TEST(RecursiveProcessMutex, UnlockWhileFreeHasNoLastingEffect)
{
    RecursiveProcessMutex mutex;
    mutex.Unlock();
    mutex.Lock();
    {
        Contender<RecursiveProcessMutex> other(mutex);
        EXPECT_FALSE(other.lockedWhileWatched());
        mutex.Unlock();
        EXPECT_TRUE(other.locked(HANG_BOUND));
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
        EXPECT_FALSE(other->lockedWhileWatched());
    }
    EXPECT_TRUE(other->locked(HANG_BOUND));
}

}  // namespace SynchronizationTest
