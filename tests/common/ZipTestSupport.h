#pragma once

#include <string>

#include <ioapi.h>

#include "common/archive/ZipInMemoryFile.h"

// Replaces the image's content with the given bytes through its own file
// callbacks, as the zip library would write them.
inline bool loadImage(Common::Compression::_ZipInMemoryFile& image, std::string const& bytes)
{
    zlib_filefunc_def* table = image;
    void* stream = table->zopen_file(table->opaque, "", ZLIB_FILEFUNC_MODE_CREATE | ZLIB_FILEFUNC_MODE_WRITE);
    if (stream == nullptr)
        return false;
    bool ok = bytes.empty() || table->zwrite_file(table->opaque, stream, bytes.data(), bytes.size()) == bytes.size();
    table->zclose_file(table->opaque, stream);
    return ok;
}
