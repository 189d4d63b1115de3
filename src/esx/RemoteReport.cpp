#include "esx/RemoteReport.h"

#include "common/streams/OutputFile.h"
#include "common/text/Concat.h"
#include "esx/Base64Converter.h"
#include "esx/EsxcliCommand.h"
#include "esx/ReportRequest.h"
#include "esx/UsageText.h"

#include <cstdio>

namespace Esx
{
namespace
{
void line(Common::OutputStream& out, std::string const& text = {})
{
    out << (text + "\n").c_str();
}

void writeLines(Common::OutputStream& out, std::vector<std::string> const& lines)
{
    for (auto const& text : lines)
        line(out, text);
}

int reportGenerationFailed(Common::OutputStream& out)
{
    writeLines(out, {"", "", "A problem occurred when attempting to generate a report.", "",
                     "DRAVESX requires the use of the VMware vSphere CLI (esxcli) ",
                     "client application. Make certain that this client has been installed ",
                     "and is available from this directory. If vSphere CLI has been installed, ",
                     "check the correctness of the inputted parameters. ", "",
                     "For additional help, type 'dravesx' with no parameters.", ""});
    return exitFailed;
}
} // namespace

int runRemoteReport(std::vector<std::string> const& args, Common::OutputStream& out,
                    std::function<bool(char const*)> const& isDefined)
{
    ReportRequest const request = classifyArguments(args, isDefined);
    if (!request.runnable())
    {
        writeLines(out, usageText());
        return exitUsage;
    }

    line(out);
    line(out, "DRAVESX: Version " + versionText());
    line(out);
    // Made before esxcli is asked anything: a location that cannot be
    // written costs no report.
    Common::OutputFile report(request.fileName);
    if (!report.isOpen())
    {
        writeLines(out, {Common::Concat({request.fileName, " could not be written: ", report.failure(),
                                         "; no report was fetched."}),
                         ""});
        return exitFailed;
    }
    out << "Generating and encoding report... ";

    switch (runEsxcli(esxcliCommand(request), temporaryFileName))
    {
    case EsxcliResult::Succeeded:
        break;
    case EsxcliResult::OutputFileRefused:
        writeLines(out, {"", "", "A problem occurred when attempting to generate a report.", "",
                         Common::Concat({"The temporary file ", temporaryFileName,
                                         " could not be created in this directory: "}),
                         "it must not be a link, a special file or a file of another user.", ""});
        return exitFailed;
    case EsxcliResult::NotStarted:
    case EsxcliResult::Failed:
        return reportGenerationFailed(out);
    }

    out << "Decoding locally... ";
    // Every report archive is a zip file, and every zip file begins with "PK".
    switch (Base64Converter().decodeFileToOutput(temporaryFileName, report, "PK"))
    {
    case Base64Converter::DecodeResult::Saved:
        line(out, request.fileName + " saved.");
        std::remove(temporaryFileName);
        return exitSaved;
    case Base64Converter::DecodeResult::NothingDecoded:
        writeLines(out, {"", "",
                         Common::Concat({"No report was received from the host; ", request.fileName, " was not saved."}),
                         Common::Concat({"The answer of esxcli is kept in ", temporaryFileName, "."}), ""});
        return exitFailed;
    case Base64Converter::DecodeResult::UnexpectedContent:
        writeLines(out, {"", "",
                         Common::Concat({"The answer of esxcli is not a report archive; ", request.fileName,
                                         " was not saved."}),
                         Common::Concat({"The answer of esxcli is kept in ", temporaryFileName, "."}), ""});
        return exitFailed;
    case Base64Converter::DecodeResult::TargetNotWritten:
        writeLines(out, {"", "",
                         Common::Concat({request.fileName, " could not be written: ", report.failure(),
                                         "; the report was not saved."}),
                         Common::Concat({"The encoded report is kept in ", temporaryFileName, "."}), ""});
        return exitFailed;
    }
    return exitFailed;
}
} // namespace Esx
