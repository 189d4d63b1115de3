#include "command/iterators/StorageVolumeIterator.h"

#include "command/cache/CommandCache.h"

StorageVolumeIterator::StorageVolumeIterator(const std::string& adapterHandle)
{
    ProcessStorageVolumeIterator(adapterHandle, volumes);
}
