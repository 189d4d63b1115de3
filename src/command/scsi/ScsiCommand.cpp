#include "command/scsi/ScsiCommand.h"

#include <algorithm>
#include <cstring>

#include "command/scsi/SenseData.h"
#include "sysmod/transport/WholeAnswer.h"

bool ScsiCommand::operator()(SCSIDevice& device)
{
    ResetStatus();
    std::uint8_t sense[SENSE_BUFFER_LENGTH] = {};
    m_senseBuffer = sense;
    m_request.sense = sense;
    m_request.senseLength = SENSE_BUFFER_LENGTH;
    m_request.timeout = m_timeout;
    m_request.lowLevelStatus = 0;
    m_request.commandStatus = 0;
    m_request.scsiStatus = 0;
    m_request.transferred = 0;

    bool result = sendCommand(device);

    if (m_request.lowLevelStatus != 0) {
        SetLowLevelFailure(static_cast<std::int32_t>(m_request.lowLevelStatus));
        result = false;
    } else if (m_request.commandStatus != 0 || m_request.scsiStatus != 0) {
        SetCommandStatus(m_request.commandStatus, m_request.scsiStatus);
        if (m_request.senseLength > 1) {
            // The buffer the sense went to: ours, or a caller's return buffer.
            std::uint32_t length = m_request.senseLength;
            if (m_request.sense == sense && length > SENSE_BUFFER_LENGTH)
                length = SENSE_BUFFER_LENGTH;
            SetSense(DecodeSenseData(m_request.sense, length));
        }
        // An underrun or overrun is a good answer only beside a good SCSI
        // status; beside a failed one the data were never taken.
        result = m_request.scsiStatus == 0 && (m_request.commandStatus == 2 || m_request.commandStatus == 3);
    }
    // The rest of a short answer never came, whatever the statuses say.
    if (isShortAnswer())
        result = false;
    // The sense buffer ends with this call.
    m_senseBuffer = nullptr;
    m_request.sense = nullptr;
    m_request.senseLength = 0;
    return result;
}

bool ScsiCommand::sendCommand(SCSIDevice& device)
{
    return SendRequest(device);
}

bool ScsiCommand::SendRequest(SCSIDevice& device)
{
    ClearForSend();
    return Deliver(device);
}

bool ScsiCommand::Deliver(SCSIDevice& device)
{
    // A failed command status is no answer even beside SCSI status 0: its
    // buffer holds nothing to parse.
    bool const sent = device.sendSCSICommand(*this) && m_request.scsiStatus == 0;
    std::uint16_t const status = m_request.commandStatus;
    bool const result = sent && (status == 0 || status == 2 || status == 3);
    // Judged when an answer came: the call succeeded, or reported an underrun
    // or overrun (a failed call without any status reached no device).
    if (m_request.lowLevelStatus == 0 && m_request.scsiStatus == 0 && ((result && status == 0) || status == 2 || status == 3) &&
        m_request.transferType == Interface::SysMod::Command::TRANSFER_TYPE_IN && m_request.data != nullptr) {
        std::uint32_t const received = std::min(m_request.transferred, m_request.dataLength);
        SetAnswerLength(received, WholeAnswer::ScsiAnswerNeeds(m_request.cdb, m_request.cdbLength, m_request.data,
                                                               received, m_request.dataLength));
    }
    return result && !isShortAnswer();
}

void ScsiCommand::ClearForSend()
{
    if (m_senseBuffer != nullptr) {
        std::memset(m_senseBuffer, 0, SENSE_BUFFER_LENGTH);
        m_request.sense = m_senseBuffer;
        m_request.senseLength = SENSE_BUFFER_LENGTH;
    }
    m_request.lowLevelStatus = 0;
    m_request.commandStatus = 0;
    m_request.scsiStatus = 0;
    SetAnswerLength(0, 0);
}

bool ScsiCommand::SendCdb(SCSIDevice& device, std::uint8_t* cdb, std::uint8_t cdbLength,
                          Interface::SysMod::Command::EnTransferType transferType, std::uint8_t* data,
                          std::uint32_t dataLength)
{
    m_request.cdb = cdb;
    m_request.cdbLength = cdbLength;
    m_request.transferType = transferType;
    m_request.data = data;
    m_request.dataLength = dataLength;
    bool const result = SendRequest(device);
    m_request.cdb = nullptr;
    return result;
}

bool ScsiCommand::RefuseRequest()
{
    m_request.lowLevelStatus = REQUEST_REFUSED;
    return false;
}

bool ScsiCommand::RejectAnswer()
{
    m_request.lowLevelStatus = ANSWER_REJECTED;
    return false;
}
