// Zip archives and checksums: the writer over minizip (in memory or a
// file, in the layout of ZipLayout.h), the lenient reader by member name,
// Adler-32 checksums and whole-stream zlib compression. The check of an
// archive against the writer's layout is ZipArchiveCheck.h.
#pragma once

#include "common/archive/Checksum.h"
#include "common/archive/ZipInMemoryFile.h"
#include "common/archive/ZipReader.h"
#include "common/archive/ZipWriter.h"
#include "common/archive/ZlibStreams.h"
