/*
 * Supplies a constant name, without asking the system for the program's own.
 */
#include "common/streams/ModuleName.h"

namespace Common {

std::string moduleName()
{
    return "application.exe";
}

} // namespace Common
