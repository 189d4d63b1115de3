#pragma once

#include <cstdint>

#include "command/scsi/SCSIWriteBuffer.h"
#include "common/threads/ProcessMutex.h"

// Firmware download to an enclosure processor with WRITE BUFFER (the mode
// byte is the low byte of the flash type). The image is the caller's, not
// owned.
//
// - 05h and 0Fh: the whole image (0Fh normally none) in one command.
// - 01h, 07h and 0Eh: raw chunks with offsets. Each chunk is sent holding
//   the process-wide flash mutex (so parallel downloads interleave one
//   chunk at a time) and each whole chunk is followed by a 50 ms pause.
// - 107h and 10Eh: modes 07h and 0Eh with the image read as Motorola
//   S-record text, sent in pieces of whole records of about 11 KiB, each at
//   its own offset in the text, without the mutex or pauses.
//
// Every command is repeated while the device answers UNIT ATTENTION (at
// most 10 times more) or TASK SET FULL (after 50 ms, at most 12000 times
// more). A command that still fails ends the download and leaves its
// status, sense data and additional status readable.
//
// sendCommand is true only when the whole image went out. A failed command
// makes it false. Text that is not S-record text, or a record that runs past
// the end of the image, is refused: the piece being gathered is not sent.
// An unknown flash type, a chunk size of 0 or a missing image are refused
// unsent.
class FlashSESFirmware : public SCSIWriteBuffer {
public:
    enum EnFlashType : std::uint32_t {
        VENDOR_SPECIFIC = 0x01,
        DOWNLOAD_SAVE_AND_ACTIVATE = 0x05,
        DOWNLOAD_OFFSETS_SAVE_AND_ACTIVATE = 0x07,
        DOWNLOAD_OFFSETS_SAVE_AND_DEFER = 0x0E,
        ACTIVATE_DEFERRED = 0x0F,
        SRECORD_OFFSETS_SAVE_AND_ACTIVATE = 0x107,
        SRECORD_OFFSETS_SAVE_AND_DEFER = 0x10E,
    };

    static constexpr std::uint32_t CHUNK_PAUSE_MILLISECONDS = 50;
    static constexpr std::uint32_t QUEUE_FULL_PAUSE_MILLISECONDS = 50;
    static constexpr unsigned MAX_UNIT_ATTENTION_RETRIES = 10;
    static constexpr unsigned MAX_QUEUE_FULL_RETRIES = 12000;
    // A S-record piece is closed once it holds more than this many bytes.
    static constexpr std::uint32_t SRECORD_PIECE_BYTES = 11263;

    FlashSESFirmware(EnFlashType const& mode, std::uint8_t* image, std::uint32_t const& length,
                     std::uint32_t const& chunk, std::uint8_t const& bufferId);

    bool sendCommand(SCSIDevice& device) override;

    // One command as set up, with the retry rule. True on success; otherwise
    // the additional status is the information field of the fixed-format
    // sense data (bytes 3-6, big-endian).
    bool trySendCommand(SCSIDevice& device);

    // The additional status of the last failed command; 0 when none failed.
    std::uint32_t addtionalStatus() const { return m_additionalStatus; }

    static void lock() { flashMutex.Lock(); }
    static void unlock() { flashMutex.Unlock(); }

    static Common::Synchronization::ProcessMutex flashMutex;

private:
    bool SendRawChunks(SCSIDevice& device);
    bool SendSRecords(SCSIDevice& device);
    // One piece sent holding the flash mutex.
    bool SendLocked(SCSIDevice& device);

    EnFlashType m_mode;
    std::uint8_t* m_image;
    std::uint32_t m_length;
    std::uint32_t m_chunk;
    std::uint32_t m_additionalStatus = 0;
};
