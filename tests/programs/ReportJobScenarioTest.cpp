// The report job functions of the API on the front end's machine: progress
// states, a start while a job runs, cancel, the SSD flag, the outputs of an
// ended job and validation.
//
// The cases are the steps of one story, in the order written: the machine,
// the API's state and what the devices recorded carry over from one step to
// the next. Each passes alone or after the steps before it; the program is
// run in order only, never shuffled.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

#include "common/archive/Compression.h"
#include "common/streams/OutputStreamToBuffer.h"
#include "common/streams/OutputStreamToFile.h"
#include "programs/FrontEndMachine.h"
#include "sdl/JobFixtures.h"
#include "sdl/selection/DiagDevices.h"
#include "sdl/job/ReportJobAPI.h"
#include "sdl/SDLGlobals.h"
#include "sdl/SDLInitialize.h"
#include "sdl/report/ReportPages.h"

namespace {

// A job held at its top-level discovery: the job thread opens `entered`
// there and waits for `release`. Set by a test before it starts the job.
struct Hold {
    JobTest::Gate entered;
    JobTest::Gate release;
};

Hold* hold = nullptr;

class MachineEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        FrontEndMachine::machine().duringDiscovery = [] {
            if (hold != nullptr) {
                hold->entered.open();
                hold->release.wait();
            }
        };
        FrontEndMachine::Install();
        TVKSDL::SDLInitialize(false, false, true, nullptr);
    }
    void TearDown() override { FrontEndMachine::RemoveFiles(); }
};

::testing::Environment* const kEnvironment = ::testing::AddGlobalTestEnvironment(new MachineEnvironment);

void Ignore(void*) {}

// Waits until the held job has ended, then lets later discoveries pass.
void endHold(Hold& held)
{
    held.release.open();
    ASSERT_TRUE(JobTest::waitForEnd(TVKSDL_PRIVATE::SDLGlobals().reportJob));
    TVKSDL_PRIVATE::SDLGlobals().reportJob.WaitForJobThread();
    hold = nullptr;
}

std::string scratchFile(std::string const& bytes)
{
    char path[] = "/tmp/dravix-job-XXXXXX";
    int const descriptor = ::mkstemp(path);
    EXPECT_EQ(::write(descriptor, bytes.data(), bytes.size()), static_cast<long>(bytes.size()));
    ::close(descriptor);
    return path;
}

TEST(ReportJob, BeforeAnyJob)
{
    TVKSDL::ReportProgress const progress = TVKSDL::SDLGetReportProgress();
    EXPECT_EQ(progress.status, 2);
    EXPECT_EQ(progress.deviceName + progress.controllerName, "");
    EXPECT_EQ(progress.deviceIndex + progress.controllerDeviceCount + progress.overallIndex + progress.overallCount,
              0u);
    EXPECT_FALSE(TVKSDL::SDLReportSucceeded());
    Common::OutputStreamToBuffer out;
    TVKSDL::SDLGetRISLogs(out);
    TVKSDL::SDLGetRISInfo(out);
    TVKSDL::SDLGetCompleteReportContents(out);
    EXPECT_EQ(out.size(), 0u);
}

TEST(ReportJob, AsynchronousJobRunsThenEndsAndAStartWhileItRunsIsIgnored)
{
    // Nothing selected: the job rediscovers the top level, where it is
    // holds it.
    TVKSDL::SDLUnselectAllDevices();
    Hold held;
    hold = &held;
    TVKSDL::SDLBeginKVRReport(false, Ignore, nullptr);
    EXPECT_EQ(TVKSDL::SDLGetReportProgress().status, 0); // at once, never the previous end
    ASSERT_TRUE(held.entered.wait());
    TVKSDL::SDLBeginSSDReport(true, Ignore, nullptr);
    EXPECT_FALSE(TVKSDL::isSSDReport());
    EXPECT_EQ(TVKSDL::SDLGetReportProgress().status, 0);
    endHold(held);
    EXPECT_EQ(TVKSDL::SDLGetReportProgress().status, 2);
    EXPECT_TRUE(TVKSDL::SDLReportSucceeded());
    std::string const text = TVKSDL::SDLGetFormattedReportContents(TVKSDL::SDLOutputText);
    EXPECT_NE(text.find("Report for Vela Array Osprel 12 in slot 3"), std::string::npos);
    for (int type : {4, -1}) {
        EXPECT_EQ(TVKSDL::SDLGetFormattedReportContents(static_cast<TVKSDL::EDiagOutputType>(type)), "");
    }
}

TEST(ReportJob, CancelHoldsUntilTheNextJobAndTheSSDFlagFollowsTheStarts)
{
    TVKSDL::SDLUnselectAllDevices();
    Hold held;
    hold = &held;
    TVKSDL::SDLBeginSSDReport(true, Ignore, nullptr);
    EXPECT_TRUE(TVKSDL::isSSDReport());
    ASSERT_TRUE(held.entered.wait());
    TVKSDL::SDLCancelReport();
    EXPECT_EQ(TVKSDL::SDLGetReportProgress().status, 3);
    endHold(held);
    EXPECT_EQ(TVKSDL::SDLGetReportProgress().status, 3);
    EXPECT_FALSE(TVKSDL::SDLReportSucceeded());
    Common::OutputStreamToBuffer archive;
    TVKSDL::SDLGetCompleteReportContents(archive);
    EXPECT_EQ(archive.size(), 0u); // a cancelled job hands out no archive

    // Without a callback the start returns when the job has ended; the RIS
    // start leaves the flag.
    TVKSDL::SDLBeginRISReport(nullptr, nullptr);
    EXPECT_EQ(TVKSDL::SDLGetReportProgress().status, 2);
    EXPECT_TRUE(TVKSDL::isSSDReport());
    EXPECT_TRUE(TVKSDL::SDLReportSucceeded());
    TVKSDL::SDLBeginKVRReport(false, nullptr, nullptr);
    EXPECT_FALSE(TVKSDL::isSSDReport());
}

TEST(ReportJob, ValidationIsValidOnlyForCodeZero)
{
    TVKSDL::SDLUnselectAllDevices();
    std::size_t const before = FrontEndMachine::debugLogCommands().size();
    TVKSDL::SDLBeginKVRReport(true, nullptr, nullptr);
    ASSERT_TRUE(TVKSDL::SDLReportSucceeded());
    // The archive read the slot-3 controller's crash dump (size, then the
    // bytes) and asked no clear.
    std::vector<std::string> const logCommands = FrontEndMachine::debugLogCommands();
    EXPECT_EQ(std::vector<std::string>(logCommands.begin() + static_cast<std::ptrdiff_t>(before), logCommands.end()),
              (std::vector<std::string>{"1 0", "1 1"}));
    std::string const archive = scratchFile("");
    {
        Common::OutputStreamToFile file(archive.c_str(), false);
        TVKSDL::SDLGetCompleteReportContents(file);
    }
    std::string const text = scratchFile("not an archive");
    struct Case {
        std::string path;
        int code;
        bool valid;
        char const* message;
    };
    Case const cases[] = {
        {archive, 0, true, "Report File is valid."},
        {text, 2, false, "Report File cannot be validated: The report file is not a ZIP archive."},
        {"/nonexistent/report.zip", 2, false,
         "Report File cannot be validated: The report file is not a ZIP archive.\n"
         "The file cannot be read: No such file or directory."},
    };
    for (Case const& c : cases) {
        TVKSDL::ReportValidation const validation = TVKSDL::SDLValidateReport(c.path);
        EXPECT_EQ(validation.code, c.code) << c.path;
        EXPECT_EQ(validation.valid, c.valid) << c.path;
        EXPECT_EQ(validation.message, c.message) << c.path;
    }
    std::remove(archive.c_str());
    std::remove(text.c_str());
}

// A member of the archive at `path` (empty when absent).
std::string member(std::string const& path, char const* name)
{
    void* archive = Common::Compression::UnZipOpen(path.c_str());
    unsigned long size = 0;
    std::string bytes;
    if (Common::Compression::UnZipTell(archive, name, &size)) {
        bytes.resize(size);
        EXPECT_TRUE(Common::Compression::UnZipRead(
            archive, name, Common::Compression::_ZipDataStream{reinterpret_cast<unsigned char*>(bytes.data()), size}));
    }
    Common::Compression::UnZipClose(archive);
    return bytes;
}

// The row colours alternate over the whole process, and the time stamp
// differs from run to run.
std::string comparable(std::string text)
{
    std::string const alternate = "<tr class=\"altRowColor\">";
    for (auto at = text.find(alternate); at != std::string::npos; at = text.find(alternate, at)) {
        text.replace(at, alternate.size(), "<tr>");
    }
    for (auto at = text.find("Time Generated"); at != std::string::npos; at = text.find("Time Generated", at + 1)) {
        std::size_t const end = std::min({text.find("</td></tr>", at), text.find('\r', at), text.find('\n', at),
                                          text.size()});
        text.replace(at, end - at, "Time Generated");
    }
    return text;
}

TEST(ReportJob, AnArchiveJobWritesDevicesAsTheyAreDoneWithTheWholeTreesOutputs)
{
    // The archive job writes every device as soon as it is complete.
    TVKSDL::SDLUnselectAllDevices();
    TVKSDL::SDLBeginKVRReport(true, nullptr, nullptr);
    ASSERT_TRUE(TVKSDL::SDLReportSucceeded());
    std::string const archive = scratchFile("");
    {
        Common::OutputStreamToFile file(archive.c_str(), false);
        TVKSDL::SDLGetCompleteReportContents(file);
    }
    ASSERT_EQ(TVKSDL::SDLValidateReport(archive).code, 0);
    TVKSDL_PRIVATE::CReportGenerator& generator = TVKSDL_PRIVATE::SDLGlobals().reportJob.generator;
    std::string const spooled[] = {generator.FormatReport(TVKSDL::SDLOutputHTML),
                                   generator.FormatReport(TVKSDL::SDLOutputText),
                                   generator.FormatReport(TVKSDL::SDLOutputXML)};
    ASSERT_NE(spooled[1].find("Report for Vela Array Osprel 12 in slot 3"), std::string::npos);

    // The same report with the whole tree held.
    generator.SpoolDevices(false);
    ASSERT_TRUE(generator.GenerateReport(nullptr, std::string(), false, false));
    std::string const whole[] = {generator.FormatReport(TVKSDL::SDLOutputHTML),
                                 generator.FormatReport(TVKSDL::SDLOutputText),
                                 generator.FormatReport(TVKSDL::SDLOutputXML)};
    for (std::size_t kind = 0; kind < 3; ++kind) {
        EXPECT_EQ(comparable(spooled[kind]), comparable(whole[kind])) << "output " << kind;
    }
    EXPECT_EQ(comparable(member(archive, "KVRReport.htm")), comparable(TVKSDL_PRIVATE::KVRReportPage(whole[0])));
    EXPECT_EQ(comparable(member(archive, "KVRReport.txt")), comparable(whole[1]));
    EXPECT_EQ(comparable(member(archive, "KVRReport.xml")), comparable(whole[2]));
    std::remove(archive.c_str());
}

} // namespace
