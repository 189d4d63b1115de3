#include "command/controller/ChassisSerialNumber.h"

#include "command/scsi/TestUnitReady.h"
#include "sysmod/Platform.h"

namespace SysCommand = Interface::SysMod::Command;

bool ReadChassisSerialNumber::sendCommand(SCSIDevice& device)
{
    std::uint8_t cdb[6] = {0x08, 0x00, 0x00, 0x93, 0x20, 0x00};
    return SendCdb(device, cdb, sizeof cdb, SysCommand::TRANSFER_TYPE_IN, reinterpret_cast<std::uint8_t*>(&m_page),
                   sizeof m_page);
}

bool WriteChassisSerialNumber::sendCommand(SCSIDevice& device)
{
    std::uint8_t cdb[6] = {0x0A, 0xE0, 0x00, 0x93, 0x20, 0x00};
    if (!SendCdb(device, cdb, sizeof cdb, SysCommand::TRANSFER_TYPE_OUT, reinterpret_cast<std::uint8_t*>(&m_page),
                 sizeof m_page))
        return false;
    auto& platform = Core::SysMod::Platform::Current();
    platform.Sleep(PAUSE_MILLISECONDS);
    WaitUntilUnitReady(device, READY_ATTEMPTS, PAUSE_MILLISECONDS);
    platform.Sleep(PAUSE_MILLISECONDS);
    return true;
}
