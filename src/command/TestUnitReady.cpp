#include "command/TestUnitReady.h"

using Interface::SysMod::Command::TRANSFER_TYPE_NONE;

bool TestUnitReady::sendCommand(SCSIDevice& device)
{
    std::uint8_t cdb[6] = {0x00};
    return SendCdb(device, cdb, sizeof cdb, TRANSFER_TYPE_NONE, nullptr, 0);
}
