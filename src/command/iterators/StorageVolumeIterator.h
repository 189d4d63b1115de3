#pragma once

#include <string>

#include "common/containers/List.h"

// The storage volumes of one adapter as handles, filled once by the
// constructor through the command cache; read directly.
class StorageVolumeIterator {
public:
    explicit StorageVolumeIterator(const std::string& adapterHandle);

    Common::list<std::string> volumes;
};
