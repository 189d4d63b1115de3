/*
 * Compresses text with zlib into pieces of raw deflate data that can be kept apart and joined
 * later by plain concatenation. Accept gathers text, run compresses it and updates the piece's
 * checksums, and Take closes a piece and starts the next. A joined row becomes a complete deflate
 * stream once FinalPiece stands at its end. FiguresOf works out the size and checksums of the
 * joined text without decompressing, and InflatePieces turns a row back into text.
 */
#include "sdl/report/DeflatedPieces.h"

#include <zlib.h>

#include <algorithm>

namespace TVKSDL_PRIVATE {

namespace {

constexpr std::size_t CHUNK = 16 * 1024;
constexpr std::size_t PENDING = 64 * 1024;

// zlib's own settings for a zip member: raw deflate, a 32 KiB window.
int initDeflate(z_stream& stream)
{
    return deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
}

} // namespace

// The braces zero the stream; its null allocator pointers make zlib use its default allocators.
PieceDeflater::PieceDeflater() : m_stream(new z_stream_s{}), m_piece(std::make_shared<DeflatedPiece>())
{
    m_failed = initDeflate(*m_stream) != Z_OK;
}

PieceDeflater::~PieceDeflater()
{
    if (!m_failed)
        deflateEnd(m_stream.get());
}

void PieceDeflater::run(int flush)
{
    if (m_failed)
        return;
    auto const* bytes = reinterpret_cast<Bytef const*>(m_pending.data());
    // The checksums cover the text before compression. The casts lose nothing, as m_pending holds
    // at most 64 KiB.
    m_piece->crc = crc32(m_piece->crc, bytes, static_cast<uInt>(m_pending.size()));
    m_piece->adler = adler32(m_piece->adler, bytes, static_cast<uInt>(m_pending.size()));
    m_stream->next_in = const_cast<Bytef*>(bytes);
    m_stream->avail_in = static_cast<uInt>(m_pending.size());
    unsigned char out[CHUNK];
    // A full output buffer may mean that more is waiting, so deflate runs again with the same
    // flush until it leaves room. If the output ended exactly at the buffer's end, the extra call
    // gives Z_BUF_ERROR and no bytes, which does not count as a failure here.
    do {
        m_stream->next_out = out;
        m_stream->avail_out = static_cast<uInt>(CHUNK);
        if (deflate(m_stream.get(), flush) == Z_STREAM_ERROR) {
            m_failed = true;
            break;
        }
        m_piece->bytes.insert(m_piece->bytes.end(), out, out + (CHUNK - m_stream->avail_out));
    } while (m_stream->avail_out == 0 || m_stream->avail_in != 0);
    m_pending.clear();
}

void PieceDeflater::Accept(char const* data, unsigned long const& length)
{
    if (data == nullptr || length == 0)
        return;
    m_piece->size += length;
    // Small writes gather first: the compressor runs on whole chunks.
    for (unsigned long done = 0; done < length;) {
        // Fills the buffer up to PENDING at most: 100000 bytes into an empty buffer compress 65536
        // and leave 34464 waiting.
        std::size_t const piece = std::min<std::size_t>(length - done, PENDING - m_pending.size());
        m_pending.append(data + done, piece);
        done += piece;
        if (m_pending.size() == PENDING)
            run(Z_NO_FLUSH);
    }
}

std::shared_ptr<DeflatedPiece const> PieceDeflater::Take()
{
    // A piece without text is not flushed, so it holds no bytes and adds nothing to a row.
    if (m_piece->size != 0) {
        // A full flush ends the piece's blocks on a byte boundary and keeps
        // the next piece from referring back into this one.
        run(Z_FULL_FLUSH);
    }
    m_piece->bytes.shrink_to_fit();
    std::shared_ptr<DeflatedPiece const> taken = std::move(m_piece);
    // The move left m_piece null, and the next Accept writes through it.
    m_piece = std::make_shared<DeflatedPiece>();
    return taken;
}

std::shared_ptr<DeflatedPiece const> FinalPiece()
{
    // An empty block with the final bit, in fixed codes: 03 00.
    static std::shared_ptr<DeflatedPiece const> const last = [] {
        auto piece = std::make_shared<DeflatedPiece>();
        piece->bytes = {0x03, 0x00};
        return piece;
    }();
    return last;
}

JoinedFigures FiguresOf(DeflatedPieces const& pieces)
{
    JoinedFigures figures;
    for (auto const& piece : pieces) {
        auto const length = static_cast<z_off_t>(piece->size);
        // Combining needs the length of the text behind the second checksum, not of its compressed
        // bytes, and takes the pieces in the order they are joined.
        figures.crc = crc32_combine(figures.crc, piece->crc, length);
        figures.adler = adler32_combine(figures.adler, piece->adler, length);
        figures.size += piece->size;
    }
    return figures;
}

bool InflatePieces(DeflatedPieces const& pieces, Common::OutputStream& out)
{
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return false;
    std::vector<unsigned char> buffer(CHUNK);
    bool ok = true;
    bool ended = false;
    // One inflate state runs across the pieces, since together they form one stream. Pieces behind
    // the final block are not read.
    for (auto const& piece : pieces) {
        if (ended || !ok)
            break;
        stream.next_in = const_cast<Bytef*>(piece->bytes.data());
        stream.avail_in = static_cast<uInt>(piece->bytes.size());
        do {
            stream.next_out = buffer.data();
            stream.avail_out = static_cast<uInt>(buffer.size());
            // Z_BUF_ERROR means only that no progress was possible, as with an empty piece or
            // after output that filled the buffer exactly.
            int const result = inflate(&stream, Z_NO_FLUSH);
            unsigned long const got = static_cast<unsigned long>(buffer.size() - stream.avail_out);
            if (got != 0)
                out.Accept(reinterpret_cast<char const*>(buffer.data()), got);
            if (result == Z_STREAM_END) {
                ended = true;
                break;
            }
            if (result == Z_BUF_ERROR)
                break; // nothing more to do with this piece
            ok = result == Z_OK;
        } while (ok && (stream.avail_in != 0 || stream.avail_out == 0));
        // Input left over before the stream's end is a failure. Text already passed to `out` stays
        // there in that case.
        ok = ok && (ended || stream.avail_in == 0);
    }
    inflateEnd(&stream);
    return ok;
}

} // namespace TVKSDL_PRIVATE
