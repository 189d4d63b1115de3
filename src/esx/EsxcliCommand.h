#pragma once

#include "esx/AnswerFile.h"
#include "esx/ReportRequest.h"

#include <optional>
#include <string>
#include <vector>

namespace Esx
{
// Name of the file, in the working directory, that receives esxcli's answer.
inline constexpr char temporaryFileName[] = "KVRReportESXi.enc";

// How esxcli is to be started for one request.
struct EsxcliCommand
{
    // The argument vector: "esxcli", the pass-through arguments, then
    // "tvkcli", "cmd", "-q" and the report command.
    std::vector<std::string> arguments;
    // The request's password, handed to esxcli as VI_PASSWORD in its
    // environment so that it never shows on a command line.
    std::optional<std::string> password;
};

EsxcliCommand esxcliCommand(ReportRequest const& request);

enum class EsxcliResult
{
    Succeeded,          // esxcli ran and exited with status 0
    OutputFileRefused,  // the answer file could not be created safely; esxcli not started
    NotStarted,         // esxcli could not be started (not found through PATH, not executable)
    Failed              // esxcli ended with a non-zero status or by a signal
};

// Starts esxcli (found through PATH, no shell) with the tool's environment
// plus VI_PASSWORD when the command carries one, its standard output into
// the answer file, and waits for it. While it runs, a signal that ends the
// program ends esxcli first (common/streams/TerminationRemoval.h). When
// esxcli cannot be started, the answer file is removed again.
EsxcliResult runEsxcli(EsxcliCommand const& command, AnswerFile& answer);
} // namespace Esx
