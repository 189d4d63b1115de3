#pragma once

// Output kept deflated in pieces that can be joined in any order: each piece
// is raw deflate data ending on a byte boundary after a full flush (its
// blocks never refer back past its start), so pieces laid one after another
// form one deflate stream, which the final piece ends. Each piece knows the
// length, CRC-32 and Adler-32 of its text, so the joined text's figures come
// without reading it again.

#include <memory>
#include <string>
#include <vector>

#include "common/streams/OutputStream.h"

struct z_stream_s;

namespace TVKSDL_PRIVATE {

struct DeflatedPiece {
    std::vector<unsigned char> bytes{};
    unsigned long long size = 0;  // of the text
    unsigned long crc = 0;        // CRC-32 of the text
    unsigned long adler = 1;      // Adler-32 of the text
    std::vector<unsigned long long> marks{};  // offsets in the text the writer marked
};

using DeflatedPieces = std::vector<std::shared_ptr<DeflatedPiece const>>;

// Deflates what is written (zlib's default level) into one piece at a time;
// Take ends the piece. One compressor serves every piece.
class PieceDeflater : public Common::OutputStream {
public:
    PieceDeflater();
    PieceDeflater(PieceDeflater const&) = delete;
    PieceDeflater& operator=(PieceDeflater const&) = delete;
    ~PieceDeflater() override;

    void Accept(char const* data, unsigned long const& length) override;
    // Marks the current offset of the piece's text.
    void Mark() { m_piece->marks.push_back(m_piece->size); }
    // The piece written since the last Take (possibly empty text); false
    // from failed() when the compressor failed.
    std::shared_ptr<DeflatedPiece const> Take();
    bool failed() const { return m_failed; }

private:
    void run(int flush);

    std::unique_ptr<z_stream_s> m_stream;
    std::shared_ptr<DeflatedPiece> m_piece;
    std::string m_pending;
    bool m_failed = false;
};

// The piece that ends a joined stream (an empty final block).
std::shared_ptr<DeflatedPiece const> FinalPiece();

// The joined text's length, CRC-32 and Adler-32.
struct JoinedFigures {
    unsigned long long size = 0;
    unsigned long crc = 0;
    unsigned long adler = 1;
};
JoinedFigures FiguresOf(DeflatedPieces const& pieces);

// Writes the text of the pieces, in order, to `out`; false when a piece
// does not inflate.
bool InflatePieces(DeflatedPieces const& pieces, Common::OutputStream& out);

} // namespace TVKSDL_PRIVATE
