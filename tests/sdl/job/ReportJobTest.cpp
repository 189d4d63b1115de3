// The report job: its states seen from the caller's thread, cancelling,
// the archive each job hands out, the identifier list it builds and walks.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <thread>
#include <utility>
#include <string>
#include <vector>

#include "sdl/JobFixtures.h"
#include "common/containers/CloneableInherit.h"
#include "core/MIRTModVocabulary.h"
#include "sdl/SDLGlobals.h"
#include "sdl/job/ReportOperation.h"
#include "sysmod/csmi/CSMIRequestFailures.h"
#include "sysmod/discovery/DiscoveryFailures.h"
#include "sim/platform/SimulatedPlatform.h"
#include "storage/TypedDevice.h"

namespace ReportJobTest {

namespace {

using JobTest::archiveOf;
using JobTest::Gate;
using JobTest::ScriptedJob;
using JobTest::waitForEnd;
using TVKSDL_PRIVATE::SDReportHelper;

// The API's root is empty during a test (the archive then has no logs and no
// operation dump) unless the test puts one in; restored afterwards.
class ReportJob : public ::testing::Test {
protected:
    void SetUp() override { m_saved = std::exchange(TVKSDL_PRIVATE::SDLGlobals().rootDevice, nullptr); }
    void TearDown() override { TVKSDL_PRIVATE::SDLGlobals().rootDevice = m_saved; }

    Sim::SimulatedPlatform sim;

private:
    StorageTest::DevicePtr m_saved;
};

TEST_F(ReportJob, RunningFormattingDone)
{
    ScriptedJob job;
    Gate generating, generated, formatting, formatted, ended;
    job.run = [&](ScriptedJob& self, std::string const&) {
        generating.open();
        generated.wait();
        return self.progress(3, 4, "drive 3");
    };
    job.output = [&](TVKSDL::EDiagOutputType type) {
        formatting.open();
        formatted.wait();
        return std::to_string(static_cast<int>(type));
    };
    EXPECT_EQ(job.ReportState(), SDReportHelper::REPORT_DONE);

    job.GenerateReport("A1", false, false, true, true, &JobTest::openGate, &ended);
    EXPECT_EQ(job.ReportState(), SDReportHelper::REPORT_RUNNING) << "never done right after the start";
    ASSERT_TRUE(generating.wait());
    EXPECT_EQ(job.ReportState(), SDReportHelper::REPORT_RUNNING);
    generated.open();
    ASSERT_TRUE(formatting.wait());
    EXPECT_EQ(job.ReportState(), SDReportHelper::REPORT_FORMATTING);
    formatted.open();
    ASSERT_TRUE(ended.wait());
    EXPECT_EQ(job.ReportState(), SDReportHelper::REPORT_DONE);
    EXPECT_FALSE(job.JobFailed());

    std::string detail, device;
    unsigned long counterA = 0, counterB = 0, index = 0, count = 0;
    job.GetReportStatus(detail, device, counterA, counterB, index, count);
    EXPECT_EQ(detail, "drive 3");
    EXPECT_EQ(device, "controller");
    EXPECT_EQ(std::vector<unsigned long>({counterA, counterB, index, count}),
              std::vector<unsigned long>({3, 4, 3, 4}));

    std::string const first = archiveOf(job);
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(archiveOf(job), first) << "taken twice, the same bytes";
}

// A caller that waits for the job's thread to finish looks again every
// millisecond through the platform: here the job's last step (its callback)
// lasts until the simulated clock has seen such a wait.
TEST_F(ReportJob, WaitingForTheJobThreadSleepsThroughThePlatform)
{
    struct Context {
        Sim::SimulatedPlatform* sim;
        bool sawWait = false;
    } context{&sim};
    auto const lastStep = [](void* opaque) {
        auto& c = *static_cast<Context*>(opaque);
        for (int tries = 0; tries < 10000 && !c.sawWait; ++tries) {
            c.sawWait = !c.sim->Sleeps().empty();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };
    ScriptedJob job;
    sim.ClearSleeps();
    job.GenerateReport("A1", false, false, false, true, lastStep, &context);
    job.WaitForJobThread();
    EXPECT_TRUE(context.sawWait);
    std::vector<std::uint32_t> const sleeps = sim.Sleeps();
    ASSERT_FALSE(sleeps.empty());
    EXPECT_EQ(sleeps, std::vector<std::uint32_t>(sleeps.size(), 1u));
}

TEST_F(ReportJob, ProgressCountersKeepTheirSign)
{
    ScriptedJob job;
    job.ProgressReportingCallback(9, -1, 2, "c", -1, INT_MIN, "d");
    std::string detail, device;
    unsigned long counterA = 0, counterB = 0, index = 0, count = 0;
    job.GetReportStatus(detail, device, counterA, counterB, index, count);
    EXPECT_EQ(counterA, ULONG_MAX);
    EXPECT_EQ(counterB, 2ul);
    EXPECT_EQ(index, ULONG_MAX);
    EXPECT_EQ(count, static_cast<unsigned long>(static_cast<long>(INT_MIN)));
}

// A cancel stops the run at its next progress call; the job ends cancelled
// and hands out no archive, also when the cancel comes right after the start
// (before the job's thread has begun).
TEST_F(ReportJob, CancelGivesNoArchive)
{
    for (bool early : {false, true}) {
        SCOPED_TRACE(early ? "cancel right after the start" : "cancel during the run");
        ScriptedJob job;
        Gate started, cancelled, ended;
        int progressAfterCancel = -1;
        job.run = [&](ScriptedJob& self, std::string const&) {
            started.open();
            cancelled.wait();
            bool const goOn = self.progress(1, 2);
            progressAfterCancel = goOn ? 1 : 0;
            return goOn;
        };
        job.GenerateReport("A1", false, false, true, true, &JobTest::openGate, &ended);
        if (!early) {
            ASSERT_TRUE(started.wait());
        }
        job.CancelReport();
        EXPECT_EQ(job.ReportState(), SDReportHelper::REPORT_CANCELLED);
        cancelled.open();
        ASSERT_TRUE(ended.wait());
        EXPECT_EQ(progressAfterCancel, 0);
        EXPECT_EQ(job.ReportState(), SDReportHelper::REPORT_CANCELLED) << "stays cancelled after the end";
        EXPECT_EQ(archiveOf(job), "");
    }
}

// An exception on the job's thread (memory exhausted, in the run or while
// the archive is built) fails the job, which ends as any job does: its
// callback called, done, no archive; never std::terminate.
TEST_F(ReportJob, AnExceptionFailsTheJob)
{
    for (bool inRun : {true, false}) {
        SCOPED_TRACE(inRun ? "in the run" : "in the archive");
        ScriptedJob job;
        Gate ended;
        job.run = [&](ScriptedJob& self, std::string const&) {
            if (inRun) {
                throw std::bad_alloc();
            }
            return self.progress(1, 1);
        };
        job.output = [&](TVKSDL::EDiagOutputType) -> std::string { throw std::runtime_error("no room"); };
        job.GenerateReport("A1", false, false, true, true, &JobTest::openGate, &ended);
        ASSERT_TRUE(ended.wait());
        job.WaitForJobThread();
        EXPECT_EQ(job.ReportState(), SDReportHelper::REPORT_DONE);
        EXPECT_TRUE(job.JobFailed());
        EXPECT_EQ(archiveOf(job), "");
        // Kept for its words.
        ASSERT_TRUE(job.JobException());
        if (inRun) {
            EXPECT_THROW(std::rethrow_exception(job.JobException()), std::bad_alloc);
        } else {
            EXPECT_THROW(std::rethrow_exception(job.JobException()), std::runtime_error);
        }
    }
}

// A finished archive that nobody took is not handed out by the next job
// when that one is cancelled, nor when it is a job without an archive.
TEST_F(ReportJob, NoStaleArchiveAfterALaterJob)
{
    ScriptedJob job;
    job.GenerateReport("A1", false, false, true, false, nullptr, nullptr);
    ASSERT_FALSE(job.IsRunning());

    job.run = [](ScriptedJob& self, std::string const&) {
        self.CancelReport();
        return self.progress(0, 0);
    };
    job.GenerateReport("A1", false, false, true, false, nullptr, nullptr);
    EXPECT_EQ(job.ReportState(), SDReportHelper::REPORT_CANCELLED);
    EXPECT_EQ(archiveOf(job), "");

    job.run = nullptr;
    job.GenerateReport("A1", false, false, true, false, nullptr, nullptr);
    EXPECT_NE(archiveOf(job), "");
    job.GenerateReport("A1", true, false, false, false, nullptr, nullptr);
    EXPECT_EQ(archiveOf(job), "") << "a job without an archive hands out none";

    // A cancel after the run's last progress call also stops the archive.
    job.run = [](ScriptedJob& self, std::string const&) {
        bool const goOn = self.progress(0, 0);
        self.CancelReport();
        return goOn;
    };
    job.GenerateReport("A1", false, false, true, false, nullptr, nullptr);
    EXPECT_EQ(archiveOf(job), "");
}

// What discovery kept of the commands that failed, for a node and for an
// adapter, lasts as long as the report operation whose discovery it was:
// the job's end forgets it, so the next operation's devices show only the
// failures of their own discovery.
TEST_F(ReportJob, ItsEndForgetsTheFailuresDiscoveryKept)
{
    namespace Discovery = Interface::SysMod::Discovery;
    std::string const node = "/dev/sg5";
    std::string const adapter = "/sys/devices/pci0000:00/0000:00:05.0";
    ScriptedJob job;
    job.run = [&](ScriptedJob& self, std::string const&) {
        TVKSDL_PRIVATE::EnsureReportOperation();
        Discovery::DiscoveryFailure failure;
        failure.structure = "REPORT_PHYSICAL_LUNS";
        failure.lowLevelStatus = EIO;
        Discovery::NoteDiscoveryFailure(node, failure);
        Core::SysMod::CSMIRequestFailure request;
        request.request = "CSMI_CNTLR_CONFIG";
        request.lowLevelStatus = EIO;
        Core::SysMod::KeepCSMIRequestFailures(adapter, Core::SysMod::CSMIDiscoveryStage::PAIRING, {request});
        Core::SysMod::KeepCSMIRequestFailures(adapter, Core::SysMod::CSMIDiscoveryStage::TOPOLOGY, {request});
        EXPECT_EQ(Discovery::DiscoveryFailuresOf(node).size(), 1u);
        EXPECT_EQ(Core::SysMod::CSMIRequestFailuresOf(adapter).size(), 2u);
        return self.progress(0, 0);
    };
    job.GenerateReport("A1", false, false, true, false, nullptr, nullptr);
    EXPECT_FALSE(TVKSDL_PRIVATE::InReportOperation());
    EXPECT_TRUE(Discovery::DiscoveryFailuresOf(node).empty());
    EXPECT_TRUE(Core::SysMod::CSMIRequestFailuresOf(adapter).empty());
}

// An asynchronous start while a job runs changes nothing; a synchronous
// start returns only after the job ended and its callback ran.
TEST_F(ReportJob, StartDuringAJobIsIgnored)
{
    ScriptedJob job;
    Gate started, release, ended;
    job.run = [&](ScriptedJob& self, std::string const&) {
        started.open();
        release.wait();
        return self.progress(0, 0);
    };
    job.GenerateReport("A1", false, false, true, true, &JobTest::openGate, &ended);
    ASSERT_TRUE(started.wait());
    job.GenerateReport("B2", false, false, true, true, nullptr, nullptr);
    EXPECT_TRUE(job.IsRunning());
    release.open();
    ASSERT_TRUE(ended.wait());
    ASSERT_TRUE(waitForEnd(job));
    EXPECT_EQ(job.runs, std::vector<std::string>({"A1"}));

    job.run = nullptr;
    Gate called;
    job.GenerateReport("C3", false, false, false, false, &JobTest::openGate, &called);
    EXPECT_FALSE(job.IsRunning());
    EXPECT_TRUE(called.wait());
    EXPECT_EQ(job.runs, std::vector<std::string>({"A1", "C3"}));
}

// A device that re-enumeration keeps (no discovery would find it again).
class Kept : public StorageTest::TypedDevice {
public:
    using TypedDevice::TypedDevice;
    bool isDeletable() const override { return false; }
};

// Without identifiers the job reports on the root's controllers, failed
// controllers and host bus adapters, in child order.
TEST_F(ReportJob, EmptyListNamesTheTopLevelControllers)
{
    auto& globals = TVKSDL_PRIVATE::SDLGlobals();
    StorageTest::DevicePtr const root(new StorageTest::TypedDevice("ATTR_VALUE_TYPE_MOD_ROOT", "root"));
    ScriptedJob job;

    globals.rootDevice = root;
    job.GenerateReport("", false, false, false, false, nullptr, nullptr);
    for (auto const& [type, name] : std::vector<std::pair<std::string, std::string>>{
             {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "A1"},
             {"ATTR_VALUE_TYPE_STORAGE_ENCLOSURE", "E1"},
             {"ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER", "F1"},
             {"ATTR_VALUE_TYPE_HBA", "H1"},
             {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "A2"}})
        root->receive(StorageTest::DevicePtr(new Kept(type, name)));
    job.GenerateReport("", false, false, false, false, nullptr, nullptr);
    globals.rootDevice.reset();
    job.GenerateReport("", false, false, false, false, nullptr, nullptr);
    EXPECT_EQ(job.runs, std::vector<std::string>({"", "A1,F1,H1,A2", ""}));
}

TEST_F(ReportJob, LoopControllerList)
{
    struct Case {
        std::string list;
        std::vector<std::string> identifiers;
    };
    std::vector<Case> const cases = {
        {"A1", {"A1"}},
        {"A1,B2", {"A1", "B2"}},
        {"A1,B2,", {"A1", "B2"}},
        {",A1", {"", "A1"}},
        {"A1,,B2", {"A1", "", "B2"}},
        {",", {""}},
    };
    for (Case const& c : cases) {
        std::string list = c.list;
        bool more = !list.empty();
        std::vector<std::string> seen;
        for (int guard = 0; more && guard < 10; ++guard) {
            std::string identifier;
            SDReportHelper::LoopControllerList(more, list, identifier);
            seen.push_back(identifier);
        }
        EXPECT_EQ(seen, c.identifiers) << c.list;
    }
}

} // namespace

}  // namespace ReportJobTest
