#include "command/scsi/TestUnitReady.h"

#include "sysmod/Platform.h"

namespace SysCommand = Interface::SysMod::Command;

bool TestUnitReady::sendCommand(SCSIDevice& device)
{
    std::uint8_t cdb[6] = {0x00};
    return SendCdb(device, cdb, sizeof cdb, SysCommand::TRANSFER_TYPE_NONE, nullptr, 0);
}

bool WaitUntilUnitReady(SCSIDevice& device, unsigned attempts, std::uint32_t pauseMilliseconds)
{
    for (unsigned attempt = 1; attempt <= attempts; ++attempt) {
        TestUnitReady ready;
        if (ready(device))
            return true;
        if (attempt < attempts)
            Core::SysMod::Platform::Current().Sleep(pauseMilliseconds);
    }
    return false;
}
