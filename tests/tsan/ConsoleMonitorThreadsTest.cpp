// The console monitor reads the controller's console on a thread of its own
// while its owner sends console commands: both reach the same controller
// through the same senders and the same command cache at once. The
// ThreadSanitizer build checks that what they share is guarded.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "CommandCacheFixture.h"
#include "SenderDevices.h"
#include "command/CommandCache.h"
#include "sdl/console/ConsoleMonitor.h"
#include "sim/ControllerConsole.h"
#include "sim/RaidDriverDevice.h"
#include "sim/SimulatedPlatform.h"
#include "sysmod/CommandTestSupport.h"

namespace {

using TVKSDL_PRIVATE::ConsoleMonitor;

struct Output {
    std::mutex mutex;
    std::vector<std::string> texts;

    static void Collect(void* context, char const* text, std::uint64_t length)
    {
        auto* output = static_cast<Output*>(context);
        std::lock_guard<std::mutex> lock(output->mutex);
        output->texts.emplace_back(text, length);
    }
};

TEST(ConsoleMonitorThreads, CommandsAndTheMonitorShareTheControllerAndTheCache)
{
    Sim::SimulatedPlatform sim;
    auto bmic = std::make_shared<Sim::BmicController>();
    auto driver = std::make_shared<Sim::RaidDriverDevice>();
    auto console = Sim::ControllerConsole::AttachTo(*bmic);
    driver->SetController(bmic);
    sim.AddDeviceNode("/dev/tlrix/c0d0", driver);
    const std::string handle = CommandTest::DeviceInfo(
        {"/dev/tlrix/c0d0", 0, "CISS:0000000000000000", "CISS:0000000000000000", "ARRAY_CONTROLLER"});
    SetCommandCacheState(true);
    SetDefaultCacheFlag(true);
    InsertCacheState(handle);
    Common::shared_ptr<Core::Device> controller(new CommandTest::FakeController(handle, 32, 128));

    console->Script({Sim::ConsoleText("boot"), Sim::ConsoleIdle(0, 0)});
    console->ReplyToCommands({Sim::ConsoleText("ok"), Sim::ConsoleIdle(0, 0)});
    Output output;
    {
        ConsoleMonitor monitor(controller, false, Output::Collect, &output);
        ASSERT_EQ(0, monitor.StartMonitor());
        for (int round = 0; round < 5; ++round) {
            EXPECT_TRUE(monitor.SendCommand("show status " + std::to_string(round), false));
            CommandTest::BmicRead identify(0x11, 64);  // a cached read beside the monitor's notifies
            ProcessBMICCommand(handle, identify.request, false, false);
        }
        // The monitor has read everything once a notify waits on an empty script.
        EXPECT_TRUE(console->WaitUntilIdleWait(std::chrono::seconds(20)));
        monitor.WaitForMonitor();
    }
    SetCommandCacheState(false);
    EXPECT_EQ(5u, console->Commands().size());
    std::lock_guard<std::mutex> lock(output.mutex);
    EXPECT_EQ(std::count(output.texts.begin(), output.texts.end(), "ok"), 5);
    EXPECT_EQ(std::count(output.texts.begin(), output.texts.end(), "boot"), 1);
}

}  // namespace
