#pragma once

#include <cstdint>
#include <string>

#include "core/operations/DeviceOperation.h"
#include "core/operations/OperationReturn.h"
#include "core/tree/Device.h"

// The pieces every device flash visit (tape, enclosure processor, drive)
// shares: how it reads its numeric arguments, refuses a transfer size the
// download commands cannot carry, logs its outcome and names its device.
namespace Flash {

// A numeric argument as the flash operations read it: leading white space
// skipped, one optional '+', then decimal digits up to the first other
// character; no digits reads as 0, so "0x07" reads 0. A value beyond 64
// bits, or a '-' before a non-zero number, reads as the largest value, so
// it never wraps into a small one.
std::uint64_t ReadFlashNumber(std::string const& text);

// A number so read as a log line shows it ("%X"): itself up to 32 bits,
// else FFFFFFFFh.
unsigned LoggedNumber(std::uint64_t value);

// The argument `name` read as above, or `missing` when it is not set.
std::uint64_t FlashNumberArgument(Core::DeviceOperation const& operation, char const* name, std::uint64_t missing);

// The largest transfer size a download command carries (24-bit length
// fields).
inline constexpr std::uint32_t MAXIMUM_PIECE_SIZE = 0xFFFFFF;

// The transfer size `name`, or `missing` when it is not set. True with
// `size` set when it lies from 1 to MAXIMUM_PIECE_SIZE; otherwise false and
// `result` becomes ATTR_VALUE_STATUS_ARGUMENT_INVALID naming it (a size of 0
// would cut an image into empty pieces without end).
bool ReadTransferSize(Core::DeviceOperation const& operation, char const* name, std::uint32_t missing,
                      std::uint32_t& size, Core::OperationReturn& result);

// Replaces `result` with ATTR_VALUE_STATUS_ARGUMENT_INVALID naming
// `argument`; false, for returning.
bool RefuseArgument(char const* argument, Core::OperationReturn& result);

// Logs "Flash succeeded" when `result` is a success, else "Flash failed",
// at level 2.
void LogFlashOutcome(Core::OperationReturn const& result);

// Copies the device's ATTR_NAME_UNIQUE_ID into `result` when it is not
// empty.
void CopyUniqueId(Core::Device const& device, Core::OperationReturn& result);

} // namespace Flash
