#pragma once

// The command cache as a freshly started program has it, for harnesses
// whose every run starts over: on, reads cached by default, the adapter
// lists empty (or those given) and a state for each handle.

#include <string>
#include <vector>

#include "command/cache/CommandCache.h"

namespace Fuzz {

inline void FreshCommandCache(const std::vector<std::string>& handles, const AdapterListCache* adapters = nullptr)
{
    SetCommandCacheState(false);
    ClearModRootCache();
    SetCommandCacheState(true);
    SetDefaultCacheFlag(true);
    if (adapters != nullptr) {
        ModRootCacheState() = *adapters;
    }
    for (const std::string& handle : handles) {
        InsertCacheState(handle);
    }
}

}  // namespace Fuzz
