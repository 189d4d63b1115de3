/*
 * Copies a drive-indexed region out of a raw controller structure into an owned byte buffer,
 * offers bit operations on it and can store it back. ReadRegion works from the region fields,
 * which must be set before it is called, and replaces the buffer. Every access to a structure is
 * bounds-checked first, and m_length has to match the buffer's size because all loops and copies
 * rely on it.
 */
#include "command/structures/DriveMap.h"

#include <algorithm>
#include <cstring>

#include "common/text/lcngordr.h"

namespace {

bool inside(std::uint64_t size, std::uint64_t position, std::uint64_t length)
{
    // Subtracting after the first test avoids position + length, which could wrap. With size 16
    // and position 12, length 4 fits and 5 does not.
    return position <= size && length <= size - position;
}

bool numberWidth(std::uint64_t width)
{
    return width == 1 || width == 2 || width == 4 || width == 8;
}

}  // namespace

bool ReadStructureNumber(unsigned char const* structure, std::uint64_t size, std::uint64_t position,
                         std::uint64_t width, std::uint64_t& value)
{
    if (structure == nullptr || !numberWidth(width) || !inside(size, position, width))
        return false;
    value = 0;
    // The lowest address gives the lowest bits on any host: bytes 34 12 give 0x1234.
    for (std::uint64_t i = 0; i < width; ++i)
        value |= std::uint64_t(structure[position + i]) << (8 * i);
    return true;
}

void ZeroStructureBytes(unsigned char* structure, std::uint64_t size, std::uint64_t position, std::uint64_t length)
{
    if (structure == nullptr || position >= size)
        return;
    if (length > size - position)
        length = size - position;
    std::memset(structure + position, 0, length);
}

DriveMap::DriveMap() : m_bits(0) {}

std::uint64_t DriveMap::size() const
{
    return m_length * 8;
}

void DriveMap::InitializeDriveMap()
{
    m_bits = Common::copy_ptr<unsigned char>(m_length);
}

bool DriveMap::isSet(std::uint64_t drive) const
{
    // Drive 10 is bit 2 of byte 1, so it needs a length of at least 2.
    if (drive / 8 >= m_length)
        return false;
    return ((m_bits.get()[drive / 8] >> (drive % 8)) & 1u) != 0;
}

void DriveMap::set(std::uint64_t drive, bool value)
{
    if (drive / 8 >= m_length)
        return;
    unsigned char const mask = static_cast<unsigned char>(1u << (drive % 8));
    unsigned char& byte = m_bits.get()[drive / 8];
    byte = static_cast<unsigned char>(value ? (byte | mask) : (byte & ~mask));
}

void DriveMap::orWith(DriveMap const& other)
{
    std::uint64_t const common = std::min(m_length, other.m_length);
    for (std::uint64_t i = 0; i < common; ++i)
        m_bits.get()[i] |= other.m_bits.get()[i];
}

void DriveMap::clearDrivesOf(DriveMap const& other)
{
    std::uint64_t const common = std::min(m_length, other.m_length);
    for (std::uint64_t i = 0; i < common; ++i)
        m_bits.get()[i] = static_cast<unsigned char>(m_bits.get()[i] & ~other.m_bits.get()[i]);
}

bool DriveMap::sharesADriveWith(DriveMap const& other) const
{
    std::uint64_t const common = std::min(m_length, other.m_length);
    for (std::uint64_t i = 0; i < common; ++i) {
        if ((m_bits.get()[i] & other.m_bits.get()[i]) != 0)
            return true;
    }
    return false;
}

bool DriveMap::hasAnyDrive() const
{
    for (std::uint64_t i = 0; i < m_length; ++i) {
        if (m_bits.get()[i] != 0)
            return true;
    }
    return false;
}

void DriveMap::ReadRegion(unsigned char const* structure, std::uint64_t structureSize)
{
    m_regionInBuffer = true;
    InitializeDriveMap();
    // An empty region is not an error: m_regionInBuffer stays true.
    if (m_length == 0)
        return;

    std::uint64_t position = m_regionOffset;
    bool located = true;
    // In the extended layout m_regionOffset locates a member, and that member's value is the
    // region's position, counted from the structure's start.
    if (m_offsetWidth != 0)
        located = ReadStructureNumber(structure, structureSize, m_regionOffset, m_offsetWidth, position);
    if (!located || structure == nullptr || !inside(structureSize, position, m_length)) {
        // The length is zeroed before the buffer is remade so that both agree. The described
        // length is lost, so it must be set again before another read.
        m_regionInBuffer = false;
        m_length = 0;
        InitializeDriveMap();
        return;
    }
    if (!m_number) {
        std::memcpy(m_bits.get(), structure + position, m_length);
        return;
    }
    std::uint64_t value = 0;
    // For a width such as 16 the length stays and the bytes remain zero from InitializeDriveMap.
    if (!ReadStructureNumber(structure, structureSize, position, m_length, value))
        return;  // a number of another width: nothing is stored
    // The value is in host order here; converting it back keeps drive 0 in the first byte. The
    // default case is width 8, since ReadStructureNumber accepted only 1, 2, 4 or 8.
    switch (m_length) {
    case 1: {
        auto v = static_cast<std::uint8_t>(value);
        std::memcpy(m_bits.get(), &v, 1);
        break;
    }
    case 2: {
        auto v = ConvertValueToLittleEndian(static_cast<std::uint16_t>(value));
        std::memcpy(m_bits.get(), &v, 2);
        break;
    }
    case 4: {
        auto v = ConvertValueToLittleEndian(static_cast<std::uint32_t>(value));
        std::memcpy(m_bits.get(), &v, 4);
        break;
    }
    default: {
        auto v = ConvertValueToLittleEndian(value);
        std::memcpy(m_bits.get(), &v, 8);
        break;
    }
    }
}

bool DriveMap::StoreAt(unsigned char* structure, std::uint64_t structureSize, std::uint64_t position) const
{
    if (structure == nullptr || !inside(structureSize, position, m_length))
        return false;
    // The bytes already have the structure's order, so numbers need no conversion.
    std::memcpy(structure + position, m_bits.get(), m_length);
    return true;
}
