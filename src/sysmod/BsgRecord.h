#pragma once

#include <linux/bsg.h>

#include <cstdint>

#include "sysmod/CommandRequests.h"

namespace Core::SysMod {

// A SCSI request record for a bsg node (sg_io_v4): the CDB, the sense buffer
// and the data in the directions `transferType` names. The time-out and the
// flags are left for the caller.
sg_io_v4 MakeBsgRecord(Interface::SysMod::Command::EnTransferType transferType, const std::uint8_t* cdb, std::uint32_t cdbLength,
                       std::uint8_t* data, std::uint32_t dataLength, std::uint8_t* sense,
                       std::uint32_t senseCapacity);

}  // namespace Core::SysMod
