#include "sysmod/transport/BMICCommandDescriptorBlock.h"

namespace Core {
namespace SysMod {

void BuildBMICCDB(const Interface::SysMod::Command::BMICRequest& request, std::uint8_t cdb[BMIC_CDB_LENGTH])
{
    const std::uint32_t transferLength =
        request.transferLengthOverride != 0 ? request.transferLengthOverride : request.dataLength;
    cdb[0] = request.transferType == Interface::SysMod::Command::TRANSFER_TYPE_IN ? 0x26 : 0x27;
    cdb[1] = static_cast<std::uint8_t>(request.driveIndex);
    cdb[2] = static_cast<std::uint8_t>(request.cdbParameter >> 24);
    cdb[3] = static_cast<std::uint8_t>(request.cdbParameter >> 16);
    cdb[4] = static_cast<std::uint8_t>(request.cdbParameter >> 8);
    cdb[5] = static_cast<std::uint8_t>(request.cdbParameter);
    cdb[6] = request.opcode;
    cdb[7] = static_cast<std::uint8_t>(transferLength >> 8);
    cdb[8] = static_cast<std::uint8_t>(transferLength);
    cdb[9] = static_cast<std::uint8_t>(request.driveIndex >> 8);
}

}  // namespace SysMod
}  // namespace Core
