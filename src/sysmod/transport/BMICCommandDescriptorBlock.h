#pragma once

#include <cstdint>

#include "sysmod/transport/CommandRequests.h"

namespace Core {
namespace SysMod {

constexpr std::uint32_t BMIC_CDB_LENGTH = 10;

// The 10-byte controller (BMIC) CDB of `request`, big-endian fields:
// 26h (transfer type In) or 27h (any other), drive index bits 7..0, the CDB
// parameter, the opcode, the transfer length (the override when not 0, else
// the low 16 bits of the data length) and drive index bits 15..8.
void BuildBMICCDB(const Interface::SysMod::Command::BMICRequest& request, std::uint8_t cdb[BMIC_CDB_LENGTH]);

}  // namespace SysMod
}  // namespace Core
