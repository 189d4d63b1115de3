#pragma once

#include <cstddef>
#include <cstdint>

#include "common/containers/Map.h"
#include "common/containers/SharedPtr.h"
#include "core/tree/Device.h"

namespace Operations {

// Active spare drive number -> number of the drive that spare stands in for.
using ActiveSpareTable = Common::map<std::uint16_t, std::uint16_t>;

// The active spares of a logical drive as its controller reports them in
// Sense Logical Drive Status (12h), read through the logical drive (and the
// command cache). With at most 128 physical units on the controller: the
// 16-byte bitmap at 827 and one byte per drive at 843. With more: a bitmap
// of (units + 7) / 8 bytes and one little-endian word per drive, where the
// structure's offset words (at 1008 and 1012) put them. Only the returned
// bytes are read: a bitmap that does not lie wholly inside them gives no
// entry, nor does a drive whose replacement entry lies outside them, nor, in
// the extended layout, a set bit at or past the unit count. Empty when the
// device is not a logical drive or the command fails.
ActiveSpareTable GetActiveSpareForList(Common::shared_ptr<Core::Device> logicalDrive);

// The table's reading of a status answer of `size` bytes for a controller of
// `physicalUnits` units (the part of GetActiveSpareForList after the
// command).
ActiveSpareTable ActiveSparesOf(std::uint8_t const* status, std::size_t size, std::uint16_t physicalUnits);

} // namespace Operations
