#include "sdl/job/ReportJobAPI.h"

#include "common/containers/SharedPtr.h"
#include "sdl/SDLGlobals.h"
#include "sdl/job/ReportOpener.h"
#include "sdl/job/SDReportHelper.h"
#include "sdl/readers/ReportParser.h"
#include "sdl/readers/ReportTreeScanner.h"
#include "sdl/report/Property.h"

namespace TVKSDL {

namespace {

TVKSDL_PRIVATE::SDReportHelper& job()
{
    return TVKSDL_PRIVATE::SDLGlobals().reportJob;
}

// Whether a job was started since the process began.
bool& jobStarted()
{
    static bool started = false;
    return started;
}

// The selection joined with ",".
std::string selectedIdentifiers()
{
    auto const& ids = TVKSDL_PRIVATE::SDLGlobals().selectedDeviceIds;
    std::string list;
    for (std::size_t index = 0; index < ids.size(); ++index) {
        list += (index == 0 ? "" : ",") + ids[index];
    }
    return list;
}

// Hands the job over unless one runs (its flags and selection stay its own).
void begin(bool ris, bool ssd, bool setSSDFlag, bool makeArchive, ReportCompletionCallback callback, void* context)
{
    if (job().IsRunning()) {
        return;
    }
    if (setSSDFlag) {
        TVKSDL_PRIVATE::SDLGlobals().ssdReport = ssd;
    }
    jobStarted() = true;
    job().GenerateReport(selectedIdentifiers(), ris, ssd, makeArchive, callback != nullptr, callback, context);
}

// The outputs of an ended job: wait until its thread has really finished.
bool jobEnded()
{
    if (job().IsRunning()) {
        return false;
    }
    job().WaitForJobThread();
    return true;
}

// The controllers and their RIS sections are read from the finished
// report's tree, never found by a marker in its text: no text a device or
// the PCI ID database put into the report can add or hide a controller.
void writeRIS(Common::OutputStream& stream, bool eventLog)
{
    if (!jobEnded()) {
        return;
    }
    TVKSDL_PRIVATE::PropertyPtr const root = TVKSDL_PRIVATE::PropertyFactory::pRoot("");
    if (!root || root->beginChild() == root->endChild()) {
        return;
    }
    Common::shared_ptr<TVKSDL_PRIVATE::ReportScanner> scanner(new TVKSDL_PRIVATE::ReportTreeScanner(root));
    TVKSDL_PRIVATE::ReportParser parser(scanner);
    if (!parser.ParseReport()) {
        return;
    }
    if (eventLog) {
        parser.GetEventLogJSON(stream);
    } else {
        parser.GetRISInfo(stream);
    }
}

} // namespace

void SDLBeginKVRReport(bool makeArchive, ReportCompletionCallback callback, void* context)
{
    begin(false, false, true, makeArchive, callback, context);
}

void SDLBeginSSDReport(bool makeArchive, ReportCompletionCallback callback, void* context)
{
    begin(false, true, true, makeArchive, callback, context);
}

void SDLBeginRISReport(ReportCompletionCallback callback, void* context)
{
    begin(true, false, false, false, callback, context);
}

ReportProgress SDLGetReportProgress()
{
    ReportProgress progress;
    if (!job().IsRunning()) {
        progress.status = 2;
    } else if (job().IsFormatting()) {
        progress.status = 1;
    } else {
        unsigned long deviceIndex = 0;
        unsigned long controllerDeviceCount = 0;
        unsigned long overallIndex = 0;
        unsigned long overallCount = 0;
        job().GetReportStatus(progress.deviceName, progress.controllerName, deviceIndex, controllerDeviceCount,
                              overallIndex, overallCount);
        progress.deviceIndex = deviceIndex;
        progress.controllerDeviceCount = controllerDeviceCount;
        progress.overallIndex = overallIndex;
        progress.overallCount = overallCount;
    }
    if (!job().ShouldContinue()) {
        progress.status = 3;
    }
    return progress;
}

void SDLCancelReport()
{
    job().CancelReport();
}

bool SDLReportSucceeded()
{
    return jobStarted() && jobEnded() && job().ShouldContinue() && !job().JobFailed();
}

std::exception_ptr SDLReportFailure()
{
    return jobStarted() && jobEnded() ? job().JobException() : nullptr;
}

std::string SDLGetFormattedReportContents(EDiagOutputType type)
{
    if (!jobEnded()) {
        return std::string();
    }
    return job().generator.FormatReport(type);
}

Common::OutputStream& SDLGetCompleteReportContents(Common::OutputStream& stream)
{
    if (!jobEnded()) {
        return stream;
    }
    return job().GetCompleteReportContents(stream);
}

void SDLGetRISInfo(Common::OutputStream& stream)
{
    writeRIS(stream, false);
}

void SDLGetRISLogs(Common::OutputStream& stream)
{
    writeRIS(stream, true);
}

ReportValidation SDLValidateReport(std::string const& fileName)
{
    ReportValidation validation;
    int code = 0;
    TVKSDL_PRIVATE::ReportOpener opener(fileName);
    validation.valid = opener.IsValidReportZIPFile(code, validation.message);
    validation.code = code;
    return validation;
}

void SDLShutdown() {}

} // namespace TVKSDL
