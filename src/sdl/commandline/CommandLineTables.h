#pragma once

// The command line of dravix: its commands, toggles and string options, and
// the variables the parser writes. The tables are constant data (no
// start-up code runs to build them); the variables start false and empty.

#include <cstddef>
#include <string>

#include "sdl/commandline/CommandLineParser.h"

namespace TVDIAGCLI_PRIVATE {

// -v: report progress; -txt: write the text report.
extern bool bVerbose;
extern bool bDumpTextReport;
// -f <file>: the output or input file; -slot <n>: the controller's slot.
extern std::string reportFileName;
extern std::string slotNumber;

// kvr, ssd, val, eventlog, ctrlinfo, logs and the unnamed command (options
// alone), in that order. No two named commands go together.
extern TVKCOMMON::Command const ValidCommands[];
extern std::size_t const ValidCommandCount;
// v, txt.
extern TVKCOMMON::ToggleParameter const ValidToggleParameters[];
extern std::size_t const ValidToggleParameterCount;
// f, slot.
extern TVKCOMMON::StringParameter const ValidStringParameters[];
extern std::size_t const ValidStringParameterCount;

} // namespace TVDIAGCLI_PRIVATE
