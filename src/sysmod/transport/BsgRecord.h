#pragma once

#include <linux/bsg.h>

#include <algorithm>
#include <cstdint>
#include <limits>

#include "sysmod/transport/CommandRequests.h"

namespace Core::SysMod {

// A SCSI request record for a bsg node (sg_io_v4): the CDB, the sense buffer
// and the data in the directions `transferType` names. The time-out and the
// flags are left for the caller.
sg_io_v4 MakeBsgRecord(Interface::SysMod::Command::EnTransferType transferType, const std::uint8_t* cdb, std::uint32_t cdbLength,
                       std::uint8_t* data, std::uint32_t dataLength, std::uint8_t* sense,
                       std::uint32_t senseCapacity);

// The SG_IO time-out for `seconds`: their milliseconds plus one, at most the
// largest 32-bit count.
inline std::uint32_t SGIOTimeoutMilliseconds(std::uint32_t seconds)
{
    return static_cast<std::uint32_t>(
        std::min<std::uint64_t>(std::uint64_t{seconds} * 1000u + 1u, std::numeric_limits<std::uint32_t>::max()));
}

// The bytes of a `length`-byte data phase that a driver's residual count
// leaves as moved: none when the residual is negative or covers it all.
inline std::uint32_t ReceivedOf(std::uint32_t length, std::int64_t residual)
{
    if (residual <= 0) {
        return length;
    }
    return residual >= std::int64_t{length} ? 0 : length - static_cast<std::uint32_t>(residual);
}

// The bytes a completed bsg request moved: its data-in phase when it has
// one, else its data-out phase.
inline std::uint32_t BsgTransferred(const sg_io_v4& record)
{
    if (record.din_xfer_len != 0) {
        return ReceivedOf(record.din_xfer_len, record.din_resid);
    }
    return ReceivedOf(record.dout_xfer_len, record.dout_resid);
}

}  // namespace Core::SysMod
