#pragma once

#include <cstdint>

#include "command/firmware/SCSIATADownloadMicrocode.h"

// Firmware download to a SATA drive with ATA DOWNLOAD MICROCODE; the flash
// type is the subcommand. 07h and 0Fh send the whole image (0Fh normally
// none) once at offset 0; 03h and 0Eh send it in chunks with offsets. The
// image is the caller's, not owned.
//
// operator() sends the whole image and its status is that of the last piece
// sent. sendCommand is true only when the whole image went out: the first
// failed piece ends the download; any other type, a chunk size that is 0 or
// not a whole number of 512-byte blocks for a chunked type, or a missing
// image is refused unsent.
class FlashATAPhysicalDriveFirmware : public SCSIATADownloadMicrocode {
public:
    enum EnFlashType : std::uint32_t {
        DOWNLOAD_OFFSETS_SAVE_IMMEDIATE = 0x03,
        DOWNLOAD_SAVE_IMMEDIATE = 0x07,
        DOWNLOAD_OFFSETS_SAVE_FUTURE = 0x0E,
        ACTIVATE = 0x0F,
    };

    // Type 03h.
    FlashATAPhysicalDriveFirmware(std::uint8_t* image, std::uint32_t const& length, std::uint32_t const& chunk);
    FlashATAPhysicalDriveFirmware(EnFlashType const& type, std::uint8_t* image, std::uint32_t const& length,
                                  std::uint32_t const& chunk);

    bool sendCommand(SCSIDevice& device) override;

private:
    EnFlashType m_type;
    std::uint8_t* m_image;
    std::uint32_t m_length;
    std::uint32_t m_chunk;
};
