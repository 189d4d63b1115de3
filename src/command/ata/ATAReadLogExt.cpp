#include "command/ata/ATAReadLogExt.h"

namespace SysCommand = Interface::SysMod::Command;

ATAReadLogExt::ATAReadLogExt(std::uint8_t logAddress, std::uint8_t page, std::uint8_t pageCount,
                             std::uint8_t* buffer, std::uint16_t const& length)
    : m_logAddress(logAddress), m_page(page), m_pageCount(pageCount), m_buffer(buffer), m_length(length)
{
    PassThrough(true);
    m_request.transferType = SysCommand::TRANSFER_TYPE_IN;
    m_request.currentRegisters[COMMAND] = 0x2F;
    m_request.currentRegisters[SECTOR_COUNT] = m_pageCount;
    m_request.currentRegisters[LBA_LOW] = m_logAddress;
    m_request.currentRegisters[LBA_MID] = m_page;
    m_request.data = m_buffer;
    m_request.dataLength = m_length;
}
