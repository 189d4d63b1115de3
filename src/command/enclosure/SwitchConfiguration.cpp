#include "command/enclosure/SwitchConfiguration.h"

#include "command/scsi/BigEndianFields.h"
#include "command/scsi/TestUnitReady.h"

namespace SysCommand = Interface::SysMod::Command;

bool ReadSwitchConfiguration::sendCommand(SCSIDevice& device)
{
    std::uint8_t cdb[10] = {0x3C, 0x01, 0x01};
    BigEndianFields::Put24(cdb + 6, sizeof m_page);
    auto* bytes = reinterpret_cast<std::uint8_t*>(&m_page);
    if (!SendCdb(device, cdb, sizeof cdb, SysCommand::TRANSFER_TYPE_IN, bytes, sizeof m_page))
        return false;
    BigEndianFields::ToHostOrder<std::uint16_t>(bytes + 2);
    BigEndianFields::ToHostOrder<std::uint16_t>(bytes + 16);
    return true;
}

bool WriteSwitchConfiguration::sendCommand(SCSIDevice& device)
{
    // The page in device order, made from the caller's copy at each send.
    SWITCH_CONFIGURATION_PAGE page = m_page;
    auto* bytes = reinterpret_cast<std::uint8_t*>(&page);
    BigEndianFields::ToBigEndian<std::uint16_t>(bytes + 2);
    BigEndianFields::ToBigEndian<std::uint16_t>(bytes + 16);
    std::uint8_t cdb[10] = {0x3B, 0x01, 0x01};
    BigEndianFields::Put24(cdb + 6, sizeof page);
    if (!SendCdb(device, cdb, sizeof cdb, SysCommand::TRANSFER_TYPE_OUT, bytes, sizeof page))
        return false;
    WaitUntilUnitReady(device, READY_ATTEMPTS, PAUSE_MILLISECONDS);
    return true;
}
