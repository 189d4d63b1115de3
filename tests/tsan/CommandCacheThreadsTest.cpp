// The command cache is process-wide and holds no lock: commands reach it from
// whichever thread performs a device operation (the report thread, the main
// thread), one thread at a time. Here discovery and reads fill it on one
// thread, and reads, a write that empties it and the lists are used on
// others, each after the one before has ended; the ThreadSanitizer build
// checks that nothing in the cache escapes that hand-over.

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

#include "command/CommandCacheFixture.h"
#include "command/controller/ConcreteBMICDevice.h"
#include "common/threads/Thread.h"
#include "common/threads/Threadable.h"
#include "sim/controllers/BmicController.h"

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
    controller->SetReadData(0x11, {0x11, 0x22, 0x33});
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

// A controller's per-opcode read sizes are shared by every device that
// forwards to it, and threads that send through the one controller at once
// (the parallel SEP flash) reach them together: the record's own lock keeps
// it whole.
TEST(ReadSizeRecord, ThreadsRecordAndReadAtOnce)
{
    ConcreteBMICDevice sender("CISS:0", 32, 128);
    auto recordAndRead = [&sender](std::uint8_t first) {
        for (unsigned n = 0; n < 2000; ++n) {
            const auto opcode = static_cast<std::uint8_t>(first + n % 16);
            sender.WriteSizeToCacheFor(opcode, n);
            (void)sender.readSizeFromCacheFor(static_cast<std::uint8_t>(opcode + 1));
        }
    };
    std::thread other(recordAndRead, std::uint8_t{0x10});
    recordAndRead(0x18);
    other.join();
    EXPECT_EQ(sender.readSizeFromCacheFor(0x10), 1984u) << "the last size only the first thread recorded";
}

}  // namespace
