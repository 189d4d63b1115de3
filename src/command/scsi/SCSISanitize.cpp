#include "command/scsi/SCSISanitize.h"

namespace SysCommand = Interface::SysMod::Command;

bool SCSISanitize::sendCommand(SCSIDevice& device)
{
    std::uint8_t const serviceAction = m_serviceAction & 0x1F;
    std::uint8_t cdb[10] = {0x48, static_cast<std::uint8_t>(0x80 | ((m_ause & 1) << 5) | serviceAction)};
    if (serviceAction == BLOCK_ERASE || serviceAction == CRYPTOGRAPHIC_ERASE || serviceAction == EXIT_FAILURE_MODE)
        return SendCdb(device, cdb, sizeof cdb, SysCommand::TRANSFER_TYPE_NONE, nullptr, 0);
    // OVERWRITE: count 1, INVERT and TEST clear, a 4-byte pattern of zeros.
    std::uint8_t parameters[8] = {0x01, 0x00, 0x00, 0x04};
    cdb[8] = sizeof parameters;
    return SendCdb(device, cdb, sizeof cdb, SysCommand::TRANSFER_TYPE_OUT, parameters, sizeof parameters);
}
