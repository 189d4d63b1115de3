#pragma once

// The foundation's output files (common/streams/OutputFile.h) reach the
// user's files on disk through these calls: the user's own files of the
// platform in use. Installed with the platform itself (Platform.cpp), from
// before main on.

#include "common/streams/OutputFileCalls.h"

namespace Core {
namespace SysMod {

Common::OutputFileCalls const& UserOutputFiles();

}  // namespace SysMod
}  // namespace Core
