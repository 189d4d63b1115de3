#include "command/StorageVolumeIterator.h"

#include "command/CommandCache.h"

StorageVolumeIterator::StorageVolumeIterator(const std::string& adapterHandle)
{
    ProcessStorageVolumeIterator(adapterHandle, volumes);
}
