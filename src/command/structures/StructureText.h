#pragma once

#include <cstddef>
#include <string>

namespace Operations {

// A text field of a controller or SCSI structure: its characters up to the
// first NUL, never more than `width`. Nothing is trimmed.
std::string fieldText(void const* field, std::size_t width);

} // namespace Operations
