#include "command/controller/SamplePMSData.h"

#include <algorithm>

bool SamplePMSData::sendCommand(BMICDevice& device)
{
    m_volumeCount = device.maxLogicalUnits();
    m_physicalCount = device.maxPhysicalUnits();
    return ControllerCommand::sendCommand(device);
}

void SamplePMSData::PostProcessCommand()
{
    std::uint64_t const recordSize = std::max<std::uint64_t>(m_buffer.byteSize(), sizeof(_PMS_RECORD));
    bool const complete = SamplePMSDataTrait::ProcessBuffer(
        m_buffer.get(), recordSize, (m_sampleFlags & 0x400) != 0, static_cast<std::uint16_t>(m_volumeCount),
        static_cast<std::uint16_t>(m_physicalCount), m_layout.volumeEntrySize, m_layout.physicalEntrySize,
        m_layout.volumeFieldsLength, m_layout.physicalFieldsLength, m_layout.volumeDataOffset,
        m_layout.physicalDataOffset);
    // Only an answer the controller reported as good can be found wanting.
    bool const answered = m_request.lowLevelStatus == 0 && m_request.scsiStatus == 0 &&
                          (m_request.commandStatus == 0 || m_request.commandStatus == 2 ||
                           m_request.commandStatus == 3);
    if (!complete && answered)
        RejectAnswer();
}
