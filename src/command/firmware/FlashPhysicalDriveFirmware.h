#pragma once

#include <cstdint>

#include "command/scsi/SCSIWriteBuffer.h"

// Firmware download to a SAS or tape drive with WRITE BUFFER; the flash
// type is the WRITE BUFFER mode. Modes 04h, 05h and 0Fh send the whole
// image (0Fh normally none) once at offset 0; modes 01h, 06h, 07h and 0Eh
// send it in chunks with offsets. The image is the caller's, not owned.
//
// operator() sends the whole image and its status is that of the last piece
// sent. sendCommand is true only when the whole image went out: the first
// failed piece ends the download; any other mode, a chunk size of 0 for a
// chunked mode, or a missing image is refused unsent.
class FlashPhysicalDriveFirmware : public SCSIWriteBuffer {
public:
    enum EnFlashType : std::uint32_t {
        VENDOR_SPECIFIC = 0x01,
        DOWNLOAD_AND_ACTIVATE = 0x04,
        DOWNLOAD_SAVE_AND_ACTIVATE = 0x05,
        DOWNLOAD_OFFSETS_AND_ACTIVATE = 0x06,
        DOWNLOAD_OFFSETS_SAVE_AND_ACTIVATE = 0x07,
        DOWNLOAD_OFFSETS_SAVE_AND_DEFER = 0x0E,
        ACTIVATE_DEFERRED = 0x0F,
    };

    FlashPhysicalDriveFirmware(EnFlashType const& mode, std::uint8_t* image, std::uint32_t const& length,
                               std::uint32_t const& chunk, std::uint8_t bufferId);

    bool sendCommand(SCSIDevice& device) override;

private:
    EnFlashType m_mode;
    std::uint8_t* m_image;
    std::uint32_t m_length;
    std::uint32_t m_chunk;
};
