#pragma once
// The command cache on as in a report, for as long as the object lives, and
// off again however the test ends. `everyDevice`: every device has a cache
// state of its own (devices the test did not enable are cached too).

#include "command/cache/CommandCache.h"

struct CommandCacheOn {
    explicit CommandCacheOn(bool everyDevice = true) : m_everyDevice(everyDevice)
    {
        SetCommandCacheState(true);
        SetDefaultCacheFlag(true);
        if (m_everyDevice) {
            SetStateForEveryDevice(true);
        }
    }
    ~CommandCacheOn()
    {
        if (m_everyDevice) {
            SetStateForEveryDevice(false);
        }
        SetCommandCacheState(false);
    }
    CommandCacheOn(CommandCacheOn const&) = delete;
    CommandCacheOn& operator=(CommandCacheOn const&) = delete;

private:
    bool m_everyDevice;
};
