// The command cache is process-wide and holds no lock: commands reach it from
// whichever thread performs a device operation (the report thread, the main
// thread), one thread at a time. Here discovery and reads fill it on one
// thread, and reads, a write that empties it and the lists are used on
// others, each after the one before has ended; the ThreadSanitizer build
// checks that nothing in the cache escapes that hand-over.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "CommandCacheFixture.h"
#include "common/Thread.h"
#include "common/Threadable.h"

namespace {

// A body for Common::Synchronization::Thread.
class Body : public Common::Synchronization::Threadable {
public:
    explicit Body(std::function<void()> work) : m_work(std::move(work)) {}
    void operator()() override { m_work(); }

private:
    std::function<void()> m_work;
};

void OnItsOwnThread(std::function<void()> work)
{
    Body body(std::move(work));
    Common::Synchronization::Thread thread(body);
    thread.Join();
}

class CacheThreads : public CommandTest::CacheFixture {};

TEST_F(CacheThreads, AReadStoredOnOneThreadIsAnsweredOnTheNext)
{
    EnableCacheFor(firstDiskHandle);
    const std::size_t sent = firstDiskNode->Commands().size();
    std::vector<std::uint8_t> answers[3];
    for (int turn = 0; turn < 3; ++turn) {
        OnItsOwnThread([&, turn] {
            CommandTest::ScsiRead read(firstDiskHandle, {0x12, 0x00, 0x00, 0x00, 0x24, 0x00}, 0x24);
            ASSERT_TRUE(read.Send(false, false));
            answers[turn] = read.data;
        });
    }
    EXPECT_EQ(firstDiskNode->Commands().size(), sent + 1) << "the later threads are answered from memory";
    EXPECT_EQ(answers[0], answers[1]);
    EXPECT_EQ(answers[0], answers[2]);
}

TEST_F(CacheThreads, ListsAndStatesChangeHandsBetweenThreads)
{
    EnableCacheFor(controllerHandle);
    OnItsOwnThread([&] {
        CommandTest::BmicRead read(0x11, 64);
        EXPECT_TRUE(ProcessBMICCommand(controllerHandle, read.request, false, false));
        EXPECT_TRUE(GetCacheHasContentsForDevice(controllerHandle));
    });
    OnItsOwnThread([&] {
        CommandTest::BmicRead read(0x11, 64);
        EXPECT_TRUE(ProcessBMICCommand(controllerHandle, read.request, false, false));
        ClearCacheContentsForDevice(controllerHandle);
    });
    EXPECT_FALSE(GetCacheHasContentsForDevice(controllerHandle));
    OnItsOwnThread([] {
        SetCommandCacheState(false);
        SetCommandCacheState(true);
    });
    EXPECT_FALSE(IsValidDeviceHandle(controllerHandle));
}

}  // namespace
