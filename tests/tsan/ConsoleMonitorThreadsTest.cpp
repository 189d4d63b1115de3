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

#include "command/CommandCacheFixture.h"
#include "command/SenderDevices.h"
#include "sdl/ConsoleOutput.h"
#include "command/cache/CommandCache.h"
#include "sdl/console/ConsoleMonitor.h"
#include "sim/controllers/ControllerConsole.h"
#include "sim/drivers/RaidDriverDevice.h"
#include "sim/platform/SimulatedPlatform.h"
#include "sysmod/CommandTestSupport.h"

namespace {

using TVKSDL_PRIVATE::ConsoleMonitor;

using ConsoleTest::Output;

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
    const std::vector<std::string> texts = output.Texts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "ok"), 5);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "boot"), 1);
}

}  // namespace
