#pragma once

#include <cstdint>

#include "common/containers/CopyPtr.h"

// A set of bits, one per drive, or an array of numbers, one per drive, kept
// as bytes: drive i is bit (i mod 8) of byte (i div 8), least significant
// bit first; element i of an array of width w starts at byte i * w,
// little-endian. Maps read out of a controller structure also remember where
// the item lies in it (the region, or the member holding the region's offset).
class DriveMap {
public:
    DriveMap();
    DriveMap(DriveMap const&) = default;
    DriveMap& operator=(DriveMap const&) = default;
    virtual ~DriveMap() = default;

    // The number of drives the bit set covers: length() * 8.
    virtual std::uint64_t size() const;

    // Replaces the contents by length() zero bytes.
    void InitializeDriveMap();

    // Bit `drive`; false at or past size().
    bool isSet(std::uint64_t drive) const;
    // Sets or clears bit `drive`; nothing at or past size().
    void set(std::uint64_t drive, bool value = true);

    // Set combinations, byte by byte over the bytes both maps hold (the
    // shorter length); bytes past it are left as they are.
    // Sets every bit `other` has.
    void orWith(DriveMap const& other);
    // Clears every bit `other` has.
    void clearDrivesOf(DriveMap const& other);
    // Some bit is set in both maps.
    bool sharesADriveWith(DriveMap const& other) const;
    // Some bit is set.
    bool hasAnyDrive() const;

    // The contents: length() bytes.
    unsigned char* data() { return m_bits.get(); }
    unsigned char const* data() const { return m_bits.get(); }
    std::uint64_t length() const { return m_length; }
    // Byte position, in the structure read, of the region or (extended
    // layout) of the member holding the region's position.
    std::uint64_t regionOffset() const { return m_regionOffset; }
    // 0: the region lies at regionOffset(); 2 or 4: extended layout.
    std::uint8_t offsetWidth() const { return m_offsetWidth; }
    // Set: the region is one little-endian number of length() bytes.
    bool isNumber() const { return m_number; }
    // False when the structure named a region that does not lie inside its
    // buffer; the contents are then empty.
    bool regionInBuffer() const { return m_regionInBuffer; }

protected:
    // Reads the contents out of a structure of `structureSize` bytes at the
    // region described by the fields: through the offset member when the
    // layout is extended, as one number when the number flag is set. A region
    // outside the structure leaves the contents empty (length 0).
    void ReadRegion(unsigned char const* structure, std::uint64_t structureSize);
    // Stores the contents into a structure at `position`, as ReadRegion reads
    // them; false, nothing written, when they would not fit.
    bool StoreAt(unsigned char* structure, std::uint64_t structureSize, std::uint64_t position) const;

    Common::copy_ptr<unsigned char> m_bits;
    std::uint64_t m_regionOffset = 0;
    std::uint64_t m_length = 0;
    bool m_number = true;
    std::uint8_t m_offsetWidth = 0;
    bool m_regionInBuffer = true;
};

// Reads an unsigned little-endian number of `width` bytes (1, 2, 4 or 8) at
// `position` of a structure of `size` bytes. False when it does not lie
// inside the structure or the width is another.
bool ReadStructureNumber(unsigned char const* structure, std::uint64_t size, std::uint64_t position,
                         std::uint64_t width, std::uint64_t& value);

// Zeroes `length` bytes at `position`, as far as they lie inside the structure.
void ZeroStructureBytes(unsigned char* structure, std::uint64_t size, std::uint64_t position, std::uint64_t length);
