#include "esx/RemoteReport.h"
#include "esx/checkEnvVar.h"

#include "common/streams/OutputStreamToConsole.h"

int main(int argc, char** argv)
{
    std::vector<std::string> const args(argv + (argc > 0 ? 1 : 0), argv + argc);
    Common::OutputStreamToConsole console;
    return Esx::runRemoteReport(args, console, checkEnvVar);
}
