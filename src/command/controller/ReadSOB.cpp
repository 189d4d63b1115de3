#include "command/controller/ReadSOB.h"

#include <algorithm>
#include <cstring>

#include "command/scsi/BigEndianFields.h"

namespace SysCommand = Interface::SysMod::Command;

namespace {

constexpr std::uint8_t SIGNATURE[4] = {0xA5, 0xA5, 0x5A, 0x5A};

std::uint32_t StatedSize(unsigned char const* buffer)
{
    std::uint32_t size;
    std::memcpy(&size, buffer + 8, sizeof size);
    return size;
}

}  // namespace

bool ReadSOB::sendCommand(SCSIDevice& device, unsigned char* buffer, unsigned int const& length)
{
    std::uint32_t const bytes = length & 0xFFFFFF;
    std::uint8_t cdb[10] = {0x3C, 0x05};
    BigEndianFields::Put24(cdb + 6, bytes);
    if (!SendCdb(device, cdb, sizeof cdb, SysCommand::TRANSFER_TYPE_IN, buffer, bytes))
        return false;
    if (bytes >= 8 && std::memcmp(buffer + 4, SIGNATURE, sizeof SIGNATURE) == 0) {
        std::uint32_t const first = BigEndianFields::Get32(buffer);
        std::uint32_t const words = (first == 0 || first == 1) ? bytes / 4 : std::min<std::uint32_t>(256, bytes / 4);
        for (std::uint32_t i = 0; i < words; ++i)
            BigEndianFields::ToHostOrder<std::uint32_t>(buffer + 4 * i);
    }
    return true;
}

bool ReadSOB::sendCommand(SCSIDevice& device)
{
    Release();
    std::uint32_t asked = FIRST_READ_BYTES;
    auto buffer = std::make_unique<unsigned char[]>(asked);
    if (!sendCommand(device, buffer.get(), asked))
        return false;
    for (unsigned reads = 1; reads < MAX_READS; ++reads) {
        std::uint32_t const size = StatedSize(buffer.get());
        if (size < MIN_BYTES || size > MAX_BYTES)
            return RejectAnswer();
        buffer.reset();
        asked = size;
        buffer = std::make_unique<unsigned char[]>(asked);
        if (!sendCommand(device, buffer.get(), asked))
            return false;
        if (StatedSize(buffer.get()) == asked) {
            m_buffer = std::move(buffer);
            m_size = asked;
            return true;
        }
    }
    return RejectAnswer();
}

void ReadSOB::Release()
{
    m_buffer.reset();
    m_size = 0;
}
