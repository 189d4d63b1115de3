#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "command/controller/BMICDevice.h"
#include "command/structures/DriveMapTemplateBase.h"

// How a per-drive item of a controller structure is laid out, and how it is
// found: the common engine of the named drive-map and array templates.
namespace DriveRegion {

enum class Units { Physical, Logical };

enum class Layout {
    Device,          // extended when the controller has more than 128 physical (32 logical) units
    Structure,       // extended when the structure's dwFixedStructureLength exceeds the offset member's position
    AlwaysExtended,  // always extended, as many elements as the controller has logical units
};

// What a write-back clears before storing the contents.
enum class Clearing {
    None,
    PrimaryWhenExtended,           // extended: the primary region
    PrimaryElseOffsetRegion,       // extended: the primary region; else the region the offset member names
    LegacyThenBigWhenExtended,     // the legacy region; extended: the big region
    LegacyThenBigElseOffsetRegion, // the legacy region; extended: the big region; else the named region
};

struct Shape {
    Units units;
    Layout layout;
    unsigned places;  // 1: extended region only; 2: primary and extended; 3: legacy, big and extended
    bool bitSet;
    unsigned primaryWidth;   // element width of the legacy, big or primary region
    unsigned extendedWidth;  // element width of the extended region
    bool primaryIsNumber;    // the primary region is one little-endian number
    bool primaryLengthFromUnits;  // the primary region holds as many elements as the controller has units
    Clearing clearing;
};

}  // namespace DriveRegion

template <class P, DriveRegion::Shape S, unsigned long L, unsigned long Ls, unsigned long B, unsigned long Bs,
          unsigned long E, unsigned long Es>
class DriveRegionTemplate : public DriveMapTemplateBase<P> {
public:
    using Structure = typename DriveMapTemplateBase<P>::Structure;
    using DriveMapTemplateBase<P>::WriteToPreProcess;

    // Bit sets: drives covered. Arrays: elements.
    std::uint64_t size() const override
    {
        if constexpr (S.bitSet)
            return DriveMap::size();
        else
            return this->m_length / elementWidth();
    }

    // The width of the array's elements in the layout read.
    unsigned elementWidth() const { return this->m_offsetWidth != 0 ? S.extendedWidth : S.primaryWidth; }

    // Element i of an array; 0 at or past size().
    std::uint64_t element(std::uint64_t i) const
    {
        std::uint64_t value = 0;
        if (i >= size())
            return 0;
        ReadStructureNumber(this->data(), this->m_length, i * elementWidth(), elementWidth(), value);
        return value;
    }

    void WriteToPreProcess(unsigned char* structure, std::uint64_t structureSize) const override
    {
        using DriveRegion::Clearing;
        bool const extended = this->m_offsetWidth != 0;
        switch (S.clearing) {
        case Clearing::None:
            break;
        case Clearing::PrimaryWhenExtended:
            // A "primary region" that is itself an offset member is left alone.
            if (extended && Bs != Es)
                ZeroStructureBytes(structure, structureSize, B, Bs);
            break;
        case Clearing::PrimaryElseOffsetRegion:
            if (extended)
                ZeroStructureBytes(structure, structureSize, B, Bs);
            else
                zeroOffsetRegion(structure, structureSize);
            break;
        case Clearing::LegacyThenBigWhenExtended:
            ZeroStructureBytes(structure, structureSize, L, Ls);
            if (extended)
                ZeroStructureBytes(structure, structureSize, B, Bs);
            break;
        case Clearing::LegacyThenBigElseOffsetRegion:
            ZeroStructureBytes(structure, structureSize, L, Ls);
            if (extended)
                ZeroStructureBytes(structure, structureSize, B, Bs);
            else
                zeroOffsetRegion(structure, structureSize);
            break;
        }
    }

    // Writes the contents back into `structure`: clears what
    // WriteToPreProcess clears, then stores them at the position the offset
    // member holds (when not 0) and, in the non-extended layout, at the
    // region read. False when there was nowhere to store them (extended
    // layout and a zero offset member) or a position lies outside the buffer.
    bool WriteTo(P& structure) const
    {
        auto* bytes = reinterpret_cast<unsigned char*>(structure.get());
        std::uint64_t const size = bufferSize(structure);
        WriteToPreProcess(bytes, size);
        bool const extended = this->m_offsetWidth != 0;
        std::uint64_t position = 0;
        ReadStructureNumber(bytes, size, E, Es, position);
        if (position != 0) {
            bool stored = this->StoreAt(bytes, size, position);
            if (!extended)
                stored = this->StoreAt(bytes, size, this->m_regionOffset) && stored;
            return stored;
        }
        if (!extended)
            return this->StoreAt(bytes, size, this->m_regionOffset);
        return false;
    }

    // Layouts chosen by the controller (and the always-extended one) take its
    // physical or logical unit count.
    DriveRegionTemplate(P const& structure, BMICDevice const& device)
        requires(S.layout != DriveRegion::Layout::Structure)
        : DriveRegionTemplate(structure, S.units == DriveRegion::Units::Physical ? device.maxPhysicalUnits()
                                                                                 : device.maxLogicalUnits())
    {
    }
    // Layouts chosen by the structure need nothing else.
    explicit DriveRegionTemplate(P const& structure)
        requires(S.layout == DriveRegion::Layout::Structure)
        : DriveRegionTemplate(structure, std::uint64_t{0})
    {
    }

protected:
    // Chooses the layout from `units` (the controller's unit count, for the
    // device-chosen layouts) or from the structure, then reads the contents.
    DriveRegionTemplate(P const& structure, std::uint64_t units)
    {
        auto const* bytes = reinterpret_cast<unsigned char const*>(structure.get());
        std::uint64_t const size = bufferSize(structure);
        bool extended = false;
        std::uint64_t count = units;
        // Only the structure-chosen layout reads the structure's own
        // length and count members: other structures need not have them.
        if constexpr (S.layout == DriveRegion::Layout::Device) {
            extended = units > (S.units == DriveRegion::Units::Physical ? 128u : 32u);
        } else if constexpr (S.layout == DriveRegion::Layout::AlwaysExtended) {
            extended = true;
        } else {
            std::uint64_t fixedLength = 0;
            ReadStructureNumber(bytes, size, offsetof(Structure, dwFixedStructureLength), 4, fixedLength);
            extended = fixedLength > E;
            count = structureCount(bytes, size);
        }

        this->m_number = false;
        this->m_offsetWidth = 0;
        if (extended) {
            this->m_regionOffset = E;
            this->m_offsetWidth = static_cast<std::uint8_t>(Es);
            this->m_length = S.bitSet ? (count + 7) / 8 : count * S.extendedWidth;
        } else if (S.places == 1) {
            this->m_number = true;
            this->m_length = 0;
        } else {
            this->m_regionOffset = B;
            this->m_length = S.primaryLengthFromUnits ? std::min<std::uint64_t>(count * S.primaryWidth, Bs) : Bs;
            this->m_number = S.primaryIsNumber;
        }
        this->ReadRegion(bytes, size);
    }

private:
    static std::uint64_t bufferSize(P const& structure)
    {
        return std::max<std::uint64_t>(structure.byteSize(), sizeof(Structure));
    }

    static std::uint64_t structureCount(unsigned char const* bytes, std::uint64_t size)
    {
        std::uint64_t count = 0;
        if constexpr (S.units == DriveRegion::Units::Logical)
            ReadStructureNumber(bytes, size, offsetof(Structure, wMaximumLogicalDevicesSupported), 2, count);
        else
            ReadStructureNumber(bytes, size, offsetof(Structure, wMaximumPhysicalDevicesSupported), 2, count);
        return count;
    }

    void zeroOffsetRegion(unsigned char* structure, std::uint64_t structureSize) const
    {
        std::uint64_t position = 0;
        if (ReadStructureNumber(structure, structureSize, E, Es, position) && position != 0)
            ZeroStructureBytes(structure, structureSize, position, this->m_length);
    }
};
