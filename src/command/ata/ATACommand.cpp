#include "command/ata/ATACommand.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace SysCommand = Interface::SysMod::Command;

namespace {

constexpr std::uint8_t ATA_ROAD_CHECK_CONDITION = 0x02;

}  // namespace

bool ATACommand::operator()(ATADevice& device)
{
    std::fill(std::begin(m_resultRegisters), std::end(m_resultRegisters), std::uint8_t{0});
    std::fill(std::begin(m_request.resultRegisters), std::end(m_request.resultRegisters), std::uint8_t{0});
    m_request.senseResponseCode = 0;
    m_request.lowLevelStatus = 0;
    m_request.scsiStatus = 0;
    m_request.commandStatus = 0;
    m_request.timeout = m_timeout;
    m_request.transferred = m_request.dataLength;
    m_bytesReceived = 0;
    m_bytesNeeded = 0;
    m_sense = SenseFields{};
    // The caller's sense buffer, else one lent for this send only: it ends
    // before the post-processing, which may copy the request out.
    std::uint8_t lent[SENSE_BUFFER_LENGTH] = {};
    bool const lend = m_request.sense == nullptr;
    if (lend) {
        m_request.sense = lent;
        m_request.senseLength = SENSE_BUFFER_LENGTH;
    }
    bool result = sendCommand(device);
    if (m_request.scsiStatus == ATA_ROAD_CHECK_CONDITION) {
        m_sense = DecodeSenseData(m_request.sense, m_request.senseLength);
    }
    if (lend) {
        m_request.sense = nullptr;
        m_request.senseLength = 0;
    }
    if (result && m_request.transferType == SysCommand::TRANSFER_TYPE_IN && m_request.data != nullptr &&
        m_request.transferred < m_request.dataLength) {
        // The rest of the sectors never came.
        m_bytesReceived = m_request.transferred;
        m_bytesNeeded = m_request.dataLength;
        result = false;
    }
    if (result)
        PostProcessCommand();
    std::copy(std::begin(m_request.resultRegisters), std::end(m_request.resultRegisters), m_resultRegisters);
    return result;
}

bool ATACommand::sendCommand(ATADevice& device)
{
    return device.sendATACommand(*this);
}

std::string ATACommand::ResultRegisters() const
{
    std::string text;
    for (std::size_t i = 0; i < RESULT_REGISTER_COUNT; ++i) {
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02X", m_resultRegisters[i]);
        if (i != 0)
            text += ' ';
        text += digits;
    }
    return text;
}

void ATACommand::SetNonDataCommand(std::uint8_t command, std::uint8_t features, std::uint8_t count)
{
    m_request.transferType = SysCommand::TRANSFER_TYPE_NONE;
    m_request.currentRegisters[COMMAND] = command;
    m_request.currentRegisters[FEATURES] = features;
    m_request.currentRegisters[SECTOR_COUNT] = count;
}

void ATACommand::SetLBA48(std::uint64_t lba)
{
    for (int i = 0; i < 3; ++i) {
        m_request.currentRegisters[LBA_LOW + i] = static_cast<std::uint8_t>(lba >> (8 * i));
        m_request.previousRegisters[LBA_LOW + i] = static_cast<std::uint8_t>(lba >> (8 * (i + 3)));
    }
}

void SwapBytes(std::uint8_t* buffer, std::uint32_t length)
{
    if (buffer == nullptr)
        return;
    for (std::uint32_t i = 0; i + 1 < length; i += 2)
        std::swap(buffer[i], buffer[i + 1]);
}
