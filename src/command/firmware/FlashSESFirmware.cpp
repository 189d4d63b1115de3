#include "command/firmware/FlashSESFirmware.h"

#include <string>

#include "command/firmware/FirmwareChunks.h"
#include "command/scsi/BigEndianFields.h"
#include "command/scsi/SenseData.h"
#include "common/streams/DebugLogger.h"
#include "common/text/Conversion.h"
#include "sysmod/Platform.h"

Common::Synchronization::ProcessMutex FlashSESFirmware::flashMutex;

namespace {

constexpr std::uint8_t UNIT_ATTENTION = 0x06;
constexpr std::uint8_t TASK_SET_FULL = 0x28;

bool IsLineEnd(std::uint8_t c)
{
    return c == '\r' || c == '\n';
}

}  // namespace

FlashSESFirmware::FlashSESFirmware(EnFlashType const& mode, std::uint8_t* image, std::uint32_t const& length,
                                   std::uint32_t const& chunk, std::uint8_t const& bufferId)
    : SCSIWriteBuffer(static_cast<std::uint8_t>(mode), image, length, bufferId),
      m_mode(mode),
      m_image(image),
      m_length(length),
      m_chunk(chunk)
{
}

bool FlashSESFirmware::sendCommand(SCSIDevice& device)
{
    switch (m_mode) {
    case DOWNLOAD_SAVE_AND_ACTIVATE:
    case ACTIVATE_DEFERRED:
        return trySendCommand(device);
    case VENDOR_SPECIFIC:
    case DOWNLOAD_OFFSETS_SAVE_AND_ACTIVATE:
    case DOWNLOAD_OFFSETS_SAVE_AND_DEFER:
        if (m_chunk == 0 || (m_image == nullptr && m_length != 0))
            return RefuseRequest();
        return SendRawChunks(device);
    case SRECORD_OFFSETS_SAVE_AND_ACTIVATE:
    case SRECORD_OFFSETS_SAVE_AND_DEFER:
        if (m_image == nullptr && m_length != 0)
            return RefuseRequest();
        return SendSRecords(device);
    }
    return RefuseRequest();
}

bool FlashSESFirmware::trySendCommand(SCSIDevice& device)
{
    unsigned unitAttentions = 0;
    unsigned queueFulls = 0;
    for (;;) {
        if (SCSIWriteBuffer::sendCommand(device))
            return true;
        // The sense buffer was cleared before this send, so only this
        // answer's sense is read.
        std::uint32_t const senseLength = m_request.sense == nullptr ? 0 : m_request.senseLength;
        SenseFields const sense = DecodeSenseData(m_request.sense, senseLength);
        if (m_request.lowLevelStatus == 0 && sense.senseKey == UNIT_ATTENTION) {
            ++unitAttentions;
            Common::DebugLogger::LogCommand("Unit Attention %d Retrying Command\n", unitAttentions);
            if (unitAttentions > MAX_UNIT_ATTENTION_RETRIES)
                break;
        } else if (m_request.lowLevelStatus == 0 && m_request.scsiStatus == TASK_SET_FULL) {
            ++queueFulls;
            Common::DebugLogger::LogCommand("Queue Full %d Retrying Command\n", queueFulls);
            if (queueFulls > MAX_QUEUE_FULL_RETRIES)
                break;
            Core::SysMod::Platform::Current().Sleep(QUEUE_FULL_PAUSE_MILLISECONDS);
        } else {
            break;
        }
    }
    m_additionalStatus = (m_request.sense != nullptr && m_request.senseLength >= 7)
                             ? BigEndianFields::Get32(m_request.sense + 3)
                             : 0;
    return false;
}

bool FlashSESFirmware::SendLocked(SCSIDevice& device)
{
    lock();
    bool const result = trySendCommand(device);
    unlock();
    return result;
}

bool FlashSESFirmware::SendRawChunks(SCSIDevice& device)
{
    // Only a whole chunk is followed by the pause; the shorter tail is not.
    bool wholeChunk = false;
    return SendImageInChunks(
        m_image, m_length, m_chunk,
        [this, &wholeChunk](std::uint8_t* data, std::uint32_t length, std::uint32_t offset) {
            wholeChunk = length == m_chunk;
            setIOBuffer(data, length, offset);
        },
        [this, &device, &wholeChunk] {
            bool const sent = SendLocked(device);
            if (wholeChunk)
                Core::SysMod::Platform::Current().Sleep(CHUNK_PAUSE_MILLISECONDS);
            return sent;
        });
}

bool FlashSESFirmware::SendSRecords(SCSIDevice& device)
{
    std::uint8_t const* const text = m_image;
    std::uint32_t const length = m_length;
    std::uint32_t position = 0;
    for (int skipped = 0; skipped < 2 && position < length && IsLineEnd(text[position]); ++skipped)
        ++position;

    while (position < length) {
        std::uint32_t const start = position;
        do {
            // A record: "S", its type, two hexadecimal digits of byte count,
            // then 2 x count characters; one or two line-end characters
            // that follow belong to it.
            if (text[position] != 'S' || length - position < 4 ||
                Conversion::hexDigitValue(static_cast<char>(text[position + 2])) < 0 ||
                Conversion::hexDigitValue(static_cast<char>(text[position + 3])) < 0)
                return RefuseRequest();
            std::string const digits(reinterpret_cast<char const*>(text + position + 2), 2);
            std::uint32_t const recordLength = 2u * Conversion::hexStringToByte(digits) + 4u;
            if (recordLength > length - position)
                return RefuseRequest();
            position += recordLength;
            for (int ends = 0; ends < 2 && position < length && IsLineEnd(text[position]); ++ends)
                ++position;
        } while (position < length && position - start <= SRECORD_PIECE_BYTES);

        std::uint32_t const pieceLength = position - start;
        setIOBuffer(m_image + start, pieceLength, start);
        if (!trySendCommand(device))
            return false;
    }
    return true;
}
