#include "esx/RemoteReport.h"
#include "esx/checkEnvVar.h"

#include <iostream>

int main(int argc, char** argv)
{
    std::vector<std::string> const args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return Esx::runRemoteReport(args, std::cout, checkEnvVar);
}
