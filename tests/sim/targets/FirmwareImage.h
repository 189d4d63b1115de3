#pragma once

// What a simulated target received through WRITE BUFFER or ATA DOWNLOAD
// MICROCODE: each piece as it arrived (mode or subcommand, buffer ID,
// offset and length in bytes) and the image assembled at the offsets, so a
// test can assert both the chunking and the result.

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Sim {

struct FirmwarePiece {
    std::uint8_t mode = 0;
    std::uint8_t bufferId = 0;
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
};

class FirmwareImage {
public:
    void Write(std::uint8_t mode, std::uint8_t bufferId, std::uint32_t offset, const std::vector<std::uint8_t>& data)
    {
        m_pieces.push_back({mode, bufferId, offset, static_cast<std::uint32_t>(data.size())});
        if (m_image.size() < offset + data.size()) {
            m_image.resize(offset + data.size(), 0);
        }
        std::copy(data.begin(), data.end(), m_image.begin() + offset);
    }

    const std::vector<FirmwarePiece>& Pieces() const { return m_pieces; }
    const std::vector<std::uint8_t>& Image() const { return m_image; }

private:
    std::vector<FirmwarePiece> m_pieces;
    std::vector<std::uint8_t> m_image;
};

}  // namespace Sim
