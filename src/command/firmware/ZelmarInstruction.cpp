#include "command/firmware/ZelmarInstruction.h"

#include <algorithm>
#include <cstring>

namespace {

void putLE16(std::uint8_t* at, std::uint16_t value)
{
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

void putLE32(std::uint8_t* at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// A zeroed record buffer, made on first use.
std::uint8_t* freshRecord(std::unique_ptr<std::uint8_t[]>& record)
{
    if (!record) {
        record = std::make_unique<std::uint8_t[]>(Zelmar::InstructionInterface::RECORD_SIZE);
    }
    std::memset(record.get(), 0, Zelmar::InstructionInterface::RECORD_SIZE);
    return record.get();
}

constexpr std::uint8_t SCSI_TIMEOUT = 60;
constexpr std::uint16_t WAITS_FOR_DEVICE = 0x0001;
constexpr std::uint16_t READY_REPEAT_COUNT = 120;
constexpr std::uint16_t READY_REPEAT_DELAY = 500;
constexpr std::uint32_t WRITE_BUFFER_PARAMETER_FLAGS = 0x4;

} // namespace

void Zelmar::InstructionInterface::reset()
{
    m_timeout = 0;
    m_flags = 0;
    m_dataOffset = 0;
    m_dataLength = 0;
    m_repeatCount = 0;
    m_repeatDelay = 0;
}

void Zelmar::InstructionInterface::fillCommonPart(std::uint8_t* record, std::uint32_t parameterFlags) const
{
    record[0] = m_tag;
    record[1] = m_timeout;
    putLE16(record + 2, m_flags);
    putLE32(record + 4, parameterFlags);
    putLE32(record + 8, m_dataOffset);
    putLE32(record + 12, m_dataLength);
    putLE16(record + 16, m_repeatCount);
    putLE16(record + 18, m_repeatDelay);
}

Zelmar::ScsiInstruction::ScsiInstruction(ScsiInstruction const& other)
    : InstructionInterface(other),
      m_cdbLength(other.m_cdbLength),
      m_senseKey(other.m_senseKey),
      m_asc(other.m_asc),
      m_parameterFlags(other.m_parameterFlags),
      m_ascq(other.m_ascq)
{
    std::memcpy(m_cdb, other.m_cdb, sizeof m_cdb);
}

std::uint8_t const* Zelmar::ScsiInstruction::getInstruction()
{
    if (m_cdbLength == 0) {
        return nullptr;
    }
    std::uint8_t* const record = freshRecord(m_record);
    fillCommonPart(record, m_parameterFlags);
    record[20] = m_senseKey;
    record[21] = m_asc;
    record[22] = m_ascq;
    record[23] = m_cdbLength;
    std::memcpy(record + 24, m_cdb, m_cdbLength);
    return record;
}

std::uint8_t Zelmar::ScsiInstruction::getInstructionSize() const
{
    return m_cdbLength == 0 ? 0 : RECORD_SIZE;
}

void Zelmar::ScsiInstruction::reset()
{
    InstructionInterface::reset();
    zero();
    if (m_record) {
        std::memset(m_record.get(), 0, RECORD_SIZE);
    }
}

void Zelmar::ScsiInstruction::zero()
{
    std::memset(m_cdb, 0, sizeof m_cdb);
    m_cdbLength = 0;
    m_senseKey = 0;
    m_asc = 0;
    m_ascq = 0;
    m_parameterFlags = 0;
}

void Zelmar::ScsiInstruction::setCdb(std::uint8_t const* cdb, std::uint8_t count)
{
    count = std::min(count, MAXIMUM_CDB);
    std::memset(m_cdb, 0, sizeof m_cdb);
    if (cdb != nullptr) {
        std::memcpy(m_cdb, cdb, count);
    }
    m_cdbLength = count;
}

Zelmar::CtrlInstruction::CtrlInstruction(CtrlInstruction const& other)
    : InstructionInterface(other),
      m_commandLength(other.m_commandLength),
      m_command(other.m_command),
      m_parameterLength(other.m_parameterLength)
{
    std::memcpy(m_parameters, other.m_parameters, sizeof m_parameters);
}

std::uint8_t const* Zelmar::CtrlInstruction::getInstruction()
{
    if (m_command == 0) {
        return nullptr;
    }
    std::uint8_t* const record = freshRecord(m_record);
    fillCommonPart(record, 0);
    record[23] = m_commandLength;
    record[24] = m_command;
    std::memcpy(record + 25, m_parameters, sizeof m_parameters);
    return record;
}

std::uint8_t Zelmar::CtrlInstruction::getInstructionSize() const
{
    return m_command == 0 ? 0 : RECORD_SIZE;
}

void Zelmar::CtrlInstruction::reset()
{
    InstructionInterface::reset();
    zero();
    if (m_record) {
        std::memset(m_record.get(), 0, RECORD_SIZE);
    }
}

void Zelmar::CtrlInstruction::setCmd(std::uint8_t command)
{
    if (m_command == 0) {
        ++m_commandLength;
    } else if (m_command != command) {
        purgeParams();
    }
    m_command = command;
}

void Zelmar::CtrlInstruction::zero()
{
    m_command = 0;
    m_commandLength = 0;
    m_parameterLength = 0;
    std::memset(m_parameters, 0, sizeof m_parameters);
}

void Zelmar::CtrlInstruction::purgeParams()
{
    if (m_parameterLength == 0) {
        return;
    }
    std::memset(m_parameters, 0, sizeof m_parameters);
    m_commandLength = static_cast<std::uint8_t>(m_commandLength - m_parameterLength);
    m_parameterLength = 0;
}

void Zelmar::CtrlInstruction::addParameters(std::uint8_t const* bytes, std::uint8_t count)
{
    count = std::min<std::uint8_t>(count, static_cast<std::uint8_t>(MAXIMUM_PARAMETERS - m_parameterLength));
    std::memcpy(m_parameters + m_parameterLength, bytes, count);
    m_parameterLength = static_cast<std::uint8_t>(m_parameterLength + count);
    m_commandLength = static_cast<std::uint8_t>(m_commandLength + count);
}

Zelmar::RequestSenseInstruction::RequestSenseInstruction(int allocationLength, bool descriptor)
{
    std::uint8_t const length = static_cast<std::uint8_t>(allocationLength & 0xFF);
    std::uint8_t const cdb[] = {0x03, std::uint8_t(descriptor ? 0x01 : 0x00), 0x00, 0x00, length, 0x00};
    setCdb(cdb, sizeof cdb);
    m_timeout = SCSI_TIMEOUT;
    m_flags = WAITS_FOR_DEVICE;
    m_dataLength = length;
}

Zelmar::TestUnitReadyInstruction::TestUnitReadyInstruction()
{
    std::uint8_t const cdb[] = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    setCdb(cdb, sizeof cdb);
    m_timeout = SCSI_TIMEOUT;
    m_flags = WAITS_FOR_DEVICE;
    m_repeatCount = READY_REPEAT_COUNT;
    m_repeatDelay = READY_REPEAT_DELAY;
}

Zelmar::StartStopUnitInstruction::StartStopUnitInstruction()
{
    std::uint8_t const cdb[] = {0x1B, 0x00, 0x00, 0x00, 0x01, 0x00};
    setCdb(cdb, sizeof cdb);
    m_timeout = SCSI_TIMEOUT;
    m_flags = WAITS_FOR_DEVICE;
    m_repeatCount = READY_REPEAT_COUNT;
    m_repeatDelay = READY_REPEAT_DELAY;
}

Zelmar::WriteBufferInstruction::WriteBufferInstruction(std::uint8_t mode, std::uint32_t& chunk, std::uint32_t& offset,
                                                       std::uint32_t& remaining)
{
    chunk = std::min(chunk, remaining);
    std::uint8_t const cdb[] = {0x3B,
                                mode,
                                0x00,
                                static_cast<std::uint8_t>(offset >> 16),
                                static_cast<std::uint8_t>(offset >> 8),
                                static_cast<std::uint8_t>(offset),
                                static_cast<std::uint8_t>(chunk >> 16),
                                static_cast<std::uint8_t>(chunk >> 8),
                                static_cast<std::uint8_t>(chunk),
                                0x00};
    setCdb(cdb, sizeof cdb);
    remaining -= chunk;
    offset += chunk;
    m_timeout = SCSI_TIMEOUT;
    m_parameterFlags = WRITE_BUFFER_PARAMETER_FLAGS;
}

Zelmar::CtrlSleepInstruction::CtrlSleepInstruction(std::uint16_t sleepTime)
{
    setCmd(1);
    std::uint8_t const parameters[] = {static_cast<std::uint8_t>(sleepTime), static_cast<std::uint8_t>(sleepTime >> 8)};
    addParameters(parameters, sizeof parameters);
}

Zelmar::CtrlBusDeviceResetInstruction::CtrlBusDeviceResetInstruction()
{
    setCmd(2);
}
