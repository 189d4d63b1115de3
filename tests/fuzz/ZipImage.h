// An in-memory zip image filled with given bytes, for the harnesses that read
// archives back.
#pragma once

#include <ioapi.h>

#include <string>

#include "common/archive/ZipInMemoryFile.h"

namespace Fuzz {

// The image holds exactly `bytes`, written through its own callbacks as the
// zip library would.
inline bool LoadZipImage(Common::Compression::_ZipInMemoryFile& image, const std::string& bytes)
{
    zlib_filefunc_def* table = image;
    void* stream = table->zopen_file(table->opaque, "", ZLIB_FILEFUNC_MODE_CREATE | ZLIB_FILEFUNC_MODE_WRITE);
    if (stream == nullptr) {
        return false;
    }
    const bool written =
        bytes.empty() || table->zwrite_file(table->opaque, stream, bytes.data(), bytes.size()) == bytes.size();
    table->zclose_file(table->opaque, stream);
    return written;
}

}  // namespace Fuzz
