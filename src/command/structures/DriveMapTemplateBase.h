#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>

#include "command/structures/DriveMap.h"

// A drive map or drive-indexed array read out of a controller structure held
// in P (a Common::copy_ptr of the structure type).
template <class P>
class DriveMapTemplateBase : public DriveMap {
public:
    using Structure = std::remove_pointer_t<decltype(std::declval<P const&>().get())>;

    // Clears the regions of a structure of `structureSize` bytes that a
    // write-back of this item must not leave stale (bytes outside the
    // structure are never touched).
    virtual void WriteToPreProcess(unsigned char* structure, std::uint64_t structureSize) const = 0;
    // The same for a structure of the type's own size.
    void WriteToPreProcess(unsigned char* structure) const { WriteToPreProcess(structure, sizeof(Structure)); }

protected:
    DriveMapTemplateBase() = default;
};
