#include "sdl/commandline/CommandLineTables.h"

namespace TVDIAGCLI_PRIVATE {

bool bVerbose = false;
bool bDumpTextReport = false;
// Constant-initialized all the same (the default constructor is constexpr);
// not marked constinit, which clang rejects with this standard library.
std::string reportFileName;
std::string slotNumber;

constinit TVKCOMMON::Command const ValidCommands[] = {
    {"kvr", "", "v|f|txt|slot", ""},
    {"ssd", "", "v|f|txt|slot", ""},
    {"val", "f", "v", ""},
    {"eventlog", "", "v|slot", ""},
    {"ctrlinfo", "", "v|slot", ""},
    {"logs", "f", "v|slot", ""},
    {"", "f", "v", ""},
};
std::size_t const ValidCommandCount = sizeof ValidCommands / sizeof ValidCommands[0];

constinit TVKCOMMON::ToggleParameter const ValidToggleParameters[] = {
    {"v", &bVerbose},
    {"txt", &bDumpTextReport},
};
std::size_t const ValidToggleParameterCount = sizeof ValidToggleParameters / sizeof ValidToggleParameters[0];

constinit TVKCOMMON::StringParameter const ValidStringParameters[] = {
    {"f", &reportFileName},
    {"slot", &slotNumber},
};
std::size_t const ValidStringParameterCount = sizeof ValidStringParameters / sizeof ValidStringParameters[0];

} // namespace TVDIAGCLI_PRIVATE
