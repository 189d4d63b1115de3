#include "command/structures/PhysicalDriveMap.h"

PhysicalDriveMap::PhysicalDriveMap()
{
    m_length = 16;
    InitializeDriveMap();
}

PhysicalDriveMap::PhysicalDriveMap(BMICDevice const& device)
{
    std::uint64_t const units = device.maxPhysicalUnits();
    m_length = units <= 128 ? 16 : (units + 7) / 8;
    InitializeDriveMap();
}
