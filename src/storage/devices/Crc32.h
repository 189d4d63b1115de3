#pragma once

#include "common/archive/Crc32.h"

namespace Schema {

// The device identities' checksum is the common CRC-32.
using Common::crc32;

} // namespace Schema
