// The console monitor reads a controller's console text with repeated
// notify-on-event commands on a thread of its own and sends console command
// lines with the CLI pass-through, against the simulated controller's
// console (with the command cache on, as in a real run).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "sdl/ConsoleOutput.h"
#include "command/cache/CommandCache.h"
#include "sdl/console/ConsoleMonitor.h"
#include "sim/controllers/ControllerConsole.h"
#include "sim/drivers/RaidDriverDevice.h"
#include "sim/platform/SimulatedPlatform.h"
#include "storage/devices/controllers/ArrayController.h"
#include "sysmod/CommandTestSupport.h"

namespace ConsoleMonitorTest {

namespace {

using namespace std::string_literals;
using TVKSDL_PRIVATE::ConsoleMonitor;

// Runs `body`; a body that has not ended after `seconds` ends the whole
// test program, so a hang is a failure and not a stuck run.
void WithinSeconds(int seconds, std::function<void()> const& body)
{
    std::packaged_task<void()> task(body);
    std::future<void> done = task.get_future();
    std::thread runner(std::move(task));
    if (done.wait_for(std::chrono::seconds(seconds)) != std::future_status::ready) {
        std::fprintf(stderr, "console monitor test still running after %d s\n", seconds);
        std::abort();
    }
    runner.join();
}

using ConsoleTest::Output;

class ConsoleMonitorTest : public ::testing::Test {
protected:
    ConsoleMonitorTest()
    {
        driver->SetController(bmic);
        sim.AddDeviceNode("/dev/tlrix/c0d0", driver);
        SetCommandCacheState(true);
        SetDefaultCacheFlag(true);
        InsertCacheState(handle);
    }
    ~ConsoleMonitorTest() override { SetCommandCacheState(false); }

    std::unique_ptr<ConsoleMonitor> Monitor(bool oneShot, bool withCallback = true)
    {
        return std::make_unique<ConsoleMonitor>(controller, oneShot, withCallback ? Output::Collect : nullptr,
                                                &output);
    }
    // The controller commands of one opcode that reached the controller.
    std::vector<Sim::BmicCommand> Sent(std::uint8_t opcode) const
    {
        std::vector<Sim::BmicCommand> sent;
        for (Sim::BmicCommand const& command : bmic->BmicCommands()) {
            if (command.opcode == opcode)
                sent.push_back(command);
        }
        return sent;
    }

    Sim::SimulatedPlatform sim;
    std::shared_ptr<Sim::BmicController> bmic = std::make_shared<Sim::BmicController>();
    std::shared_ptr<Sim::RaidDriverDevice> driver = std::make_shared<Sim::RaidDriverDevice>();
    std::shared_ptr<Sim::ControllerConsole> console = Sim::ControllerConsole::AttachTo(*bmic);
    std::string const handle =
        CommandTest::DeviceInfo({"/dev/tlrix/c0d0", 0, "CISS:0000000000000000", "CISS:0000000000000000",
                                 "ARRAY_CONTROLLER"});
    Common::shared_ptr<Core::Device> controller{new Schema::ArrayController(handle, false, 32, 128, "5")};
    Output output;
};

TEST_F(ConsoleMonitorTest, OneShotCaptureIsCompleteWhenWaitedForAtOnce)
{
    std::string const full(80, 'F');
    for (int round = 0; round < 10; ++round) {
        console->Script({Sim::ConsoleText("boot line 1"), Sim::ConsoleEvent{5, 0, 0, "not console text"},
                         Sim::ConsoleText(full), Sim::ConsoleIdle(0, 3), Sim::ConsoleIdle(1, 0),
                         Sim::ConsoleText("after\0hidden"s), Sim::ConsoleIdle(0, 2)});
        output.texts.clear();
        WithinSeconds(10, [&] {
            auto const monitor = Monitor(true);
            EXPECT_EQ(0, monitor->StartMonitor());
            monitor->WaitForMonitor();
        });
        EXPECT_EQ((std::vector<std::string>{"boot line 1", full, "after"}), output.Texts()) << round;
    }
    // Every notify reached the controller (none answered from the cache),
    // with the notify's parameter and a 512-byte read.
    std::vector<Sim::BmicCommand> const notifies = Sent(0xD0);
    ASSERT_EQ(70u, notifies.size());
    EXPECT_EQ((std::vector<std::uint8_t>{0x26, 0, 0x00, 0x01, 0x80, 0x01, 0xD0, 0x02, 0x00, 0}), notifies[0].cdb);
    EXPECT_TRUE(Sent(0xD1).empty());
}

TEST_F(ConsoleMonitorTest, OneShotEndsAtItsFirstIdleAnswerOrFailedNotify)
{
    console->Script({Sim::ConsoleIdle(0, 0)});
    WithinSeconds(10, [&] {
        auto const monitor = Monitor(true);
        monitor->StartMonitor();
        monitor->WaitForMonitor();
    });
    EXPECT_EQ(1u, Sent(0xD0).size());

    bmic->FailAnswer(Sim::NOTIFY_ON_EVENT_KEY, 1);
    console->Script({Sim::ConsoleText("never read")});
    WithinSeconds(10, [&] {
        auto const monitor = Monitor(true);
        monitor->StartMonitor();
        monitor->WaitForMonitor();
    });
    EXPECT_EQ(2u, Sent(0xD0).size());
    EXPECT_TRUE(output.Texts().empty());
}

// A callback that throws (memory exhausted, as the logs' buffer can be)
// ends the thread, not the program: the owner gets the exception after the
// join, and can fail its capture cleanly.
TEST_F(ConsoleMonitorTest, AnExceptionOnTheThreadReachesTheOwner)
{
    console->Script({Sim::ConsoleText("boot line 1"), Sim::ConsoleIdle(0, 0)});
    auto const throwing = [](void*, char const*, std::uint64_t) { throw std::bad_alloc(); };
    WithinSeconds(10, [&] {
        ConsoleMonitor monitor(controller, true, throwing, nullptr);
        EXPECT_EQ(0, monitor.StartMonitor());
        monitor.WaitForMonitor();
        EXPECT_THROW(monitor.RethrowFailure(), std::bad_alloc);
    });
    WithinSeconds(10, [&] {
        auto const monitor = Monitor(true);
        console->Script({Sim::ConsoleIdle(0, 0)});
        monitor->StartMonitor();
        monitor->WaitForMonitor();
        EXPECT_NO_THROW(monitor->RethrowFailure());
    });
}

TEST_F(ConsoleMonitorTest, ShortNotifyAnswerDoesNotRepeatTheEventBeforeIt)
{
    // Console text in a whole answer, then answers that transfer nothing: an
    // empty answer holds no event (it reads as idle), so the one-shot
    // capture ends instead of giving the last text again without end.
    unsigned answered = 0;
    bmic->SetOpcodeHandler(0xD0, [&answered](Sim::BmicCommand const&, Sim::ScsiCommand const&) {
        Sim::ScsiReply reply;
        if (answered++ == 0) {
            reply.data.assign(512, 0);
            reply.data[4] = 11;
            std::string const text = "console line";
            std::copy(text.begin(), text.end(), reply.data.begin() + 74);
        }
        return reply;
    });
    WithinSeconds(10, [&] {
        auto const monitor = Monitor(true);
        monitor->StartMonitor();
        monitor->WaitForMonitor();
    });
    EXPECT_EQ((std::vector<std::string>{"console line"}), output.Texts());
    EXPECT_EQ(2u, answered);
}

TEST_F(ConsoleMonitorTest, ContinuousMonitorStopsWhenWaitedFor)
{
    // Before its thread ran (or while it starts): many rounds, so the stop
    // meets the thread at every point of its start.
    for (int round = 0; round < 50; ++round) {
        WithinSeconds(10, [&] {
            auto const monitor = Monitor(false);
            monitor->StartMonitor();
            monitor->WaitForMonitor();
            EXPECT_FALSE(monitor->SendCommand("late", false));
        });
    }
    // While it runs: it has read the script, rested after the idle answer
    // and waits in a notify, which the stop cancels.
    console->Script({Sim::ConsoleText("one"), Sim::ConsoleIdle(0, 0), Sim::ConsoleText("two")});
    sim.ClearSleeps();
    WithinSeconds(10, [&] {
        auto const monitor = Monitor(false);
        monitor->StartMonitor();
        ASSERT_TRUE(console->WaitUntilIdleWait(std::chrono::seconds(5)));
        unsigned const cancels = console->Cancels();
        monitor->WaitForMonitor();
        EXPECT_GT(console->Cancels(), cancels);
    });
    EXPECT_EQ((std::vector<std::string>{"one", "two"}), output.Texts());
    std::vector<std::uint32_t> const sleeps = sim.Sleeps();
    ASSERT_FALSE(sleeps.empty());
    EXPECT_EQ(500u, sleeps[0]);
    EXPECT_EQ((std::vector<std::uint8_t>{0x27, 0, 0, 0, 0, 0, 0xD1, 0, 0, 0}), Sent(0xD1).back().cdb);
}

TEST_F(ConsoleMonitorTest, CommandLengths)
{
    auto const monitor = Monitor(false); // never started: commands go out without waiting
    std::string const longest(253, 'c');
    EXPECT_TRUE(monitor->SendCommand(longest, false));
    EXPECT_TRUE(monitor->SendCommand("help", false));
    EXPECT_FALSE(monitor->SendCommand(longest + "c", false));

    std::vector<Sim::BmicCommand> const sent = Sent(0x6A);
    ASSERT_EQ(2u, sent.size());
    // The length field (command + CR LF + NUL) goes low byte first.
    EXPECT_EQ((std::vector<std::uint8_t>{0x27, 0, 0, 0, 0, 0, 0x6A, 0x00, 0x01, 0}), sent[0].cdb);
    EXPECT_EQ((std::vector<std::uint8_t>{0x27, 0, 0, 0, 0, 0, 0x6A, 0x07, 0x00, 0}), sent[1].cdb);
    ASSERT_EQ(512u, sent[0].dataOut.size());
    EXPECT_EQ(longest + "\r\n", std::string(reinterpret_cast<char const*>(sent[0].dataOut.data())));
    EXPECT_EQ(std::vector<std::uint8_t>(256, 0), std::vector<std::uint8_t>(sent[0].dataOut.begin() + 256,
                                                                           sent[0].dataOut.end()));
    EXPECT_EQ((std::vector<std::string>{longest + "\r\n", "help\r\n"}), console->Commands());
    EXPECT_EQ((std::vector<std::string>{
                  "Command is too long. A maximum command length of 253 characters is supported.\n"}),
              output.Texts());
}

TEST_F(ConsoleMonitorTest, FailedPassThroughIsReportedInSixLines)
{
    bmic->FailAnswer(Sim::CLI_PASS_THROUGH_KEY);
    EXPECT_FALSE(Monitor(false)->SendCommand("show config", true));
    EXPECT_EQ((std::vector<std::string>{"Error Sending BMIC command.Command Status: 0x0001\n",
                                        "      Low-level Status: 0x00000000\n", "      SCSI Status: 0x02\n",
                                        "      Sense Key: 0x05\n", "      ASC: 0x24\n", "      ASCQ: 0x00\n"}),
              output.Texts());

    // Without a callback nothing is output, for errors neither.
    output.texts.clear();
    EXPECT_FALSE(Monitor(false, false)->SendCommand("show config", false));
    EXPECT_FALSE(Monitor(false, false)->SendCommand(std::string(300, 'c'), false));
    EXPECT_TRUE(output.Texts().empty());
}

TEST_F(ConsoleMonitorTest, WaitingForAReply)
{
    console->ReplyToCommands({Sim::ConsoleIdle(0, 0), Sim::ConsoleText("config ok"), Sim::ConsoleIdle(0, 0)});
    WithinSeconds(10, [&] {
        auto const monitor = Monitor(false);
        monitor->StartMonitor();
        ASSERT_TRUE(console->WaitUntilIdleWait(std::chrono::seconds(5)));
        // Each poll of the reply waits until the controller has answered
        // everything the command brought.
        std::thread::id const caller = std::this_thread::get_id();
        sim.SetSleepHook([&](std::uint32_t milliseconds) {
            if (milliseconds == 10 && std::this_thread::get_id() == caller)
                console->WaitUntilIdleWait(std::chrono::seconds(5));
        });
        EXPECT_TRUE(monitor->SendCommand("show config", true));
        sim.SetSleepHook(nullptr);
        EXPECT_EQ((std::vector<std::string>{"config ok"}), output.Texts());

        // No reply: 500 polls of 10 ms, another 10 ms, then the timeout.
        console->ReplyToCommands({});
        sim.ClearSleeps();
        EXPECT_TRUE(monitor->SendCommand("show status", true));
        EXPECT_EQ(std::vector<std::uint32_t>(501, 10), sim.Sleeps());
        EXPECT_EQ((std::vector<std::string>{"config ok", "Command timeout\n"}), output.Texts());
        monitor->WaitForMonitor();
    });
    EXPECT_EQ((std::vector<std::string>{"show config\r\n", "show status\r\n"}), console->Commands());
}

TEST_F(ConsoleMonitorTest, WithoutAControllerNothingIsSent)
{
    WithinSeconds(10, [&] {
        ConsoleMonitor monitor(Common::shared_ptr<Core::Device>(), false, Output::Collect, &output);
        EXPECT_EQ(0, monitor.StartMonitor());
        monitor.WaitForMonitor();
        EXPECT_FALSE(monitor.SendCommand("help", false));
        ConsoleMonitor never(controller, true, Output::Collect, &output);
        never.WaitForMonitor();
    });
    EXPECT_TRUE(bmic->BmicCommands().empty());
    EXPECT_TRUE(output.Texts().empty());
}

} // namespace

}  // namespace ConsoleMonitorTest
