#pragma once

// The foundation's archive reader reaches archives on disk through these
// functions: the user's own files of the platform in use. Installed with
// the platform itself (Platform.cpp), from before main on.

#include "common/archive/ArchiveFiles.h"

namespace Core {
namespace SysMod {

Common::Compression::ArchiveFileFunctions const& UserArchiveFiles();

}  // namespace SysMod
}  // namespace Core
