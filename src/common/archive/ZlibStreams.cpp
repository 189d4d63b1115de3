#include "common/archive/ZlibStreams.h"

#include <memory>
#include <string>

#include <zlib.h>

namespace Common::Compression
{
    namespace
    {
        std::string readAll(Common::InputStream& in)
        {
            std::string text;
            in << Common::InputStream::readBuffer >> text;
            return text;
        }
    }

    bool deflate(Common::shared_ptr<Common::InputStream> in, Common::shared_ptr<Common::OutputStream> out)
    {
        if (!in || !out)
            return false;
        constexpr unsigned int chunk = 65536;
        std::unique_ptr<unsigned char[]> buffer(new unsigned char[chunk]());
        z_stream stream{};
        if (deflateInit(&stream, Z_DEFAULT_COMPRESSION) != Z_OK)
            return false;
        std::string input = readAll(*in);
        auto* next = reinterpret_cast<unsigned char*>(input.data());
        unsigned long long left = input.size();
        bool ok = true;
        int status = Z_OK;
        // Feeds the input in pieces that fit zlib's 32-bit counts, then
        // finishes; every step's output goes to out at once.
        while (ok)
        {
            if (stream.avail_in == 0 && left > 0)
            {
                unsigned int piece = left > (1u << 30) ? (1u << 30) : static_cast<unsigned int>(left);
                stream.next_in = next;
                stream.avail_in = piece;
                next += piece;
                left -= piece;
            }
            int flush = (left == 0) ? Z_FINISH : Z_NO_FLUSH;
            stream.next_out = buffer.get();
            stream.avail_out = chunk;
            status = ::deflate(&stream, flush);
            if (status == Z_STREAM_ERROR || (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR))
            {
                ok = false;
                break;
            }
            unsigned long produced = chunk - stream.avail_out;
            if (produced > 0)
                out->Accept(reinterpret_cast<char const*>(buffer.get()), produced);
            if (status == Z_STREAM_END)
                break;
        }
        if (deflateEnd(&stream) != Z_OK)
            ok = false;
        return ok && status == Z_STREAM_END;
    }

    bool inflate(Common::shared_ptr<Common::InputStream> in, Common::shared_ptr<Common::OutputStream> out)
    {
        if (!in || !out)
            return false;
        std::string input = readAll(*in);
        if (input.size() > 0xFFFFFFFFull)
            return false;
        z_stream stream{};
        if (inflateInit(&stream) != Z_OK)
            return false;
        stream.next_in = reinterpret_cast<unsigned char*>(input.data());
        stream.avail_in = static_cast<unsigned int>(input.size());
        // The output is gathered in pieces (memory in proportion to what the
        // data really holds) and passed on only once the stream has ended
        // within the limit.
        constexpr unsigned int chunk = 65536;
        std::unique_ptr<unsigned char[]> buffer(new unsigned char[chunk]);
        std::string output;
        int status = Z_OK;
        while (status == Z_OK)
        {
            stream.next_out = buffer.get();
            stream.avail_out = chunk;
            status = ::inflate(&stream, Z_NO_FLUSH);
            if (status != Z_OK && status != Z_STREAM_END)
                break;
            unsigned long produced = chunk - stream.avail_out;
            if (produced > InflateLimit - output.size())
            {
                status = Z_BUF_ERROR;
                break;
            }
            output.append(reinterpret_cast<char const*>(buffer.get()), produced);
        }
        bool ok = status == Z_STREAM_END;
        if (inflateEnd(&stream) != Z_OK)
            ok = false;
        if (ok)
            out->Accept(output.data(), output.size());
        return ok;
    }
}
