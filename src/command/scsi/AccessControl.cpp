#include "command/scsi/AccessControl.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "command/scsi/BigEndianFields.h"
#include "common/streams/DebugLogger.h"

namespace SysCommand = Interface::SysMod::Command;

namespace {

constexpr std::uint8_t ACCESS_CONTROL_IN = 0x86;
constexpr std::uint8_t ACCESS_CONTROL_OUT = 0x87;
constexpr std::uint32_t HOST_RECORD_BYTES = 40;
constexpr std::uint32_t HOST_MODE_RECORD_BYTES = 20;
constexpr std::uint32_t ANSWER_HEADER_BYTES = 8;
// Debug log level of the SCSI trace lines.
constexpr int LOG_SCSI = 0x20;

// How many records of `recordBytes` the answer reports: (bytes 0-3 - 4) /
// recordBytes, at most `limit`.
std::uint32_t RecordCount(std::uint8_t const* answer, std::uint32_t recordBytes, std::uint32_t limit)
{
    std::uint32_t const length = BigEndianFields::Get32(answer);
    if (length < 4)
        return 0;
    return std::min((length - 4) / recordBytes, limit);
}

}  // namespace

void AccessControlCommand::PutKey(std::uint8_t* field, std::string const& key)
{
    std::memset(field, 0, 8);
    std::memcpy(field, key.data(), std::min<std::size_t>(key.size(), 8));
}

bool AccessControlCommand::SendAccessControl(SCSIDevice& device, std::uint8_t opcode, std::uint8_t serviceAction,
                                             std::uint8_t* data, std::uint32_t length)
{
    std::uint8_t cdb[16] = {opcode, static_cast<std::uint8_t>(serviceAction & 0x1F)};
    if (!m_key.empty())
        PutKey(cdb + 2, m_key);
    BigEndianFields::Put32(cdb + 10, length);
    return SendCdb(device, cdb, sizeof cdb, opcode == ACCESS_CONTROL_IN ? SysCommand::TRANSFER_TYPE_IN : SysCommand::TRANSFER_TYPE_OUT,
                   data, length);
}

bool SSP1ReportACL::sendCommand(SCSIDevice& device)
{
    std::vector<std::uint8_t> answer(ANSWER_BYTES, 0);
    if (!SendAccessControl(device, ACCESS_CONTROL_IN, 0x00, answer.data(), ANSWER_BYTES))
        return false;
    Common::DebugLogger::Log(LOG_SCSI, "Data Buffer: ");
    Common::DebugLogger::LogDataBuffer(LOG_SCSI, answer.data(), static_cast<int>(answer.size()));
    if (m_entries != nullptr)
        m_entries->clear();
    if (m_enabled != nullptr)
        *m_enabled = (answer[1] & 0x01) != 0;
    std::uint32_t const fit = (ANSWER_BYTES - ANSWER_HEADER_BYTES) / HOST_RECORD_BYTES;
    std::uint32_t const count = std::min<std::uint32_t>(BigEndianFields::Get16(answer.data() + 2), fit);
    for (std::uint32_t i = 0; m_entries != nullptr && i < count; ++i) {
        std::uint8_t const* record = answer.data() + ANSWER_HEADER_BYTES + HOST_RECORD_BYTES * i;
        SSP1_ACLENTRY entry{};
        std::memcpy(entry.bIdentifier1, record + 32, 8);
        std::memcpy(entry.bIdentifier2, record + 24, 8);
        m_entries->push_back(entry);
    }
    return true;
}

bool ReportHostModes::sendCommand(SCSIDevice& device)
{
    std::vector<std::uint8_t> answer(ANSWER_BYTES, 0);
    if (!SendAccessControl(device, ACCESS_CONTROL_IN, 0x18, answer.data(), ANSWER_BYTES))
        return false;
    if (m_modes != nullptr)
        m_modes->clear();
    if (m_generation != nullptr)
        *m_generation = BigEndianFields::Get32(answer.data() + 4);
    std::uint32_t const fit = (ANSWER_BYTES - ANSWER_HEADER_BYTES) / HOST_MODE_RECORD_BYTES;
    std::uint32_t const count = RecordCount(answer.data(), HOST_MODE_RECORD_BYTES, fit);
    for (std::uint32_t i = 0; m_modes != nullptr && i < count; ++i) {
        std::uint8_t const* record = answer.data() + ANSWER_HEADER_BYTES + HOST_MODE_RECORD_BYTES * i;
        char const* name = reinterpret_cast<char const*>(record + 4);
        (*m_modes)[record[0]] = std::string(name, strnlen(name, 16));
    }
    return true;
}

bool ReportHostAttributes::sendCommand(SCSIDevice& device)
{
    std::vector<std::uint8_t> answer(ANSWER_BYTES, 0);
    if (!SendAccessControl(device, ACCESS_CONTROL_IN, 0x19, answer.data(), ANSWER_BYTES))
        return false;
    if (m_hosts != nullptr)
        m_hosts->clear();
    if (m_generation != nullptr)
        *m_generation = BigEndianFields::Get32(answer.data() + 4);
    std::uint32_t const fit = (ANSWER_BYTES - ANSWER_HEADER_BYTES) / HOST_RECORD_BYTES;
    std::uint32_t const count = RecordCount(answer.data(), HOST_RECORD_BYTES, fit);
    for (std::uint32_t i = 0; m_hosts != nullptr && i < count; ++i) {
        std::uint8_t const* record = answer.data() + ANSWER_HEADER_BYTES + HOST_RECORD_BYTES * i;
        HOST_MODE_ATTRIBUTE host{};
        host.bMode = record[0];
        host.bAttribute = record[1];
        std::memcpy(host.bIdentifier, record + 8, 8);
        std::memcpy(host.bName, record + 16, 16);
        std::memcpy(&host.dwValue, record + 32, 4);
        m_hosts->push_back(host);
    }
    return true;
}

bool MaintainHostAttributes::sendCommand(SCSIDevice& device)
{
    std::uint32_t const entries = m_hosts == nullptr ? 0 : static_cast<std::uint32_t>(m_hosts->size());
    std::uint32_t const length = 28 + HOST_RECORD_BYTES * entries;
    std::vector<std::uint8_t> parameters(length, 0);
    PutKey(parameters.data() + 4, m_key);
    PutKey(parameters.data() + 12, m_newKey);
    BigEndianFields::Put32(parameters.data() + 24, m_value);
    std::uint32_t filled = 0;
    if (m_hosts != nullptr) {
        for (auto const& host : *m_hosts) {
            if (filled == MAX_RECORDS)
                break;
            std::uint8_t* record = parameters.data() + 28 + HOST_RECORD_BYTES * filled;
            record[0] = host.bMode;
            record[1] = host.bFlag != 0 ? 0x80 : 0x00;
            std::memcpy(record + 8, host.bIdentifier, 8);
            std::memcpy(record + 16, host.bName, 16);
            ++filled;
        }
    }
    return SendAccessControl(device, ACCESS_CONTROL_OUT, 0x19, parameters.data(), length);
}
