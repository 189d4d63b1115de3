#include "command/scsi/ScsiInquiry.h"

namespace SysCommand = Interface::SysMod::Command;

namespace {

constexpr std::uint8_t INQUIRY = 0x12;

}  // namespace

bool ReportStandardInquiry::sendCommand(SCSIDevice& device)
{
    std::uint8_t cdb[6] = {INQUIRY, 0, 0, 0, 0x5F, 0};
    return SendCdb(device, cdb, sizeof cdb, SysCommand::TRANSFER_TYPE_IN, reinterpret_cast<std::uint8_t*>(&m_destination),
                   0x5F);
}

bool SCSIIdentify::sendCommand(SCSIDevice& device)
{
    std::uint8_t cdb[6] = {INQUIRY, 0, 0, 0, static_cast<std::uint8_t>(m_length), 0};
    return SendCdb(device, cdb, sizeof cdb, SysCommand::TRANSFER_TYPE_IN, m_buffer, m_length);
}

bool SCSIReadVPDPage::sendCommand(SCSIDevice& device)
{
    std::uint8_t cdb[6] = {INQUIRY, 0x01, m_pageCode, 0, static_cast<std::uint8_t>(m_length), 0};
    return SendCdb(device, cdb, sizeof cdb, SysCommand::TRANSFER_TYPE_IN, m_buffer, m_length);
}

bool VPDPage80::sendCommand(SCSIDevice& device)
{
    std::uint8_t cdb[6] = {INQUIRY, 0x01, 0x80, 0, 0xFF, 0};
    return SendCdb(device, cdb, sizeof cdb, SysCommand::TRANSFER_TYPE_IN, reinterpret_cast<std::uint8_t*>(&m_destination),
                   sizeof m_destination);
}

bool VPDPage86::sendCommand(SCSIDevice& device)
{
    std::uint8_t cdb[6] = {INQUIRY, 0x01, 0x86, 0, 0x40, 0};
    return SendCdb(device, cdb, sizeof cdb, SysCommand::TRANSFER_TYPE_IN, reinterpret_cast<std::uint8_t*>(&m_destination),
                   sizeof m_destination);
}

bool VPDPageD0::sendCommand(SCSIDevice& device)
{
    std::uint8_t cdb[6] = {INQUIRY, 0x01, 0xD0, 0, 0x3C, 0};
    return SendCdb(device, cdb, sizeof cdb, SysCommand::TRANSFER_TYPE_IN, reinterpret_cast<std::uint8_t*>(&m_destination),
                   sizeof m_destination);
}
