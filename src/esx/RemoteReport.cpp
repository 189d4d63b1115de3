#include "esx/RemoteReport.h"

#include "common/streams/OutputFile.h"
#include "common/text/Concat.h"
#include "esx/AnswerFile.h"
#include "esx/Base64Converter.h"
#include "esx/EsxcliCommand.h"
#include "esx/ReportRequest.h"
#include "esx/UsageText.h"

#include <cerrno>
#include <cstring>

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

// The text of a report that could not be generated; `kept`, when not
// empty, says what became of the answer file.
int reportGenerationFailed(Common::OutputStream& out, std::string const& kept = {})
{
    std::vector<std::string> lines = {"", "", "A problem occurred when attempting to generate a report."};
    if (!kept.empty())
        lines.push_back(kept);
    lines.insert(lines.end(), {"", "DRAVESX requires the use of the VMware vSphere CLI (esxcli) ",
                               "client application. Make certain that this client has been installed ",
                               "and is available from this directory. If vSphere CLI has been installed, ",
                               "check the correctness of the inputted parameters. ", "",
                               "For additional help, type 'dravesx' with no parameters.", ""});
    writeLines(out, lines);
    return exitFailed;
}

// Keeps the answer file and says so (`what` is what it holds), or, when
// another file took its name, that it is left as it is.
std::string kept(AnswerFile& answer, char const* what)
{
    if (answer.keep())
        return Common::Concat({what, " is kept in ", answer.name(), "."});
    return Common::Concat({"Another file took the name ", answer.name(), "; it is left as it is."});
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

    AnswerFile answer(temporaryFileName);
    switch (runEsxcli(esxcliCommand(request), answer))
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
        return reportGenerationFailed(out);
    case EsxcliResult::Failed:
        return reportGenerationFailed(out, kept(answer, "What esxcli wrote"));
    }

    out << "Decoding locally... ";
    // Through the descriptor esxcli wrote to, never by the name again.
    std::string text;
    if (!answer.read(text))
    {
        std::string const reason = std::strerror(errno);
        report.drop();
        writeLines(out, {"", "",
                         Common::Concat({"The answer of esxcli could not be read: ", reason, "; ", request.fileName,
                                         " was not saved."}),
                         kept(answer, "The answer of esxcli"), ""});
        return exitFailed;
    }
    switch (Base64Converter().decodeToOutput(text, report, "PK"))
    {
    case Base64Converter::DecodeResult::Saved:
        line(out, request.fileName + " saved.");
        answer.remove();
        return exitSaved;
    case Base64Converter::DecodeResult::NothingDecoded:
        writeLines(out, {"", "",
                         Common::Concat({"No report was received from the host; ", request.fileName, " was not saved."}),
                         kept(answer, "The answer of esxcli"), ""});
        return exitFailed;
    case Base64Converter::DecodeResult::UnexpectedContent:
        writeLines(out, {"", "",
                         Common::Concat({"The answer of esxcli is not a report archive; ", request.fileName,
                                         " was not saved."}),
                         kept(answer, "The answer of esxcli"), ""});
        return exitFailed;
    case Base64Converter::DecodeResult::TargetNotWritten:
        writeLines(out, {"", "",
                         Common::Concat({request.fileName, " could not be written: ", report.failure(),
                                         "; the report was not saved."}),
                         kept(answer, "The encoded report"), ""});
        return exitFailed;
    case Base64Converter::DecodeResult::FolderNotSynced:
        writeLines(out, {"", "",
                         Common::Concat({request.fileName,
                                         report.replacing() ? " was written and replaced the old one"
                                                            : " was written",
                                         ", but may not outlast a power cut: ", report.failure(), "."}),
                         kept(answer, "The encoded report"), ""});
        return exitFailed;
    }
    return exitFailed;
}
} // namespace Esx
