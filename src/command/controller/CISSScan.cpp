#include "command/controller/CISSScan.h"

bool CISSScan::sendCommand(SCSIDevice& device)
{
    std::uint8_t cdb[16] = {0x02};
    return SendCdb(device, cdb, sizeof cdb, static_cast<Interface::SysMod::Command::EnTransferType>(3), nullptr, 0);
}
