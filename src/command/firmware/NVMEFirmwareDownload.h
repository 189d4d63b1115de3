#pragma once

#include <cstdint>

#include "command/nvme/NVMECommand.h"

// Firmware Image Download (11h) of a caller's image, not owned, in pieces
// of at most `chunkDwords` dwords: each piece carries its dword count less
// one in CDW10 and its dword offset in CDW11. True when every piece was
// accepted (an empty image sends nothing); the first refused piece ends the
// download with false, the pieces before it staying on the drive. A chunk
// length of 0 with a non-empty image is refused unsent.
class NVMEFirmwareDownload : public NVMECommand {
public:
    NVMEFirmwareDownload(std::uint8_t* image, std::uint32_t imageDwords, std::uint32_t chunkDwords)
        : m_image(image), m_imageDwords(imageDwords), m_chunkDwords(chunkDwords)
    {
    }

    bool sendCommand(NVMEDevice& device) override;

private:
    std::uint8_t* m_image;
    std::uint32_t m_imageDwords;
    std::uint32_t m_chunkDwords;
};
