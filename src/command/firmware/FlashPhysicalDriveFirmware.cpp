#include "command/firmware/FlashPhysicalDriveFirmware.h"

#include "command/firmware/FirmwareChunks.h"

FlashPhysicalDriveFirmware::FlashPhysicalDriveFirmware(EnFlashType const& mode, std::uint8_t* image,
                                                       std::uint32_t const& length, std::uint32_t const& chunk,
                                                       std::uint8_t bufferId)
    : SCSIWriteBuffer(static_cast<std::uint8_t>(mode), image, length, bufferId),
      m_mode(mode),
      m_image(image),
      m_length(length),
      m_chunk(chunk)
{
}

bool FlashPhysicalDriveFirmware::sendCommand(SCSIDevice& device)
{
    switch (m_mode) {
    case DOWNLOAD_AND_ACTIVATE:
    case DOWNLOAD_SAVE_AND_ACTIVATE:
    case ACTIVATE_DEFERRED:
        return SCSIWriteBuffer::sendCommand(device);
    case VENDOR_SPECIFIC:
    case DOWNLOAD_OFFSETS_AND_ACTIVATE:
    case DOWNLOAD_OFFSETS_SAVE_AND_ACTIVATE:
    case DOWNLOAD_OFFSETS_SAVE_AND_DEFER:
        if (m_chunk == 0 || (m_image == nullptr && m_length != 0))
            return RefuseRequest();
        return SendImageInChunks(
            m_image, m_length, m_chunk,
            [this](std::uint8_t* data, std::uint32_t length, std::uint32_t offset) {
                setIOBuffer(data, length, offset);
            },
            [this, &device] { return SCSIWriteBuffer::sendCommand(device); });
    }
    return RefuseRequest();
}
