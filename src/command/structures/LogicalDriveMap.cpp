#include "command/structures/LogicalDriveMap.h"

LogicalDriveMap::LogicalDriveMap()
{
    m_length = 4;
    InitializeDriveMap();
}

LogicalDriveMap::LogicalDriveMap(BMICDevice const& device)
{
    std::uint64_t const units = device.maxLogicalUnits();
    m_length = units <= 32 ? 4 : (units + 7) / 8;
    InitializeDriveMap();
}
