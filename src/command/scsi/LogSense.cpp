#include "command/scsi/LogSense.h"

#include <cstddef>

#include "command/scsi/BigEndianFields.h"

namespace SysCommand = Interface::SysMod::Command;

namespace {

// The 10-byte LOG SENSE CDB.
struct LogSenseCdb {
    LogSenseCdb(std::uint8_t pageByte, std::uint16_t parameterPointer, std::uint16_t allocationLength)
    {
        bytes[2] = pageByte;
        BigEndianFields::Put16(bytes + 5, parameterPointer);
        BigEndianFields::Put16(bytes + 7, allocationLength);
    }
    std::uint8_t bytes[10] = {0x4D};
};

template <std::size_t N>
void SetListedPages(std::uint8_t const* page, Common::bitset<N>& pages)
{
    std::uint32_t const count = page[3];
    for (std::uint32_t i = 0; i < count; ++i)
        pages.set(page[4 + i]);
}

}  // namespace

bool ReadSupportedLogPages::sendCommand(SCSIDevice& device)
{
    std::uint8_t page[260] = {};
    LogSenseCdb cdb(0x00, 0, 0x0100);
    if (!SendCdb(device, cdb.bytes, sizeof cdb.bytes, SysCommand::TRANSFER_TYPE_IN, page, sizeof page))
        return false;
    SetListedPages(page, m_pages);
    return true;
}

bool ReadNVMESupportedLogPages::sendCommand(SCSIDevice& device)
{
    std::uint8_t page[512] = {};
    LogSenseCdb cdb(0x40, 0, 0x0200);
    if (!SendCdb(device, cdb.bytes, sizeof cdb.bytes, SysCommand::TRANSFER_TYPE_IN, page, sizeof page))
        return false;
    SetListedPages(page, m_pages);
    return true;
}

bool ReadSSMLogPage::sendCommand(SCSIDevice& device)
{
    LogSenseCdb cdb(0x51, 0, sizeof m_destination);
    return SendCdb(device, cdb.bytes, sizeof cdb.bytes, SysCommand::TRANSFER_TYPE_IN,
                   reinterpret_cast<std::uint8_t*>(&m_destination), sizeof m_destination);
}

bool ReadPDLogPage::sendCommand(SCSIDevice& device)
{
    LogSenseCdb cdb(0x55, 0, 0x0014);
    if (!SendCdb(device, cdb.bytes, sizeof cdb.bytes, SysCommand::TRANSFER_TYPE_IN,
                 reinterpret_cast<std::uint8_t*>(&m_destination), sizeof m_destination))
        return false;
    auto* bytes = reinterpret_cast<std::uint8_t*>(&m_destination);
    BigEndianFields::ToHostOrder<std::uint32_t>(bytes + 8);
    BigEndianFields::ToHostOrder<std::uint16_t>(bytes + 14);
    BigEndianFields::ToHostOrder<std::uint16_t>(bytes + 16);
    BigEndianFields::ToHostOrder<std::uint16_t>(bytes + 18);
    return true;
}

bool ReadWLLPage::sendCommand(SCSIDevice& device)
{
    LogSenseCdb cdb(0x76, 0, sizeof m_destination);
    if (!SendCdb(device, cdb.bytes, sizeof cdb.bytes, SysCommand::TRANSFER_TYPE_IN,
                 reinterpret_cast<std::uint8_t*>(&m_destination), sizeof m_destination))
        return false;
    auto* bytes = reinterpret_cast<std::uint8_t*>(&m_destination);
    BigEndianFields::ToHostOrder<std::uint16_t>(bytes + 21);
    BigEndianFields::ToHostOrder<std::uint64_t>(bytes + 36);
    BigEndianFields::ToHostOrder<std::uint64_t>(bytes + 44);
    return true;
}

bool ReadWLLSmartPageParam0::sendCommand(SCSIDevice& device)
{
    LogSenseCdb cdb(0x6F, 0, 0x0010);
    return SendCdb(device, cdb.bytes, sizeof cdb.bytes, SysCommand::TRANSFER_TYPE_IN,
                   reinterpret_cast<std::uint8_t*>(&m_destination), sizeof m_destination);
}

bool ReadWLLSmartPageParam4::sendCommand(SCSIDevice& device)
{
    LogSenseCdb cdb(0x6F, 0x0004, 0x0100);
    return SendCdb(device, cdb.bytes, sizeof cdb.bytes, SysCommand::TRANSFER_TYPE_IN,
                   reinterpret_cast<std::uint8_t*>(&m_destination), sizeof m_destination);
}
