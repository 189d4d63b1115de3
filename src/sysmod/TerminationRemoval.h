#pragma once

// The real platform's removal of one file when a terminating signal ends
// the program (Platform::RemoveOnTermination).

#include <string>

namespace Core {
namespace SysMod {

// Names the file that SIGINT, SIGTERM, SIGHUP and SIGQUIT remove before
// they end the program; empty: none. The handler is installed by the first
// call for each of those signals then at its default, once.
void RemoveFileOnTermination(const std::string& path);

}  // namespace SysMod
}  // namespace Core
