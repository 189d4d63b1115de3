#include "cli/FrontEnd.h"

int main(int argc, char** argv)
{
    return TVDIAGCLI_PRIVATE::RunFrontEnd(argc, argv);
}
