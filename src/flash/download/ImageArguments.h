#pragma once

#include <cstdint>
#include <string>

#include "core/operations/DeviceOperation.h"
#include "core/operations/OperationReturn.h"
#include "flash/download/ImageView.h"

// The image arguments every image-taking flash operation reads: the image
// as ATTR_NAME_BUFFER_ADDRESS (a Flash::ImageView) with its length in
// ATTR_NAME_BUFFER_SIZE (decimal text or an unsigned number). Nothing here
// sends anything: an operation checks its image before its first command.
namespace Flash {

// Both ATTR_NAME_BUFFER_ADDRESS and ATTR_NAME_BUFFER_SIZE are set.
bool HasImageArguments(Core::DeviceOperation const& operation);

// A decimal number of digits only (no sign, no blanks, not empty) of at most
// `maximum`: true with `value` set, else false and `value` untouched.
bool ReadDecimalNumber(std::string const& text, std::uint64_t maximum, std::uint64_t& value);

// Records each missing one of ATTR_NAME_BUFFER_ADDRESS and then
// ATTR_NAME_BUFFER_SIZE as ATTR_VALUE_STATUS_ARGUMENT_MISSING naming it (the
// later one named when both are missing). True when both are set.
bool RecordMissingImageArguments(Core::DeviceOperation const& operation, Core::OperationReturn& result);

// The largest image one controller command carries: its CDB gives the
// length in 16 bits.
inline constexpr std::uint64_t MAXIMUM_SINGLE_COMMAND_IMAGE = 0xFFFF;

// Reads the pair. True with `image` set when the address holds an ImageView
// whose data is not null, whose length is not 0 and not above `maximumSize`,
// and the size argument is exactly that length in decimal. Otherwise false,
// `image` untouched and the result set to ATTR_VALUE_STATUS_ARGUMENT_INVALID
// with ATTR_NAME_ARGUMENT_NAME naming the argument at fault: the address
// (anything but a view, a null or empty view), else the size (not a decimal
// number, another length, or a length above `maximumSize`).
bool ReadImageArguments(Core::DeviceOperation const& operation, std::uint64_t maximumSize, ImageView& image,
                        Core::OperationReturn& result);

} // namespace Flash
