#include "command/firmware/NVMEFirmwareDownload.h"

#include <algorithm>
#include <cerrno>

namespace SysCommand = Interface::SysMod::Command;

bool NVMEFirmwareDownload::sendCommand(NVMEDevice& device)
{
    m_request.transferType = SysCommand::TRANSFER_TYPE_OUT;
    SetOpcode(OPCODE_FIRMWARE_IMAGE_DOWNLOAD);
    if (m_imageDwords != 0 && (m_chunkDwords == 0 || m_image == nullptr)) {
        m_request.lowLevelStatus = EINVAL;
        return false;
    }
    for (std::uint32_t offset = 0; offset < m_imageDwords;) {
        std::uint32_t const count = std::min(m_imageDwords - offset, m_chunkDwords);
        SetData(m_image + std::uint64_t{offset} * 4, count * 4);
        m_request.adminCommand[CDW10] = count - 1;
        m_request.adminCommand[CDW11] = offset;
        m_request.lowLevelStatus = 0;
        m_request.nvmeStatus = 0;
        if (!NVMECommand::sendCommand(device))
            return false;
        offset += count;
    }
    return true;
}
