#include "esx/checkEnvVar.h"

#include <cstdlib>

bool checkEnvVar(char const* name)
{
    return std::getenv(name) != nullptr;
}
