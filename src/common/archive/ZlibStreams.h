// Whole-stream zlib compression (zlib format, with its header and trailer)
// between an input and an output stream.
#pragma once

#include "common/containers/SharedPtr.h"
#include "common/streams/InputStream.h"
#include "common/streams/OutputStream.h"

namespace Common::Compression
{
    // Compresses all of in (zlib format, default level) into out. True when
    // the stream was completed; on a failure nothing further is written.
    bool deflate(Common::shared_ptr<Common::InputStream> in, Common::shared_ptr<Common::OutputStream> out);
    // Decompresses all of in (zlib format) into out. Data that does not end
    // as one zlib stream, or expands past InflateLimit bytes, fails and
    // writes nothing.
    bool inflate(Common::shared_ptr<Common::InputStream> in, Common::shared_ptr<Common::OutputStream> out);
    constexpr unsigned long InflateLimit = 8ul * 1024 * 1024;
}
