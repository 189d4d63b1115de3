#include "command/enclosure/SEPSettings.h"

namespace SysCommand = Interface::SysMod::Command;

namespace {

constexpr std::uint8_t SENSE = 0x26;
constexpr std::uint8_t SET = 0x27;
constexpr std::uint8_t READ_SETTING = 0x11;
constexpr std::uint8_t WRITE_SETTING = 0x10;

}  // namespace

bool ReadSEPZoning::sendCommand(SCSIDevice& device)
{
    std::uint8_t cdb[10] = {SENSE, 0, 0, 0, 0, 0, READ_SETTING, 0x00, sizeof m_buffer};
    return SendCdb(device, cdb, sizeof cdb, SysCommand::TRANSFER_TYPE_IN, reinterpret_cast<std::uint8_t*>(&m_buffer),
                   sizeof m_buffer);
}

bool WriteSEPZoning::sendCommand(SCSIDevice& device)
{
    std::uint8_t cdb[10] = {SET, 0, static_cast<std::uint8_t>(m_enabled ? 0x02 : 0x00), 0, 0, 0, WRITE_SETTING};
    return SendCdb(device, cdb, sizeof cdb, SysCommand::TRANSFER_TYPE_OUT, nullptr, 0);
}

bool ReadSEPConfigurationMode::sendCommand(SCSIDevice& device)
{
    std::uint8_t cdb[10] = {SENSE, 0, 0, 0, 0, 0, READ_SETTING, 0x00, sizeof m_buffer};
    return SendCdb(device, cdb, sizeof cdb, SysCommand::TRANSFER_TYPE_IN, reinterpret_cast<std::uint8_t*>(&m_buffer),
                   sizeof m_buffer);
}

bool WriteSEPConfigurationMode::sendCommand(SCSIDevice& device)
{
    std::uint8_t cdb[10] = {SET, 0, m_mode, 0, 0, 0, WRITE_SETTING};
    return SendCdb(device, cdb, sizeof cdb, SysCommand::TRANSFER_TYPE_OUT, nullptr, 0);
}
