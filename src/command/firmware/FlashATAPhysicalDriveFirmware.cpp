#include "command/firmware/FlashATAPhysicalDriveFirmware.h"

#include "command/firmware/FirmwareChunks.h"

FlashATAPhysicalDriveFirmware::FlashATAPhysicalDriveFirmware(std::uint8_t* image, std::uint32_t const& length,
                                                             std::uint32_t const& chunk)
    : FlashATAPhysicalDriveFirmware(DOWNLOAD_OFFSETS_SAVE_IMMEDIATE, image, length, chunk)
{
}

FlashATAPhysicalDriveFirmware::FlashATAPhysicalDriveFirmware(EnFlashType const& type, std::uint8_t* image,
                                                             std::uint32_t const& length,
                                                             std::uint32_t const& chunk)
    : SCSIATADownloadMicrocode(static_cast<std::uint8_t>(type), image, length),
      m_type(type),
      m_image(image),
      m_length(length),
      m_chunk(chunk)
{
}

bool FlashATAPhysicalDriveFirmware::sendCommand(SCSIDevice& device)
{
    switch (m_type) {
    case DOWNLOAD_SAVE_IMMEDIATE:
    case ACTIVATE:
        return SCSIATADownloadMicrocode::sendCommand(device);
    case DOWNLOAD_OFFSETS_SAVE_IMMEDIATE:
    case DOWNLOAD_OFFSETS_SAVE_FUTURE:
        // Offsets travel in whole blocks: a chunk of part blocks would
        // misplace every piece after the first.
        if (m_chunk == 0 || m_chunk % BLOCK_BYTES != 0 || (m_image == nullptr && m_length != 0))
            return RefuseRequest();
        return SendImageInChunks(
            m_image, m_length, m_chunk,
            [this](std::uint8_t* data, std::uint32_t length, std::uint32_t offset) {
                setIOBuffer(data, length, offset);
            },
            [this, &device] { return SCSIATADownloadMicrocode::sendCommand(device); });
    }
    return RefuseRequest();
}
