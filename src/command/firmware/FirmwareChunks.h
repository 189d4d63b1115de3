#pragma once

#include <cstdint>

// Sends an image in pieces: whole chunks of `chunk` bytes at their offsets,
// then the shorter tail when one remains. `setPiece(data, length, offset)`
// sets a piece up and `sendPiece()` sends it; the first piece that fails
// ends the download with false. The caller makes sure `chunk` is not 0.
template <class SetPiece, class SendPiece>
bool SendImageInChunks(std::uint8_t* image, std::uint32_t length, std::uint32_t chunk, SetPiece setPiece,
                       SendPiece sendPiece)
{
    std::uint32_t offset = 0;
    while (chunk <= length - offset) {
        setPiece(image + offset, chunk, offset);
        if (!sendPiece())
            return false;
        offset += chunk;
    }
    if (offset == length)
        return true;
    std::uint32_t const tail = length - offset;
    setPiece(image + offset, tail, offset);
    return sendPiece();
}
