#include "command/scsi/SCSIWriteBuffer.h"

#include "command/scsi/BigEndianFields.h"

namespace SysCommand = Interface::SysMod::Command;

SCSIWriteBuffer::SCSIWriteBuffer(std::uint8_t mode, std::uint8_t* data, std::uint32_t const& length,
                                 std::uint8_t bufferId)
{
    m_cdb[0] = 0x3B;
    m_cdb[1] = mode;
    m_cdb[2] = bufferId;
    m_request.cdb = m_cdb;
    m_request.cdbLength = sizeof m_cdb;
    setIOBuffer(data, length, 0);
}

void SCSIWriteBuffer::setIOBuffer(std::uint8_t* data, std::uint32_t const& length, std::uint32_t offset)
{
    m_request.data = data;
    m_request.dataLength = length;
    BigEndianFields::Put24(m_cdb + 3, offset);
    BigEndianFields::Put24(m_cdb + 6, length);
    m_request.transferType = (data != nullptr || length != 0) ? SysCommand::TRANSFER_TYPE_OUT : SysCommand::TRANSFER_TYPE_NONE;
    m_fits = offset <= MAX_FIELD && length <= MAX_FIELD;
}

bool SCSIWriteBuffer::sendCommand(SCSIDevice& device)
{
    if (!m_fits)
        return RefuseRequest();
    m_request.cdb = m_cdb;
    m_request.cdbLength = sizeof m_cdb;
    return SendRequest(device);
}
