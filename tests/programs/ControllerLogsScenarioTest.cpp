// The controller-log functions of the API on the front end's machine: the
// logs archive (members, names, order, bytes), the console monitor held in
// the global state, console commands.
//
// The cases are the steps of one story, in the order written: the machine,
// the API's state and what the devices recorded carry over from one step to
// the next. Each passes alone or after the steps before it; the program is
// run in order only, never shuffled.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <new>
#include <string>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include "programs/FrontEndMachine.h"
#include "common/archive/Compression.h"
#include "common/streams/OutputStreamToBuffer.h"
#include "sdl/selection/DiagDevices.h"
#include "sdl/SDLGlobals.h"
#include "sdl/SDLInitialize.h"
#include "sdl/logs/ControllerLogs.h"

namespace {

using namespace std::string_literals;
using Members = std::vector<std::pair<std::string, std::string>>;

class MachineEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        FrontEndMachine::Install();
        TVKSDL::SDLInitialize(false, false, true, nullptr);
    }
    void TearDown() override { FrontEndMachine::RemoveFiles(); }
};

::testing::Environment* const kEnvironment = ::testing::AddGlobalTestEnvironment(new MachineEnvironment);

// The members of a zip archive, in archive order, with their bytes.
Members membersOf(std::string const& archive)
{
    char path[] = "/tmp/dravix-logs-XXXXXX";
    int const descriptor = ::mkstemp(path);
    EXPECT_GE(descriptor, 0);
    EXPECT_EQ(::write(descriptor, archive.data(), archive.size()), static_cast<long>(archive.size()));
    ::close(descriptor);
    Members members;
    void* const zip = Common::Compression::UnZipOpen(path);
    EXPECT_NE(zip, nullptr);
    Common::list<std::string> names;
    Common::Compression::UnZipListFiles(zip, names);
    for (std::string const& name : names) {
        unsigned long size = 0;
        EXPECT_TRUE(Common::Compression::UnZipTell(zip, name.c_str(), &size));
        std::string bytes(size, '\0');
        if (size != 0) {
            EXPECT_TRUE(Common::Compression::UnZipRead(
                zip, name.c_str(),
                Common::Compression::_ZipDataStream{reinterpret_cast<unsigned char*>(bytes.data()), size}));
        }
        members.emplace_back(name, bytes);
    }
    Common::Compression::UnZipClose(zip);
    std::remove(path);
    return members;
}

void CollectText(void* context, char const* text, std::uint64_t length)
{
    static_cast<std::string*>(context)->append(text, length);
}

class ControllerLogs : public ::testing::Test {
protected:
    void SetUp() override { TVKSDL::SDLUnselectAllDevices(); }
    void TearDown() override { TVKSDL::SDLStopControllerConsoleMonitor(); }

    void selectSlotController()
    {
        ASSERT_TRUE(TVKSDL::SDLSelectAllDevices(TVKSDL::SDLClassHasConsole));
        ASSERT_TRUE(TVKSDL::SDLSelectDiagDevice(FrontEndMachine::SLOT_CONTROLLER));
    }

    Sim::ControllerConsole& console() { return *FrontEndMachine::platform().console; }
};

TEST_F(ControllerLogs, ArchiveHoldsEachControllersSerialThenBasecodeLogInSelectionOrder)
{
    console().Script({Sim::ConsoleText("boot ok\n"), Sim::ConsoleText("ready\n"), Sim::ConsoleIdle()});
    ASSERT_TRUE(TVKSDL::SDLSelectAllDevices(TVKSDL::SDLClassHasConsole));
    Common::OutputStreamToBuffer archive;
    ASSERT_TRUE(TVKSDL::SDLGetLogsReport(archive));
    // Slot 3: its console text and its log with the zeros kept; the serial
    // number (its separator and tab written as "_"): an empty console and a
    // log of size 0; the bare controller: an empty console, no log (its read
    // fails).
    EXPECT_EQ(membersOf(archive.buffer()), (Members{
                                               {"serial_log_slot_3.txt", "boot ok\nready\n"},
                                               {"basecode_log_slot_3.bin", FrontEndMachine::BASECODE_LOG},
                                               {"serial_log_sn_PX_9_Q.txt", ""},
                                               {"basecode_log_sn_PX_9_Q.bin", ""},
                                               {"serial_log_.txt", ""},
                                           }));
    EXPECT_FALSE(TVKSDL_PRIVATE::SDLGlobals().consoleMonitor);
    // The real read of the base-code log: size, then the bytes; no clear.
    EXPECT_EQ(FrontEndMachine::debugLogCommands(), (std::vector<std::string>{"2 0", "2 1"}));
}

TEST_F(ControllerLogs, NothingSelectedLeavesTheStreamUntouched)
{
    Common::OutputStreamToBuffer archive;
    EXPECT_FALSE(TVKSDL::SDLGetLogsReport(archive));
    EXPECT_EQ(archive.size(), 0u);
}

// A serial number longer than a zip entry's name takes (and than any file
// system's name) names its members cut to 255 bytes, their extensions
// kept: the archive is written, each name one every extractor writes as it
// stands.
TEST_F(ControllerLogs, SerialNumberLongerThanANameIsCutToOne)
{
    ASSERT_TRUE(TVKSDL::SDLSelectAllDevices(TVKSDL::SDLClassHasConsole));
    auto const found = TVKSDL_PRIVATE::SDLGlobals().diagDevices.find(FrontEndMachine::SERIAL_CONTROLLER);
    ASSERT_NE(found, TVKSDL_PRIVATE::SDLGlobals().diagDevices.end());
    Core::Device& controller = *found->second;
    FrontEndMachine::publish(controller, "ATTR_NAME_CONTROLLER_SERIAL_NUMBER", std::string(70000, 'S'));
    console().Script({Sim::ConsoleIdle()});
    Common::OutputStreamToBuffer archive;
    bool const written = TVKSDL::SDLGetLogsReport(archive);
    FrontEndMachine::publish(controller, "ATTR_NAME_CONTROLLER_SERIAL_NUMBER", FrontEndMachine::SERIAL_NUMBER);
    EXPECT_TRUE(written);
    Members const members = membersOf(archive.buffer());
    ASSERT_EQ(members.size(), 5u);
    EXPECT_EQ(members[2].first, "serial_log_sn_" + std::string(237, 'S') + ".txt");
    EXPECT_EQ(members[3].first, "basecode_log_sn_" + std::string(235, 'S') + ".bin");
}

TEST_F(ControllerLogs, RunningMonitorGivesEmptySerialMembersAndNoSecondMonitor)
{
    selectSlotController();
    std::string streamed;
    TVKSDL::SDLStartControllerConsoleMonitor(false, CollectText, &streamed);
    auto const running = TVKSDL_PRIVATE::SDLGlobals().consoleMonitor;
    ASSERT_TRUE(running);
    console().Script({Sim::ConsoleText("while monitored\n")});
    ASSERT_TRUE(console().WaitUntilIdleWait(std::chrono::seconds(10)));

    Common::OutputStreamToBuffer archive;
    ASSERT_TRUE(TVKSDL::SDLGetLogsReport(archive));
    Members const members = membersOf(archive.buffer());
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[0], (std::pair<std::string, std::string>{"serial_log_slot_3.txt", ""}));
    EXPECT_EQ(TVKSDL_PRIVATE::SDLGlobals().consoleMonitor, running);

    // A command goes through the running monitor, whose callback gets what
    // follows.
    EXPECT_TRUE(TVKSDL::SDLSendContollerConsoleCommand("ping"));
    TVKSDL::SDLStopControllerConsoleMonitor();
    EXPECT_FALSE(TVKSDL_PRIVATE::SDLGlobals().consoleMonitor);
    EXPECT_EQ(streamed.rfind("while monitored\n", 0), 0u) << streamed;
    EXPECT_EQ(console().Commands().back(), "ping\r\n");
}

// What ends a continuous monitor's thread (here its callback running out of
// memory) reaches its owner when it stops the monitor, which is released.
TEST_F(ControllerLogs, StoppingAMonitorThrowsWhatEndedItsThread)
{
    selectSlotController();
    static std::atomic<bool> reached{false};
    auto const throwing = [](void*, char const*, std::uint64_t) {
        reached = true;
        throw std::bad_alloc();
    };
    console().Script({Sim::ConsoleText("to nobody\n")});
    TVKSDL::SDLStartControllerConsoleMonitor(false, throwing, nullptr);
    ASSERT_TRUE(TVKSDL_PRIVATE::SDLGlobals().consoleMonitor);
    for (int waited = 0; !reached && waited < 10000; ++waited) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(reached);
    EXPECT_THROW(TVKSDL::SDLStopControllerConsoleMonitor(), std::bad_alloc);
    EXPECT_FALSE(TVKSDL_PRIVATE::SDLGlobals().consoleMonitor);
    EXPECT_NO_THROW(TVKSDL::SDLStopControllerConsoleMonitor());
}

TEST_F(ControllerLogs, LiveSerialLogOfTheOneSelectedController)
{
    EXPECT_TRUE(TVKSDL::SDLGetControllerSerialLogs(true).empty()); // nothing selected
    ASSERT_TRUE(TVKSDL::SDLSelectAllDevices(TVKSDL::SDLClassHasConsole));
    EXPECT_TRUE(TVKSDL::SDLGetControllerSerialLogs(true).empty()); // three selected

    selectSlotController();
    console().Script({Sim::ConsoleText("line\0hidden"s), Sim::ConsoleIdle()});
    Common::vector<TVKSDL::LogFile> const logs = TVKSDL::SDLGetControllerSerialLogs(true);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].fileName, "serial_log_slot_3.txt");
    EXPECT_EQ(logs[0].contents, "line");
    EXPECT_GT(logs[0].timeStamp, 0);
}

TEST_F(ControllerLogs, StoredSerialLogsCurrentFirst)
{
    std::string const spool = "/var/spool/norvel/qvmon/registry/serial_output/";
    FrontEndMachine::platform().sim.Tree().AddFile(spool + "slot.3", "current\0log"s);
    FrontEndMachine::platform().sim.Tree().AddFile(spool + "slot.3.old", "previous");
    selectSlotController();
    Common::vector<TVKSDL::LogFile> const logs = TVKSDL::SDLGetControllerSerialLogs(false);
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_EQ(logs[0].fileName, "slot.3");
    EXPECT_EQ(logs[0].contents, "current\0log"s);
    EXPECT_EQ(logs[0].timeStamp, 0);
    EXPECT_EQ(logs[1].fileName, "slot.3.old");
    EXPECT_EQ(logs[1].contents, "previous");

    // A controller without a slot has no spool files.
    ASSERT_TRUE(TVKSDL::SDLSelectDiagDevice(FrontEndMachine::BARE_CONTROLLER));
    EXPECT_TRUE(TVKSDL::SDLGetControllerSerialLogs(false).empty());
}

TEST_F(ControllerLogs, CommandWithoutMonitorGoesToTheOneSelectedController)
{
    EXPECT_FALSE(TVKSDL::SDLSendContollerConsoleCommand("show"));
    selectSlotController();
    EXPECT_TRUE(TVKSDL::SDLSendContollerConsoleCommand("show config"));
    EXPECT_EQ(console().Commands().back(), "show config\r\n");
    EXPECT_FALSE(TVKSDL::SDLSendContollerConsoleCommand(std::string(300, 'x')));
}

TEST_F(ControllerLogs, ErrorReportOfTheOneSelectedDevice)
{
    ASSERT_TRUE(TVKSDL::SDLSelectAllDevices(TVKSDL::SDLClassHasConsole));
    EXPECT_TRUE(TVKSDL::SDLGetErrorReport().empty()); // three selected

    selectSlotController();
    Common::vector<TVKSDL::ErrorReportDevice> const records = TVKSDL::SDLGetErrorReport();
    Common::vector<TVKSDL::ErrorReportDevice> expected;
    TVKSDL_PRIVATE::_GetDeviceErrorReport(TVKSDL_PRIVATE::SDLGlobals().diagDevices.find(FrontEndMachine::SLOT_CONTROLLER)->second,
                                          expected);
    ASSERT_EQ(records.size(), expected.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i].deviceId, expected[i].deviceId);
        EXPECT_EQ(records[i].severity, expected[i].severity);
        EXPECT_EQ(records[i].message, expected[i].message);
    }
}

} // namespace
