#pragma once

// What a target received of a firmware download: each piece's mode, offset
// and length, in the order sent.

#include <cstdint>
#include <vector>

#include "sim/targets/FirmwareImage.h"

struct Piece {
    std::uint8_t mode;
    std::uint32_t offset;
    std::uint32_t length;
    bool operator==(const Piece&) const = default;
};

inline std::vector<Piece> Pieces(const Sim::FirmwareImage& image)
{
    std::vector<Piece> pieces;
    for (const Sim::FirmwarePiece& piece : image.Pieces()) {
        pieces.push_back({piece.mode, piece.offset, piece.length});
    }
    return pieces;
}
