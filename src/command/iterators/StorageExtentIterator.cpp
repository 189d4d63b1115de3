#include "command/iterators/StorageExtentIterator.h"

StorageExtentIterator::StorageExtentIterator(std::string volumeHandle)
{
    Interface::SysMod::Discovery::DiscoverStorageExtents(volumeHandle, m_extents);
}
