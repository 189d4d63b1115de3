#pragma once

#include <cstdint>

#include "command/ata/ATACommand.h"

// READ LOG EXT of `pageCount` pages from `page` of log `logAddress` into the
// caller's buffer of `length` bytes, past the command cache.
class ATAReadLogExt : public ATACommand {
public:
    ATAReadLogExt(std::uint8_t logAddress, std::uint8_t page, std::uint8_t pageCount, std::uint8_t* buffer,
                  std::uint16_t const& length);

private:
    std::uint8_t m_logAddress;
    std::uint8_t m_page;
    std::uint8_t m_pageCount;
    std::uint8_t* m_buffer;
    std::uint16_t m_length;
};
