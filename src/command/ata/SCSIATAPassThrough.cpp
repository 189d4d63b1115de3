#include "command/ata/SCSIATAPassThrough.h"

#include <cstring>

bool SCSIATAPassThrough::sendCommand(SCSIDevice& device)
{
    std::uint8_t cdb[16] = {0x85};
    FillCdb(cdb, m_request);
    m_request.cdb = cdb;
    m_request.cdbLength = sizeof cdb;
    m_request.data = m_data;
    m_request.dataLength = m_length;
    ClearForSend();
    if (m_returnData != nullptr && m_returnLength != 0) {
        std::memset(m_returnData, 0, m_returnLength);
        m_request.sense = m_returnData;
        m_request.senseLength = m_returnLength;
    }
    bool const result = Deliver(device);
    m_request.cdb = nullptr;
    return result;
}
