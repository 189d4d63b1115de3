#pragma once

#include <string>

namespace Common {

// The fixed module name "application.exe", whatever the program file is
// called; default file names are formed from it (".log", ".xml").
std::string moduleName();

} // namespace Common
