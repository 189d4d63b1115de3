#include "command/scsi/ReadCapacity.h"

#include "command/scsi/BigEndianFields.h"

namespace SysCommand = Interface::SysMod::Command;

bool SCSIReadCapacity10::sendCommand(SCSIDevice& device)
{
    std::uint8_t cdb[10] = {0x25};
    BigEndianFields::Put32(cdb + 2, m_lba);
    auto* bytes = reinterpret_cast<std::uint8_t*>(&m_destination);
    if (!SendCdb(device, cdb, sizeof cdb, SysCommand::TRANSFER_TYPE_IN, bytes, sizeof m_destination))
        return false;
    BigEndianFields::ToHostOrder<std::uint32_t>(bytes);
    BigEndianFields::ToHostOrder<std::uint32_t>(bytes + 4);
    return true;
}

bool SCSIReadCapacity16::sendCommand(SCSIDevice& device)
{
    std::uint8_t cdb[16] = {0x9E, 0x10};
    BigEndianFields::Put64(cdb + 2, m_lba);
    BigEndianFields::Put32(cdb + 10, sizeof m_destination);
    auto* bytes = reinterpret_cast<std::uint8_t*>(&m_destination);
    if (!SendCdb(device, cdb, sizeof cdb, SysCommand::TRANSFER_TYPE_IN, bytes, sizeof m_destination))
        return false;
    BigEndianFields::ToHostOrder<std::uint64_t>(bytes);
    BigEndianFields::ToHostOrder<std::uint32_t>(bytes + 8);
    return true;
}
