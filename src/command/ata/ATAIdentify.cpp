#include "command/ata/ATAIdentify.h"

#include <cstring>

#include "common/text/lcngordr.h"

namespace SysCommand = Interface::SysMod::Command;

ATAIdentify::ATAIdentify()
{
    PassThrough(true);
    m_request.transferType = SysCommand::TRANSFER_TYPE_IN;
    m_request.currentRegisters[COMMAND] = 0xEC;
}

bool ATAIdentify::sendCommand(ATADevice& device)
{
    // The owned buffer, bound at every send so that a copied command reads
    // into its own.
    m_request.data = m_data.get();
    m_request.dataLength = DATA_BYTES;
    return ATACommand::sendCommand(device);
}

void ATAIdentify::PostProcessCommand()
{
    std::uint8_t* data = m_data.get();
    SwapBytes(data + 20, 20);   // serial number, words 10-19
    SwapBytes(data + 54, 40);   // model number, words 27-46
    SwapBytes(data + 46, 8);    // firmware revision, words 23-26
    SwapBytes(data + 216, 8);   // world wide name, words 108-111
    std::uint64_t sectors;
    std::memcpy(&sectors, data + 200, sizeof sectors);
    sectors = ConvertLittleEndianToValue(sectors);
    std::memcpy(data + 200, &sectors, sizeof sectors);
}
