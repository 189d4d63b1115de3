#pragma once

#include <cstdint>
#include <memory>

#include "command/scsi/ScsiCommand.h"

// The controller's self-describing vendor buffer, read with READ BUFFER
// mode 05h. The buffer states its own total size (bytes 8-11), so it is
// read once with 1024 bytes and then again with the size it states until
// the size read equals the size asked for. A size below 12 or above the
// 24-bit CDB field, or one that has not settled after MAX_READS reads, is
// rejected. When bytes 4-7 hold the signature A5h A5h 5Ah 5Ah the buffer's
// 32-bit words are big-endian and are put into host order.
class ReadSOB : public ScsiCommand {
public:
    static constexpr std::uint32_t FIRST_READ_BYTES = 1024;
    static constexpr std::uint32_t MIN_BYTES = 12;
    static constexpr std::uint32_t MAX_BYTES = 0xFFFFFF;
    static constexpr unsigned MAX_READS = 16;

    // Reads the whole buffer; true with pBuffer() holding it, false with
    // pBuffer() null.
    bool sendCommand(SCSIDevice& device) override;
    // One read of `length` bytes (low 24 bits) into `buffer`, converted when
    // it carries the signature.
    bool sendCommand(SCSIDevice& device, unsigned char* buffer, unsigned int const& length);

    // The buffer of the last successful read; null before one or after a
    // failed read. Its size is bufferSize().
    unsigned char* pBuffer() const { return m_buffer.get(); }
    std::uint32_t bufferSize() const { return m_size; }

private:
    void Release();

    std::unique_ptr<unsigned char[]> m_buffer;
    std::uint32_t m_size = 0;
};
